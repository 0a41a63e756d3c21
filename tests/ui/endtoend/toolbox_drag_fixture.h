#pragma once
// The toolbox of the real main window worked as a user works it: a page
// chosen from the Chemicals or Apparatus menu, an entry chosen in the page's
// list with the mouse, a button pressed (the toolbox scrolled to bring it into
// sight), the pointer moved into the laboratory and let go there.

#include <string>
#include <vector>

#include <QCursor>
#include <QScrollBar>
#include <QTest>

#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"
#include "lab_window_fixture.h"
#include "ui/commands/document_commands.h"
#include "ui/toolbox/reagent_group.h"
#include "ui/toolbox/resource_button.h"
#include "ui/toolbox/resource_view.h"
#include "ui/toolbox/top_button_list.h"

namespace test_support {

class ToolboxDragFixture : public LabWindowFixture {
protected:
    // Where the bodies are let go: in the air above an empty bench.
    static constexpr kernel::Point2D drop_point{400, 400};

    ui::ResourceView& toolbox() const { return *frame().resource_view(); }
    QWidget* pane() const { return toolbox().viewport(); }
    kernel::VariableThings& scene() const { return *document().scene(); }

    // A menu command, its state brought up to date as the opened menu does.
    void trigger(int command) const
    {
        main_frame().commands().update();
        main_frame().commands().action(command)->trigger();
    }
    // The page (1 …) from its menu.
    void choose_page(int page) const
    {
        trigger(ui::DocumentCommands::page_ids[static_cast<std::size_t>(page - 1)]);
    }
    // Opens the page's list with a press on it and lets go on the entry's row.
    void choose_entry(int entry) const
    {
        const ui::TopButtonList& page = *toolbox().give_page();
        const QPoint scroll = toolbox().scroll_position();
        const QPoint list(page.list_position.x + 40, page.list_position.y + 10);
        const QPoint row(list.x(), page.list_position.y + 22 + 1 + 16 * entry + 8);
        QTest::mousePress(pane(), Qt::LeftButton, {}, list - scroll);
        QTest::mouseMove(pane(), row - scroll);
        QTest::mouseRelease(pane(), Qt::LeftButton, {}, row - scroll);
    }
    // One paint of the toolbox, which draws each button in its state.
    void paint_toolbox() const
    {
        QImage image(pane()->size(), QImage::Format_ARGB32);
        pane()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    // The buttons of the group the toolbox shows.
    std::vector<ui::ResourceButton*> shown_buttons() const
    {
        std::vector<ui::ResourceButton*> buttons;
        if (const ui::ReagentGroup* group = toolbox().give_group())
            for (const auto& button : group->give_buttons())
                buttons.push_back(button.get());
        return buttons;
    }
    // The toolbox's point over a point of the laboratory.
    QPoint toolbox_point(kernel::Point2D lab) const
    {
        const kernel::Point2D client = view().lab_to_client(lab);
        return pane()->mapFromGlobal(view().viewport()->mapToGlobal(QPoint(client.x, client.y)));
    }
    // The toolbox scrolled to show the button whole; the point in its middle.
    QPoint press_point(const ui::ResourceButton& button) const
    {
        const kernel::Point2D at = button.give_position();
        const ui::ButtonSize size = button.give_size();
        QScrollBar& bar = *toolbox().verticalScrollBar();
        if (at.y - bar.value() < 0 || at.y + size.height - bar.value() > pane()->height())
            bar.setValue(at.y + size.height - pane()->height() / 2);
        return QPoint(at.x + size.width / 2, at.y + size.height / 2) - toolbox().scroll_position();
    }
    // Presses the button, moves the pointer out of the toolbox into the
    // laboratory and lets go at the point, a tick passing at each step as it
    // does under a hand. The body built, or null.
    kernel::RigidBody* drag(const ui::ResourceButton& button, kernel::Point2D at = drop_point)
    {
        const int before = scene().bodies().count();
        const QPoint on_button = press_point(button);
        const QPoint in_view = toolbox_point(at);
        // The laboratory reads the pointer where the screen has it.
        QCursor::setPos(pane()->mapToGlobal(on_button));
        QTest::mousePress(pane(), Qt::LeftButton, {}, on_button);
        QTest::mouseMove(pane(), on_button + QPoint(4, 0));
        run_ticks(1);
        QCursor::setPos(pane()->mapToGlobal(in_view));
        QTest::mouseMove(pane(), in_view);
        run_ticks(1);
        QTest::mouseRelease(pane(), Qt::LeftButton, {}, in_view);
        for (int i = before; i < scene().bodies().count(); ++i)
            if (kernel::RigidBody* body = scene().bodies().get(i); body && body->name == button.give_prototype_name())
                return body;
        return nullptr;
    }
    // Edit > Delete All, and the page shown again.
    void clear_laboratory(int page) const
    {
        trigger(ui::DocumentCommands::delete_all_id);
        choose_page(page);
    }
};

}  // namespace test_support
