#pragma once
// The shell's own state beside the editor state: the entry window, the keyboard help, the small dialogs
// it opens itself and the work-state tick; and the hooks through which the tool windows that are built on
// the shell's own file commands are opened, drawn and asked for unapplied work.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/netzanzeige.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane_fwd.hpp"
#include "ortval-plan/src/fenster/studio/hintergrund.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/strip.hpp"
#include "ortval-plan/src/fenster/tafeln/einstieg/ansicht/ansicht.hpp"
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumliste/room_list_view.hpp"
#include "ortval-plan/src/fenster/tafeln/raum/einstieg/cad_view.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/modell/raum/timing.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {
struct InspectorStarters;
}

namespace ortval::studio {

struct AccountOrder;
struct AccountOutputOrder;
struct SentAccountOrder;

// The entry window: the start view with the project choice, or the command search ("Befehl suchen").
// Reset (empty text, nothing chosen) whenever it opens.
struct CommandSearch {
  bool open = false;
  bool search = false;         // true: the command search; false: the start view
  bool focus_request = false;  // its text field takes the keyboard in the next frame
  std::string text;
  float scroll = 0;
  std::optional<std::size_t> chosen;  // the catalogue row chosen in the current frame
};

// "Umbauphasen"; `choice` 255 while nothing is chosen.
struct PhaseDialog {
  bool open = false, changed = false;
  std::string text;
  std::optional<std::string> second_text;
  std::size_t storey{};
  std::uint8_t choice = 255;
};

// "Baustelle": its texts, the entry waiting to be recorded, and its counters.
struct SiteDialog {
  bool open = false, sent = false, confirmed = false;
  std::string handover_text, reply_text;
  std::optional<std::string> reply_id;
  std::optional<std::string> pending_entry;
  double first{}, second{};
  std::uint32_t count{};
};

// What lives as long as the window: the entry window, the keyboard help, the background opening, the
// work-state tick, the saved CAD view's watch, the side panel's setting and the 3D view pane.
struct ShellState {
  ShellState();

  CommandSearch command_search;
  einstieg::StartViewState start_view;  // the start view's highlighted result
  bool keyboard_help_open = false;
  std::chrono::steady_clock::time_point last_work_state_tick{};
  std::optional<BackgroundOpen> background_open;  // a large plan being read on its worker
  // The open plan's CAD view, written to the work state once the 3D view stands still.
  raum::einstieg::CadViewWatch cad_view_watch;
  std::filesystem::path work_state_folder;  // where the CAD views are kept; empty: nowhere
  bool start_view_check = false;            // a start-view check turns the open screen's preview
  std::optional<raum::Timing> open_timing;  // the last background opening's timing record
  std::optional<std::string> open_error;    // why the last background opening failed
  // The side panel: 0 hidden, 1 shown, 2 automatic; "Eigenschaften" sets it explicitly.
  std::uint8_t right_panel_setting = 2;
  bool room_areas_shown = true;  // "Raumflächen" of the tool bar
  // Whether this frame's header row holds the detail orders' button; the side panel then draws none.
  bool orders_button_in_header = false;
  // Made with the window part, so that tools reaching for it before the pane's first show share the pane's
  // camera and jobs instead of starting their own.
  std::optional<std::shared_ptr<raumansicht::SceneWindow>> scene_window;
  // The frame in which a modal window last drew the file chooser inside itself; while it does, the frame
  // level leaves the chooser to it.
  int chooser_hosted_frame = -2;
};

// The shell's own windows of one project; each holds its window while it is open. Started over whenever a
// project is opened, created or closed.
struct ProjectWindows {
  std::optional<std::shared_ptr<umformen::TransformWindowState>> transform_window;  // "Umformen"
  std::optional<std::shared_ptr<greifen::OpeningEdit>> opening_edit;                // "Am Bauteil ändern"
  std::optional<std::shared_ptr<verbinden::WallJoinState>> wall_join;               // trim and join
  std::optional<std::shared_ptr<raeume::kosten::CostView>> cost_view;               // "Mengen und Kosten"
  std::optional<std::shared_ptr<bindungen::BindingsWindow>> bindings_window;        // "Maßbindungen"
  std::optional<std::shared_ptr<gliederung::StructureDialog>> structure_dialog;     // "Projektstruktur"
  PhaseDialog phase_dialog;
  SiteDialog site_dialog;
  raeume::RoomListView room_list;  // the "Raumbuch" window's list; fresh each time the window opens
  std::shared_ptr<AccountOrder> prepared_account_order;      // waiting for the account service
  std::shared_ptr<SentAccountOrder> sent_account_order;      // with the account service, until its answer
  std::shared_ptr<AccountOutputOrder> account_output_order;  // the account's output settings, opened
  std::optional<std::size_t> output_tab;                     // the page the output workspace opens on
  plan::PlanNetworkDisplay plan_networks;                    // the services networks the floor plan shows
};

class WindowHooks;

// What this floor draws and changes in one call: the parts of the shell's record (`studio::Shell`,
// owned by the program beside its editor state) and the windows of the module above. `window` and `project`
// are never null; `above` is null where no module above is linked: then no hooked window opens.
struct ShellParts {
  ShellState* window = nullptr;
  ProjectWindows* project = nullptr;
  const WindowHooks* above = nullptr;
  // The calls the editor's operations make to the windows above, handed down by the frame; null where none
  // are handed (the base calls answer as an editor without windows).
  const app::WindowCalls* calls = nullptr;

  // The windows of the module above; the base hooks (no window above) where there is none.
  const WindowHooks& hooks() const;
  const app::WindowCalls& window_calls() const;
  // Opens the named hooked window; false when no module above knows it.
  bool open_window(app::EditorState& state, std::string_view name) const;
};

// The windows of a module above the shell, implemented by the module that holds them on the record it is
// made with. The base answers as a shell without such a module: no window opens, none holds work, nothing is
// drawn for them and the frame draws its own workspaces.
class WindowHooks {
 public:
  WindowHooks() = default;
  WindowHooks(const WindowHooks&) = delete;
  WindowHooks& operator=(const WindowHooks&) = delete;
  virtual ~WindowHooks() = default;

  // Opens the named window ("earthworks", "consequences", "scan"); false for a name it does not know.
  virtual bool open(app::EditorState& state, std::string_view window) const;
  virtual void show(app::EditorState& state) const;
  virtual bool holds_work(const app::EditorState& state) const;
  // The workspace the open windows claim; empty for none.
  virtual std::string_view workspace(const app::EditorState& state) const;
  // Draws a workspace that takes the plan's area right of `left` from `top` to `bottom` and its side panel;
  // false when none is shown, and the plan is drawn.
  virtual bool work_area(app::EditorState& state, float left, float top, float bottom) const;
  // The stair workspace with the stair orders and the section view the module holds; false when it cannot
  // be shown. None where the module holds no stair workspace: the frame then draws it on its own.
  virtual std::optional<bool> stair_workspace(app::EditorState& state, float x, float y, float width,
                                              float height) const;
  // First thing in the frame, before the assistant's replies are taken: a window that listens for a
  // dictation takes it here.
  virtual void take_results(app::EditorState& state) const;
  // The outside account the windows share, once the account window has been opened; none before.
  virtual konto::AccountState* account(app::EditorState& state) const;
  // The open project was left (another opened, or the program closes): work tied to it stops.
  virtual void project_left(app::EditorState& state) const;
  // The entries of the hint line's grid choice; true when one was chosen.
  virtual bool raster_choice(double& raster) const;
  // The transform pick window the module holds, handed to every start of the transform window; none here.
  virtual const umformen::TransformPickCalls* transform_pick() const;
  // The openers of the evidence sources and of the change consequences for the inspector; none here.
  virtual const studio::InspectorStarters* inspector_starters() const;
  // The windows the order field hands its order to; false for a window it does not know.
  virtual bool open_with_order(app::EditorState& state, std::string_view window,
                               std::string_view order) const;
  // `open_with_order` as the order field's opener (`studio::OrderEntryOptions::open_window`); it calls
  // these hooks, which must outlive it.
  std::function<bool(app::EditorState&, std::string_view, std::string_view)> order_window_opener() const;
  // The save of a type draft that reviews a wall-build-up order (`typen::fenster::WallTypeOrderSave`); none
  // here, and such a draft saves as any other.
  virtual std::function<grundlage::Result<void>(app::EditorState&, typen::entwurf::TypeApplication)>
  wall_type_order_save() const;
  // What the building model's detail assistant strip reads of the detail orders (the running one, the
  // drafts that wait); here nothing, and the strip shows only the floor build-up variant.
  virtual ebenen::stempel::DetailStripReadings detail_strip(const app::EditorState& state) const;
  // Whether a value is being dragged or typed in the open detail editor; while one is, the editor's keys
  // wait.
  virtual bool detail_edit(const app::EditorState& state) const;
  // While the detail orders panel is switched on it takes the tool palette's place in the plan's side panel
  // and the storey panel's place; it draws the panel, or `body` when it is off (here always `body`).
  // `own_scroll` is false where the body scrolls itself.
  virtual void detail_orders_panel(app::EditorState& state, bool own_scroll,
                                   const std::function<void()>& body) const;
  // For the header: whether a detail order runs or drafts wait for review, and their status button; false
  // where no button was drawn.
  virtual bool detail_orders_busy(const app::EditorState& state) const;
  virtual bool detail_orders_button(app::EditorState& state) const;
  // A check run of the program is ending its own window, so nobody is there to answer a question and
  // nothing is kept. Here no run is going on.
  virtual bool run_closing() const;
};

// The local backup: at most every 5 seconds the work state is written beside the project (or removed when
// nothing needs keeping); a failure is kept as the work-state problem until a write succeeds. True when this
// call wrote or checked it.
inline constexpr std::chrono::seconds work_state_interval{5};
bool work_state_tick(app::EditorState& state, ShellParts shell, std::chrono::steady_clock::time_point now);

// Every frame: the hooked windows.
void show_shell_windows(app::EditorState& state, ShellParts shell);

// Every frame with an open plan file: its CAD view saved to the work state once the view stood still.
void keep_view_state(app::EditorState& state, ShellState& shell, std::chrono::steady_clock::time_point now);
// After a save: the open plan file's CAD view (scene and direction) is written afresh for its new revision on
// a worker, so that the next opening of a large plan enters through it; nothing without a work-state folder
// or a plan file. A job still running is cancelled.
void refresh_quick_start_template(app::EditorState& state, ShellState& shell);

// Makes the folder the editor's work-state folder: the automatic backup's lease (a folder that cannot be used
// leaves the notice "Automatische Sicherung nicht verfügbar. " and the reason) and the plans' saved CAD
// views.
void set_work_state_folder(app::EditorState& state, ShellState& shell, const std::filesystem::path& folder);

// The timing record of the opening running in the background, and of the last one that finished.
raum::OpenTimings open_timings(const ShellState& shell);

}  // namespace ortval::studio
