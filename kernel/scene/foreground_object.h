#pragma once
// Drawing objects over the bodies: streams, drops, labels, frames, flames.
// Each is drawn into the scene's screen image at the end of a tick and takes
// itself away before the next by pasting back the pixels it covered. Objects
// register themselves in their scene's foreground list, kept in ascending
// depth, and leave it when destroyed.

#include <memory>

#include "kernel/geometry/bounding_box.h"
#include "kernel/image/indexed_image.h"
#include "platform/archive.h"

namespace kernel {

class VariableThings;

// Depths given by the overlay classes; a higher depth draws on top.
namespace foreground_depth {
inline constexpr int rubber_line = 10;
inline constexpr int stream = 50;
inline constexpr int label = 100;
inline constexpr int viewer = 200;
inline constexpr int fireball = 201;
inline constexpr int highlight = 299;
inline constexpr int drag_destination = 300;
inline constexpr int frame = 600;
}  // namespace foreground_depth

class ForegroundObject : public platform::Persistent {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr int live_marker = 830220;

    // A null scene makes an object that is never shown (a prototype).
    ForegroundObject(VariableThings* scene, int depth);
    ~ForegroundObject() override;
    ForegroundObject(const ForegroundObject&) = delete;
    ForegroundObject& operator=(const ForegroundObject&) = delete;

    // Wholly inside the laboratory, apart from a y below the bench line.
    virtual bool is_on_screen(int lab_width, int lab_height) const;
    // Saves the target under the object's rectangle, then draws the object.
    virtual void show(IndexedImage& target);
    // Puts the saved pixels back and marks the box dirty.
    virtual void hide(IndexedImage& target);
    virtual int give_kind() const { return -1; }
    virtual void centre_on(Point2D p);
    virtual void draw(IndexedImage& target) = 0;
    // False for an overlay its owner writes into documents itself.
    virtual bool stored_with_scene() const { return true; }

    void move_by(int dx, int dy);
    BoundingBox give_rect() const { return box; }
    int give_depth() const { return depth; }
    bool is_live() const { return marker == live_marker; }
    bool is_shown() const { return saved_background != nullptr; }
    VariableThings* give_scene() const { return scene; }

    // x, y, width, height, the box and the depth.
    void store(platform::ArchiveWriter& out) const override;
    // Takes the scene being read, unregistered: the scene reads its list itself.
    void load(platform::ArchiveReader& in) override;

protected:
    // For reading from an archive.
    ForegroundObject();

    void recompute_box();

    std::unique_ptr<IndexedImage> image;
    std::unique_ptr<IndexedImage> saved_background;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    BoundingBox box;
    VariableThings* scene = nullptr;
    int depth = 0;
    int marker = live_marker;

private:
    friend class VariableThings;
    // Set while the object is on its scene's list, so that an object a failed
    // read leaves behind never reaches into a scene it was never part of.
    bool registered = false;
};

}  // namespace kernel
