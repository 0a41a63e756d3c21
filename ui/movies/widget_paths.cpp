#include "ui/movies/widget_paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

namespace ui {

namespace {

QString own_name(const QWidget& widget)
{
    const QString name = widget.objectName();
    return name.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : name;
}

// The widget's name among its parent's shown children.
QString segment(const QWidget& widget)
{
    const QString name = own_name(widget);
    const QWidget* parent = widget.parentWidget();
    if (!parent || widget.isWindow())
        return name;
    int place = 0;
    int same = 0;
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (!sibling || sibling->isWindow() || !sibling->isVisibleTo(parent) || own_name(*sibling) != name)
            continue;
        if (sibling == &widget)
            place = same;
        ++same;
    }
    return same > 1 ? name + QLatin1Char('#') + QString::number(place) : name;
}

QWidget* find_under(QWidget& widget, std::uint32_t id)
{
    if (!widget.isVisible() || in_file_chooser(widget))
        return nullptr;
    if (widget_id(widget) == id)
        return &widget;
    for (QObject* child : widget.children())
        if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow())
            if (QWidget* found = find_under(*inner, id))
                return found;
    return nullptr;
}

}  // namespace

QString widget_path(const QWidget& widget)
{
    QString path = segment(widget);
    for (const QWidget* w = &widget; !w->isWindow() && w->parentWidget();) {
        w = w->parentWidget();
        path = segment(*w) + QLatin1Char('/') + path;
    }
    return path;
}

std::uint32_t path_id(const QString& path)
{
    std::uint32_t hash = 2166136261u;
    for (const char byte : path.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    return hash;
}

std::uint32_t widget_id(const QWidget& widget)
{
    return path_id(widget_path(widget));
}

QWidget* find_widget(std::uint32_t id)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (QWidget* found = find_under(*window, id))
            return found;
    return nullptr;
}

bool in_file_chooser(const QWidget& widget)
{
    for (const QWidget* w = &widget; w; w = w->parentWidget())
        if (qobject_cast<const QFileDialog*>(w))
            return true;
    return false;
}

}  // namespace ui
