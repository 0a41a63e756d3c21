/*
 * Draws the arrow in a small child widget of the frame, which stays hidden until point_at moves
 * it, raises it above its siblings and shows it.
 */
#include "ui/movies/fake_pointer.h"

#include <QPainter>
#include <QPolygon>

namespace ui {

namespace {

// The polygon below reaches x 11 and y 18, so a widget of 12 by 19 pixels holds all its corners.
constexpr int arrow_width = 12;
constexpr int arrow_height = 19;

}  // namespace

FakePointer::FakePointer(QWidget* frame) : QWidget(frame)
{
    setObjectName(QStringLiteral("movie_pointer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(arrow_width, arrow_height);
    hide();
}

void FakePointer::point_at(QPoint at)
{
    move(at);
    raise();
    show();
}

void FakePointer::paintEvent(QPaintEvent*)
{
    // The usual arrow: white, outlined in black.
    static const QPolygon arrow({{0, 0}, {0, 16}, {4, 12}, {7, 18}, {9, 17}, {6, 11}, {11, 11}});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
}

}  // namespace ui
