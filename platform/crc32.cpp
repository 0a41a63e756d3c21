#include "platform/crc32.h"

#include <array>

namespace platform {

namespace {

constexpr std::uint32_t reflected_polynomial = 0xEDB88320u;
constexpr std::size_t crc32_length = 4;

constexpr std::array<std::uint32_t, 256> make_table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? reflected_polynomial ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> table = make_table();

}  // namespace

std::uint32_t crc32(std::span<const std::byte> bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::byte b : bytes)
        c = table[(c ^ static_cast<std::uint32_t>(b)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void append_crc32(std::vector<std::byte>& file)
{
    const std::uint32_t crc = crc32(file);
    for (std::size_t i = 0; i < crc32_length; ++i)
        file.push_back(static_cast<std::byte>((crc >> (8 * i)) & 0xFFu));
}

std::optional<std::span<const std::byte>> bytes_before_crc32(std::span<const std::byte> file)
{
    if (file.size() < crc32_length)
        return std::nullopt;
    const std::span<const std::byte> body = file.first(file.size() - crc32_length);
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < crc32_length; ++i)
        stored |= std::to_integer<std::uint32_t>(file[body.size() + i]) << (8 * i);
    if (stored != crc32(body))
        return std::nullopt;
    return body;
}

}  // namespace platform
