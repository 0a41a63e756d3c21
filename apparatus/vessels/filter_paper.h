#pragma once
// A filter cone. It keeps the solids of what is poured into it and lets the
// liquid part leak out of its tip, faster the higher the liquid stands: each
// tick leak_rate cm³ per pixel of liquid height. The filtrate hangs as a drop
// at the tip until the drop passes 0.01 cm³ and falls, or runs as a "Jet"
// stream when the leak is fast. Once the liquid has gone the residue dries;
// one without solids disappears.
//
// Prototype block after the Vessel statements, in this order:
//     =BottomOpening part edge x y    the tip
//     =Filter rate                    cm³ per tick per pixel, 0 or more

#include "apparatus/vessels/vessel.h"

namespace apparatus {

class FilterPaper : public Vessel {
    QV_DECLARE_PERSISTENT()
public:
    // A drop at the tip falls once it would pass this, cm³.
    static constexpr double drop_limit = 0.01;
    // The liquid column counts as at least this many pixels.
    static constexpr int least_height = 2;
    static constexpr double jet_head = 12.0;

    FilterPaper() = default;
    explicit FilterPaper(chemistry::DataFile& in);
    FilterPaper(kernel::BodyScene* scene, const FilterPaper& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    bool is_filter() const override { return true; }
    // Filtering starts, or starts again, with every addition.
    void add_stuff(double amount, const chemistry::Stuff& stuff, int mark) override;
    void process() override;

    // The cm³ this tick leaks: leak_rate by the liquid's height in pixels.
    double give_leak() const;

    double leak_rate = 0.0;

private:
    // Whether the contents are a liquid or a suspension to filter.
    bool has_filterable_contents() const;
    void pass_filtrate(const chemistry::Stuff& filtrate, double leaked);
};

}  // namespace apparatus
