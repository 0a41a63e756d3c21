#pragma once
// A funnel with a long stem that ends in a pipe stub. Liquid is poured into
// its bowl as into any vessel. Put down with the stem on a free pipe stub (a
// spigot's outer tube, say) it lays a fixed pipe there and rests on that body;
// a click on a connected or clamped funnel then pours its liquid down the
// stem: into the vessel behind a spigot, out of a glass tube or inner pipe, or
// out of the stem's end. The funnel gives what it pours: its contents leave it.
//
// Prototype block after the Vessel's:
//     NStubs 1, =Stub line        the stem's end
//     =LowPoint x y               the bottom of the bowl, where pouring in starts

#include "apparatus/contents/routes.h"
#include "apparatus/vessels/vessel.h"
#include "kernel/connections/sfd.h"

namespace apparatus {

class Contents;

class ThistleFunnel : public Vessel, public kernel::PipeEnds, public InflowSource {
    QV_DECLARE_PERSISTENT()
public:
    ThistleFunnel();
    explicit ThistleFunnel(chemistry::DataFile& in);
    ThistleFunnel(kernel::BodyScene* scene, const ThistleFunnel& prototype);
    // Takes its pipe away and leaves the body it rested on.
    ~ThistleFunnel() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // Picked up it lets go of its pipe; put down with its stem on a free stub
    // it connects there.
    void pick(int keys, int x, int y, int flag) override;
    // A connected or clamped funnel with liquid pours it; any other click is
    // the body's own.
    void click(int keys, int x, int y, int key_state) override;
    kernel::Point2D give_fill_point() const override;

    // The whole liquid out of the stem's end at the point, as a stream.
    void outflow(kernel::Point2D point);
    // The whole liquid into a vessel's contents, shown at the point.
    void pour_into(Contents& contents, kernel::Point2D point);
    void disconnect_stem();

    // InflowSource
    void deliver_into(Contents& contents, double, kernel::Point2D point) override { pour_into(contents, point); }

    // PipeEnds
    bool has_end_type(int type) const override { return type == kernel::sfd_thistle_funnel; }
    kernel::SFD give_pipe_target(const kernel::Stub&) override { return {kernel::sfd_thistle_funnel, this}; }
    const kernel::RigidBody& pipe_body() const override { return *this; }

    kernel::Point2D low_point;

private:
    void connect_stem();
    // The funnel's liquid, or null when it holds none.
    Incomp* liquid() const;
    // What was poured leaves the funnel.
    void give_away(double amount);
};

}  // namespace apparatus
