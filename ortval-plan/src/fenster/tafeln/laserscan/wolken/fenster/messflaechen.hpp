#pragma once
// The measuring-plane mode of the point-cloud window: the search run on its own thread over the loaded
// tiles (every point of the overview, or all visible points of the cutout), thinned to the plane search's
// limit with the marked points always kept, and the finding it leaves in the panel.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/stream.hpp"

namespace ortval::laserscan {

inline constexpr std::uint64_t kPlaneSearchPoints = 98'304;

// The run: dropped with the panel, it is cancelled and the runner joins it.
struct PlaneSearchJob {
  grundlage::Job<std::variant<ScanFinding, std::string>> job;
};

struct PlanePanelState {
  bool plane_mode = false;
  bool three_points = false;  // the three-point mode, else the automatic search
  double tolerance_mm = 8;
  bool cutout = false;  // "Ausschnitt"
  std::optional<ScanFinding> finding;
  std::set<std::size_t> excluded;
  std::optional<std::size_t> field;  // the measuring field among the planes
  std::vector<ScanPoint> marked;     // at most three, in marking order
  std::optional<std::string> message;
  bool error = false;
  std::optional<PlaneSearchJob> job;
  bool pending = false;         // a room derivation of this finding is under way; the host clears it
  bool room_requested = false;  // "Raum ableiten" pressed; the host takes the request
  std::optional<std::string> tolerance_text;  // the tolerance while it is typed
  bool focus_tolerance_text = false;
};

struct GatheredPoints {
  std::vector<ScanPoint> points;  // ascending row numbers, each once
  std::uint64_t check_count{};
};
grundlage::Result<GatheredPoints> gather_plane_points(const std::vector<SharedTile>& tiles,
                                                      const CloudProjection& projection, bool cutout,
                                                      const std::vector<ScanPoint>& marked,
                                                      const grundlage::CancelFlag& flag);

struct PlaneSearchInput {
  std::vector<SharedTile> tiles;
  CloudProjection projection;
  std::vector<ScanPoint> marked;
  bool cutout{};
  double tolerance{};  // metres
  FindingSource source;
  grundlage::CancelFlag cancel;
};
std::variant<ScanFinding, std::string> run_plane_search(const PlaneSearchInput& input);

// Starts the run "Messflächen" unless one runs; the panel's message tells why nothing started.
void start_plane_search(PlanePanelState& panel, PlaneSearchInput input, bool loading_error);
// Once per frame: the run's result taken when it is there; true while the run goes on.
bool poll_plane_search(PlanePanelState& panel);
void adopt_plane_finding(PlanePanelState& panel, ScanFinding finding);
// The panel's message as an error.
void set_plane_message(PlanePanelState& panel, std::string text);

// A click in the view in this mode: marks or unmarks a point, or chooses the plane it supports.
void pick_plane_point(PlanePanelState& panel, const std::optional<ScanPoint>& pick);

}  // namespace ortval::laserscan
