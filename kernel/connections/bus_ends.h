#pragma once
// A body's business ends: up to two tips with which it dips into the contents
// of another body (an electrode, a probe, a thermometer bulb, the open end of
// a tube). Each end keeps a copy of the mixture it last dipped into and the
// contents it dips into now.

#include <array>
#include <memory>

#include "chemistry/mixture/stuff.h"
#include "kernel/geometry/bounding_box.h"
#include "kernel/connections/connection_points.h"
#include "kernel/geometry/point.h"

namespace chemistry {
class DataFile;
}

namespace kernel {

class IncompHost;

struct BEnd {
    int reserved = 0;
    Point2D position;
    Point2D model_position;
    // (x − 1, y − 1) to (x + 1, y + 1) around the position.
    BoundingBox box;
    // A copy of the contents the tip last dipped into.
    std::unique_ptr<chemistry::Stuff> stuff;
    // The contents the tip dips into; cleared when they are destroyed.
    IncompHost* incomp = nullptr;
};

class BusEnds : public ConnectionPoints {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr int max_ends = 2;

    // Empty, for reading a document.
    BusEnds() = default;
    // "NBEnds" n, then n "=BEnd" x y lines.
    explicit BusEnds(chemistry::DataFile& in);
    // A prototype's ends for a clone (a prototype's hold no mixture).
    explicit BusEnds(const BusEnds& prototype);
    BusEnds& operator=(const BusEnds&) = delete;

    std::unique_ptr<ConnectionPoints> copy_for(RigidBody& owner) const override;
    void place(const Transform2D& transform, Angle body_angle) override;

    // The contents tell the ends that dip into them when they are destroyed.
    void forget_incomp(const IncompHost* incomp);

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    int count = 0;
    std::array<BEnd, max_ends> ends{};
};

}  // namespace kernel
