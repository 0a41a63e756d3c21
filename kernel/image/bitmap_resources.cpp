#include "kernel/image/bitmap_resources.h"

#include <array>
#include <cstdint>
#include <optional>

#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "platform/resources.h"

namespace kernel {

namespace {

constexpr std::size_t file_header_size = 14;
constexpr std::size_t info_header_size = 40;

// Little-endian reads that refuse to leave the resource.
class Bytes {
public:
    explicit Bytes(std::span<const std::byte> data) : data_(data) {}

    bool has(std::size_t offset, std::size_t n) const { return offset <= data_.size() && n <= data_.size() - offset; }
    std::uint8_t u8(std::size_t offset) const { return static_cast<std::uint8_t>(data_[offset]); }
    std::uint16_t u16(std::size_t offset) const
    {
        return static_cast<std::uint16_t>(u8(offset) | u8(offset + 1) << 8);
    }
    std::uint32_t u32(std::size_t offset) const
    {
        return static_cast<std::uint32_t>(u16(offset)) | static_cast<std::uint32_t>(u16(offset + 2)) << 16;
    }
    const std::uint8_t* at(std::size_t offset) const { return reinterpret_cast<const std::uint8_t*>(data_.data()) + offset; }

private:
    std::span<const std::byte> data_;
};

// The information header of a bitmap file, read only once its bytes are known
// to be there.
struct InfoHeader {
    std::size_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bit_count;
    std::uint32_t compression;
    std::uint32_t colours_used;
};

std::optional<InfoHeader> read_info_header(const Bytes& bytes, std::size_t at)
{
    if (!bytes.has(at, info_header_size))
        return std::nullopt;
    InfoHeader h{bytes.u32(at),
                 static_cast<std::int32_t>(bytes.u32(at + 4)),
                 static_cast<std::int32_t>(bytes.u32(at + 8)),
                 bytes.u16(at + 14),
                 bytes.u32(at + 16),
                 bytes.u32(at + 32)};
    if (h.size < info_header_size || !bytes.has(at, h.size))
        return std::nullopt;
    return h;
}

bool sane_size(const InfoHeader& h)
{
    // Pictures are small; the bound keeps row arithmetic far from overflow.
    constexpr std::int32_t largest = 1 << 15;
    return h.width > 0 && h.height > 0 && h.width <= largest && h.height <= largest;
}

// The header of an uncompressed picture of the given depth and a sane size, or
// the error text that refuses the file.
const char* read_picture_header(const Bytes& bytes, int bit_count, const char* wrong_depth, InfoHeader& header)
{
    const auto read = read_info_header(bytes, file_header_size);
    if (!read)
        return bitmap_load_failed;
    if (read->compression != 0)
        return bitmap_not_uncompressed;
    if (read->bit_count != bit_count)
        return wrong_depth;
    if (!sane_size(*read))
        return bitmap_load_failed;
    header = *read;
    return nullptr;
}

std::uint32_t colour_of(const std::uint8_t* entry)
{
    // Colour-table entries are blue, green, red, 0.
    return entry[2] | entry[1] << 8 | static_cast<std::uint32_t>(entry[0]) << 16;
}

}  // namespace

const char* load_bmp(std::span<const std::byte> file, std::string_view name, std::unique_ptr<IndexedImage>& out,
                     bool transparent_key, bool mark_keys)
{
    out.reset();
    const Bytes bytes(file);
    InfoHeader header;
    if (const char* refused = read_picture_header(bytes, 8, bitmap_not_8bit, header))
        return refused;
    if (header.colours_used > 256)
        return bitmap_load_failed;

    const std::size_t colour_count = header.colours_used == 0 ? 256 : header.colours_used;
    const std::size_t table_at = file_header_size + header.size;
    const std::size_t rows_at = table_at + colour_count * 4;
    const std::size_t row_bytes = (static_cast<std::size_t>(header.width) + 3) & ~std::size_t{3};
    if (!bytes.has(table_at, colour_count * 4) || !bytes.has(rows_at, row_bytes * header.height))
        return bitmap_load_failed;

    std::array<std::uint8_t, 256> mapped{};
    for (std::size_t i = 0; i < colour_count; ++i)
        mapped[i] = static_cast<std::uint8_t>(palette_manager.nearest_index(colour_of(bytes.at(table_at + i * 4))));

    const int width = header.width;
    const int height = header.height;
    auto image = std::make_unique<IndexedImage>(width, height, palette_index::transparent, false);
    const int key = transparent_key ? bytes.u8(rows_at) : -1;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* raw = bytes.at(rows_at + row_bytes * r);
        std::uint8_t* pixels = image->row(r);
        for (int c = 0; c < width; ++c) {
            if (raw[c] >= colour_count)
                return bitmap_load_failed;
            if (raw[c] != key)
                pixels[c] = mapped[raw[c]];
        }
    }

    for (int k = 0; k < 3; ++k)
        image->set_substitution(k, palette_index::default_key);
    std::uint8_t* top = image->row(height - 1);
    if (transparent_key && top[0] != palette_index::transparent) {
        // A picture narrower than three pixels names only the keys it has.
        for (int k = 0; k < std::min(width, 3); ++k) {
            image->set_substitution(k, top[k]);
            top[k] = palette_index::transparent;
        }
    }
    image->set_name(name);

    if (mark_keys) {
        const std::uint8_t marks[] = {palette_index::key_mark_1, palette_index::key_mark_2, palette_index::key_mark_3};
        for (int r = 0; r < height; ++r) {
            std::uint8_t* pixels = image->row(r);
            for (int c = 0; c < width; ++c)
                for (int k = 0; k < 3; ++k)
                    if (pixels[c] == image->substitution(k)) {
                        pixels[c] = marks[k];
                        break;
                    }
        }
    }
    out = std::move(image);
    return nullptr;
}

const char* load_bmp_resource(std::string_view name, std::unique_ptr<IndexedImage>& out, bool transparent_key,
                              bool mark_keys)
{
    out.reset();
    const auto file = platform::find_resource("KMFDIB", name);
    if (!file)
        return bitmap_not_found;
    return load_bmp(*file, name, out, transparent_key, mark_keys);
}

const char* load_cur(std::span<const std::byte> file, std::unique_ptr<IndexedImage>& out, int& index0, int& index1)
{
    out.reset();
    index0 = index1 = 0;
    const Bytes bytes(file);
    constexpr std::size_t directory_at = 6;
    if (!bytes.has(0, directory_at + 16) || bytes.u16(4) < 1)
        return cursor_load_failed;
    // In a cursor directory a width or height byte of 0 stands for 256.
    const int width = bytes.u8(directory_at) == 0 ? 256 : bytes.u8(directory_at);
    const int height = bytes.u8(directory_at + 1) == 0 ? 256 : bytes.u8(directory_at + 1);
    const std::size_t image_at = bytes.u32(directory_at + 12);
    const auto header = read_info_header(bytes, image_at);
    if (!header)
        return cursor_load_failed;
    const std::size_t colours_at = image_at + header->size;
    const std::size_t row_bytes = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t xor_at = colours_at + 8;
    const std::size_t and_at = xor_at + row_bytes * height;
    if (!bytes.has(colours_at, 8) || !bytes.has(xor_at, 2 * row_bytes * height))
        return cursor_load_failed;

    index0 = palette_manager.nearest_index(colour_of(bytes.at(colours_at)));
    index1 = palette_manager.nearest_index(colour_of(bytes.at(colours_at + 4)));
    auto image = std::make_unique<IndexedImage>(width, height, palette_index::transparent, false);
    auto bit = [&](std::size_t mask_at, int r, int c) {
        return (bytes.u8(mask_at + row_bytes * r + (c >> 3)) >> (7 - (c & 7))) & 1;
    };
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image->put_pixel(c, r, static_cast<std::uint8_t>(bit(xor_at, r, c) ? index1 : index0));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (bit(and_at, r, c))
                image->put_pixel(c, r, palette_index::transparent);
    out = std::move(image);
    return nullptr;
}

const char* load_cur_resource(std::string_view name, std::unique_ptr<IndexedImage>& out, int& index0, int& index1)
{
    out.reset();
    index0 = index1 = 0;
    const auto file = platform::find_resource("KMFCUR", name);
    if (!file)
        return bitmap_not_found;
    return load_cur(*file, out, index0, index1);
}

const char* load_bmp24(std::span<const std::byte> file, std::unique_ptr<TrueColourImage>& out)
{
    out.reset();
    const Bytes bytes(file);
    InfoHeader header;
    if (const char* refused = read_picture_header(bytes, 24, bitmap_not_24bit, header))
        return refused;
    const std::size_t rows_at = file_header_size + header.size;
    const std::size_t row_bytes = (static_cast<std::size_t>(header.width) * 3 + 3) & ~std::size_t{3};
    if (!bytes.has(rows_at, row_bytes * header.height))
        return bitmap_load_failed;

    auto image = std::make_unique<TrueColourImage>(header.width, header.height);
    for (int r = 0; r < header.height; ++r) {
        const std::uint8_t* raw = bytes.at(rows_at + row_bytes * r);
        for (int c = 0; c < header.width; ++c)
            image->put_pixel(c, r, colour_of(raw + 3 * c));
    }
    out = std::move(image);
    return nullptr;
}

const char* load_bmp24_resource(std::string_view name, std::unique_ptr<TrueColourImage>& out)
{
    out.reset();
    const auto file = platform::find_resource("KMFDIB", name);
    if (!file)
        return bitmap_not_found;
    return load_bmp24(*file, out);
}

}  // namespace kernel
