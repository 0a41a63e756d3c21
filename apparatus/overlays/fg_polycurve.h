#pragma once
// A filled outline over the bench: an explosion's fireball and its rim, a gas
// collector's plate. It is drawn only once rebuilt through a transform, and
// leaves the scene's foreground list when withdrawn.
//
// Prototype block (read by the gas collector's prototype): an outline
// ("NPcv n" and its "=Pnl" lines), then "=FillCol name" and "=Col name".

#include <cstdint>
#include <memory>

#include "kernel/geometry/polycurve.h"
#include "kernel/scene/fg_polycurve_host.h"

namespace chemistry {
class DataFile;
}

namespace apparatus {

class FGPolyCurve : public kernel::FGPolyCurveHost {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 6;

    FGPolyCurve();
    explicit FGPolyCurve(chemistry::DataFile& in);
    FGPolyCurve(kernel::VariableThings* scene, const FGPolyCurve& other, int depth);
    FGPolyCurve(kernel::VariableThings* scene, const kernel::PolyCurve& shape, std::uint8_t outline_index,
                std::uint8_t fill_index, int depth);
    ~FGPolyCurve() override;

    std::unique_ptr<kernel::FGPolyCurveHost> copy(int new_depth) const override;
    void rebuild(const kernel::Transform2D& transform) override;
    void reattach() override { withdraw(); }
    void rejoin(kernel::VariableThings& scene) override;
    void withdraw();

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    int give_kind() const override { return kind_code; }
    void draw(kernel::IndexedImage& target) override;

    bool is_withdrawn() const { return shown == 0; }
    const kernel::IndexedImage* give_image() const { return image.get(); }

    std::unique_ptr<kernel::PolyCurve> outline;
    std::int32_t shown = 0;

private:
    // The outline filled into a new image of the box's size.
    void render();
};

}  // namespace apparatus
