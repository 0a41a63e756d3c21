#include "ui/toolbox/plain_buttons.h"

#include <algorithm>

#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"
#include "platform/text.h"
#include "ui/toolbox/bottle_button.h"
#include "ui/toolbox/species_buttons.h"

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
    } else if (platform::iequals(keyword, "=Pipette")) {
        kind = Kind::pipette;
    } else if (platform::iequals(keyword, "=Burette")) {
        kind = Kind::burette;
        dx = 10;
    }
    in.read_identifier();
    read_prototype_name(in);
}

kernel::RigidBody* PlainButton::create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    if (kind == Kind::none)
        return nullptr;
    const kernel::RigidBody* prototype = kind == Kind::glassware ? prototype_for(host) : find_prototype(prototype_name);
    std::unique_ptr<kernel::RigidBody> body = prototype->clone(&scene);
    if (auto* vessel = dynamic_cast<apparatus::Vessel*>(body.get()); vessel && kind == Kind::glassware)
        if (kernel::GasHost* gas = vessel->create_gas())
            if (chemistry::Stuff* air = gas->give_stuff())
                air->update_gas_colour();
    kernel::RigidBody* built = body.get();
    if (!place_body(std::move(body), x, y, dx, scene, host))
        return nullptr;
    if (kind == Kind::burette) {
        if (built->flags & kernel::body_placed)
            scene.burette = built;
        // Its tap is the slider, dragged by its knob.
        if (kernel::BodyDocument* document = scene.document())
            document->add_handle(built->give_slider_rect(), *built);
    }
    // A pipette and a burette step from the moment they are made.
    if (kind == Kind::pipette || kind == Kind::burette)
        built->schedule_process_now();
    return built;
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
