#pragma once
// The buttons that only name a prototype ("=Proto name" after the common
// statements) and the dummy, which fills a place and is always disabled.
//
// A plain button builds a clone of its prototype at the pointer. The members
// whose apparatus is in the laboratory today build: =Vessel and =NeckVessel
// (glassware, with the gas space of room air), =Thing (a plain body), the
// plumbing (=Spigot, =GlassTube, =ThistleFunnel, =Tap, whose tap steps from
// the next tick), =Condenser (the condenser with its pipes in its neck and
// its inner pipe), =SaltBridge (one at a time, stepping at once), the
// instruments =Meter, =Coulomb, =Battery and =Bulb (their slider's handle
// registered, stepping from the next tick), =Heater, =Avery, =Spill and =Tile
// (a splint that waits for a document load to start burning), =FilterPaper
// and =GasCollector (full of tap water and turned over), =Syringe (with its
// plunger), =Probe and =Thermometer, =Pipette and =Burette (which step at
// once; the burette becomes the scene's burette and its tap's knob a drag
// handle). The others are read and shown and build nothing.

#include "ui/toolbox/resource_button.h"

namespace ui {

class PlainButton : public ResourceButton {
public:
    PlainButton(std::string_view keyword, chemistry::DataFile& in);

    kernel::RigidBody* create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host) override;

    bool builds() const { return kind != Kind::none; }

private:
    enum class Kind {
        none,
        glassware,
        thing,
        tap,
        condenser,
        salt_bridge,
        instrument,
        heater,
        burner,
        balance,
        splint,
        tile,
        filter,
        gas_collector,
        probe,
        thermometer,
        pipette,
        burette,
        syringe
    };

    void check_prototypes(chemistry::DataFile& in) const;
    kernel::RigidBody* create_condenser(kernel::VariableThings& scene, int x, int y, ToolboxHost& host);
    kernel::RigidBody* create_syringe(kernel::VariableThings& scene, int x, int y, ToolboxHost& host);
    // What a body of the kind does once it is in the laboratory.
    void start(kernel::RigidBody& body, kernel::VariableThings& scene) const;
    kernel::RigidBody* create_probe(kernel::VariableThings& scene, int x, int y, ToolboxHost& host);

    Kind kind = Kind::none;
    // How far left of the pointer the body's reference point goes.
    int dx = 0;
};

class DummyButton : public ResourceButton {
public:
    explicit DummyButton(chemistry::DataFile& in);

    kernel::RigidBody* create_body(kernel::VariableThings&, int, int, ToolboxHost&) override { return nullptr; }
};

// Whether the item keyword is one of the plain buttons'.
bool is_plain_button_keyword(std::string_view keyword);

}  // namespace ui
