#include <gtest/gtest.h>

#include "kernel/connections/bus_ends.h"
#include "kernel/connections/connection.h"
#include "kernel/connections/stubs.h"
#include "pipe_fixture.h"
#include "support/fatal_message.h"

namespace kernel::test {
namespace {

TEST(StubsReader, CountsAndStubLines)
{
    RigidBody body;
    const auto none = read_stubs("NStubs 0\n", body);
    EXPECT_EQ(none->count, 0);

    const auto two = read_stubs("NStubs 2\n=Stub 10 -20 90 Pipe\n=Stub 0 5 0 wIRE\n", body);
    EXPECT_EQ(two->count, 2);
    EXPECT_EQ(two->max_connected, 2);
    const Stub& pipe = two->stubs[0];
    EXPECT_EQ(pipe.position, (Point2D{10, -20}));
    EXPECT_EQ(pipe.angle, 1440);
    EXPECT_EQ(pipe.type, pipe_stub);
    EXPECT_EQ(pipe.box, BoundingBox(2, -28, 18, -12));
    EXPECT_EQ(pipe.owner, &body);
    EXPECT_EQ(two->stubs[1].type, wire_stub);

    for (const char* text : {"NStubs 5\n", "NStubs -1\n"})
        EXPECT_NE(test_support::fatal_message([&] { read_stubs(text, body); }).find("Too many stubs"),
                  std::string::npos)
            << text;
}

TEST(BusEndsReader, CountsAndEndLines)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", "NBEnds 2\n=BEnd 3 4\n=BEnd -1 0\n"),
                           chemistry::DataFile::Mode::strict);
    const BusEnds ends(in);
    EXPECT_EQ(ends.count, 2);
    EXPECT_EQ(ends.ends[0].box, BoundingBox(2, 3, 4, 5));
    EXPECT_EQ(ends.ends[1].model_position, (Point2D{-1, 0}));

    chemistry::DataFile three(chemistry::DataSource::in_memory("min.kmf", "NBEnds 3\n"),
                              chemistry::DataFile::Mode::strict);
    EXPECT_NE(test_support::fatal_message([&] { BusEnds{three}; }).find("Too many business ends"), std::string::npos);
}

TEST(Stubs, CloneIsFreeAndEnabledAndFollowsItsBody)
{
    RigidBody prototype;
    const auto original = read_stubs("NStubs 1\n=Stub 10 0 0 Pipe\n", prototype);
    original->stubs[0].enabled = 0;
    RigidBody clone;
    const auto copy = original->copy_for(clone);
    auto& stubs = static_cast<Stubs&>(*copy);
    EXPECT_EQ(stubs.stubs[0].enabled, 1);
    EXPECT_EQ(stubs.stubs[0].connection, nullptr);
    EXPECT_EQ(stubs.stubs[0].owner, &clone);

    Transform2D turn;
    turn.set_rotation({0, 0}, 1440);
    stubs.place(turn, 1440);
    EXPECT_EQ(stubs.stubs[0].position, (Point2D{0, 10}));
    EXPECT_EQ(stubs.stubs[0].angle, 1440);
    EXPECT_EQ(stubs.stubs[0].box, BoundingBox(-8, 2, 8, 18));
}

TEST(StubArchive, NullReferenceConsumesNoIndex)
{
    platform::ArchiveWriter out;
    write_stub_ref(out, nullptr);
    out.write_i32(77);
    platform::ArchiveReader in(out.bytes());
    EXPECT_EQ(read_stub_ref(in), nullptr);
    EXPECT_EQ(in.read_i32(), 77);
}

TEST(StubArchive, RogueStubIsFatal)
{
    Stub stray;
    platform::ArchiveWriter out;
    EXPECT_EQ(test_support::fatal_message([&] { write_stub_ref(out, &stray); }), "Pointer to rogue stub");
}

// Something other than a body with a pipe stub and a wire stub of its own,
// standing in a circuit.
class TestHolder : public platform::Persistent, public StubHolder {
    QV_DECLARE_PERSISTENT()

public:
    TestHolder()
    {
        own.count = 2;
        own.max_connected = 2;
        for (int i = 0; i < 2; ++i) {
            Stub& stub = own.stubs[static_cast<std::size_t>(i)];
            stub.position = {100 + 20 * i, 50};
            stub.box = {92 + 20 * i, 42, 108 + 20 * i, 58};
            stub.type = i == 0 ? pipe_stub : wire_stub;
            stub.holder = this;
        }
    }
    Stubs& holder_stubs() override { return own; }
    Cell* give_cell(const Stub& stub, int& first) override
    {
        first = own.index_of(stub);
        return reinterpret_cast<Cell*>(&own);
    }
    void relink_pipe_stub(Stub& stub) override { relinked.push_back(&stub); }
    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}

    Stubs own;
    std::vector<const Stub*> relinked;
};
QV_IMPLEMENT_PERSISTENT(TestHolder, platform::Persistent, 1);

TEST(StubHolders, AreFoundByPointAndKindAndAnswerForTheirStubs)
{
    EXPECT_EQ(find_stub_at({100, 50}, any_stub), nullptr);
    {
        TestHolder holder;
        Stub& pipe = holder.own.stubs[0];
        Stub& wire = holder.own.stubs[1];
        EXPECT_EQ(find_stub_at({108, 42}, any_stub), &pipe);
        EXPECT_EQ(find_stub_at({100, 50}, wire_stub), nullptr);
        EXPECT_EQ(find_stub_at({115, 50}, wire_stub), &wire);
        EXPECT_EQ(find_stub_at({109, 50}, pipe_stub), nullptr);
        wire.enabled = 0;
        EXPECT_EQ(find_stub_at({120, 50}, any_stub), nullptr);

        // A pipe end at the holder tells the holder.
        EXPECT_EQ(relink_pipe_stub(pipe), 1);
        EXPECT_EQ(holder.relinked, (std::vector<const Stub*>{&pipe}));
        Stub loose;
        EXPECT_EQ(relink_pipe_stub(loose), 0);

        // A wire from a body's stub to the holder meets the holder's cell.
        RigidBody body;
        const auto own = read_stubs("NStubs 1\n=Stub 0 0 0 Wire\n", body);
        Stub& near = own->stubs[0];
        Wire line;
        line.ends[0].stub = &near;
        line.ends[1].stub = &wire;
        near.connection = wire.connection = &line;
        int first = -1;
        EXPECT_EQ(near.far_terminal(first), reinterpret_cast<Cell*>(&holder.own));
        EXPECT_EQ(first, 1);
        line.ends = {};

        // Written as the holder's own stubs and the index.
        platform::ArchiveWriter out;
        write_stub_ref(out, &wire);
        platform::ArchiveReader in(out.bytes());
        auto* written = in.read_object<Stubs>();
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->count, 2);
        EXPECT_EQ(in.read_i32(), 1);
    }
    EXPECT_EQ(find_stub_at({100, 50}, any_stub), nullptr);
}

// A Stubs archive with that count and no records.
std::vector<std::byte> stubs_with_count(std::int32_t count)
{
    platform::ArchiveWriter out;
    out.write_i32(count);
    out.write_i32(0);
    return out.bytes();
}

TEST(StubArchive, DamagedCountsAndIndicesAreArchiveErrors)
{
    for (std::int32_t count : {5, -1, 1000000}) {
        const auto bytes = stubs_with_count(count);
        platform::ArchiveReader in(bytes);
        Stubs stubs;
        EXPECT_THROW(stubs.load(in), platform::ArchiveError) << count;
    }
    for (std::int32_t count : {3, -2}) {
        platform::ArchiveWriter out;
        out.write_i32(count);
        platform::ArchiveReader in(out.bytes());
        BusEnds ends;
        EXPECT_THROW(ends.load(in), platform::ArchiveError) << count;
    }

    // A reference to an empty Stubs with index 0, then with index −1.
    for (std::int32_t index : {0, -1}) {
        const Stubs empty;
        platform::ArchiveWriter out;
        out.write_object(&empty);
        out.write_i32(index);
        platform::ArchiveReader in(out.bytes());
        EXPECT_THROW(read_stub_ref(in), platform::ArchiveError) << index;
    }
}

TEST(BusEnds, ArchiveRoundTripDropsNoData)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", "NBEnds 1\n=BEnd 3 4\n"),
                           chemistry::DataFile::Mode::strict);
    BusEnds ends(in);
    Transform2D shift;
    shift.set_translation(100, 0);
    ends.place(shift, 0);

    platform::ArchiveWriter out;
    ends.store(out);
    platform::ArchiveReader back(out.bytes());
    BusEnds read;
    read.load(back);
    EXPECT_EQ(read.count, 1);
    EXPECT_EQ(read.ends[0].position, (Point2D{103, 4}));
    EXPECT_EQ(read.ends[0].model_position, (Point2D{3, 4}));
    EXPECT_EQ(read.ends[0].box, BoundingBox(102, 3, 104, 5));
    EXPECT_TRUE(back.at_end());
}

}  // namespace
}  // namespace kernel::test
