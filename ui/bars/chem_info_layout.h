#pragma once
// What the chemical-information combo shows of a vessel, laid out as
// positioned texts and lines before anything is painted: the closed field's
// equation and the drop-down panel's sections (the reactions, the solids,
// dissolved chemicals, liquids and gases with the quantities the Configure
// Information Window dialog chooses, and the physical properties).

#include <string>
#include <vector>

namespace apparatus {
class Vessel;
}

namespace ui {

class CEzoDoc;

// A text at its place: plain in the normal label font, or a rich-text line
// whose runs take their own fonts.
struct PanelText {
    int x = 0;
    int y = 0;
    std::string text;
    bool rich = false;
};

struct PanelLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

struct PanelLayout {
    std::vector<PanelText> texts;
    std::vector<PanelLine> lines;
    // The height the panel needs.
    int height = 0;
};

struct PanelMetrics {
    int line_height = 16;
    int section_gap = 20;
    int title_gap = 6;
    int text_width = 484;
    int column1_x = 300;
    int column2_x = 400;
    int column3_x = 500;
};

// The height of "Foo" in the normal label font plus 2.
int panel_line_height();

// The vessel the combo describes: the document's marked vessel, else the
// selected body when it has contents; null for neither.
apparatus::Vessel* shown_vessel(CEzoDoc& document);

// The closed field's text: the marked vessel's equations, or the message
// that they do not fit; empty without a marked vessel.
std::string closed_field_text(const apparatus::Vessel* marked);

// A value with that many decimals; "Trace" when it rounds to nothing.
std::string panel_value(double value, int decimals);

// The whole panel from (8, 8) on. The vessel's contents table is filled from
// the listing the document's view reads.
PanelLayout layout_chem_panel(CEzoDoc& document, apparatus::Vessel& vessel, const PanelMetrics& metrics);

// One run of a rich-text line in the normal or the small label font.
struct PanelRun {
    int x = 0;
    int y = 0;
    std::string text;
    bool small = false;
};

// Where the runs of a line go relative to the pen.
struct RunOffsets {
    int normal_dx = 0;
    int normal_dy = 0;
    int small_dx = 0;
    int subscript_dy = 6;
    int superscript_dy = -2;
};

// The runs of a rich-text line from (x, y), up to its first line break; the
// pen advances by each run's width + 1.
std::vector<PanelRun> rich_runs(const std::string& text, int x, int y, const RunOffsets& offsets);

}  // namespace ui
