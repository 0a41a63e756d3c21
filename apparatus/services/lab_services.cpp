/*
 * Implements the service interfaces through which the kernel and the chemistry reach apparatus
 * code without knowing its types. Requests arrive with kernel types and are cast to the concrete
 * vessel, burner or drop; where the cast or the search for a laboratory fails, the request mostly
 * ends quietly with no effect or a null result. The hook table ties the loading and freeing of
 * shared bitmaps and cursors to a laboratory's start-up and tear-down. An ApparatusInstallation
 * puts the services in place for as long as it lives and then restores the ones it replaced.
 */
#include "apparatus/services/lab_services.h"

#include "apparatus/cells/cell.h"
#include "apparatus/cells/meter.h"
#include "apparatus/cells/vessel_cell.h"
#include "apparatus/contents/contents.h"
#include "apparatus/frames/object_frame.h"
#include "apparatus/heating/bunsen.h"
#include "apparatus/solids/lump.h"
#include "apparatus/solids/spill.h"
#include "apparatus/measuring/probe.h"
#include "apparatus/measuring/thermometer.h"
#include "apparatus/overlays/flame.h"
#include "apparatus/overlays/markers.h"
#include "apparatus/overlays/scale_views.h"
#include "apparatus/drops/drop.h"
#include "apparatus/streams/stream.h"
#include "apparatus/vessels/end_delivery.h"
#include "apparatus/vessels/vessel.h"
#include "apparatus/vessels/vessel_listing.h"
#include "chemistry/reactions/equation_derivation.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

// Null while no laboratory exists. The laboratory keeps ownership, so the pointer must not be
// deleted or kept beyond its life.
const chemistry::Stuff* LabApparatusServices::tap_water() const
{
    return chemistry::the_laboratory ? chemistry::the_laboratory->tap_water.get() : nullptr;
}

void LabApparatusServices::stop_burning(kernel::RigidBody& body)
{
    if (auto* vessel = dynamic_cast<Vessel*>(&body))
        vessel->stop_burning();
}

void LabApparatusServices::extinguish(kernel::RigidBody& body)
{
    if (auto* burner = dynamic_cast<Bunsen*>(&body))
        burner->extinguish();
}

// A request without stuff starts nothing. The two points and the head become the throat the stream
// falls from: a tap's jet of 32 cm³ arrives as a throat 5 pixels wide with head 12. The Stream is
// built before this returns, so a caller such as the funnel can remove its liquid straight
// afterwards.
void LabApparatusServices::start_stream(kernel::VariableThings& lab, const kernel::StreamRequest& request)
{
    if (!request.stuff)
        return;
    const Throat entry(request.left, request.right, request.head, request.throat_flag);
    // The stream's transfer deletes it.
    new Stream(entry, -1, -1, -1, 0, *request.stuff, request.amount, request.visible ? 1 : 0, request.name, lab, 0);
}

// Null when the body is in no laboratory, when nothing is found at the point, or when what is
// found is not a ContainerContents.
kernel::ContainerContents* LabApparatusServices::contents_at(const kernel::RigidBody& body, kernel::Point2D point)
{
    const kernel::VariableThings* lab = kernel::laboratory_of(body);
    return lab ? dynamic_cast<kernel::ContainerContents*>(contents_at_point(*lab, point)) : nullptr;
}

// For a body outside a laboratory nothing is delivered, and the caller is not told.
void LabApparatusServices::deliver_at(kernel::RigidBody& body, kernel::Point2D point, const chemistry::Stuff& stuff,
                                      double amount)
{
    if (kernel::VariableThings* lab = kernel::laboratory_of(body))
        deliver_at_point(*lab, point, stuff, amount);
}

void LabApparatusServices::release_drops(kernel::RigidBody& body)
{
    body.release_drops();
}

// Null both when that edge has no drop and when what hangs there is not a Drop.
kernel::DropHost* LabApparatusServices::find_drop(kernel::RigidBody& body, int part, int edge)
{
    return dynamic_cast<Drop*>(body.find_drop(part, edge));
}

// The body takes ownership of the new drop; delete_drop() below is the way to remove it by the
// same part and edge.
void LabApparatusServices::add_drop(kernel::RigidBody& body, int part, int edge, kernel::Point2D at, double volume,
                                    const chemistry::Stuff& stuff)
{
    body.add_drop(part, edge, std::make_unique<Drop>(kernel::laboratory_of(body), at.x, at.y, volume, stuff), 0);
}

void LabApparatusServices::delete_drop(kernel::RigidBody& body, int part, int edge)
{
    // Looked up first, so a request for an edge without a drop does nothing.
    if (body.find_drop(part, edge))
        body.delete_drop(part, edge);
}

void LabApparatusServices::solve_circuits(int step) { solve_all_circuits(step); }

void LabApparatusServices::form_cells_after_read(kernel::VariableThings& lab) { form_vessel_cells_after_read(lab); }

void LabChemistryServices::process(chemistry::Stuff& stuff, kernel::VesselBody* described, int elapsed_ms)
{
    stuff.process(described, elapsed_ms);
}

// The flags choose among four listings: before or after the step, ionic or molecular. The caller
// owns the result, and a pair of such listings is what derive_equations() takes.
std::unique_ptr<kernel::SpeciesListing> LabChemistryServices::make_listing(kernel::VesselBody& vessel, bool before,
                                                                           bool ionic, chemistry::Stuff* liquid,
                                                                           chemistry::Stuff* gas)
{
    using chemistry::ListKind;
    using chemistry::ListTime;
    return std::make_unique<VesselListing>(vessel, before ? ListTime::before_step : ListTime::after_step,
                                           ionic ? ListKind::ionic : ListKind::molecular, liquid, gas);
}

void LabChemistryServices::derive_equations(kernel::SpeciesListing& after, kernel::SpeciesListing& before,
                                            std::vector<std::unique_ptr<chemistry::Equation>>& out,
                                            const kernel::DerivationOptions& options)
{
    const chemistry::SpeciesList* after_list = species_list_of(&after);
    const chemistry::SpeciesList* before_list = species_list_of(&before);
    // If either listing has no species list behind it, out is left as it was.
    if (!after_list || !before_list)
        return;
    // The values are matched to the fields by position, so their order must follow the declaration
    // of DerivationFlags.
    const chemistry::DerivationFlags flags{options.ionic, options.show_verification, options.hot, options.aqueous,
                                           options.order_by_moles};
    // The derivation fills a list of plain values; each is then moved into an allocation of its
    // own and appended, so equations already in out stay in front.
    std::vector<chemistry::Equation> derived;
    chemistry::derive_equations(*after_list, *before_list, derived, flags, options.liquid, options.gas);
    for (chemistry::Equation& equation : derived)
        out.push_back(std::make_unique<chemistry::Equation>(std::move(equation)));
}

// Built on the first call and then shared, so it can be asked for at any time without depending on
// the order in which globals are initialised.
LabApparatusServices& lab_apparatus_services()
{
    static LabApparatusServices services;
    return services;
}

// Starts from the kernel's hooks, so the table returned covers both layers. Loaders that take the
// laboratory are registered directly; those without a parameter are wrapped in a lambda that
// ignores it.
chemistry::LaboratoryHooks apparatus_laboratory_hooks()
{
    chemistry::LaboratoryHooks hooks = kernel::kernel_laboratory_hooks();
    using chemistry::StartUp;
    using chemistry::TearDown;
    hooks.on(StartUp::flame_bitmaps, Flame::load_bitmaps);
    hooks.on(TearDown::flame_bitmaps, Flame::free_bitmaps);
    hooks.on(StartUp::burette_view_bitmap, BuretteView::load_bitmap);
    hooks.on(TearDown::burette_view_bitmap, BuretteView::free_bitmap);
    hooks.on(StartUp::gas_trap_view_bitmap, GasTrapView::load_bitmap);
    hooks.on(TearDown::gas_trap_view_bitmap, GasTrapView::free_bitmap);
    hooks.on(StartUp::drag_dest_bitmap, FGDragDest::load_bitmap);
    hooks.on(TearDown::drag_dest_bitmap, FGDragDest::free_bitmap);
    hooks.on(StartUp::hand_cursors, Hand::load_cursors);
    hooks.on(TearDown::hand_cursors, Hand::free_cursors);
    hooks.on(TearDown::handle_bitmaps, ObjectFrame::free_bitmaps);
    hooks.on(StartUp::spill_bitmaps, [](chemistry::Laboratory&) { Spill::load_bitmaps(); });
    hooks.on(TearDown::spill_bitmaps, [](chemistry::Laboratory&) { Spill::free_bitmaps(); });
    hooks.on(StartUp::thermometer_bitmap, Thermometer::load_bitmap);
    hooks.on(TearDown::thermometer_bitmap, Thermometer::free_bitmap);
    hooks.on(StartUp::probe_bitmaps, Probe::load_bitmaps);
    hooks.on(StartUp::coulomb_bitmap, Coulomb::load_bitmap);
    hooks.on(TearDown::coulomb_bitmap, Coulomb::free_bitmap);
    hooks.on(StartUp::bulb_bitmaps, Bulb::load_bitmaps);
    hooks.on(TearDown::probe_bitmaps, Probe::free_bitmaps);
    hooks.on(chemistry::StartUp::drop_bitmaps, [](chemistry::Laboratory&) { Drop::load_bitmaps(); });
    hooks.on(chemistry::TearDown::drop_bitmaps, [](chemistry::Laboratory&) { Drop::free_bitmaps(); });
    hooks.on(StartUp::lump_spark_bitmaps, [](chemistry::Laboratory&) { Lump::load_spark_bitmaps(); });
    hooks.on(TearDown::lump_spark_bitmaps, [](chemistry::Laboratory&) { Lump::free_spark_bitmaps(); });
    return hooks;
}

namespace {

// Installed by address, so they have static storage and outlive any installation made while the
// program runs.
LabChemistryServices chemistry_services;
LabDocumentHost document_host;

}  // namespace

// Each setter returns the service it replaces, and that pointer is kept for the destructor.
ApparatusInstallation::ApparatusInstallation()
    : previous_(kernel::set_apparatus_services(&lab_apparatus_services())),
      previous_chemistry_(kernel::set_chemistry_services(&chemistry_services)),
      previous_document_(chemistry::set_document_host(&document_host))
{
}

// Puts the earlier services back in the reverse order of installation. Nested installations must
// end last-made first; otherwise an outer one's services would be put back after it has gone.
ApparatusInstallation::~ApparatusInstallation()
{
    chemistry::set_document_host(previous_document_);
    kernel::set_chemistry_services(previous_chemistry_);
    kernel::set_apparatus_services(previous_);
}

}  // namespace apparatus
