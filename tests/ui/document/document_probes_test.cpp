// The document's probe manager: its channels through a saved document, the
// readings it shows, and the Copy Probe Data dialog, whose Cancel copies
// nothing.

#include <algorithm>
#include <functional>
#include <utility>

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

TEST_F(DocumentProbes, AChannelThatDisagreesWithItsProbeIsRefused)
{
    auto& blue = dynamic_cast<apparatus::Probe&>(test_support::place(document(), "probe", 400, 300));
    blue.clamp(kernel::silent_clamp);
    ASSERT_TRUE(blue.take_channel(*document().probe_manager()));
    apparatus::ProbeManager& manager = *document().probe_manager();
    const auto channel = [&manager](char letter) -> apparatus::ProbeManager::Channel& {
        for (auto& held : manager.channels)
            if (held.letter == letter)
                return held;
        return manager.channels[0];
    };
    const struct {
        const char* label;
        std::function<void()> damage;
        std::function<void()> mend;
    } cases[] = {
        {"a locked channel with no probe", [&] { channel('V').in_use = 1; },
         [&] { channel('V').in_use = 0; }},
        {"a channel in use twice", [&] { channel('R').in_use = 2; },
         [&] { channel('R').in_use = 1; }},
        {"a probe in a free channel", [&] { channel('A').in_use = 0; },
         [&] { channel('A').in_use = 1; }},
        {"the red probe in the blue channel",
         [&] { std::swap(channel('R').body, channel('A').body); },
         [&] { std::swap(channel('R').body, channel('A').body); }},
    };
    answer = ui::SaveAnswer::no;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.damage();
        write_bytes(file("channels.qvs"), document().Serialize());
        c.mend();
        messages.clear();
        EXPECT_EQ(app->OpenDocumentFile(file("channels.qvs")), nullptr);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("probe channel"), std::string::npos) << messages[0];
    }
}

TEST_F(DocumentProbes, ADocumentCutShortAfterItsProbesIsRefusedAndTheOpenOneKept)
{
    ASSERT_TRUE(document().OnSaveDocument(file("probes.qvs")));
    const std::vector<std::byte> whole = read_bytes(file("probes.qvs"));
    answer = ui::SaveAnswer::no;
    ui::CEzoDoc* open = &document();
    // The probe manager stands before the laboratory: each cut ends the read
    // in the laboratory, whose bodies it frees, the probe among them.
    for (const std::size_t cut : {whole.size() / 2, whole.size() * 3 / 4, whole.size() - 40}) {
        SCOPED_TRACE(cut);
        std::vector<std::byte> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        bytes.resize(cut + 4);
        write_bytes(file("cut.qvs"), with_crc(bytes));
        messages.clear();
        EXPECT_EQ(app->OpenDocumentFile(file("cut.qvs")), nullptr);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(ui::current_document, open);
    }
}

TEST_F(DocumentProbes, AProbeStoredAsAPrototypeIsRefused)
{
    const kernel::RigidBody& probe = *document().probe_manager()->find_channel('R')->body;
    ASSERT_TRUE(document().OnSaveDocument(file("probes.qvs")));
    std::vector<std::byte> bytes = read_bytes(file("probes.qvs"));
    // The flags word follows the body's names and its transform.
    platform::ArchiveWriter names;
    names.write_string(probe.name);
    names.write_string(probe.entry_name);
    const auto at = std::search(bytes.begin(), bytes.end(), names.bytes().begin(), names.bytes().end());
    ASSERT_NE(at, bytes.end());
    const std::size_t flags_at = static_cast<std::size_t>(at - bytes.begin()) + names.bytes().size() + 6 * 8;
    ASSERT_EQ(static_cast<std::uint32_t>(get_i32(bytes, flags_at)), probe.flags);
    put_i32(bytes, flags_at, static_cast<std::int32_t>(probe.flags | kernel::body_prototype));
    write_bytes(file("prototype.qvs"), with_crc(bytes));

    answer = ui::SaveAnswer::no;
    EXPECT_EQ(app->OpenDocumentFile(file("prototype.qvs")), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Bad flags of a body"), std::string::npos) << messages[0];
    // The document that goes next gives back every channel it holds.
    app->OnFileNew();
    test_support::tick(document(), 2);
}

}  // namespace
