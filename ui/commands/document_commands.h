#pragma once
// The document's menu, toolbar and key commands, as actions of the main
// window: the toolbox's category pages, Delete, Tap, Graph, Pause, Undo and
// Redo, Copy Probe Data, Units, Delete All, the option dialogs, Atomic
// Animation, text notes, marking a vessel and the credits. Each acts on the
// current document; their enabled, checked and text states follow it each
// time the event loop goes idle, as the menus' update rules say.

#include <array>
#include <map>

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace ui {

class CEzoDoc;
class CMainFrame;

class DocumentCommands final : public QObject {
public:
    // Command ids, as the toolbars know them.
    static constexpr std::array<int, 12> page_ids = {32794, 32779, 32781, 32782, 32784, 32783,
                                                     32785, 32786, 32787, 32788, 32789, 32790};
    static constexpr int delete_id = 32780;
    static constexpr int tap_id = 32791;
    static constexpr int graph_id = 32792;
    static constexpr int pause_id = 32793;
    static constexpr int copy_probe_data_id = 32833;
    static constexpr int units_id = 32835;
    static constexpr int undo_id = 57643;
    static constexpr int redo_id = 32837;
    static constexpr int delete_all_id = 32840;
    static constexpr int info_bubbles_id = 32845;
    static constexpr int info_window_id = 32846;
    static constexpr int atomic_animation_id = 32843;
    static constexpr int text_id = 32850;
    static constexpr int text_editing_id = 32904;
    static constexpr int mark_vessel_id = 32866;
    static constexpr int credits_id = 32906;
    static constexpr int record_movie_id = 32841;
    static constexpr int edit_movie_id = 32860;
    static constexpr int play_movie_id = 32869;
    static constexpr int stop_movie_id = 32862;
    static constexpr int movie_size_id = 32870;
    // Half the width a clamped burette's redraw reaches beyond it.
    static constexpr int burette_margin = 40;

    explicit DocumentCommands(CMainFrame& frame);

    QAction* action(int id) const;
    // The update rules, run on every idle.
    void update();

    // The commands' work on a document.
    static void OnDelete(CEzoDoc& document);
    static void OnDeleteAll(CEzoDoc& document);
    static void OnTap(CEzoDoc& document);
    static void OnPause(CEzoDoc& document);
    static void OnGraph(CEzoDoc& document);
    void OnCopyProbeData(CEzoDoc& document);
    void OnUnits(CEzoDoc& document);
    void OnInfoBubbles(CEzoDoc& document);
    void OnInfoWindow(CEzoDoc& document);
    static void OnAtomicAnimation(CEzoDoc& document);
    void OnAddText(CEzoDoc& document);
    static void OnMarkVessel(CEzoDoc& document);
    void OnCredits(CEzoDoc& document);
    static void OnRecordMovie(CEzoDoc& document);
    static void OnEditMovie(CEzoDoc& document);

private:
    QAction* add(QMenu& menu, int id, const char* text, const char* shortcut, void (DocumentCommands::*command)(CEzoDoc&));
    QAction* add(QMenu& menu, int id, const char* text, const char* shortcut, void (*command)(CEzoDoc&));
    void connect_toolbars();

    CMainFrame& frame_;
    std::map<int, QAction*> actions_;
};

}  // namespace ui
