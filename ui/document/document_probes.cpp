#include "ui/document/document_probes.h"

#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/bars/readout_status_bar.h"
#include "ui/dialogs/copy_probe_data_dialog.h"
#include "ui/document/ezo_doc.h"

namespace ui {


DocumentProbes::DocumentProbes(CEzoApp& app, const CEzoDoc& document) : app_(app), document_(document)
{
    run_dialog = [](CCopyProbeDataDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
}

void DocumentProbes::enable_readout(char letter, bool on)
{
    if (CMainFrame* frame = app_.main_frame())
        frame->readout_bar().enable_readout(letter, on);
}

void DocumentProbes::show_readings(char letter, const apparatus::ProbeValues& smoothed)
{
    if (CMainFrame* frame = app_.main_frame())
        frame->show_readings(smoothed, letter);
}

void DocumentProbes::show_time(double seconds)
{
    if (CMainFrame* frame = app_.main_frame())
        frame->show_time(static_cast<int>(seconds));
}

std::string DocumentProbes::quantity_name(int quantity) const { return CEzoDoc::quantity_name(quantity); }

std::string DocumentProbes::unit_label(int quantity) const { return document_.unit_label(quantity); }

double DocumentProbes::to_display_unit(int quantity, double value) const
{
    return document_.to_display_unit(quantity, value);
}

std::optional<std::string> DocumentProbes::copy_as_text()
{
    const apparatus::ProbeManager* manager = document_.probe_manager();
    if (!manager)
        return std::nullopt;
    CCopyProbeDataDlg dialog(flags, nullptr);
    if (!run_dialog(dialog))
        return std::nullopt;
    flags = dialog.flags();
    return manager->copy_as_text(flags, *this);
}

}  // namespace ui
