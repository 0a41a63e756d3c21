#pragma once
// A readout in the status bar: a drop-down list of one probe channel's latest
// readings, with the channel's icon. The simulation stands still while its
// list is down, so that the readings can be read.

#include <QComboBox>
#include <QIcon>

namespace ui {

class ReadoutCombo final : public QComboBox {
public:
    // Channel 0 to 3 ('R', 'A', 'V', 'G') has an icon; 4 ('B') has none.
    ReadoutCombo(int channel, QWidget* parent);

    bool has_icon() const { return has_icon_ != 0; }
    const QIcon& icon() const { return icon_; }
    bool dropped_down() const { return dropped_; }
    // Item index's text, replaced in place.
    void replace_item(int index, const QString& text);

    void showPopup() override;
    void hidePopup() override;

private:
    int has_icon_ = 0;
    int saved_pause_ = 0;
    bool dropped_ = false;
    QIcon icon_;
};

// A picture of the program's bitmaps as a pixmap; fatal when it is missing.
QPixmap bitmap_pixmap(const char* name);

}  // namespace ui
