#pragma once
// A small tile of palette indices repeated over the plane: the fills of body
// parts (metal, cork, stripes, salt, tiles) and of the laboratory background.
// The tile is anchored at the origin of the image it fills: pixel (x, y) takes
// cell (x mod width, y mod height).

#include <cstdint>
#include <string_view>
#include <vector>

#include "chemistry/database/data_file.h"
#include "kernel/image/indexed_image.h"
#include "platform/archive.h"

namespace kernel {

class Pattern : public platform::Persistent {
    QV_DECLARE_PERSISTENT()

public:
    // Empty (0 × 0); only an archive load starts from here.
    Pattern() = default;
    // The "NPat" body: height lines of "=Row" and width colour names, top row
    // first.
    Pattern(chemistry::DataFile& reader, int width, int height);
    // The "LPat" body: the tile is the named bitmap; a bitmap that cannot be
    // loaded ends the program.
    explicit Pattern(std::string_view bitmap_name);

    unsigned width() const { return width_; }
    unsigned height() const { return height_; }
    // Row 0 is the bottom row.
    std::uint8_t cell(unsigned x, unsigned y) const { return cells_[y * width_ + x]; }

    // Fills n bytes from the tile, starting at column x of row y.
    void fill_span(std::uint8_t* destination, int n, int x, int y) const;

    // Width and height as 16 bits, then the cells.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

private:
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::vector<std::uint8_t> cells_;
};

}  // namespace kernel
