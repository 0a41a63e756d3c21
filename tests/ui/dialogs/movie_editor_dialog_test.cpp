#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialog_driver.h"
#include "ui/dialogs/movie_editor_dialog.h"
#include "ui/dialogs/movie_editor_host.h"
#include "ui/document/movie_message.h"

namespace {

using ui::CAnnotationMsg;
using ui::MovieEditorDialog;
using ui::MovieEditorHost;

struct Annotated {
    std::string text;
    int x, y;
    std::uint16_t show;
    bool operator==(const Annotated&) const = default;
};

// A movie standing at `current`; rewinding and winding put it at `rewound`
// and `wound`.
class FakeMovie : public MovieEditorHost {
public:
    const CAnnotationMsg* annotation_at_cursor() const override { return current; }
    void rewind_movie() override
    {
        calls.push_back("rewind");
        current = rewound;
    }
    void wind_to_end() override
    {
        calls.push_back("wind");
        current = wound;
    }
    void annotate(const std::string& text, int x, int y, std::uint16_t show) override
    {
        annotated.push_back({text, x, y, show});
    }
    void save_movie_document() override { calls.push_back("save"); }
    QWidget* movie_frame() const override { return frame; }

    const CAnnotationMsg* current = nullptr;
    const CAnnotationMsg* rewound = nullptr;
    const CAnnotationMsg* wound = nullptr;
    QWidget* frame = nullptr;
    std::vector<std::string> calls;
    std::vector<Annotated> annotated;
};

class MovieEditor : public ::testing::Test {
protected:
    MovieEditor()
    {
        main_window.setGeometry(120, 80, 800, 600);
        main_window.show();
        movie.frame = &main_window;
    }

    QPushButton& button(MovieEditorDialog& dialog, const char* name)
    {
        auto* found = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return *found;
    }
    QPoint place_of(const MovieEditorDialog& dialog) const { return main_window.mapFromGlobal(dialog.pos()); }

    void click_into_text(MovieEditorDialog& dialog)
    {
        QTest::mouseClick(dialog.edit().viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    }

    QWidget main_window;
    FakeMovie movie;
    CAnnotationMsg note{"Watch the flame", 40, 30, 1};
};

TEST_F(MovieEditor, StandsAtTheAnnotationWithItsTextAndTheButtonDown)
{
    movie.current = &note;
    MovieEditorDialog dialog(movie, &main_window);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Recording"));
    EXPECT_EQ(place_of(dialog), QPoint(40, 30));
    EXPECT_EQ(dialog.edit().toPlainText(), QStringLiteral("Watch the flame"));
    EXPECT_TRUE(dialog.edit().isEnabled());
    EXPECT_TRUE(dialog.annotate_button().isChecked());
    EXPECT_EQ(dialog.annotate_button().latched, 1);
    EXPECT_TRUE(movie.annotated.empty());
}

TEST_F(MovieEditor, ElsewhereItIsCentredEmptyAndTheTextIsOff)
{
    const CAnnotationMsg hidden("Gone", 300, 200, 0);
    for (const CAnnotationMsg* current : {static_cast<const CAnnotationMsg*>(nullptr), &hidden}) {
        movie.current = current;
        MovieEditorDialog dialog(movie, &main_window);
        EXPECT_FALSE(dialog.edit().isEnabled());
        EXPECT_FALSE(dialog.annotate_button().isChecked());
        EXPECT_EQ(dialog.show, 0);
        if (current) {
            // A hidden annotation keeps its text and its place.
            EXPECT_EQ(place_of(dialog), QPoint(300, 200));
            EXPECT_EQ(dialog.edit().toPlainText(), QStringLiteral("Gone"));
        } else {
            const QPoint centre = place_of(dialog) + QPoint(dialog.width() / 2, dialog.height() / 2);
            EXPECT_LE((centre - QPoint(400, 300)).manhattanLength(), 2);
            EXPECT_TRUE(dialog.edit().toPlainText().isEmpty());
        }
    }
}

TEST_F(MovieEditor, ButtonsStandInOneRowAtTheBottomSizedToTheirPictures)
{
    MovieEditorDialog dialog(movie, &main_window);
    const char* const order[] = {"rewind", "play", "record", "stop", "wind_to_end", "annotate", "save"};
    const QPushButton& first = button(dialog, order[0]);
    for (int i = 0; i < 7; ++i) {
        const QPushButton& b = button(dialog, order[i]);
        EXPECT_EQ(b.pos(), first.pos() + QPoint(24 * i, 0)) << order[i];
        EXPECT_EQ(b.size(), QSize(20, 20)) << order[i];
        EXPECT_FALSE(b.icon().isNull()) << order[i];
    }
    EXPECT_GE(first.y(), dialog.edit().geometry().bottom());
}

TEST_F(MovieEditor, PlayAndRecordStoreTheChangedTextAtTheDialogsPlace)
{
    const struct {
        const char* button;
        int result;
    } cases[] = {{"play", MovieEditorHost::play_result}, {"record", MovieEditorHost::record_result}};
    for (const auto& c : cases) {
        movie.current = &note;
        movie.annotated.clear();
        MovieEditorDialog dialog(movie, &main_window);
        test_support::when_shown<MovieEditorDialog>([&](MovieEditorDialog& shown) {
            shown.move(main_window.mapToGlobal(QPoint(150, 90)));
            shown.edit().setPlainText(QStringLiteral("Now it boils"));
            button(shown, c.button).click();
        });
        EXPECT_EQ(dialog.exec(), c.result) << c.button;
        EXPECT_EQ(movie.annotated, (std::vector<Annotated>{{"Now it boils", 150, 90, 1}})) << c.button;
    }
}

TEST_F(MovieEditor, StopAndEscapeCancelWithoutTouchingTheMovie)
{
    movie.current = &note;
    for (const bool escape : {false, true}) {
        MovieEditorDialog dialog(movie, &main_window);
        test_support::when_shown<MovieEditorDialog>([&](MovieEditorDialog& shown) {
            shown.edit().setPlainText(QStringLiteral("changed"));
            if (escape)
                QTest::keyClick(&shown, Qt::Key_Escape);
            else
                button(shown, "stop").click();
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    EXPECT_TRUE(movie.annotated.empty());
    EXPECT_TRUE(movie.calls.empty());
}

TEST_F(MovieEditor, RewindAndWindMoveTheMovieAndShowItsNewPlace)
{
    const CAnnotationMsg at_start("At the start", 10, 20, 1);
    const CAnnotationMsg at_end("At the end", 500, 400, 0);
    movie.rewound = &at_start;
    movie.wound = &at_end;
    MovieEditorDialog dialog(movie, &main_window);

    button(dialog, "rewind").click();
    EXPECT_EQ(movie.calls, std::vector<std::string>{"rewind"});
    EXPECT_EQ(place_of(dialog), QPoint(10, 20));
    EXPECT_EQ(dialog.edit().toPlainText(), QStringLiteral("At the start"));
    EXPECT_TRUE(dialog.annotate_button().isChecked());

    button(dialog, "wind_to_end").click();
    EXPECT_EQ(movie.calls, (std::vector<std::string>{"rewind", "wind"}));
    EXPECT_EQ(place_of(dialog), QPoint(500, 400));
    EXPECT_EQ(dialog.edit().toPlainText(), QStringLiteral("At the end"));
    EXPECT_FALSE(dialog.annotate_button().isChecked());
    EXPECT_FALSE(dialog.edit().isEnabled());

    button(dialog, "save").click();
    EXPECT_EQ(movie.calls.back(), "save");
    EXPECT_TRUE(movie.annotated.empty());
}

TEST_F(MovieEditor, AClickIntoTheTextDoesNotLetTheNextClickSwitchTheAnnotationOff)
{
    movie.current = &note;
    MovieEditorDialog dialog(movie, &main_window);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto& latch = dialog.annotate_button();

    click_into_text(dialog);
    QTest::mouseClick(&latch, Qt::LeftButton);
    EXPECT_TRUE(latch.isChecked());
    EXPECT_EQ(dialog.show, 1);
    EXPECT_TRUE(dialog.edit().isEnabled());

    QTest::mouseClick(&latch, Qt::LeftButton);
    EXPECT_FALSE(latch.isChecked());
    EXPECT_EQ(dialog.show, 0);
    EXPECT_FALSE(dialog.edit().isEnabled());

    // Switched on again, the text box takes the keys.
    QTest::mouseClick(&latch, Qt::LeftButton);
    EXPECT_TRUE(latch.isChecked());
    EXPECT_EQ(dialog.show, 1);
    EXPECT_TRUE(dialog.edit().isEnabled());
    dialog.reject();
}

}  // namespace
