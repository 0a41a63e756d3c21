#pragma once
// Small pictures over the bench: the marker where a pipe or wire end is being
// dropped (FGDragDest), a picture centred on a point (FGHighlight), and the
// cursor picture a document may hold (Hand).

#include <cstdint>
#include <memory>

#include "kernel/scene/foreground_object.h"

namespace chemistry {
class Laboratory;
}

namespace apparatus {

class FGDragDest : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 4;

    FGDragDest();
    // Centred on (x, y).
    FGDragDest(kernel::VariableThings* scene, int x, int y);

    int give_kind() const override { return kind_code; }
    // The shared picture, after a load too.
    void draw(kernel::IndexedImage& target) override;
    kernel::Point2D give_position() const { return {x, y}; }

    static void load_bitmap(chemistry::Laboratory& laboratory);
    static void free_bitmap(chemistry::Laboratory& laboratory);
    static const kernel::IndexedImage* picture();
};

class FGHighlight : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 5;

    FGHighlight();
    // A picture the caller keeps, or one the highlight owns.
    FGHighlight(kernel::VariableThings* scene, int centre_x, int centre_y, const kernel::IndexedImage* picture);
    FGHighlight(kernel::VariableThings* scene, int centre_x, int centre_y, std::unique_ptr<kernel::IndexedImage> owned);

    // A new picture round the same centre; an owned picture it replaces is
    // freed.
    void set_image(const kernel::IndexedImage* picture);
    void set_image(std::unique_ptr<kernel::IndexedImage> owned);

    // The owner gives a loaded highlight its picture again.
    void load(platform::ArchiveReader& in) override;
    int give_kind() const override { return kind_code; }
    void draw(kernel::IndexedImage& target) override;

    bool owns_image() const { return image != nullptr; }
    const kernel::IndexedImage* give_picture() const { return picture; }
    kernel::Point2D give_centre() const { return {x + width / 2, y + height / 2}; }

private:
    void place_round(kernel::Point2D centre);

    const kernel::IndexedImage* picture = nullptr;
};

class Hand : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 2;

    Hand() = default;

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    int give_kind() const override { return kind_code; }
    void draw(kernel::IndexedImage& target) override;

    // The plus and no-go cursors, which the group frame shows as well.
    static void load_cursors(chemistry::Laboratory& laboratory);
    static void free_cursors(chemistry::Laboratory& laboratory);
    static const kernel::IndexedImage* plus_picture();
    static const kernel::IndexedImage* no_go_picture();

    std::int32_t plus = 0;
};

}  // namespace apparatus
