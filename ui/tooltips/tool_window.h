#pragma once
// The information bubble: a light-yellow card in the main window above and
// to the right of the cursor, showing a rich text. It never takes the mouse
// or the keyboard.

#include <memory>
#include <string_view>

#include <QFont>
#include <QWidget>

#include "kernel/image/rich_text.h"

namespace ui {

class ToolWindow final : public QWidget {
public:
    static constexpr int line_height = 14;

    // (x, y) is the cursor in the frame's client coordinates.
    ToolWindow(QWidget& frame, std::string_view text, int x, int y, QFont font);

    // The widest line in pixels.
    int text_width() const { return width_; }
    int text_height() const { return text_->text_height(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QFont& font_of(kernel::RichTextStyle style) const;
    int measure() const;

    QFont font_;
    QFont small_font_;
    std::unique_ptr<kernel::RichText> text_;
    int width_ = 0;
};

}  // namespace ui
