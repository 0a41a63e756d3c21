#pragma once
// The toolbox's information bubbles. The toolbox registers hover regions;
// every tick tests the cursor against them, and once it has rested in one
// region for more than three ticks a bubble with the region's text opens
// above and to the right of the cursor.

#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QPointer>

class QWidget;

namespace ui {

class ToolWindow;

class ToolTipRegion {
public:
    static constexpr int live_marker = 830220;

    ToolTipRegion(QWidget* window, int left, int top, int right, int bottom, std::string text, int id);
    ~ToolTipRegion();
    ToolTipRegion(const ToolTipRegion&) = delete;
    ToolTipRegion& operator=(const ToolTipRegion&) = delete;

    // Counts the consecutive ticks the point (on the screen, its y already
    // scrolled) lies inside.
    bool hit(QPoint screen_point);

    QPointer<QWidget> window;
    int left;
    int top;
    int right;
    int bottom;
    int count = 0;
    std::string text;
    int id;
    int marker = live_marker;
};

class ToolTipManager {
public:
    // The bubble opens on the fourth consecutive tick in one region.
    static constexpr int ticks_before_tip = 3;

    ToolTipManager(QWidget& frame, QFont font);
    ~ToolTipManager();
    ToolTipManager(const ToolTipManager&) = delete;
    ToolTipManager& operator=(const ToolTipManager&) = delete;

    // The rectangle is in the window's scrolled coordinates. Newest regions
    // are found first.
    int add_region(QWidget* window, int left, int top, int right, int bottom, std::string text);
    void remove_region(int id);
    // The per-tick test, given the toolbox's left and right screen edges and
    // its vertical scroll.
    void track_cursor(int left, int right, int scroll_y);
    void show_tip();
    void hide_tip();

    const ToolWindow* tip() const { return tip_.get(); }
    const ToolTipRegion* current() const { return current_; }
    std::size_t region_count() const { return regions_.size(); }

private:
    QWidget& frame_;
    QFont font_;
    std::vector<std::unique_ptr<ToolTipRegion>> regions_;
    std::unique_ptr<ToolWindow> tip_;
    ToolTipRegion* current_ = nullptr;
};

}  // namespace ui
