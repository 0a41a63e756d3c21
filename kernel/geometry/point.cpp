#include "kernel/geometry/point.h"

#include "chemistry/database/data_file.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/geometry/trig_tables.h"

namespace kernel {

Point2D Point2D::read(chemistry::DataFile& in)
{
    Point2D p;
    p.x = in.read_int();
    p.y = in.read_int();
    return p;
}

void Point2D::rotate_about(Point2D centre, Angle angle)
{
    *this = rotated(x, y, centre.x, centre.y, TrigTables::sine(angle), TrigTables::cosine(angle));
}

Point2D Point2D::rotated(Distance x, Distance y, Distance cx, Distance cy, Ratio sine, Ratio cosine)
{
    const std::int64_t dx = std::int64_t{x} - cx;
    const std::int64_t dy = std::int64_t{y} - cy;
    return {cosine.scale(dx) + cx - sine.scale(dy), sine.scale(dx) + cosine.scale(dy) + cy};
}

Angle angle_between(Point2D p, Point2D q)
{
    return angle_between_coords(p.x, p.y, q.x, q.y);
}

Angle angle_between_coords(Distance x0, Distance y0, Distance x1, Distance y1)
{
    return TrigTables::direction(std::int64_t{x1} - x0, std::int64_t{y1} - y0);
}

void write_point(platform::ArchiveWriter& out, Point2D p)
{
    write_coordinate(out, p.x);
    write_coordinate(out, p.y);
}

Point2D read_point(platform::ArchiveReader& in)
{
    Point2D p;
    p.x = read_coordinate(in);
    p.y = read_coordinate(in);
    return p;
}

Point2D read_near_point(platform::ArchiveReader& in, const char* message)
{
    const Point2D p = read_point(in);
    if (p.x < -near_lab_limit || p.x > near_lab_limit || p.y < -near_lab_limit || p.y > near_lab_limit)
        in.fail(message);
    return p;
}

}  // namespace kernel
