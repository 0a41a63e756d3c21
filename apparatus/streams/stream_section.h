#pragma once
// The pieces of a pouring stream's path: a column falling from a level
// throat, and a film running along one edge of a body. Each piece finds where
// the next one starts; the stream strings them together.

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/point.h"

namespace chemistry {
class Stuff;
}

namespace kernel {
class RigidBody;
class VariableThings;
}

namespace apparatus {

// Where material leaves an opening: two points, the one with the smaller x
// first, and the rate 1.5·h²·√h its head h gives.
struct Throat {
    Throat() = default;
    Throat(kernel::Point2D a, kernel::Point2D b, double head, int tag);

    kernel::Point2D left;
    kernel::Point2D right;
    double rate = 0.0;
    int tag = 0;
};

// One row of a stream's horizontal extent; a fresh row is empty.
struct StreamSpan {
    int left = 10000;
    int right = -1;
};

// What follows a section.
enum SectionState : int {
    state_falls = 0,
    state_edge = 1,
    state_contents = 2,
    state_nothing = 3,
    state_drop = 5,
};

// A splint that a film of liquid runs over goes out.
class Extinguishable {
public:
    virtual ~Extinguishable() = default;
    virtual void set_burn_time(int ticks) = 0;
};

class StreamSection {
public:
    virtual ~StreamSection() = default;
    // Holds the entry and exit throats' four points.
    virtual void extend_bb(kernel::BoundingBox& box) const;
    // Writes the section into the span rows, row 0 being base_row.
    virtual void rasterise(int base_row, std::vector<StreamSpan>& spans) const = 0;

    Throat entry;
    Throat exit;
    int next_state = state_contents;
    int side = 0;
    int body_index = -1;
    int part = -1;
    int edge = -1;
    Throat next;
};

class FallingSection : public StreamSection {
public:
    // A sloping entry is levelled at its lower end (one warning).
    // A column never lands in the contents of the body it leaves.
    FallingSection(const Throat& entry, const chemistry::Stuff& stuff, kernel::VariableThings& lab,
                   int source_index = -1);
    void rasterise(int base_row, std::vector<StreamSpan>& spans) const override;
};

class EdgeSection : public StreamSection {
public:
    EdgeSection(const Throat& entry, int body_index, int part, int edge, int side, double amount,
                const chemistry::Stuff& stuff, const std::string& name, int source_index, kernel::VariableThings& lab);
    void rasterise(int base_row, std::vector<StreamSpan>& spans) const override;
};

// A length along an angle, with the laboratory's tables, rounded.
kernel::Point2D along(int length, int angle);
// The body in that slot of the laboratory; null for −1 or a hole.
kernel::RigidBody* body_at(kernel::VariableThings& lab, int index);
// The mean of two angles of the full-turn range.
int mean_angle(int a, int b);

}  // namespace apparatus
