#include "tools/qvlab/scene_session.h"

#include "kernel/lab_definition.h"
#include "kernel/rigid_body.h"
#include "platform/archive.h"
#include "tools/qvlab/json_line.h"

namespace qvlab {

SceneSession::SceneSession()
{
    hooks_.the_scene = &scene_;
    hooks_.the_scheduler = &scheduler_;
    scene_.initialise(&hooks_, false);
}

SceneSession::~SceneSession()
{
    // The queued steps of the bodies go before the bodies.
    scheduler_.destroy_queues();
    scene_.destroy_all();
}

bool SceneSession::place(std::string_view name, int x, int y, int angle)
{
    const kernel::BodyArray& prototypes = *kernel::lab_definition().prototypes;
    for (int i = 0; i < prototypes.count(); ++i) {
        const kernel::RigidBody* prototype = prototypes.get(i);
        if (!prototype || prototype->name != name)
            continue;
        std::unique_ptr<kernel::RigidBody> body = prototype->clone(&scene_);
        body->flags |= kernel::body_placed;
        body->set_position(x, y, kernel::Angle(angle));
        scene_.bodies().add(body.release());
        return true;
    }
    return false;
}

void SceneSession::tick(int ms) { scheduler_.tick(ms); }

void SceneSession::save(const std::filesystem::path& file) const
{
    platform::ArchiveWriter out;
    scene_.store(out);
    out.save_to_file(file);
}

void SceneSession::load(const std::filesystem::path& file)
{
    platform::ArchiveReader in = platform::ArchiveReader::from_file(file);
    scene_.load(in);
}

std::vector<std::string> SceneSession::body_reports() const
{
    std::vector<std::string> reports;
    for (auto walk = scene_.iterate(0, 0); const kernel::RigidBody* body = walk.next();) {
        JsonLine line;
        line.string("name", body->name);
        line.number("x", body->transform.tx);
        line.number("y", body->transform.ty);
        line.number("angle", static_cast<std::int32_t>(body->angle));
        line.boolean("settled", !(body->flags & kernel::body_unsettled));
        reports.push_back(line.finish());
    }
    return reports;
}

}  // namespace qvlab
