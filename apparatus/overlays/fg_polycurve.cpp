#include "apparatus/overlays/fg_polycurve.h"

#include "chemistry/database/data_file.h"
#include "chemistry/database/named_objects.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(FGPolyCurve, kernel::FGPolyCurveHost, 1);

namespace {

std::uint8_t read_colour_index(chemistry::DataFile& in, const char* keyword)
{
    in.expect_identifier(keyword);
    const std::string name = in.read_constant_copy();
    const auto* colour = static_cast<const std::uint32_t*>(in.find_named_object(name, chemistry::NamedKind::colour));
    return static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(colour ? *colour & 0xFFFFFF : 0));
}

}  // namespace

FGPolyCurve::FGPolyCurve() = default;

FGPolyCurve::FGPolyCurve(chemistry::DataFile& in)
    : kernel::FGPolyCurveHost(nullptr, kernel::foreground_depth::viewer),
      outline(std::make_unique<kernel::PolyCurve>(in))
{
    fill_colour = read_colour_index(in, "=FillCol");
    outline_colour = read_colour_index(in, "=Col");
}

// New overlays start withdrawn: the base is given no scene to join.
FGPolyCurve::FGPolyCurve(kernel::VariableThings* into, const FGPolyCurve& other, int new_depth)
    : kernel::FGPolyCurveHost(nullptr, new_depth),
      outline(other.outline ? std::make_unique<kernel::PolyCurve>(*other.outline) : nullptr)
{
    scene = into;
    outline_colour = other.outline_colour;
    fill_colour = other.fill_colour;
}

FGPolyCurve::FGPolyCurve(kernel::VariableThings* into, const kernel::PolyCurve& shape, std::uint8_t outline_index,
                         std::uint8_t fill_index, int new_depth)
    : kernel::FGPolyCurveHost(nullptr, new_depth), outline(std::make_unique<kernel::PolyCurve>(shape))
{
    scene = into;
    outline_colour = outline_index;
    fill_colour = fill_index;
}

FGPolyCurve::~FGPolyCurve()
{
    if (scene)
        withdraw();
}

std::unique_ptr<kernel::FGPolyCurveHost> FGPolyCurve::copy(int new_depth) const
{
    return std::make_unique<FGPolyCurve>(scene, *this, new_depth);
}

void FGPolyCurve::render()
{
    image.reset();
    if (!outline || !outline->is_valid() || box.max_x < box.min_x || box.max_y < box.min_y)
        return;
    outline->translate(-box.min_x, -box.min_y);
    image = std::make_unique<kernel::IndexedImage>(box.max_x - box.min_x + 1, box.max_y - box.min_y + 1,
                                                   std::uint8_t{234}, false);
    image->fill_polycurve(*outline, outline_colour, fill_colour, nullptr);
    outline->translate(box.min_x, box.min_y);
}

void FGPolyCurve::rebuild(const kernel::Transform2D& transform)
{
    box.make_empty();
    image.reset();
    if (!outline)
        return;
    outline->transform(transform, box);
    render();
    x = box.min_x;
    y = box.min_y;
    width = box.max_x - x;
    height = box.max_y - y;
    if (!shown && scene)
        scene->add_foreground(this);
    shown = 1;
}

void FGPolyCurve::withdraw()
{
    if (!shown)
        return;
    if (scene) {
        if (is_shown() && scene->give_screen())
            hide(*scene->give_screen());
        scene->remove_foreground(this);
        scene->add_dirty_rect(box);
    }
    shown = 0;
}

void FGPolyCurve::rejoin(kernel::VariableThings& into)
{
    scene = &into;
    if (shown)
        into.add_foreground(this);
}

void FGPolyCurve::draw(kernel::IndexedImage& target)
{
    if (image)
        target.draw_sprite(x, y, *image);
}

void FGPolyCurve::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    outline->serialize(out);
    out.write_i32(shown);
    out.write_u8(outline_colour);
    out.write_u8(fill_colour);
}

void FGPolyCurve::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    outline = std::make_unique<kernel::PolyCurve>();
    outline->serialize(in);
    shown = in.read_i32() != 0;
    outline_colour = in.read_u8();
    fill_colour = in.read_u8();
    if (shown && box.max_x - box.min_x >= 1 && box.max_y - box.min_y >= 1)
        render();
}

}  // namespace apparatus
