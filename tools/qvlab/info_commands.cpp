/*
 * Runs three script commands on a scene and throws ScriptError with the script's line number for
 * bad operands. select and view change state: the framed body, the equation view and a request to
 * show the equations. info reads that state, fills the vessel's contents table from one of its
 * species lists and writes a JSON line. A vessel therefore has to be framed before info.
 */
#include "tools/qvlab/info_commands.h"

#include <charconv>
#include <string>

#include "apparatus/vessels/info_bar.h"
#include "apparatus/vessels/vessel.h"
#include "apparatus/vessels/vessel_listing.h"
#include "tools/qvlab/json_line.h"
#include "tools/qvlab/lab_session.h"
#include "tools/qvlab/scene_session.h"

namespace qvlab {

namespace {

void select(SceneSession& scene, int line, const std::vector<std::string_view>& parts)
{
    int id = -1;
    // A missing or surplus operand gives an empty text, which ends in the same error as a bad
    // number.
    const std::string_view text = parts.size() == 2 ? parts[1] : std::string_view();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars stops at the first character that does not fit, so end must have reached the end
    // of the text: "12a" parses as 12 but is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw ScriptError(line, "select takes the id of a body");
    kernel::RigidBody* body = scene.body(id);
    if (!body)
        throw ScriptError(line, "there is no body " + std::string(text));
    // A body of whatever kind may be framed here; info is what insists on a vessel.
    scene.scene().set_framed_body(body);
    // As in the window, a new selection clears the bar and forgets its lines.
    apparatus::reset_info_bar_lines();
    scene.scene().hooks().clear_info_bar();
    scene.scene().hooks().flags().show_equations_request = 1;
}

void view(SceneSession& scene, int line, const std::vector<std::string_view>& parts)
{
    const std::string_view choice = parts.size() == 2 ? parts[1] : std::string_view();
    kernel::DocumentFlags& flags = scene.scene().hooks().flags();
    if (choice == "ionic")
        flags.equation_view = kernel::EquationView::ionic;
    else if (choice == "symbolic")
        flags.equation_view = kernel::EquationView::symbolic;
    else if (choice == "verbose")
        flags.equation_view = kernel::EquationView::verbose;
    else
        throw ScriptError(line, "view takes ionic, symbolic or verbose");
    flags.show_equations_request = 1;
}

void info(SceneSession& scene, int line, std::ostream& out)
{
    auto* vessel = dynamic_cast<apparatus::Vessel*>(scene.scene().framed_body);
    if (!vessel)
        throw ScriptError(line, "info needs a selected vessel: select one first");
    // Symbolic and verbose share the molecular list; only ionic uses the other one.
    const bool ionic = scene.scene().hooks().flags().equation_view == kernel::EquationView::ionic;
    // The pointer may be null, in which case contents_line is written as an empty string and not
    // left out.
    const kernel::SpeciesListing* listing = vessel->before_lists[ionic ? kernel::ionic : kernel::molecular].get();
    const chemistry::SpeciesList* list = apparatus::species_list_of(listing);
    // The table is filled before the loop below reads table_rows, so that the rows match the list
    // chosen here.
    vessel->fill_contents_table(list);
    JsonLine json;
    json.number("body", scene.id_of(vessel));
    json.string("line", apparatus::info_bar_state.drawn_text);
    json.string("equations_text", vessel->equations_text);
    json.string("contents_line", listing ? vessel->list_contents(*listing) : std::string());
    json.begin_array("table");
    for (const apparatus::ContentsRow& row : vessel->table_rows) {
        json.begin_object_item();
        json.string("name", row.name);
        json.number("phase", row.phase);
        json.number("mass_g", row.mass);
        json.number("mol", row.amount);
        json.number("volume_cm3", row.volume);
        json.number("mol_per_L", row.concentration);
        json.number("gas_fraction", row.gas_fraction);
        json.end_object();
    }
    json.end_array();
    out << json.finish() << '\n';
}

}  // namespace

bool is_info_command(std::string_view verb)
{
    return verb == "select" || verb == "view" || verb == "info";
}

// Expects a verb that is_info_command() accepts: parts must hold at least the verb, and one that
// is neither select nor view is run as info.
void info_command(SceneSession& scene, int line, const std::vector<std::string_view>& parts, std::ostream& out)
{
    if (parts[0] == "select")
        select(scene, line, parts);
    else if (parts[0] == "view")
        view(scene, line, parts);
    else if (parts.size() != 1)
        throw ScriptError(line, "info takes nothing after it");
    else
        info(scene, line, out);
}

}  // namespace qvlab
