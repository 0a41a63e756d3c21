#pragma once
// The laboratory as the window shows it, written to a PNG: the scene's screen
// image through the shared palette, so that a picture for the README or a
// check shows exactly what the program draws.

#include <filesystem>
#include <string>

namespace kernel {
class IndexedImage;
class VariableThings;
}  // namespace kernel

namespace qvlab {

// The box (laboratory pixels, y up, edges included) a picture of the scene
// takes: every body but the bench and the overlays over them with a margin of
// 40, down to the bench's foot, within the screen image; the whole image when the bench stands alone.
struct PictureBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};
PictureBox picture_box(kernel::VariableThings& scene);

// Writes the box of the image as an 8-bit RGB PNG (beside the file first,
// then renamed over it); the reason when it could not.
std::string write_picture(const kernel::IndexedImage& image, const PictureBox& box, const std::filesystem::path& file);

}  // namespace qvlab
