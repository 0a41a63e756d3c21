#pragma once
// A gas jar for collecting gas over water. It comes full of water; upright and
// full to the mouth a flat plate covers the mouth and no gas stays inside.
// Turned over with its mouth (its two business ends, the mouth's corners) in
// the liquid of a trough, it stands in that liquid: gas delivered under the
// mouth rises into it and pushes its water out into the trough, and a
// magnified scale of its water volume shows above it.
//
// Prototype block after the Vessel statements, in this order:
//     NBEnds 2, =BEnd x y twice      the mouth's corners
//     =FlatPlate                     then the plate's outline, "=FillCol" and
//                                    "=Col" (the flat plate overlay)

#include <memory>

#include "apparatus/contents/routes.h"
#include "apparatus/vessels/vessel.h"

namespace apparatus {

class FGPolyCurve;
class GasTrapView;

class GasCollector : public Vessel, public CollectorLink {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int plate_depth = 200;
    // The view stands this far above the collector's top.
    static constexpr int view_rise = 50;
    // The view's reading follows changes of at least this much, cm³.
    static constexpr double reading_step = 1.0;
    // The toolbox gives it this much tap water, cm³.
    static constexpr double toolbox_water = 160.0;

    GasCollector();
    explicit GasCollector(chemistry::DataFile& in);
    GasCollector(kernel::BodyScene* scene, const GasCollector& prototype);
    ~GasCollector() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void update_geometry() override;
    void process() override;
    bool is_gas_collector() const override { return true; }
    // Its gas reaches the room only while neither the trough's liquid nor the
    // plate closes its mouth.
    bool is_open() const override;

    // CollectorLink
    bool can_fill() const override;
    Contents* standing_in() const override;
    kernel::Point2D mouth_point() const override { return give_mouth_point(); }
    void liquid_gone() override;

    // As the toolbox makes it: filled upright with its tap water, so that its
    // plate covers it and its gas goes, then turned over about its middle,
    // ready to stand in a trough, and stepping at once.
    void fill_and_turn_over();

    // The mouth's corner with the smaller y (the second when level).
    kernel::Point2D give_mouth_point() const;
    void update_flat_plate();
    void update_view();

    bool plate_shown() const;
    const GasTrapView* give_view() const { return view.get(); }
    Incomp* give_standing_in() const { return standing; }

    kernel::Point2D view_pos;
    double shown_level = 0.0;

private:
    // The liquid both mouth corners reach, or null.
    Incomp* liquid_at_mouth() const;
    // The y of the left end of the own liquid's surface; none without liquid.
    std::optional<int> surface_y() const;
    void stand_in(Incomp* liquid);
    // Takes out all its gas; false when it held none.
    bool remove_all_gas();
    // Whether its mouth is higher than its middle.
    bool mouth_up() const;
    void make_view();
    void drop_view();
    std::uint8_t liquid_colour() const { return palette_slots[1]; }

    std::unique_ptr<GasTrapView> view;
    Incomp* standing = nullptr;
    std::unique_ptr<FGPolyCurve> flat_plate;
};

}  // namespace apparatus
