#pragma once
// A 32-bit picture (the optional true-colour pictures of chemical species). Each
// pixel is red | green << 8 | blue << 16, the platform's colour value order.

#include <cstdint>
#include <cstring>

#include "kernel/image/indexed_image.h"

namespace kernel {

class TrueColourImage {
public:
    TrueColourImage(int width, int height) : pixels_(create_pixel_buffer(width, height, 32)) {}

    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    const PixelBuffer& pixels() const { return pixels_; }

    // Stored row y; the caller keeps (x, y) inside the image.
    std::uint32_t get_pixel(int x, int y) const
    {
        std::uint32_t v;
        std::memcpy(&v, pixels_.data.data() + offset(x, y), sizeof v);
        return v;
    }
    void put_pixel(int x, int y, std::uint32_t v) { std::memcpy(pixels_.data.data() + offset(x, y), &v, sizeof v); }

private:
    std::size_t offset(int x, int y) const
    {
        return static_cast<std::size_t>(y) * pixels_.stride + static_cast<std::size_t>(x) * 4;
    }

    PixelBuffer pixels_;
};

}  // namespace kernel
