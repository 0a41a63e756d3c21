#pragma once
// The toolbox: the scrolling pane left of the laboratory. It shows one page
// at a time, chosen by the category buttons of the main toolbar: the page's
// reagent group with its buttons, the page's list of concentrations or
// phases when it has one, and the group's amount box. A press on a button
// makes it the dragged button: the press keeps the pointer's grab on the
// toolbox, which hands the moves and the release to the laboratory view, and
// the laboratory view builds the body there. In place of a page it can show
// the graph's settings or the chemical information panel. It never takes the
// focus.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <QAbstractScrollArea>
#include <QPointer>

#include "ui/commands/command_hosts.h"
#include "ui/numbers/number_edit.h"
#include "ui/toolbox/chemical_panel.h"
#include "ui/toolbox/toolbox_host.h"
#include "ui/views/dragged_button.h"

namespace ui {

class CEzoDoc;
class ChemicalPanel;
class DropDownList;
class ReagentGroup;
class ResourceButton;
class ToolboxPanel;
class TopButtonList;

class ResourceView final : public QAbstractScrollArea,
                           public ToolboxHost,
                           public ToolboxPanels,
                           public DraggedButton {
public:
    static constexpr int chemical_panel_width = 208;
    static constexpr int panel_height = 400;
    static constexpr int least_size = 100;
    static constexpr int widest_page = 120;
    static constexpr int page_margin = 8;
    static constexpr double first_custom_concentration = 1.0;

    explicit ResourceView(CEzoDoc& document, QWidget* parent = nullptr);
    ~ResourceView() override;

    // The document's toolbox becomes this view, which shows its page.
    void OnInitialUpdate();

    // Page index (1 … 12; 0 or a number without a page shows none); with
    // reset, a page with a list starts at its default entry.
    void show_page(int index, bool reset) override;
    // mol/L of the chosen entry (the custom value for its 999 entry); 0
    // without one.
    double current_concentration() const;
    bool has_custom_entry() const;
    void show_graph_settings();
    void show_chemical_panel();
    // The chemical panel shows the marked vessel when it follows it, else the
    // framed body when that is a vessel, else nothing.
    void refresh_chemical_panel();
    void hide_group();
    // Every group's amount back to its default.
    void reset_amounts();
    // The scroll sizes from the page, or a panel; with resize_frame (or the
    // chemical panel open) the frame's toolbox column takes that width.
    void layout(bool resize_frame);
    // The list's choice becomes the page's remembered entry and selects its
    // group; the custom entry asks for its concentration first.
    void on_list_choice();

    // What the document's commands ask.
    void open_chemical_panel() override { show_chemical_panel(); }
    QWidget* panel_parent() override;
    void redraw() override;

    // What the buttons ask.
    double chosen_concentration() const override { return current_concentration(); }
    std::optional<double> chosen_amount() const override;
    bool amount_is_mass() const override { return !amount_is_volume; }
    void show_message(std::string_view text) override;
    void show_status(std::string_view text) override;
    int add_tool_tip(int left, int top, int right, int bottom, std::string text) override;
    void remove_tool_tip(int id) override;
    bool bubbles_in_words() const override;
    int document_option_c() const override;
    // Paints the button's rectangle now, as the press is felt.
    void draw_button(const ResourceButton& button) override;

    // What the laboratory view asks of the dragged button.
    kernel::RigidBody* create_dragged_body(kernel::VariableThings& scene, int x, int y) override;
    void drag_finished() override;

    const TopButtonList* give_page() const { return page_; }
    const ReagentGroup* give_group() const { return group_; }
    const DropDownList* drop_down() const { return drop_down_.get(); }
    NumberEdit* amount_box() const { return amount_box_; }
    ResourceButton* give_dragged_button() const { return dragged_; }
    QSize content_size() const { return content_size_; }
    QPoint scroll_position() const;

    // The panels the toolbox column shows: the graph's settings once their
    // owner sets them, and the toolbox's own chemical panel.
    ToolboxPanel* graph_settings = nullptr;
    ChemicalPanel* chemical_panel = &own_chemical_panel_;
    double custom_concentration = first_custom_concentration;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool carries_its_body() const;
    int& remembered_entry(const TopButtonList& page);
    void build_drop_down();
    void build_amount_box();
    void save_amount_box();
    void select_group(ReagentGroup* group);
    void show_current_group();
    void close_panels();
    void release_buttons();
    void ask_custom_concentration();

    CEzoDoc& document_;
    ChemicalPanel own_chemical_panel_;
    std::unique_ptr<DropDownList> drop_down_;
    QPointer<NumberEdit> amount_box_;
    const TopButtonList* page_ = nullptr;
    ReagentGroup* group_ = nullptr;
    bool amount_is_volume = true;
    std::array<double, 10> list_concentrations{};
    ResourceButton* pressed_ = nullptr;
    ResourceButton* dragged_ = nullptr;
    // The press that began on a button keeps the pointer: its moves and
    // release belong to the laboratory view.
    bool dragging_ = false;
    QSize content_size_{least_size, least_size};
};

}  // namespace ui
