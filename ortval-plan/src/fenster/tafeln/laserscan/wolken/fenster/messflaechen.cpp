/*
 * Runs a plane search over loaded cloud tiles as a background job and moves its outcome into the
 * panel state. A start validates the panel and hands the job its own input; the job gathers a
 * bounded point set, then derives a finding or an error text. The panel is touched only outside
 * the job: a poll per frame collects the result and either adopts the finding or shows the text.
 * Clicks on the cloud then mark points for the next search or select a plane of the adopted
 * finding.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/wolken/fenster/messflaechen.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Duzurazoruz/src/flaechen/stuetzung/planes.hpp"
#include "Plattform/fenster/window.hpp"

namespace ortval::laserscan {

// Returns points unique by record and in ascending record order, because both maps are keyed by
// it. `check_count` is taken before sampling, so it can exceed the number of points returned.
grundlage::Result<GatheredPoints> gather_plane_points(const std::vector<SharedTile>& tiles,
                                                      const CloudProjection& projection, bool cutout,
                                                      const std::vector<ScanPoint>& marked,
                                                      const grundlage::CancelFlag& flag) {
  std::map<std::uint64_t, ScanPoint> found;
  const ScreenRect& r = projection.rect;
  for (const SharedTile& tile : tiles) {
    // Checked once per tile, so a stop takes effect at the next tile boundary.
    if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
    for (const ScanPoint& p : tile->points) {
      if (cutout) {
        const auto [sx, sy] = cloud_point_to_screen(projection, {p.x, p.y, p.z});
        // The negated form also drops a point whose screen position is NaN.
        if (!(sx >= r.min_x && sx <= r.max_x && sy >= r.min_y && sy <= r.max_y)) continue;
      }
      found.emplace(p.record, p);
    }
  }
  std::map<std::uint64_t, ScanPoint> kept;
  for (const ScanPoint& m : marked) {
    // Marked points leave the pool before sampling: they are kept even outside the cutout, cannot
    // be sampled away and are not counted twice.
    found.erase(m.record);
    kept.emplace(m.record, m);
  }
  GatheredPoints out;
  out.check_count = found.size() + marked.size();
  // The `min` keeps the unsigned subtraction from wrapping. Three marked points leave the sample
  // three places fewer than the limit.
  const std::uint64_t room = kPlaneSearchPoints - std::min<std::uint64_t>(marked.size(), kPlaneSearchPoints);
  auto sample = duzurazoruz::wolke::point_buffer_with_capacity(room);
  for (const auto& [row, p] : found) duzurazoruz::wolke::sample_cloud_point(sample, p);
  for (const ScanPoint& p : duzurazoruz::wolke::sort_tile_sample(std::move(sample.points)))
    kept.emplace(p.record, p);
  out.points.reserve(kept.size());
  for (auto& [row, p] : kept) out.points.push_back(p);
  return out;
}

std::variant<ScanFinding, std::string> run_plane_search(const PlaneSearchInput& input) {
  auto gathered =
      gather_plane_points(input.tiles, input.projection, input.cutout, input.marked, input.cancel);
  if (!gathered) return gathered.error().text;
  FindingMode mode;
  // Exactly three marked points select the three-point mode; `start_plane_search` empties the list
  // for the other mode.
  if (input.marked.size() == 3)
    mode.three_points = std::array{input.marked[0].record, input.marked[1].record, input.marked[2].record};
  auto finding = derive_scan_finding(input.source,
                                     std::move(gathered->points),
                                     gathered->check_count,
                                     input.cutout,
                                     input.tolerance,
                                     mode,
                                     input.cancel);
  if (!finding) return finding.error().text;
  return std::move(*finding);
}

// Does nothing while a job exists. A refusal leaves its reason as the panel's message, and
// `panel.job` is set only once the runner has accepted the job.
void start_plane_search(PlanePanelState& panel, PlaneSearchInput input, bool loading_error) {
  if (panel.job) return;
  auto refuse = [&](std::string text) {
    panel.message = std::move(text);
    panel.error = true;
  };
  if (loading_error) return refuse("Beschädigte Punktkacheln zuerst neu aufbauen.");
  if (panel.three_points && panel.marked.size() < 3)
    return refuse("Drei Messpunkte auf derselben Fläche wählen.");
  if (!panel.three_points) input.marked.clear();
  panel.message.reset();
  panel.error = false;
  PlaneSearchJob job;
  auto started = grundlage::job_runner().start(
      "Messflächen", [input = std::move(input)](const grundlage::CancelFlag& flag) mutable {
        input.cancel = flag;  // the run stops on the job's own flag
        return run_plane_search(input);
      });
  if (!started) return refuse(started.error().text);
  job.job = std::move(*started);
  panel.job = std::move(job);
}

// True only while the job runs; the call that collects the result already returns false.
bool poll_plane_search(PlanePanelState& panel) {
  if (!panel.job) return false;
  // Taken before the poll, which empties the handle: whether the user stopped the run.
  const grundlage::CancelFlag flag = panel.job->job.cancel_flag();
  std::optional<std::variant<ScanFinding, std::string>> result;
  if (panel.job->job.poll(result) == grundlage::JobPoll::running) {
    // Asks for another frame so that polling goes on without user input.
    plattform::fenster::request_repaint_after(std::chrono::milliseconds(100));
    return true;
  }
  if (!result)
    result = std::string("Flächenprüfung unterbrochen.");
  else if (flag->cancelled.load())
    result = std::string(grundlage::kCancelledText);
  panel.job.reset();
  if (auto* text = std::get_if<std::string>(&*result)) {
    panel.message = std::move(*text);
    panel.error = true;
  } else {
    adopt_plane_finding(panel, std::move(std::get<ScanFinding>(*result)));
  }
  return false;
}

void adopt_plane_finding(PlanePanelState& panel, ScanFinding finding) {
  panel.plane_mode = true;
  panel.excluded.clear();
  panel.message.reset();
  panel.error = false;
  panel.field.reset();
  // The first plane tilted strictly between 5 and 89.5 degrees becomes the field, otherwise the
  // first above 75, otherwise index 0. Tilts 2, 90, 40 give index 2; tilts 2, 90 give index 1.
  for (std::size_t i = 0; i < finding.planes.size() && !panel.field; ++i) {
    const double tilt = duzurazoruz::flaechen::tilt_from_vertical_deg(finding.planes[i]);
    if (tilt > 5 && tilt < 89.5) panel.field = i;
  }
  for (std::size_t i = 0; i < finding.planes.size() && !panel.field; ++i)
    if (duzurazoruz::flaechen::tilt_from_vertical_deg(finding.planes[i]) > 75) panel.field = i;
  if (!panel.field) panel.field = 0;
  // Panel settings follow the finding, 0.02 becoming 20, and are read before the move below
  // empties it.
  panel.tolerance_mm = finding.tolerance * 1000;
  panel.cutout = finding.cutout;
  panel.finding = std::move(finding);
  // Later clicks select planes instead of marking points.
  panel.three_points = false;
}

void set_plane_message(PlanePanelState& panel, std::string text) {
  panel.message = std::move(text);
  panel.error = true;
}

// Ignored during a search. In three-point mode a click toggles a mark, up to three; otherwise it
// makes the first plane containing the point the field.
void pick_plane_point(PlanePanelState& panel, const std::optional<ScanPoint>& pick) {
  if (panel.job) return;
  panel.message.reset();
  panel.error = false;
  if (!pick) {
    panel.message = "Keinen Messpunkt getroffen. Den Ausschnitt vergrößern.";
    panel.error = true;
    return;
  }
  if (panel.three_points) {
    auto same = std::find_if(panel.marked.begin(), panel.marked.end(), [&](const ScanPoint& m) {
      return m.record == pick->record;
    });
    if (same != panel.marked.end()) {
      panel.marked.erase(same);
    } else if (panel.marked.size() >= 3) {
      set_plane_message(panel, "Zum Austauschen einen markierten Punkt abwählen.");
    } else {
      panel.marked.push_back(*pick);
    }
    return;
  }
  if (!panel.finding) return;
  for (std::size_t k = 0; k < panel.finding->planes.size(); ++k) {
    const auto& rows = panel.finding->planes[k].rows;
    // Needs `rows` in ascending order.
    if (std::binary_search(rows.begin(), rows.end(), pick->record)) {
      panel.field = k;
      return;
    }
  }
  // `error` stays false: this is a notice, and the field is unchanged.
  panel.message = "Punkt " + std::to_string(pick->record) + " ist keiner ermittelten Fläche zugeordnet.";
}

}  // namespace ortval::laserscan
