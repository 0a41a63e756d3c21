/*
 * Reads the toolbox buttons of a laboratory file and builds the apparatus dragged from the plain
 * ones. read_resource_button picks the button class by keyword; a PlainButton turns its keyword
 * into a kind and an offset, then checks the prototypes it will need. create_body clones the
 * prototype, places it and calls start, which registers handles and schedules processing by kind.
 * Condensers, probes and syringes have creators of their own, since they need several bodies or a
 * free channel, and these rely on the classes checked at reading.
 */
#include "ui/toolbox/plain_buttons.h"

#include <algorithm>

#include "apparatus/cells/salt_bridge.h"
#include "apparatus/plumbing/spigot.h"
#include "apparatus/plumbing/syringe.h"
#include "apparatus/vessels/neck_vessel.h"
#include "apparatus/vessels/gas_collector.h"
#include "apparatus/measuring/probe.h"
#include "apparatus/measuring/probe_manager.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"
#include "platform/text.h"
#include "ui/document/ezo_doc.h"
#include "ui/toolbox/bottle_button.h"
#include "ui/toolbox/species_buttons.h"
#include "ui/toolbox/toolbox_host.h"

namespace ui {

namespace {

// A keyword added here also needs a kind in the PlainButton constructor, from its table, the
// instrument list or the two single tests; otherwise the button keeps its default kind.
constexpr std::string_view plain_keywords[] = {
    "=Vessel",   "=NeckVessel", "=Burette",   "=Pipette",     "=Spigot",  "=FilterPaper", "=Bunsen",
    "=GasCollector", "=GlassTube", "=ThistleFunnel", "=Condenser", "=PlatinumWire", "=SaltBridge", "=Thing",
    "=Avery",    "=Probe",      "=Heater",    "=Tap",         "=Meter",   "=Syringe",     "=Tile",
    "=Spill",    "=Thermometer", "=Coulomb",  "=Battery",     "=Bulb",
};

constexpr std::string_view instrument_keywords[] = {"=Meter", "=Coulomb", "=Battery", "=Bulb"};

bool among(std::string_view keyword, std::span<const std::string_view> list)
{
    // Upper and lower case count as equal, and the leading "=" is part of the keyword.
    return std::any_of(list.begin(), list.end(), [&](std::string_view k) { return platform::iequals(k, keyword); });
}

}  // namespace

bool is_plain_button_keyword(std::string_view keyword)
{
    return among(keyword, plain_keywords);
}

PlainButton::PlainButton(std::string_view keyword, chemistry::DataFile& in) : ResourceButton(in)
{
    static constexpr struct {
        std::string_view keyword;
        Kind kind;
        int dx;
    } building[] = {
        {"=Vessel", Kind::glassware, 20},    {"=NeckVessel", Kind::glassware, 10},
        {"=Thing", Kind::thing, 10},         {"=ThistleFunnel", Kind::thing, 10},
        {"=Spigot", Kind::thing, 2},         {"=GlassTube", Kind::thing, -4},
        {"=Tap", Kind::tap, 10},             {"=Condenser", Kind::condenser, 0},
        {"=SaltBridge", Kind::salt_bridge, 20},
        {"=Heater", Kind::heater, 10},       {"=Avery", Kind::balance, 20},
        {"=Spill", Kind::splint, -4},        {"=Tile", Kind::tile, 10},
        {"=FilterPaper", Kind::filter, 2},   {"=GasCollector", Kind::gas_collector, 10},
        {"=Pipette", Kind::pipette, 0},      {"=Burette", Kind::burette, 10},
        {"=Syringe", Kind::syringe, 20},
        {"=Bunsen", Kind::burner, 20},       {"=PlatinumWire", Kind::thing, -4},
    };
    for (const auto& entry : building)
        if (platform::iequals(keyword, entry.keyword)) {
            kind = entry.kind;
            dx = entry.dx;
        }
    // The keywords not in the table: the four instruments share one kind and offset, while the
    // probe and the thermometer leave dx at its default.
    if (among(keyword, instrument_keywords)) {
        kind = Kind::instrument;
        dx = 10;
    } else if (platform::iequals(keyword, "=Probe")) {
        kind = Kind::probe;
    } else if (platform::iequals(keyword, "=Thermometer")) {
        kind = Kind::thermometer;
    }
    // This word is read only to get past it; the prototype's name follows.
    in.read_identifier();
    read_prototype_name(in);
    check_prototypes(in);
}

// The apparatus a button assembles must be made of the right classes: the
// laboratory file names them, and the button builds from them as they are.
void PlainButton::check_prototypes(chemistry::DataFile& in) const
{
    // A missing prototype gives null, which fails the casts below just as a wrong class does, so
    // both end in the same error.
    const kernel::RigidBody* own = find_prototype(prototype_name);
    const auto need = [&in](bool fits, std::string_view name, const char* what) {
        if (!fits)
            in.fatal_error("The prototype %s is not %s", name, what);
    };
    switch (kind) {
    case Kind::probe:
        need(dynamic_cast<const apparatus::Probe*>(own), prototype_name, "a probe");
        break;
    case Kind::syringe:
        need(dynamic_cast<const apparatus::Syringe*>(own), prototype_name, "a syringe");
        break;
    case Kind::condenser:
        need(dynamic_cast<const apparatus::Condenser*>(own), prototype_name, "a condenser");
        // create_condenser casts the pipes to Spigot without testing, so their class has to be
        // settled here. The inner pipe is used as a plain body and need only exist.
        need(dynamic_cast<const apparatus::Spigot*>(find_prototype("cpipes")), "cpipes", "a condenser's pipes");
        need(find_prototype("innerpipe") != nullptr, "innerpipe", "a condenser's inner pipe");
        break;
    default:
        break;
    }
}

kernel::RigidBody* PlainButton::create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    if (kind == Kind::none)
        return nullptr;
    if (kind == Kind::condenser)
        return create_condenser(scene, x, y, host);
    if (kind == Kind::syringe)
        return create_syringe(scene, x, y, host);
    // One salt bridge in the laboratory at a time.
    if (kind == Kind::salt_bridge && apparatus::holds_salt_bridge(scene))
        return nullptr;
    if (kind == Kind::probe)
        return create_probe(scene, x, y, host);
    // Glassware asks prototype_for, which is given the host; the other kinds take the prototype
    // named in the file.
    const kernel::RigidBody* prototype = kind == Kind::glassware ? prototype_for(host) : find_prototype(prototype_name);
    std::unique_ptr<kernel::RigidBody> body = prototype->clone(&scene);
    // New vessels get their gas here, and its colour is worked out before the body is placed and
    // shown.
    if (kind == Kind::glassware || kind == Kind::gas_collector)
        if (auto* vessel = dynamic_cast<apparatus::Vessel*>(body.get()))
            if (kernel::GasHost* gas = vessel->create_gas())
                if (chemistry::Stuff* air = gas->give_stuff())
                    air->update_gas_colour();
    // body is moved into place_body, so the pointer is taken beforehand. It may be used only when
    // placing succeeds.
    kernel::RigidBody* built = body.get();
    if (!place_body(std::move(body), x, y, dx, scene, host))
        return nullptr;
    // Has to follow placing: for a burette, start looks at the body_placed flag.
    start(*built, scene);
    return built;
}

void PlainButton::start(kernel::RigidBody& body, kernel::VariableThings& scene) const
{
    switch (kind) {
    case Kind::tap:
        scene.hooks().add_handle(body.give_slider_rect(), body);
        body.schedule_process_next_tick();
        break;
    case Kind::salt_bridge:
        body.schedule_process_now();
        break;
    case Kind::instrument:
    case Kind::heater:
        // Only a body with a slider part gets a handle to drag.
        if (body.slider_part > 0)
            if (kernel::BodyDocument* document = scene.document())
                document->add_handle(body.give_slider_rect(), body);
        body.schedule_process_next_tick();
        break;
    case Kind::balance:
        body.schedule_process_now();
        break;
    case Kind::splint:
    case Kind::thermometer:
        body.schedule_process_next_tick();
        break;
    case Kind::burette:
    case Kind::burner:
        // The scene remembers one burner and one burette, the latest in each case. A burner is
        // recorded at once, a burette only if it has been placed.
        if (kind == Kind::burner)
            scene.bunsen = &body;
        else if (body.flags & kernel::body_placed)
            scene.burette = &body;
        // Its tap is the slider, dragged by its knob.
        if (kernel::BodyDocument* document = scene.document())
            document->add_handle(body.give_slider_rect(), body);
        body.schedule_process_now();
        break;
    case Kind::pipette:
        body.schedule_process_now();
        break;
    case Kind::gas_collector:
        if (auto* jar = dynamic_cast<apparatus::GasCollector*>(&body))
            jar->fill_and_turn_over();
        break;
    default:
        break;
    }
}

kernel::RigidBody* PlainButton::create_condenser(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    const auto* condenser_prototype = dynamic_cast<const apparatus::Condenser*>(find_prototype(prototype_name));
    const kernel::RigidBody* pipes_prototype = find_prototype("cpipes");
    const kernel::RigidBody* inner_prototype = find_prototype("innerpipe");
    // All refusals come before the first clone, so nothing has to be undone.
    if (!condenser_prototype || !pipes_prototype || !inner_prototype || !room_for_a_body(host))
        return nullptr;
    std::unique_ptr<kernel::RigidBody> made = condenser_prototype->clone(&scene);
    auto& condenser = static_cast<apparatus::Condenser&>(*made);
    condenser.set_name(prototype_name);
    // The offset of 25 is held at the left edge: x = 60 gives 35, x = 10 gives 0.
    condenser.set_position(std::max(0, x - 25), y, 0);
    if (kernel::GasHost* gas = condenser.create_gas())
        if (chemistry::Stuff* air = gas->give_stuff())
            air->update_gas_colour();

    std::unique_ptr<kernel::RigidBody> pipes = pipes_prototype->clone(&scene);
    pipes->set_name("cpipes");
    const kernel::Point2D neck = condenser.give_neck();
    const auto& plug = static_cast<const apparatus::Spigot&>(*pipes);
    // Puts the pipes' plug point on the condenser's neck, which is why the condenser is positioned
    // first. A neck at (100, 40) and a local plug point of (6, 3) put the pipes at (94, 37).
    pipes->set_position(neck.x - plug.plug_point_local.x, neck.y - plug.plug_point_local.y, 0);
    pipes->flags |= kernel::body_placed;
    std::unique_ptr<kernel::RigidBody> inner = inner_prototype->clone(&scene);
    inner->set_name("innerpipe");
    inner->set_position(condenser.bounds.give_centre().x, condenser.bounds.min_y + 2, 0);
    inner->flags |= kernel::body_placed;

    // The unique_ptrs give up both bodies as the scene's list takes them; from here on they are
    // reached through these references.
    kernel::RigidBody& pipes_body = *pipes.release();
    kernel::RigidBody& inner_body = *inner.release();
    scene.bodies().add(&pipes_body);
    scene.bodies().add(&inner_body);
    auto& plugged = static_cast<apparatus::Spigot&>(pipes_body);
    // The plug link is kept at both ends, the pipes naming their vessel and the condenser its
    // plug, so a change to one needs the other.
    plugged.plugged_vessel = &condenser;
    condenser.neck_plug = &plugged;
    pipes_body.attach_to(condenser);
    inner_body.attach_to(condenser);
    condenser.set_sealed(true);
    // The condenser now has parts attached, so the flag saying otherwise is cleared.
    condenser.flags &= ~static_cast<std::uint32_t>(kernel::body_without_parts);
    kernel::RigidBody& placed = *made.release();
    hand_to_scene(placed, scene);
    scene.condenser = &placed;
    // Built last, when position, parts and seal are settled.
    placed.build_image();
    return &placed;
}

kernel::RigidBody* PlainButton::create_probe(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    if (!room_for_a_body(host))
        return nullptr;
    apparatus::ProbeManager* probes = current_document ? current_document->probe_manager() : nullptr;
    // No document means no probe manager, and is refused with the same message as a full set of
    // channels. The test comes before cloning, so a channel is there for take_channel.
    if (!probes || !probes->has_free_channel()) {
        host.show_message("You are only allowed 4 probes at a time.");
        return nullptr;
    }
    std::unique_ptr<kernel::RigidBody> body = find_prototype(prototype_name)->clone(&scene);
    // This cast, and the unchecked clone above it, rest on check_prototypes having found a Probe
    // under this name.
    auto& probe = static_cast<apparatus::Probe&>(*body);
    probe.set_name(prototype_name);
    probe.take_channel(*probes);
    const kernel::Rectangle r = probe.bounds_rectangle();
    // Half the probe's height is taken from y, so the drop point falls at mid-height: a probe 40
    // high goes to y - 20.
    probe.set_position(x - 2, y - (r.top - r.bottom) / 2, 0);
    // A probe is set down where it is dropped, never lifted over another body.
    probe.flags = (probe.flags | kernel::body_falls | kernel::body_pickable) &
                  ~std::uint32_t{kernel::body_unsettled | kernel::body_without_parts};
    scene.bodies().add(body.release());
    probe.set_placed(true);
    scene.set_current_body(&probe);
    probe.build_image();
    return &probe;
}

kernel::RigidBody* PlainButton::create_syringe(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    const auto* prototype = dynamic_cast<const apparatus::Syringe*>(find_prototype(prototype_name));
    if (!prototype || !room_for_a_body(host))
        return nullptr;
    std::unique_ptr<kernel::RigidBody> made = prototype->clone(&scene);
    auto& syringe = static_cast<apparatus::Syringe&>(*made);
    syringe.set_name(prototype_name);
    const kernel::Rectangle r = syringe.bounds_rectangle();
    syringe.set_position(std::max(0, x - dx), y - (r.top - r.bottom) / 2, 0);
    // The syringe joins the scene before its plunger is fitted, so a failed fit has to take it out
    // with remove_from_lab; the unique_ptr no longer owns it.
    scene.bodies().add(made.release());
    apparatus::Plunger* plunger = syringe.fit_plunger();
    if (!plunger) {
        syringe.remove_from_lab();
        return nullptr;
    }
    syringe.flags = (syringe.flags | kernel::body_falls | kernel::body_pickable) &
                    ~std::uint32_t{kernel::body_unsettled | kernel::body_without_parts};
    scene.set_current_body(&syringe);
    syringe.set_placed(true);
    // Tested once the syringe is placed but before the plunger is, and kept until both images are
    // built.
    const bool lands_on_another = syringe.touches_other_body();
    plunger->set_placed(true);
    syringe.build_image();
    plunger->build_image();
    // Dropped onto another body, the syringe is not left there: it and its plunger go straight
    // into a group drag, and both are marked as not placed.
    if (lands_on_another) {
        kernel::RigidBodyList group;
        group.add(&syringe);
        group.add(plunger);
        scene.begin_group_drag(syringe, nullptr, group, 0, 0, 0, 0);
        scene.play_sound(kernel::snd_chink);
        syringe.set_placed(false);
        plunger->set_placed(false);
    }
    return &syringe;
}

DummyButton::DummyButton(chemistry::DataFile& in) : ResourceButton(in)
{
    // Reads nothing beyond what ResourceButton reads, and sets both the lasting flag and the
    // present state, so the button is disabled from the start.
    always_disabled = true;
    state = disabled;
}

std::unique_ptr<ResourceButton> read_resource_button(std::string_view keyword, chemistry::DataFile& in)
{
    if (platform::iequals(keyword, "=Bottle"))
        return std::make_unique<BottleButton>(in);
    if (platform::iequals(keyword, "=Gas"))
        return std::make_unique<GasButton>(in);
    // "Rod" is fixed here, not read from the file.
    if (platform::iequals(keyword, "=Lump"))
        return std::make_unique<LumpButton>(in, "Rod");
    if (platform::iequals(keyword, "=Chunk"))
        return std::make_unique<ChunkButton>(in);
    if (platform::iequals(keyword, "=Dummy"))
        return std::make_unique<DummyButton>(in);
    if (is_plain_button_keyword(keyword))
        return std::make_unique<PlainButton>(keyword, in);
    // Ends the function without a return value, so fatal_error must not come back.
    in.fatal_error("Button not recognised");
}

}  // namespace ui
