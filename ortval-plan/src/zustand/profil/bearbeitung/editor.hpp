#pragma once
// The profile editor's state while its dialog is open: the draft with its step history, the guard every
// change of the draft passes, the values derived after each change, the entry rows, and the model it was
// opened on. Everything runs on the user-interface thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/fang/fang.hpp"
#include "ortval-plan/src/daten/profil/skizze/pruefung.hpp"
#include "ortval-plan/src/daten/profil/skizze/werkzeug.hpp"
#include "ortval-plan/src/modell/profil/lokal/lokal.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/schritte/step.hpp"

namespace ortval::profil::bearbeitung {

using skizze::HandleKind;
using skizze::ProfileDraft;
using skizze::SketchTool;

inline constexpr std::size_t kMaxUndoSteps = 64;

struct CoordinateRow {
  std::optional<HandleKind> kind;  // none: a row that shows, never edits
  double x{}, y{};                 // metres
  std::string x_text, y_text;      // millimetres as typed
};

// A row holds an unapplied edit when a text differs from its value as shown.
bool coordinate_row_edited(const CoordinateRow& row);

enum class MeasureForm : std::uint8_t { XandY = 0, Offset = 1, LengthAngle = 2 };

// The reference line a measure row reads its offsets against: origin and unit direction of X.
struct MeasureFrame {
  geometriekern::Point origin;
  geometriekern::Point direction{1, 0};
};

// The open measure row ("Maßzeile"): a point entry, or only a new reference height.
struct MeasureRow {
  bool point_entry{};
  std::optional<geometriekern::Point> anchor;
  MeasureFrame frame;
  MeasureForm form{};
  std::string first_text, second_text, height_text;
  std::string first_hint, second_hint;
  bool focus_request{};
};

// The point in the form's two texts: absolute X and Y, the offset along and across the frame, or the
// length and the angle in degrees.
std::pair<std::string, std::string> format_point_in_form(const MeasureFrame& frame, MeasureForm form,
                                                         geometriekern::Point p);

struct PointRow {
  std::string x_text, y_text;
  double x{}, y{};
};

// The shaping tools, in the order of their choice row.
enum class ShapingKind : std::uint8_t {
  RoundCorner = 0,
  SplitByLength = 1,
  RotateProfile = 2,
  MirrorProfile = 3,
  ExtendEnd = 4,
};

// The shaping section: the chosen tool and its two value texts (the second only for ExtendEnd).
struct EdgeEdit {
  bool open{};
  ShapingKind kind{};
  std::string distance_text, offset_text;
};

// What the user wants in place of the current draft, awaiting "Entwurf verwerfen?".
struct OpenProfile {
  std::string key;
};
struct NewProfile {};
struct ExampleProfile {};
struct CloseEditor {};
using LeaveTarget = std::variant<OpenProfile, NewProfile, ExampleProfile, CloseEditor>;

// A prepared change of one stored drawing, not yet applied.
struct ProfileChange {
  std::optional<Drawing> before;  // none for a new profile
  std::optional<Drawing> after;   // none for a removal
  journal::ModelStamp model_stamp;
  std::string storey;
  std::uint64_t revision{};
  std::string key;
  std::vector<std::string> consequences;  // one line per body that uses the drawing
  std::optional<skizze::DrawingCheck> check;
};

// A reference pick armed by the "Bezug" panel, completed by the next canvas click.
enum class PickKind : std::uint8_t { Point = 0, Edge = 1 };
struct ReferencePick {
  bool armed{};
  PickKind kind{};
};

// Tab cycling through the snap candidates, restarted when the pointer leaves its anchor.
struct SnapCycle {
  unsigned index{};
  bool anchor_valid{};
  float anchor_x{}, anchor_y{};  // screen pixels
};

// A free-text order on the runner: its job, whose flag stops it, and when it started. Copies of the editor
// share the job.
struct RunningOrder {
  std::shared_ptr<grundlage::Job<lokal_auftrag::ProfileOrderResult>> answer;
  std::chrono::steady_clock::time_point started;
};

// The canvas rectangle of the current frame in screen pixels, written by the canvas every frame.
struct CanvasRect {
  float min_x{}, min_y{}, max_x{800}, max_y{600};
  friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

struct ProfileEditor {
  // Draft and history.
  ProfileDraft draft;
  std::vector<ProfileDraft> undo_steps;  // oldest first
  std::vector<ProfileDraft> redo_steps;  // most recent last
  std::optional<ProfileDraft> drag_origin;
  std::optional<std::pair<skizze::EdgeSelection, HandleKind>> drag_handle;
  // Derived.
  skizze::DraftSummary summary;
  std::vector<CoordinateRow> coordinate_rows;
  // Texts.
  std::string status_text;
  std::string notice_text;
  std::string pointer_text;
  // Entry rows.
  std::optional<MeasureRow> measure_row;
  PointRow point_row;
  EdgeEdit edge_edit;
  // Orders.
  std::string order_text;
  std::optional<skizze::Origin> proposal;
  bool order_mode{};
  bool dictation_running{};
  std::optional<RunningOrder> running_order;
  // The model the editor was opened on.
  std::optional<std::string> profile_key;
  std::optional<Drawing> opened_drawing;
  std::optional<ProfileChange> pending_change;
  journal::ModelStamp model_stamp;
  std::uint64_t model_revision{};
  std::size_t storey_index{};
  bool model_changed{};
  // Reference axes and snapping; not part of the draft, not recorded by undo.
  fang::ReferenceAxes reference_axes;
  ReferencePick reference_pick;
  SnapCycle snap_cycle;
  fang::AxisLock last_axis_lock;
  std::optional<fang::SnapCandidate> chosen_candidate;
  std::string snap_label;
  std::string angle_text;
  MeasureForm remembered_form{};
  std::optional<fang::SnapIndex> snap_index;  // the storey's, built on first use; the model is not followed
  // View.
  geometriekern::Point view_center{4, 3};
  double view_scale = 60;  // pixels per metre
  CanvasRect canvas_rect;
  double grid_step = 0.1;  // 0: no grid
  bool snap_enabled = true;
  bool show_floor_plan = true;
  bool fit_view_requested = true;
  bool dragging{};
  // Layout and closing.
  bool narrow_layout{};
  bool side_panel_shown{};
  std::optional<LeaveTarget> leave_target;
  bool close_requested{};
};

// The storey token of storey n: "storey" with its number, from the identities map.
std::string storey_token(const projekt::Book& model, std::size_t n);
// The editor's model revision: it moves with every installed change, undo and redo.
std::uint64_t model_revision(const app::Document& state);

// An editor on the stored drawing `key` of the active storey, or on a new profile without a key.
grundlage::Result<ProfileEditor> open_profile_editor(const app::EditorState& state,
                                                     const std::optional<std::string>& key);

grundlage::Result<void> check_edit_allowed(const ProfileEditor& editor);
ProfileDraft snapshot_draft(const ProfileEditor& editor);
// Records the draft before a change; a snapshot equal to the draft records nothing.
void push_history_step(ProfileEditor& editor, ProfileDraft before);
// Undo (redo false) or redo one step; an empty list does nothing.
grundlage::Result<void> step_history(ProfileEditor& editor, bool redo);
void refresh_derived(ProfileEditor& editor);

// Runs one draft operation as a guarded change: refused when editing is not allowed, the draft restored
// and the message shown when the operation fails, one history step when it succeeds. True when the draft
// changed hands to the operation's result.
template <class Operation>
bool guarded_change(ProfileEditor& editor, Operation&& operation) {
  if (auto allowed = check_edit_allowed(editor); !allowed) {
    editor.status_text = allowed.error().text;
    return false;
  }
  ProfileDraft before = snapshot_draft(editor);
  grundlage::Result<void> done = operation(editor.draft);
  if (!done) {
    editor.draft = std::move(before);
    editor.status_text = done.error().text;
    return false;
  }
  push_history_step(editor, std::move(before));
  return true;
}

bool place_point_action(ProfileEditor& editor, geometriekern::Point p);
bool close_contour_action(ProfileEditor& editor);
bool begin_hole_action(ProfileEditor& editor);
bool set_tool_action(ProfileEditor& editor, SketchTool tool);

bool any_coordinate_row_edited(const ProfileEditor& editor);
// A text still showing the stored value keeps that value exactly; any other is read as a typed length.
grundlage::Result<double> read_length_field(const std::string& text, double stored);
// "Maße anwenden": every edited row moves its handle of the selected edge, vertices before curve handles,
// as one history step; the first failure is shown and changes nothing.
bool apply_coordinate_rows(ProfileEditor& editor);
// "Zurücksetzen": the rows show the draft again.
void reset_coordinate_rows(ProfileEditor& editor);
// The selected edge split at half its curve parameter into two exact edges of its kind.
grundlage::Result<void> split_selected_edge(ProfileDraft& draft);
// "Kante teilen" as a guarded change.
bool split_edge_action(ProfileEditor& editor);

// "Maßauftrag lesen" on an edge order ("Kante teilen bei 80 cm", "Profil drehen um 15°", …): the shaping
// section opens on the selected edge with the measure filled in. False when the text is no edge order.
bool read_shaping_order(ProfileEditor& editor);

// "Letzte Kante öffnen": the closing edge of the active contour goes, the Line tool continues from the new
// last end. A guarded change.
bool open_last_edge_action(ProfileEditor& editor);
grundlage::Result<void> open_last_edge(skizze::ProfileDraft& draft);

// The draft becomes the example "Altbaunische", with no history step.
void load_example_into_draft(ProfileEditor& editor);

}  // namespace ortval::profil::bearbeitung
