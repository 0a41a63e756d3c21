#include "apparatus/solids/avery.h"

#include "apparatus/services/standing_flags.h"
#include "chemistry/database/data_file.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "platform/text.h"
#include "platform/text_raster.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Avery, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_avery(chemistry::DataFile& in) { return std::make_unique<Avery>(in); }

const kernel::PrototypeTypeRegistration avery_registration("Avery", read_avery);

constexpr std::uint32_t display_colour = 0x000000;
constexpr int unclipped = 10000;

}  // namespace

Avery::Reading Avery::reading_for(double grams)
{
    // "%3.2lfg": two decimals are always wider than the three places.
    return {platform::format_fixed(grams, 2) + "g", grams >= 100.0 ? 16 : grams >= 10.0 ? 23 : 30};
}

Avery::Avery(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    set_standing_flags(*this);
    in.expect_identifier("=Button");
    button = kernel::BoundingBox::read(in);
    in.expect_identifier("=Top");
    top = in.read_int();
    in.expect_identifier("=DialPos");
    dial_pos = kernel::Point2D::read(in);
}

Avery::Avery(kernel::BodyScene* into, const Avery& prototype)
    : kernel::RigidBody(into, prototype),
      weight(prototype.weight),
      drawn_weight(prototype.drawn_weight),
      tare(prototype.tare),
      tared(prototype.tared),
      top(prototype.top),
      button(prototype.button),
      dial_pos(prototype.dial_pos)
{
    set_standing_flags(*this);
}

std::unique_ptr<kernel::RigidBody> Avery::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Avery>(into, *this);
}

void Avery::store(platform::ArchiveWriter& out) const
{
    RigidBody::store(out);
    out.write_double(weight);
    out.write_double(drawn_weight);
    out.write_double(tare);
    out.write_i32(tared);
    out.write_i32(top);
    kernel::write_bounding_box(out, button);
    kernel::write_point(out, dial_pos);
}

void Avery::load(platform::ArchiveReader& in)
{
    RigidBody::load(in);
    weight = in.read_double();
    drawn_weight = in.read_double();
    tare = in.read_double();
    tared = in.read_i32();
    top = in.read_i32();
    button = kernel::read_bounding_box(in);
    dial_pos = kernel::read_point(in);
    build_image();
    kernel::process_after_load.push_back(this);
}

void Avery::build_image()
{
    RigidBody::build_image();
    if (drawn_weight - tare_release > weight) {
        tared = 0;
        tare = 0.0;
    }
    const Reading shows = reading_for(shown());
    reading = shows.text;
    if (image) {
        image->draw_text(dial_pos.x + shows.offset, dial_pos.y, shows.text, display_colour, unclipped,
                         platform::label_fonts.normal, true);
        if (const kernel::IndexedImage* face = tared ? kernel::button_pressed_bitmap.get() : kernel::button_bitmap.get())
            image->draw_sprite(button.min_x, button.min_y, *face);
    }
    drawn_weight = weight;
}

void Avery::pick(int keys, int x, int y, int flag)
{
    const bool on_button = bounds.min_x + button.min_x < x && x < bounds.min_x + button.max_x &&
                           bounds.min_y + button.min_y < y && y < bounds.min_y + button.max_y;
    if (on_button && !tared && weight > 0.0) {
        tared = 1;
        tare = weight;
        build_image();
        return;
    }
    RigidBody::pick(keys, x, y, flag);
}

void Avery::process()
{
    // While a group is lifted its contacts are gone: the pan would weigh
    // nothing for a moment.
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (lab && !lab->has_drag_frame()) {
        weight = lab->contacts().load_on(*lab, lab->bodies().index_of(this), 0, 0);
        lab->queue_rebuild(*this);
        lab->queue_paint(*this);
    }
    schedule_process(step_ms);
}

}  // namespace apparatus
