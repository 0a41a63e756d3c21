#include "kernel/lab/kept_statements.h"

#include <string_view>

#include "chemistry/database/data_file.h"
#include "kernel/image/rich_text.h"
#include "platform/text.h"

namespace kernel {

namespace {

// Recognised whatever their case (the definitions write "=burette").
constexpr std::string_view any_case_buttons[] = {
    "=Bottle",      "=Gas",          "=Lump",        "=Vessel",        "=Burette",   "=Pipette",
    "=Spigot",      "=FilterPaper",  "=NeckVessel",  "=Bunsen",        "=GasCollector", "=GlassTube",
    "=ThistleFunnel", "=Condenser",  "=PlatinumWire", "=SaltBridge",   "=Thing",
};

// Recognised only as written.
constexpr std::string_view exact_case_buttons[] = {
    "=Avery", "=Probe",   "=Heater", "=Tap",   "=Meter", "=Syringe", "=Tile",
    "=Spill", "=Thermometer", "=Coulomb", "=Battery", "=Bulb", "=Chunk", "=Dummy",
};

// The buttons whose own statements run from an `SChem` line to `EChem`.
constexpr std::string_view mixture_buttons[] = {"=Bottle", "=Gas", "=Lump", "=Chunk"};

constexpr std::string_view button_head[] = {"=BPos", "=Name", "=IPos", "=Bubble", "=Group", "=ReagentType"};

constexpr std::string_view group_header[] = {
    "=ReagentType", "=InternalName", "=Size",      "=UseMass",     "=InfoBubble",
    "=ValuePos",    "=ValueDims",    "=ValueCaption", "=Valuedefault",
};

constexpr std::string_view page_header[] = {
    "=TopButton", "=ButtonName", "=ListSize", "=Simplegroup", "=ListPos", "=ListDims", "=Default", "=Width",
};

constexpr std::string_view page_entry[] = {"=Entry", "=Bubble", "=Conc", "=Group"};

// The text before a "//" that stands outside a quoted string.
std::string_view without_comment(std::string_view text)
{
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (!quoted && text.compare(i, 2, "//") == 0)
            return text.substr(0, i);
    }
    return text;
}

// Bubble texts are shown as rich text, so a fault in their notation is a
// fault of the definition, found when it is read.
void check_bubble(chemistry::DataFile& in, const KeptStatement& statement)
{
    std::string_view text = statement.operands;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    if (const std::string error = rich_text_error(text); !error.empty())
        in.fatal_error("%s", error);
}

KeptStatement keep_expected(chemistry::DataFile& in, std::string_view keyword)
{
    in.expect_identifier(keyword);
    KeptStatement statement = keep_rest_of_line(in, std::string(keyword));
    if (keyword == "=InfoBubble" || keyword == "=Bubble")
        check_bubble(in, statement);
    return statement;
}

// The count a kept statement gives as its first operand.
int count_of(chemistry::DataFile& in, const KeptStatement& statement, int most)
{
    std::size_t used = 0;
    auto n = platform::scan_int(statement.operands, used);
    if (!n || *n < 0 || *n > most)
        in.fatal_error("Bad count %s for %s", statement.operands, statement.keyword);
    return static_cast<int>(*n);
}

// A button: its keyword line, the statements every button begins with, then
// its own: a mixture from `SChem` to `EChem`, the prototype line of a plain
// button, nothing for a dummy.
void read_kept_button(chemistry::DataFile& in, KeptBlock& block)
{
    std::string keyword = in.read_identifier();
    if (!is_toolbox_button_keyword(keyword))
        in.fatal_error("Button not recognised");
    const bool dummy = keyword == "=Dummy";
    bool mixture = false;
    for (std::string_view kind : mixture_buttons)
        mixture = mixture || platform::iequals(keyword, kind);
    block.push_back(keep_rest_of_line(in, std::move(keyword)));
    for (std::string_view statement : button_head)
        block.push_back(keep_expected(in, statement));
    if (dummy)
        return;
    if (!mixture) {
        std::string line = in.read_identifier();
        block.push_back(keep_rest_of_line(in, std::move(line)));
        return;
    }
    for (;;) {
        std::string line = in.read_identifier();
        const bool last = platform::iequals(line, "EChem");
        block.push_back(keep_rest_of_line(in, std::move(line)));
        if (last)
            return;
    }
}

}  // namespace

KeptStatement keep_rest_of_line(chemistry::DataFile& in, std::string keyword)
{
    std::string rest;
    for (char c = in.take_char(); c != 0; c = in.take_char())
        rest += c;
    return {std::move(keyword), std::string(platform::trim(without_comment(rest)))};
}

bool is_toolbox_button_keyword(std::string_view keyword)
{
    for (std::string_view button : any_case_buttons)
        if (platform::iequals(keyword, button))
            return true;
    for (std::string_view button : exact_case_buttons)
        if (keyword == button)
            return true;
    return false;
}

KeptBlock read_kept_reagent_group(chemistry::DataFile& in)
{
    KeptBlock block{{"=GroupCaption", in.read_string_copy()}};
    int buttons = 0;
    for (std::string_view keyword : group_header) {
        block.push_back(keep_expected(in, keyword));
        if (keyword == "=Size")
            buttons = count_of(in, block.back(), 1000);
    }
    for (int i = 0; i < buttons; ++i)
        read_kept_button(in, block);
    return block;
}

KeptBlock read_kept_toolbox_page(chemistry::DataFile& in)
{
    KeptBlock block;
    int entries = 0;
    for (std::string_view keyword : page_header) {
        block.push_back(keep_expected(in, keyword));
        if (keyword == "=ListSize")
            entries = count_of(in, block.back(), max_toolbox_list_size);
    }
    for (int i = 0; i < entries; ++i)
        for (std::string_view keyword : page_entry)
            block.push_back(keep_expected(in, keyword));
    return block;
}

}  // namespace kernel
