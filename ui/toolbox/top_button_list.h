#pragma once
// A toolbox page, one per category of the main toolbar, read from a
// `=Resources` block of the laboratory definition:
//
//     =TopButton n (1 … 12)  =ButtonName "Metals"  =ListSize n (0 … 10)
//     =Simplegroup "L14" (the page's one group; "Null" with a list)
//     =ListPos x y  =ListDims w h  =Default i  =Width w
//     then n times  =Entry "Solution: 0.1M"  =Bubble "…"  =Conc mol/L  =Group "L12"
//
// An entry's concentration 999 marks the custom-concentration entry, 0 a
// solid or a liquid. Pages are numbered from 1 in file order.

#include <string>
#include <vector>

#include "kernel/geometry/point.h"
#include "kernel/lab/toolbox_readers.h"

namespace ui {

class TopButtonList final : public kernel::ToolboxBlock {
public:
    static constexpr int most_entries = 10;
    static constexpr int most_top_button = 12;
    static constexpr double custom_concentration = 999.0;

    struct Entry {
        std::string text;
        std::string bubble;
        double concentration = 0.0;
        std::string group;
    };

    explicit TopButtonList(chemistry::DataFile& in);

    bool has_list() const { return !entries.empty(); }
    bool has_custom_entry() const;

    int top_button = 0;
    std::string button_name;
    std::string simple_group;
    kernel::Point2D list_position;
    int list_width = 0;
    int list_height = 0;
    int default_entry = 0;
    int width = 0;
    std::vector<Entry> entries;
};

// The checks made once the whole definition is read: every group a page
// names exists.
void check_toolbox_pages(chemistry::DataFile& in, const kernel::ToolboxBlocks& groups,
                         const kernel::ToolboxBlocks& pages);

}  // namespace ui
