#pragma once
// Drawing objects under the bodies: text notes, the fume cupboard, finished
// pipe and wire drawings, clamps. They are drawn into the scene's background
// image only when it is rebuilt, from the highest depth down, so a lower depth
// lies on top. The scene's background list owns them.

#include <cstdint>

#include "kernel/geometry/bounding_box.h"
#include "kernel/image/indexed_image.h"
#include "platform/archive.h"

namespace kernel {

// Depths given by the background classes, in drawing order.
namespace background_depth {
inline constexpr int clamp = 900;
inline constexpr int connection = 300;
inline constexpr int fume_cupboard = 110;
inline constexpr int note = 30;
}  // namespace background_depth

class BackgroundObject : public platform::Persistent {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr std::int16_t note_kind = 5;
    static constexpr std::int16_t connection_kind = 2;

    explicit BackgroundObject(int depth);
    BackgroundObject(const BackgroundObject&) = delete;
    BackgroundObject& operator=(const BackgroundObject&) = delete;

    // Draws into the target and answers the box drawn.
    virtual BoundingBox draw(IndexedImage& target, const BoundingBox& own_box) = 0;
    // Whether the object takes mouse presses at all.
    virtual bool is_active() const { return false; }
    virtual bool pick(Point2D point, int key_flags);
    virtual bool click(Point2D point, int key_flags);

    BoundingBox give_bb() const { return box; }
    int give_depth() const { return depth; }
    std::int16_t give_kind() const { return kind; }
    // Transient objects are not written into documents.
    bool is_transient() const { return transient != 0; }

    // depth, the box, kind (16 bits) and the transient flag.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

protected:
    // For reading from an archive.
    BackgroundObject() = default;

    int depth = 0;
    BoundingBox box;
    std::int16_t kind = 0;
    int transient = 0;
};

}  // namespace kernel
