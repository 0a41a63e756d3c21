// A placed body's connection points: the stub found under the pointer while a
// pipe or wire is laid, and the liquids its business ends dip into.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "body_fixture.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/connections/stubs.h"
#include "pipe_fixture.h"
#include "scene_fixture.h"

namespace {

using kernel::Point2D;
using kernel::RigidBody;

// A body whose liquid fills its bounds.
class LiquidBody : public RigidBody {
public:
    using RigidBody::RigidBody;
    bool touches_liquid(const kernel::Rectangle& r) const override
    {
        return r.left <= bounds.max_x && r.right >= bounds.min_x && r.bottom <= bounds.max_y && r.top >= bounds.min_y;
    }
    const chemistry::Stuff* give_liquid_stuff() const override { return &liquid; }

    chemistry::Stuff liquid;
};

class BodyConnectionsTest : public test_support::SceneTest {
protected:
    BodyConnectionsTest()
    {
        chemistry::add_named_object("red", chemistry::NamedKind::colour, chemistry::colour_value(0x0000FF));
        chemistry::DataFile in(
            chemistry::DataSource::in_memory(
                "min.kmf", "Nprt 1\n" + kernel::test::square_part(0, 0, 40, "=Pat NULL\n=Col red") +
                               kernel::test::body_tail() + "End\n"),
            chemistry::DataFile::Mode::strict);
        prototype = std::make_unique<RigidBody>(in);
    }
    ~BodyConnectionsTest() override
    {
        scene.destroy_all();
        kernel::stub_search_suspended = false;
        chemistry::free_named_objects();
    }

    template <class Body = RigidBody>
    Body& place(int x, int y)
    {
        auto* body = new Body(&scene, *prototype);
        body->flags |= kernel::body_placed;
        body->set_position(x, y, 0);
        scene.bodies().add(body);
        return *body;
    }

    std::unique_ptr<RigidBody> prototype;
};

TEST_F(BodyConnectionsTest, TheStubUnderThePointIsTheFirstOfItsKindThatCanTakeAConnection)
{
    RigidBody& body = place(0, 0);
    body.stubs = kernel::test::read_stubs("NStubs 2\n=Stub 10 10 0 Pipe\n=Stub 30 10 0 Wire\n", body);
    kernel::Stub* pipe = &body.give_stub(0);
    kernel::Stub* wire = &body.give_stub(1);
    ASSERT_EQ(body.give_stub_count(), 2);

    struct Case {
        Point2D p;
        int kind;
        kernel::Stub* found;
    };
    for (const Case c : {Case{{10, 10}, kernel::pipe_stub, pipe}, Case{{10, 10}, kernel::wire_stub, nullptr},
                         Case{{10, 10}, kernel::any_stub, pipe}, Case{{30, 10}, kernel::wire_stub, wire},
                         Case{{30, 10}, kernel::pipe_stub, nullptr}, Case{{18, 18}, kernel::any_stub, pipe},
                         Case{{20, 10}, kernel::any_stub, nullptr}, Case{{50, 10}, kernel::any_stub, nullptr}})
        EXPECT_EQ(kernel::find_body_stub_at(scene, c.p, c.kind), c.found) << c.p.x << "," << c.p.y << " " << c.kind;

    pipe->enabled = 0;
    EXPECT_EQ(kernel::find_body_stub_at(scene, {10, 10}, kernel::any_stub), nullptr);
    pipe->enabled = 1;

    // No room for another connection, and this stub holds none.
    static_cast<kernel::Stubs&>(*body.stubs).max_connected = 0;
    EXPECT_EQ(kernel::find_body_stub_at(scene, {10, 10}, kernel::any_stub), nullptr);
    static_cast<kernel::Stubs&>(*body.stubs).max_connected = 2;

    scene.framed_body = &body;
    EXPECT_EQ(kernel::find_body_stub_at(scene, {10, 10}, kernel::any_stub), nullptr);
    scene.framed_body = nullptr;

    kernel::stub_search_suspended = true;
    EXPECT_EQ(kernel::find_body_stub_at(scene, {10, 10}, kernel::any_stub), nullptr);
}

TEST_F(BodyConnectionsTest, ABusinessEndCopiesTheLiquidItDipsIntoUnlessTheBodyOnlyMeasures)
{
    auto& probe = place<LiquidBody>(0, 0);
    probe.flags |= kernel::body_has_contents;
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", "NBEnds 2\n=BEnd 5 5\n=BEnd 35 35\n"),
                           chemistry::DataFile::Mode::strict);
    probe.bus_ends = std::make_unique<kernel::BusEnds>(in);
    auto& ends = static_cast<kernel::BusEnds&>(*probe.bus_ends);

    // Its own liquid does not count.
    probe.update_business_ends();
    EXPECT_EQ(ends.ends[0].stuff, nullptr);

    auto& beaker = place<LiquidBody>(-30, -30);
    probe.update_business_ends();
    EXPECT_EQ(ends.ends[0].stuff, nullptr);
    beaker.flags |= kernel::body_has_contents;
    probe.update_business_ends();
    EXPECT_NE(ends.ends[0].stuff, nullptr);
    EXPECT_EQ(ends.ends[1].stuff, nullptr);

    ends.ends[0].stuff.reset();
    probe.flags |= kernel::body_thermometer;
    probe.update_business_ends();
    EXPECT_EQ(ends.ends[0].stuff, nullptr);
}

}  // namespace
