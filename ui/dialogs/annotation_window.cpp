#include "ui/dialogs/annotation_window.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int window_width = 200;
constexpr int window_height = 110;

}  // namespace

AnnotationWindow::AnnotationWindow(QWidget* main_window) : QWidget(main_window), edit_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("annotation_window"));
    setFixedSize(window_width, window_height);
    edit_->setObjectName(QStringLiteral("annotation_text"));
    edit_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    hide();
}

void AnnotationWindow::show_annotation(const QString& text, int x, int y)
{
    edit_->setPlainText(text);
    move(x, y);
    raise();
    show();
}

void AnnotationWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
    else
        QWidget::keyPressEvent(event);
}

}  // namespace ui
