#pragma once
// The recorded input of a movie: input events and the annotations placed
// between them. A document's message list is read and written through
// `CMessage`, so that nothing else can stand in it.

#include <cstdint>
#include <string>

#include "platform/archive.h"

namespace ui {

class CMessage : public platform::Persistent {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr int event_kind = 0;
    static constexpr int annotation_kind = 1;
    static constexpr int plain_kind = 2;

    virtual int give_kind() const { return plain_kind; }

    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}
};

// One input event: its message number, the two parameter words (a mouse
// event's point relative to the main window), its time in milliseconds from
// the movie's time 0 and the receiving window.
class CEventMsg : public CMessage {
    QV_DECLARE_PERSISTENT()

public:
    CEventMsg() = default;
    CEventMsg(std::uint32_t message, std::uint32_t param_l, std::uint32_t param_h, std::uint32_t time,
              std::uint32_t window)
        : message(message), param_l(param_l), param_h(param_h), time(time), window(window)
    {
    }

    int give_kind() const override { return event_kind; }

    // Five 32-bit words in field order.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    std::uint32_t message = 0;
    std::uint32_t param_l = 0;
    std::uint32_t param_h = 0;
    std::uint32_t time = 0;
    std::uint32_t window = 0;
};

// A text that pops up at (x, y) relative to the main window while the movie
// plays; show 0 hides the annotation window instead.
class CAnnotationMsg : public CMessage {
    QV_DECLARE_PERSISTENT()

public:
    CAnnotationMsg() = default;
    CAnnotationMsg(std::string text, int x, int y, std::uint16_t show)
        : text(std::move(text)), x(x), y(y), show(show)
    {
    }

    int give_kind() const override { return annotation_kind; }
    bool same_as(const std::string& other_text, int other_x, int other_y, std::uint16_t other_show) const
    {
        return text == other_text && x == other_x && y == other_y && show == other_show;
    }

    // show (16 bits), then y << 16 | (x & 0xFFFF) with both halves signed on
    // reading, then the text.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    std::string text;
    int x = 0;
    int y = 0;
    std::uint16_t show = 0;
};

}  // namespace ui
