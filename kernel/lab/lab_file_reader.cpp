// The reader of the laboratory definition "min.kmf": the top level, the
// background block and the prototypes. The blocks inside belong to the classes
// that read them.
//
//     SFile "title" width height        first; width and height at least 20
//     NPat name w h / LPat name "bmp"   fill patterns
//     Pixmap name "bmp"                 a picture (the keyword is case-sensitive)
//     SBkg … =EBkg                      fume cupboard and clamps
//     Proto type name …                 one apparatus prototype
//     Atmosphere v / TownGas v / BurnedGas v / Tapwater   mixture blocks
//     Explosion …                       the explosion shape
//     DRoomTemp t / DRoomPress p / =TapPosition x y / =BenchPosition x y
//     DCol name r g b / DTrn name / DTimer / DLabelFont …
//     =GroupCaption "caption" … / =Resources …   toolbox definitions
//     EFile

#include <memory>

#include "chemistry/mixture/atmosphere.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/image/bitmap_resources.h"
#include "kernel/bodies/explosion.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/lab/toolbox_readers.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/label_font.h"
#include "platform/text.h"

namespace kernel {

namespace {

using chemistry::DataFile;
using chemistry::NamedKind;

constexpr int minimum_laboratory_size = 20;
constexpr double tap_water_gas_volume = 100.0;

bool is(std::string_view keyword, std::string_view expected)
{
    return platform::iequals(keyword, expected);
}

void read_first_statement(DataFile& in, chemistry::Laboratory& lab, LabDefinition& definition)
{
    if (!is(in.read_identifier(), "SFile"))
        in.fatal_error("First section in datafile must be a SFile");
    std::string title = in.read_string_copy();
    int width = in.read_int();
    if (width < minimum_laboratory_size)
        in.fatal_error("Minimum width of laboratory is 20 pixels");
    int height = in.read_int();
    if (height < minimum_laboratory_size)
        in.fatal_error("Minimum height of laboratory is 20 pixels");
    lab.title = std::move(title);
    lab.width = width;
    lab.height = height;
    definition.bounds = {0, 0, width - 1, height - 1};
}

struct ClampFields {
    std::unique_ptr<PolyCurve>& outline;
    const Pattern*& pattern;
    std::uint8_t& colour;
    Point2D& offset;
};

void read_clamp(DataFile& in, ClampFields clamp, std::string_view invalid_message)
{
    auto outline = std::make_unique<PolyCurve>(in);
    if (!outline->is_valid())
        in.fatal_error("%s", invalid_message);
    in.expect_identifier("=Pat");
    const auto* pattern = static_cast<const Pattern*>(in.find_named_object(in.read_constant_copy(), NamedKind::pattern));
    in.expect_identifier("=Col");
    const std::string colour_name = in.read_constant_copy();
    const auto* colour = static_cast<const std::uint32_t*>(in.find_named_object(colour_name, NamedKind::colour));
    if (!colour)
        in.fatal_error("Could not find named object %s", colour_name);
    in.expect_identifier("=Offset");
    Point2D offset = Point2D::read(in);
    clamp.outline = std::move(outline);
    clamp.pattern = pattern;
    clamp.colour = static_cast<std::uint8_t>(palette_manager.nearest_index(*colour & 0xFFFFFF));
    clamp.offset = offset;
}

void read_background(DataFile& in, LabDefinition& definition)
{
    for (;;) {
        const std::string keyword = in.read_identifier();
        if (is(keyword, "=EBkg"))
            return;
        if (is(keyword, "=FumeCupboard")) {
            definition.fume_cupboard = std::make_unique<FumeCupboard>(in);
        } else if (is(keyword, "=LeftClamp")) {
            read_clamp(in,
                       {definition.left_clamp_outline, definition.left_clamp_pattern, definition.left_clamp_colour,
                        definition.left_clamp_offset},
                       "Non valid polycurve for left_clamp");
        } else if (is(keyword, "=RightClamp")) {
            read_clamp(in,
                       {definition.right_clamp_outline, definition.right_clamp_pattern,
                        definition.right_clamp_colour, definition.right_clamp_offset},
                       "Non valid polycurve for right_clamp");
        } else {
            in.fatal_error("Unknown identifier %s (SFile, SBkg)", keyword);
        }
    }
}

// The laboratory slot a prototype of the type also fills, or null.
RigidBody** special_slot(PrototypeType type, LabDefinition& definition)
{
    switch (type) {
    case PrototypeType::bench:
        return &definition.bench_proto;
    case PrototypeType::condenser:
        return &definition.condenser_proto;
    case PrototypeType::condenserpipes:
        return &definition.condenserpipes_proto;
    case PrototypeType::innerpipe:
        return &definition.innerpipe_proto;
    case PrototypeType::plunger:
        return &definition.plunger_proto;
    default:
        return nullptr;
    }
}

void read_prototype(DataFile& in, LabDefinition& definition)
{
    const int code = in.read_choice(prototype_type_words());
    const auto type = static_cast<PrototypeType>(code);
    if (is_unsupported_prototype_type(type))
        in.fatal_error("Unsupported type");
    PrototypeFactory factory = find_prototype_factory(prototype_type_word(type));
    if (!factory)
        in.fatal_error("No class of this program reads prototypes of type %s", prototype_type_word(type));
    const std::string name = in.read_constant_copy();
    // Refused here rather than after the block, so the message names this line.
    if (chemistry::find_named_entry(name))
        in.fatal_error("Named object for %s already exists", name);
    std::unique_ptr<RigidBody> body = factory(in);
    body->flags |= body_prototype;
    in.define_named_object(name, NamedKind::prototype, chemistry::borrowed_value(body.get()));
    RigidBody* prototype = body.get();
    definition.prototypes->add(body.release());
    prototype->load_body_bitmap(name);
    if (RigidBody** slot = special_slot(type, definition))
        *slot = prototype;
}

void read_pixmap(DataFile& in)
{
    const std::string name = in.read_constant_copy();
    const std::string resource = in.read_string_copy();
    std::unique_ptr<IndexedImage> picture;
    if (const char* failure = load_bmp_resource(resource, picture, false, false))
        fatal_error(failure, resource);
    in.define_named_object(name, NamedKind::bitmap, chemistry::owned_value(std::move(picture)));
}

void read_pattern(DataFile& in)
{
    const std::string name = in.read_constant_copy();
    const int width = in.read_int();
    const int height = in.read_int();
    auto pattern = std::make_unique<Pattern>(in, width, height);
    in.define_named_object(name, NamedKind::pattern, chemistry::owned_value(std::move(pattern)));
}

void read_bitmap_pattern(DataFile& in)
{
    const std::string name = in.read_constant_copy();
    auto pattern = std::make_unique<Pattern>(in.read_string_copy());
    in.define_named_object(name, NamedKind::pattern, chemistry::owned_value(std::move(pattern)));
}

void read_colour(DataFile& in)
{
    const std::string name = in.read_constant_copy();
    const std::uint32_t red = in.read_byte();
    const std::uint32_t green = in.read_byte();
    const std::uint32_t blue = in.read_byte();
    in.define_named_object(name, NamedKind::colour, chemistry::colour_value(red | green << 8 | blue << 16));
}

}  // namespace

}  // namespace kernel

namespace chemistry {

void Laboratory::read_lab_file(DataFile& in)
{
    using namespace kernel;
    LabDefinition& definition = lab_definition(*this);
    read_first_statement(in, *this, definition);
    for (;;) {
        const std::string keyword = in.read_identifier();
        if (is(keyword, "EFile")) {
            if (const auto check = toolbox_readers().check)
                check(in, definition.toolbox_groups, definition.toolbox_page_blocks);
            return;
        }
        if (is(keyword, "NPat")) {
            read_pattern(in);
        } else if (is(keyword, "LPat")) {
            read_bitmap_pattern(in);
        } else if (keyword == "Pixmap") {
            read_pixmap(in);
        } else if (is(keyword, "SBkg")) {
            read_background(in, definition);
        } else if (is(keyword, "Proto")) {
            read_prototype(in, definition);
        } else if (is(keyword, "Atmosphere")) {
            const double volume = in.read_float();
            set_room_air(std::make_unique<Atmosphere>(in, volume));
        } else if (is(keyword, "TownGas")) {
            const double volume = in.read_float();
            town_gas = std::make_unique<Stuff>(in, volume);
        } else if (is(keyword, "BurnedGas")) {
            const double volume = in.read_float();
            burned_gas = std::make_unique<Stuff>(in, volume);
        } else if (is(keyword, "Tapwater")) {
            tap_water = std::make_unique<Stuff>(in, tap_water_gas_volume);
        } else if (is(keyword, "Explosion")) {
            Explosion::read_shape(in);
        } else if (is(keyword, "DRoomTemp")) {
            room_temperature = in.read_float();
        } else if (is(keyword, "DRoomPress")) {
            room_pressure = in.read_float();
        } else if (is(keyword, "=TapPosition")) {
            in.read_int();
            in.read_int();
        } else if (is(keyword, "=BenchPosition")) {
            definition.bench_position = Point2D::read(in);
        } else if (is(keyword, "DCol")) {
            read_colour(in);
        } else if (is(keyword, "DTrn")) {
            in.define_named_object(in.read_constant_copy(), NamedKind::transparency,
                                   transparency_value(transparent_palette_index));
        } else if (is(keyword, "DTimer")) {
            // Accepted and ignored: the simulation's timer is fixed.
        } else if (is(keyword, "DLabelFont")) {
            read_label_font(in);
        } else if (is(keyword, "=GroupCaption")) {
            if (const auto reader = toolbox_readers().reagent_group)
                definition.toolbox_groups.push_back(reader(in));
            else
                definition.reagent_groups.push_back(read_kept_reagent_group(in));
        } else if (is(keyword, "=Resources")) {
            if (const auto reader = toolbox_readers().toolbox_page)
                definition.toolbox_page_blocks.push_back(reader(in));
            else
                definition.toolbox_pages.push_back(read_kept_toolbox_page(in));
        } else {
            in.fatal_error("Unknown identifier %s at top level", keyword);
        }
    }
}

}  // namespace chemistry
