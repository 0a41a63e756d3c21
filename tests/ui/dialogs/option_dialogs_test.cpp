/*
 * Drives the information window, text and units dialogs through their own widgets and checks what
 * is left once they close. Every test starts from a fresh document made by the fixture. The
 * information dialog is built over that document and writes to its options on accept, while the
 * text and units dialogs hold their result themselves, for the caller to read or copy back.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app_fixture.h"
#include "ui/dialogs/edit_text_dlg.h"
#include "ui/dialogs/info_window_dlg.h"
#include "ui/dialogs/units_dlg.h"

namespace {

using ui::CInfoWindowDlg;

class OptionDialogs : public test_support::AppFixture {
protected:
    // Runs before each test body, so document() has a new laboratory behind it when a test first
    // changes an option.
    OptionDialogs() { app->OnFileNew(); }
};

TEST_F(OptionDialogs, DecimalsAreStoredOnlyWithinTheirRanges)
{
    // The first row lies one past each upper limit (8 and 10), the second on them, the third on
    // zero. A refused entry leaves the stored value alone, so "9" ends as 3 and "x" as 4.
    const struct {
        const char* normal;
        const char* concentration;
        int stored_normal;
        int stored_concentration;
    } cases[] = {{"9", "11", 3, 4}, {"8", "10", 8, 10}, {"0", "0", 0, 0}, {"-1", "x", 3, 4}};
    for (const auto& c : cases) {
        // Set again for each row, since an accepted row has overwritten them and a refused one is
        // recognised by finding 3 and 4 unchanged.
        document().options.decimals_normal = 3;
        document().options.decimals_concentration = 4;
        CInfoWindowDlg dialog(document(), nullptr);
        EXPECT_EQ(dialog.normal_decimals().text(), QStringLiteral("3"));
        dialog.normal_decimals().setText(QString::fromUtf8(c.normal));
        dialog.concentration_decimals().setText(QString::fromUtf8(c.concentration));
        dialog.accept();
        EXPECT_EQ(document().options.decimals_normal, c.stored_normal) << c.normal;
        EXPECT_EQ(document().options.decimals_concentration, c.stored_concentration) << c.concentration;
    }
}

TEST_F(OptionDialogs, HiddenInformationKeepsTheColumnTicks)
{
    document().options.solids_display = 1 | 2 | 8;
    document().options.gases_display = 1 | 4;
    CInfoWindowDlg dialog(document(), nullptr);
    for (const int column : {1037, 1038, 1055, 1043, 1049, 1050})
        EXPECT_TRUE(dialog.box(column).isEnabled()) << column;
    // Switching the information off greys the columns but must not untick them, or accepting would
    // lose the user's choice.
    dialog.box(CInfoWindowDlg::show_information).click();
    for (const int column : {1037, 1038, 1055, 1043, 1044, 1056, 1046, 1047, 1057, 1049, 1050})
        EXPECT_FALSE(dialog.box(column).isEnabled()) << column;
    EXPECT_TRUE(dialog.box(1037).isChecked());
    dialog.box(CInfoWindowDlg::show_information).click();
    // This box governs 1049 but not 1037. Its click also takes 1 out of the gases' value, so 1 | 4
    // is stored as 4, while the solids' 11 comes through whole.
    dialog.box(1048).click();
    EXPECT_FALSE(dialog.box(1049).isEnabled());
    EXPECT_TRUE(dialog.box(1037).isEnabled());
    dialog.box(CInfoWindowDlg::show_information).click();
    dialog.symbolic().setChecked(true);
    dialog.accept();
    EXPECT_EQ(document().options.show_information, 0);
    EXPECT_EQ(document().options.solids_display, 1 | 2 | 8);
    EXPECT_EQ(document().options.gases_display, 4);
    // The three formula flags exclude one another, so their sum is 1 whichever is chosen; the
    // equation view below tells which one it is.
    EXPECT_EQ(document().options.formula_symbolic + document().options.formula_ionic +
                  document().options.formula_verbose,
              1);
    EXPECT_EQ(document().flags().equation_view, kernel::EquationView::symbolic);
}

TEST_F(OptionDialogs, TheInformationWindowsTextsAreSpelledRight)
{
    CInfoWindowDlg dialog(document(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure Information Window"));
    EXPECT_EQ(dialog.box(CInfoWindowDlg::show_physical_properties).text(), QStringLiteral("Show Physical Properties"));
    EXPECT_EQ(dialog.box(CInfoWindowDlg::order_by_moles).text(), QStringLiteral("Order by Number of Moles"));
}

TEST_F(OptionDialogs, EditTextPutsTheMarksInPlaceOfTheSelection)
{
    ui::CEditTextDlg dialog(nullptr);
    dialog.show();
    QTest::keyClicks(&dialog.edit(), QStringLiteral("H"));
    dialog.subscript_button(2).click();
    QTest::keyClicks(&dialog.edit(), QStringLiteral("O"));
    EXPECT_EQ(dialog.edit().toPlainText(), QStringLiteral("H_2!O"));
    // With everything selected, the first mark replaces the text and the second goes in at the
    // cursor behind it, which gives both marks in order.
    dialog.edit().selectAll();
    dialog.superscript_button('+').click();
    dialog.superscript_button('-').click();
    EXPECT_EQ(dialog.edit().toPlainText(), QStringLiteral("^+!^-!"));
    dialog.accept();
    EXPECT_EQ(dialog.text, QStringLiteral("^+!^-!"));
}

TEST_F(OptionDialogs, EditTextRefusesThe2001stCharacterHoweverItComes)
{
    ui::CEditTextDlg dialog(nullptr);
    // One short of the limit: the typed b takes the last place and c is refused.
    dialog.text = QString(ui::CEditTextDlg::max_length - 1, QLatin1Char('a'));
    dialog.show();
    dialog.edit().moveCursor(QTextCursor::End);
    QTest::keyClicks(&dialog.edit(), QStringLiteral("bc"));
    EXPECT_EQ(dialog.edit().toPlainText().size(), ui::CEditTextDlg::max_length);
    EXPECT_TRUE(dialog.edit().toPlainText().endsWith(QLatin1Char('b')));
    // Neither the button nor the inserted text arrives as a key press, so a limit kept only in key
    // handling would let both through.
    dialog.subscript_button(1).click();
    dialog.edit().insertPlainText(QStringLiteral("pasted"));
    EXPECT_EQ(dialog.edit().toPlainText().size(), ui::CEditTextDlg::max_length);
}

TEST_F(OptionDialogs, EditTextDeleteEndsWithThree)
{
    ui::CEditTextDlg dialog(nullptr);
    dialog.show();
    dialog.delete_button().click();
    EXPECT_EQ(dialog.result(), ui::CEditTextDlg::delete_result);
    EXPECT_EQ(dialog.delete_button().text(), QStringLiteral("&Delete"));
}

TEST_F(OptionDialogs, UnitsOffersTheTemperatureOnly)
{
    // The same 298.15 kelvin in each unit: less 273.15 it is 25.0, and 25 * 1.8 + 32 gives 77.0.
    for (const auto& [unit, shown] : {std::pair{2, 77.0}, std::pair{0, 298.15}, std::pair{1, 25.0}}) {
        ui::CUnitsDlg dialog(nullptr);
        // Every choice but the temperature goes in 5 too high, to show below that choice 4 still
        // comes out as 0.
        for (int i = 0; i < 7; ++i)
            dialog.set_choice(i, document().options.units[static_cast<std::size_t>(i)] + (i ? 5 : 0));
        dialog.show();
        dialog.choice_button(unit).setChecked(true);
        dialog.accept();
        for (int i = 0; i < 7; ++i)
            document().set_unit(i, dialog.give_choice(i));
        EXPECT_NEAR(document().to_display_unit(0, 298.15), shown, 1e-9) << unit;
        EXPECT_EQ(dialog.give_choice(4), 0);
    }
}

}  // namespace
