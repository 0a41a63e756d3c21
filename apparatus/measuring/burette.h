#pragma once
// A burette: a graduated tube with a tap at its foot. The tap is the body's
// slider, whose setting picks one of 13 flows; while it is open liquid leaves
// the tip every tick, as a drop that grows and falls for the smallest flows
// and as a visible stream for the larger. While it holds contents it shows
// the magnified scale beside itself, and every 64th flowing tick of all
// burettes asks the document for an undo checkpoint.
//
// Prototype block after the Vessel's:
//     =BottomOpening part edge x y   the tip
//     =Volumes real pixel            cm³ of the full scale and its pixels
//     =Viewer x y                    the scale's centre from the box's left
//                                    edge and middle

#include <array>
#include <cstdint>

#include "apparatus/vessels/vessel.h"

namespace apparatus {

class BuretteView;

class Burette : public Vessel {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int top_setting = 12;
    // cm³ a tick by tap setting.
    static constexpr std::array<double, top_setting + 1> flow_table{0.0,  0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01,
                                                                    0.02, 0.05,   0.1,    0.2,   0.5,   1.0};
    // A drop larger than this falls.
    static constexpr double drop_limit = 0.01;
    // Flowing ticks between undo checkpoints.
    static constexpr int checkpoint_ticks = 64;

    Burette();
    explicit Burette(chemistry::DataFile& in);
    Burette(kernel::BodyScene* scene, const Burette& prototype);
    ~Burette() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    // A volume or pixels per volume that is no positive number raises
    // ArchiveError.
    void load(platform::ArchiveReader& in) override;

    void set_placed(bool on) override;
    void process() override;
    kernel::Rectangle move_by(int dx, int dy) override;
    bool is_burette() const override { return true; }
    void attach_incomp(std::unique_ptr<Incomp> contents) override;
    void detach_incomp() override;
    double give_pixels_per_volume() const override { return pixels_per_volume; }
    kernel::Point2D give_fill_point() const override;

    // Where the magnified scale is centred.
    kernel::Point2D view_centre() const;
    const BuretteView* give_view() const { return view.get(); }

    std::int32_t tap_setting = 0;
    kernel::Point2D viewer_offset;
    double level = 0.0;
    double real_volume = 0.0;
    std::int32_t pixel_volume = 0;
    double pixels_per_volume = 0.0;
    double shown_level = 0.0;
    chemistry::PackedColour liquid_colour = 0;

private:
    // One tick's flow out of the contents at the tap's setting.
    void flow(Incomp& contents);
    // The scale built anew for the contents, or gone without them.
    void build_view();
    void drop_view();
    std::unique_ptr<BuretteView> view;
};

// The tap setting of a slider value (0 … 1): 0 … 12, a value outside the
// range (a document's) held within it, no number closed.
int tap_setting_for(double slider_value);

// The flowing ticks of all burettes, counted round 64; a program-wide count.
extern int burette_flowing_ticks;
void reset_burette_flowing_ticks();

}  // namespace apparatus
