#pragma once
// Stands in for the platform's text output: a font is measured and a string is
// rendered white on black into a 1-bit mask, which the kernel then paints into
// its indexed images. The fonts come from fontconfig and are rasterised with
// FreeType without anti-aliasing, so text drawing is the same with or without a
// window. The program's "Arial" is Liberation Sans, which shares its metrics.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextExtent {
    int cx = 0;
    int cy = 0;
    bool operator==(const TextExtent&) const = default;
};

// A rendered string: width × height pixels, row 0 at the top, 1 where the text is.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] != 0; }
};

class Font {
public:
    // cell_height is the whole line in pixels, ascent plus descent, as the
    // platform's font height is given.
    Font(std::string family, int cell_height);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& family() const { return family_; }
    int cell_height() const { return cell_height_; }

    // Width is the sum of the glyph advances of the UTF-8 text; height is the
    // font's line (the same for every text, empty or not).
    TextExtent measure(std::string_view text) const;
    // Nothing when no font file could be opened; the extent equals measure().
    std::optional<TextMask> render(std::string_view text) const;

private:
    struct Face;
    // The face is opened on first use, so fonts can be program-wide globals.
    Face* face() const;

    std::string family_;
    int cell_height_;
    mutable std::unique_ptr<Face> face_;
    mutable bool tried_ = false;
};

// The two shared fonts of labels, notes and rich text: normal runs and the
// smaller subscripts and superscripts.
struct LabelFonts {
    Font normal{"Liberation Sans", 14};
    Font small{"Liberation Sans", 10};
};
extern LabelFonts label_fonts;

// The font text is measured in when no other is chosen (a plain memory device
// context's font).
extern Font default_font;

}  // namespace platform
