// The measuring apparatus in qvlab's reports: a thermometer's column on its
// body line, and a line for every probe channel held.

#include "apparatus/measuring/probe_log.h"
#include "tools/qvlab/json_line.h"
#include "tools/qvlab/scene_session.h"

namespace qvlab {

namespace {

constexpr std::array<const char*, apparatus::quantity_count> quantity_keys{
    "temperature_K", "pH", "orp_V", "conductivity_S_per_m", "volume_cm3", "mass_g", "density_g_per_cm3"};

constexpr int ph = 1;

}  // namespace

std::vector<std::string> SceneSession::probe_reports() const
{
    std::vector<std::string> reports;
    const apparatus::ProbeManager& probes = world_->probe_manager;
    for (const char letter : {'R', 'A', 'V', 'G'}) {
        const apparatus::ProbeManager::Channel* channel = probes.find_channel(letter);
        if (!channel || !channel->in_use)
            continue;
        JsonLine line;
        line.string("channel", std::string_view(&letter, 1));
        line.number("body", id_of(channel->body));
        line.number("samples", probes.held_samples);
        const int latest = (probes.ring_start + probes.held_samples - 1) % apparatus::ring_size;
        for (int q = 0; q < apparatus::quantity_count; ++q) {
            const char* key = quantity_keys[static_cast<std::size_t>(q)];
            // A channel not sampled yet has no values; a sample without a
            // pH has none for it.
            const bool sampled = channel->log && probes.held_samples > 0;
            const double value = sampled ? channel->log->value_at_slot(q, latest) : 0.0;
            if (!sampled || (q == ph && value == apparatus::no_ph))
                line.null(key);
            else
                line.number(key, value);
        }
        reports.push_back(line.finish());
    }
    return reports;
}

}  // namespace qvlab
