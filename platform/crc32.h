#pragma once
// The CRC-32 of IEEE 802.3 (the one zlib computes) that ends every file the
// program writes from an archive, so that a damaged file is known before any
// of it is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

std::uint32_t crc32(std::span<const std::byte> bytes);

// Appends the trailer: the CRC-32 of every byte before it, little-endian.
void append_crc32(std::vector<std::byte>& file);

// The bytes before a trailer that matches them, or nothing when the file is
// too short to hold one or its bytes do not match it.
std::optional<std::span<const std::byte>> bytes_before_crc32(std::span<const std::byte> file);

}  // namespace platform
