// The body's queries and utilities besides its motion: the name it is shown
// by, the bottom opening of a vessel that pours from its bottom, and the
// blackening of a body left too long in the flame.

#include <algorithm>

#include "chemistry/database/data_file.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/sfd.h"

namespace kernel {

std::string RigidBody::give_display_name() const
{
    std::string shown = name.substr(0, name.find('$'));
    std::replace(shown.begin(), shown.end(), '_', ' ');
    return shown;
}

void RigidBody::read_bottom_opening(chemistry::DataFile& in)
{
    in.expect_identifier("=BottomOpening");
    const int part = in.read_int();
    const int edge = in.read_int();
    const Point2D at = Point2D::read(in);
    if (bottom_opening_part != -1 || bottom_opening_edge != -1)
        in.fatal_error("Bottom opening has already been defined");
    if (part < 0 || part >= part_count)
        in.fatal_error("Not that many parts in vessel");
    if (edge < 0 || edge >= parts[part]->edge_count())
        in.fatal_error("Not that many edges in the chosen part");
    if (at.x < bounds.min_x || at.x > bounds.max_x || at.y < bounds.min_y || at.y > bounds.max_y)
        in.fatal_error("Bottome opening position must be within objects bounding box");
    bottom_opening_part = part;
    bottom_opening_edge = edge;
    bottom_opening_template = at;
    bottom_opening_point = at;
}

void RigidBody::scorch_if_hot()
{
    if (scorched || !(temperature > scorching_temperature))
        return;
    scorched = 1;
    for (int i = 0; i < max_body_parts; ++i) {
        patterns[i] = nullptr;
        pattern_names[i].clear();
        part_colours[i] = 0;
    }
    if (scene) {
        scene->queue_rebuild(*this);
        scene->queue_paint(*this);
    }
}

SFD RigidBody::give_pipe_target(const Stub&)
{
    return SFD::none(0);
}

int RigidBody::give_underside_above(const BoundingBox& box) const
{
    const int centre = box.give_centre().x;
    if (centre > bounds.min_x && centre < bounds.max_x && bounds.min_y > box.min_y)
        return bounds.min_y;
    return 0;
}

Point2D RigidBody::give_edge_point(int part, int edge) const
{
    return parts[part]->edge(edge).give_second_point();
}

int RigidBody::give_edge_count(int part) const
{
    return parts[part]->edge_count();
}

bool RigidBody::touches_other_body() const
{
    if (!scene)
        return false;
    BodyIterator walk(scene->bodies(), body_placed, 0);
    while (const RigidBody* other = walk.next())
        if (other != this && other != parent && other->bounds.overlaps(bounds))
            return true;
    return false;
}

}  // namespace kernel
