#pragma once
// The laboratory definition's toolbox statements (`=GroupCaption` reagent
// groups, `=Resources` toolbox pages) are read by the
// user interface's classes. Until those are built the laboratory reads each
// block by its outline grammar and keeps its statements as written, so that a
// definition with toolbox blocks loads, its errors in that grammar are found,
// and nothing of it is lost.
//
// Reagent group, after "=GroupCaption" and its quoted caption:
//     =ReagentType, =InternalName, =Size n, =UseMass, =InfoBubble, =ValuePos,
//     =ValueDims, =ValueCaption, =Valuedefault; then n buttons, each a button
//     keyword (=Bottle, =Gas, =Vessel, …, =Dummy), the six statements every
//     button begins with (=BPos … =ReagentType) and its own: SChem … EChem
//     for a bottle, gas, lump or chunk, one prototype line for the others,
//     nothing for a dummy.
// Toolbox page, after "=Resources":
//     =TopButton, =ButtonName, =ListSize n (0 … 10), =Simplegroup, =ListPos,
//     =ListDims, =Default, =Width; then n times =Entry, =Bubble, =Conc, =Group.
// The bubble texts (=InfoBubble, =Bubble) are rich text and checked as such.

#include <string>
#include <string_view>
#include <vector>

namespace chemistry {
class DataFile;
}

namespace kernel {

// A statement's keyword and its operands as written (blanks around them and a
// trailing comment removed).
struct KeptStatement {
    std::string keyword;
    std::string operands;
    friend bool operator==(const KeptStatement&, const KeptStatement&) = default;
};

using KeptBlock = std::vector<KeptStatement>;

inline constexpr int max_toolbox_list_size = 10;

// Whether a reagent group's item keyword names a button: most whatever their
// case, the later kinds (=Avery, =Probe, … =Dummy) only as written.
bool is_toolbox_button_keyword(std::string_view keyword);

// The rest of the current line, after its keyword has been read.
KeptStatement keep_rest_of_line(chemistry::DataFile& in, std::string keyword);
// A reagent group, from its `=GroupCaption` line (already read) on.
KeptBlock read_kept_reagent_group(chemistry::DataFile& in);
// A toolbox page, from its `=Resources` line (already read) on.
KeptBlock read_kept_toolbox_page(chemistry::DataFile& in);

}  // namespace kernel
