/*
 * Drives the 3D pane through a fixed list of zoom levels and records one measurement per level.
 * Starting a run installs the park, aims the camera at one window and puts the state in a slot
 * belonging to the ImGui context. After that a check per frame loads the state, locks it and
 * advances it by at most one step, returning early while the pane is not ready. The first measured
 * view calibrates pixels per metre at zoom 1, and the levels then run in order. After the last
 * one, "Messung.json" is written and the editor is asked to close.
 */
#include "ortval-plan/src/programm/raum/messfenster/zoom_run.hpp"

#include <cmath>
#include <cstdio>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/programm/raum/messfenster/hit_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_support.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"

namespace ortval::raum::messfenster {

namespace json = grundlage::json;
using Clock = std::chrono::steady_clock;

namespace {

// A function-local static: one slot table serves the whole process and is constructed at the first
// call.
RunSlots<ZoomRun>& zoom_slots() {
  static RunSlots<ZoomRun> slots;
  return slots;
}

json::Value point(const gebaeude::Pt& p) {
  json::Object o;
  o["x"] = finite_number(p.x);
  o["y"] = finite_number(p.y);
  return o;
}

// Needs a calibrated base_scale, because the camera zoom is the wanted scale divided by it: with
// 2.5 px/m at zoom 1, the 180 px/m level sets zoom 72. The current paint count is noted so that
// the next measurement waits for a frame painted after the change. Resetting ready_frames and
// shot_requested keeps the previous level's progress from counting for this one.
void apply_zoom_level(ZoomRunState& run, app::EditorView& s, raumansicht::SceneWindow& pane) {
  const ZoomLevel& level = run.levels[run.level_index];
  s.view3d.camera.zoom = level.scale / run.base_scale;
  pane.stats->full_detail.store(level.all_detail ? 1 : 0);
  run.applied_at_frame = pane.stats->painted_frames.load();
  run.ready_frames = 0;
  run.shot_requested = false;
  run.level_started = Clock::now();
}

bool same_item(const gebaeude::Item& a, const gebaeude::Item& b) {
  return a == b;
}

}  // namespace

// Sums to 2 + 61 + 3 + 61 + 1 = 128 levels. A level with a name also gets a screenshot, which
// makes nine pictures; the others are only measured.
std::vector<ZoomLevel> zoom_levels() {
  std::vector<float> closer;
  // k = 0 gives 1 px/m, k = 30 gives 8, k = 40 gives 16 and k = 60 gives 64. The comparisons with
  // 8 and 16 below rely on these powers coming out exactly, otherwise the named levels would lose
  // their pictures.
  for (int k = 0; k <= 60; ++k) closer.push_back(std::pow(2.0f, float(k) / 10.0f));
  std::vector<ZoomLevel> levels{{"Campus", "Übersicht", 1, false}, {"CampusVoll", "Vergleich", 1, true}};
  for (float scale : closer)
    levels.push_back({scale == 8 ? "Fassade" : scale == 16 ? "Fenster" : "", "Näher", scale, false});
  levels.push_back({"Anschluss", "Detail", 180, false});
  levels.push_back({"AnschlussVoll", "Vergleich", 180, true});
  // The same scale as the two levels before, but with full detail switched off again, so the run
  // also covers the return to automatic detail levels without a camera move.
  levels.push_back({"WiederAuto", "Detail", 180, false});
  for (auto it = closer.rbegin(); it != closer.rend(); ++it)
    levels.push_back({*it == 8 ? "Zurueck" : "", "Zurück", *it, false});
  levels.push_back({"CampusZurueck", "Übersicht", 1, false});
  return levels;
}

double frame_detail_zoom(std::uint64_t thousandths) {
  return double(thousandths) / 1000;  // the quotient rounds once: no trailing digits
}

void store_zoom_run_state(ImGuiContext* gui, std::shared_ptr<ZoomRun> run) {
  zoom_slots().store(gui, std::move(run));
}

std::shared_ptr<ZoomRun> load_zoom_run_state(ImGuiContext* gui) {
  return zoom_slots().load(gui);
}

grundlage::Result<ZoomRunState> begin_zoom_level_run(app::EditorState& s, const app::WindowCalls& calls,
                                                     studio::ShellState& shell,
                                                     const bueropark::OfficeParkSize& size,
                                                     std::uint64_t objects, json::Value adapter) {
  auto park = bueropark::build_office_park_model(size);
  if (!park) return std::unexpected(park.error());
  // Read before the model is moved into the editor below. The zero test further down comes first
  // in its condition, so storeys - 1 cannot wrap around.
  const std::size_t storeys = park->model.house->levels.size();
  app::install_project(s, std::move(park->working), std::move(park->model), "Büropark");
  if (storeys == 0 || !app::set_active_storey(s, calls, storeys - 1))
    return grundlage::fail("Oberstes Geschoss fehlt.");
  // Searches from the back, so the last window in the item list is taken. The top storey has to be
  // active by now, since the search runs over the document's current items.
  auto window = std::find_if(s.document.items.rbegin(),
                             s.document.items.rend(),
                             [](const gebaeude::Item& it) { return it.kind == gebaeude::Kind::window; });
  if (window == s.document.items.rend()) return grundlage::fail("Fenster fehlt.");
  // Multiplies the active storey's items by the number of storeys, which assumes that all storeys
  // hold equally many: 10 storeys of 50000 items would match 500000. A park with uneven storeys
  // would be rejected here.
  if (storeys * s.document.items.size() != objects) return grundlage::fail("Projektgröße stimmt nicht.");
  s.view.three_d_mode = true;
  s.view.view3d.show_roof = false;
  s.view.view3d.storey_spacing_m = 0;
  s.project_view.status_notice.reset();
  auswahl::select_plan_element(s, std::nullopt);
  app::PlanOrbitView& cam = s.view.view3d.camera;
  cam.yaw = 0.0f;
  cam.pitch = 0.12f;
  // Zoom 1 is the reference for the calibration; the first measured pixels per metre become
  // base_scale.
  cam.zoom = 1.0f;
  cam.pan_x = cam.pan_y = 0;
  cam.focus_target = app::OrbitFocus{(window->a.x + window->b.x) / 2, window->a.y, 1.625f, 4.7f, 1.0f};
  auto& pane = shell.scene_window;
  // An existing pane is kept and used again; a new one is made only where there is none.
  if (!pane || !*pane) pane = raumansicht::new_view_3d_state();
  ZoomRunState run;
  run.run_started = run.level_started = Clock::now();
  // A copy, not a reference: every measured level compares the document's window with it to show
  // that zooming left the geometry alone.
  run.window = *window;
  run.result["version"] = std::string(run_version);
  run.result["adapter"] = std::move(adapter);
  run.result["objekte"] = objects;
  run.result["geschosse"] = std::uint64_t(storeys);
  run.result["fenster"] = gebaeude::input_item_to_value(*window);
  run.result["blick_m"] = point({cam.focus_target->x, cam.focus_target->y});
  run.levels = zoom_levels();
  return run;
}

grundlage::Result<void> start_zoom_level_run(app::EditorState& s, const app::WindowCalls& calls,
                                             studio::ShellState& shell, ImGuiContext* gui, std::uint8_t mode,
                                             json::Value adapter) {
  // Any mode other than 6 gets the XXL park. Size and expected object count are chosen by the same
  // flag and have to stay paired.
  const bool komplex = mode == 6;
  auto run = begin_zoom_level_run(s,
                                  calls,
                                  shell,
                                  komplex ? bueropark::komplex_park : bueropark::xxl_park,
                                  komplex ? 500000 : 107904,
                                  std::move(adapter));
  if (!run) return std::unexpected(run.error());
  auto shared = std::make_shared<ZoomRun>();
  shared->state = std::move(*run);
  store_zoom_run_state(gui, std::move(shared));
  return {};
}

// Takes the run's mutex around the whole step, as advance_zoom_level_run does not lock by itself.
// While the run is unfinished and without failure it asks for another frame at once, so the steps
// go on without user input.
grundlage::Result<void> run_gpu_zoom_levels_check(app::EditorState& s, studio::ShellState& shell,
                                                  ImGuiContext* gui, GpuRunFolders& folders) {
  std::shared_ptr<ZoomRun> run = load_zoom_run_state(gui);
  if (!run) return grundlage::fail("Prüfstand fehlt.");
  std::lock_guard lock(run->mutex);
  if (run->state.finished) return {};
  auto ok = advance_zoom_level_run(run->state, s, shell, folders);
  if (ok && !run->state.finished) plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  return ok;
}

// An empty success before the end means "not yet": the next frame calls again and repeats the
// checks from the top. A failure text ends the run. The order matters, since the time limit comes
// before the waiting conditions and so also ends a run whose window or view never becomes ready.
grundlage::Result<void> advance_zoom_level_run(ZoomRunState& run, app::EditorState& s,
                                               studio::ShellState& shell, GpuRunFolders& folders) {
  if (run.finished) return {};
  raumansicht::SceneWindow* pane = (shell.scene_window ? shell.scene_window->get() : nullptr);
  if ((pane && pane->failed) || whole_seconds_between(run.run_started, Clock::now()) > 360)
    return grundlage::fail("Zeitlimit oder Darstellungsfehler.");
  if (!window_has_run_size()) return {};
  if (!pane || !raumansicht::is_3d_view_current(*pane)) return {};
  // Waits for a frame painted after the last zoom change; without this, the figures of the
  // previous level could be recorded for the new one.
  if (run.applied_at_frame >= pane->stats->painted_frames.load()) return {};
  if (++run.ready_frames < 2) return {};
  const std::array<float, 4> rect = pane_rect(s.view);
  const float ppp = pixels_per_point();
  const auto measure = raumansicht::measure_focus_target(*pane, s, rect[2] - rect[0], rect[3] - rect[1], ppp);
  if (!measure) return grundlage::fail("Auswahlpunkt fehlt.");
  if (run.base_scale == 0) {
    // The calibration takes the fifth ready frame, while later levels are measured from their
    // second one.
    if (run.ready_frames <= 4) return {};
    run.base_scale = measure->px_per_m;
    // Builds up to this point belong to loading the model. From here on the counter has to stand
    // still, as a level that raises it fails the run.
    run.builds_at_calibration = pane->stats->buffer_builds.load();
    run.result["modell_bytes"] = raumansicht::read_scene_figures(*pane->stats)[1];
    run.result["bereit_ms"] = ms_between(run.run_started, Clock::now());
    run.level_index = 0;
    apply_zoom_level(run, s.view, *pane);
    return {};
  }
  const ZoomLevel& level = run.levels[run.level_index];
  const auto record = raumansicht::read_frame_record(*pane);
  // The painted frame has not caught up with the request yet, in its detail flag or its scale, so
  // the step waits instead of failing. For 8 px/m, 8.004 passes and 8.006 does not.
  if ((record[11] != 0) != level.all_detail || std::abs(measure->px_per_m - level.scale) > 0.005f) return {};
  const bool gpu_path = !pane->cpu_mode && !pane->failed && pane->built && pane->built->handle;
  if (!gpu_path || pane->stats->buffer_builds.load() != run.builds_at_calibration)
    return grundlage::fail("Vollständiger Modellaufbau während des Zooms.");
  if (measure->offset_px > 1.0f || !raumansicht::scene_has_detail_levels(*pane)) {
    return grundlage::fail("Öffnung nicht stabil oder keine Detailstufen. " +
                           plain_decimal(measure->offset_px) + " px");
  }
  auto current = std::find_if(s.document.items.begin(),
                              s.document.items.end(),
                              [&](const gebaeude::Item& it) { return it.id == run.window.id; });
  if (current == s.document.items.end()) return grundlage::fail("Fenster nicht mehr im Modell.");
  if (!same_item(*current, run.window)) return grundlage::fail("Geometrie beim Zoom geändert.");
  const double ready_ms = ms_between(run.level_started, Clock::now());
  json::Value image = nullptr;
  if (!level.name.empty()) {
    // A picture takes at least two calls: one requests it and returns, a later one collects it.
    // The flag stops further requests while the capture is pending.
    if (!run.shot_requested) {
      run.shot_requested = true;
      plattform::fenster::request_screenshot();
      return {};
    }
    auto shot = plattform::fenster::take_screenshot();
    if (!shot) return {};
    auto taken = capture_level_image(*shot, level.name, rect, ppp, folders.gpu_test_folder());
    if (!taken) return std::unexpected(taken.error());
    image = std::move(*taken);
  }
  const auto pick_start = Clock::now();
  // The point is the middle of the pane, where the camera's focus target should lie; the offset
  // check above has limited its deviation to one pixel.
  const auto hit =
      raumansicht::pick_at_pane_point(*pane, s, rect, (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
  const double pick_ms = ms_between(pick_start, Clock::now());
  json::Object r;
  r["phase"] = level.label;
  // The reciprocal of the scale, so 8 px/m is recorded as 0.125 metres per pixel. The scale check
  // above keeps the divisor near at least 1.
  r["abstand_m_px"] = finite_number(1.0 / double(measure->px_per_m));
  r["pixel_pro_meter"] = finite_number(double(measure->px_per_m));
  r["sensor_px_m"] = finite_number(frame_detail_zoom(record[0]));
  r["versatz_px"] = finite_number(double(measure->offset_px));
  r["zoom"] = finite_number(double(pane->requested.zoom));
  r["alle"] = level.all_detail;
  r["gesamt"] = record[1];
  r["gewaehlt"] = record[2];
  r["sichtbar"] = record[3];
  r["glas"] = record[4];
  r["koerperstufe"] = record[5];
  r["linien"] = record[6];
  r["einbauten"] = json::Array{record[7], record[8], record[9], record[10]};
  r["uploads"] = pane->stats->buffer_builds.load();
  r["breite_m"] = finite_number(std::hypot(current->b.x - current->a.x, current->b.y - current->a.y));
  r["a"] = point(current->a);
  r["b"] = point(current->b);
  // Storey and item id of the hit, or null where the centre hits nothing; a miss does not fail the
  // run.
  r["treffer"] = hit && hit->found
                     ? json::Value(json::Array{std::uint64_t(hit->storey), std::uint64_t(hit->id)})
                     : json::Value(nullptr);
  r["treffer_ms"] = finite_number(pick_ms);
  r["bereit_ms"] = finite_number(ready_ms);
  r["bild"] = std::move(image);
  run.records.emplace_back(std::move(r));
  ++run.level_index;
  if (run.level_index < run.levels.size()) {
    apply_zoom_level(run, s.view, *pane);
    return {};
  }
  run.result["stufen"] = run.records;
  run.result["ergebnis"] = std::string("abgeschlossen");
  const std::string text = json::write_pretty(json::Value(run.result));
  // The file is written before the run counts as finished, so a failed write is returned as an
  // error and does not trigger the regular close.
  if (auto ok =
          dateien::write_file_atomically((folders.gpu_test_folder() / "Messung.json").string(), text + "\n");
      !ok)
    return ok;
  run.finished = true;
  s.session.closing = true;
  plattform::fenster::request_close();
  return {};
}

}  // namespace ortval::raum::messfenster
