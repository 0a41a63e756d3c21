#pragma once
// What the chemistry needs of the apparatus and of the document, as small
// abstract interfaces the higher libraries implement. The chemistry never
// includes them; with the null and standalone forms (standalone_hosts.h) it runs
// headless in tests and tools.
//
// Later parts of the chemistry (reactions, the mixture step, sources, electrodes)
// extend these interfaces with what they call; each operation here is one that
// the mixture's own upkeep calls today.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "chemistry/species/colour.h"
#include "platform/archive.h"

namespace chemistry {

class CellHost;
class ContentsHost;
class Reaction;
class Species;

// A point in laboratory coordinates (whole pixels, y up).
struct LabPoint {
    int x = 0;
    int y = 0;
};

class SpeciesList;

// What a vessel draws its contents from, written by the mixture it holds. The
// volumes are in display units: cm³ × the vessel's pixels per cm³.
struct VesselDisplay {
    enum Slot { gas = 0, liquid = 1, sediment = 2, second_liquid = 3, sediment_shade = 4 };
    static constexpr int slot_count = 5;

    // The second liquid is a mercury layer, black when there is none.
    std::array<Colour, slot_count> colours{};
    // 2 when the largest suspended particle is above 2.0, 1 above 1.0, else 0.
    std::int32_t particle_class = 0;
    double clear_volume = 0.0;
    // The part of the liquid that holds the suspension; it never settles below
    // sediment_volume.
    double cloudy_volume = 0.0;
    // Fraction of the liquid that settles per recalculation.
    double settling_speed = 0.0;
    std::int32_t sediment_volume = 0;
    // The suspended solids are lighter than the densest liquid.
    bool solids_float = false;
    // Too little liquid to carry the solids: a paste.
    bool too_thick = false;
};

enum class ListKind { molecular = 0, ionic = 1 };

// The container body that holds contents (a beaker, a flask, a gas collector).
// Its heat decides the temperature of every mixture inside it.
class VesselHost {
public:
    virtual ~VesselHost() = default;

    // Joules; temperature = heat content / heat capacity.
    virtual double heat_content() const = 0;
    // J/K: the glass and everything it holds.
    virtual double heat_capacity() const = 0;
    // W per kelvin per tick lost to the room (the definition's "=HCL").
    virtual double heat_loss_coefficient() const = 0;
    // Adds heat in joules (negative takes it away) and lets the temperatures of
    // the vessel, its inserted bodies and its contents follow.
    virtual void add_heat(double joules) = 0;
    // A portion joining (positive) or leaving (negative) changes what has to be
    // heated.
    virtual void add_heat_capacity(double joules_per_kelvin) = 0;
    // The liquid and solid contents, or null when the vessel is empty.
    virtual ContentsHost* liquid_contents() const = 0;
    // Queues the vessel's body for redraw in its scene.
    virtual void queue_redraw() = 0;
    // Rebuilds the body's picture from its contents (a liquid level changed).
    virtual void repaint() = 0;
    // Sealed, or a gas collector: nothing evaporates from it into the room.
    virtual bool is_closed() const = 0;
    // What the simple reactions' conditions test: a glowing splint held in the
    // gas space or the liquid, a hard knock since the last chemistry pass, a
    // flame burning on the contents.
    virtual bool splint_in_gas() const = 0;
    virtual bool splint_tip_in_liquid() const = 0;
    virtual bool touched() const = 0;
    virtual bool is_burning() const = 0;

    // The display fields of the vessel's contents.
    virtual VesselDisplay& display() = 0;
    // Display units per cm³ of the vessel's drawing.
    virtual double pixels_per_cm3() const { return 10.0; }
    // Gives a non-black colour of a slot a palette entry (allocated when
    // needed) and frees the slot's entry for black.
    virtual void set_palette_colour(int slot, Colour colour) = 0;
    // The species list of that kind built at the start of the latest chemistry
    // pass, or null; a new list takes its salts over.
    virtual const SpeciesList* previous_species_list(ListKind kind) const = 0;
    // The document's Show Verification option: listings collect the audited
    // reaction types of the contents.
    virtual bool show_verification() const = 0;
    // What the reaction step needs. The body's own heat capacity (J/K, without
    // its contents) drives melting and boiling.
    virtual double body_heat_capacity() const = 0;
    // The vessel is part of an electrochemical cell.
    virtual bool has_cell() const = 0;
    // Set for good once a reaction in the vessel has started an explosion.
    virtual bool has_exploded() const = 0;
    // Starts an explosion of size 0, 1 or 2 at the vessel and sets the exploded
    // flag.
    virtual void explode(int size) = 0;
    // A non-black colour starts (or restarts) a flame on the liquid surface;
    // black puts it out.
    virtual void set_burning(const Colour& colour) = 0;
    // The plop sound, once, through the scene's sound player.
    virtual void play_plop() = 0;

    // What the mixture step uses; the null forms describe a plain open vessel
    // with no cell and no gas space that nobody carries.
    // The gas space above the liquid, or null.
    virtual ContentsHost* gas_contents() const { return nullptr; }
    // The electrochemical cell the vessel belongs to, or null.
    virtual CellHost* cell() const { return nullptr; }
    // Carried by the user: nothing in it reacts or exchanges heat.
    virtual bool is_lifted() const { return false; }
    virtual void clear_splint_in_gas() {}
    // The largest reaction step of the current pass (mol), and the reaction that
    // took it, which the information bar shows.
    virtual double largest_step() const { return 0.0; }
    virtual void set_equation(const Reaction&, double) {}
};

class Stuff;

// The holder of one mixture: a vessel's liquid and solid contents or its gas
// space. Documents store it by reference, so it is an archived class; the
// mixture reads its owner as one of these.
class ContentsHost : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    enum class Kind { liquid = 0, gas_space = 1 };

    // The liveness marker of a contents object while it is alive.
    static constexpr int live_tag = 830220;

    virtual Kind kind() const = 0;
    // The vessel that holds the contents, or null.
    virtual VesselHost* vessel() const = 0;
    // The held mixture, or null.
    virtual Stuff* give_stuff() const = 0;
    // Queues the holder's redraw; the mixture calls it after every
    // classification and recalculation.
    virtual void redraw() {}

    // What liquid contents offer to evaporation, boiling and the gas exchange.
    // cm³ out of the held mixture. Returns 0 when the contents were emptied
    // and discarded (the held mixture is then gone), 1 otherwise.
    virtual int remove(double volume) = 0;
    // Empties the contents and discards the held mixture.
    virtual void remove_all() = 0;
    // Width in pixels of the open liquid surface.
    virtual double surface_width() const = 0;
    // A gas collector stands in the liquid, covering its surface.
    virtual bool has_gas_collector() const = 0;
    // False when a fume cupboard takes the gases away instead of the room.
    virtual bool vent_to_atmosphere() const = 0;
    // The bubbling display: switches a fizz kind (fizz_boiling and the others of
    // the reaction display) on or off with a bubble count.
    static constexpr int fizz_from_lump = 4;
    static constexpr int fizz_in_liquid = 8;
    static constexpr int fizz_boiling = 32;
    virtual void set_fizztype(int kind_bit, bool on, int count) = 0;
    // The boiling mark of the liquid display (clearing it resets the count).
    virtual void set_boiling(bool boiling) = 0;
    // The line along which the fizz bubbles of a lump start.
    virtual void set_fizz_line(LabPoint, LabPoint) {}
};

// The three surfaces of a lump: the part under the liquid and two exposed faces.
enum class LumpSurface { submerged = 0, first_exposed = 1, second_exposed = 2 };

// One species of a lump's surface and its share of that surface.
struct SurfaceShare {
    const Species* species = nullptr;
    double fraction = 0.0;
};

// A body lying in a mixture whose surface supplies it with a species (a lump of
// metal or marble). Documents store a mixture's source lumps by reference.
class LumpHost : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    // A non-black colour makes the lump burn with it; black stops it.
    virtual void set_burning(const Colour&) {}
    // The null forms below describe a lump with no surface: it supplies nothing.
    virtual bool is_burning() const { return false; }
    // The species the lump is made of.
    virtual const Species* species() const { return nullptr; }
    // The area of that surface; for the submerged one, the part under the
    // liquid.
    virtual double surface_area(LumpSurface) const { return 0.0; }
    // The base species with 1 − the coated fraction, then every coating.
    virtual std::vector<SurfaceShare> surface_species(LumpSurface) const { return {}; }
    // Coats the submerged surface with a further fraction of the species;
    // answers the fraction it took, no more than covers the surface whole.
    virtual double add_coating(const Species*, double) { return 0.0; }
    // Grams added to the lump's body mass.
    virtual void add_mass(double) {}
    // The current surface edge, from which fizz bubbles rise.
    virtual LabPoint surface_edge_start() const { return {}; }
    virtual LabPoint surface_edge_end() const { return {}; }
    // Asks for the lump's own step after that many ms of simulated time.
    virtual void schedule_process(int) {}
};

// A chunk (a small solid piece) that supplies a mixture with its species. Not
// archived: the mixture links its chunks again after loading.
class ChunkHost {
public:
    virtual ~ChunkHost() = default;
    // The reaction search clears the mark of every chunk that supplies a
    // mixture; the binding sets it for a chunk whose species takes part.
    virtual void set_reacting(bool) {}
    // The null forms describe a chunk of nothing, wholly out of the liquid.
    virtual const Species* species() const { return nullptr; }
    virtual double size() const { return 0.0; }
    // The part of the size under the liquid.
    virtual double submerged_size() const { return 0.0; }
    // Grams added to the chunk's mass (negative: taken by a reaction), and the
    // grams it has left to give; the null form gives without running out.
    virtual void add_mass(double) {}
    virtual double remaining_mass() const { return endless_source_mass; }
    static constexpr double endless_source_mass = 10.0;
};

// An electrochemical cell: two electrodes dipped into one vessel's mixture, or
// one electrode in each of two vessels joined by a salt bridge. The chemistry
// writes both directions' EMF and resistance and the half-reactions that run;
// the circuit reads the direction of its current.
class CellHost {
public:
    virtual ~CellHost() = default;
    // The electrode body at terminal 0 or 1, or null.
    virtual const LumpHost* electrode(int which) const = 0;
    // The electrode body may dip into a vessel (body flag 0x40000); one that
    // cannot takes no part.
    virtual bool electrode_insertable(int which) const = 0;
    virtual bool is_split() const = 0;
    // A; the sign gives the direction, 0 out of a circuit.
    virtual double circuit_current() const = 0;
    // C the circuit moved in the tick's step, signed as the current.
    virtual double circuit_charge() const = 0;

    // V and Ω for a positive current, then for a negative one.
    double forward_emf = 0.0;
    double forward_resistance = 1e100;
    double reverse_emf = 0.0;
    double reverse_resistance = 1e100;
    // Indexes into the mixture's reaction list, −1 for none.
    int forward_reduction_index = -1;
    int forward_oxidation_index = -1;
    int reverse_oxidation_index = -1;
    int reverse_reduction_index = -1;
};

class Atmosphere;

// The scene of one document as the chemistry sees it: the owner of the room air
// that open vessels exchange their gas with.
class SceneHost {
public:
    virtual ~SceneHost() = default;
    // The document's room air; null until the scene has made it.
    virtual Atmosphere* room_air() const = 0;
};

// The open document as the chemistry sees it.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    // Tells the user that a mixture in a vessel has grown too complex; the
    // program stops the simulation timer around its modal box.
    virtual void show_complexity_warning(std::string_view message) = 0;
    // The salt bridge's pairing of a split cell's two halves; null while a half
    // is missing.
    virtual const CellHost* first_half_cell() const { return nullptr; }
    virtual const CellHost* second_half_cell() const { return nullptr; }
};

// The message shown when a vessel's mixture passes 40 entries.
inline constexpr std::string_view complexity_warning_text =
    "This mixture is very complex and will make the simulator run slow. Suggest you undo the last few steps";

// The document the chemistry reports to. Without one installed, the null host
// passes its messages to the program's warning box.
DocumentHost& document_host();
// Installs a host (null restores the null host); returns the previous one.
DocumentHost* set_document_host(DocumentHost* host);

}  // namespace chemistry
