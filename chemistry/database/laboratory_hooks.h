#pragma once
// The seam between the laboratory's construction, which the chemistry owns,
// and the steps of it that belong to the libraries above: the kernel reads the
// laboratory definition (it builds bodies, patterns and pictures), and the
// drawing classes of the kernel, the apparatus and the user interface load and
// free their shared pictures, cursors and fonts.
//
// Each of those steps is a slot below. The enumerators are the order in which
// the laboratory runs the slots, so the order is fixed here, in one place, and
// does not depend on which library fills its slots first. A library fills the
// slots it implements in a LaboratoryHooks value (the kernel's: see
// kernel/lab/lab_definition.h), the caller hands that value to the Laboratory
// constructor, and the laboratory keeps its own copy for the teardown. An empty
// slot is passed over, so a laboratory built with no hooks reads only the
// chemical database: the chemistry's tests and tools run headless.
//
// Whatever a hook builds that the chemistry cannot name (prototype bodies,
// outlines, the fume cupboard) lives in the laboratory's `definition`, an
// object of the kernel's own class that the laboratory owns and deletes after
// its last teardown slot.

#include <array>
#include <cstddef>

namespace chemistry {

class Laboratory;

// Construction slots. The first runs at the end of the laboratory's first
// step; the drawing routines follow the water reactions and the late
// well-known species; the laboratory
// definition is read (with `lab_reader` open on it) after them, before the
// ion pairs are made.
enum class StartUp : std::size_t {
    code_dictionary,
    drag_dest_bitmap,
    drop_bitmaps,
    label_font,
    burette_view_bitmap,
    spill_bitmaps,
    gas_trap_view_bitmap,
    hand_cursors,
    flame_bitmaps,
    lump_spark_bitmaps,
    probe_bitmaps,
    explosion_colours,
    avery_bitmaps,
    body_shared_bitmaps,
    thermometer_bitmap,
    coulomb_bitmap,
    bulb_bitmaps,
    drop_down_list_bitmaps,
    laboratory_definition,
    count,
};

// Teardown slots. The background goes before the laboratory's own mixtures
// and reactions; the drawing routines follow them; then the
// laboratory frees the named objects, the indicators and the species, and
// after that the prototypes slot runs.
enum class TearDown : std::size_t {
    tool_tip_manager,
    code_dictionary,
    background,
    drag_dest_bitmap,
    spill_bitmaps,
    drop_bitmaps,
    label_font_face,
    burette_view_bitmap,
    hand_cursors,
    flame_bitmaps,
    lump_spark_bitmaps,
    gas_trap_view_bitmap,
    avery_bitmaps,
    body_shared_bitmaps,
    thermometer_bitmap,
    coulomb_bitmap,
    probe_bitmaps,
    handle_bitmaps,
    explosion_shape,
    drop_down_list_bitmaps,
    prototypes,
    count,
};

// A step of another library. A teardown routine must cope with a construction
// that stopped early: it frees only what exists.
using LaboratoryRoutine = void (*)(Laboratory& laboratory);

class LaboratoryHooks {
public:
    // Fills a slot; a later call for the same slot replaces the routine.
    void on(StartUp slot, LaboratoryRoutine routine) { start_up_[static_cast<std::size_t>(slot)] = routine; }
    void on(TearDown slot, LaboratoryRoutine routine) { tear_down_[static_cast<std::size_t>(slot)] = routine; }

    bool has(StartUp slot) const { return start_up_[static_cast<std::size_t>(slot)] != nullptr; }

    // Runs the slot's routine when it has one.
    void run(StartUp slot, Laboratory& laboratory) const { run(start_up_[static_cast<std::size_t>(slot)], laboratory); }
    void run(TearDown slot, Laboratory& laboratory) const { run(tear_down_[static_cast<std::size_t>(slot)], laboratory); }

    // Runs the slots from first to last inclusive, in their order.
    template <class Slot>
    void run_range(Slot first, Slot last, Laboratory& laboratory) const
    {
        for (auto i = static_cast<std::size_t>(first); i <= static_cast<std::size_t>(last); ++i)
            run(static_cast<Slot>(i), laboratory);
    }

private:
    static void run(LaboratoryRoutine routine, Laboratory& laboratory)
    {
        if (routine)
            routine(laboratory);
    }

    std::array<LaboratoryRoutine, static_cast<std::size_t>(StartUp::count)> start_up_{};
    std::array<LaboratoryRoutine, static_cast<std::size_t>(TearDown::count)> tear_down_{};
};

// The base of what another library keeps in the laboratory (its `definition`).
class LaboratoryPart {
public:
    virtual ~LaboratoryPart() = default;
};

}  // namespace chemistry
