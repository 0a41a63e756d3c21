#pragma once
// Reagent bottles and powder jars: a vessel that carries a label card ("HCl"
// over "0.10M") on its front. The label turns with the vessel, leaves the
// bench with it, and names it: a labelled bottle is shown by its label's
// named lines, an unlabelled one by its own name.
//
// Prototype block after the Vessel's:
//     =LabelPos x y             the label's centre in the vessel's own coordinates

#include <memory>
#include <string>

#include "apparatus/vessels/vessel.h"

namespace chemistry {
class Species;
class Stuff;
}  // namespace chemistry

namespace kernel {
class Label;
}

namespace apparatus {

class LabelledVessel : public Vessel {
    QV_DECLARE_PERSISTENT()
public:
    // The longest label text a document may hold.
    static constexpr std::size_t most_label_text = 32;

    LabelledVessel();
    explicit LabelledVessel(chemistry::DataFile& in);
    LabelledVessel(kernel::BodyScene* scene, const LabelledVessel& prototype);
    ~LabelledVessel() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    void update_geometry() override;
    std::string give_display_name() const override;
    void set_placed(bool on) override;
    bool is_labelled() const override { return true; }

    // Takes the label, which leaves the scene's list to the vessel, and puts
    // it in place.
    void set_label(std::unique_ptr<kernel::Label> new_label);
    kernel::Point2D give_label_pos() const { return label_pos; }
    kernel::Label* give_label() const { return label.get(); }
    void place_label();

private:
    void mark_labelled();
    kernel::VariableThings* own_scene() const;

    std::unique_ptr<kernel::Label> label;
    kernel::Point2D label_pos;
    std::unique_ptr<chemistry::Stuff> label_stuff;
    std::string label_text;
    const chemistry::Species* label_species = nullptr;
    std::int32_t label_x = 0;
    std::int32_t label_y = 0;
    std::int32_t label_mode = 0;
    double label_value = 0.0;
};

}  // namespace apparatus
