#pragma once
// A graduated pipette: dipped into a vessel's liquid it draws up its fixed
// volume; once its tip has been out of every other container, the next
// container its tip enters gets the whole charge as one stream. It has no
// control of its own: its step, every 100 ms placed or not, does it all.
//
// Prototype block after the LabelledVessel's:
//     =BottomOpening part edge x y   the tip
//     =Volumes real pixel            cm³ one fill draws, and the picture's
//                                    pixels that volume fills

#include <cstdint>
#include <string>

#include "apparatus/vessels/labelled_vessel.h"

namespace apparatus {

class Pipette : public LabelledVessel {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int step_ms = 100;

    enum State : std::int32_t { empty = 0, filled = 1, carried = 2 };
    // In a document's state word: the pipette has delivered where its tip
    // stands.
    static constexpr std::uint16_t delivered_bit = 0x100;

    Pipette() = default;
    explicit Pipette(chemistry::DataFile& in);
    Pipette(kernel::BodyScene* scene, const Pipette& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    // A volume or pixels per volume that is no positive number raises
    // ArchiveError: the contents' picture divides by them.
    void load(platform::ArchiveReader& in) override;

    bool is_pipette() const override { return true; }
    // "20 cm³ pipette": the volume, then the texts of the codes PPSIZE and PP.
    std::string give_display_name() const override;
    void button_hook(int, int, int) override {}
    void process() override;
    double give_pixels_per_volume() const override { return pixels_per_volume; }
    kernel::Point2D give_fill_point() const override;

    // The tip inside the box of another placed container.
    bool tip_in_vessel() const;
    // The first placed body, the pipette left out, whose contents hold a
    // mixture and whose contents' box holds the tip; null when none does.
    Vessel* find_source() const;

    double real_volume = 0.0;
    std::int32_t pixel_volume = 0;
    double pixels_per_volume = 0.0;
    std::int32_t state = empty;

private:
    void discharge();
    void fill();

    // Set by a delivery until the tip has left every other container: a
    // pipette left standing where it delivered would draw its charge back.
    bool delivered_here = false;
};

}  // namespace apparatus
