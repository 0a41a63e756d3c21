#include "kernel/lab/fume_cupboard_definition.h"

#include "chemistry/database/data_file.h"

namespace kernel {

FumeCupboardDefinition::FumeCupboardDefinition(chemistry::DataFile& in) : outline(in)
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
    colour = *packed & 0xFFFFFF;
    in.expect_identifier("=VentBox");
    vent_box = BoundingBox::read(in);
    in.expect_identifier("=Visible");
    visible = in.read_int();
}

}  // namespace kernel
