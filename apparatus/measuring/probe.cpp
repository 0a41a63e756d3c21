/*
 * Takes one sample per call of process(): measure() finds the vessel at the tip, medium() picks
 * its liquid or gas, reading_of() turns that mixture into a row of values, and the manager records
 * the row. The vessel found is remembered between samples and dropped when the probe no longer
 * touches its contents or the body goes. The colour given with a channel also selects the probe's
 * picture from a table shared by the probes, which load_bitmaps() has to fill first.
 */
#include "apparatus/measuring/probe.h"

#include <array>

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/measuring/probe_manager.h"
#include "apparatus/overlays/shared_pictures.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Probe, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_probe(chemistry::DataFile& in) { return std::make_unique<Probe>(in); }

const kernel::PrototypeTypeRegistration probe_registration("Probe", read_probe);

// The picture is null until load_bitmaps() has run and again after free_bitmaps().
struct ColourPicture {
    char letter;
    const char* resource;
    std::shared_ptr<const kernel::IndexedImage> picture;
};

std::array<ColourPicture, 4> colour_pictures{{
    {'R', "prober_bodybmp", nullptr},
    {'A', "probea_bodybmp", nullptr},
    {'V', "probev_bodybmp", nullptr},
    {'G', "probeg_bodybmp", nullptr},
}};

std::shared_ptr<const kernel::IndexedImage> picture_of(std::int32_t colour)
{
    for (const ColourPicture& entry : colour_pictures)
        if (entry.letter == colour)
            return entry.picture;
    return nullptr;
}

// A pH the mixture's smoothing has not settled on is read as it stands.
constexpr double lowest_smoothed_ph = -1.0;
constexpr double highest_smoothed_ph = 15.0;
// What a probe in the open reads.
constexpr double open_air_temperature = 298.0;

// Both constructors that copy or read a body call this after the base class has set the flags;
// bits not named here keep their value.
void set_probe_flags(std::uint32_t& flags)
{
    flags = (flags | kernel::body_falls | kernel::body_rotatable) &
            ~std::uint32_t{kernel::body_pickable | kernel::body_bench_or_meter | kernel::body_wooden};
}

// The order of the entries is a contract with the log, whose scale table is indexed by the same
// numbers.
ProbeValues reading_of(const chemistry::Stuff& s)
{
    ProbeValues r{};
    r[0] = s.temperature();
    if (s.kind == chemistry::MixtureKind::gas)
        r[1] = no_ph;
    else
        r[1] = s.ph > lowest_smoothed_ph && s.ph < highest_smoothed_ph ? s.ph : s.ph_now;
    r[2] = s.redox_potential;
    r[3] = s.conductivity;
    r[4] = s.volume;
    r[5] = s.mass;
    // An empty volume gives density 0 instead of a division by zero; mass 50 in volume 40 gives
    // 1.25.
    r[6] = s.volume != 0.0 ? s.mass / s.volume : 0.0;
    return r;
}

}  // namespace

void Probe::load_bitmaps(chemistry::Laboratory&)
{
    for (ColourPicture& entry : colour_pictures) {
        std::unique_ptr<kernel::IndexedImage> loaded;
        // The loader fills a unique_ptr, so the image goes through a local before the shared entry
        // takes it over.
        load_shared_picture(entry.resource, loaded, true, false);
        entry.picture = std::move(loaded);
    }
}

void Probe::free_bitmaps(chemistry::Laboratory&)
{
    for (ColourPicture& entry : colour_pictures)
        entry.picture.reset();
}

Probe::Probe() = default;

Probe::Probe(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    set_probe_flags(flags);
    in.expect_identifier("=Probe");
    const chemistry::DataPoint at = in.read_point();
    probe_point = {at.x, at.y};
}

Probe::Probe(kernel::BodyScene* into, const Probe& prototype)
    : kernel::RigidBody(into, prototype), probe_point(prototype.probe_point)
{
    set_probe_flags(flags);
}

Probe::~Probe()
{
    // The call goes through the pointer, so a manager that goes first must have cleared it.
    if (manager && !(flags & kernel::body_prototype))
        manager->release_channel(*this);
}

std::unique_ptr<kernel::RigidBody> Probe::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Probe>(into, *this);
}

void Probe::store(platform::ArchiveWriter& out) const
{
    RigidBody::store(out);
    out.write_object(vessel);
    out.write_i32(colour);
}

void Probe::load(platform::ArchiveReader& in)
{
    RigidBody::load(in);
    vessel = in.read_object<Vessel>();
    colour = in.read_i32();
    if (colour != 0 && colour != 'R' && colour != 'A' && colour != 'V' && colour != 'G')
        in.fail("A probe's colour must be R, A, V, G or none");
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    // The kind is tested before the static_cast, which is unchecked; the dynamic_cast then tells a
    // probe from other prototypes. If no such prototype is found, probe_point keeps the value it
    // had.
    if (entry && entry->kind == chemistry::NamedKind::prototype)
        if (const auto* prototype = dynamic_cast<const Probe*>(static_cast<const kernel::RigidBody*>(entry->value.get())))
            probe_point = prototype->probe_point;
    kernel::process_after_load.push_back(this);
}

void Probe::build_image()
{
    if (flags & kernel::body_without_parts) {
        image.reset();
        return;
    }
    // The colour picture stands in for the parts.
    picture = picture_of(colour);
    RigidBody::build_image();
}

bool Probe::take_channel(ProbeManager& probes)
{
    const char letter = probes.allocate_channel(*this);
    // 'B' is the manager's answer when no channel is free; colour and image then stay as they
    // were.
    if (letter == 'B')
        return false;
    colour = letter;
    // Has to follow the change of colour, which build_image() reads to choose the picture.
    build_image();
    request_redraw();
    return true;
}

void Probe::body_gone(const kernel::RigidBody& body)
{
    // measure() calls through the remembered pointer on the next sample, so it must not outlive
    // the body.
    if (vessel == &body)
        vessel = nullptr;
}

const chemistry::Stuff* Probe::medium(const Vessel& in) const
{
    const Gas* space = in.give_gas_space();
    const chemistry::Stuff* gas = space ? space->give_stuff() : nullptr;
    const Incomp* liquid = in.incomp_contents();
    // With the liquid's top at 120, a probe whose lowest edge is at 119 reads the liquid and one
    // at 120 reads the gas. If there is neither a gas space nor a mixture, the result is null.
    if (liquid && liquid->give_stuff() && (!space || bounds.min_y < liquid->contents_box.max_y))
        return liquid->give_stuff();
    return gas;
}

std::optional<ProbeValues> Probe::measure()
{
    // Keeping a vessel takes contact between the probe's whole box and the contents; finding one
    // below takes the sensing point alone. The search is skipped while the old vessel is kept.
    if (vessel && !vessel->touches_contents(bounds_rectangle()))
        vessel = nullptr;
    if (!vessel) {
        const kernel::Point2D tip = transform.apply(probe_point);
        // The first vessel in the scene's order that contains the tip wins, even if it holds
        // nothing to measure.
        if (kernel::VariableThings* lab = kernel::laboratory_of(*this))
            for (auto walk = lab->iterate(0, 0); kernel::RigidBody* body = walk.next();)
                if (auto* found = body->is_vessel() ? dynamic_cast<Vessel*>(body) : nullptr;
                    found && found->contains_point(tip)) {
                    vessel = found;
                    break;
                }
    }
    // No vessel still gives a reading, that of the room, whereas a vessel without a mixture gives
    // none.
    if (!vessel)
        return ProbeValues{open_air_temperature, no_ph, 0.0, 0.0, 0.0, 0.0, 0.0};
    const chemistry::Stuff* s = medium(*vessel);
    if (!s)
        return std::nullopt;
    return reading_of(*s);
}

void Probe::process()
{
    const std::optional<ProbeValues> reading = measure();
    // Without a reading nothing is recorded, and next_slot() is not asked for a place.
    if (reading && manager)
        manager->record_sample(*this, *reading, manager->next_slot());
}

}  // namespace apparatus
