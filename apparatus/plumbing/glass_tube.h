#pragma once
// Pipe outlets: a body with one stub, where a pipe goes on, and one business
// end, where what comes down the pipe leaves: into the liquid or the gas space
// of the vessel that holds the end (a gas bubbling through a liquid), into the
// room air for a gas in the open, else falling as a jet. The glass tube is the
// delivery tube the user dips into vessels; the inner pipe is the condenser's
// invisible tube, which comes with it.
//
// Prototype block after the RigidBody statements:
//     NStubs 1, =Stub line        where the pipe goes on
//     NBEnds 1, =BEnd line        the open end

#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/sfd.h"

namespace apparatus {

class PipeOutlet : public kernel::RigidBody, public kernel::PipeEnds {
public:
    bool has_end_type(int type) const override { return type == end_type; }
    kernel::SFD give_pipe_target(const kernel::Stub&) override { return {end_type, this}; }
    const kernel::RigidBody& pipe_body() const override { return *this; }

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

protected:
    explicit PipeOutlet(int type) : end_type(type) {}
    PipeOutlet(int type, chemistry::DataFile& in);
    PipeOutlet(kernel::BodyScene* scene, const PipeOutlet& prototype);
    ~PipeOutlet() override;

private:
    int end_type;
};

class GlassTube : public PipeOutlet {
    QV_DECLARE_PERSISTENT()
public:
    GlassTube() : PipeOutlet(kernel::sfd_glass_tube) {}
    explicit GlassTube(chemistry::DataFile& in) : PipeOutlet(kernel::sfd_glass_tube, in) {}
    // A new tube starts unconnected.
    GlassTube(kernel::BodyScene* scene, const GlassTube& prototype) : PipeOutlet(scene, prototype) {}

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
};

class InnerPipe : public PipeOutlet {
    QV_DECLARE_PERSISTENT()
public:
    InnerPipe() : PipeOutlet(kernel::sfd_inner_pipe) {}
    explicit InnerPipe(chemistry::DataFile& in) : PipeOutlet(kernel::sfd_inner_pipe, in) {}
    // Keeps the prototype's link: the condenser's button joins them before
    // the pipe is placed.
    InnerPipe(kernel::BodyScene* scene, const InnerPipe& prototype) : PipeOutlet(scene, prototype)
    {
        link(0) = prototype.link(0);
    }

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
};

}  // namespace apparatus
