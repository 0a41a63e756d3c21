#include "platform/png_file.h"

#include <array>

#include <zlib.h>

#include "platform/crc32.h"

namespace platform {

namespace {

void put_u32(std::vector<std::byte>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::byte>(v >> shift & 0xFF));
}

void put_chunk(std::vector<std::byte>& out, const char (&kind)[5], std::span<const std::byte> body)
{
    put_u32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::byte>(kind[i]));
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, crc32(std::span<const std::byte>(out).subspan(start)));
}

}  // namespace

std::vector<std::byte> encode_png(std::span<const std::uint8_t> rgb, int width, int height)
{
    const std::size_t row_bytes = 3 * static_cast<std::size_t>(width);
    if (width <= 0 || height <= 0 || rgb.size() < row_bytes * static_cast<std::size_t>(height))
        return {};
    // Each row starts with its filter byte: none.
    std::vector<Bytef> raw;
    raw.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rgb.subspan(row_bytes * static_cast<std::size_t>(y), row_bytes);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::byte> packed(packed_size);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  9) != Z_OK)
        return {};
    packed.resize(packed_size);

    std::vector<std::byte> png;
    constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (unsigned char c : signature)
        png.push_back(static_cast<std::byte>(c));
    std::vector<std::byte> header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGB, deflate, the standard filters, no interlace.
    for (unsigned char c : {8, 2, 0, 0, 0})
        header.push_back(static_cast<std::byte>(c));
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", {});
    return png;
}

}  // namespace platform
