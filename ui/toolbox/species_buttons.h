#pragma once
// The buttons that carry one species: a gas cylinder with its label and
// fill pattern, a lump of a metal or non-metal (its mass in grams), and a
// chunk (which keeps its prototype's mass).
//
// After the common statements:
//     =Gas:    SChem prototype "upper" "lower"  =Pat pattern  =Spec SPECIES  EChem
//     =Lump:   SChem prototype  =Spec SPECIES grams  EChem
//     =Chunk:  SChem prototype  =Spec SPECIES number  EChem
//
// A gas button builds its cylinder, labelled and filled with its gas, which
// steps from the next tick; a lump or chunk button its rod or chunk of the
// button's species.

#include "chemistry/mixture/toolbox_reagents.h"
#include "ui/toolbox/resource_button.h"

namespace kernel {
class Pattern;
}

namespace ui {

class GasButton : public ResourceButton {
public:
    explicit GasButton(chemistry::DataFile& in);

    kernel::RigidBody* create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host) override;

    const chemistry::GasReagent& give_gas() const { return gas; }
    const std::string& give_label_upper() const { return label_upper; }
    const std::string& give_label_lower() const { return label_lower; }

private:
    std::string label_upper;
    std::string label_lower;
    chemistry::GasReagent gas;
    const kernel::Pattern* pattern = nullptr;
};

// =Lump and =Chunk.
class LumpButton : public ResourceButton {
public:
    // what names the kind in the messages: "Rod" for a lump, "Chunk".
    LumpButton(chemistry::DataFile& in, std::string_view what);

    // A rod of the species weighing the button's grams; every second rod has
    // its centre of gravity moved.
    kernel::RigidBody* create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host) override;

    const chemistry::Species* give_species() const { return species; }
    double give_number() const { return number; }

private:
    const chemistry::Species* species = nullptr;
    double number = 0.0;
};

class ChunkButton : public LumpButton {
public:
    explicit ChunkButton(chemistry::DataFile& in) : LumpButton(in, "Chunk") {}

    // A chunk of the species with its prototype's mass, stepping from the
    // next tick.
    kernel::RigidBody* create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host) override;
};

}  // namespace ui
