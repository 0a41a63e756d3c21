#include "kernel/scheduler/scene_actions.h"

#include <algorithm>

#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/connections/connection.h"
#include "kernel/bodies/explosion.h"
#include "kernel/scene/foreground_object.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Delete_FGObj, Action, 1);
QV_IMPLEMENT_PERSISTENT(Regenerate_Conn, Action, 1);
QV_IMPLEMENT_PERSISTENT(Animate_Explosion, Action, 1);
QV_IMPLEMENT_PERSISTENT(Restart_ContSound, Action, 1);

void Delete_FGObj::perform()
{
    // Only an object still on the scene's list: a damaged document may name
    // one that its owner (a pipe its rubber line) has deleted since.
    const auto& shown = scene->foreground_objects();
    if (!object || std::find(shown.begin(), shown.end(), object) == shown.end())
        return;
    scene->invalidate(object->give_rect(), false);
    delete object;
    object = nullptr;
}

void Delete_FGObj::store(platform::ArchiveWriter& out) const
{
    out.write_object(object);
}

void Delete_FGObj::load(platform::ArchiveReader& in)
{
    object = in.read_object<ForegroundObject>();
}

Regenerate_Conn::~Regenerate_Conn()
{
    if (connection)
        connection->forget_pending(this);
}

void Regenerate_Conn::perform()
{
    if (!connection)
        return;
    Connection* rebuilt = connection;
    connection = nullptr;
    rebuilt->regenerate();
}

void Regenerate_Conn::store(platform::ArchiveWriter& out) const
{
    out.write_object(connection);
}

void Regenerate_Conn::load(platform::ArchiveReader& in)
{
    // A connection still being read takes this rebuild when its read is done.
    Connection* named = in.read_object<Connection>();
    if (named && named->pending != this && !(named->pending == nullptr && in.is_being_read(named)))
        in.fail("A rebuild names a connection that does not wait for it");
    connection = named;
    Connection::claim(in, connection);
}

Animate_Explosion::Animate_Explosion() = default;

Animate_Explosion::Animate_Explosion(std::unique_ptr<Explosion> explosion) : explosion(std::move(explosion)) {}

Animate_Explosion::~Animate_Explosion() = default;

void Animate_Explosion::perform()
{
    if (!explosion)
        return;
    explosion->adopt_scene(*scene);
    if (!explosion->animate())
        return;
    if (Scheduler* next = scheduler())
        next->schedule_next_tick(std::make_unique<Animate_Explosion>(std::move(explosion)));
}

bool Animate_Explosion::refers_to(const RigidBody& body) const
{
    return explosion && explosion->refers_to(body);
}

void Animate_Explosion::store(platform::ArchiveWriter& out) const
{
    out.write_object(explosion.get());
}

void Animate_Explosion::load(platform::ArchiveReader& in)
{
    explosion = in.take_object<Explosion>();
}

void Restart_ContSound::perform()
{
    scene->give_sound_player()->tick();
}

}  // namespace kernel
