#pragma once
// The magnified scales beside a burette and beside a gas collector: the
// owner's picture with the marks and numbers round its current reading, the
// reading on the middle row, the liquid (or gas) shown in its colour through
// the picture's substitution pixels (212).

#include <cstdint>
#include <memory>

#include "kernel/geometry/point.h"
#include "kernel/scene/foreground_object.h"

namespace chemistry {
class Laboratory;
}

namespace apparatus {

class ScaleView : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    // The largest top a scale may have in a document.
    static constexpr double largest_top = 10000.0;

    void set_reading(double reading, std::uint8_t liquid_colour);
    void store(platform::ArchiveWriter& out) const override;
    // A reading or top that is no number, a top outside 0 … 10000, or a scale
    // place outside the picture raises ArchiveError.
    void load(platform::ArchiveReader& in) override;
    void draw(kernel::IndexedImage& target) override;

    const kernel::IndexedImage* give_image() const { return image.get(); }

    double level = -999.0;
    double top = 0.0;
    std::int32_t scale_x = 0;
    std::int32_t half_height = 0;
    kernel::Point2D position;
    std::uint8_t colour = 0;

protected:
    ScaleView() = default;
    // shift: how much further left and lower than the position the view stands.
    ScaleView(kernel::VariableThings* scene, kernel::Point2D at, double top_value, int shift,
              const kernel::IndexedImage* picture);
    // The picture's fresh copy with the marks drawn on it.
    void draw_scale();
    virtual const kernel::IndexedImage* shared_picture() const = 0;
    virtual void draw_marks() = 0;
    // A mark of that length left of the scale on the row, and its number.
    void mark(int row, int length, const long long* number);
};

class BuretteView : public ScaleView {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 0;

    BuretteView() = default;
    BuretteView(kernel::VariableThings* scene, kernel::Point2D at, double top_value);
    int give_kind() const override { return kind_code; }
    // Its burette owns it and stores it.
    bool stored_with_scene() const override { return false; }

    static void load_bitmap(chemistry::Laboratory& laboratory);
    static void free_bitmap(chemistry::Laboratory& laboratory);
    static const kernel::IndexedImage* picture();

private:
    const kernel::IndexedImage* shared_picture() const override { return picture(); }
    void draw_marks() override;
};

class GasTrapView : public ScaleView {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 1;
    // The most marks the view shows.
    static constexpr int most_marks = 7;

    GasTrapView() = default;
    GasTrapView(kernel::VariableThings* scene, kernel::Point2D at, double top_value);
    int give_kind() const override { return kind_code; }
    // Its collector makes it again at its first step after a load.
    bool stored_with_scene() const override { return false; }

    static void load_bitmap(chemistry::Laboratory& laboratory);
    static void free_bitmap(chemistry::Laboratory& laboratory);
    static const kernel::IndexedImage* picture();

private:
    const kernel::IndexedImage* shared_picture() const override { return picture(); }
    void draw_marks() override;
};

}  // namespace apparatus
