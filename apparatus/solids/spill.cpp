#include "apparatus/solids/spill.h"

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/sound.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/image/bitmap_resources.h"
#include "kernel/lab/prototype_types.h"
#include "platform/messages.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Spill, kernel::RigidBody, 1);

std::array<std::shared_ptr<const kernel::IndexedImage>, Spill::picture_count> Spill::pictures;

namespace {

std::unique_ptr<kernel::RigidBody> read_spill(chemistry::DataFile& in) { return std::make_unique<Spill>(in); }

const kernel::PrototypeTypeRegistration spill_registration("spill", read_spill);

constexpr std::array<const char*, Spill::picture_count> picture_names{
    "blackspill_bodybmp", "spill_bodybmp", "glowingspill1_bodybmp", "glowingspill2_bodybmp",
    "glowingspill3_bodybmp"};

bool known_state(std::int32_t state) { return state >= Spill::out && state <= Spill::fresh; }

}  // namespace

void Spill::load_bitmaps()
{
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::unique_ptr<kernel::IndexedImage> loaded;
        if (const char* problem = kernel::load_bmp_resource(picture_names[i], loaded, true, false))
            fatal_error(problem, picture_names[i]);
        pictures[i] = std::move(loaded);
    }
}

void Spill::free_bitmaps()
{
    for (auto& picture : pictures)
        picture.reset();
}

const std::shared_ptr<const kernel::IndexedImage>& Spill::picture_of(std::int32_t state, std::int32_t step)
{
    switch (state) {
    case out:
        return pictures[0];
    case flaring:
        // The glowing picture leads the three flaring ones.
        return step % 4 == 0 ? pictures[1] : pictures[static_cast<std::size_t>(1 + step % 4)];
    default:
        return pictures[1];
    }
}

Spill::Spill(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    flags |= kernel::body_rotatable;
    auto ends = std::make_unique<kernel::BusEnds>(in);
    if (ends->count != 1)
        in.fatal_error("Must include one business end");
    bus_ends = std::move(ends);
}

Spill::Spill(kernel::BodyScene* into, const Spill& prototype)
    : kernel::RigidBody(into, prototype), burn_left(prototype.burn_left), spill_state(prototype.spill_state)
{
    // The splint makes its own picture at its first step.
    picture.reset();
}

std::unique_ptr<kernel::RigidBody> Spill::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Spill>(into, *this);
}

void Spill::store(platform::ArchiveWriter& out) const
{
    RigidBody::store(out);
    out.write_i32(spill_state);
    out.write_i32(burn_left);
    out.write_i32(step_count);
}

void Spill::load(platform::ArchiveReader& in)
{
    RigidBody::load(in);
    spill_state = in.read_i32();
    burn_left = in.read_i32();
    step_count = in.read_i32();
    if (!known_state(spill_state))
        in.fail("Bad state of a splint");
    if (step_count < 0)
        in.fail("Bad step count of a splint");
    // The shape came back with the prototype's picture; a splint that has
    // stepped shows its state's, and one that is out never steps again.
    if (spill_state == fresh)
        picture.reset();
    else
        picture = picture_of(spill_state, step_count);
    kernel::process_after_load.push_back(this);
}

kernel::Point2D Spill::tip() const
{
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    return ends ? ends->ends[0].position : kernel::Point2D{};
}

const chemistry::Stuff* Spill::stuff_at_end(const Vessel& vessel) const
{
    const Incomp* liquid_contents = vessel.incomp_contents();
    const chemistry::Stuff* liquid = liquid_contents ? liquid_contents->give_stuff() : nullptr;
    const Gas* space = vessel.give_gas_space();
    const chemistry::Stuff* gas = space ? space->give_stuff() : nullptr;
    if (liquid && (!gas || tip().y < liquid_contents->contents_box.max_y))
        return liquid;
    return gas;
}

void Spill::test_for_oxygen(bool& changed)
{
    const kernel::Point2D at = tip();
    bool found = false;
    for (kernel::BodyIterator walk(scene->bodies(), 0, 0); kernel::RigidBody* body = walk.next();) {
        auto* vessel = body->is_vessel() ? dynamic_cast<Vessel*>(body) : nullptr;
        if (!vessel || !vessel->contains_point(at))
            continue;
        vessel->test_contents_point(at);
        const chemistry::Stuff* met = stuff_at_end(*vessel);
        if (!met)
            continue;
        found = true;
        if (met->is_oxygen_rich()) {
            spill_state = flaring;
            changed = true;
        } else if (met->is_oxygen_poor()) {
            scene->play_sound(kernel::snd_shortfiz);
            spill_state = out;
            changed = true;
        }
        break;
    }
    if (!found && spill_state == flaring) {
        spill_state = glowing;
        changed = true;
    }
}

void Spill::show_state()
{
    free_image();
    picture = picture_of(spill_state, step_count);
    RigidBody::build_image();
    if (scene) {
        scene->queue_rebuild(*this);
        scene->queue_paint(*this);
    }
}

void Spill::process()
{
    if (burn_left <= 0 || spill_state == out)
        return;
    bool changed = false;
    ++step_count;
    if (spill_state == fresh) {
        spill_state = glowing;
        changed = true;
    }
    // A flaring splint burns twice as fast.
    if (spill_state == flaring)
        --burn_left;
    --burn_left;
    if (burn_left <= 0) {
        spill_state = out;
        changed = true;
    } else if (scene) {
        test_for_oxygen(changed);
    }
    if (changed)
        show_state();
    if (spill_state != out)
        schedule_process(step_ms);
}

}  // namespace apparatus
