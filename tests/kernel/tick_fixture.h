#pragma once
// A scene with a Scheduler, a document and a body half that record what the
// tick asks of them, fake vessels and contents, and an action that logs when
// it runs, for the tests of the tick, the queues and the actions.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/mixture/stuff.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scheduler/listing_seam.h"
#include "kernel/scene/scene_bodies.h"
#include "kernel/scheduler/scheduler.h"
#include "chemistry/database/laboratory.h"
#include "support/well_known_species_text.h"
#include "kernel/image/palette_manager.h"
#include "scene_fixture.h"

namespace kernel::test {

// An action that notes its name in a log when performed or destroyed.
class Logged_Action : public Action {
    QV_DECLARE_PERSISTENT()
public:
    // Leaves the log null, which is why the destructor checks for it.
    Logged_Action() = default;
    Logged_Action(std::vector<std::string>* log, std::string name, bool urgent)
        : log(log), name(std::move(name)), urgent(urgent)
    {
    }
    // The tilde sets destruction apart from running. The log is written to even when the action
    // never ran, so it has to outlive every action that holds it.
    ~Logged_Action() override
    {
        if (log)
            log->push_back("~" + name);
    }
    // Needs a log: unlike the destructor, this does not allow for null.
    void perform() override { log->push_back(name); }
    bool is_urgent() const override { return urgent; }

    // Borrowed from the test.
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool urgent = false;
};

// Liquid contents holding one mixture.
class FakeIncomp : public IncompHost {
    QV_DECLARE_PERSISTENT()
public:
    Kind kind() const override { return Kind::liquid; }
    // Null until a test sets holder; filling a vessel does not set it.
    chemistry::VesselHost* vessel() const override { return holder; }
    chemistry::Stuff* give_stuff() const override { return stuff.get(); }
    double give_desired_volume() const override { return desired; }
    void change_volume() override { ++volume_changes; }
    int do_volume_changes() override { return 1; }
    // Neither direction handles any field, so contents read back from an archive arrive with their
    // defaults: no mixture, no holder and empty slots.
    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}
    void take_desired_volume() override {}
    // Notes the request but leaves the mixture's volume as it was, so a test checks what was asked
    // for and not what remains.
    int remove(double volume) override
    {
        removed.push_back(volume);
        return 1;
    }
    // A negative volume marks "everything" in the same list as the measured removals.
    void remove_all() override { removed.push_back(-1.0); }
    void advance_bubbles() override { ++bubble_steps; }
    // The slot must be 0, 1 or 2, as the array is indexed without a check. A second transfer on
    // the same slot replaces the first.
    void connect_to_stl(int slot, Stream_Transfer_Incomp* transfer) override { slots[slot] = transfer; }
    void disconnect_from_stl(int slot, Stream_Transfer_Incomp* transfer) override
    {
        // Releases the slot only for the transfer that holds it, so an older pour that ends late
        // cannot cut off a newer one using the same outlet.
        if (slots[slot] == transfer)
            slots[slot] = nullptr;
    }
    bool is_connected_to_stl(int slot) const override { return slots[slot] != nullptr; }
    double surface_width() const override { return 0.0; }
    bool has_gas_collector() const override { return false; }
    bool vent_to_atmosphere() const override { return true; }
    void set_fizztype(int, bool, int) override {}
    void set_boiling(bool) override {}

    chemistry::VesselHost* holder = nullptr;
    std::unique_ptr<chemistry::Stuff> stuff;
    double desired = 0.0;
    int volume_changes = 0;
    int bubble_steps = 0;
    std::vector<double> removed;
    // Plain pointers to transfers owned elsewhere; each has to be disconnected before its transfer
    // is destroyed.
    std::array<Stream_Transfer_Incomp*, 3> slots{};
};

// A vessel that records what is added to it and what the information bar is
// told.
class FakeVessel : public VesselBody {
    QV_DECLARE_PERSISTENT()
public:
    // It stands where the test puts it: the tick's motion pass leaves it be.
    FakeVessel() { flags = (flags | body_placed | body_container) & ~std::uint32_t{body_falls}; }

    double heat_content() const override { return heat; }
    double heat_capacity() const override { return capacity; }
    double heat_loss_coefficient() const override { return 0.0; }
    // Heat and capacity are simple running totals, so a test can read the sum of all that was
    // added.
    void add_heat(double joules) override { heat += joules; }
    void add_heat_capacity(double joules_per_kelvin) override { capacity += joules_per_kelvin; }
    void queue_redraw() override {}
    void repaint() override {}
    bool is_closed() const override { return false; }
    double body_heat_capacity() const override { return capacity; }
    bool splint_in_gas() const override { return false; }
    bool splint_tip_in_liquid() const override { return false; }
    bool touched() const override { return false; }
    bool is_burning() const override { return false; }
    bool has_cell() const override { return false; }
    bool has_exploded() const override { return false; }
    void explode(int) override {}
    void set_burning(const chemistry::Colour&) override {}
    void play_plop() override {}
    chemistry::VesselDisplay& display() override { return shown; }
    void set_palette_colour(int, chemistry::Colour) override {}
    const chemistry::SpeciesList* previous_species_list(chemistry::ListKind) const override { return nullptr; }
    bool show_verification() const override { return false; }

    chemistry::VesselDisplay shown;

    IncompHost* give_incomp() const override { return incomp.get(); }
    GasHost* give_gas() const override { return nullptr; }
    // Keeps the amount alone; the mixture poured in is ignored and the contents do not grow.
    void add_stuff(double amount, const chemistry::Stuff&, int) override { added.push_back(amount); }
    // Frees the contents and their mixture, so pointers to either one taken earlier are dead
    // afterwards.
    void discard_incomp() override { incomp.reset(); }
    void diffuse_gas(int) override {}
    void exchange() override { ++exchanges; }
    void update_gas_colour(const chemistry::Stuff&) override {}
    std::string give_display_name() const override { return "Dropper"; }
    void reset_equation_text() override {}
    // The kind indexes two-element arrays, here and in the next method, so its values have to be 0
    // and 1.
    int sync_reactions(ListingKind kind) override { return changed[kind]; }
    bool has_shown_reactions(ListingKind kind) const override { return shown_any[kind]; }
    void show_equations(ListingKind kind) override { info_bar.push_back(kind == ionic ? "ionic" : "molecular"); }
    void show_contents(std::string_view text) override { info_bar.emplace_back(text); }
    std::string list_contents(const SpeciesListing&) const override { return "contents"; }

    // Gives the vessel liquid contents holding a fresh mixture.
    chemistry::Stuff& fill(double volume)
    {
        // Any earlier contents are destroyed here, so fill a vessel before giving its contents to
        // an action or its mixture to the scene.
        incomp = std::make_unique<FakeIncomp>();
        incomp->stuff = std::make_unique<chemistry::Stuff>();
        incomp->stuff->volume = volume;
        incomp->stuff->kind = chemistry::MixtureKind::solution;
        return *incomp->stuff;
    }

    // Chosen to make heat over capacity 298: 29800 / 100.
    double heat = 298.0 * 100.0;
    double capacity = 100.0;
    std::unique_ptr<FakeIncomp> incomp;
    std::vector<double> added;
    int exchanges = 0;
    std::array<int, 2> changed{};
    std::array<bool, 2> shown_any{};
    std::vector<std::string> info_bar;
};

// Stands in for the drawing and atmosphere side of the lab. The steps whose order matters go into
// one log, so a test can compare their sequence.
class FakeBodies : public SceneBodies {
public:
    BodyArray& bodies() override { return placed; }
    void queue_rebuild(RigidBody& body) override { redraws.push_back(&body); }
    void rebuild_queued_images() override { log.push_back("rebuild"); }
    void paint_queued_bodies() override { log.push_back("paint"); }
    void clear_redraw_queues() override { ++queue_clears; }
    bool has_drag_frame() const override { return dragging; }
    void renew_atmosphere() override { log.push_back("renew air"); }
    void update_atmosphere() override { log.push_back("ventilate"); }
    // Empty by default; a test that sets it expects the text to turn up in the document's
    // information bar.
    std::string_view atmosphere_message() const override { return message; }

    // Holds the bodies without owning them: the tests own them.
    BodyArray placed{10};
    std::vector<RigidBody*> redraws;
    int queue_clears = 0;
    std::vector<std::string> log;
    bool dragging = false;
    std::string message;
};

// The document as the tick sees it: mode and follow are inputs set by a test, while log and
// readings collect what the tick reports.
struct TickDocument : test_support::RecordingHooks {
    SceneBodies* scene_bodies() override { return bodies; }
    int mouse_mode() const override { return mode; }
    bool follows_marked_vessel() const override { return follow; }
    void sample_probes() override { log.push_back("sample"); }
    void log_reading(char channel, const ProbeReading& reading) override
    {
        // Readings are kept apart from the log so that their values can be compared as numbers.
        readings.push_back({channel, reading});
    }
    void disable_readout(char channel) override { log.push_back(std::string("disable ") + channel); }
    void set_info_text(std::string_view text) override { log.push_back("info " + std::string(text)); }
    void clear_info_bar() override { log.push_back("clear info"); }
    void checkpoint() override { log.push_back("checkpoint"); }

    // Null until the fixture's constructor points it at its own bodies.
    SceneBodies* bodies = nullptr;
    int mode = 0;
    bool follow = false;
    std::vector<std::string> log;
    std::vector<std::pair<char, ProbeReading>> readings;
};

// Chemistry services that note every mixture stepped.
class RecordingChemistry : public ChemistryServices {
public:
    void process(chemistry::Stuff& stuff, VesselBody*, int) override
    {
        // Recorded before the hook runs, so the hook already finds the mixture it was given at the
        // end of the list.
        stepped.push_back(&stuff);
        // Calling an empty std::function throws, and most tests set no hook.
        if (on_step)
            on_step(stuff);
    }
    void derive_equations(SpeciesListing&, SpeciesListing&, std::vector<std::unique_ptr<chemistry::Equation>>&,
                          const DerivationOptions& options) override
    {
        // Notes the options only and leaves both listings and the equations as they came.
        derivations.push_back(options);
    }

    // Addresses of mixtures owned elsewhere, good for counting and comparing but not to be
    // followed once a vessel has been refilled or emptied.
    std::vector<chemistry::Stuff*> stepped;
    std::vector<DerivationOptions> derivations;
    std::function<void(chemistry::Stuff&)> on_step;
};

// The base for the tick tests; gtest makes a new one for each test, so clock, logs and queues
// start afresh.
class TickTest : public testing::Test {
protected:
    static constexpr int lab_width = 320;
    static constexpr int lab_height = 240;

    TickTest()
        : laboratory("min.kmf", test_support::minimal_chemical_database())
    {
        laboratory.width = lab_width;
        laboratory.height = lab_height;
        palette_manager.create_palette();
        scene.initialise(&document, true);
        document.the_scene = &scene;
        document.bodies = &bodies;
        document.the_scheduler = &scheduler;
        // The service is a global shared by all tests in the program, so the one found here is
        // kept for the destructor to put back.
        previous_chemistry = set_chemistry_services(&chemistry);
    }
    ~TickTest() override
    {
        // Must come first. The log and the vessels are declared after the scheduler and so are
        // destroyed before it; actions still queued by then would write to a dead log or reach
        // into dead vessels.
        scheduler.destroy_queues();
        // False leaves the bodies undeleted, since the vessels list frees them.
        bodies.placed.clear(false);
        scene.destroy_all();
        // Without this the global would go on pointing at a member of a fixture that no longer
        // exists.
        set_chemistry_services(previous_chemistry);
    }

    // Each vessel has its own allocation, so the returned reference stays good when later calls
    // make the list grow.
    FakeVessel& add_vessel()
    {
        vessels.push_back(std::make_unique<FakeVessel>());
        bodies.placed.add(vessels.back().get());
        return *vessels.back();
    }

    void queue(const std::string& name, bool urgent)
    {
        scheduler.schedule_now(std::make_unique<Logged_Action>(&log, name, urgent));
    }

    chemistry::Laboratory laboratory;
    TickDocument document;
    VariableThings scene;
    FakeBodies bodies;
    // Declared after the document whose address it takes, so that it is also destroyed before it.
    Scheduler scheduler{&document};
    RecordingChemistry chemistry;
    ChemistryServices* previous_chemistry = nullptr;
    std::vector<std::unique_ptr<FakeVessel>> vessels;
    std::vector<std::string> log;
};

}  // namespace kernel::test
