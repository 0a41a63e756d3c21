#include "apparatus/vessels/labelled_vessel.h"

#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/label.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(LabelledVessel, Vessel, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_labelled_vessel(chemistry::DataFile& in)
{
    return std::make_unique<LabelledVessel>(in);
}

const kernel::PrototypeTypeRegistration labelled_registration("Label", read_labelled_vessel);

}  // namespace

LabelledVessel::LabelledVessel() = default;

LabelledVessel::LabelledVessel(chemistry::DataFile& in) : Vessel(in)
{
    in.expect_identifier("=LabelPos");
    label_pos.x = in.read_int();
    label_pos.y = in.read_int();
    mark_labelled();
}

LabelledVessel::LabelledVessel(kernel::BodyScene* scene, const LabelledVessel& prototype)
    : Vessel(scene, prototype),
      label_pos(prototype.label_pos),
      label_text(prototype.label_text),
      label_species(prototype.label_species),
      label_x(prototype.label_x),
      label_y(prototype.label_y),
      label_mode(prototype.label_mode),
      label_value(prototype.label_value)
{
    mark_labelled();
}

LabelledVessel::~LabelledVessel()
{
    if (label) {
        if (kernel::VariableThings* s = own_scene())
            s->remove_foreground(label.get());
        label.reset();
    }
}

void LabelledVessel::mark_labelled()
{
    flags |= kernel::body_labelled_vessel | kernel::body_shows_contents;
}

kernel::VariableThings* LabelledVessel::own_scene() const
{
    return dynamic_cast<kernel::VariableThings*>(scene);
}

std::unique_ptr<kernel::RigidBody> LabelledVessel::clone(kernel::BodyScene* into) const
{
    return std::make_unique<LabelledVessel>(into, *this);
}

void LabelledVessel::update_geometry()
{
    Vessel::update_geometry();
    place_label();
}

void LabelledVessel::place_label()
{
    if (label)
        label->move_with_owner(transform, angle);
}

void LabelledVessel::set_label(std::unique_ptr<kernel::Label> new_label)
{
    kernel::VariableThings* s = own_scene();
    if (label && s)
        s->remove_foreground(label.get());
    label = std::move(new_label);
    if (label && s) {
        s->remove_foreground(label.get());
        if (flags & kernel::body_placed)
            s->add_foreground(label.get());
    }
    place_label();
}

std::string LabelledVessel::give_display_name() const
{
    const std::string text = label ? label->give_text() : std::string();
    if (text.empty())
        return RigidBody::give_display_name();
    if (!label_species)
        return text;
    return text + " " + RigidBody::give_display_name();
}

void LabelledVessel::set_placed(bool on)
{
    const bool was_placed = (flags & kernel::body_placed) != 0;
    Vessel::set_placed(on);
    const bool placed_now = (flags & kernel::body_placed) != 0;
    kernel::VariableThings* s = own_scene();
    if (!label || !s || was_placed == placed_now)
        return;
    if (placed_now)
        s->add_foreground(label.get());
    else
        s->remove_foreground(label.get());
}

void LabelledVessel::store(platform::ArchiveWriter& out) const
{
    Vessel::store(out);
    out.write_object(label.get());
    kernel::write_point(out, label_pos);
    out.write_object(label_stuff.get());
    out.write_string(label_text);
    chemistry::store_species_ref(out, label_species);
    kernel::write_coordinate(out, label_x);
    kernel::write_coordinate(out, label_y);
    out.write_i32(label_mode);
    out.write_double(label_value);
}

void LabelledVessel::load(platform::ArchiveReader& in)
{
    Vessel::load(in);
    label = in.take_object<kernel::Label>();
    if (label && label->give_owner() != this)
        in.fail("A label of another body");
    label_pos = kernel::read_point(in);
    label_stuff = in.take_object<chemistry::Stuff>();
    label_text = in.read_string();
    if (label_text.size() > most_label_text)
        in.fail("Label text too long");
    label_species = chemistry::load_species_ref(in);
    label_x = kernel::read_coordinate(in);
    label_y = kernel::read_coordinate(in);
    label_mode = in.read_i32();
    label_value = in.read_double();
    mark_labelled();
    // The label is the vessel's own, not the scene's: it shows while the
    // vessel stands on the bench, and leaves the scene's list with it.
    if (label && (flags & kernel::body_placed))
        if (kernel::VariableThings* s = own_scene())
            s->add_foreground(label.get());
}

}  // namespace apparatus
