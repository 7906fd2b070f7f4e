#pragma once
// The point-cloud window of the laser-scan dialog: the import of the chosen scan watched until its tiles
// open, the view turned, zoomed and drawn on the GPU (or as a bounded CPU sample without the 3D view's GPU
// state), two picked points with their distance, and the status lines.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/import.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/stream.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/messflaechen.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/gpu/points_gpu.hpp"

struct ImGuiContext;

namespace ortval::laserscan {

struct CloudView {
  std::unique_ptr<TileStream> stream;
  std::shared_ptr<const TileView> cloud;
  std::string hash;
  CloudBounds bounds;
  std::uint64_t points{};
  std::shared_ptr<DrawStats> stats = std::make_shared<DrawStats>();
  std::chrono::steady_clock::time_point opened_at;
};

// The import, whose flag carries its progress: dropped with the window, it is cancelled and the runner
// joins it.
struct CloudImportJob {
  grundlage::Job<PointCloudResult> job;
};

// What a click asked a folder for; the host's chooser answers in a later frame.
enum class FolderUse : std::uint8_t { finding, measuring_points };

struct CloudWindowState {
  std::unique_ptr<CloudView> view;
  std::optional<CloudImportJob> job;
  std::optional<std::string> message;
  bool message_is_error = false;
  MeasuringPair measuring;
  ViewCamera camera{-0.49, 0.59, 0, 0, 1};
  std::optional<ScreenRect> last_rect;
  std::uint8_t scan = 0;  // 0 A, 1 B of the dialog
  CloudProjection last_projection;
  std::vector<SharedTile> last_tiles;  // the draw list of the last frame
  PlanePanelState planes;
  std::optional<std::string>
      save_folder;  // where the folder chooser starts: the project file's folder, if any
  std::optional<FolderUse> folder_wanted;  // set by a click; the host opens its folder chooser and clears it
  bool host_busy = false;                  // the dialog's own job runs: nothing is saved or derived meanwhile
  std::optional<LoadedScan> origin;  // the scan and tile folder the window was opened for, for "Neu aufbauen"
  std::optional<std::string> work_folder;

  CloudWindowState() = default;
  CloudWindowState(CloudWindowState&&) = default;
  CloudWindowState& operator=(CloudWindowState&&) = default;
  // Stops a running import; the tile stream closes with the view.
  ~CloudWindowState();
};

// A new window for the scan: the import into `work_folder` started on its thread "Punktwolke vorbereiten".
std::unique_ptr<CloudWindowState> open_scan_cloud_window(const std::optional<LoadedScan>& scan,
                                                         std::uint8_t slot,
                                                         const std::optional<std::string>& work_folder,
                                                         bool rebuild);
grundlage::Result<std::unique_ptr<CloudView>> open_cloud_view(std::shared_ptr<const TileView> cloud);

std::string format_thousands(std::uint64_t n);
float cloud_point_radius(float zoom);

// One frame of the window; the view area is `width` × `height` points. True when the user pressed
// "Zum Scanvergleich": the host then drops the window.
bool show_point_cloud_window(CloudWindowState& w, float width, float height);
// The bottom row: "Zum Scanvergleich" (its result), "Flächen" into the measuring-plane mode, and "Neu
// aufbauen" after a failure, which replaces the state by a rebuilding one for the same scan.
bool cloud_window_actions(CloudWindowState& w);
// "Raummaß …", "Grundriss … · ΔZ …" and the export button of the two points.
void show_cloud_distance(CloudWindowState& w);
std::string cloud_distance_text(const ScanPoint& a, const ScanPoint& b);
std::string cloud_plan_distance_text(const ScanPoint& a, const ScanPoint& b);
// "CSV …": a click asks the host for a folder.
void export_measuring_points_button(CloudWindowState& w);
// The two points as "Messpunkte.csv" in a new folder "Scanmass" below `parent`; the outcome is the window's
// message. Nothing without a cloud view or without both points.
void export_measuring_points(CloudWindowState& w, const std::string& parent);
// The folder the host's chooser gave for `use`: the finding saved or the measuring points written there.
// A finding that has gone meanwhile saves nothing.
void use_chosen_folder(CloudWindowState& w, FolderUse use, const std::string& folder);
void show_cloud_view(CloudWindowState& w, float width, float height);
void show_cloud_points(const CloudWindowState& w, float width);
// The line of one picked point: all three coordinates only in a window wider than 1,080 points.
std::string cloud_point_line(const char* letter, const ScanPoint& p, float width);
// The measuring-plane mode: its head row (the running search or the controls), the plane list with the
// measuring field's row, and the status line with the finding's buttons.
void show_plane_panel_head(CloudWindowState& w);
void show_plane_search_running(PlanePanelState& panel);
void show_plane_controls(CloudWindowState& w);
// "Flächen suchen" (or "Ebene bestimmen") as the panel is set; false when nothing started: the cloud is not
// imported yet, a cutout was never drawn, or the panel's message says why.
bool start_cloud_plane_search(CloudWindowState& w);
// Takes the finished import as the window's view, or its failure as the window's message; true while it
// runs.
bool take_cloud_import(CloudWindowState& w);
// `width` is the window's: the support count shows only on wide windows.
void show_plane_list(CloudWindowState& w, float width);
void show_measuring_field_row(PlanePanelState& panel, float width);
// The entries of the measuring-field box; choosing one makes it the measuring field.
void measuring_plane_list(PlanePanelState& panel);
std::string plane_mode_status(const CloudWindowState& w, bool& error);
void show_plane_mode_status(CloudWindowState& w);
// Decimal comma forms: 87.5 gives "87,50°", 4.2154 gives "4,215".
std::string format_degree_text(double degrees);
std::string format_mm_text(double metres);
std::string format_metre_text(double metres);
// Save needs a finding with a plane left, no search running and no room derivation under way; deriving a
// room needs two planes besides.
bool finding_can_be_saved(const PlanePanelState& panel);
bool finding_room_can_be_derived(const PlanePanelState& panel);
// The finding and its excluded planes once "Raum ableiten" was pressed; the panel is then pending until the
// host clears `pending` when its derivation ends.
struct RoomRequest {
  ScanFinding finding;
  std::set<std::size_t> excluded;
};
std::optional<RoomRequest> take_room_request(PlanePanelState& panel);
// The finding's five files as a new folder "Scanbefund" below `parent`; the outcome is the panel's message.
void save_scan_finding(PlanePanelState& panel, const std::string& parent);
// "Befund speichern …" and "Raum ableiten", disabled unless `enabled`; true on an enabled click.
bool scan_finding_save_button(bool enabled);
bool scan_finding_room_button(bool enabled);
// "Zur Messung", "Zurücksetzen", "Befund speichern …" (asks the host for a folder) and "Raum ableiten".
void finding_actions_row(CloudWindowState& w);

// The measuring field's occupied cells as screen quads and the outline of the occupied region (cells off the
// view rectangle are left out).
using ScreenPoint = std::array<float, 2>;
struct FieldOverlay {
  std::vector<std::array<ScreenPoint, 4>> quads;
  std::vector<std::array<ScreenPoint, 2>> segments;
};
FieldOverlay measuring_field_overlay(const duzurazoruz::flaechen::MeasuringPlane& plane,
                                     const CloudProjection& projection, const ScreenRect& rect);
// Stale when the field is excluded or the search's cutout or tolerance no longer match the panel.
bool plane_overlay_stale(const PlanePanelState& panel);

}  // namespace ortval::laserscan
