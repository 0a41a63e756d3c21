#pragma once
// How a movie names the widget an event went to, so that a recording made in
// one run finds the same widget in a later one. A widget's path is the chain
// of object names from its top-level window down, an unnamed widget taking
// its class name and, among visible siblings of the same name, its place
// ("QSplitter#1"). The id a movie stores is the 32-bit FNV-1a hash of the
// path's UTF-8 bytes. Only shown widgets count: a frame put aside by a newer
// document stays hidden, and a path names the one the user sees.

#include <cstdint>

#include <QString>

class QWidget;

namespace ui {

QString widget_path(const QWidget& widget);
std::uint32_t widget_id(const QWidget& widget);
std::uint32_t path_id(const QString& path);
// The visible widget with that id in one of the program's windows, none
// when no widget has it any more. File choosers are never found.
QWidget* find_widget(std::uint32_t id);
// The widget belongs to a file chooser, which a movie neither records nor
// drives: a movie must not pick a path.
bool in_file_chooser(const QWidget& widget);

}  // namespace ui
