#include "apparatus/overlays/markers.h"

#include "apparatus/overlays/shared_pictures.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(FGDragDest, kernel::ForegroundObject, 1);
QV_IMPLEMENT_PERSISTENT(FGHighlight, kernel::ForegroundObject, 1);
QV_IMPLEMENT_PERSISTENT(Hand, kernel::ForegroundObject, 1);

namespace {

std::unique_ptr<kernel::IndexedImage> drag_dest_picture;
std::unique_ptr<kernel::IndexedImage> plus_cursor;
std::unique_ptr<kernel::IndexedImage> no_go_cursor;

void draw_shared(kernel::IndexedImage& target, int x, int y, const kernel::IndexedImage* picture)
{
    if (picture)
        target.draw_sprite(x, y, *picture);
}

}  // namespace

FGDragDest::FGDragDest() = default;

FGDragDest::FGDragDest(kernel::VariableThings* scene, int at_x, int at_y)
    : kernel::ForegroundObject(scene, kernel::foreground_depth::drag_destination)
{
    width = drag_dest_picture ? drag_dest_picture->width() : 0;
    height = drag_dest_picture ? drag_dest_picture->height() : 0;
    x = at_x - width / 2;
    y = at_y - height / 2;
    box = {x, y, x + width, y + height};
}

void FGDragDest::draw(kernel::IndexedImage& target) { draw_shared(target, x, y, drag_dest_picture.get()); }

void FGDragDest::load_bitmap(chemistry::Laboratory&) { load_shared_picture("dragdest_bmp", drag_dest_picture, true, false); }

void FGDragDest::free_bitmap(chemistry::Laboratory&) { drag_dest_picture.reset(); }

const kernel::IndexedImage* FGDragDest::picture() { return drag_dest_picture.get(); }

FGHighlight::FGHighlight() = default;

FGHighlight::FGHighlight(kernel::VariableThings* scene, int centre_x, int centre_y, const kernel::IndexedImage* shown)
    : kernel::ForegroundObject(scene, kernel::foreground_depth::highlight), picture(shown)
{
    place_round({centre_x, centre_y});
}

FGHighlight::FGHighlight(kernel::VariableThings* scene, int centre_x, int centre_y,
                         std::unique_ptr<kernel::IndexedImage> owned)
    : kernel::ForegroundObject(scene, kernel::foreground_depth::highlight), picture(owned.get())
{
    image = std::move(owned);
    place_round({centre_x, centre_y});
}

void FGHighlight::place_round(kernel::Point2D centre)
{
    width = picture ? picture->width() : 0;
    height = picture ? picture->height() : 0;
    x = centre.x - width / 2;
    y = centre.y - height / 2;
    box = {x, y, x + width, y + height};
    if (scene)
        scene->add_dirty_rect(box);
}

void FGHighlight::set_image(const kernel::IndexedImage* shown)
{
    const kernel::Point2D centre = give_centre();
    image.reset();
    picture = shown;
    place_round(centre);
}

void FGHighlight::set_image(std::unique_ptr<kernel::IndexedImage> owned)
{
    const kernel::Point2D centre = give_centre();
    picture = owned.get();
    image = std::move(owned);
    place_round(centre);
}

void FGHighlight::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    picture = nullptr;
}

void FGHighlight::draw(kernel::IndexedImage& target) { draw_shared(target, x, y, picture); }

void Hand::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    out.write_i32(plus);
}

void Hand::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    plus = in.read_i32();
}

void Hand::draw(kernel::IndexedImage& target) { draw_shared(target, x, y, plus ? plus_picture() : no_go_picture()); }

void Hand::load_cursors(chemistry::Laboratory&)
{
    load_shared_cursor("plus_cur", plus_cursor);
    load_shared_cursor("nogo_cur", no_go_cursor);
}

void Hand::free_cursors(chemistry::Laboratory&)
{
    plus_cursor.reset();
    no_go_cursor.reset();
}

const kernel::IndexedImage* Hand::plus_picture() { return plus_cursor.get(); }

const kernel::IndexedImage* Hand::no_go_picture() { return no_go_cursor.get(); }

}  // namespace apparatus
