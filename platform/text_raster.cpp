#include "platform/text_raster.h"

#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform {

LabelFonts label_fonts;
Font default_font{"Liberation Sans", 16};

namespace {

// Decodes UTF-8; a malformed sequence yields U+FFFD and resynchronises on the
// next byte, so no text can make the decoder read past its end.
std::vector<char32_t> decode_utf8(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                good = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!good) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string find_font_file(const std::string& family)
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return {};
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* path = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return file;
}

}  // namespace

struct Font::Face {
    struct Glyph {
        int advance = 0;
        int left = 0;
        int top = 0;
        int width = 0;
        int rows = 0;
        std::vector<std::uint8_t> bits;  // one byte per pixel
    };

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int ascent = 0;
    int height = 0;
    std::unordered_map<char32_t, Glyph> glyphs;

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    const Glyph& glyph(char32_t cp)
    {
        auto found = glyphs.find(cp);
        if (found != glyphs.end())
            return found->second;
        Glyph g;
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(bitmap.width);
            g.rows = static_cast<int>(bitmap.rows);
            g.bits.resize(static_cast<std::size_t>(g.width) * g.rows);
            for (int r = 0; r < g.rows; ++r) {
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
                for (int c = 0; c < g.width; ++c)
                    g.bits[static_cast<std::size_t>(r) * g.width + c] = (row[c >> 3] >> (7 - (c & 7))) & 1;
            }
        }
        return glyphs.emplace(cp, std::move(g)).first->second;
    }
};

Font::Font(std::string family, int cell_height) : family_(std::move(family)), cell_height_(cell_height) {}

Font::~Font() = default;

Font::Face* Font::face() const
{
    if (tried_)
        return face_.get();
    tried_ = true;
    std::string file = find_font_file(family_);
    if (file.empty())
        return nullptr;
    auto f = std::make_unique<Face>();
    if (FT_Init_FreeType(&f->library) != 0 || FT_New_Face(f->library, file.c_str(), 0, &f->face) != 0)
        return nullptr;
    // The platform's font height is the whole cell, ascent plus descent, not the em.
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = static_cast<FT_Long>(cell_height_) << 6;
    if (FT_Request_Size(f->face, &request) != 0)
        return nullptr;
    const FT_Size_Metrics& metrics = f->face->size->metrics;
    f->ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    f->height = f->ascent + static_cast<int>((-metrics.descender + 63) >> 6);
    face_ = std::move(f);
    return face_.get();
}

TextExtent Font::measure(std::string_view text) const
{
    Face* f = face();
    if (!f)
        return {0, cell_height_};
    TextExtent extent{0, f->height};
    for (char32_t cp : decode_utf8(text))
        extent.cx += f->glyph(cp).advance;
    return extent;
}

std::optional<TextMask> Font::render(std::string_view text) const
{
    Face* f = face();
    if (!f)
        return std::nullopt;
    TextExtent extent = measure(text);
    TextMask mask{extent.cx, extent.cy, std::vector<std::uint8_t>(static_cast<std::size_t>(extent.cx) * extent.cy)};
    int pen = 0;
    for (char32_t cp : decode_utf8(text)) {
        const Face::Glyph& g = f->glyph(cp);
        for (int r = 0; r < g.rows; ++r) {
            int y = f->ascent - g.top + r;
            if (y < 0 || y >= mask.height)
                continue;
            for (int c = 0; c < g.width; ++c) {
                int x = pen + g.left + c;
                if (x >= 0 && x < mask.width && g.bits[static_cast<std::size_t>(r) * g.width + c])
                    mask.pixels[static_cast<std::size_t>(y) * mask.width + x] = 1;
            }
        }
        pen += g.advance;
    }
    return mask;
}

}  // namespace platform
