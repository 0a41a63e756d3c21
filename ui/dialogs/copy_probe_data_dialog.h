#pragma once
// "Copy Probe Data": which of the seven quantities the copied text takes.

#include <array>

#include <QDialog>

#include "apparatus/measuring/probe_manager.h"

class QCheckBox;

namespace ui {

class CCopyProbeDataDlg final : public QDialog {
public:
    // The boxes start as the flags stand.
    CCopyProbeDataDlg(const apparatus::CopyFlags& flags, QWidget* parent);
    // The flags as the boxes stand.
    apparatus::CopyFlags flags() const;
    QCheckBox* box(int quantity) const { return boxes_[static_cast<std::size_t>(quantity)]; }

private:
    std::array<QCheckBox*, apparatus::quantity_count> boxes_{};
};

}  // namespace ui
