#pragma once
// 8-bit images whose pixels are indices into the shared palette: the scene's
// screen and background, every body's cached picture, loaded bitmaps and
// overlay pictures. Coordinates are the laboratory's: x to the right, y upwards
// from 0. Operations that take laboratory y turn it into a stored row through
// the top-down flag; get_pixel, put_pixel, set_pixel and the flood fill address
// stored rows directly. Every primitive clips to the image.
//
// Indices with a fixed meaning here are in kernel/image/palette_indices.h: 234 is
// transparent, 235 … 237 are the substitution areas of a turned picture, 230
// and 231 are line colours that add to what is there, 219 is the white of text
// backgrounds and cleared boxes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/polycurve.h"
#include "kernel/geometry/transform.h"
#include "platform/text_raster.h"

namespace kernel {

class Pattern;
class RichText;

// Laid out like the platform's bitmap description. Rows are stride bytes,
// rounded up to a multiple of 4.
struct PixelBuffer {
    int type = 0;
    int width = 1;
    int height = 1;
    int stride = 4;
    std::uint16_t planes = 1;
    std::uint16_t bits_per_pixel = 8;
    std::vector<std::uint8_t> data;
};

// Width and height are taken as magnitudes and are at least 1 each.
PixelBuffer create_pixel_buffer(int w, int h, int bits_per_pixel);

class IndexedImage {
public:
    // Every stored byte, row padding included, is fill; substitution indices 234.
    IndexedImage(int w, int h, std::uint8_t fill, bool top_down);
    // An exact copy: pixels, flag, substitution indices and name.
    IndexedImage(const IndexedImage& other) = default;
    IndexedImage(IndexedImage&&) noexcept = default;
    IndexedImage& operator=(const IndexedImage&) = default;
    IndexedImage& operator=(IndexedImage&&) noexcept = default;
    virtual ~IndexedImage() = default;

    // The inclusive rectangle (y upwards, top ≥ bottom) clamped into src, rows
    // in bottom-up order; the caller gives the result its flag.
    static IndexedImage copy_area(const IndexedImage& src, int left, int top, int right, int bottom);
    // Stored rows bottom … top − 1 and columns left … right − 1 of src, in stored
    // order, clamped into src; keeps src's flag and substitution indices.
    static IndexedImage screen_copy(const IndexedImage& src, int left, int top, int right, int bottom);

    // A body picture turned and moved by transform, covering box of the
    // laboratory, sampled by nearest neighbour; outside the source it is
    // transparent. The source's substitution colours become 235, 236 and 237
    // with keep_keys, else transparent.
    static IndexedImage transformed_copy(const IndexedImage& src, const Transform2D& transform,
                                         const BoundingBox& box, bool keep_keys);

    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    int stride() const { return pixels_.stride; }
    bool top_down() const { return top_down_; }
    void set_top_down(bool top_down) { top_down_ = top_down; }
    const std::string& name() const { return name_; }
    // Keeps the first 10 characters, as a loaded bitmap's name.
    void set_name(std::string_view name);
    std::uint8_t substitution(int k) const { return substitution_[k]; }
    void set_substitution(int k, std::uint8_t index) { substitution_[k] = index; }
    const PixelBuffer& pixels() const { return pixels_; }
    std::uint8_t* row(int stored_row) { return pixels_.data.data() + static_cast<std::size_t>(stored_row) * stride(); }
    const std::uint8_t* row(int stored_row) const
    {
        return pixels_.data.data() + static_cast<std::size_t>(stored_row) * stride();
    }

    // Stored row y; writes only inside the image.
    void set_pixel(int x, int y, std::uint8_t v);
    // Stored row y; the caller keeps (x, y) inside the image.
    std::uint8_t get_pixel(int x, int y) const { return row(y)[x]; }
    void put_pixel(int x, int y, std::uint8_t v) { row(y)[x] = v; }

    // Columns x0 … x1 (either order) of laboratory row y.
    void fill_span(int x0, int x1, int y, std::uint8_t v);
    // Laboratory rows bottom … top, columns left … right, inclusive.
    void fill_rect(int left, int bottom, int right, int top, std::uint8_t v);
    // The box in white.
    void clear_box(const BoundingBox& box);

    // A Bresenham line thickened across its minor axis to width pixels and
    // dashed: of every 2 × dash pixels considered the first dash are drawn (2000
    // draws solid lines). Colours 230 and 231 add 1 or 2 to what is there.
    void draw_line(int x0, int y0, int x1, int y1, std::uint8_t colour, int width, int dash);

    // The edge's visible line (its second points), solid and one pixel wide.
    void draw_edge_line(const PolyEdge& edge, std::uint8_t colour);
    // The edge's segment, solid and five pixels wide.
    void draw_edge_thick(const PolyEdge& edge, std::uint8_t colour);
    // The visible lines of the outline's first line_count edges, or of all.
    void draw_polycurve(const PolyCurve& curve, std::uint8_t colour);
    void draw_polycurve_thick(const PolyCurve& curve, std::uint8_t colour);
    // Draws the outline, then floods the transparent region inside it, starting
    // just inside the first edge's visible line, with fill or, when a pattern is
    // given, with the pattern anchored at the image's origin. Works on stored
    // rows, as the bottom-up pictures it fills are kept.
    void fill_polycurve(const PolyCurve& curve, std::uint8_t outline_colour, std::uint8_t fill,
                        const Pattern* pattern);

    // Sprite transfers place the source's column 0 and row 0 at (x, y).
    // 235 and 237 show as 229; 234, 236 and 218 are skipped.
    void draw_sprite(int x, int y, const IndexedImage& sprite);
    // 234 is skipped and 212 takes the caller's index v.
    void draw_sprite_coloured(int x, int y, const IndexedImage& sprite, std::uint8_t v);
    // Opaque; the image's first row and column land at the clamped corner.
    void paste(int x, int y, const IndexedImage& image);
    // Restores the screen from the background (stored row y − 1 for laboratory
    // row y) where the mask is not transparent.
    void copy_through_mask(int x, int y, const IndexedImage& source, const IndexedImage& mask);
    // Restores a box of this top-down screen from the bottom-up background by
    // the same row rule.
    void copy_box_from(const BoundingBox& box, const IndexedImage& source);

    // Text in one palette index, the one nearest colour (red | green << 8 |
    // blue << 16); the text occupies rows y + 1 … y + cy. Returns the extent.
    platform::TextExtent draw_text(int x, int y, std::string_view text, std::uint32_t colour, int max_width,
                                   const platform::Font& font, bool keep_background);
    static platform::TextExtent text_extent(std::string_view text);
    // The labels' markup, segment by segment, in black in the two label fonts.
    void draw_rich_text(int x, int y, const RichText& text);

    // Whether the width-1 line passes over a pixel that is not transparent.
    bool line_hits_pixel(int x0, int y0, int x1, int y1) const;
    // The edge's segment moved by (x − p.x, y − p.y).
    bool edge_hits_pixel(const PolyEdge& edge, Point2D p, int x, int y) const;
    bool polycurve_hits_pixel(const PolyCurve& curve, Point2D p, int x, int y) const;

    // Every pixel of the reference index (the first stored pixel, or with
    // centre the one in the middle of the data) becomes the button face.
    void mark_button_face(bool centre);

private:
    int stored_row(int y) const { return top_down_ ? height() - 1 - y : y; }

    bool top_down_ = false;
    std::string name_;
    PixelBuffer pixels_;
    std::array<std::uint8_t, 3> substitution_{234, 234, 234};
};

}  // namespace kernel
