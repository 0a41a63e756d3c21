#include "tools/qvlab/picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernel/bodies/rigid_body.h"
#include "kernel/image/indexed_image.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scene/foreground_object.h"
#include "kernel/scene/variable_things.h"
#include "platform/paths.h"
#include "platform/png_file.h"

namespace qvlab {

namespace {

constexpr int margin = 40;

}  // namespace

PictureBox picture_box(kernel::VariableThings& scene)
{
    const kernel::IndexedImage& image = scene.screen_image();
    const PictureBox whole{0, 0, image.width() - 1, image.height() - 1};
    kernel::BoundingBox around;
    kernel::BodyArray& bodies = scene.bodies();
    for (int i = 0; i < bodies.count(); ++i) {
        const kernel::RigidBody* body = bodies.get(i);
        if (body && body != scene.give_bench()) {
            around.include(body->bounds.give_min());
            around.include({body->bounds.max_x, body->bounds.max_y});
        }
    }
    // The overlays over them too: a burette's magnified scale, a label.
    if (around.min_x <= around.max_x)
        for (kernel::ForegroundObject* object : scene.foreground_objects()) {
            const kernel::BoundingBox& rect = object->give_rect();
            if (rect.min_x <= rect.max_x) {
                around.include(rect.give_min());
                around.include({rect.max_x, rect.max_y});
            }
        }
    if (around.min_x > around.max_x)
        return whole;
    return {std::max(whole.left, around.min_x - margin), whole.bottom, std::min(whole.right, around.max_x + margin),
            std::min(whole.top, around.max_y + margin)};
}

std::string write_picture(const kernel::IndexedImage& image, const PictureBox& box, const std::filesystem::path& file)
{
    if (box.left < 0 || box.bottom < 0 || box.right >= image.width() || box.top >= image.height() ||
        box.right < box.left || box.top < box.bottom)
        return "the picture's box lies outside the laboratory";
    const int width = box.right - box.left + 1;
    const int height = box.top - box.bottom + 1;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The screen image's rows run down the window, the laboratory's y up it.
    for (int y = box.top; y >= box.bottom; --y)
        for (int x = box.left; x <= box.right; ++x) {
            const std::uint32_t colour = kernel::palette_manager.rgb_of(image.get_pixel(x, image.height() - 1 - y));
            rgb.push_back(static_cast<std::uint8_t>(colour >> 16 & 0xFF));
            rgb.push_back(static_cast<std::uint8_t>(colour >> 8 & 0xFF));
            rgb.push_back(static_cast<std::uint8_t>(colour & 0xFF));
        }
    const std::vector<std::byte> png = platform::encode_png(rgb, width, height);
    if (png.empty() || !platform::write_file_atomically(file, png.data(), png.size()))
        return "cannot write " + file.string();
    return {};
}

}  // namespace qvlab
