#pragma once
// A source of material with a control slider: the standing water tap and the
// gas cylinders on the shelf. Every tick the slider's setting becomes a flow,
// sent through the pipe on the first stub (into a spigot, a glass tube or an
// inner pipe, and from there into a vessel) or, with nothing connected, out of
// the flow point as a jet. Gas leaving into the open joins the room air unless
// the fume cupboard's vent draws it away. The supply never runs out.
//
//     flow = int(32 s²) cm³ a tick for slider value s (0 … 1), int(32 s) for a
//     liquid supply; the water tap gives a quarter of it.
//
// Prototype block after the RigidBody statements:
//     NStubs 1 or 2, =Stub lines
//     =Tap x y                   the flow point, inside the bounding box
//     =Type Standing|Shelf
//     STapChem … EChem           Standing: the tap water
//     =LabelPos x y              Shelf: where the cylinder's label sits

#include <cstdint>
#include <memory>

#include "apparatus/contents/routes.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/sfd.h"

namespace kernel {
class Label;
class Pattern;
}

namespace apparatus {

class Contents;

class Tap : public kernel::RigidBody, public kernel::PipeEnds, public InflowSource {
    QV_DECLARE_PERSISTENT()
public:
    // The most a tap gives a tick, cm³, at full slider.
    static constexpr double full_flow = 32.0;
    // The water tap gives this share of it.
    static constexpr double water_share = 0.25;

    Tap();
    explicit Tap(chemistry::DataFile& in);
    Tap(kernel::BodyScene* scene, const Tap& prototype);
    ~Tap() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    std::string give_display_name() const override;
    void set_placed(bool on) override;
    void process() override;
    kernel::Rectangle move_by(int dx, int dy) override;
    kernel::Rectangle rotate_by(kernel::Angle a, kernel::Point2D pivot) override;

    // Gas from the toolbox: the first part shows the gas's own pattern.
    // Without a pattern the part keeps its fill.
    void set_supply(const kernel::Pattern* pattern, std::unique_ptr<chemistry::Stuff> stuff);
    void set_label(std::unique_ptr<kernel::Label> new_label);
    kernel::Point2D give_label_pos() const { return label_pos; }
    kernel::Label* give_label() const { return label.get(); }
    const chemistry::Stuff* give_supply() const { return supply.get(); }

    // The flow into the open at a laboratory point.
    void jet(kernel::Point2D point);
    // The flow delivered into a vessel's contents.
    void supply_into(Contents& contents, double amount, kernel::Point2D point);
    // The flow a slider value gives, before the water tap's share.
    double flow_for(double slider) const;

    // InflowSource
    void deliver_into(Contents& contents, double amount, kernel::Point2D point) override
    {
        supply_into(contents, amount, point);
    }

    // PipeEnds
    bool has_end_type(int type) const override;
    kernel::SFD give_pipe_target(const kernel::Stub& stub) override;
    const kernel::RigidBody& pipe_body() const override { return *this; }

    double flow = 0.0;
    kernel::Point2D flow_point;
    kernel::Point2D label_pos;
    std::int32_t is_water_tap = 0;

private:
    // The supply brought up to date before it is handed on.
    void refresh_supply();
    bool vented_at(kernel::Point2D point) const;
    void place_label();

    std::unique_ptr<chemistry::Stuff> supply;
    std::unique_ptr<kernel::Label> label;
    // The first part's pattern once the tap has its own copy; until then the
    // part shows the prototype's named pattern, which the tap must not free.
    std::unique_ptr<kernel::Pattern> own_pattern;
};

// The width of a jet of that flow: the halvings that bring it to 1 or less.
int jet_width(double flow);

}  // namespace apparatus
