#pragma once
// A reagent bottle or jar of the toolbox. Dragged out, it becomes a labelled
// vessel holding the toolbox's chosen amount of the reagent at the chosen
// concentration, the concentration held to what dissolves:
//
//     maximum concentration = solubility / S × 10,   S = Σ amount × molar mass
//
// over the components other than liquid water (no limit when S is 0).
//
// After the common statements:
//     =Solubility g        any number of them, the last counts
//     SChem prototype "label formula" "label concentration"
//     =Ind "name"  =Temp °C  =Spec SPECIES[phase] amount [two numbers for [su], [s]]
//     EChem                (at most 8 =Spec)

#include "chemistry/mixture/toolbox_reagents.h"
#include "ui/toolbox/resource_button.h"

namespace ui {

class BottleButton : public ResourceButton {
public:
    static constexpr std::size_t most_components = 8;
    static constexpr std::size_t most_species_token = 18;

    explicit BottleButton(chemistry::DataFile& in);

    kernel::RigidBody* create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host) override;

    const chemistry::BottleReagent& give_reagent() const { return reagent; }
    bool has_solubility() const { return solubility_given; }
    const std::string& give_label_formula() const { return label_formula; }

private:
    void read_contents(chemistry::DataFile& in);
    void set_maximum_concentration();

    bool solubility_given = false;
    std::string label_formula;
    std::string label_concentration;
    double solubility = 0.0;
    chemistry::BottleReagent reagent;
};

// A species token as the bottles write it: blanks skipped, up to its "]".
std::string read_species_token(chemistry::DataFile& in, std::size_t most);

}  // namespace ui
