#pragma once
// A burner's flame over the bench: one of four flickering frames of the
// series its level chooses ("qu", "half", "new"), cut off where a body over
// the burner stops it, with a lap of flame spreading under that body. Its
// pixels of the three flame zones show the burner's palette slots, so a
// change of the burner's colours recolours it without a new image. The burner
// makes a new one at each step and after a load; it is never stored with the
// scene.

#include <array>
#include <cstdint>
#include <memory>

#include "kernel/scene/foreground_object.h"

namespace chemistry {
class Laboratory;
}

namespace apparatus {

class Bunsen;

class Flame : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 3;
    static constexpr int series_count = 3;
    static constexpr int frame_count = 4;
    // The frames' pixels of the outer, middle and inner zone.
    static constexpr std::array<std::uint8_t, 3> zone_indices{238, 239, 240};
    // The cut over which a lap of the next series spreads.
    static constexpr int lap_step = 18;

    // kind 1 … 3; the flame is cut 4 pixels above cut_y.
    Flame(kernel::VariableThings* scene, int x, int y, int kind, int cut_y, const Bunsen* burner);
    ~Flame() override;

    void store(platform::ArchiveWriter& out) const override;
    // Flame kind 1 … 3, else ArchiveError.
    void load(platform::ArchiveReader& in) override;
    int give_kind() const override { return kind_code; }
    void draw(kernel::IndexedImage& target) override;
    bool stored_with_scene() const override { return false; }

    bool is_cut() const { return cut_flag; }
    // The lap series 0 … 2 of a cut flame.
    int lap_series() const { return lap; }
    const kernel::IndexedImage* give_image() const { return image.get(); }
    int give_x() const { return x; }
    int give_y() const { return y; }
    int give_width() const { return width; }
    int give_height() const { return height; }

    // The 24 shared frames; a picture that fails to load ends the program.
    static void load_bitmaps(chemistry::Laboratory& laboratory);
    static void free_bitmaps(chemistry::Laboratory& laboratory);
    // Frame i (0 … 3) of a series (1 … 3), flame or lap; null before loading.
    static const kernel::IndexedImage* frame_picture(int series, int i);
    static const kernel::IndexedImage* lap_picture(int series, int i);

    std::int32_t live = live_value;
    std::int32_t kind = 1;
    std::int32_t cut = 0;
    const Bunsen* burner = nullptr;
    std::int32_t frame = -1;

    static constexpr std::int32_t live_value = 830220;

    // For reading from a document.
    Flame();

private:
    void draw_frame();

    bool cut_flag = false;
    int lap = 0;
};

}  // namespace apparatus
