#pragma once
// Rectangular bodies placed in a recording scene, for the tests of motion,
// contacts and group moves. The test owns the bodies; the scene's placed
// array borrows them in the order they were placed (index 0 first).

#include <memory>
#include <string>
#include <vector>

#include "kernel/bodies/rigid_body.h"
#include "body_fixture.h"

namespace kernel::test {

class MotionTest : public BodyTest {
protected:
    void SetUp() override
    {
        BodyTest::SetUp();
        scene.doc = &document;
    }

    // A w × h rectangle with its lower-left corner at (x, y), its centre of
    // gravity in the middle; falling, rotatable and placed.
    RigidBody& place(int x, int y, int w, int h, double mass = 10.0)
    {
        auto corner = [](int cx, int cy) {
            const std::string p = std::to_string(cx) + " " + std::to_string(cy);
            return "=Pnl " + p + " " + p + "\n";
        };
        const std::string text = "Nprt 1\nNPcv 4\n" + corner(0, 0) + corner(w, 0) + corner(w, h) + corner(0, h) +
                                 "=Pat NULL\n=Col red\n=Mass " + std::to_string(mass) +
                                 "\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog " + std::to_string(w / 2) + " " +
                                 std::to_string(h / 2) + "\n=Slider 0\n";
        bodies.push_back(read_body(text));
        RigidBody& body = *bodies.back();
        body.scene = &scene;
        body.flags |= body_placed;
        body.set_position(x, y, 0);
        scene.placed.add(&body);
        return body;
    }

    // A bench: wide, wooden, never falling.
    RigidBody& place_bench(int y = 0)
    {
        RigidBody& bench = place(0, y, 400, 20, 1000.0);
        bench.flags = (bench.flags & ~std::uint32_t{body_falls | body_unsettled | body_rotatable}) | body_bench |
                      body_wooden;
        return bench;
    }

    int index(const RigidBody& body) { return scene.placed.index_of(&body); }

    // One motion-pass step of a falling body.
    int fall(RigidBody& body)
    {
        int dx = 0;
        int dy = -body.advance_fall_speed();
        int moved = 0;
        body.try_move(dx, dy, moved, false);
        return moved ? -dy : 0;
    }

    // The motion pass until nothing is unsettled (at most max_passes).
    int settle(int max_passes = 60)
    {
        for (int pass = 0; pass < max_passes; ++pass) {
            bool any = false;
            for (auto& body : bodies) {
                if (body->flags & body_unsettled) {
                    any = true;
                    fall(*body);
                }
            }
            if (!any)
                return pass;
        }
        return max_passes;
    }

    FakeDocument document;
    FakeScene scene;
    std::vector<std::unique_ptr<RigidBody>> bodies;
};

}  // namespace kernel::test
