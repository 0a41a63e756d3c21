#include "apparatus/overlays/shared_pictures.h"

#include <string>

#include "kernel/image/bitmap_resources.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

[[noreturn]] void stop(const char* error, std::string_view name)
{
    if (std::string_view(error).find("%s") != std::string_view::npos)
        ::fatal_error(error, name);
    ::fatal_error("%s: %s", error, name);
}

}  // namespace

void load_shared_picture(std::string_view name, std::unique_ptr<kernel::IndexedImage>& out, bool transparent_key,
                         bool mark_keys)
{
    if (const char* error = kernel::load_bmp_resource(name, out, transparent_key, mark_keys))
        stop(error, name);
}

void load_shared_cursor(std::string_view name, std::unique_ptr<kernel::IndexedImage>& out)
{
    int first = 0;
    int second = 0;
    if (const char* error = kernel::load_cur_resource(name, out, first, second))
        stop(error, name);
}

void mark_red_for_substitution(kernel::IndexedImage& image)
{
    const auto red = static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(0x0000FF));
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column)
            if (image.get_pixel(column, row) == red)
                image.put_pixel(column, row, kernel::palette_index::caller_colour);
}

}  // namespace apparatus
