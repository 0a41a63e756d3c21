#include "kernel/scene_actions.h"

#include "kernel/apparatus_hosts.h"
#include "kernel/connection.h"
#include "kernel/foreground_object.h"
#include "kernel/sound.h"
#include "kernel/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Delete_FGObj, Action, 1);
QV_IMPLEMENT_PERSISTENT(Regenerate_Conn, Action, 1);
QV_IMPLEMENT_PERSISTENT(Animate_Explosion, Action, 1);
QV_IMPLEMENT_PERSISTENT(Restart_ContSound, Action, 1);

void Delete_FGObj::perform()
{
    if (!object)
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
    connection = in.read_object<Connection>();
    Connection::claim(in, connection);
}

void Animate_Explosion::perform()
{
    if (explosion)
        explosion->animate();
}

void Restart_ContSound::perform()
{
    scene->give_sound_player()->tick();
}

}  // namespace kernel
