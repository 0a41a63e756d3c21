#include "kernel/lab/fume_cupboard.h"

#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/lab_definition.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(FumeCupboard, BackgroundObject, 1);

FumeCupboard::FumeCupboard() : BackgroundObject(background_depth::fume_cupboard) {}

FumeCupboard::FumeCupboard(chemistry::DataFile& in) : BackgroundObject(background_depth::fume_cupboard), outline(in)
{
    if (!outline.is_valid())
        in.fatal_error("Non valid polycurve for fume cupboard");
    in.expect_identifier("=Pat");
    pattern = static_cast<const Pattern*>(in.find_named_object(in.read_constant_copy(), chemistry::NamedKind::pattern));
    in.expect_identifier("=Col");
    const std::string colour_name = in.read_constant_copy();
    const auto* packed = static_cast<const std::uint32_t*>(in.find_named_object(colour_name, chemistry::NamedKind::colour));
    if (!packed)
        in.fatal_error("Could not find named object %s", colour_name);
    colour = static_cast<std::uint8_t>(palette_manager.nearest_index(*packed & 0xFFFFFF));
    in.expect_identifier("=VentBox");
    vent_box = BoundingBox::read(in);
    in.expect_identifier("=Visible");
    visible = in.read_bool() == 1 ? 1 : 0;
    set_box_from_outline();
    build_image();
}

void FumeCupboard::set_box_from_outline()
{
    box.make_empty();
    for (const PolyEdge& edge : outline.edges()) {
        const Point2D v = edge.lab_vertex;
        box.include_min_x(v.x - 1);
        box.include_min_y(v.y - 1);
        box.include_max_x(v.x + 1);
        box.include_max_y(v.y + 1);
    }
}

void FumeCupboard::build_image()
{
    image = std::make_unique<IndexedImage>(box.max_x - box.min_x + 1, box.max_y - box.min_y + 1,
                                           palette_index::transparent, false);
    outline.translate(-box.min_x, -box.min_y);
    image->fill_polycurve(outline, colour, colour, pattern);
    outline.translate(box.min_x, box.min_y);
}

BoundingBox FumeCupboard::draw(IndexedImage& target, const BoundingBox& own_box)
{
    target.draw_sprite(own_box.min_x, own_box.min_y, *image);
    return own_box;
}

bool FumeCupboard::vent_holds_box(const BoundingBox& object_box) const
{
    return visible && vent_box.contains(object_box);
}

bool FumeCupboard::vent_holds_point(Point2D point) const
{
    return visible && point.x >= vent_box.min_x && point.x <= vent_box.max_x && point.y >= vent_box.min_y &&
           point.y <= vent_box.max_y;
}

void FumeCupboard::store(platform::ArchiveWriter& out) const
{
    BackgroundObject::store(out);
    out.write_object(pattern);
    out.write_u8(colour);
    out.write_i32(visible);
    write_bounding_box(out, vent_box);
    outline.serialize(out);
}

void FumeCupboard::load(platform::ArchiveReader& in)
{
    BackgroundObject::load(in);
    own_pattern = in.take_object<Pattern>();
    pattern = own_pattern.get();
    colour = in.read_u8();
    visible = in.read_i32() != 0 ? 1 : 0;
    vent_box = read_bounding_box(in);
    outline = PolyCurve();
    outline.serialize(in);
    if (!outline.is_valid())
        in.fail("Bad outline of the fume cupboard");
    if (box.max_x < box.min_x || box.max_y < box.min_y)
        in.fail("Bad box of the fume cupboard");
    // The picture is built at the box's size: the cupboard stands in the
    // laboratory, its box a vertex and the margin beyond the outline.
    const int edge = 1 + box_margin;
    const chemistry::Laboratory* lab = chemistry::the_laboratory;
    if (!lab || box.min_x < -edge || box.min_y < -edge || box.max_x > lab->width + edge ||
        box.max_y > lab->height + edge)
        in.fail("The fume cupboard is larger than the laboratory");
    build_image();
}

FumeCupboardBackdrop::FumeCupboardBackdrop(FumeCupboard& cupboard)
    : BackgroundObject(background_depth::fume_cupboard), cupboard(cupboard)
{
    transient = 1;
    box = cupboard.give_bb();
}

BoundingBox FumeCupboardBackdrop::draw(IndexedImage& target, const BoundingBox& own_box)
{
    return cupboard.draw(target, own_box);
}

FumeCupboard* laboratory_fume_cupboard()
{
    if (!chemistry::the_laboratory)
        return nullptr;
    const auto* definition = dynamic_cast<const LabDefinition*>(chemistry::the_laboratory->definition.get());
    return definition ? definition->fume_cupboard.get() : nullptr;
}

bool vented_point(Point2D point)
{
    const FumeCupboard* cupboard = laboratory_fume_cupboard();
    return cupboard && cupboard->vent_holds_point(point);
}

bool vented_box(const BoundingBox& box)
{
    const FumeCupboard* cupboard = laboratory_fume_cupboard();
    return cupboard && cupboard->vent_holds_box(box);
}

}  // namespace kernel
