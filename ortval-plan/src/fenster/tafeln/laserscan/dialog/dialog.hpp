#pragma once
// The laser-scan station dialog: its state, the jobs that open, build, fit and adopt scans on a worker
// thread, and its pages (start page, placement, slots with the station summary, the check panel and the
// bar). The editor frame holds one ScanDialogState, polls its job once per frame and draws the dialog.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/channel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"
#include "ortval-plan/src/zustand/laserscan/station/beispiel.hpp"
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"

namespace ortval::laserscan {

enum class Slot : std::uint8_t { a, b };

// The seven job kinds in their order.
enum class ScanJobKind : std::uint8_t {
  example,
  corner_room,
  apartment,
  open_scan,
  fit,
  reopen_originals,
  adopt_originals,
};
const char* scan_job_label(ScanJobKind kind);

struct OpenScanRequest {
  ScanSourceDescriptor source;
  Unit unit = Unit::metre;
  Slot slot = Slot::a;
};
struct ReopenRequest {
  std::string depot_folder;
  aufnahme::Media media;
  Record link;
};
// Prepared on the UI thread against the project as it is; the worker adds the originals' bytes.
struct AdoptRequest {
  ScanAdoption adoption;
};
struct ScanJob {
  ScanJobKind kind = ScanJobKind::example;
  std::variant<std::monostate, OpenScanRequest, ReopenRequest, AdoptRequest> payload;
  std::optional<std::string> project{};  // the project file, for scans opened from its depot
};

struct ScanJobResult {
  struct NewWorkspace {
    ScanWorkspace workspace;
    bool changed = true;
    std::vector<modell::VerifiedOriginal> originals{};  // of the scans the job opened
  };
  std::variant<NewWorkspace, ScanAdoption, std::string> value;
};

// The worker, whose flag carries its progress: dropped with its record, it is cancelled and the runner
// joins it.
struct RunningScanJob {
  grundlage::Job<ScanJobResult> job;
  std::string label;
};

enum class ScanPage : std::uint8_t { view, pairs, placement, saved };

// The CPU picture of the page "Ansicht": the preview samples of A and of B (through the fit's pose).
struct PickedPoint {
  Slot scan = Slot::a;
  duzurazoruz::wolke::CloudPoint point;
};
struct PickView {
  std::optional<PickedPoint> last;
  std::array<float, 2> pan{0, 0};
  float yaw = -0.49f, pitch = 0.59f, zoom = 1.0f;
  std::uint8_t shown = 2;        // 0 A, 1 B, 2 both
  std::uint8_t pick_target = 2;  // 0 A, 1 B, 2 none
  bool raw = false;              // B in its own coordinates
};

struct ScanDialogState {
  ScanWorkspace workspace{std::nullopt, std::nullopt, {}, std::nullopt, Station{}, false};
  std::optional<RunningScanJob> job;
  std::optional<ScanJob> pending;  // waits for the answer to "Vorschau ersetzen?"
  bool changed = false;
  std::string status;
  bool status_is_warning = false;
  ScanPage page = ScanPage::view;
  Unit unit_a = Unit::metre, unit_b = Unit::metre;
  std::optional<Slot> depot_list;
  bool check_open = false;
  bool discard_question = false;  // "Eingaben verwerfen?" after "Zum Aufmaß" with unsaved inputs
  Records saved_stations;
  std::optional<std::size_t> selected_mark;
  PickView pick;
  bool values_open = false;
  std::unique_ptr<CloudWindowState> cloud;  // the point-cloud window while it is shown
  // The comparison of a stored as-built with its scan, opened from "Gespeichert"; shown in place of the
  // pages.
  std::unique_ptr<modell::AsBuiltWindow> comparison;
  // The originals of the open scans A and B as verified on opening; the as-built recording job reads them.
  std::optional<modell::VerifiedOriginal> original_a, original_b;
  // The shell's "save the project", which the shell sets before each frame; none: the save is refused.
  std::function<bool(app::EditorState&)> save_project;
  // While the folder question of "Bericht …" (false) or "Vorlage …" (true) is open.
  std::optional<bool> report_folder_for;
};

// Scan A and, when open, scan B as verified originals; a scan whose original was not verified is left out.
std::vector<modell::VerifiedOriginal> open_scan_originals(const ScanDialogState& d);
// Reads the scan's source once more as an original of the project (a depot scan against its capture record
// below `project`) and proves it is the bytes the scan was opened from.
grundlage::Result<modell::VerifiedOriginal> verify_scan_original(const LoadedScan& scan,
                                                                 const std::optional<std::string>& project,
                                                                 const grundlage::CancelFlag& flag);

// "Raum ableiten" of the point-cloud window with what a derivation reads of the workspace: the reference
// scan's source (read again for the witness points) and the scan link, or the message that prevented it.
// The window's plane panel stays pending until `end_scan_room_request`.
struct ScanRoomRequest {
  ScanFinding finding;
  std::set<std::size_t> excluded;
  FingerprintedSource source;
  grundlage::Result<Record> record;
};
std::optional<ScanRoomRequest> take_scan_room_request(ScanDialogState& d);
void end_scan_room_request(ScanDialogState& d);

// Whether the job would replace the workspace the dialog holds.
bool scan_job_replaces_workspace(const ScanDialogState& d, const ScanJob& job);
// Drops the request while a job runs, parks it when unsaved work or a loaded B would be replaced, else starts
// it.
void request_scan_job(ScanDialogState& d, ScanJob job);
void start_scan_job(ScanDialogState& d, ScanJob job);
// The body of the worker: the job's work on the workspace copy, its result sent once.
ScanJobResult run_scan_job(const ScanJob& job, ScanWorkspace workspace, const grundlage::CancelFlag& flag);
// Once per frame before the dialog is drawn; true when an adoption changed the project.
bool poll_scan_job(ScanDialogState& d, app::EditorState& state);
// Installs a finished job's result (the part of the poll after the handle).
bool install_scan_job_result(ScanDialogState& d, app::EditorState& state, ScanJobResult result);

// The status line for a workspace just installed.
void set_workspace_status(ScanDialogState& d);
std::string controls_within_limit_text();

// What the parked job would throw away, said under the replacement question: a new A also empties B.
std::string replace_preview_note(const ScanDialogState& d, const ScanJob& job);
// The replacement question while a job is parked.
void ask_replace_preview(ScanDialogState& d);

// Scan coordinates to the plan; none for a station frame.
std::optional<std::array<double, 3>> frame_centre_in_plan(const ScanWorkspace& ws);
// Variant and every number equal (a NaN never is).
bool same_frame_values(const Frame& a, const Frame& b);

// The pages; `width` and `height` are the body's size in points.
void show_reference_placement_page(ScanDialogState& d, app::EditorState& state);
void show_scan_slot(ScanDialogState& d, app::EditorState& state, Slot slot);
// The slot's letter, its "Einheit" box, "{A|B} öffnen …" and "Depot".
void show_open_row(ScanDialogState& d, app::EditorState& state, Slot slot);
// The unit box's entries "m", "mm", "cm", "ft", bound to `unit`.
void unit_choice_list(Unit& unit);
void show_station_summary(ScanDialogState& d, app::EditorState& state);
void show_station_actions(ScanDialogState& d, app::EditorState& state, float panel_width);
// What "Scanstand prüfen" shows: the station the adoption would store and the saved station with the same
// scans that it would replace (none when it is new).
struct ScanCheck {
  Record link;
  std::optional<Record> saved;
};
// None while the workspace gives no station to check.
std::optional<ScanCheck> prepare_scan_check(const ScanDialogState& d);
// "Scanstand prüfen" for the prepared check.
void show_station_check(const ScanDialogState& d, const app::Document& state, const ScanCheck& check);
void show_adopt_button(ScanDialogState& d, app::EditorState& state);
void show_start_page(ScanDialogState& d, app::EditorState& state);
void show_saved_stations_page(ScanDialogState& d, app::EditorState& state, float height);
// One row per as-built receipt of the project, newest first ("Scanvergleich" and the kept rooms' names), then
// one block per saved station, newest first: "Öffnen" with its label, then the survey-reference and fit
// warnings. A click on "Öffnen" puts a copy of that station into `open_request`.
void saved_stations_list(const app::EditorState& state, const std::vector<Record>& stations,
                         std::unique_ptr<modell::AsBuiltWindow>& comparison, bool changed,
                         std::optional<Record>& open_request);
void open_saved_station_button(const Record& station, const std::string& label,
                               std::optional<Record>& open_request);
// The names of the receipt's rooms that were kept, joined by " · ".
std::string receipt_label(const modell::Receipt& receipt);
// The as-built receipt at `position` counted from the newest of the project's receipts, compared with its
// scan: a window on its check page with the check of the original started. None past the last receipt.
std::unique_ptr<modell::AsBuiltWindow> open_scan_comparison_view(const app::EditorState& state,
                                                                 std::size_t position,
                                                                 const modell::RepaintAfter& repaint);
// "Scanvergleich", usable only while nothing is `changed`; a click replaces the view in `comparison` by the
// one of the receipt at `position`. Then the receipt's label.
void scan_comparison_button(const std::string& label, std::size_t position,
                            std::unique_ptr<modell::AsBuiltWindow>& comparison, bool changed,
                            const app::EditorState& state);
// The comparison view in the dialog's page area; its "Zurück" releases it, "Zeigen" selects the element.
void show_scan_comparison(ScanDialogState& d, app::EditorState& state, const app::WindowCalls& calls,
                          float width, float height);
void show_example_buttons(ScanDialogState& d);
void show_dialog_bar(ScanDialogState& d, app::EditorState& state, float width);
// The side pane of the wide station page: the station values scrolled inside the framed pane of the page's
// `height`.
void scan_station_side_pane(ScanDialogState& d, app::EditorState& state, float height);
// The station view of the wide station page: the point pick view at the size its column gives.
void scan_station_view(ScanDialogState& d, float width, float height);
void show_station_dialog_page(ScanDialogState& d, app::EditorState& state, float width, float height);
// The foot: the station foot piece ("Zum Aufmaß" or, in the check, "Zurück" with the adoption button), or
// the question "Eingaben verwerfen?". Leaving and "Verwerfen" turn `open` false.
void show_station_footer(ScanDialogState& d, app::EditorState& state, float width, bool& open);
// The chooser's tag for a folder the point-cloud window asked for.
constexpr std::string_view cloud_folder_tag(FolderUse use) {
  return use == FolderUse::finding ? "scanbefund-ordner" : "scanmass-ordner";
}
// Hands a chosen folder to the window, and opens the folder chooser (starting beside the project file) for a
// click of this frame; a chooser already on show for another dialog drops the click.
void answer_cloud_folder_request(CloudWindowState& w, app::FileChooser& chooser);
// While the dialog holds a point-cloud window: its bar and the window at the clamped content size (a close
// request drops it); the window is kept at least as wide as the view and 180 points higher. False when there
// is none, or the bar closed it: the dialog's pages follow then.
bool show_scan_dialog_window(ScanDialogState& d, app::EditorState& state);
// The whole dialog in its own window "Laserscans"; `open` turns false when the user closes it.
void show_scan_dialog(ScanDialogState& d, app::EditorState& state, const app::WindowCalls& calls, bool& open);

// One point-cloud file kept in the project's depot, as the list of project scan files shows it.
struct ProjectScanFile {
  std::string label;  // package name · place path
  ScanSourceDescriptor source;
  std::string ext;
};
// Packages newest first, each stored original once under the newest package that holds it; the file type
// must equal one of `extensions` exactly.
std::vector<ProjectScanFile> collect_project_scan_files(const std::string& depot_folder,
                                                        const aufnahme::Media& media,
                                                        const std::vector<std::string>& extensions);
// One row per file: its label, then a button with its name that asks to open it into `slot` (E57 in metres,
// else in the slot's unit); `project` is the project file the depot belongs to.
void project_scan_source_list(const std::vector<ProjectScanFile>& files, ScanDialogState& d, Slot slot,
                              const std::optional<std::string>& project);
// The project's depot folder; none for a project without a file.
std::optional<std::string> project_depot_folder(const app::Document& state);
// Fills the window with the project's stored scan `scan`: its originals are read again from the depot
// beside the project file in the background. Without a project file nothing starts and the window stays
// empty.
void open_point_cloud_window(ScanDialogState& d, const Record& scan, const app::EditorState& state);
// The name of the capture whose stored original has the hash `binding`, packages from the newest to the
// oldest; none when the project holds no such original.
std::optional<std::string> station_binding_label(const app::Document& state, const std::string& binding);
// The labels of A and B, joined by "  +  "; a scan without its original adds none.
std::string saved_station_label(const app::Document& state, const Record& station);
// The registration check of a stored station with a second scan; a station without B passes.
grundlage::Result<void> station_fit_check(const Record& station);

// The point-pair editor.
inline constexpr std::size_t kMaxMarks = 256;
// "M" and the smallest free number; appended as a pass point at zero and selected.
void add_point_pair(ScanDialogState& d);
// The read list replaces the marks; on a message nothing but the status changes.
void load_point_pairs_text(ScanDialogState& d, std::string_view text);
void load_point_pairs_file(ScanDialogState& d, const std::string& path);
void pair_list_toolbar(ScanDialogState& d, app::Session& state);
struct PairEdit {
  bool changed = false, remove = false;
  std::optional<Slot> pick;
};
void pair_editor(duzurazoruz::passung::Mark& mark, const std::optional<duzurazoruz::passung::Report>& fit,
                 PairEdit& edit);
void selected_pair_panel(ScanDialogState& d, float height, PairEdit& edit);
void apply_pair_edit(ScanDialogState& d, const PairEdit& edit);
void show_point_pairs_page(ScanDialogState& d, app::Session& state, float height);

// The report of the station ("Einpassung") or the sample point list ("Punktvorlage") as a new folder below
// `parent`.
void write_registration_report_or_template(ScanDialogState& d, bool template_choice,
                                           const std::string& parent);
// "Bericht …" and "Vorlage …": a report the station refuses shows the refusal and asks nothing; otherwise
// the editor's chooser asks for the folder ("Zielordner", starting beside the project file when there is
// one). The chosen folder is taken with take_registration_report_folder; a cancel changes nothing.
void ask_registration_report_folder(ScanDialogState& d, app::Session& session, bool template_choice);
void take_registration_report_folder(ScanDialogState& d, app::Session& session);

// The pick view's fitted projection for a painted rectangle (min x, min y, max x, max y).
struct PickProjection {
  std::array<double, 3> right{}, up{}, centre{};
  std::array<double, 2> screen_centre{};
  double scale = 1;
};
duzurazoruz::passung::Rigid pick_view_pose(const ScanDialogState& d);
PickProjection fit_pick_view_projection(const ScanDialogState& d, const std::array<float, 4>& rect);
std::array<double, 2> project_pick_point(const PickProjection& p, const std::array<double, 3>& point);
// Metres of the bar and its label for a scale in points per metre.
std::pair<double, std::string> pick_scale_bar(double scale);
// The click at (x, y): the nearest drawn sample within 13 points, and what a pending pick does with it.
void pick_at(ScanDialogState& d, const PickProjection& projection, const std::array<float, 4>& rect, float x,
             float y);
// The row above the pick picture, the scan pair view's toolbar: with B open "A", "B", "Beide" (a choice also
// drops a pending pick and the last picked point and resets pan and zoom), then "Von oben" and "Übersicht"
// (which also shows both scans and drops the pick and the point).
void pick_view_controls(bool scan_b_open, PickView& v);
void show_point_pick_view(ScanDialogState& d, float width, float height);

// The folder of the point tiles: "Scans" in the depot beside the project file; none without a file.
std::optional<std::string> scan_tile_folder(const app::Document& state);
// The bar above the point-cloud window: the scan shown, the standard views and the clearing of the pair.
void show_cloud_bar(ScanDialogState& d, app::EditorState& state);

// The megabytes of originals that adoption would add to the project's local data folder.
double new_original_mebibytes(const ScanWorkspace& ws, const aufnahme::Media& media);

}  // namespace ortval::laserscan
