/*
 * Implements the bench instruments: a meter for current or EMF, a coulometer, a battery and a
 * bulb, each around one StaticCell between its first two stubs. A prototype read from the data
 * file has no cell; cloning it into a scene creates one. Solver and instrument then meet in that
 * cell: the battery writes its EMF there, the coulometer collects charge from it, and the meters
 * and the bulb look at its circuit. Stepping runs on process, which books its own next call.
 */
#include "apparatus/cells/meter.h"

#include <array>
#include <cctype>
#include <memory>
#include <utility>

#include "apparatus/vessels/placed_vessels.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/image/bitmap_resources.h"
#include "kernel/image/palette_indices.h"
#include "kernel/lab/prototype_types.h"
#include "platform/text.h"
#include "platform/text_raster.h"

namespace apparatus {

QV_IMPLEMENT_ABSTRACT(CellOwner, kernel::RigidBody);
QV_IMPLEMENT_PERSISTENT(Meter, CellOwner, 1);
QV_IMPLEMENT_PERSISTENT(Coulomb, Meter, 1);
QV_IMPLEMENT_PERSISTENT(Battery, Meter, 1);
QV_IMPLEMENT_PERSISTENT(Bulb, Meter, 1);

namespace {

std::unique_ptr<kernel::IndexedImage> reset_button_picture;

constexpr std::array<const char*, 5> bulb_picture_names{"unlitbulb_bmp", "halflitbulb_bmp", "litbulb_bmp",
                                                        "overlitbulb_bmp", "deadbulb_bmp"};
std::array<std::shared_ptr<const kernel::IndexedImage>, 5> bulb_pictures;

template <class T>
std::unique_ptr<kernel::RigidBody> read_instrument(chemistry::DataFile& in)
{
    return std::make_unique<T>(in);
}

const kernel::PrototypeTypeRegistration meter_registration("Meter", read_instrument<Meter>);
const kernel::PrototypeTypeRegistration coulomb_registration("Coulomb", read_instrument<Coulomb>);
const kernel::PrototypeTypeRegistration battery_registration("Battery", read_instrument<Battery>);
const kernel::PrototypeTypeRegistration bulb_registration("Bulb", read_instrument<Bulb>);

// printf's "%5.2lf": two decimals, padded to five characters.
std::string dial_number(double v)
{
    // 1.5 becomes " 1.50", while 12.34 and -1.50 already fill five characters and stay as they
    // are.
    std::string text = platform::format_fixed(v, 2);
    return text.size() < 5 ? std::string(5 - text.size(), ' ') + text : text;
}

bool same_word(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void set_resistance(Cell& cell, double ohms)
{
    cell.resistance_forward = ohms;
    cell.resistance_reverse = ohms;
}

}  // namespace

CellOwner::CellOwner(chemistry::DataFile& in) : kernel::RigidBody(in) { flags |= kernel::body_cell; }

Meter::Meter(chemistry::DataFile& in) : CellOwner(in)
{
    flags &= ~(kernel::body_falls | kernel::body_pickable | kernel::body_rotatable | kernel::body_wooden);
    flags |= kernel::body_bench_or_meter;
    in.expect_identifier("=DialPos");
    const chemistry::DataPoint dial = in.read_point();
    dial_position = {dial.x, dial.y};
    // Any word other than these two leaves both flags at 0, and reading then returns an empty
    // text.
    const std::string& kind = in.read_identifier();
    is_ammeter = same_word(kind, "=Ammeter") ? 1 : 0;
    is_voltmeter = same_word(kind, "=Voltmeter") ? 1 : 0;
    auto own = std::make_unique<kernel::Stubs>(in, *this);
    if (own->count < 2)
        in.fatal_error("An instrument needs two wire stubs");
    stubs = std::move(own);
}

Meter::Meter(kernel::BodyScene* into, const Meter& prototype)
    : CellOwner(into, prototype),
      is_ammeter(prototype.is_ammeter),
      is_voltmeter(prototype.is_voltmeter),
      dial_position(prototype.dial_position)
{
    cell = std::make_unique<StaticCell>(*this, &give_stub(0), &give_stub(1));
    // Whatever is not an ammeter starts with the voltmeter's resistance. Coulomb and Bulb replace
    // it in their constructors; a battery keeps it, with no EMF, until its first process.
    set_resistance(*cell, is_ammeter ? ammeter_resistance : voltmeter_resistance);
}

// The cell goes first: it parts from its neighbours while the stubs are there.
Meter::~Meter() { cell.reset(); }

std::unique_ptr<kernel::RigidBody> Meter::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Meter>(into, *this);
}

void Meter::store(platform::ArchiveWriter& out) const
{
    kernel::RigidBody::store(out);
    out.write_object(cell.get());
    out.write_i32(is_ammeter);
    out.write_i32(is_voltmeter);
    kernel::write_point(out, dial_position);
}

void Meter::load(platform::ArchiveReader& in)
{
    kernel::RigidBody::load(in);
    cell = in.take_object<StaticCell>();
    const auto* own = dynamic_cast<const kernel::Stubs*>(stubs.get());
    // The cell must name this instrument as its owner and both its terminals must be found among
    // these stubs, or later wire checks would act on the stubs of another body.
    if (!cell || cell->owner != this || !own)
        in.fail("An instrument without its own cell");
    for (const kernel::Stub* terminal : cell->terminals)
        if (!terminal || own->index_of(*terminal) < 0)
            in.fail("An instrument's cell names stubs that are not its own");
    is_ammeter = in.read_i32() ? 1 : 0;
    is_voltmeter = in.read_i32() ? 1 : 0;
    dial_position = kernel::read_point(in);
    // The bodies at the wires' other ends may not have been read yet, so the joining waits for
    // after_load.
    kernel::process_after_load.push_back(this);
}

void Meter::after_load()
{
    each_placed_vessel(scene, [](Vessel& vessel) { vessel.note_contents_changed(); });
    for (int i = 0; i < 2; ++i)
        kernel::recheck_stub_cell(give_stub(i));
    kernel::RigidBody::after_load();
}

std::string Meter::reading() const
{
    if (!is_ammeter && !is_voltmeter)
        return {};
    double v = 0.0;
    if (!value(v))
        return "NIL";
    return dial_number(v) + (is_ammeter ? "A" : "V");
}

bool Meter::value(double& out) const
{
    // Out of a circuit there is nothing to read. A circuit just closed and not yet solved gives 0,
    // its initial current and EMF.
    if ((!is_ammeter && !is_voltmeter) || !cell || !cell->circuit)
        return false;
    // In a loop that carries -3.6 A a reversed ammeter gives 3.6, shown as " 3.60A". The voltmeter
    // takes the EMF of the whole loop.
    out = orientation() * (is_ammeter ? cell->circuit->current : cell->circuit->emf);
    return true;
}

void Meter::draw_dial(const std::string& text)
{
    if (!image || text.empty())
        return;
    image->draw_text(dial_position.x, dial_position.y, text, 0, 9999, platform::label_fonts.normal, false);
}

void Meter::build_image()
{
    kernel::RigidBody::build_image();
    draw_dial(reading());
}

void Meter::redraw_and_schedule(int delay)
{
    if (scene) {
        scene->queue_rebuild(*this);
        scene->queue_paint(*this);
    }
    schedule_process(delay);
}

void Meter::process()
{
    redraw_and_schedule(step_ms);
}

kernel::Cell* Meter::give_cell(const kernel::Stub& stub, int& first)
{
    const int index = stubs ? static_cast<kernel::Stubs&>(*stubs).index_of(stub) : -1;
    const bool reversed = cell && cell->reversed;
    // Stub 0 is terminal 1 until the cell is reversed, then stub 1 is; this has to agree with the
    // swap in StaticCell::reverse. A stub that is not found sets first to 0, but the cell is still
    // returned.
    first = (index == 0 && !reversed) || (index == 1 && reversed) ? 1 : 0;
    return cell.get();
}

Coulomb::Coulomb(chemistry::DataFile& in) : Meter(in)
{
    in.expect_identifier("=Button");
    button = kernel::BoundingBox::read(in);
}

// The prototype's charge is not copied: a clone starts counting from zero.
Coulomb::Coulomb(kernel::BodyScene* into, const Coulomb& prototype) : Meter(into, prototype), button(prototype.button)
{
    set_resistance(*cell, 0.0);
}

std::unique_ptr<kernel::RigidBody> Coulomb::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Coulomb>(into, *this);
}

void Coulomb::store(platform::ArchiveWriter& out) const
{
    Meter::store(out);
    // The charge the loop has passed since the last step is counted in the
    // file: the cell keeps it only until that step, and a read cell starts
    // with none.
    out.write_double(charge + (cell && cell->circuit ? cell->passed_charge : 0.0));
    kernel::write_bounding_box(out, button);
}

void Coulomb::load(platform::ArchiveReader& in)
{
    Meter::load(in);
    charge = in.read_double();
    button = kernel::read_bounding_box(in);
}

bool Coulomb::value(double& out) const
{
    // The total is kept while the loop is open but not shown: charge_text gives "NIL" until it
    // closes again.
    if (!cell || !cell->circuit)
        return false;
    // No sign is applied here, since the cell has already booked the charge in the instrument's
    // orientation.
    out = charge;
    return true;
}

std::string Coulomb::charge_text() const
{
    double v = 0.0;
    return value(v) ? dial_number(v) + " C" : std::string("NIL");
}

void Coulomb::load_bitmap(chemistry::Laboratory&)
{
    // A true result means failure; the picture is then dropped and build_image leaves the button
    // out.
    if (kernel::load_bmp_resource("sqbut_bmp", reset_button_picture, false, false))
        reset_button_picture.reset();
}

void Coulomb::free_bitmap(chemistry::Laboratory&) { reset_button_picture.reset(); }

void Coulomb::build_image()
{
    // Goes past Meter::build_image, which would write the meter's reading into the dial as well.
    kernel::RigidBody::build_image();
    draw_dial(charge_text());
    if (image && reset_button_picture)
        image->draw_sprite(button.min_x, button.min_y, *reset_button_picture);
}

void Coulomb::pick(int keys, int x, int y, int unused)
{
    const int x0 = bounds.min_x;
    const int y0 = bounds.min_y;
    // The button box is relative to the body's corner, and its edges do not count: with the corner
    // at x 100 and a button from 10 to 30, a press at 111 to 129 hits.
    if (x0 + button.min_x < x && x < x0 + button.max_x && y0 + button.min_y < y && y < y0 + button.max_y) {
        charge = 0.0;
        // The pending charge goes too, or the next step would add it back.
        if (cell)
            cell->passed_charge = 0.0;
        if (scene) {
            scene->queue_rebuild(*this);
            scene->queue_paint(*this);
        }
        return;
    }
    Meter::pick(keys, x, y, unused);
}

void Coulomb::process()
{
    // What the loop moved since the last step, however long or uneven the
    // ticks were, in the coulometer's own orientation.
    if (cell) {
        if (cell->circuit)
            charge += cell->passed_charge;
        // Emptied at each step so that nothing is counted twice: five ticks of 0.2 C add 1 C once.
        cell->passed_charge = 0.0;
    }
    Meter::process();
}

std::unique_ptr<kernel::RigidBody> Battery::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Battery>(into, *this);
}

void Battery::store(platform::ArchiveWriter& out) const
{
    Meter::store(out);
    out.write_u64(reserved);
}

void Battery::load(platform::ArchiveReader& in)
{
    Meter::load(in);
    reserved = in.read_u64();
}

void Battery::process()
{
    if (cell) {
        // The slider holds for the battery's own orientation, while the cell's values follow the
        // chain, so a reversed cell gets the opposite sign. The two directions are exact
        // opposites: batteries of 4.5 V and 1.5 V set against each other sum to 3 V one way and -3
        // V the other.
        const double e = cell->reversed ? -slider_value : slider_value;
        cell->emf_forward = e;
        cell->emf_reverse = -e;
        set_resistance(*cell, internal_resistance);
    }
    schedule_process(step_ms);
}

Bulb::Bulb(kernel::BodyScene* into, const Bulb& prototype) : Meter(into, prototype)
{
    set_resistance(*cell, lit_resistance);
    is_ammeter = 0;
    is_voltmeter = 0;
    show_state_picture();
}

void Bulb::load_bitmaps(chemistry::Laboratory&)
{
    for (std::size_t i = 0; i < bulb_pictures.size(); ++i) {
        std::unique_ptr<kernel::IndexedImage> loaded;
        if (!kernel::load_bmp_resource(bulb_picture_names[i], loaded, true, false))
            bulb_pictures[i] = std::move(loaded);
    }
}

void Bulb::show_state_picture()
{
    // The state indexes the array unchecked, so it must stay within 0 to 4; load tests this before
    // calling here. A missing picture leaves the present one.
    if (const auto& shown = bulb_pictures[static_cast<std::size_t>(bulb_state)])
        picture = shown;
}

std::unique_ptr<kernel::RigidBody> Bulb::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Bulb>(into, *this);
}

void Bulb::store(platform::ArchiveWriter& out) const
{
    Meter::store(out);
    out.write_i32(bulb_state);
    out.write_i32(overlit_steps);
}

void Bulb::load(platform::ArchiveReader& in)
{
    Meter::load(in);
    bulb_state = in.read_i32();
    if (bulb_state < unlit || bulb_state > dead)
        in.fail("A bulb's state is out of range");
    overlit_steps = in.read_i32();
    show_state_picture();
}

const char* Bulb::state_name(int state)
{
    static constexpr const char* names[] = {"unlit", "half lit", "lit", "overlit", "dead"};
    return state >= unlit && state <= dead ? names[state] : "unlit";
}

void Bulb::process()
{
    if (!cell)
        return;
    const double current = cell->circuit ? cell->circuit->current : 0.0;
    const double power = current * current / cell->resistance_forward;
    // Counts steps that begin overlit, before the state is worked out anew. The count is not reset
    // when the bulb dims, so separate spells add up.
    if (bulb_state == overlit)
        ++overlit_steps;
    // A dead bulb books no further step, and no later current changes its state.
    if (bulb_state == dead)
        return;
    bulb_state = power > 3.0 ? overlit : power > 1.0 ? lit : power > 0.1 ? half_lit : unlit;
    // The step that first turns the bulb overlit adds nothing; the eleventh step after it brings
    // the count to 11, above 10, and the bulb dies if it is still overlit then.
    if (bulb_state == overlit && overlit_steps > overlit_life) {
        bulb_state = dead;
        // The loop stays closed, but 1e11 ohms lets practically no current through.
        set_resistance(*cell, dead_resistance);
    }
    show_state_picture();
    redraw_and_schedule(step_ms);
}

}  // namespace apparatus
