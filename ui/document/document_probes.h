#pragma once
// The document's side of its probe manager: the readouts of the main
// window's status bar, the units the copied text is written in, and the Copy
// Probe Data command with its dialog's choices, which last as long as the
// document.

#include <functional>
#include <optional>
#include <string>

#include "apparatus/measuring/probe_manager.h"
#include "ui/commands/command_hosts.h"

class QWidget;

namespace ui {

class CEzoApp;
class CEzoDoc;
class CCopyProbeDataDlg;

class DocumentProbes final : public apparatus::ProbeReadouts, public apparatus::ProbeUnits {
public:
    DocumentProbes(CEzoApp& app, const CEzoDoc& document);

    // ProbeReadouts: nothing without a main window.
    void enable_readout(char letter, bool on) override;
    void show_readings(char letter, const apparatus::ProbeValues& smoothed) override;
    void show_time(double seconds) override;

    // ProbeUnits: the document's.
    std::string quantity_name(int quantity) const override;
    std::string unit_label(int quantity) const override;
    double to_display_unit(int quantity, double value) const override;

    // The logs as text, as the Copy Probe Data dialog offers them; none when
    // the user cancels it, which copies nothing and keeps the choices.
    std::optional<std::string> copy_as_text();

    apparatus::CopyFlags flags{1, 1, 1, 1, 1, 1, 1};
    // Runs the dialog modally (tests answer it); true for OK.
    std::function<bool(CCopyProbeDataDlg&)> run_dialog;

private:
    CEzoApp& app_;
    const CEzoDoc& document_;
};

}  // namespace ui
