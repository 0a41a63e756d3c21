#pragma once
// A document's movie: its message list with the playback and annotation
// cursors, the movie's clock words and its state. The recorder appends after
// the playback cursor, the player walks it, and the editor's annotations are
// placed at it.
//
// A cursor is a position in the list; the list's size stands for "none", the
// end. The playback cursor rests on the message appended last, so a
// recording continues after it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/document/movie_message.h"

namespace ui {

// movie_state
inline constexpr int movie_recorded = 0;
inline constexpr int movie_playing = 1;
inline constexpr int movie_rewound = 2;
inline constexpr int movie_wound_to_end = 3;

// What the walk through the messages tells the player and asks it.
class MoviePlayerHooks {
public:
    virtual ~MoviePlayerHooks() = default;
    virtual bool is_recording() const = 0;
    virtual bool is_playing() const = 0;
    virtual void show_annotation(const CAnnotationMsg& annotation) = 0;
    virtual void hide_annotation() = 0;
    // An annotation reached while stopping at annotations: the playback
    // stops and the editor opens.
    virtual void stop_for_editor() = 0;
};

class MovieList {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    std::size_t size() const { return messages.size(); }
    bool cursor_at_start() const { return playback_cursor == 0 || messages.empty(); }
    bool cursor_at_end() const { return playback_cursor >= messages.size(); }
    void cursor_to_start() { playback_cursor = 0; }
    void cursor_to_end() { playback_cursor = messages.size(); }

    // Deletes every message; the cursors go to the start and none.
    void clear_messages();
    // Deletes from the cursor (playing, rewound) or from just after it
    // (recorded, wound to the end) to the end; the cursor goes to the end.
    void truncate_messages();
    void append_event(std::uint32_t message, std::uint32_t param_l, std::uint32_t param_h, std::uint32_t time,
                      std::uint32_t window);
    void append_annotation(std::string text, int x, int y, std::uint16_t show);
    // The message at the cursor, the cursor moved past it; null at the end.
    CMessage* next_message();
    // The next event, annotations on the way shown or hidden (or, when
    // stopping at them during a playback, the playback stopped); none while
    // recording or at the end.
    CEventMsg* next_event(MoviePlayerHooks& hooks);
    CAnnotationMsg* annotation_at_cursor() const;
    // The editor's annotation, placed by the movie's state.
    void annotate(const std::string& text, int x, int y, std::uint16_t show);

    // Milliseconds until an event at movie time t is due, 0 once it is.
    static std::int64_t wait_for(std::int64_t time_base, std::uint32_t t, std::int64_t now);

    std::vector<std::unique_ptr<CMessage>> messages;
    std::size_t playback_cursor = 0;
    std::size_t annotation_cursor = none;
    std::int64_t time_base = 0;
    std::int64_t movie_time = 0;
    std::int64_t saved_movie_time = 0;
    int stop_at_annotations = 0;
    int movie_state = movie_recorded;
};

}  // namespace ui
