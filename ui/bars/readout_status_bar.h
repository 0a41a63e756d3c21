#pragma once
// The status bar: the message pane, five readouts of the probe channels
// 'R', 'A', 'V', 'G' and the marked vessel 'B', the recording/playback
// indicator and the time.

#include <array>
#include <functional>

#include <QStatusBar>

class QLabel;

namespace ui {

class ReadoutCombo;

class ReadoutStatusBar final : public QStatusBar {
public:
    static constexpr std::array<char, 5> channel_letters = {'R', 'A', 'V', 'G', 'B'};

    explicit ReadoutStatusBar(QWidget* parent);

    // The readout of a channel letter, or none for another letter.
    ReadoutCombo* combo(char letter) const;
    // A disabled readout shows no text.
    void enable_readout(char letter, bool enable);

    // The indicator shows the playback picture while a movie plays, else
    // the recording one while one is recorded, else nothing.
    void set_movie_state(bool playing, bool recording);
    void invalidate_indicator();
    // Which picture the indicator shows; null for none.
    const char* indicator_picture() const;

    QLabel& time_pane() const { return *time_; }
    // A release of the left button over the time pane; the graph clears its
    // samples through it.
    std::function<void()> on_time_released;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<ReadoutCombo*, 5> combos_{};
    QLabel* indicator_ = nullptr;
    QLabel* time_ = nullptr;
    bool playing_ = false;
    bool recording_ = false;
};

}  // namespace ui
