#pragma once
// The laboratory's fume cupboard: an outlined, pattern-filled shape on the
// background with a rectangular vent box. Gas let out inside the vent box
// leaves the laboratory instead of going into the room air. The laboratory
// definition owns the one cupboard its `=FumeCupboard` block describes; the
// apparatus asks it through `vented_point` and `vented_box`, and each new
// scene shows a visible one through a `FumeCupboardBackdrop`.
//
// Block, after the `=FumeCupboard` line:
//     NPcv n, then n =Pnl lines     the outline
//     =Pat name                     a pattern (named object kind 1)
//     =Col name                     a colour (named object kind 3)
//     =VentBox x1 y1 x2 y2          min x, min y, max x, max y
//     =Visible True|False           a hidden cupboard's vent takes nothing

#include <cstdint>
#include <memory>

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/polycurve.h"
#include "kernel/image/indexed_image.h"
#include "kernel/image/pattern.h"
#include "kernel/scene/background_object.h"

namespace chemistry {
class DataFile;
}

namespace kernel {

class FumeCupboard : public BackgroundObject {
    QV_DECLARE_PERSISTENT()

public:
    // Reads the block; an invalid outline is the data-file error "Non valid
    // polycurve for fume cupboard".
    explicit FumeCupboard(chemistry::DataFile& in);

    // Copies the picture at the box's min corner, its transparent pixels
    // skipped.
    BoundingBox draw(IndexedImage& target, const BoundingBox& own_box) override;

    // Whether the vent wholly holds the box (edges may touch); never when hidden.
    bool vent_holds_box(const BoundingBox& object_box) const;
    // Whether the point lies in the vent box, edges included; never when hidden.
    bool vent_holds_point(Point2D point) const;

    bool is_visible() const { return visible != 0; }
    const BoundingBox& give_vent_box() const { return vent_box; }
    const IndexedImage& give_image() const { return *image; }
    const Pattern* give_pattern() const { return pattern; }
    std::uint8_t give_colour() const { return colour; }

    // The pattern by reference, colour, visible, vent box, then the outline;
    // loading builds the picture again.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

private:
    FumeCupboard();
    // The box from the outline's vertices, each ±1 pixel with the box margin.
    void set_box_from_outline();
    void build_image();

    std::unique_ptr<IndexedImage> image;
    // The definition's named pattern, or own_pattern once read from an archive.
    const Pattern* pattern = nullptr;
    std::unique_ptr<Pattern> own_pattern;
    std::uint8_t colour = 0;
    PolyCurve outline;
    int visible = 0;
    BoundingBox vent_box;
};

// The laboratory's cupboard in one scene's background: draws it and is never
// written into documents. The laboratory outlives every scene.
class FumeCupboardBackdrop : public BackgroundObject {
public:
    explicit FumeCupboardBackdrop(FumeCupboard& cupboard);
    BoundingBox draw(IndexedImage& target, const BoundingBox& own_box) override;

private:
    FumeCupboard& cupboard;
};

// The laboratory's cupboard, when there is a laboratory whose definition has one.
FumeCupboard* laboratory_fume_cupboard();
// Whether the laboratory's cupboard takes away gas let out at the point, or
// the gases of a vessel with this box.
bool vented_point(Point2D point);
bool vented_box(const BoundingBox& box);

}  // namespace kernel
