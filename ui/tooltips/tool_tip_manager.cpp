#include "ui/tooltips/tool_tip_manager.h"

#include <algorithm>

#include <QCursor>
#include <QWidget>

#include "ui/tooltips/tool_window.h"

namespace ui {

namespace {

// Every region made gets the next number.
int next_region_id = 0;

}  // namespace

ToolTipRegion::ToolTipRegion(QWidget* w, int l, int t, int r, int b, std::string s, int region_id)
    : window(w), left(l), top(t), right(r), bottom(b), text(std::move(s)), id(region_id)
{
}

ToolTipRegion::~ToolTipRegion()
{
    marker = 0;
}

bool ToolTipRegion::hit(QPoint screen_point)
{
    const QPoint p = window ? window->mapFromGlobal(screen_point) : QPoint(-1, -1);
    const bool inside = window && p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    count = inside ? count + 1 : 0;
    return inside;
}

ToolTipManager::ToolTipManager(QWidget& frame, QFont font) : frame_(frame), font_(std::move(font)) {}

ToolTipManager::~ToolTipManager()
{
    hide_tip();
    current_ = nullptr;
    regions_.clear();
}

int ToolTipManager::add_region(QWidget* window, int left, int top, int right, int bottom, std::string text)
{
    const int id = next_region_id++;
    regions_.insert(regions_.begin(),
                    std::make_unique<ToolTipRegion>(window, left, top, right, bottom, std::move(text), id));
    return id;
}

void ToolTipManager::remove_region(int id)
{
    const auto found = std::ranges::find_if(regions_, [id](const auto& region) { return region->id == id; });
    if (found == regions_.end() || (*found)->marker != ToolTipRegion::live_marker)
        return;
    // The region the cursor rests in goes with its bubble, so that no later
    // tick compares with a region that is no more.
    if (found->get() == current_) {
        current_ = nullptr;
        hide_tip();
    }
    regions_.erase(found);
}

void ToolTipManager::track_cursor(int left, int right, int scroll_y)
{
    QPoint cursor = QCursor::pos();
    cursor.ry() += scroll_y;
    ToolTipRegion* found = nullptr;
    if (left < cursor.x() && cursor.x() < right) {
        for (const auto& region : regions_) {
            if (!region->window)
                continue;
            const QRect edges(region->window->mapToGlobal(QPoint(0, 0)), region->window->size());
            const int window_right = edges.x() + edges.width();
            const int window_bottom = edges.y() + edges.height();
            if (edges.x() + 2 < cursor.x() && cursor.x() < window_right - 2 && edges.y() + scroll_y + 2 < cursor.y() &&
                cursor.y() < window_bottom + scroll_y - 2 && region->hit(cursor)) {
                found = region.get();
                break;
            }
        }
    }
    if (!found) {
        current_ = nullptr;
        hide_tip();
        return;
    }
    if (found != current_) {
        current_ = found;
        if (tip_) {
            hide_tip();
            show_tip();
        }
        return;
    }
    if (found->count > ticks_before_tip && !tip_)
        show_tip();
}

void ToolTipManager::show_tip()
{
    if (!current_)
        return;
    const QPoint at = frame_.mapFromGlobal(QCursor::pos());
    tip_ = std::make_unique<ToolWindow>(frame_, current_->text, at.x(), at.y(), font_);
}

void ToolTipManager::hide_tip()
{
    tip_.reset();
}

}  // namespace ui
