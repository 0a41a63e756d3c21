/*
 * Keeps the movie's messages in playing order and moves two positions through them, one for
 * playback and one for the annotation in hand. Recording cuts off what follows the cursor and then
 * appends; playback takes messages one at a time, handing annotations to the hooks until it
 * reaches an event. What the cursor means depends on movie_state: after an append it rests on the
 * last message, while in playback it is already past the message last taken. The list owns the
 * messages, so returned pointers last only until their message is removed.
 */
#include "ui/document/movie_list.h"

#include <algorithm>

namespace ui {

void MovieList::clear_messages()
{
    messages.clear();
    playback_cursor = 0;
    annotation_cursor = none;
}

void MovieList::truncate_messages()
{
    if (cursor_at_end())
        return;
    const bool from_cursor = movie_state == movie_playing || movie_state == movie_rewound;
    // With five messages and the cursor at 2, a playing movie loses 2 to 4, because message 2 has
    // not been played yet; a recorded one keeps 2 and loses 3 and 4.
    const std::size_t first = from_cursor ? playback_cursor : playback_cursor + 1;
    messages.erase(messages.begin() + static_cast<std::ptrdiff_t>(std::min(first, messages.size())), messages.end());
    if (annotation_cursor != none && annotation_cursor >= messages.size())
        annotation_cursor = none;
    cursor_to_end();
}

void MovieList::append_event(std::uint32_t message, std::uint32_t param_l, std::uint32_t param_h, std::uint32_t time,
                             std::uint32_t window)
{
    messages.push_back(std::make_unique<CEventMsg>(message, param_l, param_h, time, window));
    playback_cursor = messages.size() - 1;
}

void MovieList::append_annotation(std::string text, int x, int y, std::uint16_t show)
{
    messages.push_back(std::make_unique<CAnnotationMsg>(std::move(text), x, y, show));
    playback_cursor = annotation_cursor = messages.size() - 1;
}

CMessage* MovieList::next_message()
{
    if (cursor_at_end())
        return nullptr;
    return messages[playback_cursor++].get();
}

CEventMsg* MovieList::next_event(MoviePlayerHooks& hooks)
{
    if (hooks.is_recording())
        return nullptr;
    const std::size_t entered_at = playback_cursor;
    for (;;) {
        CMessage* message = next_message();
        if (!message || message->give_kind() != CMessage::annotation_kind)
            return static_cast<CEventMsg*>(message);
        const auto& annotation = static_cast<const CAnnotationMsg&>(*message);
        // The loop goes on only past annotations, so entered_at is the first annotation met in
        // this call, and it stays the current one when several follow each other.
        annotation_cursor = entered_at;
        if (!stop_at_annotations) {
            if (annotation.show)
                hooks.show_annotation(annotation);
            else
                hooks.hide_annotation();
        } else if (hooks.is_playing()) {
            // The document clears its playing flag here, so further annotations in this walk
            // neither stop again nor show, and the event after them is still returned.
            hooks.stop_for_editor();
        }
    }
}

CAnnotationMsg* MovieList::annotation_at_cursor() const
{
    if (annotation_cursor >= messages.size() || messages[annotation_cursor]->give_kind() != CMessage::annotation_kind)
        return nullptr;
    return static_cast<CAnnotationMsg*>(messages[annotation_cursor].get());
}

void MovieList::annotate(const std::string& text, int x, int y, std::uint16_t show)
{
    if (cursor_at_start())
        return;
    const CAnnotationMsg* current = annotation_at_cursor();
    const bool unchanged = current && current->same_as(text, x, y, show);
    if (movie_state == movie_recorded) {
        if (!unchanged)
            append_annotation(text, x, y, show);
        return;
    }
    if (movie_state != movie_playing)
        return;
    // In playback the message just passed lies one before the cursor. If it is an annotation it is
    // rewritten in place, so the positions stay as they are.
    if (playback_cursor > 0 && playback_cursor <= messages.size()) {
        CMessage* before = messages[playback_cursor - 1].get();
        if (before->give_kind() == CMessage::annotation_kind) {
            *static_cast<CAnnotationMsg*>(before) = CAnnotationMsg(text, x, y, show);
            return;
        }
    }
    if (unchanged)
        return;
    const std::size_t at = std::min(playback_cursor, messages.size());
    messages.insert(messages.begin() + static_cast<std::ptrdiff_t>(at), std::make_unique<CAnnotationMsg>(text, x, y, show));
    annotation_cursor = at;
    // Stepping over the new annotation keeps the same event next: with the cursor at 3 the
    // annotation goes to 3, the old message 3 moves to 4, and so does the cursor.
    playback_cursor = at + 1;
}

std::int64_t MovieList::wait_for(std::int64_t time_base, std::uint32_t t, std::int64_t now)
{
    // The sum is signed 64-bit, so a late event gives a negative number that is raised to 0. With
    // base 85000 and t 5200, the wait is 150 at 90050 and 0 at 90300.
    return std::max<std::int64_t>(0, time_base + t - now);
}

}  // namespace ui
