#include "kernel/bodies/contact.h"

#include <utility>

namespace kernel {

void Contact::swap_ends()
{
    std::swap(first, second);
    angle = Angle(angle + ANGLE_180).normalised();
    if (side == contact_second_vertex_on_first)
        side = contact_first_vertex_on_second;
    else if (side == contact_first_vertex_on_second)
        side = contact_second_vertex_on_first;
}

void write_contact_end(platform::ArchiveWriter& out, const ContactEnd& end)
{
    out.write_i32(end.body);
    out.write_i32(end.part);
    out.write_i32(end.edge);
}

ContactEnd read_contact_end(platform::ArchiveReader& in)
{
    ContactEnd end;
    end.body = in.read_i32();
    end.part = in.read_i32();
    end.edge = in.read_i32();
    if (end.body < -1 || end.part < -1 || end.edge < -1)
        in.fail("Bad end of a contact");
    return end;
}

void write_contact(platform::ArchiveWriter& out, const Contact& contact)
{
    write_contact_end(out, contact.first);
    write_contact_end(out, contact.second);
    write_point(out, contact.point);
    out.write_i16(static_cast<std::int16_t>(contact.side));
    out.write_i32(contact.angle);
    out.write_i32(contact.spare_a);
    out.write_i32(contact.spare_b);
}

Contact read_contact(platform::ArchiveReader& in)
{
    Contact contact;
    contact.first = read_contact_end(in);
    contact.second = read_contact_end(in);
    contact.point = read_point(in);
    contact.side = in.read_i16();
    contact.angle = in.read_i32();
    if (contact.angle < 0 || contact.angle >= ANGLE_360)
        in.fail("Bad angle of a contact");
    contact.spare_a = in.read_i32();
    contact.spare_b = in.read_i32();
    return contact;
}

}  // namespace kernel
