#pragma once
// Fake pipe-carrying apparatus for the tests of pipe chains and connections:
// a spigot with one or two ends that records the flow directions it is given,
// and single ends of the other kinds (tap, glass tube, …).

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "chemistry/database/data_file.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/sfd.h"
#include "kernel/connections/stubs.h"

namespace kernel::test {

// Stubs read from the laboratory definition's form, one line per stub.
inline std::unique_ptr<Stubs> read_stubs(const std::string& text, RigidBody& owner)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text + "End\n"),
                           chemistry::DataFile::Mode::strict);
    auto stubs = std::make_unique<Stubs>(in, owner);
    EXPECT_EQ(in.read_identifier(), "End");
    return stubs;
}

// A body of the given pipe-end kind: end types 0/1 make a spigot, 8/12 a
// tap, a single type one of the one-ended kinds.
class FakePipeEnd : public RigidBody, public PipeEnds {
public:
    FakePipeEnd(std::vector<int> types, int stub_count) : types(std::move(types))
    {
        flags |= body_pipe_ends | body_placed;
        std::string text = "NStubs " + std::to_string(stub_count) + "\n";
        for (int i = 0; i < stub_count; ++i)
            text += "=Stub " + std::to_string(10 * i) + " 0 0 Pipe\n";
        stubs = read_stubs(text, *this);
    }

    bool is_spigot() const { return types[0] == sfd_spigot_end_0; }
    Stub& stub(int i) { return static_cast<Stubs&>(*stubs).stubs[static_cast<std::size_t>(i)]; }
    SFD end(int i) { return SFD(types[static_cast<std::size_t>(i)], this); }

    bool has_end_type(int type) const override
    {
        return std::find(types.begin(), types.end(), type) != types.end();
    }
    SFD give_pipe_target(const Stub& s) override
    {
        ++targets_asked;
        return end(static_cast<Stubs&>(*stubs).index_of(s));
    }
    const RigidBody& pipe_body() const override { return *this; }
    SFD give_next_link(int i) const override
    {
        if (!plugged)
            return SFD::none(0);
        if (types.size() == 2)
            return const_cast<FakePipeEnd*>(this)->link(1 - i);
        return SFD::none(1);
    }
    void set_flow_directions(int i, int far, int near) override { flows.emplace_back(i, far, near); }

    std::vector<int> types;
    bool plugged = true;
    int targets_asked = 0;
    std::vector<std::tuple<int, int, int>> flows;
};

inline std::unique_ptr<FakePipeEnd> make_spigot()
{
    return std::make_unique<FakePipeEnd>(std::vector<int>{sfd_spigot_end_0, sfd_spigot_end_1}, 2);
}

// Joins two ends as a pipe would: each end's link names the other.
inline void join(const SFD& a, const SFD& b)
{
    a.set_back_link(b);
    b.set_back_link(a);
}

}  // namespace kernel::test
