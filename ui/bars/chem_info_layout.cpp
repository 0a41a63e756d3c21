#include "ui/bars/chem_info_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "apparatus/vessels/vessel.h"
#include "apparatus/vessels/vessel_listing.h"
#include "chemistry/constants.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/image/rich_text.h"
#include "kernel/scene/variable_things.h"
#include "platform/text.h"
#include "platform/text_raster.h"
#include "ui/document/ezo_doc.h"

namespace ui {

namespace {

// Quantity indexes of CEzoDoc::quantity_name.
enum Quantity : int {
    q_temperature = 0,
    q_ph = 1,
    q_volume = 4,
    q_mass = 5,
    q_density = 6,
    q_percent_volume = 7,
    q_moles = 8,
    q_concentration = 9,
    q_none = -1,
};

// The longest equation the closed field has room for.
constexpr std::size_t longest_closed_text = 71;
constexpr double unlisted_concentration = 10000.0;

struct PhaseSection {
    const char* title;
    int phase;
    std::array<int, 3> columns;
    int DocumentOptions::*display;
};

// In the order the panel lists them; a row's phase code picks its section.
constexpr std::array<PhaseSection, 4> sections = {{
    {"Solids", 2, {q_mass, q_volume, q_moles}, &DocumentOptions::solids_display},
    {"Dissolved Chemicals", 3, {q_mass, q_concentration, q_moles}, &DocumentOptions::dissolved_display},
    {"Liquids", 1, {q_volume, q_mass, q_moles}, &DocumentOptions::liquids_display},
    {"Gases", 0, {q_percent_volume, q_volume, q_none}, &DocumentOptions::gases_display},
}};

int text_width(const std::string& text, bool small)
{
    const platform::Font& font = small ? platform::label_fonts.small : platform::label_fonts.normal;
    return font.measure(text).cx;
}

int rich_width(const std::string& text)
{
    const kernel::RichText rich(text);
    int width = 0;
    for (const kernel::RichTextSegment& segment : rich.segments())
        width += text_width(segment.text, segment.style != kernel::RichTextStyle::normal) + 1;
    return width;
}

double row_value(const apparatus::ContentsRow& row, int quantity)
{
    switch (quantity) {
    case q_mass:
        return row.mass;
    case q_volume:
        return row.volume;
    case q_moles:
        return row.amount;
    case q_concentration:
        return row.concentration;
    default:
        return row.gas_fraction * 100.0;
    }
}

double sort_key(const apparatus::ContentsRow& row, bool by_moles)
{
    if (row.phase == 0)
        return row.gas_fraction * 100.0;
    if (by_moles)
        return row.amount;
    return row.phase == 1 ? row.volume : row.mass;
}

class PanelWriter {
public:
    PanelWriter(CEzoDoc& document, apparatus::Vessel& vessel, const PanelMetrics& metrics)
        : document_(document), vessel_(vessel), m_(metrics)
    {
    }

    PanelLayout write()
    {
        const bool ionic = document_.options.formula_ionic != 0;
        reactions(vessel_.shown_reactions[ionic ? kernel::ionic : kernel::molecular]);
        const kernel::SpeciesListing* listing = vessel_.before_lists[ionic ? kernel::ionic : kernel::molecular].get();
        vessel_.fill_contents_table(apparatus::species_list_of(listing));
        for (const PhaseSection& section : sections)
            phase(section);
        properties();
        layout_.height = y_ + 5;
        return std::move(layout_);
    }

private:
    void title(const std::string& text)
    {
        layout_.texts.push_back({x_, y_, text, false});
    }

    void separator()
    {
        y_ += m_.title_gap + m_.line_height;
        const int line_y = y_ - m_.title_gap + 3;
        layout_.lines.push_back({x_ - 2, line_y, x_ + m_.text_width, line_y});
    }

    void rich(const std::string& text, int x)
    {
        layout_.texts.push_back({x, y_, text, true});
    }

    void reactions(const apparatus::ShownReactions& list)
    {
        if (list.empty())
            return;
        title("Reactions");
        separator();
        const bool formulas = document_.options.formula_verbose == 0;
        for (const auto& entry : list) {
            const std::string text = entry->equation.text(formulas);
            const std::size_t arrow = text.find("=>");
            if (rich_width(text) > m_.text_width && arrow != std::string::npos) {
                rich(text.substr(0, arrow + 2), x_);
                y_ += m_.line_height;
                const std::string rest = text.substr(arrow + 2);
                rich(rest, x_ + m_.text_width - rich_width(rest));
            } else {
                rich(text, x_);
            }
            y_ += m_.line_height;
        }
        y_ += m_.section_gap;
    }

    std::string column_title(int quantity) const
    {
        const std::string unit = document_.unit_label(quantity);
        std::string text = CEzoDoc::quantity_name(quantity);
        if (unit != "!")
            text += " (" + unit + ")";
        return text;
    }

    std::string column_value(const apparatus::ContentsRow& row, int quantity) const
    {
        const double value = row_value(row, quantity);
        if (quantity == q_concentration && value > unlisted_concentration)
            return "-";
        const bool fine = quantity == q_concentration || quantity == q_moles;
        const int decimals = fine ? document_.options.decimals_concentration : document_.options.decimals_normal;
        return panel_value(document_.to_display_unit(quantity, value), decimals);
    }

    void phase(const PhaseSection& section)
    {
        const int display = document_.options.*section.display;
        if (!(display & 1))
            return;
        std::vector<const apparatus::ContentsRow*> rows;
        const bool by_moles = document_.flags().order_by_moles != 0;
        for (const apparatus::ContentsRow& row : vessel_.table_rows) {
            if (row.phase != section.phase)
                continue;
            const double key = sort_key(row, by_moles);
            auto before = std::find_if(rows.begin(), rows.end(),
                                       [&](const apparatus::ContentsRow* held) { return sort_key(*held, by_moles) < key; });
            rows.insert(before, &row);
        }
        if (rows.empty())
            return;
        const std::array<int, 3> offsets{m_.column1_x, m_.column2_x, m_.column3_x};
        auto shown = [&](std::size_t c) { return section.columns[c] != q_none && (display & (2 << c)); };
        title(section.title);
        for (std::size_t c = 0; c < 3; ++c)
            if (shown(c))
                layout_.texts.push_back({x_ + offsets[c], y_, column_title(section.columns[c]), false});
        separator();
        for (const apparatus::ContentsRow* row : rows) {
            rich(row->name, x_);
            for (std::size_t c = 0; c < 3; ++c)
                if (shown(c))
                    layout_.texts.push_back({x_ + offsets[c], y_, column_value(*row, section.columns[c]), false});
            y_ += m_.line_height;
        }
        y_ += m_.section_gap;
    }

    void properties()
    {
        const chemistry::Stuff* liquid = vessel_.give_liquid_stuff();
        if (!document_.options.show_physical_properties || !liquid)
            return;
        title("Physical Properties");
        separator();
        const double density = liquid->volume > 0.0 ? liquid->mass / liquid->volume : 0.0;
        const std::array<std::pair<int, double>, 5> rows{{{q_temperature, liquid->temperature()},
                                                           {q_mass, liquid->mass},
                                                           {q_volume, liquid->volume},
                                                           {q_ph, liquid->ph},
                                                           {q_density, density}}};
        for (const auto& [quantity, value] : rows) {
            layout_.texts.push_back({x_, y_, CEzoDoc::quantity_name(quantity), false});
            std::string shown = "-";
            if (quantity != q_ph || value != chemistry::undefined_ph)
                shown = platform::format_fixed(document_.to_display_unit(quantity, value),
                                               document_.options.decimals_normal) +
                        " " + document_.unit_label(quantity);
            layout_.texts.push_back({x_ + m_.column2_x, y_, shown, false});
            y_ += m_.line_height;
        }
        y_ += m_.section_gap;
    }

    CEzoDoc& document_;
    apparatus::Vessel& vessel_;
    const PanelMetrics& m_;
    PanelLayout layout_;
    int x_ = 8;
    int y_ = 8;
};

}  // namespace

int panel_line_height()
{
    return platform::label_fonts.normal.measure("Foo").cy + 2;
}

apparatus::Vessel* shown_vessel(CEzoDoc& document)
{
    if (auto* marked = dynamic_cast<apparatus::Vessel*>(document.flags().marked_vessel))
        return marked;
    kernel::VariableThings* scene = document.scene();
    auto* selected = scene ? dynamic_cast<apparatus::Vessel*>(scene->framed_body) : nullptr;
    return selected && selected->has_contents() ? selected : nullptr;
}

std::string closed_field_text(const apparatus::Vessel* marked)
{
    if (!marked)
        return {};
    if (marked->equations_text.size() > longest_closed_text)
        return "Insufficent space to display equation; please look in the drop down panel";
    return marked->equations_text;
}

std::string panel_value(double value, int decimals)
{
    if (value < 0.5 * std::pow(10.0, -decimals))
        return "Trace";
    return platform::format_fixed(value, decimals);
}

PanelLayout layout_chem_panel(CEzoDoc& document, apparatus::Vessel& vessel, const PanelMetrics& metrics)
{
    return PanelWriter(document, vessel, metrics).write();
}

std::vector<PanelRun> rich_runs(const std::string& text, int x, int y, const RunOffsets& offsets)
{
    const kernel::RichText rich(text);
    std::vector<PanelRun> runs;
    for (const kernel::RichTextSegment& segment : rich.segments()) {
        if (segment.column == -1)
            break;
        x = std::max(x, segment.column);
        const bool small = segment.style != kernel::RichTextStyle::normal;
        const int dx = small ? offsets.small_dx : offsets.normal_dx;
        const int dy = segment.style == kernel::RichTextStyle::subscript     ? offsets.subscript_dy
                       : segment.style == kernel::RichTextStyle::superscript ? offsets.superscript_dy
                                                                              : offsets.normal_dy;
        runs.push_back({x + dx, y + dy, segment.text, small});
        x += text_width(segment.text, small) + 1;
    }
    return runs;
}

}  // namespace ui
