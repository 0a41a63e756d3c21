#include "ui/toolbox/species_buttons.h"

#include "chemistry/database/data_file.h"
#include "chemistry/species/species.h"
#include "kernel/image/pattern.h"
#include "ui/toolbox/bottle_button.h"

namespace ui {

namespace {

const chemistry::Species* read_species(chemistry::DataFile& in, std::string_view what)
{
    in.expect_identifier("=Spec");
    const std::string token = read_species_token(in, BottleButton::most_species_token);
    const chemistry::Species* species = chemistry::find_spec(token, false);
    if (!species)
        in.fatal_error("Unknown substance %s in %s", token, what);
    return species;
}

}  // namespace

GasButton::GasButton(chemistry::DataFile& in) : ResourceButton(in)
{
    in.expect_identifier("SChem");
    read_prototype_name(in);
    label_upper = in.read_string_copy();
    label_lower = in.read_string_copy();
    in.expect_identifier("=Pat");
    const std::string name = in.read_constant_copy();
    pattern = static_cast<const kernel::Pattern*>(in.find_named_object(name, chemistry::NamedKind::pattern));
    if (!pattern)
        in.fatal_error("No pattern %s for a gas", name);
    gas.species = read_species(in, "Gas");
    in.expect_identifier("EChem");
}

LumpButton::LumpButton(chemistry::DataFile& in, std::string_view what) : ResourceButton(in)
{
    in.expect_identifier("SChem");
    read_prototype_name(in);
    species = read_species(in, what);
    number = in.read_float();
    in.expect_identifier("EChem");
}

}  // namespace ui
