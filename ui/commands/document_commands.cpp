#include "ui/commands/document_commands.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QStatusBar>

#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/legend.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "ui/app/main_frame.h"
#include "ui/app/prompts.h"
#include "ui/bars/main_toolbar.h"
#include "ui/commands/command_hosts.h"
#include "ui/commands/paused_around.h"
#include "ui/dialogs/credits_dlg.h"
#include "ui/dialogs/edit_text_dlg.h"
#include "ui/dialogs/info_bubbles_dlg.h"
#include "ui/dialogs/info_window_dlg.h"
#include "ui/dialogs/units_dlg.h"
#include "ui/document/document_probes.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"
#include "ui/graph/scope_control.h"
#include "ui/views/mouse_actions.h"

namespace ui {

namespace {

constexpr std::array<const char*, 12> page_texts = {
    "&Metals", "&Acids and Alkalis", "O&xides", "&Halides and Sulphides", "Miscellaneous &salts",
    "&Carbonates and Nitrates", "Misce&llaneous", "&Indicators", "&Gases", "Glass&ware", "&Equipment",
    "Meters and &Probes"};
// Where a thrown-away body is dropped: outside the laboratory.
constexpr int drop_away_x = 100;
constexpr int drop_away_y = 5000;
constexpr int glassware_page = 10;
// The unit choices the Units dialog takes and gives back.
constexpr int unit_choices = 7;

const QString continue_text = QStringLiteral("Continue simulation");
const QString pause_text = QStringLiteral("Pause simulation");

// The commands enabled only while their document allows them; every other
// command is always enabled.
using EnableRule = bool (*)(CEzoDoc&);
const std::map<int, EnableRule> enable_rules = {
    {DocumentCommands::undo_id, [](CEzoDoc& doc) { return doc.can_undo() && doc.undo_allowed(); }},
    {DocumentCommands::redo_id, [](CEzoDoc& doc) { return doc.can_redo() && doc.undo_allowed(); }},
    {DocumentCommands::text_id, [](CEzoDoc& doc) { return doc.options.text_editing != 0; }},
    {DocumentCommands::mark_vessel_id,
     [](CEzoDoc& doc) {
         const kernel::RigidBody* current = doc.scene() ? doc.scene()->current : nullptr;
         return doc.options.follow_marked_vessel && current && current->has_contents();
     }},
    {DocumentCommands::record_movie_id, [](CEzoDoc& doc) { return !doc.recording_movie && !doc.playing_movie; }},
    {DocumentCommands::edit_movie_id, [](CEzoDoc& doc) { return doc.has_movie() || doc.recording_movie != 0; }},
    {DocumentCommands::play_movie_id,
     [](CEzoDoc& doc) { return doc.has_movie() && !doc.recording_movie && !doc.playing_movie; }},
    {DocumentCommands::stop_movie_id, [](CEzoDoc& doc) { return doc.recording_movie || doc.playing_movie; }},
};

// Throws the scene's current body away on the next tick.
void drop_current_away(CEzoDoc& document, kernel::RigidBody& body)
{
    kernel::VariableThings& scene = *document.scene();
    scene.set_current_body(&body);
    scene.set_framed_body(nullptr);
    document.clear_info_bar();
    document.scheduler()->schedule_now(std::make_unique<Mouse_Drop>(drop_away_x, drop_away_y));
}

}  // namespace

DocumentCommands::DocumentCommands(CMainFrame& frame) : QObject(&frame), frame_(frame)
{
    QMenuBar& bar = *frame_.menuBar();
    QMenu* edit = frame_.edit_menu();
    QAction* first = edit->actions().value(0);
    for (QAction* item : {add(*edit, undo_id, "&Undo", "Ctrl+Z", [](CEzoDoc& d) { d.undo(); }),
                          add(*edit, redo_id, "&Redo", "Ctrl+Y", [](CEzoDoc& d) { d.redo(); })}) {
        edit->removeAction(item);
        edit->insertAction(first, item);
    }
    actions_[undo_id]->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))});
    edit->insertSeparator(first);
    edit->addSeparator();
    add(*edit, delete_id, "&Delete", "Del", &DocumentCommands::OnDelete);
    add(*edit, delete_all_id, "Delete &All", nullptr, &DocumentCommands::OnDeleteAll);
    add(*edit, copy_probe_data_id, "Copy &Probe Data", nullptr, &DocumentCommands::OnCopyProbeData);
    edit->addSeparator();
    add(*edit, text_id, "&Text", nullptr, &DocumentCommands::OnAddText);
    add(*edit, text_editing_id, "Text Editing", nullptr, [](CEzoDoc& d) {
        d.options.text_editing = d.options.text_editing ? 0 : 1;
    })->setCheckable(true);

    // The document's own menus stand before the options.
    auto new_menu = [&bar, this](const char* title) {
        auto* menu = new QMenu(QString::fromUtf8(title), &bar);
        bar.insertMenu(frame_.options_menu()->menuAction(), menu);
        return menu;
    };
    QMenu* chemicals = new_menu("&Chemicals");
    QMenu* apparatus = new_menu("&Apparatus");
    for (std::size_t i = 0; i < page_ids.size(); ++i) {
        QAction* page = (i < 9 ? chemicals : apparatus)->addAction(QString::fromUtf8(page_texts[i]));
        const int number = static_cast<int>(i) + 1;
        connect(page, &QAction::triggered, this, [number] {
            if (current_document)
                current_document->show_toolbox_page(number);
        });
        actions_[page_ids[i]] = page;
    }

    QMenu* simulation = new_menu("Si&mulation");
    add(*simulation, tap_id, "Ta&p", nullptr, &DocumentCommands::OnTap)->setCheckable(true);
    add(*simulation, graph_id, "&Graph", nullptr, &DocumentCommands::OnGraph);
    add(*simulation, pause_id, "&Pause", nullptr, &DocumentCommands::OnPause)->setCheckable(true);
    add(*simulation, atomic_animation_id, "&Atomic Animation", nullptr, &DocumentCommands::OnAtomicAnimation);
    add(*simulation, mark_vessel_id, "Mark selected vessel", nullptr, &DocumentCommands::OnMarkVessel);
    simulation->addSeparator();
    add(*simulation, record_movie_id, "Record &Movie", "Ctrl+R", &DocumentCommands::OnRecordMovie);
    add(*simulation, edit_movie_id, "&Edit Movie...", "Ctrl+E", &DocumentCommands::OnEditMovie);
    add(*simulation, play_movie_id, "&Play Movie", nullptr, [](CEzoDoc& d) { d.play_movie(); });
    add(*simulation, stop_movie_id, "&Stop Movie", "Esc", [](CEzoDoc& d) { d.stop_recording(); });
    add(*simulation, movie_size_id, "Rese&t Movie Size", nullptr, [](CEzoDoc& d) {
        d.options.movie_layout = d.options.movie_layout ? 0 : 1;
    })->setCheckable(true);

    QMenu* options = frame_.options_menu();
    add(*options, units_id, "&Units...", nullptr, &DocumentCommands::OnUnits);
    add(*options, info_bubbles_id, "&Information Bubbles...", nullptr, &DocumentCommands::OnInfoBubbles);
    add(*options, info_window_id, "Information &Window...", nullptr, &DocumentCommands::OnInfoWindow);

    QAction* credits = new QAction(&frame_);
    credits->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    connect(credits, &QAction::triggered, this, [this] {
        if (current_document)
            OnCredits(*current_document);
    });
    frame_.addAction(credits);
    actions_[credits_id] = credits;

    connect_toolbars();
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { update(); });
    update();
}

QAction* DocumentCommands::add(QMenu& menu, int id, const char* text, const char* shortcut,
                               void (DocumentCommands::*command)(CEzoDoc&))
{
    QAction* item = menu.addAction(QString::fromUtf8(text));
    if (shortcut)
        item->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
    connect(item, &QAction::triggered, this, [this, command] {
        if (current_document)
            (this->*command)(*current_document);
        update();
    });
    actions_[id] = item;
    return item;
}

QAction* DocumentCommands::add(QMenu& menu, int id, const char* text, const char* shortcut,
                               void (*command)(CEzoDoc&))
{
    QAction* item = menu.addAction(QString::fromUtf8(text));
    if (shortcut)
        item->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
    connect(item, &QAction::triggered, this, [this, command] {
        if (current_document)
            command(*current_document);
        update();
    });
    actions_[id] = item;
    return item;
}

void DocumentCommands::connect_toolbars()
{
    // A toolbar button does what its menu item does and follows its states.
    for (QToolBar* bar : {static_cast<QToolBar*>(&frame_.toolbar()), static_cast<QToolBar*>(&frame_.info_bar())})
        for (QAction* button : bar->actions()) {
            const int id = button->data().toInt();
            QAction* item = action(id);
            if (!item || button->isSeparator())
                continue;
            button->setCheckable(item->isCheckable());
            connect(button, &QAction::triggered, item, [item] { item->trigger(); });
            connect(item, &QAction::changed, button, [item, button] {
                button->setEnabled(item->isEnabled());
                button->setChecked(item->isChecked());
            });
        }
}

QAction* DocumentCommands::action(int id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void DocumentCommands::update()
{
    CEzoDoc* doc = current_document;
    if (!doc) {
        for (const auto& [id, item] : actions_)
            item->setEnabled(false);
        return;
    }
    const int mask = doc->flags().pause_mask;
    for (const auto& [id, item] : actions_) {
        const auto rule = enable_rules.find(id);
        item->setEnabled(rule == enable_rules.end() || rule->second(*doc));
    }
    actions_[tap_id]->setChecked(doc->flags().tap_running != 0);
    actions_[pause_id]->setChecked((mask & (kernel::pause_user | kernel::pause_dialog)) != 0);
    actions_[pause_id]->setText((mask & kernel::pause_user) ? continue_text : pause_text);
    actions_[text_editing_id]->setChecked(doc->options.text_editing != 0);
    actions_[movie_size_id]->setChecked(doc->options.movie_layout != 0);
    for (QAction* save : {frame_.save_action(), frame_.save_as_action()})
        save->setEnabled(!doc->recording_movie);
}

void DocumentCommands::OnDelete(CEzoDoc& document)
{
    kernel::VariableThings& scene = *document.scene();
    if (kernel::RigidBody* held = scene.current) {
        drop_current_away(document, *held);
        return;
    }
    if (document.clamped_bodies.empty())
        return;
    kernel::RigidBody& body = *document.clamped_bodies.front();
    document.checkpoint();
    body.unclamp();
    drop_current_away(document, body);
    if (body.is_burette()) {
        const kernel::BoundingBox wide =
            kernel::bb_union(body.bounds.stretched(-burette_margin, 0), body.bounds.stretched(burette_margin, 0));
        scene.damaged_area = kernel::bb_union(scene.damaged_area, wide);
        scene.full_redraw = 1;
    }
}

void DocumentCommands::OnDeleteAll(CEzoDoc& document)
{
    document.checkpoint();
    document.clear_laboratory();
    document.show_toolbox_page(glassware_page, true);
}

void DocumentCommands::OnTap(CEzoDoc& document)
{
    document.checkpoint();
    int& tap = document.flags().tap_running;
    tap = tap ? 0 : 1;
}

void DocumentCommands::OnPause(CEzoDoc& document)
{
    document.set_user_pause((document.flags().pause_mask & kernel::pause_user) ? 0 : 1);
}

void DocumentCommands::OnGraph(CEzoDoc& document)
{
    CScopeControl& settings = document.graph_settings();
    if (!settings.panel())
        document.show_toolbox_page(0);
    QWidget* parent = document.toolbox ? document.toolbox->panel_parent() : nullptr;
    if (!parent && document.splitter_frame)
        parent = document.splitter_frame->toolbox_pane();
    if (parent)
        settings.create_panel(parent);
    if (document.splitter_frame)
        document.splitter_frame->show_graph_pane();
    settings.relayout();
    if (document.toolbox)
        document.toolbox->redraw();
}

void DocumentCommands::OnCopyProbeData(CEzoDoc& document)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<std::string> text = document.document_probes().copy_as_text();
    QApplication::restoreOverrideCursor();
    if (!text)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        prompts().show_message("Copy probe data has failed.");
        return;
    }
    clipboard->setText(QString::fromStdString(*text));
}

void DocumentCommands::OnUnits(CEzoDoc& document)
{
    CUnitsDlg dialog(&frame_);
    for (int i = 0; i < unit_choices; ++i)
        dialog.set_choice(i, document.options.units[static_cast<std::size_t>(i)]);
    dialog.exec();
    for (int i = 0; i < unit_choices; ++i)
        document.set_unit(i, dialog.give_choice(i));
    if (document.splitter_frame && document.splitter_frame->graph_pane()->isVisible())
        document.graph_settings().relayout();
}

void DocumentCommands::OnInfoBubbles(CEzoDoc& document)
{
    const PausedAround paused(document);
    CInfoBubblesDlg dialog(document, &frame_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (document.flags().toolbox_page != 0)
        document.show_toolbox_page(document.flags().toolbox_page);
    else if (document.toolbox)
        document.toolbox->open_chemical_panel();
}

void DocumentCommands::OnInfoWindow(CEzoDoc& document)
{
    {
        const PausedAround paused(document, true);
        CInfoWindowDlg dialog(document, &frame_);
        dialog.exec();
    }
    document.flags().show_equations_request = 1;
}

void DocumentCommands::OnAtomicAnimation(CEzoDoc& document)
{
    if (document.toolbox)
        document.toolbox->open_chemical_panel();
}

void DocumentCommands::OnAddText(CEzoDoc& document)
{
    if (!document.options.text_editing)
        return;
    CEditTextDlg dialog(&frame_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    kernel::VariableThings& scene = *document.scene();
    auto note = std::make_unique<kernel::Legend>(2, 2, dialog.text.toStdString(), &scene);
    scene.damaged_area = kernel::bb_union(scene.damaged_area, note->give_bb());
    scene.add_background(std::move(note));
    scene.full_redraw = 1;
}

void DocumentCommands::OnMarkVessel(CEzoDoc& document)
{
    kernel::RigidBody* body = document.scene() ? document.scene()->current : nullptr;
    if (!body || !body->has_contents())
        return;
    if (body == document.flags().marked_vessel)
        document.unmark_vessel();
    else
        document.mark_vessel(body);
}

void DocumentCommands::OnRecordMovie(CEzoDoc& document)
{
    MovieList& movie = document.movie;
    movie.time_base = 0;
    movie.movie_time = 0;
    // Record from the menu makes a new movie from the laboratory as it
    // stands: an old movie's events and start would replay a bench the
    // student never saw. The editor records on from a point of the movie.
    movie.clear_messages();
    if (document.options.movie_layout)
        document.apply_movie_layout();
    document.record_movie();
}

void DocumentCommands::OnEditMovie(CEzoDoc& document)
{
    if (document.playing_movie)
        return;
    document.stop_recording();
    document.open_movie_editor();
}

void DocumentCommands::OnCredits(CEzoDoc& document)
{
    const PausedAround paused(document);
    CreditsDlg dialog(&frame_);
    dialog.exec();
}

}  // namespace ui
