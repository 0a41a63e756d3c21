#pragma once
// The program's pictures, stored as resources and turned into indexed images of
// the shared palette, with the program's transparency and key conventions
// applied as they are loaded.
//
// File layouts read here (for whoever produces the resources):
// - "KMFDIB" 8-bit picture: a bitmap file: 14-byte file header (its offset field
//   is not used), an information header of at least 40 bytes (size, width,
//   height, planes, bit count, compression, image size, resolutions, colours
//   used, colours important; all little-endian), the colour table right after
//   the information header (colours used entries of blue, green, red, 0; 256
//   when colours used is 0), then the pixel rows right after the colour table,
//   bottom row first, each (width + 3) & ~3 bytes. Width and height must be
//   positive (no top-down files), compression 0, bit count 8, every pixel value
//   below the number of colours, and every byte inside the resource.
// - Key colours: with a transparent key, every pixel whose raw value equals that
//   of the bottom-left pixel becomes transparent (234). Then, unless the
//   top-left pixel is transparent, the top row's first three pixels name the
//   picture's substitution colours 1, 2 and 3 and become transparent themselves;
//   otherwise the substitution colours are 210.
// - "KMFDIB" 24-bit picture: the same headers, no colour table used; pixel rows
//   of blue, green, red bytes right after the information header, each padded
//   to a multiple of 4 bytes, bottom row first.
// - "KMFCUR" cursor: a cursor file: 6-byte header (reserved, type, image count,
//   16 bits each, count at least 1), 16-byte directory entries (width byte,
//   height byte, 0 meaning 256; colour count; reserved; hot spot x and y, 16
//   bits each; byte count and image offset, 32 bits each). At the first image's
//   offset: an information header of at least 40 bytes, two colour entries
//   (blue, green, red, 0), the colour mask and then the transparency mask, each
//   height rows of 1-bit pixels padded to 4 bytes, bottom row first, most
//   significant bit leftmost.
//
// Each loader returns null on success, else an error text; texts with %s are
// formats for the resource name, for the caller to show.

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "kernel/image/indexed_image.h"
#include "kernel/image/true_colour_image.h"

namespace kernel {

inline constexpr const char* bitmap_not_found = "Not found";
inline constexpr const char* bitmap_load_failed = "Failed to load BMP file %s";
inline constexpr const char* bitmap_not_uncompressed = "Can only load uncompressed (BI_RGB) files %s";
inline constexpr const char* bitmap_not_8bit = "Can only load 8bit, 256 colour BMP files %s";
inline constexpr const char* bitmap_not_24bit = "Can only load 24bit, true colour BMP files %s";
inline constexpr const char* cursor_load_failed = "Failed to load CUR file %s";

// An 8-bit "KMFDIB" picture. mark_keys turns pixels of substitution colours 1,
// 2 and 3 into 238, 239 and 240.
const char* load_bmp_resource(std::string_view name, std::unique_ptr<IndexedImage>& out, bool transparent_key,
                              bool mark_keys);
// The same from the bytes of a bitmap file.
const char* load_bmp(std::span<const std::byte> file, std::string_view name, std::unique_ptr<IndexedImage>& out,
                     bool transparent_key, bool mark_keys);

// A "KMFCUR" cursor as an image of two palette indices (the nearest to its two
// colours, also given back) with its transparent pixels 234.
const char* load_cur_resource(std::string_view name, std::unique_ptr<IndexedImage>& out, int& index0, int& index1);
const char* load_cur(std::span<const std::byte> file, std::unique_ptr<IndexedImage>& out, int& index0, int& index1);

// A 24-bit "KMFDIB" picture.
const char* load_bmp24_resource(std::string_view name, std::unique_ptr<TrueColourImage>& out);
const char* load_bmp24(std::span<const std::byte> file, std::unique_ptr<TrueColourImage>& out);

}  // namespace kernel
