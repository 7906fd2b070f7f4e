#pragma once
// The editor state that the model core acts on, one per window and used on the UI thread only, in four
// parts by lifetime: the document of the open project (replaced whole when a project is installed), what the
// window holds of that project (starts over when a project is opened or closed), how the window shows it,
// and the session around all projects (local model, background work, work state, start window).
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <variant>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/einstieg/katalog.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/arbeitsstand/arbeitsstand.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"
#include "ortval-plan/src/modell/ebenen/inputs.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/memo.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/zustand/editor/assistant_order.hpp"
#include "ortval-plan/src/zustand/editor/detail_order_state.hpp"
#include "ortval-plan/src/zustand/editor/dictation.hpp"
#include "ortval-plan/src/zustand/editor/file_chooser.hpp"
#include "ortval-plan/src/zustand/editor/open_source.hpp"
#include "ortval-plan/src/zustand/editor/plan_interaction.hpp"
#include "ortval-plan/src/zustand/editor/rect.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/view3d.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::typen::entwurf {
struct TypeDraft;
}

namespace ortval::app {

// The active tool, one byte: 0 … 7 draw the item Kind of the same number, 9 is never used. Unscoped so the
// draw codes compare with Kind bytes directly.
enum EditorTool : std::uint8_t { Select = 8, WallRectangle = 10, Pan = 11 };

struct StatusNotice {
  std::string text;
  std::uint8_t kind{};  // 0 information, any other value a warning
  std::chrono::steady_clock::time_point shown_at;
};

// An optional resource that belongs to one editor state: a copy of the state starts without it, so no two
// states share a store connection or a work-state lock.
template <class T>
struct NotCopied : std::optional<T> {
  using std::optional<T>::optional;
  using std::optional<T>::operator=;
  NotCopied() = default;
  NotCopied(const NotCopied&) noexcept : std::optional<T>() {}
  NotCopied& operator=(const NotCopied&) noexcept {
    this->reset();
    return *this;
  }
  NotCopied(NotCopied&&) noexcept = default;
  NotCopied& operator=(NotCopied&&) noexcept = default;
};

// The `.oplan` file the project was opened from or last saved to, with the revision it holds.
struct CurrentFile {
  std::string path;
  std::string project_name;
  identitaet::Revision revision;
};

// The "Projekt starten" window.
struct StartWindowState {
  std::string search, filter;
  std::optional<std::size_t> selection;
  bool open = false, new_project_mode = false, third_mode = false;
  einstieg::StartWindowAction pending_action{};  // set by the action row, carried out by the start window
};

// The storey panel's element editing: on while the panel edits one element picked in the plan, with the
// element as it was then (brought up to date by every adopted change), and the pick the panel saw last, so
// that only a new pick enters the mode.
struct ElementEdit {
  bool on = false;
  std::optional<Item> remembered;
  std::optional<std::uint32_t> pick;
};

// An incremental 3D update: one door or window changed on the same wall.
struct SceneUpdate {
  Item before, after;
};

// The single selection: the selected local id and a working copy of the item.
struct Selection {
  std::optional<std::uint32_t> item;  // set exactly while an element is selected
  std::optional<Item> copy;
  bool empty() const { return !item; }
};

// Which part of an element a drag moves.
enum class DragPart : std::uint8_t { Whole, EndA, EndB };

// The element drag of the plan field: the dragged element and the list its drag gives so far.
struct Placement {
  std::variant<std::monostate, Items, std::string> result;  // none, the new storey list, or a refusal
  gebaeude::Pt press;
  std::uint32_t id{};
  DragPart part = DragPart::Whole;
};

// The element detail panel beside the plan.
struct DetailFocus {
  bool open = false;
  std::optional<std::uint32_t> id;  // the focused element, kept after the panel closes
  std::uint8_t junction{}, preset{};
  float zoom = 1.0f, scroll = 0, order_panel = 0;
  std::uint8_t section_orientation{};  // 0: the first choice
  std::optional<std::string> pending_text;
  bool correction_pending = false, hold = false;
};

struct Inspector {
  std::optional<std::uint32_t> id;
  std::optional<Item> item;
};

// The flags of the views that the default tool clears.
struct ViewFlags {
  bool section_view = false;
  bool plan_output_view = false;
  bool stair_design_view = false;
  bool services_view = false;
  bool detail_orders_view = false;
  bool alternate_side_panel = false;
};

// Background work of the open project: the shared model-job slot and what waits on it.
struct Jobs {
  bool model_job_waiting = false;
  grundlage::CancelFlag cancel;  // of the running assistant drawing job
  bool detail_order_running = false;
  bool stair_job_running = false;
  bool plan_output_running = false;
  bool dictation = false;
  bool assistant_reply = false;
};

// The top storey's removal dialog while open: the storey it removes, the model and working list without it
// once computed, and the message of the last refused attempt.
struct StoreyRemovalDialog {
  std::size_t storey{};
  std::optional<projekt::Book> plan;
  Items plan_items;
  std::optional<std::string> message;
  float width{};
};

// Per-project dialog and tool states; each starts closed and empty.
struct Dialogs {
  bool storey_arrangement_open = false;
  bool bindings_open = false;
  bool storey_panel_open = false;
  std::optional<StoreyRemovalDialog> storey_removal;
  bool types_open = false;
  bool transform_open = false;
  bool opening_open = false;
  bool profile_bodies_open = false;
  bool references_open = false;
  std::chrono::system_clock::time_point detail_panel_stamp{};
  std::string project_settings_title = "Projekt";
  std::optional<raeume::RoomDataState> room_data;  // the "Raumbuch" window while it is open
};

// The open project's document: the model with the working list of its active storey, the baseline for the
// unsaved-changes test, the journal, and the file it came from. Replaced whole when a project is installed.
struct Document {
  projekt::Book model;
  Items items;  // the working list of the active storey
  projekt::Book baseline_model;
  Items saved_items;
  std::string project_title = "Haus am Hof";
  bool changed_mark = false;

  journal::JournalHistory history;  // undo and redo
  journal::ModelStamp stamp;

  // The file the project is bound to.
  std::optional<CurrentFile> current_file;
  NotCopied<modellkern::speicher::LoadedStore> loaded_store;
  std::optional<std::string> import_source;  // the JSON file the project was imported from
  std::optional<ImportSource> import_copy;   // what that file (or the last JSON copy) holds
  bool restored_work_state = false;          // restored from a work state and not saved since
  std::optional<std::string> restored_from;  // that work-state file

  // The inspector asks for its consequences caption every frame; every change the model takes empties this.
  mutable schichten::ConsequenceMemo consequence_memo;
};

// The project's file on disk: the file it was opened from or saved to, else the project document it was
// imported from; none for a project that exists only in memory. Not the remembered last project, which
// outlives opening the example or a new project.
std::optional<std::string> project_file_path(const Document& document);
// The project file the document was opened from or saved to; none for a project never saved, one imported
// from a project document included.
std::optional<std::string> saved_project_file(const Document& document);

// What the window holds of the open project: selection and drags, the inspector, the open proposal and
// orders, the working list's pending steps, the status notice and the dialogs. Starts over (`= {}`) when a
// project is opened or closed, so nothing of one project reaches the next.
struct ProjectView {
  // Selection and drags of the plan field.
  Selection selection;
  PlanInteraction plan_interaction;
  std::optional<Placement> placement;
  DetailFocus detail_focus;

  Inspector inspected;
  std::optional<PlanProposal> open_proposal;
  std::optional<treppe::StairDesign> stair_design;  // the open stair step's working copy
  bool show_before = false;  // the plan field shows the model instead of the open proposal
  std::optional<FloorPlanOrder> assistant_order;
  bool storeys_edit_open = false;  // an edit in progress in the storeys panel
  std::optional<ebenen::StoreyInputs> pending_storey_inputs;
  ElementEdit element_edit;
  bool services_preview_open = false;

  GroupMoveOrder group_move;
  AssistantFields assistant_fields;

  std::optional<StatusNotice> status_notice;

  // The plan field's drawing step and typed input.
  std::optional<gebaeude::Pt> step_start;   // first point (or corner) of the current step
  std::optional<gebaeude::Pt> chain_start;  // first point of the current wall or line chain
  std::string typed_length;                 // at most 64 bytes

  DetailOrderState detail_orders;
  std::set<std::uint32_t> current_series;  // the windows of the last started window series
  std::deque<std::uint32_t> derived_queue;
  std::map<std::uint32_t, std::size_t> derived_storeys;  // item → storey that now holds it
  std::optional<SceneUpdate> scene_update;

  NotCopied<std::shared_ptr<typen::entwurf::TypeDraft>> type_draft;  // while "Bauteiltypen" is open
  Dialogs dialogs;
  // Set by every start-over: the window layer's records of the project start over once, at the next frame's
  // start, however many projects were opened in between.
  bool windows_start_over = false;
};

// How the window shows the project: the plan field's tool, snapping and the defaults of new items, its view
// (screen = field centre + (model − view_centre) × zoom), the view flags and the 3D view.
struct EditorView {
  EditorTool tool = EditorTool::Select;
  gebaeude::Pt pointer_model;  // snapped unless the tool is the selection
  std::string snap_label;
  double default_wall_thickness = 0.36;
  double default_wall_height = 3.0;
  double default_door_width = 0.9, default_window_width = 1.5;
  double grid_step = 0.1;
  bool snap_enabled = true, ortho_enabled = false;
  bool keep_wall_joints = true;  // "Wandanschlüsse mitziehen"
  bool three_d_mode = false;     // the field shows the 3D view
  gebaeude::Pt view_centre{6.0, 4.0};
  float zoom = 64.0f;  // screen points per metre
  bool fit_pending = true;
  FieldRect last_field_rect;
  kern::ItemIndex plan_index;  // snapping and picking of the shown items
  std::string navigation_mode = "Auto";
  bool show_storey_outline = false;
  bool show_wall_layers = true;
  std::optional<Rect> view_tab_region;  // below the "Ansicht" tab's header row, in screen points
  ViewFlags views;
  // The section tool's line set or moved but not yet placed, as the section view last drew it; read only
  // while the section view is open.
  std::optional<gebaeude::Axis> section_line_drawn;
  View3d view3d;
  bool plan_picture_cached = false;
  std::map<std::string, double, std::less<>> frame_timing;  // milliseconds of the last frame, by name
};

// The window's session beyond any one project: the local model, background work, the work state restored
// at start and its lease, the close request, the file chooser and the start window.
struct Session {
  lokal::SharedLocalModelService local_model;  // shared with order workers; the last holder ends the server
  Jobs jobs;
  bool canvas_edit_running = false;
  // Shared by copies of the state, as the one dictation runs for the editor.
  std::shared_ptr<grundlage::Job<DictationMessage>> dictation;
  bool compose_details_directly = false;

  // Work state restored at start.
  std::optional<std::filesystem::path> navigation_file;
  std::optional<std::string> last_project_path;  // remembered across sessions; see project_file_path
  std::optional<std::string> work_state_problem;
  std::optional<OpenSource> pending_open;
  bool unsaved_changes_dialog = false;
  bool closing = false;  // the close request was carried out; the window ends after this frame

  NotCopied<dateien::WorkStateLease> work_state_store;
  std::optional<std::string> latest_local_save;  // an abandoned work-state file offered for restore
  std::optional<std::string> last_written_work_state;
  bool opened_from_start_window = false;
  FileChooser file_chooser;
  StartWindowState start_dialog;
  bool account_window_open = false;
};

struct EditorState {
  Document document;
  ProjectView project_view;
  EditorView view;
  Session session;

  // Made, copied and destroyed once, in state.cpp, instead of in each of the hundreds of files that hold an
  // editor state. Every member has an initializer or a constructor of its own, so EditorState{} and a
  // default-made state hold the same values.
  EditorState();
  EditorState(const EditorState&);
  EditorState(EditorState&&);
  EditorState& operator=(const EditorState&);
  EditorState& operator=(EditorState&&) noexcept;
  ~EditorState();
};

}  // namespace ortval::app
