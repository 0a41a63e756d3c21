#pragma once
// An explosion: a fireball and its rim that grow from the exploding body over
// a few ticks, then a blast that pushes and spins the bodies around it and, for
// the stronger kinds, destroys the body. One frame is drawn per tick by an
// Animate_Explosion action, which owns the explosion and hands it on to the
// next frame's action; the explosion ends with the action of its blast.
//
// The shape is one for the program, read from the laboratory definition's
// `Explosion` block: a polycurve outline ("NPcv n" and n "=Pnl" lines), then
// "=BlastCentre x y", the point of the outline placed on the exploding body.
//
// Push of a blast of strength S on a body at distance d from the centre:
// S / (d + 60)² pixels, none when that is 3 or less.

#include <cstdint>
#include <memory>

#include "kernel/scene/fg_polycurve_host.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/polycurve.h"
#include "platform/archive.h"

namespace chemistry {
class DataFile;
}

namespace kernel {

class RigidBody;
class VariableThings;

struct ExplosionShape {
    // Null until read: every explosion then vanishes without effect.
    std::unique_ptr<PolyCurve> outline;
    Point2D blast_centre;
};

extern ExplosionShape explosion_shape;
// The palette index nearest to black.
extern int explosion_black_index;

class Explosion : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int small_blast = 320000;
    static constexpr int large_blast = 1000000;
    static constexpr int stage_count = 2;
    static constexpr int frames_in_stage = 2;

    // For reading from a document; the scene comes with the next frame's
    // action (adopt_scene).
    Explosion();
    ~Explosion() override;
    Explosion(const Explosion&) = delete;
    Explosion& operator=(const Explosion&) = delete;

    // Kind 0, 1 or 2, stronger upwards. Null, doing nothing, when the shape was
    // never read or the kind is none of these.
    static std::unique_ptr<Explosion> create(VariableThings& scene, RigidBody& body, int kind);
    // Creates the explosion, draws its first frame and queues the next one on
    // the document's Scheduler (without one the explosion ends at once).
    static void set_off(VariableThings& scene, RigidBody& body, int kind);

    // One frame; false once the blast came and the explosion is over.
    bool animate();
    void blast(int strength);
    // The scene of an explosion read from a document, and its overlays back on
    // that scene's list; nothing for an explosion that has its scene.
    void adopt_scene(VariableThings& new_scene);
    // Removing the exploding body before its blast ends the explosion.
    bool refers_to(const RigidBody& other) const { return body == &other; }

    void store(platform::ArchiveWriter& out) const override;
    // A kind other than 0, 1 or 2, or no stage or frame, is a damaged document.
    void load(platform::ArchiveReader& in) override;

    // The laboratory definition's block after the `Explosion` line; a second
    // block replaces the first.
    static void read_shape(chemistry::DataFile& in);
    // Deletes the outline (when there is one); the blast centre goes back to
    // (0, 0).
    static void free_shape();
    static void init_colours();

    Point2D centre;
    RigidBody* body = nullptr;
    std::int32_t fireball_angle = 0;
    std::int32_t outline_angle = 0;
    std::unique_ptr<FGPolyCurveHost> fireball;
    std::unique_ptr<FGPolyCurveHost> outline;
    std::int32_t frame = -1;
    double factor = 2.0;
    std::int32_t stages = stage_count;
    std::int32_t frames_per_stage = frames_in_stage;
    std::int32_t kind = 0;
    VariableThings* scene = nullptr;

private:
    void start();
    void place(FGPolyCurveHost& shape, double scale, std::int32_t angle) const;
};

}  // namespace kernel
