#pragma once
// The electrical instruments of the bench. Each has two wire stubs and one
// StaticCell between them (stub 0 is terminal 1, where forward current
// enters: a meter's + terminal); wires that join instruments into a closed
// chain make a circuit. The ammeter (0 Ω) shows the loop current, the
// voltmeter (100 000 Ω) the loop EMF, both against the instrument's own
// orientation; the coulometer (0 Ω) adds up the charge that passes it; the
// battery sets the EMF of its slider (1 Ω); the bulb (0.25 Ω) lights by the
// power it takes and burns out when overlit too long.
//
// Prototype block after the RigidBody statements: "=DialPos" x y, one
// keyword ("=Ammeter", "=Voltmeter", or another for the rest), the stubs
// ("NStubs" and its "=Stub" lines); the coulometer then "=Button" x0 y0 x1 y1.

#include <memory>
#include <string>

#include "apparatus/cells/cell_bodies.h"

namespace chemistry {
class Laboratory;
}

namespace apparatus {

class Meter : public CellOwner {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr double ammeter_resistance = 0.0;
    static constexpr double voltmeter_resistance = 100000.0;
    static constexpr int step_ms = 500;

    Meter() = default;
    explicit Meter(chemistry::DataFile& in);
    Meter(kernel::BodyScene* scene, const Meter& prototype);
    ~Meter() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    // Joins the bodies stepped after a load.
    void load(platform::ArchiveReader& in) override;
    // The scene read, the vessels' cells are formed and the wires' cells
    // joined at once: a circuit reads, lights and passes charge from the
    // first tick, not from the instrument's next stored step.
    void after_load() override;
    void build_image() override;
    void process() override;
    kernel::Cell* give_cell(const kernel::Stub& stub, int& first) override;

    // The dial's text: the current or EMF in the meter's orientation, "NIL"
    // out of a circuit; empty for an instrument without a dial.
    std::string reading() const;
    // The value behind the reading (A, V or C); false for "NIL" or no dial.
    virtual bool value(double& out) const;

    std::unique_ptr<StaticCell> cell;
    int is_ammeter = 0;
    int is_voltmeter = 0;
    kernel::Point2D dial_position;

protected:
    // The dial text written into the cached image.
    void draw_dial(const std::string& text);
    // Both redraw queues, then the next step after delay ms.
    void redraw_and_schedule(int delay);
    // Sign of the meter's own orientation against its cell's.
    double orientation() const { return cell && cell->reversed ? -1.0 : 1.0; }
};

class Coulomb : public Meter {
    QV_DECLARE_PERSISTENT()
public:
    Coulomb() = default;
    explicit Coulomb(chemistry::DataFile& in);
    Coulomb(kernel::BodyScene* scene, const Coulomb& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void build_image() override;
    // A press inside the reset button clears the charge.
    void pick(int keys, int x, int y, int unused) override;
    void process() override;
    bool value(double& out) const override;

    std::string charge_text() const;

    // The reset button's picture, drawn at the button box's minimum corner;
    // without it the button is not drawn.
    static void load_bitmap(chemistry::Laboratory&);
    static void free_bitmap(chemistry::Laboratory&);

    double charge = 0.0;
    kernel::BoundingBox button;
    // The simulated time of the last step; the charge of the time since then
    // is added at each step.
    long long last_step_ms = -1;
};

class Battery : public Meter {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr double internal_resistance = 1.0;
    static constexpr int step_ms = 100;

    Battery() = default;
    explicit Battery(chemistry::DataFile& in) : Meter(in) {}
    Battery(kernel::BodyScene* scene, const Battery& prototype) : Meter(scene, prototype) {}

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void process() override;

    std::uint64_t reserved = 0;
};

class Bulb : public Meter {
    QV_DECLARE_PERSISTENT()
public:
    enum State : int { unlit = 0, half_lit = 1, lit = 2, overlit = 3, dead = 4 };
    static constexpr double lit_resistance = 0.25;
    static constexpr double dead_resistance = 1e11;
    // Steps that begin overlit before it burns out.
    static constexpr int overlit_life = 10;
    static constexpr int step_ms = 100;

    Bulb() = default;
    explicit Bulb(chemistry::DataFile& in) : Meter(in) {}
    Bulb(kernel::BodyScene* scene, const Bulb& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void process() override;

    static const char* state_name(int state);

    // One picture per state; a state whose picture is missing keeps the
    // bulb drawn from its outline.
    static void load_bitmaps(chemistry::Laboratory&);

    int bulb_state = unlit;
    int overlit_steps = 0;

private:
    void show_state_picture();
};

}  // namespace apparatus
