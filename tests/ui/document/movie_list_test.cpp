// A movie's messages: their archive forms inside a movie document, and the
// list's cursors as the recorder, the player and the editor move them.

#include <cstring>

#include "app_fixture.h"

#include "platform/clock.h"
#include "ui/document/movie_list.h"

namespace {

using ui::CAnnotationMsg;
using ui::CEventMsg;
using ui::MovieList;

// The bytes of a movie document with empty snapshots and these messages,
// four bytes left for the check sum.
std::vector<std::byte> movie_file(const std::vector<const ui::CMessage*>& messages)
{
    platform::ArchiveWriter out;
    out.write_bytes(std::as_bytes(std::span("QVSDOC\r\n", 8)));
    for (const std::int32_t word : {1, 1, 1, 0, 0})
        out.write_i32(word);
    out.write_count(messages.size());
    for (const ui::CMessage* message : messages)
        out.write_object(message);
    std::vector<std::byte> bytes = out.bytes();
    bytes.resize(bytes.size() + 4);
    return bytes;
}

using MovieFile = test_support::AppFixture;

TEST_F(MovieFile, MessagesRoundTripThroughAMovieDocument)
{
    const CEventMsg event(512, 0x00140010, 7, 1500, 3);
    const CAnnotationMsg note("Watch the flask", -5, 10, 40000);
    const std::vector<std::byte> bytes = with_crc(movie_file({&event, &note}));
    // The annotation ends with show, the packed position and its text.
    const std::size_t text_at = bytes.size() - 4 - (4 + std::strlen("Watch the flask"));
    std::uint32_t position = 0;
    std::memcpy(&position, bytes.data() + text_at - 4, 4);
    EXPECT_EQ(position, 0x000AFFFBu);

    write_bytes(file("movie.qvs"), bytes);
    ui::CEzoDoc* opened = app->OpenDocumentFile(file("movie.qvs"));
    ASSERT_NE(opened, nullptr) << (messages.empty() ? "" : messages.front());
    ASSERT_EQ(opened->movie.size(), 2u);
    const auto* read_event = dynamic_cast<const CEventMsg*>(opened->movie.messages[0].get());
    ASSERT_NE(read_event, nullptr);
    EXPECT_EQ(read_event->give_kind(), ui::CMessage::event_kind);
    EXPECT_EQ((std::array{read_event->message, read_event->param_l, read_event->param_h, read_event->time,
                          read_event->window}),
              (std::array<std::uint32_t, 5>{512, 0x00140010, 7, 1500, 3}));
    const auto* read_note = dynamic_cast<const CAnnotationMsg*>(opened->movie.messages[1].get());
    ASSERT_NE(read_note, nullptr);
    EXPECT_EQ(read_note->give_kind(), ui::CMessage::annotation_kind);
    EXPECT_TRUE(read_note->same_as("Watch the flask", -5, 10, 40000));

    ASSERT_TRUE(opened->OnSaveDocument(file("again.qvs")));
    EXPECT_EQ(read_bytes(file("again.qvs")), bytes);
}

TEST_F(MovieFile, AnUnknownClassOrACutListLeavesTheOpenDocumentAsItWas)
{
    app->OnFileNew();
    ui::CEzoDoc& doc = document();
    test_support::place(doc, "block", 560, 419);
    const std::vector<std::byte> before = doc.Serialize();

    const CEventMsg event(256, 65, 0, 40, 1);
    const CAnnotationMsg note("Heat", 1, 2, 1);
    std::vector<std::byte> unknown = movie_file({&event, &note});
    const auto name = std::search(unknown.begin(), unknown.end(), std::begin("CEventMsg"), std::end("CEventMsg") - 1,
                                  [](std::byte b, char c) { return b == static_cast<std::byte>(c); });
    ASSERT_NE(name, unknown.end());
    name[8] = std::byte{'X'};
    std::vector<std::byte> cut = movie_file({&event, &note});
    cut.erase(cut.end() - 10, cut.end() - 4);

    const struct {
        const char* name;
        std::vector<std::byte> bytes;
        const char* reason;
    } cases[] = {
        {"unknown class", with_crc(unknown), "CEventMsX"},
        {"cut short", with_crc(cut), "end of file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        write_bytes(file("damaged.qvs"), c.bytes);
        EXPECT_EQ(app->OpenDocumentFile(file("damaged.qvs")), nullptr);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
        EXPECT_EQ(ui::current_document, &doc);
        EXPECT_EQ(doc.Serialize(), before);
    }
}

// Events at times 10, 20, ... with these annotations before the positions
// given.
MovieList list_of(int events, const std::vector<std::pair<int, CAnnotationMsg>>& annotations = {})
{
    MovieList list;
    for (int i = 0; i <= events; ++i) {
        for (const auto& [at, note] : annotations)
            if (at == i)
                list.append_annotation(note.text, note.x, note.y, note.show);
        if (i < events)
            list.append_event(512, 0, 0, static_cast<std::uint32_t>(10 * (i + 1)), 0);
    }
    return list;
}

std::vector<std::uint32_t> event_times(const MovieList& list)
{
    std::vector<std::uint32_t> times;
    for (const auto& message : list.messages)
        if (const auto* event = dynamic_cast<const CEventMsg*>(message.get()))
            times.push_back(event->time);
    return times;
}

TEST(MovieList, TruncatingDeletesAfterTheCursorWhenRecordedOrWoundAndAtItWhenPlayingOrRewound)
{
    const struct {
        int state;
        std::size_t cursor;
        std::vector<std::uint32_t> kept;
    } cases[] = {
        {ui::movie_recorded, 1, {10, 20}},
        {ui::movie_wound_to_end, 1, {10, 20}},
        {ui::movie_playing, 1, {10}},
        {ui::movie_rewound, 1, {10}},
        {ui::movie_rewound, 0, {}},
        {ui::movie_playing, 4, {10, 20, 30, 40}},
    };
    for (const auto& c : cases) {
        MovieList list = list_of(4);
        list.movie_state = c.state;
        list.playback_cursor = c.cursor;
        list.truncate_messages();
        EXPECT_EQ(event_times(list), c.kept) << c.state << " at " << c.cursor;
        EXPECT_TRUE(list.cursor_at_end());
    }
}

class RecordingHooks : public ui::MoviePlayerHooks {
public:
    bool is_recording() const override { return recording; }
    bool is_playing() const override { return playing; }
    void show_annotation(const CAnnotationMsg& annotation) override { shown.push_back(annotation.text); }
    void hide_annotation() override { shown.push_back("(hidden)"); }
    void stop_for_editor() override
    {
        playing = false;
        ++stops;
    }

    bool recording = false;
    bool playing = true;
    std::vector<std::string> shown;
    int stops = 0;
};

TEST(MovieList, NextEventShowsAndHidesAnnotationsOrStopsAtThem)
{
    const std::vector<std::pair<int, CAnnotationMsg>> notes = {{1, {"Heat", 5, 6, 1}}, {2, {"", 0, 0, 0}}};
    {
        MovieList list = list_of(3, notes);
        list.cursor_to_start();
        RecordingHooks hooks;
        std::vector<std::uint32_t> times;
        while (const CEventMsg* event = list.next_event(hooks))
            times.push_back(event->time);
        EXPECT_EQ(times, (std::vector<std::uint32_t>{10, 20, 30}));
        EXPECT_EQ(hooks.shown, (std::vector<std::string>{"Heat", "(hidden)"}));
        EXPECT_EQ(hooks.stops, 0);
        EXPECT_EQ(list.annotation_cursor, 3u);
    }
    {
        MovieList list = list_of(3, notes);
        list.cursor_to_start();
        list.stop_at_annotations = 1;
        RecordingHooks hooks;
        EXPECT_EQ(list.next_event(hooks)->time, 10u);
        list.next_event(hooks);
        EXPECT_EQ(hooks.stops, 1);
        EXPECT_FALSE(hooks.playing);
        EXPECT_TRUE(hooks.shown.empty());
        EXPECT_EQ(list.annotation_cursor, 1u);
    }
    {
        MovieList list = list_of(2);
        list.cursor_to_start();
        RecordingHooks hooks;
        hooks.recording = true;
        EXPECT_EQ(list.next_event(hooks), nullptr);
        EXPECT_EQ(list.playback_cursor, 0u);
    }
}

TEST(MovieList, TheWaitIsTheEventsDueTimeLessNowAndNeverBelowZero)
{
    platform::ManualClock clock(1000);
    platform::set_clock(&clock);
    const std::int64_t time_base = platform::millisecond_clock() - 200;
    const struct {
        std::int64_t advance;
        std::uint32_t t;
        std::int64_t wait;
    } cases[] = {{0, 500, 300}, {250, 500, 50}, {50, 500, 0}, {100, 500, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        clock.advance(c.advance);
        EXPECT_EQ(MovieList::wait_for(time_base, c.t, platform::millisecond_clock()), c.wait) << clock.milliseconds();
    }
    platform::set_clock(nullptr);
}

TEST(MovieList, AnnotateByState)
{
    const CAnnotationMsg heat("Heat", 5, 6, 1);
    const struct {
        const char* name;
        int state;
        std::size_t cursor;
        std::vector<std::pair<int, CAnnotationMsg>> before;
        std::vector<std::string> texts;
    } cases[] = {
        {"recorded: appended", ui::movie_recorded, 2, {}, {"Stir"}},
        {"recorded: identical to the current one", ui::movie_recorded, 3, {{3, {"Stir", 7, 8, 1}}}, {"Stir"}},
        {"recorded: another text", ui::movie_recorded, 3, {{3, heat}}, {"Heat", "Stir"}},
        {"playing: replaces the one before the cursor", ui::movie_playing, 2, {{1, heat}}, {"Stir"}},
        {"playing: inserted before the cursor", ui::movie_playing, 2, {}, {"Stir"}},
        {"rewound: nothing", ui::movie_rewound, 2, {{1, heat}}, {"Heat"}},
        {"wound to the end: nothing", ui::movie_wound_to_end, 2, {{1, heat}}, {"Heat"}},
        {"at the start: nothing", ui::movie_recorded, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieList list = list_of(3, c.before);
        list.movie_state = c.state;
        list.playback_cursor = c.cursor;
        list.annotate("Stir", 7, 8, 1);
        std::vector<std::string> texts;
        for (const auto& message : list.messages)
            if (const auto* note = dynamic_cast<const CAnnotationMsg*>(message.get()))
                texts.push_back(note->text);
        EXPECT_EQ(texts, c.texts);
    }

    MovieList list = list_of(3);
    list.movie_state = ui::movie_playing;
    list.playback_cursor = 2;
    list.annotate("Stir", 7, 8, 1);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.annotation_cursor, 2u);
    EXPECT_EQ(list.playback_cursor, 3u);
    EXPECT_NE(list.annotation_at_cursor(), nullptr);
    EXPECT_EQ(event_times(list), (std::vector<std::uint32_t>{10, 20, 30}));
}

}  // namespace
