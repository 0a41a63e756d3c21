#include <clocale>

#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMoveEvent>
#include <QResizeEvent>

#include "lab_window_fixture.h"

#include "ui/bars/label_fonts.h"
#include "ui/bars/main_toolbar.h"
#include "ui/bars/readout_combo.h"
#include "ui/bars/readout_status_bar.h"
#include "ui/commands/document_commands.h"

namespace {

using MainFrame = test_support::LabWindowFixture;

constexpr double none = -999.0;

TEST_F(MainFrame, TheTimeShowsFourPlacesAfterALeadOfBlanks)
{
    const struct {
        int seconds;
        const char* shown;
    } cases[] = {
        {12345, "2345 s"}, {7, "      7 s"}, {42, "    42 s"}, {512, "  512 s"}, {0, "      0 s"},
    };
    for (const auto& c : cases) {
        main_frame().show_time(c.seconds);
        EXPECT_EQ(main_frame().readout_bar().time_pane().text(), QString::fromUtf8(c.shown)) << c.seconds;
    }
}

TEST_F(MainFrame, ReadingsShowInTheDocumentsUnitsWhateverTheLocale)
{
    const QLocale desktop;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const struct {
        int unit_index, unit;
        int reading;
        double value;
        const char* shown;
    } cases[] = {
        {4, 0, 4, 250.0, "250.0 cm³"},
        {4, 2, 4, 250.0, "0.250 l"},
        {0, 1, 0, 298.15, "25.0 °C"},
        {0, 0, 0, 298.15, "298.1 K"},
        {0, 0, 1, 6.5, "pH 6.5  "},
        {0, 0, 5, 12.25, "12.2 g"},
        {0, 0, 1, 999.0, "pH -"},
    };
    ui::ReadoutCombo& combo = *main_frame().readout_bar().combo('A');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        document().set_unit(c.unit_index, c.unit);
        std::array<double, 7> values{none, none, none, none, none, none, none};
        values[static_cast<std::size_t>(c.reading)] = c.value;
        main_frame().show_readings(values, 'A');
        EXPECT_EQ(combo.itemText(c.reading), QString::fromUtf8(c.shown));
        EXPECT_TRUE(combo.isEnabled());
    }
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(desktop);
}

TEST_F(MainFrame, ANonReadingLeavesItsItemAndTheSelection)
{
    ui::ReadoutCombo& combo = *main_frame().readout_bar().combo('R');
    EXPECT_FALSE(combo.isEnabled());
    main_frame().show_readings({300.0, 7.0, 0.1, 0.2, 10.0, none, 1.0}, 'R');
    combo.setCurrentIndex(4);
    const QString volume = combo.itemText(4);
    main_frame().show_readings({-998.0, 7.0, 0.1, 0.2, -998.0, none, 1.0}, 'R');
    EXPECT_EQ(combo.itemText(0), QString::fromUtf8("26.9 °C"));
    EXPECT_EQ(combo.itemText(4), volume);
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(combo.itemText(5), QString());
    main_frame().readout_bar().enable_readout('R', false);
    EXPECT_FALSE(combo.isEnabled());
    // A disabled readout shows nothing, and the time starts at 0 s.
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_EQ(main_frame().readout_bar().time_pane().text().trimmed(), QStringLiteral("0 s"));
}

TEST_F(MainFrame, WindowSizeIsKeptOnlyForANormalWindow)
{
    main_frame().setGeometry(40, 50, 700, 500);
    QApplication::processEvents();
    EXPECT_EQ(profile.read_int("WindowSize", "left", -1), 40);
    EXPECT_EQ(profile.read_int("WindowSize", "right", -1), 740);
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        SCOPED_TRACE(static_cast<int>(state));
        main_frame().setWindowState(state);
        QApplication::processEvents();
        profile.write_int("WindowSize", "left", 12345);
        // The window's own moves and sizes in that state, as the window
        // system reports them.
        QMoveEvent moved(QPoint(90, 95), QPoint(40, 50));
        QApplication::sendEvent(&main_frame(), &moved);
        QResizeEvent resized(QSize(610, 410), QSize(700, 500));
        QApplication::sendEvent(&main_frame(), &resized);
        EXPECT_EQ(profile.read_int("WindowSize", "left", -1), 12345);
        main_frame().setWindowState(Qt::WindowNoState);
        QApplication::processEvents();
    }
}

TEST_F(MainFrame, TheWindowOpensAgainWhereItWasLeftWhateverItsFrame)
{
    main_frame().setGeometry(40, 50, 700, 500);
    QApplication::processEvents();
    // The window system draws a frame around the client area.
    ASSERT_NE(main_frame().frameGeometry(), main_frame().geometry());
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        app = std::make_unique<ui::CEzoApp>();
        ASSERT_TRUE(app->InitInstance({}));
        QApplication::processEvents();
        EXPECT_EQ(main_frame().geometry(), QRect(40, 50, 700, 500));
    }
}

TEST_F(MainFrame, TheTitleNamesTheDocumentAndMarksItsUnsavedChanges)
{
    // A change the user makes: the tap turned on or off.
    auto tap = [this] {
        main_frame().commands().update();
        main_frame().commands().action(ui::DocumentCommands::tap_id)->trigger();
    };
    EXPECT_EQ(main_frame().windowTitle(), QStringLiteral("Untitled[*] - Quorvel"));
    EXPECT_FALSE(main_frame().isWindowModified());
    tap();
    EXPECT_TRUE(main_frame().isWindowModified());

    save_path = file("my bench.qvs").string();
    main_frame().save_as_action()->trigger();
    EXPECT_EQ(main_frame().windowTitle(), QStringLiteral("my bench.qvs[*] - Quorvel"));
    EXPECT_FALSE(main_frame().isWindowModified());

    open_path = file("my bench.qvs").string();
    tap();
    answer = ui::SaveAnswer::no;
    app->OnFileOpen();
    EXPECT_EQ(main_frame().windowTitle(), QStringLiteral("my bench.qvs[*] - Quorvel"));
    EXPECT_FALSE(main_frame().isWindowModified());
    app->OnFileNew();
    EXPECT_EQ(main_frame().windowTitle(), QStringLiteral("Untitled[*] - Quorvel"));
}

TEST_F(MainFrame, AListDroppedDownStandsTheSimulationStillAndGivesBackThePause)
{
    ui::ReadoutCombo& combo = *main_frame().readout_bar().combo('B');
    combo.setEnabled(true);
    for (const int paused : {0, 1}) {
        document().set_user_pause(paused);
        combo.showPopup();
        EXPECT_EQ(document().flags().pause_mask, kernel::pause_user);
        combo.hidePopup();
        EXPECT_EQ(document().flags().pause_mask, paused ? kernel::pause_user : 0);
    }
}

TEST_F(MainFrame, EachLabelFontIsTheLargestWhoseSampleFitsItsBox)
{
    const struct {
        const QFont& font;
        int width, height;
    } cases[] = {{ui::normal_label_font(), 45, 16}, {ui::small_label_font(), 37, 14}};
    const QString sample = QStringLiteral("888gMV");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const QFontMetrics metrics(c.font);
        EXPECT_LT(metrics.horizontalAdvance(sample), c.width);
        EXPECT_LT(metrics.height(), c.height);
        EXPECT_EQ(c.font.family(), QStringLiteral("Liberation Sans"));
        QFont larger = c.font;
        larger.setPixelSize(c.font.pixelSize() + 1);
        const QFontMetrics next(larger);
        EXPECT_TRUE(c.font.pixelSize() == c.height + 2 || next.horizontalAdvance(sample) >= c.width ||
                    next.height() >= c.height);
    }
}

TEST_F(MainFrame, TheToolbarsCarryTheirCommandsAndPrompts)
{
    const ui::MainToolBar& toolbar = main_frame().toolbar();
    int buttons = 0;
    for (const int id : ui::MainToolBar::slot_ids()) {
        if (id == ui::MainToolBar::separator)
            continue;
        ++buttons;
        const QAction* action = toolbar.command(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_FALSE(action->isEnabled());
        EXPECT_FALSE(action->toolTip().isEmpty());
        EXPECT_EQ(toolbar.widgetForAction(const_cast<QAction*>(action))->size(), QSize(39, 39));
    }
    EXPECT_EQ(buttons, 16);
    EXPECT_EQ(toolbar.command(32794)->statusTip(), QStringLiteral("Select a metal"));
    EXPECT_EQ(toolbar.command(32794)->toolTip(), QStringLiteral("metals"));
    EXPECT_EQ(toolbar.command(32793)->toolTip(), QStringLiteral("to stop or restart the simulation"));

    ui::InfoBar& info = main_frame().info_bar();
    EXPECT_NE(info.command(32843), nullptr);
    EXPECT_NE(info.command(32866), nullptr);
    main_frame().set_info_text("HCl(aq)");
    EXPECT_EQ(info.text_area().text(), QStringLiteral("HCl(aq)"));
    app->erase_info_bar_text();
    EXPECT_TRUE(info.text_area().text().isEmpty());
    EXPECT_TRUE(info.isVisible());
    main_frame().OnViewInfoBar();
    EXPECT_FALSE(info.isVisible());
    main_frame().OnViewInfoBar();
    EXPECT_TRUE(info.isVisible());
}

TEST_F(MainFrame, TheIndicatorFollowsPlaybackBeforeRecording)
{
    ui::ReadoutStatusBar& bar = main_frame().readout_bar();
    EXPECT_EQ(bar.indicator_picture(), nullptr);
    bar.set_movie_state(false, true);
    EXPECT_STREQ(bar.indicator_picture(), "movie_recording_bmp.bmp");
    bar.set_movie_state(true, true);
    EXPECT_STREQ(bar.indicator_picture(), "movie_playing_bmp.bmp");
}

}  // namespace
