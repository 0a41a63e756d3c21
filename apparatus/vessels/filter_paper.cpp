#include "apparatus/vessels/filter_paper.h"

#include <cmath>

#include "apparatus/contents/incomp.h"
#include "apparatus/drops/drop.h"
#include "apparatus/streams/stream.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/sound.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(FilterPaper, Vessel, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_filter_paper(chemistry::DataFile& in)
{
    return std::make_unique<FilterPaper>(in);
}

const kernel::PrototypeTypeRegistration filter_paper_registration("FPaper", read_filter_paper);

// The filtrate's composition is taken from this much of the contents, cm³.
constexpr double filtrate_sample = 50.0;

bool valid_rate(double rate) { return std::isfinite(rate) && rate >= 0.0; }

}  // namespace

FilterPaper::FilterPaper(chemistry::DataFile& in) : Vessel(in)
{
    read_bottom_opening(in);
    in.expect_identifier("=Filter");
    leak_rate = in.read_float();
    if (!valid_rate(leak_rate))
        in.fatal_error("Leakage rate must be zero or higher");
}

FilterPaper::FilterPaper(kernel::BodyScene* into, const FilterPaper& prototype)
    : Vessel(into, prototype), leak_rate(prototype.leak_rate)
{
}

std::unique_ptr<kernel::RigidBody> FilterPaper::clone(kernel::BodyScene* into) const
{
    return std::make_unique<FilterPaper>(into, *this);
}

void FilterPaper::store(platform::ArchiveWriter& out) const
{
    Vessel::store(out);
    out.write_double(leak_rate);
}

void FilterPaper::load(platform::ArchiveReader& in)
{
    Vessel::load(in);
    leak_rate = in.read_double();
    if (!valid_rate(leak_rate))
        in.fail("A filter paper's leakage rate must be finite and not negative");
    // A paper saved while it filtered carries on from the tick after the load.
    if (has_filterable_contents())
        kernel::process_after_load.push_back(this);
}

void FilterPaper::add_stuff(double amount, const chemistry::Stuff& stuff, int mark)
{
    Vessel::add_stuff(amount, stuff, mark);
    if (incomp_contents() && incomp_contents()->give_stuff())
        schedule_process_next_tick();
}

bool FilterPaper::has_filterable_contents() const
{
    const Incomp* contents = incomp_contents();
    const chemistry::Stuff* stuff = contents ? contents->give_stuff() : nullptr;
    return stuff && stuff->kind != chemistry::MixtureKind::solid && stuff->kind != chemistry::MixtureKind::gas;
}

double FilterPaper::give_leak() const
{
    kernel::Point2D left;
    kernel::Point2D right;
    const Incomp& contents = *incomp_contents();
    contents.give_surface(left, right);
    const int height = std::max(left.y - contents.contents_box.min_y + 1, least_height);
    return leak_rate * height;
}

void FilterPaper::pass_filtrate(const chemistry::Stuff& filtrate, double leaked)
{
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (!lab)
        return;
    const kernel::Point2D tip = bottom_opening_point;
    Drop* hanging = dynamic_cast<Drop*>(find_drop(bottom_opening_part, bottom_opening_edge));
    if (hanging && hanging->give_volume() + leaked > drop_limit) {
        const double falling = hanging->give_volume() + leaked;
        delete_drop(bottom_opening_part, bottom_opening_edge);
        const Throat entry(tip, {tip.x + 1, tip.y}, jet_head, 1);
        // The stream's transfer deletes it.
        new Stream(entry, -1, -1, -1, 0, filtrate, falling, leaked > drop_limit ? 1 : 0, "Jet", *lab, 0);
        lab->play_sound(kernel::snd_drip);
    } else if (hanging) {
        hanging->grow(leaked);
    } else if (leaked >= drop_limit) {
        const Throat entry(tip, {tip.x + 1, tip.y}, jet_head, 0);
        new Stream(entry, -1, -1, -1, 0, filtrate, leaked, 1, "Jet", *lab, 1);
    } else {
        add_drop(bottom_opening_part, bottom_opening_edge,
                 std::make_unique<Drop>(lab, tip.x, tip.y, leaked, filtrate), 1);
    }
}

void FilterPaper::process()
{
    if (!has_filterable_contents())
        return;
    Incomp& contents = *incomp_contents();
    chemistry::Stuff& held = *contents.give_stuff();
    double leaked = give_leak();
    bool last = false;
    if (held.liquid_volume() < leaked) {
        leaked = held.liquid_volume();
        last = true;
    }
    const chemistry::Stuff filtrate(held, filtrate_sample, chemistry::PortionMode::liquid);
    pass_filtrate(filtrate, leaked);
    contents.remove_fraction(filtrate, leaked);
    if (last) {
        // What stays is the residue; without a solid nothing does.
        if (held.dry_out())
            contents.remove_all();
        return;
    }
    if (scene) {
        scene->queue_rebuild(*this);
        scene->queue_paint(*this);
    }
    schedule_process_next_tick();
}

}  // namespace apparatus
