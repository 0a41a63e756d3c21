#pragma once
// A picture written as a PNG file: 8-bit RGB rows, the top row first.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The PNG file of width × height pixels, each three bytes (red, green, blue)
// in rows from the top; empty when rgb holds fewer bytes than that.
std::vector<std::byte> encode_png(std::span<const std::uint8_t> rgb, int width, int height);

}  // namespace platform
