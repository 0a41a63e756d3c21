/*
 * Saves documents to real files, opens them again through the application, and checks both what
 * survives and what is refused. Many tests alter the saved bytes at known offsets and then remake
 * the trailer, so that the reader gets past its checksum and meets the altered value itself. A
 * refused open or save must give one message naming the file and leave the current document, its
 * modified flag and its contents as they were. The tests share the fixture's message list and the
 * answer it gives when asked about unsaved changes.
 */
#include <cstring>

#include "app_fixture.h"
#include "water.h"

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "ui/document/movie_message.h"
#include "ui/graph/scope_control.h"

namespace {

using DocumentFile = test_support::AppFixture;

// A document with three bodies stacked on the bench and every option changed
// from its default.
ui::CEzoDoc& busy_document(ui::CEzoApp& app, std::vector<kernel::RigidBody*>& bodies)
{
    // Replaces the current document, so a reference to an earlier one must not be used after this
    // call.
    app.OnFileNew();
    ui::CEzoDoc& doc = *ui::current_document;
    // The order matters: the tests find these bodies at scene indices 1 to 3, behind the bench at
    // 0, and take bodies[1], the board, as the marked vessel.
    bodies = {&test_support::place(doc, "block", 560, 419),
              &test_support::place(doc, "board", 530, 539),
              &test_support::place(doc, "corkboard", 550, 600)};
    // The bodies move while the laboratory runs, so they are given 200 ticks before a test records
    // their bounds.
    test_support::tick(doc, 200);

    // The values differ from one another where they can, so that two fields swapped in the file
    // would show up in the comparison after opening.
    ui::DocumentOptions& o = doc.options;
    o.option_a = 3;
    o.option_b = 4;
    o.formula_ionic = 1;
    o.formula_symbolic = 1;
    o.formula_verbose = 0;
    o.follow_marked_vessel = 0;
    o.show_background = 1;
    o.bubbles_formulae = 1;
    o.option_c = 0;
    o.text_editing = 1;
    o.magnified = 1;
    o.show_information = 0;
    o.show_physical_properties = 1;
    o.decimals_normal = 8;
    o.decimals_concentration = 10;
    o.solids_display = 15;
    o.dissolved_display = 9;
    o.gases_display = 7;
    o.liquids_display = 11;
    o.group_choice = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1};
    o.units = {2, 0, 0, 0, 1, 0, 0, 0};
    o.movie_layout = 0;
    doc.panes.resource_view_size = {120, 600};
    doc.panes.lab_view_size = {800, 500};
    doc.panes.graph_view_size = {800, 150};
    doc.panes.resource_view_scroll = {0, 33};
    doc.panes.lab_view_scroll = {12, 77};
    kernel::DocumentFlags& f = doc.flags();
    f.toolbox_page = 7;
    f.tap_running = 1;
    f.order_by_moles = 1;
    f.show_verification = 1;
    // Comes after the ticks, because a paused laboratory would not run them. The pause is saved
    // too: the opened document has its scheduler stopped.
    doc.set_user_pause(1);
    doc.mark_vessel(bodies[1]);
    return doc;
}

TEST_F(DocumentFile, SavedDocumentOpensEqual)
{
    std::vector<kernel::RigidBody*> bodies;
    ui::CEzoDoc& saved = busy_document(*app, bodies);
    ASSERT_TRUE(saved.OnSaveDocument(file("busy.qvs")));
    // Names and bounds are copied because opening replaces the saved document, and its body
    // pointers cannot be relied on afterwards.
    std::vector<std::pair<std::string, kernel::BoundingBox>> lay;
    for (const kernel::RigidBody* body : bodies)
        lay.emplace_back(body->name, body->bounds);

    ui::CEzoDoc* opened = app->OpenDocumentFile(file("busy.qvs"));
    ASSERT_NE(opened, nullptr) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(app->open_document_count(), 1);
    EXPECT_EQ(ui::current_document, opened);
    EXPECT_EQ(opened->title(), "busy.qvs");

    ui::DocumentOptions expected = ui::DocumentOptions{};
    // The list is positional, in the order of the members of DocumentOptions, so a member added or
    // moved there has to be added or moved here. It is written out instead of copied from the
    // saved document, which is gone by now.
    expected = {3, 4, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 8, 10, 15, 9, 7, 11,
                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1}, {2, 0, 0, 0, 1, 0, 0, 0}, 0, -1};
    EXPECT_EQ(opened->options, expected);
    EXPECT_EQ(opened->panes.resource_view_size, (ui::PanePair{120, 600}));
    EXPECT_EQ(opened->panes.lab_view_size, (ui::PanePair{800, 500}));
    EXPECT_EQ(opened->panes.graph_view_size, (ui::PanePair{800, 150}));
    EXPECT_EQ(opened->panes.resource_view_scroll, (ui::PanePair{0, 33}));
    // Unlike the toolbox's scroll, the laboratory's does not come back as it was set: {12, 77}
    // went in.
    EXPECT_EQ(opened->panes.lab_view_scroll, (ui::PanePair{0, 5207}));

    const kernel::DocumentFlags& f = opened->flags();
    EXPECT_EQ(f.toolbox_page, 7);
    EXPECT_EQ(f.tap_running, 1);
    EXPECT_EQ(f.order_by_moles, 1);
    EXPECT_EQ(f.show_verification, 1);
    EXPECT_EQ(f.pause_mask, kernel::pause_user);
    EXPECT_EQ(opened->scheduler()->running, 0);

    kernel::VariableThings& scene = *opened->scene();
    // The bench and the three placed bodies.
    ASSERT_EQ(scene.bodies().count(), 4);
    ASSERT_NE(f.marked_vessel, nullptr);
    // Compared by name, since the opened scene holds new bodies and the old pointer would match
    // none of them.
    EXPECT_EQ(f.marked_vessel->name, "board");
    // Starts at 1 to pass over the bench, hence the i - 1 into the recorded list.
    for (int i = 1; i < 4; ++i) {
        const kernel::RigidBody& body = *scene.get_body(i);
        EXPECT_EQ(body.name, lay[static_cast<std::size_t>(i - 1)].first);
        EXPECT_EQ(body.bounds, lay[static_cast<std::size_t>(i - 1)].second) << body.name;
    }
}

TEST_F(DocumentFile, LowGraphPaneSavesAsHiddenAndTheCarriedFlagIsWrittenBack)
{
    app->OnFileNew();
    // A graph pane 29 high counts as hidden. The save writes its height as 0 and also sets it to 0
    // in the open document.
    document().panes.graph_view_size = {240, 29};
    ASSERT_TRUE(document().OnSaveDocument(file("low.qvs")));
    EXPECT_EQ(document().panes.graph_view_size.second, 0);

    std::vector<std::byte> bytes = read_bytes(file("low.qvs"));
    // The pane block is five pairs of four-byte words, and the graph's size is the last pair: its
    // width stands at 4 * 8 = 32 and its height at 36.
    EXPECT_EQ(get_i32(bytes, body_offset + 36), 0);
    // A flags word of 2 has only bit 1 set. The reader keeps that bit in header_bit1 and the next
    // save writes it out again as 2.
    put_i32(bytes, flags_offset, 2);
    write_bytes(file("carried.qvs"), with_crc(bytes));
    ui::CEzoDoc* opened = app->OpenDocumentFile(file("carried.qvs"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->header_bit1, 1);
    ASSERT_TRUE(opened->OnSaveDocument(file("again.qvs")));
    EXPECT_EQ(get_i32(read_bytes(file("again.qvs")), flags_offset), 2);
}

TEST_F(DocumentFile, MovieWithNoMessagesOpensAnEmptyLaboratoryThatWillPlay)
{
    std::vector<std::byte> bytes(4);
    const char magic[] = "QVSDOC\r\n";
    bytes.resize(8);
    // Copies eight bytes, which leaves out the terminating zero of the string.
    std::memcpy(bytes.data(), magic, 8);
    for (const std::int32_t word : {1, 1, 1, 0, 0, 0}) {
        bytes.resize(bytes.size() + 4);
        put_i32(bytes, bytes.size() - 4, word);
    }
    // Room for the trailer, which with_crc fills in over the last four bytes.
    bytes.resize(bytes.size() + 4);
    write_bytes(file("movie.qvs"), with_crc(bytes));

    ui::CEzoDoc* opened = app->OpenDocumentFile(file("movie.qvs"));
    ASSERT_NE(opened, nullptr) << (messages.empty() ? "" : messages.front());
    EXPECT_TRUE(opened->has_movie());
    EXPECT_EQ(opened->flags().auto_play_pending, 1);
    EXPECT_TRUE(opened->movie.messages.empty());
    ASSERT_EQ(opened->scene()->bodies().count(), 1);
    // With no bodies in the file, the laboratory still gets its bench, and nothing else.
    EXPECT_EQ(opened->scene()->get_body(0), opened->scene()->give_bench());
}

TEST_F(DocumentFile, OnlyUnitsZeroToSixComeFromTheSecondBlock)
{
    app->OnFileNew();
    // The first seven are zero here and the second block gets other values for 0 and 4 below. Only
    // entry 7, which that block does not hold, can still show what the first block said.
    document().options.units = {0, 0, 0, 0, 0, 0, 0, 5};
    ASSERT_TRUE(document().OnSaveDocument(file("units.qvs")));
    std::vector<std::byte> bytes = read_bytes(file("units.qvs"));
    // The second block is the last but the magnification word, the
    // annotation index and the trailer.
    const std::size_t second = bytes.size() - 4 - 4 - 2 - 7 * 4;
    // Writes 2, 0, 0, 0, 1, 0, 0 over the seven words of the second block.
    for (int i = 0; i < 7; ++i)
        put_i32(bytes, second + 4 * static_cast<std::size_t>(i), i == 0 ? 2 : i == 4 ? 1 : 0);
    write_bytes(file("units2.qvs"), with_crc(bytes));
    ui::CEzoDoc* opened = app->OpenDocumentFile(file("units2.qvs"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->options.units, (std::array<int, 8>{2, 0, 0, 0, 1, 0, 0, 5}));
}

TEST_F(DocumentFile, DamagedFileGivesAMessageAndLeavesTheOpenDocument)
{
    std::vector<kernel::RigidBody*> bodies;
    ui::CEzoDoc& doc = busy_document(*app, bodies);
    ASSERT_TRUE(doc.OnSaveDocument(file("good.qvs")));
    const std::vector<std::byte> good = read_bytes(file("good.qvs"));

    // A marked vessel that is no body of the laboratory.
    std::unique_ptr<kernel::RigidBody> stray = test_support::prototype("block").clone(doc.scene());
    // The clone is never added to the scene. The document is serialized while the clone is alive,
    // and the mark goes back to the board before the clone is destroyed, so the document never
    // points at a dead body.
    doc.flags().marked_vessel = stray.get();
    const std::vector<std::byte> stray_marked = doc.Serialize();
    doc.flags().marked_vessel = bodies[1];
    stray.reset();
    // Serialize writes these values without objecting, so a bad file can be made from a bad
    // option. Each option is put back before the next is changed, to leave one fault in each file.
    doc.options.decimals_normal = 9;
    const std::vector<std::byte> nine_decimals = doc.Serialize();
    doc.options.decimals_normal = 8;
    doc.options.decimals_concentration = 11;
    const std::vector<std::byte> eleven_decimals = doc.Serialize();
    doc.options.decimals_concentration = 10;
    doc.options.units[0] = 1000000;
    const std::vector<std::byte> huge_unit = doc.Serialize();
    doc.options.units[0] = 2;
    doc.options.magnified = 3;
    const std::vector<std::byte> magnified_three = doc.Serialize();
    doc.options.magnified = 1;
    doc.flags().tap_running = -7;
    const std::vector<std::byte> tap_word = doc.Serialize();
    doc.flags().tap_running = 1;

    // The user gives up the changes, but the file does not open.
    doc.SetModifiedFlag(true);
    answer = ui::SaveAnswer::no;
    // Taken after the last option is put back and the modified flag is set, because every case
    // below compares the document with these bytes.
    const std::vector<std::byte> before = doc.Serialize();

    // Changes one word of the good file and remakes the trailer, so the refusal comes from the
    // check on that value and not from the checksum.
    auto patched = [&](std::size_t offset, std::int32_t value) {
        std::vector<std::byte> bytes = good;
        put_i32(bytes, offset, value);
        return with_crc(bytes);
    };
    // Keeps the first length bytes and adds four for a new trailer, so the reader runs out of data
    // instead of finding a wrong checksum.
    auto truncated = [&](std::size_t length) {
        std::vector<std::byte> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        bytes.resize(length + 4);
        return with_crc(bytes);
    };
    // The graph's settings stand between the pause state and the end.
    platform::ArchiveWriter graph;
    // Only the length is wanted: the offsets of the pause state and the graph's words are counted
    // back from the end of the file across this block.
    ui::GraphSettings().store(graph);
    const std::size_t graph_bytes = graph.bytes().size();
    std::vector<std::byte> wrong_header = good;
    wrong_header[0] = std::byte{'X'};
    std::vector<std::byte> flipped = good;
    // The one altered file whose trailer is left as it was, so that the checksum itself has to
    // catch a single changed bit.
    flipped[good.size() / 2] ^= std::byte{0x10};
    std::vector<std::byte> unknown_class = good;
    // The class name begins 8 bytes into the scheduler's record, and 8 further on is its ninth
    // letter: Scheduler becomes Schedulex.
    unknown_class[scheduler_offset + 8 + 8] = std::byte{'x'};
    std::vector<std::byte> movie_past_end = good;
    // A flags word of 1 makes the reader take the file for a movie, and the next patch gives it a
    // movie block far beyond the end.
    put_i32(movie_past_end, flags_offset, 1);
    put_i32(movie_past_end, body_offset, 0x7FFFFF);

    // Offsets from the end count the trailer (4), the annotation index (4), the magnification (2)
    // and seven units (28), then the graph's settings and the pause word. So good.size() - 8 is
    // the annotation index, and the volume unit, three words before the magnification, is entry 4
    // of the second block.
    const struct {
        const char* name;
        std::vector<std::byte> bytes;
        // Part of the expected message. It shows that the file was refused by the intended check
        // and not by an earlier one.
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a Quorvel document"},
        {"wrong header", with_crc(wrong_header), "not a Quorvel document"},
        {"flipped byte", flipped, "damaged"},
        {"truncated after the header", truncated(body_offset), "end of file"},
        {"truncated in the pane sizes", truncated(body_offset + 22), "end of file"},
        {"truncated in the scene", truncated((good.size() - graph_bytes) / 2), "end of file"},
        {"truncated before the annotation", truncated(good.size() - 8), "end of file"},
        {"unknown class", with_crc(unknown_class), "Unknown class Schedulex"},
        {"page 13", patched(toolbox_page_offset, 13), "toolbox page"},
        {"group choice -2", patched(toolbox_page_offset + 4, -2), "toolbox list"},
        {"movie block past the end", with_crc(movie_past_end), "movie block"},
        {"annotation past the messages", patched(good.size() - 8, 0), "annotation"},
        {"unknown pause bit", patched(good.size() - 8 - 2 - 28 - graph_bytes - 4, 16), "pause state"},
        {"a graph of density", patched(good.size() - 8 - 2 - 28 - graph_bytes + 8, 6), "cannot plot"},
        {"marked vessel outside the scene", stray_marked, "marked vessel"},
        {"nine decimals", nine_decimals, "number of decimals is"},
        {"eleven decimals of concentrations", eleven_decimals, "decimals of concentrations"},
        {"a toolbox a million wide", patched(body_offset, 1000000), "toolbox's size"},
        {"a laboratory of negative height", patched(body_offset + 20, INT32_MIN), "laboratory's size"},
        {"a toolbox scrolled to the end of the ints", patched(body_offset + 12, INT32_MAX), "toolbox's scroll"},
        {"a graph of negative width", patched(body_offset + 32, -1), "graph's size"},
        {"a unit a million", huge_unit, "unit is out of range"},
        {"the second block's volume unit", patched(good.size() - 4 - 4 - 2 - 3 * 4, INT32_MAX), "unit is out"},
        {"a magnification of three", magnified_three, "magnification"},
        {"the last magnification word", patched(good.size() - 4 - 4 - 2, 0x7FFF7FFF), "magnification"},
        {"a tap word of -7", tap_word, "tap's word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, since exactly one message is expected from each open.
        messages.clear();
        write_bytes(file("damaged.qvs"), c.bytes);
        EXPECT_EQ(app->OpenDocumentFile(file("damaged.qvs")), nullptr);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("damaged.qvs"), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
        EXPECT_EQ(ui::current_document, &doc);
        EXPECT_EQ(app->open_documents(), std::vector<ui::CEzoDoc*>{&doc});
        // Giving up the changes must not clear the flag before the new file has opened, or a
        // failed open would let the user's work be closed without asking.
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.Serialize(), before);
    }
}

// The volume of a vessel's liquid, or 0.0 when it has no contents or no mixture. The body must be
// a Vessel: the cast to a reference throws std::bad_cast for another kind.
double liquid_volume(const kernel::RigidBody& body)
{
    const apparatus::Incomp* contents = dynamic_cast<const apparatus::Vessel&>(body).incomp_contents();
    return contents && contents->give_stuff() ? contents->give_stuff()->volume : 0.0;
}

TEST_F(DocumentFile, ADocumentSavedWhileAStreamPoursOpensAndThePourGoesOn)
{
    app->OnFileNew();
    ui::CEzoDoc& doc = *ui::current_document;
    test_support::pour_between_beakers(doc);
    ASSERT_TRUE(doc.OnSaveDocument(file("pouring.qvs")));

    ui::CEzoDoc* opened = app->OpenDocumentFile(file("pouring.qvs"));
    ASSERT_NE(opened, nullptr) << (messages.empty() ? "" : messages.front());
    // Index 0 is the bench; the receiver comes before the vessel poured from.
    const kernel::RigidBody& receiver = *opened->scene()->get_body(1);
    const kernel::RigidBody& poured_from = *opened->scene()->get_body(2);
    const double before = liquid_volume(receiver) + liquid_volume(poured_from);
    // The pourer must still hold liquid on opening, or the rest would not show that the pour goes
    // on.
    EXPECT_GT(liquid_volume(poured_from), 10.0);
    test_support::tick(*opened, 150);
    EXPECT_GT(liquid_volume(receiver), 40.0);
    // What leaves one vessel has to arrive in the other, to within one percent of the total at
    // opening.
    EXPECT_NEAR(liquid_volume(receiver) + liquid_volume(poured_from), before, 0.01 * before);
}

TEST_F(DocumentFile, TheSaltBridgeFlagSaysWhetherTheLaboratoryHoldsABridge)
{
    // The flag the document last held is not what it writes or reads: the
    // bodies say.
    for (const bool bridge : {true, false}) {
        SCOPED_TRACE(bridge);
        app->OnFileNew();
        ui::CEzoDoc& doc = *ui::current_document;
        if (bridge)
            test_support::place(doc, "salt_bridge", 600, 300);
        test_support::tick(doc, 5);
        // Set to the opposite of the truth, so a save that merely copied the flag would fail the
        // next check.
        doc.options.salt_bridge_present = bridge ? 0 : 1;
        ASSERT_TRUE(doc.OnSaveDocument(file("bridge.qvs")));
        EXPECT_EQ(doc.options.salt_bridge_present, bridge ? 1 : 0);
        ui::CEzoDoc* opened = app->OpenDocumentFile(file("bridge.qvs"));
        ASSERT_NE(opened, nullptr) << (messages.empty() ? "" : messages.front());
        EXPECT_EQ(opened->options.salt_bridge_present, bridge ? 1 : 0);
    }
}

TEST_F(DocumentFile, SaveThatCannotBeWrittenKeepsTheDocumentModified)
{
    app->OnFileNew();
    // A plain file stands where the path needs a folder, so the save fails without depending on
    // access rights.
    write_bytes(file("plain"), {std::byte{1}});
    document().SetModifiedFlag(true);
    EXPECT_FALSE(document().OnSaveDocument(file("plain") / "doc.qvs"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("doc.qvs"), std::string::npos);
    EXPECT_TRUE(document().IsModified());
}

}  // namespace

namespace {

TEST_F(DocumentFile, AFolderOrAFileThatCannotBeReadIsRefusedWithAMessage)
{
    app->OnFileNew();
    ui::CEzoDoc& doc = document();
    // The name exists and has the right extension, but it is a folder, so the failure comes on
    // reading and not on finding it.
    std::filesystem::create_directory(file("a folder.qvs"));
    EXPECT_EQ(app->OpenDocumentFile(file("a folder.qvs")), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("a folder.qvs"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("cannot be read"), std::string::npos) << messages[0];
    EXPECT_EQ(ui::current_document, &doc);
}

TEST_F(DocumentFile, ASaveThatWouldNotOpenAgainLeavesTheFileAsItWas)
{
    app->OnFileNew();
    ui::CEzoDoc& doc = document();
    kernel::RigidBody& block = test_support::place(doc, "block", 560, 419);
    test_support::tick(doc, 5);
    ASSERT_TRUE(doc.OnSaveDocument(file("kept.qvs")));
    // The bytes on disk before the refused save, to show that it neither replaced nor shortened
    // the file.
    const std::vector<std::byte> kept = read_bytes(file("kept.qvs"));

    // Hotter than any flame: the reader refuses such a body.
    block.temperature = 2.0 * kernel::max_document_temperature;
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument(file("kept.qvs")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("kept.qvs"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Bad temperature of a body"), std::string::npos) << messages[0];
    EXPECT_EQ(read_bytes(file("kept.qvs")), kept);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(ui::current_document, &doc);
    // Checking whether the bytes would open again must not leave a second document among the open
    // ones.
    EXPECT_EQ(app->open_documents(), std::vector<ui::CEzoDoc*>{&doc});
    // The name is unused before the refused save and must be unused after it, so no partial file
    // is left behind.
    EXPECT_FALSE(std::filesystem::exists(file("new.qvs")));
    EXPECT_FALSE(doc.OnSaveDocument(file("new.qvs")));
    EXPECT_FALSE(std::filesystem::exists(file("new.qvs")));

    // Mended, it saves, and the check left the laboratory running.
    block.temperature = 298.0;
    EXPECT_TRUE(doc.OnSaveDocument(file("kept.qvs")));
    EXPECT_FALSE(doc.IsModified());
    test_support::tick(doc, 5);
    EXPECT_NE(app->OpenDocumentFile(file("kept.qvs")), nullptr);
}

}  // namespace
