// The document in the real main window: what the user meets when a document
// is asked about, made anew or read.

#include <QTest>

#include "lab_window_fixture.h"
#include "ui/commands/document_commands.h"
#include "ui/numbers/number_edit.h"
#include "ui/toolbox/resource_view.h"

namespace {

using ui::DocumentCommands;

class DocumentWindow : public test_support::LabWindowFixture {
protected:
    void command(int id) const
    {
        main_frame().commands().update();
        main_frame().commands().action(id)->trigger();
    }
    ui::ResourceView& toolbox() const { return *frame().resource_view(); }
};

TEST_F(DocumentWindow, TheSimulationStandsStillWhileTheSaveQuestionIsOpen)
{
    // The window's own timer drives the laboratory, as in the program.
    view().timer().start(ui::LabView::timer_period_ms);
    command(DocumentCommands::tap_id);
    bool timer_running_when_asked = true;
    std::int32_t time_asked = -1;
    std::int32_t time_answered = -1;
    ui::prompts().ask_save = [&](const std::string&) {
        timer_running_when_asked = view().timer().isActive();
        time_asked = document().scheduler()->time;
        // The user takes a second to answer.
        clock.advance(1000);
        QTest::qWait(200);
        time_answered = document().scheduler()->time;
        return ui::SaveAnswer::cancel;
    };
    app->OnFileNew();
    EXPECT_FALSE(timer_running_when_asked);
    EXPECT_EQ(time_answered, time_asked);
    // Cancelled, the laboratory runs on.
    EXPECT_TRUE(view().timer().isActive());
}

TEST_F(DocumentWindow, ANewDocumentsToolboxOffersTheDefaultAmountsAgain)
{
    constexpr int acids_page = 2;
    command(DocumentCommands::page_ids[acids_page - 1]);
    ASSERT_NE(toolbox().amount_box(), nullptr);
    const QString default_amount = toolbox().amount_box()->text();
    toolbox().amount_box()->selectAll();
    QTest::keyClicks(toolbox().amount_box(), QStringLiteral("42"));
    ASSERT_NE(toolbox().amount_box()->text(), default_amount);
    command(DocumentCommands::page_ids[9]);
    answer = ui::SaveAnswer::no;
    app->OnFileNew();
    command(DocumentCommands::page_ids[acids_page - 1]);
    EXPECT_EQ(toolbox().amount_box()->text(), default_amount);
}

}  // namespace
