#pragma once
// Atmosphere: the air of the laboratory room, a gas mixture of fixed capacity.
// Open vessels release their gases into it, ventilation mixes in fresh air, and
// its composition gives a hazard level.
//
// The laboratory keeps one room air, read from the laboratory definition, with a
// reservoir of fresh air beside it. Each document keeps its own copy, rebuilt
// from the laboratory's on every tick in which simulated time advances: what
// vessels release lasts until the next advancing tick, and the hazard level
// reflects the gases of the current tick.

#include <cstdint>
#include <optional>
#include <string>

#include "chemistry/mixture/stuff.h"

namespace chemistry {

class Atmosphere : public Stuff {
    QV_DECLARE_PERSISTENT()
public:
    enum Hazard : std::int32_t { safe = 0, toxic = 1, fatal = 2 };
    // The share of the air's volume that one ventilation mixes in fresh.
    static constexpr double ventilation_share = 0.003;
    // Evaluations in a row that see a fatal concentration before the level is
    // fatal.
    static constexpr int fatal_evaluations_allowed = 10;

    // An empty air, as the archive creates one.
    Atmosphere() = default;
    // Reads the room air block of the laboratory definition (after its line);
    // each gas amount is a fraction of `room_volume` (cm³), which is also the
    // capacity.
    Atmosphere(DataFile& in, double room_volume);
    // A document's copy of the laboratory's room air, with texts of its own.
    Atmosphere(const Atmosphere& laboratory_air, SceneHost* scene);

    // The mixture part, then the air's own fields; null texts are stored empty.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // Mixes in fresh air from the laboratory's reservoir and removes what
    // exceeds the capacity.
    void ventilate();
    // Re-evaluates the hazard level unless the delay is still counting down.
    void update_hazard();
    // 1 when a gas reaches its toxic level; 2 once more than ten evaluations in a
    // row have seen a gas at its fatal level.
    Hazard hazard_level();

    std::int32_t hazard = safe;
    // Handed to the information bar while set.
    std::optional<std::string> message_text;
    // Dropped at the next hazard evaluation.
    std::optional<std::string> held_text;
    // The scene of the document that owns this copy; null for the laboratory's.
    SceneHost* scene = nullptr;
    // Evaluations to skip before the next hazard evaluation.
    std::int32_t hazard_delay = 0;
    // Archived; nothing sets it.
    std::int32_t spare_count = 0;
    // cm³; the room's volume.
    double capacity = 0.0;
};

// Sets the process-wide count of fatal evaluations back to 0 (tests).
void reset_fatal_evaluations();

}  // namespace chemistry
