#include "tools/qvlab/scene_session.h"

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/cells/salt_bridge.h"
#include "apparatus/heating/heater.h"
#include "apparatus/overlays/fg_polycurve.h"
#include "apparatus/overlays/markers.h"
#include "apparatus/solids/avery.h"
#include "apparatus/measuring/probe.h"
#include "apparatus/solids/chunk.h"
#include "apparatus/plumbing/syringe.h"
#include "apparatus/plumbing/tap.h"
#include "apparatus/solids/lump.h"
#include "apparatus/solids/spill.h"
#include "apparatus/vessels/gas_collector.h"
#include "apparatus/vessels/info_bar.h"
#include "apparatus/vessels/labelled_vessel.h"
#include "apparatus/vessels/vessel.h"

#include <algorithm>
#include <cmath>

#include "chemistry/constants.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/connections/connection.h"
#include "kernel/bodies/explosion.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "kernel/scene/label.h"
#include "tools/qvlab/circuit_report.h"
#include "tools/qvlab/json_line.h"
#include "tools/qvlab/mixture_json.h"

namespace qvlab {

namespace {

// A body's place to the micro-pixel: the turns of its transform leave
// rounding noise in the last digits (560.0000000000002).
double to_micro_pixel(double v)
{
    return std::round(v * 1.0e6) / 1.0e6 + 0.0;
}

// What a document being opened sets for the objects it reads.
class ReadingScope {
public:
    ReadingScope(kernel::UiHooks& document, kernel::VariableThings& scene)
        : document_(kernel::loading_document), scene_(kernel::loading_scene)
    {
        kernel::loading_document = &document;
        kernel::loading_scene = &scene;
    }
    ~ReadingScope()
    {
        kernel::loading_document = document_;
        kernel::loading_scene = scene_;
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    kernel::UiHooks* document_;
    kernel::BodyScene* scene_;
};

const char* stub_kind(kernel::StubType type) { return type == kernel::wire_stub ? "wire" : "pipe"; }

}  // namespace

std::unique_ptr<kernel::FGPolyCurveHost> SceneSession::Hooks::make_polycurve_overlay(kernel::VariableThings& scene,
                                                                                   const kernel::PolyCurve& outline,
                                                                                   std::uint8_t outline_colour,
                                                                                   std::uint8_t fill_colour, int depth)
{
    return std::make_unique<apparatus::FGPolyCurve>(&scene, outline, outline_colour, fill_colour, depth);
}

SceneSession::World::World(bool with_bench) : scheduler(std::make_unique<kernel::Scheduler>(&hooks))
{
    hooks.the_scene = &scene;
    hooks.the_scheduler = scheduler.get();
    hooks.probe_manager = &probe_manager;
    probe_manager.init();
    scene.initialise(&hooks, !with_bench);
}

void SceneSession::Hooks::log_reading(char, const kernel::ProbeReading& reading)
{
    probe_manager->log_reading({reading.temperature, reading.ph, reading.redox_potential, reading.conductivity,
                             reading.volume, reading.mass, reading.density});
}

void SceneSession::Hooks::clear_info_bar()
{
    apparatus::info_bar_state.drawn_text.clear();
}

SceneSession::World::~World()
{
    // The queued steps of the bodies go before the bodies.
    scheduler->destroy_queues();
    scene.destroy_all();
}

void SceneSession::World::adopt(std::unique_ptr<kernel::Scheduler> loaded)
{
    scheduler->destroy_queues();
    scheduler = std::move(loaded);
    hooks.the_scheduler = scheduler.get();
}

namespace {

// Without a window the millisecond clock is the simulation's: it moves only
// with the ticks, and on through every scene of a script as the real one would.
platform::ManualClock& simulation_clock()
{
    static platform::ManualClock clock;
    return clock;
}

}  // namespace

SceneSession::SceneSession()
{
    // Before the scene, whose sound player starts by stopping the sound.
    platform::set_audio_backend(&sounds_);
    platform::set_clock(&simulation_clock());
    world_ = std::make_unique<World>(true);
}

SceneSession::~SceneSession()
{
    world_.reset();
    platform::set_clock(nullptr);
    platform::set_audio_backend(nullptr);
}

const kernel::RigidBody* SceneSession::prototype(std::string_view name)
{
    // Found as a document's bodies find theirs.
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    if (!entry || entry->kind != chemistry::NamedKind::prototype)
        return nullptr;
    return static_cast<const kernel::RigidBody*>(entry->value.get());
}

kernel::RigidBody* SceneSession::place(std::string_view name, int x, int y, int angle)
{
    const kernel::RigidBody* found = prototype(name);
    return found ? &place(*found, x, y, angle) : nullptr;
}

kernel::RigidBody& SceneSession::place(const kernel::RigidBody& prototype, int x, int y, int angle)
{
    std::unique_ptr<kernel::RigidBody> body = prototype.clone(&scene());
    body->flags |= kernel::body_placed;
    body->set_position(x, y, kernel::Angle(angle));
    kernel::RigidBody& placed = *body;
    scene().bodies().add(body.release());
    // The toolbox starts the step of a burner, a thermometer, a tap, a hot
    // plate, a balance, a splint or a gas collector at once, and gives a probe
    // its channel.
    if (placed.is_bunsen() || (placed.flags & kernel::body_thermometer) || placed.is_spill() ||
        placed.is_gas_collector() || dynamic_cast<const apparatus::Tap*>(&placed) ||
        dynamic_cast<apparatus::Heater*>(&placed) || dynamic_cast<apparatus::Avery*>(&placed))
        placed.schedule_process_now();
    // The toolbox gives a syringe its plunger.
    if (auto* syringe = dynamic_cast<apparatus::Syringe*>(&placed)) {
        syringe->fit_plunger();
        syringe->build_image();
    }
    // The toolbox hands an instrument and a balance to the scene falling and
    // pickable (so a balance's tare button takes a pick), and they start
    // stepping at once.
    if ((placed.flags & kernel::body_cell) || dynamic_cast<apparatus::Avery*>(&placed)) {
        placed.flags |= kernel::body_falls | kernel::body_pickable;
        placed.schedule_process_now();
    }
    if (auto* probe = dynamic_cast<apparatus::Probe*>(&placed))
        probe->take_channel(probe_manager());
    start_measuring(placed);
    return placed;
}

std::string SceneSession::refusal_to_place(const kernel::RigidBody& prototype)
{
    if (dynamic_cast<const apparatus::Probe*>(&prototype) && !world_->probe_manager.has_free_channel())
        return "no free probe channel";
    if (dynamic_cast<const apparatus::SaltBridge*>(&prototype) && apparatus::holds_salt_bridge(scene()))
        return "the laboratory holds a salt bridge already";
    return {};
}

std::string SceneSession::make_solid(kernel::RigidBody& body, std::string_view species, std::optional<double> grams)
{
    auto* rod = dynamic_cast<apparatus::Lump*>(&body);
    auto* chunk = dynamic_cast<apparatus::Chunk*>(&body);
    if (!rod && !chunk)
        return species.empty() && !grams ? std::string() : body.name + " takes no species or mass";
    const chemistry::Species* solid = species.empty() ? nullptr : chemistry::find_spec(species, false);
    if (!solid || (solid->phase != chemistry::Phase::solid && solid->phase != chemistry::Phase::solid_compound))
        return "a " + body.name + " needs a solid species=";
    if (grams && !(*grams > 0.0))
        return "mass must be greater than 0";
    if (rod) {
        if (!grams)
            return "a rod needs its mass=";
        rod->set_species(solid);
        rod->mass = *grams;
        return {};
    }
    chunk->chunk_species = solid;
    if (grams)
        chunk->mass = *grams;
    chunk->schedule_process_now();
    return {};
}

void SceneSession::tick(int ms)
{
    simulation_clock().advance(ms);
    scheduler().tick(ms);
}

void SceneSession::store(platform::ArchiveWriter& out) const
{
    out.write_object(world_->scheduler.get());
    world_->scene.store(out);
}

void SceneSession::save(const std::filesystem::path& file) const
{
    platform::ArchiveWriter out;
    store(out);
    out.save_to_file(file);
}

void SceneSession::load(const std::filesystem::path& file)
{
    auto fresh = std::make_unique<World>(false);
    {
        // The reader frees what it read when the read fails, and those
        // objects still name the fresh scene: it must outlive the reader.
        platform::ArchiveReader in = platform::ArchiveReader::from_file(file);
        read_into(*fresh, in);
    }
    world_.swap(fresh);
}

void SceneSession::load(std::span<const std::byte> bytes)
{
    auto fresh = std::make_unique<World>(false);
    {
        platform::ArchiveReader in(bytes);
        read_into(*fresh, in);
    }
    world_.swap(fresh);
}

void SceneSession::read_into(World& world, platform::ArchiveReader& in)
{
    const ReadingScope scope(world.hooks, world.scene);
    // A failed read frees the bodies it read: none may be left to step.
    kernel::process_after_load.clear();
    struct ForgetOnFailure {
        ~ForgetOnFailure() { kernel::process_after_load.clear(); }
    } forget;
    std::unique_ptr<kernel::Scheduler> loaded = in.take_object<kernel::Scheduler>();
    if (!loaded)
        in.fail("The scene has no Scheduler");
    world.adopt(std::move(loaded));
    world.scene.load(in);
    in.require_all_taken();
    // qvlab's scenes keep no probe manager: each probe read takes back the
    // channel of its colour.
    for (auto walk = world.scene.iterate(0, 0); kernel::RigidBody* body = walk.next();)
        if (auto* probe = dynamic_cast<apparatus::Probe*>(body))
            world.probe_manager.restore_channel(*probe);
    kernel::queue_process_after_load();
}

kernel::RigidBody* SceneSession::body(int id) const
{
    const kernel::BodyArray& all = world_->scene.bodies();
    kernel::RigidBody* found = id >= 0 && id < all.count() ? all.get(id) : nullptr;
    return found && found->marker == kernel::RigidBody::live_marker ? found : nullptr;
}

int SceneSession::id_of(const kernel::RigidBody* body) const
{
    return body ? world_->scene.bodies().index_of(body) : -1;
}

std::string SceneSession::fill(kernel::RigidBody& body, std::unique_ptr<chemistry::Stuff> stuff)
{
    if (auto* glass = dynamic_cast<apparatus::Vessel*>(&body)) {
        const bool bulk_solid = std::any_of(stuff->entries.begin(), stuff->entries.end(), [](const auto& entry) {
            return entry.species->phase == chemistry::Phase::solid;
        });
        if (bulk_solid && glass->incomp_contents() && glass->incomp_contents()->give_stuff())
            return "already holds contents: a bulk solid goes in with them in one fill block, or as a chunk";
        // A filter starts filtering with what is poured into it.
        if (glass->is_filter())
            glass->add_stuff(stuff->volume, *stuff, 0);
        else
            glass->add_stuff(std::move(stuff), 0);
        return {};
    }
    auto* vessel = dynamic_cast<kernel::VesselBody*>(&body);
    if (!vessel)
        return "has no contents";
    vessel->add_stuff(stuff->volume, *stuff, 0);
    return {};
}

void SceneSession::add_gas_space(kernel::RigidBody& body)
{
    auto* vessel = dynamic_cast<apparatus::Vessel*>(&body);
    // The toolbox gives a pipette and a burette none.
    if (!vessel || vessel->give_gas() || vessel->is_pipette() || vessel->is_burette())
        return;
    vessel->create_gas();
    if (const apparatus::Gas* space = vessel->give_gas_space(); space && space->give_stuff())
        vessel->update_gas_colour(*space->give_stuff());
}

void SceneSession::turn_collector_over(kernel::RigidBody& body)
{
    if (auto* jar = dynamic_cast<apparatus::GasCollector*>(&body))
        jar->fill_and_turn_over();
}

bool SceneSession::seal(kernel::RigidBody& body, bool on)
{
    auto* vessel = dynamic_cast<apparatus::Vessel*>(&body);
    if (!vessel)
        return false;
    vessel->set_sealed(on);
    return true;
}

bool SceneSession::heat(kernel::RigidBody& body, double joules)
{
    auto* vessel = dynamic_cast<kernel::VesselBody*>(&body);
    if (!vessel)
        return false;
    vessel->add_heat(joules);
    return true;
}

namespace {

// The bubbles in the liquid: the fizz kinds on, the records in use, the
// surface row in the vessel's picture and the live bubbles as [x, y, kind].
void bubbles_fields(JsonLine& line, const apparatus::Incomp& contents)
{
    line.number("fizz_kinds", contents.fizz_kinds);
    line.number("bubble_count", contents.bubble_count);
    line.number("bubbles_alive", contents.bubbles_alive);
    line.number("surface_y", contents.surface_left.y);
    line.begin_array("bubbles");
    for (int i = 0; i < contents.bubble_count; ++i) {
        const apparatus::Bubble& b = contents.bubbles[static_cast<std::size_t>(i)];
        if (b.y != -9999)
            line.triple_item(b.x, b.y, b.kind);
    }
    line.end_array();
}

}  // namespace

std::string SceneSession::contents_report(const kernel::RigidBody& body) const
{
    const auto* vessel = dynamic_cast<const apparatus::Vessel*>(&body);
    if (!vessel)
        return {};
    // A mixture just poured into has its totals still to recalculate, and a
    // mixture's heat capacity may have changed since it last exchanged heat:
    // the report shows the totals the next tick takes.
    auto* held = const_cast<apparatus::Vessel*>(vessel);
    const apparatus::Gas* space = held->give_gas_space();
    for (chemistry::Stuff* stuff : {held->incomp_contents() ? held->incomp_contents()->give_stuff() : nullptr,
                                    space ? space->give_stuff() : nullptr})
        if (stuff && !stuff->totals_current)
            stuff->recalculate();
    held->follow_heat_capacity();
    JsonLine line;
    line.number("id", id_of(vessel));
    line.string("name", vessel->name);
    line.number("time_s", world_->scheduler->time / 1000.0);
    line.number("angle", static_cast<int>(vessel->angle));
    line.number("temperature_K", vessel->temperature_now());
    line.number("heat_capacity_J_per_K", vessel->heat_capacity());
    line.number("body_heat_capacity_J_per_K", vessel->own_heat_capacity());
    const chemistry::Stuff* liquid = vessel->give_liquid_stuff();
    if (liquid) {
        line.begin_object("liquid");
        line.number("heat_capacity_J_per_K", liquid->heat_capacity);
        if (liquid->ph != chemistry::undefined_ph)
            line.number("pH", liquid->ph);
        else
            line.null("pH");
        line.number("volume_cm3", liquid->volume);
        line.number("mass_g", liquid->mass);
        const chemistry::Colour colour = liquid->colour();
        line.triple("colour", colour.red, colour.green, colour.blue);
        species_object(line, "species", liquid);
        const apparatus::Incomp* contents = held->incomp_contents();
        if (contents)
            bubbles_fields(line, *contents);
        // Gas driven through it (a delivery tube's, a tap's) shows as bubbles.
        line.boolean("bubbling", contents && contents->bubbling_countdown > 0);
        line.end_object();
    } else {
        line.null("liquid");
    }
    if (const chemistry::Stuff* mixture = space ? space->give_stuff() : nullptr) {
        line.begin_object("gas");
        line.number("volume_cm3", mixture->volume);
        line.number("heat_capacity_J_per_K", mixture->heat_capacity);
        line.number("diffusion_rate", space->diffusion_rate);
        species_object(line, "species", mixture);
        line.end_object();
    } else {
        line.null("gas");
    }
    return line.finish();
}

std::string SceneSession::connect(kernel::StubType type, int from_body, int from_stub, int to_body, int to_stub)
{
    kernel::Stub* ends[2] = {nullptr, nullptr};
    const int bodies[2] = {from_body, to_body};
    const int stubs[2] = {from_stub, to_stub};
    for (int i = 0; i < 2; ++i) {
        const std::string named = "body " + std::to_string(bodies[i]);
        kernel::RigidBody* owner = body(bodies[i]);
        if (!owner)
            return "there is no " + named;
        if (stubs[i] < 0 || stubs[i] >= owner->give_stub_count())
            return named + " has no stub " + std::to_string(stubs[i]);
        kernel::Stub& stub = owner->give_stub(stubs[i]);
        const std::string where = "stub " + std::to_string(stubs[i]) + " of " + named;
        if (stub.type != type)
            return where + " takes no " + stub_kind(type);
        // The stub the user's pointer would find there, free and with room.
        if (stub.connection || kernel::find_body_stub_at(scene(), stub.position, type) != &stub)
            return where + " cannot take another " + stub_kind(type);
        ends[i] = &stub;
    }
    if (ends[0] == ends[1])
        return "a " + std::string(stub_kind(type)) + " needs two stubs";
    kernel::Connection* laid = type == kernel::wire_stub
                                   ? static_cast<kernel::Connection*>(new kernel::Wire(*ends[0], scene()))
                                   : new kernel::Pipe(*ends[0], scene());
    laid->place_free_end(ends[0]->position);
    laid->drag_free_end(ends[1]->position);
    laid->attach_end(*ends[1]);
    return {};
}

std::string SceneSession::set_slider(kernel::RigidBody& body, double value)
{
    if (body.slider_part == 0)
        return "body " + std::to_string(id_of(&body)) + " (" + body.name + ") has no slider";
    if (value < body.slider_min || value > body.slider_max)
        return "the slider of body " + std::to_string(id_of(&body)) + " runs from " +
               platform::format_double(body.slider_min) + " to " + platform::format_double(body.slider_max);
    body.slider_value = value;
    body.request_redraw();
    return {};
}

std::string SceneSession::air_report() const
{
    JsonLine line;
    const chemistry::Atmosphere* air = world_->scene.room_air();
    line.number("time_s", world_->scheduler->time / 1000.0);
    line.number("volume_cm3", air ? air->volume : 0.0);
    species_object(line, "species", air, chemistry::molar_gas_volume(chemistry::room_temperature));
    return line.finish();
}

bool SceneSession::label(kernel::RigidBody& body, std::string_view upper, std::string_view lower)
{
    auto* vessel = dynamic_cast<apparatus::LabelledVessel*>(&body);
    if (!vessel)
        return false;
    vessel->set_label(std::make_unique<kernel::Label>(&scene(), vessel, upper, 0, lower, 0, vessel->give_label_pos(), 0));
    return true;
}

void SceneSession::explode(kernel::RigidBody& body, int kind) { kernel::Explosion::set_off(scene(), body, kind); }

namespace {

// "Zn[s]": the formula with its phase.
std::string named(const chemistry::Species* species)
{
    return species ? species->formula + std::string(chemistry::phase_suffix(species->phase)) : std::string();
}

}  // namespace

// A rod's species, mass, layers and the coatings on them; a chunk's species,
// mass, contact and buoyancy.
void SceneSession::solid_fields(JsonLine& line, const kernel::RigidBody& body) const
{
    if (const auto* rod = dynamic_cast<const apparatus::Lump*>(&body)) {
        line.string("species", named(rod->lump_species));
        line.number("mass_g", rod->mass);
        line.number("wet_state", rod->wet_state);
        line.begin_object("amounts");
        std::vector<const chemistry::Species*> seen;
        for (const apparatus::CoatingList* layer : {&rod->clean_layer, &rod->wet_layer, &rod->submerged_layer})
            for (const apparatus::Coating& coating : layer->coatings)
                if (std::find(seen.begin(), seen.end(), coating.species) == seen.end()) {
                    seen.push_back(coating.species);
                    line.number(named(coating.species), rod->amount_of(coating.species));
                }
        line.end_object();
        line.begin_object("colours");
        for (const auto& [name, layer] : {std::pair{"clean", &rod->clean_layer}, std::pair{"wet", &rod->wet_layer},
                                          std::pair{"submerged", &rod->submerged_layer}}) {
            apparatus::CoatingList mixed = *layer;
            if (mixed.colours_stale)
                mixed.update_colours();
            const chemistry::Colour colour = chemistry::Colour::from_packed(mixed.layer_colour);
            line.triple(name, colour.red, colour.green, colour.blue);
        }
        line.end_object();
        if (rod->spark && rod->spark->give_picture())
            line.string("spark", rod->spark->give_picture()->name());
        else
            line.null("spark");
    } else if (const auto* chunk = dynamic_cast<const apparatus::Chunk*>(&body)) {
        line.string("species", named(chunk->chunk_species));
        line.number("mass_g", chunk->mass);
        line.number("contact_area", chunk->contact_area);
        line.number("displaced_g", chunk->displaced_mass);
        line.boolean("floating", chunk->floating != 0);
        if (chunk->holder)
            line.number("holder", id_of(chunk->holder));
        else
            line.null("holder");
    }
}

// A hot plate's plate temperature, a balance's reading and tare, a splint's
// state and burning left.
void SceneSession::equipment_fields(JsonLine& line, const kernel::RigidBody& body) const
{
    if (const auto* plate = dynamic_cast<const apparatus::Heater*>(&body)) {
        line.number("plate_K", plate->plate_temperature);
    } else if (const auto* balance = dynamic_cast<const apparatus::Avery*>(&body)) {
        line.string("reading", balance->reading);
        line.boolean("tared", balance->tared != 0);
    } else if (const auto* jar = dynamic_cast<const apparatus::GasCollector*>(&body)) {
        const apparatus::Incomp* water = jar->incomp_contents();
        line.number("level", water && water->give_stuff() ? water->give_stuff()->volume : 0.0);
        line.boolean("plate", jar->plate_shown());
        const apparatus::Incomp* trough = jar->give_standing_in();
        if (const auto* holder = trough ? dynamic_cast<const kernel::RigidBody*>(trough->owner) : nullptr)
            line.number("standing_in", id_of(holder));
        else
            line.null("standing_in");
        line.boolean("view", jar->give_view() != nullptr);
    } else if (const auto* splint = dynamic_cast<const apparatus::Spill*>(&body)) {
        static constexpr const char* states[] = {"out", "glowing", "flaring", "new"};
        line.string("state", states[splint->spill_state]);
        line.number("burn_left", splint->burn_left);
    }
}

std::vector<std::string> SceneSession::body_reports() const
{
    std::vector<std::string> reports;
    for (auto walk = world_->scene.iterate(0, 0); const kernel::RigidBody* body = walk.next();) {
        JsonLine line;
        line.number("id", id_of(body));
        line.string("name", body->name);
        line.string("display_name", body->give_display_name());
        line.number("x", to_micro_pixel(body->transform.tx));
        line.number("y", to_micro_pixel(body->transform.ty));
        line.number("angle", static_cast<std::int32_t>(body->angle));
        // A body that never falls (the bench) is always at rest, whatever a
        // blast or a neighbour's impact marked on it.
        line.boolean("settled", !(body->flags & kernel::body_unsettled) || !(body->flags & kernel::body_falls));
        solid_fields(line, *body);
        plumbing_fields(line, *body);
        equipment_fields(line, *body);
        instrument_fields(line, *body);
        measuring_fields(line, *body);
        reports.push_back(line.finish());
    }
    return reports;
}

std::vector<std::string> SceneSession::mixture_reports() const
{
    std::vector<std::string> reports;
    const kernel::VariableThings& scene = world_->scene;
    for (int i = 0; i < scene.stuff_count(); ++i) {
        const chemistry::Stuff& stuff = *scene.get_stuff(i);
        JsonLine line;
        const auto* holder = dynamic_cast<const kernel::RigidBody*>(stuff.vessel());
        const int holder_id = id_of(holder);
        if (holder_id >= 0)
            line.number("body", holder_id);
        else
            line.null("body");
        line.number("temperature_K", stuff.temperature());
        if (stuff.ph != chemistry::undefined_ph)
            line.number("pH", stuff.ph);
        else
            line.null("pH");
        line.number("volume_cm3", stuff.volume);
        line.number("mass_g", stuff.mass);
        species_object(line, "species", &stuff);
        reports.push_back(line.finish());
    }
    return reports;
}

std::vector<std::string> SceneSession::sound_reports()
{
    std::vector<std::string> reports;
    for (const SoundLog::Entry& entry : sounds_.take()) {
        JsonLine line;
        line.string("sound", entry.sound);
        line.boolean("loop", entry.loop);
        reports.push_back(line.finish());
    }
    return reports;
}

}  // namespace qvlab
