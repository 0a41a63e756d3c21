#include "kernel/bodies/explosion.h"

#include "chemistry/database/data_file.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/image/palette_manager.h"
#include "kernel/geometry/random_int.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scheduler/scene_actions.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/bodies/sound.h"
#include "kernel/geometry/trig_tables.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Explosion, platform::Persistent, 1);

ExplosionShape explosion_shape;
int explosion_black_index = 0;

namespace {

constexpr int fireball_depth = 201;
constexpr int outline_depth = 200;
// A push of this many pixels or fewer leaves a body alone.
constexpr int least_push = 3;
// The turn the blast may give a body: up to a quarter turn.
constexpr int spin_range = 1440;

struct KindEffect {
    const SoundEffect* sound;
    double factor;
};

const KindEffect& effect_of(int kind)
{
    static const KindEffect effects[] = {{&snd_tinybang, 2.0}, {&snd_midbang, 3.0}, {&snd_bigbang, 6.0}};
    return effects[kind];
}

bool is_kind(int kind)
{
    return kind >= 0 && kind <= 2;
}

std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b) << 16;
}

}  // namespace

Explosion::Explosion() = default;

Explosion::~Explosion() = default;

std::unique_ptr<Explosion> Explosion::create(VariableThings& scene, RigidBody& body, int kind)
{
    if (!explosion_shape.outline || !is_kind(kind))
        return nullptr;
    auto explosion = std::unique_ptr<Explosion>(new Explosion());
    explosion->scene = &scene;
    explosion->centre = body.bounds.give_centre();
    explosion->body = &body;
    if (body.flags & body_clamped)
        scene.unclamp(body);
    if (scene.selection_frame) {
        scene.selection_frame->hide(scene.screen_image());
        scene.selection_frame.reset();
    }
    explosion->kind = kind;
    explosion->start();
    return explosion;
}

void Explosion::set_off(VariableThings& scene, RigidBody& body, int kind)
{
    std::unique_ptr<Explosion> explosion = create(scene, body, kind);
    if (!explosion || !explosion->animate())
        return;
    if (Scheduler* scheduler = scene.hooks().scheduler())
        scheduler->schedule_next_tick(std::make_unique<Animate_Explosion>(std::move(explosion)));
}

void Explosion::start()
{
    fireball = scene->hooks().make_polycurve_overlay(*scene, *explosion_shape.outline,
                                                     static_cast<std::uint8_t>(explosion_black_index),
                                                     static_cast<std::uint8_t>(explosion_black_index), fireball_depth);
    if (fireball) {
        fireball->archived_by_owner = true;
        outline = fireball->copy(outline_depth);
        outline->archived_by_owner = true;
    }
    frame = -1;
    stages = stage_count;
    frames_per_stage = frames_in_stage;
    factor = effect_of(kind).factor;
    scene->give_sound_player()->play(*effect_of(kind).sound);
}

void Explosion::adopt_scene(VariableThings& new_scene)
{
    if (scene)
        return;
    scene = &new_scene;
    // Only a fireball still growing was on the list; the rim never leaves it.
    if (fireball && frame / frames_per_stage < stages)
        fireball->rejoin(new_scene);
    if (outline)
        outline->rejoin(new_scene);
}

void Explosion::place(FGPolyCurveHost& shape, double scale, std::int32_t turn) const
{
    const Point2D pivot = explosion_shape.blast_centre;
    Transform2D scaling;
    scaling.set_scaling(pivot, scale);
    Transform2D rotation;
    rotation.set_rotation(pivot, turn);
    Transform2D shift;
    shift.set_translation(centre.x - pivot.x, centre.y - pivot.y);
    shape.rebuild(scaling.compose(rotation).compose(shift));
}

bool Explosion::animate()
{
    ++frame;
    const int stage = frame / frames_per_stage;
    const int k = frame % frames_per_stage;
    if (stage > stages) {
        if (kind == 0) {
            blast(small_blast);
        } else {
            if (body && body->marker == RigidBody::live_marker)
                body->remove_from_lab();
            body = nullptr;
            blast(large_blast);
        }
        return false;
    }
    if (k == 0)
        outline_angle = fireball_angle;
    if (fireball && outline) {
        const int x = k * 128 / frames_per_stage;
        fireball->outline_colour = static_cast<std::uint8_t>(explosion_black_index);
        outline->outline_colour = static_cast<std::uint8_t>(explosion_black_index);
        fireball->fill_colour = static_cast<std::uint8_t>(palette_manager.nearest_index(rgb(255, 255 - x, 0)));
        outline->fill_colour = static_cast<std::uint8_t>(palette_manager.nearest_index(rgb(255, 128 - x, 0)));
        const double fireball_scale = stage < stages ? 1.0 + factor * k / frames_per_stage : 0.0;
        const double outline_scale = stage >= 1 ? (frames_per_stage + 0.8 * k) * factor / frames_per_stage + 1.0 : 0.0;
        if (fireball_scale < 1.0)
            fireball->reattach();
        else
            place(*fireball, fireball_scale, fireball_angle);
        if (outline_scale >= 1.0)
            place(*outline, outline_scale, outline_angle);
    }
    return true;
}

void Explosion::blast(int strength)
{
    if (scene->drag_frame)
        return;
    BodyIterator walk = scene->iterate(body_placed | body_falls, body_attached | body_clamped);
    while (RigidBody* target = walk.next()) {
        if (target == scene->current_body())
            continue;
        const Point2D c = target->bounds.give_centre();
        const std::int64_t dx = c.x - centre.x;
        const std::int64_t dy = c.y - centre.y;
        const std::int64_t d = TrigTables::square_root(dx * dx + dy * dy);
        const Angle a = angle_between(centre, c);
        const std::int64_t f = strength / ((d + 60) * (d + 60));
        if (f <= least_push)
            continue;
        apparatus_services().try_move(*target, TrigTables::cosine(a).scale(f), TrigTables::sine(a).scale(f));
        const Angle spin = random_int(spin_range);
        const Rectangle turned = apparatus_services().rotate_with_contacts(*target, spin, target->bounds.give_centre());
        target->flags |= body_unsettled;
        target->flags &= ~static_cast<std::uint32_t>(body_framed);
        if (turned.right != -9999)
            scene->invalidate_area(turned.left, turned.top, turned.right, turned.bottom, false);
    }
    scene->set_framed_body(nullptr);
    scene->drag_state[0] = scene->drag_state[1] = 0;
    scene->clear_current_body();
}

void Explosion::store(platform::ArchiveWriter& out) const
{
    write_point(out, centre);
    out.write_object(body);
    out.write_i32(fireball_angle);
    out.write_i32(outline_angle);
    out.write_object(fireball.get());
    out.write_object(outline.get());
    out.write_i32(frame);
    out.write_double(factor);
    out.write_i32(stages);
    out.write_i32(frames_per_stage);
    out.write_i16(static_cast<std::int16_t>(kind));
}

void Explosion::load(platform::ArchiveReader& in)
{
    centre = read_near_point(in, "An explosion far from the laboratory");
    body = in.read_object<RigidBody>();
    fireball_angle = in.read_i32();
    outline_angle = in.read_i32();
    fireball = in.take_object<FGPolyCurveHost>();
    outline = in.take_object<FGPolyCurveHost>();
    frame = in.read_i32();
    factor = in.read_double();
    stages = in.read_i32();
    frames_per_stage = in.read_i32();
    kind = in.read_i16();
    if (!is_kind(kind))
        in.fail("An explosion of no known kind");
    if (stages < 1 || frames_per_stage < 1)
        in.fail("An explosion without stages or frames");
    if (frame < -1 || frame / frames_per_stage > stages)
        in.fail("An explosion past its blast");
}

void Explosion::read_shape(chemistry::DataFile& in)
{
    auto outline = std::make_unique<PolyCurve>(in);
    in.expect_identifier("=BlastCentre");
    const Point2D blast_centre = Point2D::read(in);
    explosion_shape.outline = std::move(outline);
    explosion_shape.blast_centre = blast_centre;
}

void Explosion::free_shape()
{
    explosion_shape = ExplosionShape();
}

void Explosion::init_colours()
{
    explosion_black_index = palette_manager.nearest_index(rgb(0, 0, 0));
}

}  // namespace kernel
