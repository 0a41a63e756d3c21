#include "tools/make-quickstart/lessons.h"

#include <array>
#include <functional>
#include <string>

#include "kernel/bodies/rigid_body.h"
#include "platform/clock.h"
#include "tools/make-quickstart/prepared_bench.h"
#include "tools/make-quickstart/recorded_lesson.h"
#include "ui/app/ezo_app.h"

namespace quickstart {

namespace {

// The bench top, where a body standing on it has its outline's lower edge.
constexpr int bench = 120;
// The notes stand left of the apparatus.
constexpr int note_x = 16;
// Where a movie's annotations stand in the main window (above the apparatus),
// and where the introduction's beaker is put down and let go.
constexpr int annotation_x = 560;
constexpr int annotation_y = 110;
constexpr kernel::Point2D put_down{465, 200};
constexpr kernel::Point2D let_go{380, 300};
// Where the pointer waits at the movie's end, clear of the apparatus.
constexpr kernel::Point2D rest{480, 380};

std::string mixture(const std::string& specs, double celsius = 25.0)
{
    return "SChem\n=Temp " + std::to_string(celsius) + "\n" + specs + "EChem";
}

// A Bunsen burner under a tripod, a 250 cm3 beaker on its gauze; the beaker.
kernel::RigidBody& burner_set(PreparedBench& bench_top, int x, kernel::RigidBody** burner = nullptr)
{
    bench_top.take("Tripod", x, bench);
    kernel::RigidBody& bunsen = bench_top.take("Bunsen burner", x + 26, bench);
    if (burner)
        *burner = &bunsen;
    return bench_top.take("250 cm3 beaker", x + 22, 262);
}

// A thermometer held in a stand in a 250 cm3 beaker whose corner is at (x, y).
void thermometer_in(PreparedBench& bench_top, int x, int y)
{
    PreparedBench::clamp(bench_top.take("Thermometer", x + 19, y + 3));
}

// The introduction is a movie, played in the movie window's laboratory view
// (lab x 0 to 580, y 0 to 450): the notes fill its left half, the apparatus
// stands right of them.
void introduction(PreparedBench& b)
{
    kernel::RigidBody& water = b.take("250 cm3 beaker", 370, bench);
    b.fill(water, mixture("=Spec H2O[l] 100\n"));
    b.take("Distilled water (H_2O)", 530, bench, 0.0, 100.0);
    b.note(note_x, 384,
           "Welcome to the laboratory.\n"
           "This is your bench. The toolbox on the left holds\n"
           "the chemicals and the apparatus: the buttons along\n"
           "the top choose its page.");
    b.note(note_x, 334,
           "To take something, press its button in the toolbox\n"
           "and drag it onto the bench. Drag a body on the bench\n"
           "to move it; click it to see its selection frame.");
    b.note(note_x, 258,
           "To pour, turn a vessel with the round handle of its\n"
           "frame until its lip is over the vessel below.\n"
           "Try it: pour the water from the big beaker into the\n"
           "small one, and watch the stream and the levels.");
    b.note(note_x, 210,
           "Select a vessel to read what it holds in the\n"
           "information bar below the bench.");
}

// The movie of the introduction: a small beaker taken from the toolbox and
// stood on the bench beside the big one, with what to try next.
void show_introduction(RecordedLesson& r)
{
    // The annotation window holds about 28 characters a line.
    r.annotate("Take a beaker from the\n"
               "toolbox: press its button\n"
               "and drag it onto the bench.",
               annotation_x, annotation_y);
    r.wait(24);
    r.drag_from_toolbox("100 cm3 beaker", put_down);
    r.annotate("Let go of the button to put\n"
               "it down, then click an empty\n"
               "place to let it go: it falls\n"
               "onto the bench.",
               annotation_x, annotation_y);
    r.wait(24);
    r.click(let_go);
    r.wait(10);
    r.annotate("Your turn: pour the water\n"
               "from the big beaker into\n"
               "the small one. The notes\n"
               "on the bench say how.",
               annotation_x, annotation_y);
    r.wait(40);
    r.point_at(rest);
    r.hide_annotation();
}

void adding_chemicals(PreparedBench& b)
{
    b.take("Hydrochloric acid (HCl)", 480, bench, 0.1, 100.0);
    b.take("Sulphuric acid (H_2SO_4)", 580, bench, 0.1, 100.0);
    b.take("Sodium hydroxide (NaOH)", 680, bench, 0.1, 100.0);
    b.take("Ammonia solution (NH_3)", 780, bench, 0.1, 100.0);
    b.take("Universal indicator (Universal)", 880, bench, 0.0, 10.0);
    b.take("250 cm3 beaker", 980, bench);
    b.note(note_x, 424,
           "Acids and alkalis.\n"
           "The bottles hold 0.1 mol/L hydrochloric and\n"
           "sulphuric acid, sodium hydroxide and ammonia\n"
           "solution, and a dropper of universal indicator.");
    b.note(note_x, 328,
           "Pour about 20 cm3 of hydrochloric acid into the\n"
           "empty beaker, then hold the dropper over it: each\n"
           "click lets a drop of universal indicator fall.\n"
           "Watch its colour: red means an acid.");
    b.note(note_x, 232,
           "Now pour in sodium hydroxide slowly and watch the\n"
           "colour go through orange and green to purple.\n"
           "Select the beaker to read its pH as you pour.");
    b.note(note_x, 136,
           "More chemicals: the Acids and Alkalis page of the\n"
           "toolbox. Choose the concentration in its list and\n"
           "the volume in its box before you drag a bottle out.");
}

void adding_apparatus(PreparedBench& b)
{
    kernel::RigidBody& flask = b.take("Conical flask", 460, bench);
    b.fill(flask, mixture("=Spec H2O[l] 50\n"));
    b.take("Stopper with a long delivery tube", 600, bench);
    b.take("Boiling tube", 700, bench);
    b.take("Tripod", 820, bench);
    b.take("Bunsen burner", 846, bench);
    b.take("Thermometer", 980, bench);
    b.note(note_x, 424,
           "Apparatus.\n"
           "Glassware, burners, stoppers and tubes are on the\n"
           "apparatus pages of the toolbox.");
    b.note(note_x, 328,
           "Drag the stopper with its delivery tube onto the\n"
           "neck of the conical flask: it fits itself in.\n"
           "Gas made in the flask now leaves through the tube.");
    b.note(note_x, 232,
           "The Bunsen burner stands under the tripod. Drag its\n"
           "gas tap up to light it, and down to put it out.\n"
           "Stand a beaker on the gauze to heat it.");
    b.note(note_x, 136,
           "A thermometer dipped in a liquid shows its\n"
           "temperature. Drag it into the flask and read it.");
}

void boiling_water(PreparedBench& b)
{
    kernel::RigidBody* burner = nullptr;
    kernel::RigidBody& beaker = burner_set(b, 560, &burner);
    b.fill(beaker, mixture("=Spec H2O[l] 100\n"));
    thermometer_in(b, 582, 262);
    PreparedBench::set_gas(*burner, 100.0);
    b.note(note_x, 424,
           "Boiling water.\n"
           "100 cm3 of water at 25 C stands on the tripod over\n"
           "a lit Bunsen burner, with a thermometer in it.");
    b.note(note_x, 328,
           "Watch the thermometer rise. Select the beaker to\n"
           "read the temperature in the information bar.\n"
           "How long does the water take to reach 100 C?");
    b.note(note_x, 232,
           "When it boils, the temperature stops rising: the\n"
           "heat now turns the water into steam, and the level\n"
           "falls. Turn the gas down and watch the boiling stop.");
}

void chemical_changes(PreparedBench& b)
{
    kernel::RigidBody& marble = b.take("250 cm3 beaker", 480, bench);
    b.fill(marble,
           mixture("=Spec H2O[l] 100\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n=Spec CaCO3[su] 5 0.002\n"));
    b.take("Calcium carbonate (CaCO_3)", 640, bench, 0.0, 10.0);
    kernel::RigidBody& salt = b.take("250 cm3 beaker", 840, bench);
    b.fill(salt, mixture("=Spec H2O[l] 50\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n"));
    kernel::RigidBody& silver = b.take("100 cm3 beaker", 910, 330, 0.0, std::nullopt, 2400);
    b.fill(silver, mixture("=Spec H2O[l] 50\n=Spec Ag+[aq] 0.1\n=Spec NO3-[aq] 0.1\n"));
    PreparedBench::clamp(silver);
    b.take("Magnesium (Mg)", 1040, bench, 0.0, 5.0);
    b.take("Hydrochloric acid (HCl)", 1140, bench, 1.0, 100.0);
    b.note(note_x, 424,
           "Chemical changes.\n"
           "Left: marble chips (calcium carbonate) in 1 mol/L\n"
           "hydrochloric acid. They fizz: carbon dioxide gas is\n"
           "made, and the chips are used up.");
    b.note(note_x, 328,
           "Right: silver nitrate solution pours into sodium\n"
           "chloride solution. A white solid, silver chloride,\n"
           "appears at once: a precipitate.");
    b.note(note_x, 232,
           "Select each beaker and read its equation in the\n"
           "information bar. Then try magnesium powder in\n"
           "the acid: which gas does it give?");
}

void energy_in_and_out(PreparedBench& b)
{
    kernel::RigidBody& acid = b.take("250 cm3 beaker", 520, bench);
    b.fill(acid, mixture("=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n"));
    thermometer_in(b, 520, bench);
    kernel::RigidBody& alkali = b.take("100 cm3 beaker", 590, 330, 0.0, std::nullopt, 2400);
    b.fill(alkali, mixture("=Spec H2O[l] 50\n=Spec Na+[aq] 1.0\n=Spec OH-[aq] 1.0\n"));
    PreparedBench::clamp(alkali);
    kernel::RigidBody& cold = b.take("250 cm3 beaker", 860, bench);
    b.fill(cold, mixture("=Spec H2O[l] 100\n=Spec NH4NO3[su] 15 0.0001\n"));
    thermometer_in(b, 860, bench);
    b.note(note_x, 424,
           "Energy in and out.\n"
           "Left: 1 mol/L sodium hydroxide pours into 1 mol/L\n"
           "hydrochloric acid. Neutralisation gives out heat:\n"
           "watch the thermometer rise by several degrees.");
    b.note(note_x, 328,
           "Right: ammonium nitrate dissolving in water takes\n"
           "heat in: the water grows colder as it dissolves.");
    b.note(note_x, 232,
           "A reaction that gives out heat is exothermic, one\n"
           "that takes it in endothermic. Put a data-logging\n"
           "probe in each beaker to draw the temperatures.");
}

// The program's clock while the movies record: the same every run, so that
// the movies are too. It starts well after any time the program has read.
struct ManualClockInstalled {
    ManualClockInstalled() { platform::set_clock(&clock); }
    ~ManualClockInstalled() { platform::set_clock(nullptr); }
    ManualClockInstalled(const ManualClockInstalled&) = delete;
    ManualClockInstalled& operator=(const ManualClockInstalled&) = delete;

    platform::ManualClock clock{100'000'000};
};

struct Lesson {
    std::function<void(PreparedBench&)> set_out;
    // The movie played on the laboratory set out; none for a prepared one.
    std::function<void(RecordedLesson&)> show;
};

const std::array<Lesson, ui::CEzoApp::example_count> lessons = {{
    {introduction, show_introduction},
    {adding_chemicals, {}},
    {adding_apparatus, {}},
    {boiling_water, {}},
    {chemical_changes, {}},
    {energy_in_and_out, {}},
}};

}  // namespace

void write_lessons(ui::CEzoApp& app, const std::filesystem::path& folder)
{
    for (std::size_t i = 0; i < lessons.size(); ++i)
        if (!lessons[i].show) {
            PreparedBench bench_top(app);
            lessons[i].set_out(bench_top);
            bench_top.save(folder / ui::example_names[i]);
        }
    // The movies come last, on a clock of their own: recording one lays the
    // main window out as a movie plays, and the prepared lessons keep the
    // window's first layout.
    ManualClockInstalled movie_clock;
    for (std::size_t i = 0; i < lessons.size(); ++i)
        if (lessons[i].show) {
            PreparedBench bench_top(app);
            lessons[i].set_out(bench_top);
            RecordedLesson movie(app, bench_top.document(), movie_clock.clock);
            lessons[i].show(movie);
            movie.stop();
            bench_top.save(folder / ui::example_names[i]);
        }
}

}  // namespace quickstart
