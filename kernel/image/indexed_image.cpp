#include "kernel/image/indexed_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kernel/image/palette_indices.h"

namespace kernel {

PixelBuffer create_pixel_buffer(int w, int h, int bits_per_pixel)
{
    PixelBuffer buffer;
    buffer.width = std::max(std::abs(w), 1);
    buffer.height = std::max(std::abs(h), 1);
    buffer.bits_per_pixel = static_cast<std::uint16_t>(bits_per_pixel);
    buffer.stride = (buffer.width * (bits_per_pixel / 8) + 3) & ~3;
    buffer.data.resize(static_cast<std::size_t>(buffer.stride) * buffer.height);
    return buffer;
}

IndexedImage::IndexedImage(int w, int h, std::uint8_t fill, bool top_down)
    : top_down_(top_down), pixels_(create_pixel_buffer(w, h, 8))
{
    std::fill(pixels_.data.begin(), pixels_.data.end(), fill);
}

void IndexedImage::set_name(std::string_view name)
{
    name_ = std::string(name.substr(0, 10));
}

IndexedImage IndexedImage::copy_area(const IndexedImage& src, int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    right = std::min(right, src.width() - 1);
    top = std::min(top, src.height() - 1);
    IndexedImage out(right - left + 1, top - bottom + 1, 0, false);
    out.substitution_ = src.substitution_;
    const int columns = right - left + 1;
    for (int k = 0; columns > 0 && k < top - bottom + 1; ++k)
        std::memcpy(out.row(k), src.row(src.stored_row(bottom + k)) + left, static_cast<std::size_t>(columns));
    return out;
}

IndexedImage IndexedImage::screen_copy(const IndexedImage& src, int left, int top, int right, int bottom)
{
    // The copied rectangle is clamped into src, so a selection that runs off the
    // laboratory copies what lies inside it.
    left = std::clamp(left, 0, src.width());
    right = std::clamp(right, 0, src.width());
    bottom = std::clamp(bottom, 0, src.height());
    top = std::clamp(top, 0, src.height());
    IndexedImage out(right - left, top - bottom, 0, src.top_down_);
    out.substitution_ = src.substitution_;
    for (int r = bottom; r < top && right > left; ++r)
        std::memcpy(out.row(r - bottom), src.row(r) + left, static_cast<std::size_t>(right - left));
    return out;
}

namespace {

// A position in 18.14 fixed point. Transforms read from documents may hold any
// double, so the value is bounded before it becomes an integer.
std::int64_t fixed14(double v)
{
    constexpr double limit = static_cast<double>(std::int64_t{1} << 50);
    return static_cast<std::int64_t>(std::clamp(v * 16384.0, -limit, limit));
}

}  // namespace

IndexedImage IndexedImage::transformed_copy(const IndexedImage& src, const Transform2D& transform,
                                            const BoundingBox& box, bool keep_keys)
{
    // An empty box would otherwise become an image of its huge sentinel extent.
    if (box.max_x < box.min_x || box.max_y < box.min_y) {
        IndexedImage out(1, 1, palette_index::transparent, src.top_down_);
        out.substitution_ = src.substitution_;
        return out;
    }
    IndexedImage out(box.max_x - box.min_x + 1, box.max_y - box.min_y + 1, palette_index::transparent,
                     src.top_down_);
    out.substitution_ = src.substitution_;

    const Transform2D inverse = transform.inverse_rotation();
    const std::int64_t fx = fixed14(inverse.a);
    const std::int64_t fy = fixed14(inverse.b);
    const std::int64_t gx = fixed14(inverse.c);
    const std::int64_t gy = fixed14(inverse.d);
    std::int64_t row_x = fixed14(inverse.c * box.min_y + inverse.a * box.min_x + inverse.tx) + 8192;
    std::int64_t row_y = fixed14(inverse.d * box.min_y + inverse.b * box.min_x + inverse.ty) + 8192;
    const std::int64_t limit_x = static_cast<std::int64_t>(src.width()) << 14;
    const std::int64_t limit_y = static_cast<std::int64_t>(src.height()) << 14;

    const std::uint8_t outside = palette_index::transparent;
    const std::array<std::uint8_t, 3> keys = keep_keys
        ? std::array<std::uint8_t, 3>{palette_index::substitution_1, palette_index::substitution_2,
                                      palette_index::substitution_3}
        : std::array<std::uint8_t, 3>{outside, outside, outside};
    for (int r = 0; r < out.height(); ++r) {
        std::uint8_t* line = out.row(r);
        std::int64_t sx = row_x;
        std::int64_t sy = row_y;
        for (int c = 0; c < out.width(); ++c, sx += fx, sy += fy) {
            if (sx < 0 || sx >= limit_x || sy < 0 || sy >= limit_y)
                continue;
            std::uint8_t p = src.get_pixel(static_cast<int>(sx >> 14), static_cast<int>(sy >> 14));
            for (int k = 0; k < 3; ++k) {
                if (p == src.substitution_[k]) {
                    p = keys[k];
                    break;
                }
            }
            line[c] = p;
        }
        row_x += gx;
        row_y += gy;
    }
    return out;
}

void IndexedImage::set_pixel(int x, int y, std::uint8_t v)
{
    if (x >= 0 && x < width() && y >= 0 && y < height())
        row(y)[x] = v;
}

void IndexedImage::fill_span(int x0, int x1, int y, std::uint8_t v)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y < 0 || y >= height() || x1 < 0 || x0 >= width())
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width() - 1);
    std::memset(row(stored_row(y)) + x0, v, static_cast<std::size_t>(x1 - x0 + 1));
}

void IndexedImage::fill_rect(int left, int bottom, int right, int top, std::uint8_t v)
{
    bottom = std::max(bottom, 0);
    top = std::min(top, height() - 1);
    for (int y = bottom; y <= top; ++y)
        fill_span(left, right, y, v);
}

void IndexedImage::clear_box(const BoundingBox& box)
{
    fill_rect(box.min_x, box.min_y, box.max_x, box.max_y, palette_index::white);
}

void IndexedImage::draw_sprite(int x, int y, const IndexedImage& sprite)
{
    const int x_begin = std::max(x, 0);
    const int x_end = std::min(x + sprite.width(), width());
    const int y_end = std::min(y + sprite.height(), height());
    for (int yy = std::max(y, 0); yy < y_end; ++yy) {
        std::uint8_t* out = row(stored_row(yy));
        const std::uint8_t* in = sprite.row(sprite.stored_row(yy - y));
        for (int xx = x_begin; xx < x_end; ++xx) {
            const std::uint8_t p = in[xx - x];
            if (p == palette_index::substitution_1 || p == palette_index::substitution_3)
                out[xx] = palette_index::substitution_shown;
            else if (p != palette_index::transparent && p != palette_index::substitution_2 &&
                     p != palette_index::sprite_skip)
                out[xx] = p;
        }
    }
}

void IndexedImage::draw_sprite_coloured(int x, int y, const IndexedImage& sprite, std::uint8_t v)
{
    const int x_begin = std::max(x, 0);
    const int x_end = std::min(x + sprite.width(), width());
    const int y_end = std::min(y + sprite.height(), height());
    for (int yy = std::max(y, 0); yy < y_end; ++yy) {
        std::uint8_t* out = row(stored_row(yy));
        const std::uint8_t* in = sprite.row(sprite.stored_row(yy - y));
        for (int xx = x_begin; xx < x_end; ++xx) {
            const std::uint8_t p = in[xx - x];
            if (p == palette_index::caller_colour)
                out[xx] = v;
            else if (p != palette_index::transparent)
                out[xx] = p;
        }
    }
}

void IndexedImage::paste(int x, int y, const IndexedImage& image)
{
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int columns = std::min(image.width(), width() - x0);
    if (columns <= 0)
        return;
    for (int r = 0; r < image.height(); ++r) {
        const int target = image.top_down_ == top_down_ ? y0 + r : height() - 1 - (y0 + r);
        if (target < 0 || target >= height())
            continue;
        std::memcpy(row(target) + x0, image.row(r), static_cast<std::size_t>(columns));
    }
}

void IndexedImage::copy_through_mask(int x, int y, const IndexedImage& source, const IndexedImage& mask)
{
    const int x_begin = std::max(x, 0);
    const int x_end = std::min({x + mask.width(), width(), source.width()});
    const int y_end = std::min({y + mask.height(), height(), source.height() + 1});
    for (int yy = std::max(y, 1); yy < y_end; ++yy) {
        std::uint8_t* out = row(stored_row(yy));
        const std::uint8_t* in = source.row(yy - 1);
        const std::uint8_t* m = mask.row(mask.stored_row(yy - y));
        for (int xx = x_begin; xx < x_end; ++xx)
            if (m[xx - x] != palette_index::transparent)
                out[xx] = in[xx];
    }
}

void IndexedImage::copy_box_from(const BoundingBox& box, const IndexedImage& source)
{
    const int x0 = std::max(box.min_x, 0);
    const int x1 = std::min({box.max_x, width() - 1, source.width() - 1});
    if (x1 < x0)
        return;
    for (int y = std::max(box.min_y, 1); y <= box.max_y; ++y) {
        const int target = height() - 1 - y;
        if (target < 0 || y - 1 >= source.height())
            break;
        std::memcpy(row(target) + x0, source.row(y - 1) + x0, static_cast<std::size_t>(x1 - x0 + 1));
    }
}

void IndexedImage::mark_button_face(bool centre)
{
    // In a one-row image the middle offset can reach the end of the data.
    const std::size_t middle = static_cast<std::size_t>(height()) * stride() / 2 + width() / 2;
    const std::uint8_t reference = pixels_.data[centre ? std::min(middle, pixels_.data.size() - 1) : 0];
    for (int r = 0; r < height(); ++r) {
        std::uint8_t* p = row(r);
        for (int c = 0; c < width(); ++c)
            if (p[c] == reference)
                p[c] = palette_index::button_face;
    }
}

}  // namespace kernel
