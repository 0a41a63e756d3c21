#include "apparatus/vessels/gas_collector.h"

#include <cmath>

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/overlays/fg_polycurve.h"
#include "apparatus/overlays/scale_views.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(GasCollector, Vessel, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_gas_collector(chemistry::DataFile& in)
{
    return std::make_unique<GasCollector>(in);
}

const kernel::PrototypeTypeRegistration collector_registration("GasCollector", read_gas_collector);

kernel::VariableThings* lab_of(kernel::BodyScene* scene) { return dynamic_cast<kernel::VariableThings*>(scene); }

}  // namespace

GasCollector::GasCollector()
{
    collector = this;
}

GasCollector::GasCollector(chemistry::DataFile& in) : Vessel(in)
{
    collector = this;
    flags |= kernel::body_gas_collector;
    auto ends = std::make_unique<kernel::BusEnds>(in);
    if (ends->count != 2)
        in.fatal_error("GasCollector must include two business ends");
    bus_ends = std::move(ends);
    in.expect_identifier("=FlatPlate");
    flat_plate = std::make_unique<FGPolyCurve>(in);
    flat_plate->archived_by_owner = true;
}

GasCollector::GasCollector(kernel::BodyScene* into, const GasCollector& prototype) : Vessel(into, prototype)
{
    collector = this;
    if (prototype.flat_plate) {
        flat_plate = std::make_unique<FGPolyCurve>(lab_of(into), *prototype.flat_plate, plate_depth);
        flat_plate->archived_by_owner = true;
    }
}

GasCollector::~GasCollector()
{
    if (!(flags & kernel::body_prototype) && standing)
        standing->detach_gas_collector(this);
    drop_view();
}

std::unique_ptr<kernel::RigidBody> GasCollector::clone(kernel::BodyScene* into) const
{
    return std::make_unique<GasCollector>(into, *this);
}

void GasCollector::store(platform::ArchiveWriter& out) const
{
    Vessel::store(out);
    out.write_object(standing);
    out.write_object(flat_plate.get());
    // The view is made again from the water at the first step after a load.
    out.write_object(nullptr);
    kernel::write_point(out, view_pos);
}

void GasCollector::load(platform::ArchiveReader& in)
{
    Vessel::load(in);
    collector = this;
    standing = in.read_object<Incomp>();
    flat_plate = in.take_object<FGPolyCurve>();
    if (!flat_plate)
        in.fail("A gas collector without its flat plate");
    flat_plate->archived_by_owner = true;
    if (kernel::VariableThings* lab = lab_of(scene))
        flat_plate->rejoin(*lab);
    in.take_object<GasTrapView>();
    view_pos = kernel::read_point(in);
    // The liquid's own archive does not name its collector.
    if (standing && !standing->attach_gas_collector(this))
        in.fail("Two gas collectors stand in one liquid");
    kernel::process_after_load.push_back(this);
}

void GasCollector::update_geometry()
{
    Vessel::update_geometry();
    if (plate_shown())
        flat_plate->rebuild(transform);
}

bool GasCollector::plate_shown() const { return flat_plate && !flat_plate->is_withdrawn(); }

bool GasCollector::is_open() const { return !standing && !plate_shown(); }

Contents* GasCollector::standing_in() const { return standing; }

std::optional<int> GasCollector::surface_y() const
{
    const Incomp* liquid = incomp_contents();
    if (!liquid || !liquid->give_stuff())
        return std::nullopt;
    kernel::Point2D left;
    kernel::Point2D right;
    liquid->give_surface(left, right);
    return left.y;
}

bool GasCollector::can_fill() const
{
    // Standing in a trough, the gas it collects pushes its water out.
    if (standing)
        return false;
    // Water just poured in is drawn at once but taken up over the next
    // steps: until then it still fits, up to the capacity.
    const Incomp* liquid = incomp_contents();
    if (liquid && liquid->give_stuff() && liquid->volume < liquid->give_stuff()->volume)
        return true;
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    const std::optional<int> surface = surface_y();
    return !(surface && ends && *surface >= ends->ends[0].position.y && *surface >= ends->ends[1].position.y);
}

void GasCollector::fill_and_turn_over()
{
    if (chemistry::the_laboratory && chemistry::the_laboratory->tap_water)
        add_stuff(toolbox_water, *chemistry::the_laboratory->tap_water, 0);
    // Held upright until it is full, then turned over: its water has been
    // taken up before it can stand in a trough, which it would flow into.
    // Full to its capacity it keeps no gas, though its surface is known
    // only once its contents have been drawn.
    if (Incomp* water = incomp_contents())
        water->take_desired_volume();
    remove_all_gas();
    update_flat_plate();
    build_image();
    rotate_by(kernel::Angle(2880), bounds.give_centre());
    schedule_process_now();
}

kernel::Point2D GasCollector::give_mouth_point() const
{
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    if (!ends)
        return {};
    const kernel::Point2D a = ends->ends[0].position;
    const kernel::Point2D b = ends->ends[1].position;
    return a.y < b.y ? a : b;
}

Incomp* GasCollector::liquid_at_mouth() const
{
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    if (!ends || ends->ends[0].incomp != ends->ends[1].incomp)
        return nullptr;
    return dynamic_cast<Incomp*>(ends->ends[0].incomp);
}

void GasCollector::stand_in(Incomp* liquid)
{
    if (standing)
        standing->detach_gas_collector(this);
    standing = liquid;
    // One collector a trough: a second stands as if in nothing.
    if (standing && !standing->attach_gas_collector(this))
        standing = nullptr;
}

void GasCollector::liquid_gone()
{
    standing = nullptr;
    update_flat_plate();
}

void GasCollector::make_view()
{
    Incomp* liquid = incomp_contents();
    chemistry::Stuff* water = liquid->give_stuff();
    view_pos = {(bounds.min_x + bounds.max_x) / 2, bounds.max_y + view_rise};
    if (water && water->volume > capacity)
        water->remove(water->volume - capacity);
    const double level = water ? water->volume : 0.0;
    view = std::make_unique<GasTrapView>(lab_of(scene), view_pos, level);
    shown_level = level;
    view->centre_on(view_pos);
    update_view();
}

void GasCollector::drop_view()
{
    if (!view)
        return;
    if (kernel::VariableThings* lab = view->give_scene()) {
        if (view->is_shown() && lab->give_screen())
            view->hide(*lab->give_screen());
        lab->add_dirty_rect(view->give_rect());
    }
    view.reset();
}

void GasCollector::process()
{
    if (Incomp* reached = liquid_at_mouth(); reached != standing)
        stand_in(reached);
    if (standing) {
        Incomp* liquid = incomp_contents();
        if (!view && liquid) {
            make_view();
        } else if (view && liquid) {
            const double level = liquid->give_stuff() ? liquid->give_stuff()->volume : 0.0;
            if (std::abs(level - shown_level) >= reading_step) {
                shown_level = level;
                view->set_reading(level, liquid_colour());
                if (kernel::VariableThings* lab = lab_of(scene))
                    lab->add_dirty_rect(view->give_rect());
            }
        }
    } else {
        drop_view();
    }
    schedule_process_next_tick();
    update_flat_plate();
}

void GasCollector::update_flat_plate()
{
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    const std::optional<int> surface = surface_y();
    const bool full = !standing && surface && (flags & kernel::body_placed) && ends &&
                      (*surface >= ends->ends[0].position.y || *surface >= ends->ends[1].position.y);
    if (!flat_plate)
        return;
    if (!full) {
        flat_plate->withdraw();
        return;
    }
    if (!plate_shown())
        flat_plate->rebuild(transform);
    // Upright and full to its mouth it has no room for gas. Turned over and
    // lifted out of the trough its water always reaches the mouth: the plate
    // slid across the mouth keeps in the gas it collected.
    if (mouth_up() && remove_all_gas())
        incomp_contents()->remove(1.0);
}

bool GasCollector::mouth_up() const
{
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    if (!ends)
        return true;
    const int mouth = ends->ends[0].position.y + ends->ends[1].position.y;
    return mouth > bounds.min_y + bounds.max_y;
}

bool GasCollector::remove_all_gas()
{
    Gas* space = give_gas_space();
    chemistry::Stuff* gas = space ? space->give_stuff() : nullptr;
    if (!gas)
        return false;
    // All of it: a removal of more than it holds would change nothing.
    space->remove(gas->volume);
    return true;
}

void GasCollector::update_view()
{
    if (scene)
        request_redraw();
    Incomp* liquid = incomp_contents();
    if (view && liquid)
        view->set_reading(liquid->give_stuff() ? liquid->give_stuff()->volume : 0.0, liquid_colour());
}

}  // namespace apparatus
