#include "kernel/scene/legend.h"

#include "kernel/geometry/point.h"
#include "kernel/image/rich_text.h"
#include "kernel/scene/variable_things.h"
#include "platform/text_raster.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Legend, BackgroundObject, 1);

namespace {

// Every "%" doubled, line breaks as backslashes, carriage returns dropped.
std::string to_notation(std::string_view typed)
{
    std::string stored;
    stored.reserve(typed.size());
    for (char c : typed) {
        if (c == '%')
            stored += "%%";
        else if (c == '\n')
            stored += '\\';
        else if (c != '\r')
            stored += c;
    }
    return stored;
}

// Rounds v + 8 down to the grid, below zero as well.
int snap(int v)
{
    const int shifted = v + Legend::grid / 2;
    const int cell = shifted >= 0 ? shifted / Legend::grid : -((-shifted + Legend::grid - 1) / Legend::grid);
    return cell * Legend::grid;
}

std::unique_ptr<RichText> lay_out(const VariableThings* scene, std::string_view text)
{
    return scene ? scene->hooks().make_rich_text(text) : std::make_unique<RichText>(text);
}

}  // namespace

Legend::Legend() = default;

Legend::Legend(int x, int y, std::string_view typed_text, VariableThings* scene)
    : BackgroundObject(background_depth::note), text(to_notation(typed_text)), scene(scene)
{
    kind = note_kind;
    move_to(x, y);
    const auto layout = lay_out(scene, text);
    box = BoundingBox(this->x, this->y, this->x + layout->text_width() + 12, this->y + layout->text_height() + 2);
}

void Legend::move_to(int new_x, int new_y)
{
    const int snapped_x = snap(new_x);
    const int snapped_y = snap(new_y);
    box.offset(snapped_x - x, snapped_y - y);
    x = snapped_x;
    y = snapped_y;
}

std::string Legend::give_edit_text() const
{
    std::string typed;
    typed.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            typed += "\r\n";
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            typed += '%';
            ++i;
        } else {
            typed += text[i];
        }
    }
    return typed;
}

BoundingBox Legend::draw(IndexedImage& target, const BoundingBox&)
{
    const auto layout = lay_out(scene, text);
    int column = 0;
    int row = layout->text_height() - layout->line_height();
    for (const RichTextSegment& segment : layout->segments()) {
        if (segment.column < 0) {
            column = 0;
            row -= layout->line_height();
        } else if (column < segment.column) {
            column = segment.column;
        }
        const platform::Font* font = &platform::label_fonts.small;
        int offset = 0;
        if (segment.style == RichTextStyle::normal) {
            font = &platform::label_fonts.normal;
            offset = 2;
        } else if (segment.style == RichTextStyle::superscript) {
            offset = 7;
        }
        const auto extent = target.draw_text(x + column + 3, y + row + offset, segment.text, 0, 9999, *font, false);
        column += extent.cx + 1;
    }
    return box;
}

bool Legend::pick(Point2D point, int)
{
    if (!scene || !scene->hooks().text_editing())
        return false;
    VariableThings& owner = *scene;
    auto self = owner.remove_background(this);
    if (!self)
        return false;
    owner.damaged_area = bb_union(owner.damaged_area, box);
    owner.redraw_all();
    owner.note_under_edit.reset(static_cast<Legend*>(self.release()));
    owner.hooks().start_note_placement(*this, {point.x - box.min_x, point.y - box.min_y}, box);
    return true;
}

void Legend::store(platform::ArchiveWriter& out) const
{
    BackgroundObject::store(out);
    out.write_i32(x);
    out.write_i32(y);
    out.write_string(text);
}

void Legend::load(platform::ArchiveReader& in)
{
    BackgroundObject::load(in);
    x = in.read_i32();
    y = in.read_i32();
    // A note stands on the bench: its text is drawn at sums of its corner.
    if (x < -near_lab_limit || x > near_lab_limit || y < -near_lab_limit || y > near_lab_limit)
        in.fail("A note far from the laboratory");
    std::string stored = in.read_string();
    if (const std::string error = rich_text_error(stored); !error.empty())
        in.fail("note text: " + error);
    text = std::move(stored);
    kind = note_kind;
    scene = scene_being_read();
}

}  // namespace kernel
