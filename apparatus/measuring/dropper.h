#pragma once
// A dropper bottle: a labelled vessel that gives its liquid drop by drop from
// its nozzle (its bottom opening; the prototypes name none, so it lies at the
// outline's origin). The first click makes it the scene's fill source; each
// click after that lets one drop grow at the nozzle and fall.
//
// It has no fields of its own and archives exactly as a labelled vessel.

#include "apparatus/vessels/labelled_vessel.h"

namespace apparatus {

class Dropper : public LabelledVessel {
    QV_DECLARE_PERSISTENT()
public:
    Dropper() = default;
    explicit Dropper(chemistry::DataFile& in);
    Dropper(kernel::BodyScene* scene, const Dropper& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void click(int keys, int x, int y, int flag) override;
    void button_hook(int, int, int) override {}
};

}  // namespace apparatus
