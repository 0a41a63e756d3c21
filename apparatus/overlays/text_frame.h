#pragma once
// The dashed frame drawn round a bench note while it is moved or edited; it
// follows the pointer by the point at which it is held.

#include "kernel/geometry/point.h"
#include "kernel/scene/foreground_object.h"

namespace apparatus {

class TextFrame : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 10;

    // For reading from a document.
    TextFrame();
    // Round the note's rectangle (x0, y0)–(x1, y1), held at grab from its
    // lower-left corner.
    TextFrame(kernel::VariableThings* scene, kernel::Point2D grab, int x0, int y0, int x1, int y1);

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    bool is_on_screen(int, int) const override { return true; }
    int give_kind() const override { return kind_code; }
    void centre_on(kernel::Point2D p) override;
    void draw(kernel::IndexedImage& target) override;

    const kernel::IndexedImage* give_image() const { return image.get(); }
    kernel::Point2D give_position() const { return {x, y}; }

    kernel::Point2D grab_offset;

private:
    void build_image();
};

}  // namespace apparatus
