#include "kernel/scene/label.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/bodies/rigid_body.h"
#include "kernel/geometry/trig_tables.h"
#include "kernel/scene/label_font.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Label, ForegroundObject, 1);

namespace {

constexpr std::uint8_t text_index = 214;
constexpr std::uint8_t upright_background = 217;
constexpr std::uint8_t upright_border = 211;
constexpr std::uint8_t card_edge = 229;
constexpr std::uint8_t card_white = 219;
constexpr std::uint8_t card_transparent = 234;
// The most characters a document's label line may hold.
constexpr int most_line_length = 256;
constexpr int full_turn = 5760;

const platform::Font& font_of(LabelStyle style)
{
    return style == LabelStyle::normal ? platform::label_fonts.normal : platform::label_fonts.small;
}

// Calls f(style, characters) for each run of one style, left to right.
template <class F>
void for_each_run(const LabelText& line, F f)
{
    std::size_t start = 0;
    for (std::size_t i = 1; i <= line.text.size(); ++i)
        if (i == line.text.size() || line.styles[i] != line.styles[start]) {
            f(line.styles[start], std::string_view(line.text).substr(start, i - start));
            start = i;
        }
}

bool box_holds(const BoundingBox& outer, const BoundingBox& inner)
{
    return outer.min_x <= inner.min_x && outer.min_y <= inner.min_y && outer.max_x >= inner.max_x &&
           outer.max_y >= inner.max_y;
}

// 16.16 products truncated towards zero.
int truncated(std::int64_t v)
{
    return static_cast<int>(v / Ratio::one);
}

}  // namespace

void TextBitmap::draw(const platform::TextMask& mask, int x, int y)
{
    for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i)
            if (mask.at(i, j) && x + i >= 0 && x + i < width && y + j >= 0 && y + j < height)
                pixels[static_cast<std::size_t>(y + j) * width + x + i] = 1;
}

void LabelText::set_text(std::string_view marked)
{
    text.clear();
    styles.clear();
    const auto marks = std::count_if(marked.begin(), marked.end(), [](char c) { return c == '_' || c == '^'; });
    const std::size_t length = marked.size() - static_cast<std::size_t>(marks) - (marked.starts_with('/') ? 1 : 0);
    if (marked.empty() || length == 0)
        return;
    LabelStyle next = LabelStyle::normal;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const char c = marked[i];
        if (c == '_') {
            next = LabelStyle::subscript;
        } else if (c == '^') {
            next = LabelStyle::superscript;
        } else if (c == '/' && i == 0) {
            named = !named;
        } else {
            text.push_back(c);
            styles.push_back(next);
            next = LabelStyle::normal;
        }
    }
}

platform::TextExtent LabelText::measure() const
{
    platform::TextExtent extent;
    if (empty())
        return extent;
    for_each_run(*this, [&](LabelStyle style, std::string_view run) {
        const platform::TextExtent e = font_of(style).measure(run);
        extent.cx += e.cx;
        extent.cy = std::max(extent.cy, e.cy);
    });
    return extent;
}

void LabelText::draw(TextBitmap& bitmap, int x, int y) const
{
    if (empty())
        return;
    const int line_height = measure().cy;
    for_each_run(*this, [&](LabelStyle style, std::string_view run) {
        const platform::Font& font = font_of(style);
        const platform::TextExtent e = font.measure(run);
        const int top = style == LabelStyle::subscript ? y + line_height - e.cy + 2 : y;
        if (const auto mask = font.render(run))
            bitmap.draw(*mask, x, top);
        x += e.cx;
    });
}

void LabelText::store(platform::ArchiveWriter& out) const
{
    out.write_i32(length());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.write_u8(static_cast<std::uint8_t>(text[i]));
        out.write_i32(static_cast<std::int32_t>(styles[i]));
    }
    out.write_i32(height);
    out.write_i32(named ? 1 : 0);
}

void LabelText::load(platform::ArchiveReader& in)
{
    const std::int32_t n = in.read_i32();
    if (n < 0 || n > most_line_length || static_cast<std::size_t>(n) * 5 > in.remaining())
        in.fail("Bad length of a label line");
    text.clear();
    styles.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        text.push_back(static_cast<char>(in.read_u8()));
        const std::int32_t style = in.read_i32();
        if (style < 0 || style > most_styles)
            in.fail("Bad style in a label line");
        styles.push_back(static_cast<LabelStyle>(style));
    }
    height = in.read_i32();
    named = in.read_i32() != 0;
}

Label::Label() = default;

Label::Label(VariableThings* scene, RigidBody* owner, std::string_view upper_text, int upper_height,
             std::string_view lower_text, int lower_height, Point2D position, int angle_offset_degrees)
    : ForegroundObject(scene, foreground_depth::label),
      owner(owner),
      position(position),
      angle_offset(16 * angle_offset_degrees)
{
    upper.named = true;
    upper.height = upper_height ? upper_height : label_font.height;
    upper.set_text(upper_text);
    lower.height = lower_height ? lower_height : label_font.height;
    lower.set_text(lower_text);
    layout();
    place(Transform2D{}, 0);
    needs_draw = 1;
}

Label::~Label() = default;

void Label::layout()
{
    if (!has_text())
        return;
    const platform::TextExtent u = upper.measure();
    const platform::TextExtent l = lower.measure();
    card_width = std::max(u.cx, l.cx) + 2;
    card_height = u.cy + l.cy + 2;
    upper_origin = {(card_width - u.cx) / 2, 0};
    lower_origin = {(card_width - l.cx) / 2, l.cy + 2};
}

void Label::render_upright()
{
    if (upright_width > 0 && upright_height > 0) {
        card_width = upright_width;
        card_height = upright_height;
    }
    TextBitmap bitmap(card_width, card_height);
    upper.draw(bitmap, upper_origin.x, upper_origin.y);
    lower.draw(bitmap, lower_origin.x, lower_origin.y);
    upright = std::make_unique<IndexedImage>(card_width, card_height, upright_background, false);
    for (int y = 0; y < card_height; ++y)
        for (int x = 0; x < card_width; ++x)
            if (bitmap.at(x, y))
                upright->put_pixel(x, card_height - 1 - y, text_index);
    for (int x = 0; x < card_width; ++x) {
        upright->put_pixel(x, 0, upright_border);
        upright->put_pixel(x, card_height - 1, upright_border);
    }
    for (int y = 0; y < card_height; ++y) {
        upright->put_pixel(0, y, upright_border);
        upright->put_pixel(card_width - 1, y, upright_border);
    }
    upright_width = card_width;
    upright_height = card_height;
}

void Label::render_card()
{
    image.reset();
    if (!upright)
        return;
    const Angle used = angle / 16 * 16;
    const Ratio s = TrigTables::sine(used);
    const Ratio c = TrigTables::cosine(used);
    const int hw = upright->width() / 2;
    const int hh = upright->height() / 2;
    Point2D corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    BoundingBox extent;
    for (Point2D& p : corners) {
        p = {c.scale(p.x) - s.scale(p.y), s.scale(p.x) + c.scale(p.y)};
        extent.include_min_x(p.x);
        extent.include_min_y(p.y);
        extent.include_max_x(p.x);
        extent.include_max_y(p.y);
    }
    width = extent.max_x - extent.min_x + 1;
    height = extent.max_y - extent.min_y + 1;
    image = std::make_unique<IndexedImage>(width, height, card_transparent, false);
    const Point2D centre{-extent.min_x, -extent.min_y};
    for (int k = 0; k < 4; ++k) {
        const Point2D a = corners[k] + centre;
        const Point2D b = corners[(k + 1) % 4] + centre;
        image->draw_line(a.x, a.y, b.x, b.y, card_edge, 1, 2000);
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image->row(y);
        int x = 0;
        while (x < width && row[x] != card_edge)
            ++x;
        while (x < width && row[x] == card_edge)
            ++x;
        int end = x;
        while (end < width && row[end] != card_edge)
            ++end;
        if (end < width)
            std::fill(row + x, row + end, card_white);
    }
    for (int i = 0; i < upright->height(); ++i)
        for (int j = 0; j < upright->width(); ++j) {
            if (upright->get_pixel(j, i) != text_index)
                continue;
            const std::int64_t dj = j - hw;
            const std::int64_t di = i - hh;
            const int px = centre.x + truncated(dj * c - di * s);
            const int py = centre.y + truncated(dj * s + di * c);
            if (px >= 0 && px < width && py >= 0 && py < height)
                image->put_pixel(px, py, card_edge);
        }
}

void Label::invalidate_unless_inside_owner()
{
    if (scene && !(owner && box_holds(owner->bounds, box)))
        scene->invalidate(box, false);
}

void Label::move_with_owner(const Transform2D& owner_transform, int owner_angle)
{
    if (!has_text())
        return;
    needs_draw = 1;
    int a = (owner_angle + angle_offset) % full_turn;
    if (a < 0)
        a += full_turn;
    if (a < upright_margin || a > full_turn - upright_margin)
        a = 0;
    invalidate_unless_inside_owner();
    if (a != angle || !image) {
        angle = a;
        render_card();
    }
    const Point2D centre = owner_transform.apply(position);
    x = centre.x - width / 2;
    y = centre.y - height / 2;
    box = BoundingBox(x, y, x + width + 1, y + height + 1);
    invalidate_unless_inside_owner();
}

void Label::place(const Transform2D& transform, int at_angle)
{
    if (!has_text())
        return;
    render_upright();
    image.reset();
    move_with_owner(transform, at_angle);
}

void Label::set_lower_text(std::string_view text)
{
    const int kept_height = lower.height;
    lower = LabelText{};
    lower.height = kept_height;
    lower.set_text(text);
    upright.reset();
    image.reset();
    // The card is measured again, so that a longer line fits it.
    upright_width = 0;
    upright_height = 0;
    layout();
    place(Transform2D{}, angle - angle_offset);
}

std::string Label::give_text() const
{
    std::string joined;
    for (const LabelText* line : {&upper, &lower}) {
        if (!line->named || line->empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += line->text;
    }
    return joined;
}

void Label::draw(IndexedImage& target)
{
    if (!image)
        return;
    needs_draw = 0;
    target.draw_sprite(x, y, *image);
}

void Label::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    upper.store(out);
    lower.store(out);
    out.write_object(owner);
    write_point(out, position);
    out.write_i32(angle_offset);
    out.write_i32(angle);
    out.write_i32(upper_origin.x);
    out.write_i32(upper_origin.y);
    out.write_i32(lower_origin.x);
    out.write_i32(lower_origin.y);
    out.write_i32(upright_width - stored_width_offset);
    out.write_i32(upright_height);
}

void Label::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    upper.load(in);
    lower.load(in);
    owner = in.read_object<RigidBody>();
    position = read_point(in);
    angle_offset = in.read_i32();
    angle = in.read_i32();
    if (angle < 0 || angle >= full_turn || std::abs(angle_offset) >= full_turn)
        in.fail("Bad angle of a label");
    // The lines are drawn at their origins on the card.
    for (int* v : {&upper_origin.x, &upper_origin.y, &lower_origin.x, &lower_origin.y}) {
        *v = in.read_i32();
        if (*v < -most_card_side || *v > most_card_side)
            in.fail("Bad line origin of a label");
    }
    // Widened before the offset is added, so that no stored width overflows.
    const std::int64_t width = std::int64_t{in.read_i32()} + stored_width_offset;
    upright_height = in.read_i32();
    if (width < 0 || upright_height < 0 || width > most_card_side || upright_height > most_card_side ||
        (has_text() && (width == 0 || upright_height == 0)))
        in.fail("Bad size of a label");
    upright_width = static_cast<int>(width);
    card_width = upright_width;
    card_height = upright_height;
    if (has_text()) {
        render_upright();
        render_card();
    }
}

}  // namespace kernel
