/*
 * Turns electrical instruments and circuits into JSON: instrument_fields() adds members to a line
 * the caller has begun, while circuit_reports() finishes a separate line for each circuit in the
 * list.
 */
#include "tools/qvlab/circuit_report.h"

#include "apparatus/cells/cell.h"
#include "apparatus/cells/meter.h"
#include "tools/qvlab/json_line.h"

namespace qvlab {

void instrument_fields(JsonLine& line, const kernel::RigidBody& body)
{
    if (const auto* bulb = dynamic_cast<const apparatus::Bulb*>(&body)) {
        line.string("bulb_state", apparatus::Bulb::state_name(bulb->bulb_state));
        return;
    }
    const auto* meter = dynamic_cast<const apparatus::Meter*>(&body);
    // A battery is left out even where the cast to Meter succeeds.
    if (!meter || dynamic_cast<const apparatus::Battery*>(&body))
        return;
    const auto* coulometer = dynamic_cast<const apparatus::Coulomb*>(&body);
    // A coulometer's text is its charge, but its value still comes from the call shared by the
    // other meters.
    line.string("reading", coulometer ? coulometer->charge_text() : meter->reading());
    double value = 0.0;
    if (meter->value(value))
        line.number("value", value);
    else
        line.null("value");
}

std::vector<std::string> circuit_reports()
{
    std::vector<std::string> reports;
    for (const auto& circuit : apparatus::circuit_list()) {
        JsonLine line;
        line.number("emf_V", circuit->emf);
        line.number("resistance_ohm", circuit->resistance);
        line.number("current_A", circuit->current);
        line.number("charge_C", circuit->charge);
        reports.push_back(line.finish());
    }
    return reports;
}

}  // namespace qvlab
