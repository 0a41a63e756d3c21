#include "ui/bars/readout_status_bar.h"

#include <QLabel>
#include <QMouseEvent>

#include "ui/bars/label_fonts.h"
#include "ui/bars/readout_combo.h"

namespace ui {

namespace {

constexpr int message_width = 220;
constexpr int probe_readout_width = 90;
constexpr int vessel_readout_width = 70;
constexpr int indicator_width = 20;
constexpr int indicator_height = 19;
constexpr const char* playing_picture = "movie_playing_bmp.bmp";
constexpr const char* recording_picture = "movie_recording_bmp.bmp";

}  // namespace

ReadoutStatusBar::ReadoutStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setMinimumWidth(message_width);
    for (std::size_t i = 0; i < combos_.size(); ++i) {
        auto* combo = new ReadoutCombo(static_cast<int>(i), this);
        combo->setFixedWidth(i + 1 < combos_.size() ? probe_readout_width : vessel_readout_width);
        combo->setStatusTip(QStringLiteral("Select probe quantities"));
        combo->setToolTip(QStringLiteral("Probed Quantities"));
        addPermanentWidget(combo);
        combos_[i] = combo;
    }
    indicator_ = new QLabel(this);
    indicator_->setFixedSize(indicator_width, indicator_height);
    addPermanentWidget(indicator_);
    time_ = new QLabel(this);
    time_->setFont(normal_label_font());
    time_->installEventFilter(this);
    addPermanentWidget(time_);
}

ReadoutCombo* ReadoutStatusBar::combo(char letter) const
{
    for (std::size_t i = 0; i < channel_letters.size(); ++i)
        if (channel_letters[i] == letter)
            return combos_[i];
    return nullptr;
}

void ReadoutStatusBar::enable_readout(char letter, bool enable)
{
    ReadoutCombo* readout = combo(letter);
    if (!readout)
        return;
    readout->setEnabled(enable);
    if (!enable)
        readout->setCurrentIndex(-1);
}

void ReadoutStatusBar::set_movie_state(bool playing, bool recording)
{
    playing_ = playing;
    recording_ = recording;
    invalidate_indicator();
}

const char* ReadoutStatusBar::indicator_picture() const
{
    if (playing_)
        return playing_picture;
    return recording_ ? recording_picture : nullptr;
}

void ReadoutStatusBar::invalidate_indicator()
{
    const char* picture = indicator_picture();
    if (picture)
        indicator_->setPixmap(bitmap_pixmap(picture));
    else
        indicator_->clear();
    indicator_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

bool ReadoutStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == time_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && on_time_released)
        on_time_released();
    return QStatusBar::eventFilter(watched, event);
}

}  // namespace ui
