#pragma once
// The small white card on a reagent bottle or a tap, one or two lines of text
// ("HCl" over "0.10M") that turns with its owner. Within three degrees of
// upright the card stands straight, and it turns in whole degrees.
//
// A line's markup is the laboratory file's: "_" makes the next character a
// subscript, "^" a superscript, and a leading "/" flips whether the line is
// part of the label's name (the upper line is, the lower is not), so
// "Thymol" over "/blue" is named "Thymol blue" and "HCl" over "0.10M" "HCl".
//
// Text is drawn headless, in the label fonts of platform/text_raster.h.

#include <string>
#include <string_view>
#include <vector>

#include "kernel/geometry/point.h"
#include "kernel/geometry/transform.h"
#include "kernel/scene/foreground_object.h"
#include "platform/text_raster.h"

namespace kernel {

class RigidBody;

// A 1-bit picture, row 0 at the top, 1 where the text is.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    TextBitmap(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
    bool at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] != 0; }
    // The mask's set pixels, its top-left corner at (x, y); what falls outside
    // is cut off.
    void draw(const platform::TextMask& mask, int x, int y);
};

enum class LabelStyle : int { normal = 0, superscript = 1, subscript = 2 };

struct LabelText {
    static constexpr int most_styles = 2;

    std::string text;
    std::vector<LabelStyle> styles;
    bool named = false;
    int height = 0;

    int length() const { return static_cast<int>(text.size()); }
    bool empty() const { return text.empty(); }
    // Reads the markup; the line keeps `named` unless a leading "/" flips it.
    void set_text(std::string_view marked);
    // Sums the runs' widths; the height is the highest run's. Normal runs in
    // the normal label font, the others in the small one.
    platform::TextExtent measure() const;
    void draw(TextBitmap& bitmap, int x, int y) const;

    // Length, each character with its style, height, named.
    void store(platform::ArchiveWriter& out) const;
    void load(platform::ArchiveReader& in);
};

class Label : public ForegroundObject {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr int kind = 9;
    // Within this many sixteenths of a degree of upright the card stands
    // straight.
    static constexpr int upright_margin = 48;
    static constexpr int most_card_side = 2048;
    // Documents keep the upright width less this.
    static constexpr int stored_width_offset = 7;

    // A height of 0 takes the label font's.
    Label(VariableThings* scene, RigidBody* owner, std::string_view upper, int upper_height, std::string_view lower,
          int lower_height, Point2D position, int angle_offset_degrees);
    ~Label() override;

    void move_with_owner(const Transform2D& owner_transform, int owner_angle);
    void place(const Transform2D& transform, int at_angle);
    void set_lower_text(std::string_view text);
    // The named lines joined with a blank; empty when none has text.
    std::string give_text() const;

    int give_kind() const override { return kind; }
    void draw(IndexedImage& target) override;
    bool stored_with_scene() const override { return false; }

    const LabelText& upper_line() const { return upper; }
    const LabelText& lower_line() const { return lower; }
    int give_angle() const { return angle; }
    int give_width() const { return width; }
    int give_height() const { return height; }
    const IndexedImage* give_upright() const { return upright.get(); }
    const IndexedImage* give_card() const { return image.get(); }
    Point2D give_position() const { return position; }
    RigidBody* give_owner() const { return owner; }
    void forget_owner() { owner = nullptr; }

    void store(platform::ArchiveWriter& out) const override;
    // Line lengths, styles and the card's size are checked; the card is drawn
    // again from the lines.
    void load(platform::ArchiveReader& in) override;

private:
    Label();

    bool has_text() const { return !upper.empty() || !lower.empty(); }
    void layout();
    void render_upright();
    void render_card();
    void invalidate_unless_inside_owner();

    RigidBody* owner = nullptr;
    std::unique_ptr<IndexedImage> upright;
    Point2D position;
    int angle_offset = 0;
    int angle = 0;
    int needs_draw = 0;
    Point2D upper_origin;
    Point2D lower_origin;
    LabelText upper;
    LabelText lower;
    int upright_width = 0;
    int upright_height = 0;
    int card_width = 0;
    int card_height = 0;
};

}  // namespace kernel
