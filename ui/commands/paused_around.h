#pragma once
// A modal dialog of the document's commands runs with the simulation paused
// by the user's bit, unless the user had paused it already, and, where the
// dialog changes what the laboratory view draws, with the view's timer
// stopped; both come back when the dialog ends.

namespace ui {

class CEzoDoc;

class PausedAround {
public:
    explicit PausedAround(CEzoDoc& document, bool stop_timer = false);
    ~PausedAround();
    PausedAround(const PausedAround&) = delete;
    PausedAround& operator=(const PausedAround&) = delete;

private:
    CEzoDoc& document_;
    bool paused_here_;
    bool timer_stopped_ = false;
};

}  // namespace ui
