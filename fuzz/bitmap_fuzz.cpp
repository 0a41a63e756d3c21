// Feeds arbitrary bytes to the three picture loaders. Any outcome but an image
// or an error text is a fault.

#include <cstddef>
#include <cstdint>

#include "kernel/image/bitmap_resources.h"
#include "kernel/image/palette_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool palette_built = [] {
        kernel::palette_manager.create_palette();
        return true;
    }();
    (void)palette_built;
    const auto bytes = std::as_bytes(std::span(data, size));
    std::unique_ptr<kernel::IndexedImage> image;
    kernel::load_bmp(bytes, "fuzz", image, true, true);
    int index0 = 0;
    int index1 = 0;
    kernel::load_cur(bytes, image, index0, index1);
    std::unique_ptr<kernel::TrueColourImage> picture;
    kernel::load_bmp24(bytes, picture);
    return 0;
}
