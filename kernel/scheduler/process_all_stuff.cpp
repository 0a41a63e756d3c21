#include "kernel/scheduler/process_all_stuff.h"

#include <memory>
#include <string>

#include "chemistry/constants.h"
#include "chemistry/mixture/retired_stuff.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scheduler/listing_seam.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scene/scene_bodies.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(Process_All_Stuff, Action, 1);

namespace {

chemistry::Stuff* mixture_of(const chemistry::ContentsHost* contents)
{
    return contents ? contents->give_stuff() : nullptr;
}

}  // namespace

void Process_All_Stuff::perform()
{
    VesselBody* vessel = described_vessel();
    chemistry::Stuff* liquid = nullptr;
    chemistry::Stuff* gas = nullptr;
    ChemistryServices& chemistry = chemistry_services();
    if (vessel) {
        for (auto& equations : vessel->candidate_reactions)
            equations.clear();
        vessel->reset_equation_text();
        liquid = mixture_of(vessel->give_incomp());
        gas = mixture_of(vessel->give_gas());
        if (liquid || gas) {
            // A new listing takes over entries from the vessel's previous one,
            // so both are built while the previous ones still exist.
            auto ionic_list = chemistry.make_listing(*vessel, true, true, liquid, gas);
            auto molecular_list = chemistry.make_listing(*vessel, true, false, liquid, gas);
            vessel->before_lists[ionic] = std::move(ionic_list);
            vessel->before_lists[molecular] = std::move(molecular_list);
        }
    }
    step_every_mixture(vessel);
    const bool retired = (liquid && !still_in_scene(liquid)) || (gas && !still_in_scene(gas));
    if (!retired) {
        if (vessel)
            describe(*vessel, liquid, gas);
        else
            scene->hooks().clear_info_bar();
    }
    reset_body_marks();
    // Contents that emptied during the pass retired their mixtures; nothing
    // of the pass reads them any more.
    chemistry::free_retired_stuff();
}

VesselBody* Process_All_Stuff::described_vessel() const
{
    auto* vessel = dynamic_cast<VesselBody*>(scene->framed_body);
    RigidBody* marked = document_flags().marked_vessel;
    if (scene->hooks().follows_marked_vessel() && marked)
        vessel = dynamic_cast<VesselBody*>(marked);
    return vessel;
}

void Process_All_Stuff::step_every_mixture(VesselBody* described)
{
    ChemistryServices& chemistry = chemistry_services();
    Scheduler* clock = scene->hooks().scheduler();
    const int elapsed = clock ? clock->step : static_cast<int>(chemistry::standard_tick_ms);
    for (int i = 0; i < scene->stuff_count(); ++i)
        chemistry.process(*scene->get_stuff(i), described, elapsed);
}

// Looked up rather than read through the pointer: a retired mixture may be
// gone.
bool Process_All_Stuff::still_in_scene(const chemistry::Stuff* stuff) const
{
    return scene->stuff_index(stuff, false) >= 0;
}

void Process_All_Stuff::describe(VesselBody& vessel, chemistry::Stuff* liquid, chemistry::Stuff* gas)
{
    const DocumentFlags& flags = document_flags();
    ChemistryServices& chemistry = chemistry_services();
    const chemistry::Stuff* measured = liquid ? liquid : gas;
    const double temperature = measured ? measured->temperature() : 273.0;
    const bool aqueous = liquid && liquid->kind == chemistry::MixtureKind::solution;

    auto ionic_after = chemistry.make_listing(vessel, false, true, liquid, gas);
    auto molecular_after = chemistry.make_listing(vessel, false, false, liquid, gas);
    std::string text;
    if (vessel.before_lists[molecular] && vessel.before_lists[ionic]) {
        DerivationOptions options{false,  flags.show_verification != 0, temperature > hot_temperature, aqueous,
                                  liquid, gas, flags.order_by_moles != 0};
        // Both derivations report the same pending water reaction: the first
        // consumes it, so it is put back for the second.
        const chemistry::Reaction* water_reaction = liquid ? liquid->pending_water_reaction : nullptr;
        const double water_amount = liquid ? liquid->pending_water_amount : 0.0;
        chemistry.derive_equations(*molecular_after, *vessel.before_lists[molecular], vessel.candidate_reactions[molecular],
                                   options);
        if (chemistry::Stuff* current = mixture_of(vessel.give_incomp())) {
            current->pending_water_reaction = water_reaction;
            current->pending_water_amount = water_amount;
        }
        options.ionic = true;
        chemistry.derive_equations(*ionic_after, *vessel.before_lists[ionic], vessel.candidate_reactions[ionic], options);
        const ListingKind view = flags.equation_view == EquationView::ionic ? ionic : molecular;
        text = vessel.list_contents(*vessel.before_lists[view]);
    }
    ionic_after.reset();
    molecular_after.reset();
    show_on_info_bar(vessel, text);
    vessel.contents_changed = 0;
}

void Process_All_Stuff::show_on_info_bar(VesselBody& vessel, std::string_view contents_text)
{
    DocumentFlags& flags = document_flags();
    const bool ionic_view = flags.equation_view == EquationView::ionic;
    const bool user_paused = flags.pause_mask & pause_user;
    const int molecular_changed = vessel.sync_reactions(molecular);
    const int ionic_changed = vessel.sync_reactions(ionic);
    if (molecular_changed && !ionic_view) {
        vessel.show_equations(molecular);
        flags.show_equations_request = 0;
    } else if (ionic_changed && ionic_view) {
        vessel.show_equations(ionic);
        flags.show_equations_request = 0;
    } else if (flags.show_equations_request) {
        vessel.show_equations(ionic_view ? ionic : molecular);
        flags.show_equations_request = 0;
    } else if (ionic_view) {
        if (!vessel.has_shown_reactions(ionic) && !user_paused)
            vessel.show_contents(contents_text);
    } else if (user_paused) {
        return;
    } else if (!ionic_changed) {
        vessel.show_contents(contents_text);
    } else {
        // Only the ionic equations changed while a molecular view is chosen.
        vessel.show_contents(complex_reaction_text);
    }
}

void Process_All_Stuff::reset_body_marks()
{
    SceneBodies* bodies = scene_bodies();
    if (!bodies)
        return;
    BodyIterator touched(bodies->bodies(), body_unsettled | body_falls | body_placed, 0);
    while (RigidBody* body = touched.next())
        body->set_touched(0);
    BodyIterator containers(bodies->bodies(), body_container, 0);
    while (RigidBody* body = containers.next())
        if (auto* vessel = dynamic_cast<VesselBody*>(body))
            vessel->splint_in_liquid = 0;
}

}  // namespace kernel
