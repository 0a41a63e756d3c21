// The Start menu's six examples as shipped in Quickstart/: each opens through
// the Start menu, plays its movie to the end if it has one, runs 200 ticks on
// the window's clock showing what its lesson is about, saves under a new name
// and reopens as it was saved; a damaged copy is refused with a message and
// the open example stays as it was.

#include <algorithm>
#include <string>
#include <vector>

#include "lab_window_fixture.h"

#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/legend.h"
#include "ui/movies/movie_hook.h"
#include "ui/movies/movie_windows.h"

namespace {

// What a reopened scene must give back of every body.
struct BodyState {
    std::string name;
    double x = 0.0;
    double y = 0.0;
    int angle = 0;
    // Every species of a vessel's liquid, with its grams.
    std::vector<std::pair<std::string, double>> liquid;
    friend bool operator==(const BodyState&, const BodyState&) = default;
};

std::string species_name(const chemistry::Species& s)
{
    return s.formula + std::string(chemistry::phase_suffix(s.phase));
}

class StartMenuExamples : public test_support::LabWindowFixture {
protected:
    StartMenuExamples() { ui::program_directory = QUORVEL_SOURCE_DIR; }
    ~StartMenuExamples() override { ui::reset_movie_windows(); }

    // The example opened through the Start menu, on the test's clock.
    ui::CEzoDoc& open_example(int index)
    {
        app->OnStartExample(ui::CEzoApp::first_example_id + index);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(app->example_document, ui::current_document);
        view().timer().stop();
        settle();
        return document();
    }

    // A movie just opened starts on the next tick, on the laboratory it
    // starts from.
    void start_movie()
    {
        run_ticks(1);
        QApplication::processEvents();
        EXPECT_TRUE(document().playing_movie);
    }
    // It plays to its end on the test's clock.
    void play_to_end()
    {
        for (int i = 0; i < 2000 && document().playing_movie; ++i) {
            document().movie_hook().play_due();
            run_ticks(1);
        }
        EXPECT_FALSE(document().playing_movie);
    }

    std::vector<kernel::RigidBody*> bodies() const
    {
        std::vector<kernel::RigidBody*> all;
        const auto& list = document().scene()->bodies();
        for (int i = 0; i < list.count(); ++i)
            if (kernel::RigidBody* body = list.get(i))
                all.push_back(body);
        return all;
    }
    // The matter in each body. An entry without mass is the reaction search's
    // place for a product still to come: every search, the reader's too, drops
    // it and appends it anew, so where it stands is no part of the state.
    std::vector<BodyState> scene_state() const
    {
        std::vector<BodyState> state;
        for (const kernel::RigidBody* body : bodies()) {
            BodyState b{body->name, body->give_transform().tx, body->give_transform().ty,
                        static_cast<int>(body->angle), {}};
            if (const auto* vessel = dynamic_cast<const apparatus::Vessel*>(body))
                if (const chemistry::Stuff* liquid = vessel->give_liquid_stuff())
                    for (const chemistry::StuffComponent& entry : liquid->entries)
                        if (!entry.is_source && entry.mass != 0.0)
                            b.liquid.emplace_back(species_name(*entry.species), entry.mass);
            state.push_back(std::move(b));
        }
        return state;
    }
    // The nth body of that prototype, in the order the lesson set them out.
    apparatus::Vessel& vessel(const std::string& name, int nth = 0) const
    {
        for (kernel::RigidBody* body : bodies())
            if (body->name == name && nth-- == 0)
                if (auto* found = dynamic_cast<apparatus::Vessel*>(body))
                    return *found;
        ADD_FAILURE() << "no vessel " << name;
        throw std::runtime_error(name);
    }
    static double grams(const apparatus::Vessel& vessel, const std::string& species)
    {
        double total = 0.0;
        if (const chemistry::Stuff* liquid = vessel.give_liquid_stuff())
            for (const chemistry::StuffComponent& entry : liquid->entries)
                if (!entry.is_source && species_name(*entry.species) == species)
                    total += entry.mass;
        return total;
    }
    bool has_note_beginning(const std::string& text) const
    {
        const auto& notes = document().scene()->background_objects();
        return std::any_of(notes.begin(), notes.end(), [&](const auto& object) {
            const auto* note = dynamic_cast<const kernel::Legend*>(object.get());
            return note && note->give_text().starts_with(text);
        });
    }
};

TEST_F(StartMenuExamples, EachRunsSavesUnderANewNameAndReopensAsSaved)
{
    for (int index = 0; index < ui::CEzoApp::example_count; ++index) {
        SCOPED_TRACE(ui::example_names[static_cast<std::size_t>(index)]);
        open_example(index);
        EXPECT_EQ(document().title(), ui::example_names[static_cast<std::size_t>(index)]);
        const bool movie = document().has_movie();
        if (movie)
            start_movie();
        EXPECT_GE(document().scene()->background_objects().size(), 3u);
        const std::vector<BodyState> start = scene_state();
        if (movie)
            play_to_end();
        const std::vector<BodyState> opened = scene_state();
        run_ticks(200);
        // A prepared bench stands still: nothing falls or slides away.
        const std::vector<BodyState> ran = scene_state();
        ASSERT_EQ(ran.size(), opened.size());
        for (std::size_t i = 0; i < ran.size(); ++i) {
            EXPECT_NEAR(ran[i].x, opened[i].x, 2.0) << ran[i].name;
            EXPECT_NEAR(ran[i].y, opened[i].y, 2.0) << ran[i].name;
        }

        save_path = file("lesson " + std::to_string(index + 1) + ".qvs").string();
        app->OnFileSaveAs();
        ASSERT_TRUE(messages.empty()) << messages.front();
        ASSERT_NE(app->OpenDocumentFile(save_path), nullptr) << (messages.empty() ? "" : messages.front());
        EXPECT_EQ(document().title(), "lesson " + std::to_string(index + 1) + ".qvs");
        // A movie reopens on the laboratory it starts from, and plays to the
        // same end.
        EXPECT_EQ(document().has_movie(), movie);
        if (movie) {
            view().timer().stop();
            start_movie();
            EXPECT_EQ(scene_state(), start);
            play_to_end();
            run_ticks(200);
            // What the movie did to its laboratory is not kept when the next
            // example opens.
            answer = ui::SaveAnswer::no;
        }
        EXPECT_EQ(scene_state(), ran);
    }
}

TEST_F(StartMenuExamples, IntroductionsMovieStandsABeakerFromTheToolboxBesideTheWaterToPour)
{
    // Each annotation's text, as the annotation window showed it.
    std::vector<std::string> shown;
    auto show = ui::movie_windows().show_annotation;
    ui::movie_windows().show_annotation = [&](QWidget* at, const QString& text, int x, int y) {
        show(at, text, x, y);
        const QWidget* window =
            at->findChild<QWidget*>(QStringLiteral("annotation_window"), Qt::FindDirectChildrenOnly);
        if (window && window->isVisible())
            shown.push_back(text.toStdString());
    };
    open_example(0);
    ASSERT_TRUE(document().has_movie());
    start_movie();
    EXPECT_TRUE(has_note_beginning("Welcome to the laboratory."));
    // The bench, the beaker of water and the bottle.
    EXPECT_EQ(bodies().size(), 3u);
    play_to_end();
    run_ticks(200);

    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].starts_with("Take a beaker from the")) << shown[0];
    const QWidget* window =
        main_frame().findChild<QWidget*>(QStringLiteral("annotation_window"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());

    const apparatus::Vessel& taken = vessel("beaker_100");
    const apparatus::Vessel& water = vessel("beaker_250");
    EXPECT_NEAR(taken.bounds.min_y, water.bounds.min_y, 2);
    EXPECT_EQ(taken.flags & kernel::body_unsettled, 0u);
    EXPECT_EQ(taken.give_liquid_stuff(), nullptr);
    EXPECT_LT(water.bounds.max_x, taken.bounds.min_x);
    EXPECT_LT(taken.bounds.max_x, vessel("reagent_bottle").bounds.min_x);
    EXPECT_NEAR(water.give_liquid_stuff()->volume, 100.0, 1.0);
}

TEST_F(StartMenuExamples, AddingChemicalsHasAcidsAlkalisAndAnIndicator)
{
    open_example(1);
    EXPECT_TRUE(has_note_beginning("Acids and alkalis."));
    run_ticks(200);
    const chemistry::Stuff* hydrochloric = vessel("reagent_bottle", 0).give_liquid_stuff();
    const chemistry::Stuff* hydroxide = vessel("reagent_bottle", 2).give_liquid_stuff();
    ASSERT_NE(hydrochloric, nullptr);
    ASSERT_NE(hydroxide, nullptr);
    EXPECT_NEAR(hydrochloric->ph, 1.0, 0.1);
    EXPECT_NEAR(hydroxide->ph, 13.0, 0.1);
    EXPECT_NEAR(hydrochloric->volume, 100.0, 1.0);
    EXPECT_EQ(vessel("beaker_250").give_liquid_stuff(), nullptr);
}

TEST_F(StartMenuExamples, AddingApparatusSetsOutAFlaskStopperAndAnUnlitBurner)
{
    open_example(2);
    EXPECT_TRUE(has_note_beginning("Apparatus."));
    std::vector<std::string> names;
    for (const kernel::RigidBody* body : bodies())
        names.push_back(body->name);
    for (const char* name : {"conical_flask", "spigot$L", "boiling_tube", "tripod", "bunsen", "thermometer"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    run_ticks(200);
    EXPECT_NEAR(vessel("conical_flask").temperature_now(), 298.0, 1.0);
}

TEST_F(StartMenuExamples, BoilingWaterWarmsOverTheLitBurner)
{
    open_example(3);
    EXPECT_TRUE(has_note_beginning("Boiling water."));
    apparatus::Vessel& beaker = vessel("beaker_250");
    const double before = beaker.temperature_now();
    run_ticks(200);
    EXPECT_GT(beaker.temperature_now(), before + 2.0);
}

TEST_F(StartMenuExamples, ChemicalChangesMakeGasAndAPrecipitate)
{
    open_example(4);
    EXPECT_TRUE(has_note_beginning("Chemical changes."));
    const double marble = grams(vessel("beaker_250", 0), "CaCO3[su]");
    run_ticks(200);
    EXPECT_LT(grams(vessel("beaker_250", 0), "CaCO3[su]"), marble * 0.5);
    EXPECT_GT(grams(vessel("beaker_250", 0), "Ca++[aq]"), 1.0);
    EXPECT_GT(grams(vessel("beaker_250", 1), "AgCl[su]"), 0.5);
    EXPECT_GT(grams(vessel("beaker_250", 1), "NO3-[aq]"), 0.25);
    // The magnesium powder the notes offer for the acid.
    EXPECT_NEAR(grams(vessel("powder_jar", 1), "Mg[s]"), 5.0, 1e-6);
}

TEST_F(StartMenuExamples, EnergyInAndOutWarmsOneBeakerAndCoolsTheOther)
{
    open_example(5);
    EXPECT_TRUE(has_note_beginning("Energy in and out."));
    run_ticks(200);
    EXPECT_GT(vessel("beaker_250", 0).temperature_now(), 301.0);
    EXPECT_LT(vessel("beaker_250", 1).temperature_now(), 295.0);
}

TEST_F(StartMenuExamples, ADamagedCopyIsRefusedAndTheOpenExampleStays)
{
    const std::vector<std::byte> shipped =
        read_bytes(ui::program_directory / "Quickstart" / ui::example_names[3]);
    ASSERT_GT(shipped.size(), 100u);
    std::vector<std::byte> truncated(shipped.begin(), shipped.begin() + static_cast<long>(shipped.size() / 2));
    std::vector<std::byte> flipped = shipped;
    flipped[shipped.size() / 2] ^= std::byte{0x40};
    write_bytes(file("truncated.qvs"), truncated);
    write_bytes(file("flipped.qvs"), flipped);

    ui::CEzoDoc& example = open_example(3);
    run_ticks(20);
    const std::vector<BodyState> before = scene_state();
    for (const char* damaged : {"truncated.qvs", "flipped.qvs"}) {
        SCOPED_TRACE(damaged);
        messages.clear();
        EXPECT_EQ(app->OpenDocumentFile(file(damaged)), nullptr);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages.front().starts_with("Cannot open \"" + std::string(damaged) + "\": ")) << messages.front();
        EXPECT_EQ(ui::current_document, &example);
        EXPECT_EQ(app->open_documents(), std::vector<ui::CEzoDoc*>{&example});
        EXPECT_EQ(scene_state(), before);
    }
    run_ticks(20);
    EXPECT_GT(vessel("beaker_250").temperature_now(), 298.5);
}

}  // namespace
