#include "ui/toolbox/plain_buttons.h"

#include <algorithm>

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

constexpr std::string_view plain_keywords[] = {
    "=Vessel",   "=NeckVessel", "=Burette",   "=Pipette",     "=Spigot",  "=FilterPaper", "=Bunsen",
    "=GasCollector", "=GlassTube", "=ThistleFunnel", "=Condenser", "=PlatinumWire", "=SaltBridge", "=Thing",
    "=Avery",    "=Probe",      "=Heater",    "=Tap",         "=Meter",   "=Syringe",     "=Tile",
    "=Spill",    "=Thermometer", "=Coulomb",  "=Battery",     "=Bulb",
};


bool among(std::string_view keyword, std::span<const std::string_view> list)
{
    return std::any_of(list.begin(), list.end(), [&](std::string_view k) { return platform::iequals(k, keyword); });
}

}  // namespace

bool is_plain_button_keyword(std::string_view keyword)
{
    return among(keyword, plain_keywords);
}

PlainButton::PlainButton(std::string_view keyword, chemistry::DataFile& in) : ResourceButton(in)
{
    if (platform::iequals(keyword, "=Vessel")) {
        kind = Kind::glassware;
        dx = 20;
    } else if (platform::iequals(keyword, "=NeckVessel")) {
        kind = Kind::glassware;
        dx = 10;
    } else if (platform::iequals(keyword, "=Thing")) {
        kind = Kind::thing;
        dx = 10;
    } else if (keyword == "=Probe") {
        kind = Kind::probe;
    } else if (keyword == "=Thermometer") {
        kind = Kind::thermometer;
    }
    in.read_identifier();
    read_prototype_name(in);
}

kernel::RigidBody* PlainButton::create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    if (kind == Kind::none)
        return nullptr;
    if (kind == Kind::probe)
        return create_probe(scene, x, y, host);
    const kernel::RigidBody* prototype = kind == Kind::glassware ? prototype_for(host) : find_prototype(prototype_name);
    std::unique_ptr<kernel::RigidBody> body = prototype->clone(&scene);
    if (auto* vessel = dynamic_cast<apparatus::Vessel*>(body.get()))
        if (kernel::GasHost* gas = vessel->create_gas())
            if (chemistry::Stuff* air = gas->give_stuff())
                air->update_gas_colour();
    kernel::RigidBody* built = body.get();
    if (!place_body(std::move(body), x, y, dx, scene, host))
        return nullptr;
    if (kind == Kind::thermometer)
        built->schedule_process_next_tick();
    return built;
}

kernel::RigidBody* PlainButton::create_probe(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    if (!room_for_a_body(host))
        return nullptr;
    apparatus::ProbeManager* probes = current_document ? current_document->probe_manager() : nullptr;
    if (!probes || !probes->has_free_channel()) {
        host.show_message("You are only allowed 4 probes at a time.");
        return nullptr;
    }
    std::unique_ptr<kernel::RigidBody> body = find_prototype(prototype_name)->clone(&scene);
    auto& probe = static_cast<apparatus::Probe&>(*body);
    probe.set_name(prototype_name);
    probe.take_channel(*probes);
    const kernel::Rectangle r = probe.bounds_rectangle();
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

DummyButton::DummyButton(chemistry::DataFile& in) : ResourceButton(in)
{
    always_disabled = true;
    state = disabled;
}

std::unique_ptr<ResourceButton> read_resource_button(std::string_view keyword, chemistry::DataFile& in)
{
    if (platform::iequals(keyword, "=Bottle"))
        return std::make_unique<BottleButton>(in);
    if (platform::iequals(keyword, "=Gas"))
        return std::make_unique<GasButton>(in);
    if (platform::iequals(keyword, "=Lump"))
        return std::make_unique<LumpButton>(in, "Rod");
    if (platform::iequals(keyword, "=Chunk"))
        return std::make_unique<ChunkButton>(in);
    if (platform::iequals(keyword, "=Dummy"))
        return std::make_unique<DummyButton>(in);
    if (is_plain_button_keyword(keyword))
        return std::make_unique<PlainButton>(keyword, in);
    in.fatal_error("Button not recognised");
}

}  // namespace ui
