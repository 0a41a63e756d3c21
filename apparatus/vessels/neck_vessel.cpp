#include "apparatus/vessels/neck_vessel.h"

#include "apparatus/contents/routes.h"
#include "chemistry/database/data_file.h"
#include "kernel/bodies/sound.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(NeckVessel, Vessel, 1);
QV_IMPLEMENT_PERSISTENT(Condenser, NeckVessel, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_neck_vessel(chemistry::DataFile& in)
{
    return std::make_unique<NeckVessel>(in);
}

std::unique_ptr<kernel::RigidBody> read_condenser(chemistry::DataFile& in)
{
    return std::make_unique<Condenser>(in);
}

const kernel::PrototypeTypeRegistration neck_registration("Neck", read_neck_vessel);
const kernel::PrototypeTypeRegistration condenser_registration("Condenser", read_condenser);

}  // namespace

NeckVessel::NeckVessel() = default;

NeckVessel::NeckVessel(chemistry::DataFile& in) : Vessel(in)
{
    flags |= kernel::body_neck_vessel;
    in.expect_identifier("=Neck");
    neck_local = kernel::Point2D::read(in);
    neck_point = neck_local;
}

NeckVessel::NeckVessel(kernel::BodyScene* scene, const NeckVessel& prototype)
    : Vessel(scene, prototype), neck_point(prototype.neck_point), neck_local(prototype.neck_local)
{
}

NeckVessel::~NeckVessel()
{
    if (NeckPlug* plug = neck_plug) {
        neck_plug = nullptr;
        plug->clear_plug();
    }
}

std::unique_ptr<kernel::RigidBody> NeckVessel::clone(kernel::BodyScene* into) const
{
    return std::make_unique<NeckVessel>(into, *this);
}

void NeckVessel::update_geometry()
{
    Vessel::update_geometry();
    neck_point = transform.apply(neck_local);
}

bool NeckVessel::collides_with(const kernel::RigidBody& body) const
{
    return !(neck_plug && neck_plug->plug_body() == &body);
}

void NeckVessel::blow_out_plug()
{
    if (neck_plug && !(flags & kernel::body_condenser))
        neck_plug->blow_out();
    if (!neck_plug)
        return;
    if (scene)
        scene->play_sound(kernel::snd_switch_a);
    neck_plug->remove_first_stub_connection();
}

void NeckVessel::store(platform::ArchiveWriter& out) const
{
    Vessel::store(out);
    kernel::write_point(out, neck_point);
    kernel::write_point(out, neck_local);
    out.write_object(neck_plug ? neck_plug->plug_body() : nullptr);
}

void NeckVessel::load(platform::ArchiveReader& in)
{
    Vessel::load(in);
    neck_point = kernel::read_point(in);
    neck_local = kernel::read_point(in);
    // The plug itself tells the vessel that it sits there (its own load).
    const auto* plug = in.read_object<kernel::RigidBody>();
    if (plug && !dynamic_cast<const NeckPlug*>(plug))
        in.fail("A neck names a plug this program cannot read");
}

Condenser::Condenser() = default;

Condenser::Condenser(chemistry::DataFile& in) : NeckVessel(in)
{
    read_bottom_opening(in);
    flags |= kernel::body_condenser;
}

Condenser::Condenser(kernel::BodyScene* scene, const Condenser& prototype) : NeckVessel(scene, prototype)
{
    // A condenser built from the toolbox can be turned.
    flags |= kernel::body_rotatable;
}

Condenser::~Condenser()
{
    if (auto* s = dynamic_cast<kernel::VariableThings*>(scene); s && s->condenser == this)
        s->condenser = nullptr;
}

std::unique_ptr<kernel::RigidBody> Condenser::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Condenser>(into, *this);
}

void Condenser::load(platform::ArchiveReader& in)
{
    NeckVessel::load(in);
    if (auto* s = dynamic_cast<kernel::VariableThings*>(scene))
        s->condenser = this;
}

kernel::Point2D Condenser::give_fill_point() const
{
    return transform.apply(fill_point);
}

}  // namespace apparatus
