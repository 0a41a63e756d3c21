#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/dialogs/annotation_window.h"

namespace {

TEST(AnnotationWindow, ShowsAtItsPlaceOverTheMainWindowAndEscapeHidesIt)
{
    QWidget main_window;
    main_window.setGeometry(200, 150, 800, 600);
    ui::AnnotationWindow annotation(&main_window);
    // The laboratory, filling the window, stands above it until it shows.
    QWidget laboratory(&main_window);
    laboratory.setGeometry(0, 0, 800, 600);
    main_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main_window));
    EXPECT_FALSE(annotation.isVisible());
    EXPECT_FALSE(annotation.isWindow());

    annotation.show_annotation(QStringLiteral("Hydrogen burns with a squeaky pop"), 60, 45);
    EXPECT_TRUE(annotation.isVisible());
    EXPECT_EQ(annotation.mapTo(&main_window, QPoint(0, 0)), QPoint(60, 45));
    EXPECT_EQ(annotation.edit().toPlainText(), QStringLiteral("Hydrogen burns with a squeaky pop"));
    EXPECT_TRUE(annotation.edit().isReadOnly());
    EXPECT_TRUE(annotation.isAncestorOf(main_window.childAt(70, 55)));

    QTest::keyClick(&annotation.edit(), Qt::Key_Escape);
    EXPECT_FALSE(annotation.isVisible());

    annotation.show_annotation(QStringLiteral("Again"), 0, 0);
    EXPECT_TRUE(annotation.isVisible());
    annotation.hide();
    EXPECT_FALSE(annotation.isVisible());
}

}  // namespace
