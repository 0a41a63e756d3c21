#include "ui/bars/readout_combo.h"

#include <array>

#include <QBitmap>
#include <QImage>
#include <QPixmap>

#include "platform/messages.h"
#include "platform/resources.h"
#include "ui/bars/label_fonts.h"
#include "ui/document/ezo_doc.h"

namespace ui {

namespace {

constexpr std::array<const char*, 4> channel_icons = {"readout_r_bmp.bmp", "readout_a_bmp.bmp", "readout_v_bmp.bmp",
                                                      "readout_g_bmp.bmp"};
constexpr const char* icon_mask = "readout_mask_bmp.bmp";
constexpr int placeholder_items = 6;

}  // namespace

QPixmap bitmap_pixmap(const char* name)
{
    const auto bytes = platform::find_resource("KMFDIB", name);
    if (!bytes)
        fatal_error("Missing bitmap resource %s", name);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size()), "BMP");
    return QPixmap::fromImage(image);
}

ReadoutCombo::ReadoutCombo(int channel, QWidget* parent) : QComboBox(parent)
{
    if (channel >= 0 && channel < static_cast<int>(channel_icons.size())) {
        // The mask is black where the icon shows.
        QPixmap picture = bitmap_pixmap(channel_icons[static_cast<std::size_t>(channel)]);
        const QImage mask = bitmap_pixmap(icon_mask).toImage().convertToFormat(QImage::Format_Mono);
        picture.setMask(QBitmap::fromImage(mask.convertToFormat(QImage::Format_Mono), Qt::ThresholdDither));
        icon_ = QIcon(picture);
        has_icon_ = 1;
        setIconSize(QSize(15, 15));
    }
    setFont(normal_label_font());
    // Empty until the channel's first reading fills them; a disabled readout
    // shows none of them.
    for (int i = 0; i < placeholder_items; ++i)
        addItem(icon_, QString());
    setCurrentIndex(-1);
    setEnabled(false);
}

void ReadoutCombo::replace_item(int index, const QString& text)
{
    removeItem(index);
    insertItem(index, icon_, text);
}

void ReadoutCombo::showPopup()
{
    dropped_ = true;
    if (current_document)
        saved_pause_ = current_document->set_user_pause(1);
    QComboBox::showPopup();
}

void ReadoutCombo::hidePopup()
{
    QComboBox::hidePopup();
    if (dropped_ && current_document)
        current_document->set_user_pause(saved_pause_);
    dropped_ = false;
}

}  // namespace ui
