#include "apparatus/overlays/flame.h"

#include <algorithm>
#include <string>

#include "apparatus/heating/bunsen.h"
#include "apparatus/overlays/shared_pictures.h"
#include "kernel/geometry/random_int.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Flame, kernel::ForegroundObject, 1);

namespace {

using Series = std::array<std::unique_ptr<kernel::IndexedImage>, Flame::frame_count>;
std::array<Series, Flame::series_count> flame_frames;
std::array<Series, Flame::series_count> lap_frames;

constexpr std::array<const char*, Flame::series_count> series_names{"qu", "half", "new"};
// Room over and under the flame that its box keeps.
constexpr int box_margin = 4;

void load_series(Series& series, const std::string& prefix, const std::string& suffix)
{
    for (int i = 0; i < Flame::frame_count; ++i) {
        load_shared_picture(prefix + std::to_string(i + 1) + suffix, series[static_cast<std::size_t>(i)], true, true);
    }
}

const kernel::IndexedImage* picture(const std::array<Series, Flame::series_count>& all, int series, int i)
{
    if (series < 1 || series > Flame::series_count || i < 0 || i >= Flame::frame_count)
        return nullptr;
    return all[static_cast<std::size_t>(series - 1)][static_cast<std::size_t>(i)].get();
}

}  // namespace

void Flame::load_bitmaps(chemistry::Laboratory&)
{
    for (std::size_t s = 0; s < series_names.size(); ++s) {
        load_series(flame_frames[s], std::string(series_names[s]) + "flame", "_bmp");
        load_series(lap_frames[s], std::string(series_names[s]) + "fmlap", "_bmp");
    }
}

void Flame::free_bitmaps(chemistry::Laboratory&)
{
    for (auto* all : {&flame_frames, &lap_frames})
        for (Series& series : *all)
            for (auto& frame : series)
                frame.reset();
}

const kernel::IndexedImage* Flame::frame_picture(int series, int i) { return picture(flame_frames, series, i); }

const kernel::IndexedImage* Flame::lap_picture(int series, int i) { return picture(lap_frames, series, i); }

Flame::Flame() = default;

Flame::Flame(kernel::VariableThings* scene, int at_x, int at_y, int flame_kind, int cut_y, const Bunsen* burner)
    : kernel::ForegroundObject(scene, kernel::foreground_depth::viewer),
      kind(std::clamp(flame_kind, 1, series_count)),
      cut(cut_y + box_margin),
      burner(burner)
{
    const kernel::IndexedImage* fourth = frame_picture(kind, frame_count - 1);
    const int w = fourth ? fourth->width() : 1;
    const int h = fourth ? fourth->height() : 1;
    y = at_y;
    if (y + h < cut || y >= cut) {
        width = w;
        height = h;
    } else {
        cut_flag = true;
        height = cut - y;
        lap = std::clamp((h + y - cut) / lap_step, 0, series_count - 1);
        const kernel::IndexedImage* lap_first = lap_picture(lap + 1, 0);
        width = std::max(w, lap_first ? lap_first->width() : 0);
    }
    x = at_x + (1 - width) / 2;
    box = {x, y - box_margin, x + width, y + height + box_margin};
    draw_frame();
}

Flame::~Flame() { live = 0; }

void Flame::draw_frame()
{
    if (!frame_picture(kind, 0))
        return;
    int chosen = kernel::random_int(frame_count);
    while (chosen == frame)
        chosen = kernel::random_int(frame_count);
    frame = chosen;
    const kernel::IndexedImage& picture = *frame_picture(kind, frame);
    if (cut_flag) {
        image = std::make_unique<kernel::IndexedImage>(width, height, std::uint8_t{234}, false);
        image->draw_sprite((width - picture.width()) / 2, 0, picture);
        if (const kernel::IndexedImage* spread = lap_picture(lap + 1, frame))
            image->draw_sprite((width - spread->width()) / 2, std::max(0, height - spread->height()), *spread);
    } else {
        image = std::make_unique<kernel::IndexedImage>(
            kernel::IndexedImage::copy_area(picture, 0, height - 1, width - 1, 0));
        image->set_top_down(picture.top_down());
    }
    const std::array<std::uint8_t, 3> slots = burner ? burner->palette_slots : std::array<std::uint8_t, 3>{};
    for (int row = 0; row < image->height(); ++row)
        for (int column = 0; column < image->width(); ++column)
            for (std::size_t zone = 0; zone < zone_indices.size(); ++zone)
                if (image->get_pixel(column, row) == zone_indices[zone])
                    image->put_pixel(column, row, slots[zone]);
}

void Flame::draw(kernel::IndexedImage& target)
{
    if (image)
        target.draw_sprite(x, y, *image);
}

void Flame::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    out.write_i32(kind);
    out.write_i32(cut);
}

void Flame::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    kind = in.read_i32();
    if (kind < 1 || kind > series_count)
        in.fail("A flame's kind must be 1, 2 or 3");
    cut = in.read_i32();
}

}  // namespace apparatus
