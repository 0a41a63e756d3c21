#pragma once
// The CRC-32 of IEEE 802.3 (the one zlib computes) that ends every file the
// program writes from an archive, so that a damaged file is known before any
// of it is read.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

std::uint32_t crc32(std::span<const std::byte> bytes);

}  // namespace platform
