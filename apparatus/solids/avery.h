#pragma once
// The top-pan balance. Every 500 ms of simulated time it weighs what rests on
// its pan and shows the grams on its display; a click on its tare button
// zeroes the display for the present load. The tare goes by itself once the
// load falls by more than 5 g.
//
// Prototype block after the RigidBody statements, in this order:
//     =Button x0 y0 x1 y1    the tare button, from the body's minimum corner
//     =Top n                 kept, not otherwise used
//     =DialPos x y           where the reading is written in the picture

#include <cstdint>
#include <string>

#include "kernel/bodies/rigid_body.h"

namespace apparatus {

class Avery : public kernel::RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int step_ms = 500;
    // A load this much lighter than the one last shown cancels the tare, g.
    static constexpr double tare_release = 5.0;

    // What the display shows and how far right of the dial position it
    // starts, so that the decimal point stays put.
    struct Reading {
        std::string text;
        int offset = 0;
    };
    static Reading reading_for(double grams);

    Avery() = default;
    explicit Avery(chemistry::DataFile& in);
    Avery(kernel::BodyScene* scene, const Avery& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void build_image() override;
    // A click on the tare button of a loaded balance without a tare tares it;
    // anywhere else, or with a tare in force, the balance is picked up.
    void pick(int keys, int x, int y, int flag) override;
    void process() override;

    // The grams shown: the load less the tare while one is in force.
    double shown() const { return tared ? weight - tare : weight; }

    double weight = 0.0;
    double drawn_weight = 0.0;
    double tare = 0.0;
    std::int32_t tared = 0;
    std::int32_t top = 0;
    kernel::BoundingBox button{0, 0, 0, 0};
    kernel::Point2D dial_pos;
    // The text the display last showed.
    std::string reading;
};

}  // namespace apparatus
