#include "kernel/image/pattern.h"

#include <memory>

#include "kernel/image/bitmap_resources.h"
#include "kernel/image/palette_manager.h"
#include "platform/messages.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Pattern, platform::Persistent, 1);

namespace {

// A document stores the sizes in 16 bits, so a larger tile could not be saved.
constexpr int largest_side = 0xFFFF;

}  // namespace

Pattern::Pattern(chemistry::DataFile& reader, int width, int height)
{
    if (width < 1)
        reader.fatal_error("Minimum pattern width of 1");
    if (height < 1)
        reader.fatal_error("Minimum pattern height of 1");
    if (width > largest_side)
        reader.fatal_error("Maximum pattern width of 65535");
    if (height > largest_side)
        reader.fatal_error("Maximum pattern height of 65535");
    width_ = static_cast<std::uint32_t>(width);
    height_ = static_cast<std::uint32_t>(height);
    cells_.assign(static_cast<std::size_t>(width_) * height_, 0);
    for (int r = height - 1; r >= 0; --r) {
        reader.expect_identifier("=Row");
        for (int c = 0; c < width; ++c) {
            const std::string name = reader.read_constant_copy();
            const auto* colour =
                static_cast<const std::uint32_t*>(reader.find_named_object(name, chemistry::NamedKind::colour));
            if (colour)
                cells_[static_cast<std::size_t>(r) * width_ + c] =
                    static_cast<std::uint8_t>(palette_manager.nearest_index(*colour & 0xFFFFFF));
        }
    }
}

Pattern::Pattern(std::string_view bitmap_name)
{
    std::unique_ptr<IndexedImage> tile;
    if (const char* failure = load_bmp_resource(bitmap_name, tile, false, false)) {
        if (std::string_view(failure).find("%s") != std::string_view::npos)
            fatal_error(failure, bitmap_name);
        fatal_error("%s: %s", failure, bitmap_name);
    }
    width_ = static_cast<std::uint32_t>(tile->width());
    height_ = static_cast<std::uint32_t>(tile->height());
    cells_.resize(static_cast<std::size_t>(width_) * height_);
    for (std::uint32_t r = 0; r < height_; ++r)
        for (std::uint32_t c = 0; c < width_; ++c)
            cells_[r * width_ + c] = tile->get_pixel(static_cast<int>(c), static_cast<int>(r));
}

void Pattern::fill_span(std::uint8_t* destination, int n, int x, int y) const
{
    const std::uint8_t* row = cells_.data() + static_cast<std::size_t>(static_cast<std::uint32_t>(y) % height_) * width_;
    std::uint32_t column = static_cast<std::uint32_t>(x) % width_;
    for (int i = 0; i < n; ++i) {
        destination[i] = row[column];
        if (++column == width_)
            column = 0;
    }
}

void Pattern::store(platform::ArchiveWriter& out) const
{
    out.write_u16(static_cast<std::uint16_t>(width_));
    out.write_u16(static_cast<std::uint16_t>(height_));
    out.write_bytes(std::as_bytes(std::span(cells_)));
}

void Pattern::load(platform::ArchiveReader& in)
{
    const std::uint32_t width = in.read_u16();
    const std::uint32_t height = in.read_u16();
    // An empty tile would leave fill_span nothing to take its remainder by.
    if (width == 0 || height == 0)
        in.fail("Pattern of width or height 0");
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(width) * height);
    in.read_bytes(std::as_writable_bytes(std::span(cells)));
    width_ = width;
    height_ = height;
    cells_ = std::move(cells);
}

}  // namespace kernel
