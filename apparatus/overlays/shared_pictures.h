#pragma once
// Loading the overlays' shared pictures and cursors when the laboratory is
// built: a picture that fails to load ends the program with the loader's
// message and the picture's name.

#include <memory>
#include <string_view>

#include "kernel/image/indexed_image.h"

namespace apparatus {

void load_shared_picture(std::string_view name, std::unique_ptr<kernel::IndexedImage>& out, bool transparent_key,
                         bool mark_keys);
void load_shared_cursor(std::string_view name, std::unique_ptr<kernel::IndexedImage>& out);
// Every pixel of the palette index nearest to pure red becomes the
// substitution index 212.
void mark_red_for_substitution(kernel::IndexedImage& image);

}  // namespace apparatus
