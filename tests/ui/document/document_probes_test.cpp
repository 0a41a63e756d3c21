// The document's probe manager: its channels through a saved document, the
// readings it shows, and the Copy Probe Data dialog, whose Cancel copies
// nothing.

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app_fixture.h"
#include "apparatus/measuring/probe.h"
#include "apparatus/measuring/probe_manager.h"
#include "ui/dialogs/copy_probe_data_dialog.h"

namespace {

class DocumentProbes : public test_support::AppFixture {
protected:
    DocumentProbes()
    {
        app->OnFileNew();
        auto& probe = dynamic_cast<apparatus::Probe&>(test_support::place(document(), "probe", 300, 300));
        probe.clamp(kernel::silent_clamp);
        EXPECT_TRUE(probe.take_channel(*document().probe_manager()));
    }

    // The dialog answered by a click on one of its buttons once it shows.
    void answer_with(QDialogButtonBox::StandardButton which, int unchecked = -1)
    {
        document().document_probes().run_dialog = [which, unchecked](ui::CCopyProbeDataDlg& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, which, unchecked] {
                if (unchecked >= 0)
                    QTest::mouseClick(dialog.box(unchecked), Qt::LeftButton);
                QPushButton* button = dialog.findChild<QDialogButtonBox*>()->button(which);
                QTest::mouseClick(button, Qt::LeftButton);
            });
            return dialog.exec() == QDialog::Accepted;
        };
    }
};

TEST_F(DocumentProbes, CancelCopiesNothingAndKeepsTheChoices)
{
    test_support::tick(document(), 3);
    answer_with(QDialogButtonBox::Cancel, 0);
    EXPECT_EQ(document().document_probes().copy_as_text(), std::nullopt);
    EXPECT_EQ(document().document_probes().flags, (apparatus::CopyFlags{1, 1, 1, 1, 1, 1, 1}));
}

TEST_F(DocumentProbes, OkCopiesTheQuantitiesLeftChecked)
{
    test_support::tick(document(), 3);
    answer_with(QDialogButtonBox::Ok, 0);
    const std::optional<std::string> text = document().document_probes().copy_as_text();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, text->find("\r\n")),
              "Time (s)\tRed Probe pH\tRed Probe ORP (V)\tRed Probe Conductivity (Sm-1)\tRed Probe Volume (cm³)"
              "\tRed Probe Mass (g)\tRed Probe Density (g/cm³)");
    EXPECT_EQ(document().document_probes().flags[0], 0);
}

TEST_F(DocumentProbes, ASavedDocumentKeepsItsProbesChannels)
{
    ASSERT_TRUE(document().OnSaveDocument(file("probes.qvs")));
    answer = ui::SaveAnswer::no;
    ui::CEzoDoc* opened = app->OpenDocumentFile(file("probes.qvs"));
    ASSERT_NE(opened, nullptr) << (messages.empty() ? std::string() : messages[0]);
    const apparatus::ProbeManager::Channel* red = opened->probe_manager()->find_channel('R');
    ASSERT_NE(red->body, nullptr);
    EXPECT_EQ(dynamic_cast<apparatus::Probe*>(red->body)->manager, opened->probe_manager());
    EXPECT_EQ(opened->scene()->body_index(*red->body), 1);
    test_support::tick(*opened, 2);
    ASSERT_NE(opened->probe_manager()->find_log('R'), nullptr);
    EXPECT_EQ(opened->probe_manager()->find_log('R')->value_at_slot(0, 0), 298.0);
}

}  // namespace
