#include "ui/commands/paused_around.h"

#include <QTimer>

#include "ui/document/ezo_doc.h"
#include "ui/views/lab_view.h"

namespace ui {

PausedAround::PausedAround(CEzoDoc& document, bool stop_timer)
    : document_(document), paused_here_((document.flags().pause_mask & kernel::pause_user) == 0)
{
    if (paused_here_)
        document_.set_user_pause(1);
    if (stop_timer && document_.lab_view && document_.lab_view->timer().isActive()) {
        document_.lab_view->timer().stop();
        timer_stopped_ = true;
    }
}

PausedAround::~PausedAround()
{
    if (timer_stopped_ && document_.lab_view)
        document_.lab_view->timer().start(LabView::timer_period_ms);
    if (paused_here_)
        document_.set_user_pause(0);
}

}  // namespace ui
