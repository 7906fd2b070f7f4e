/*
 * Measures how quickly moving a single window reaches the 3D view of a large office park. The run
 * is a state machine advanced one short step per call: wait for the view, take a picture, then
 * edit and wait for the painted frame until the edits are used up, then rebuild the scene once and
 * finish. No phase blocks; one that is not ready returns success and is asked again on the next
 * call. The state lives in a slot for the GUI context and is worked on under its mutex. Counters
 * noted before each edit prove that the change was a patch and not a new upload.
 */
#include "ortval-plan/src/programm/raum/messfenster/change_run.hpp"

#include <zlib.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_support.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::raum::messfenster {

namespace json = grundlage::json;
using Clock = std::chrono::steady_clock;

namespace {

RunSlots<ChangeRun>& change_slots() {
  // Created on first use and shared by the storing and the loading function.
  static RunSlots<ChangeRun> slots;
  return slots;
}

// Points into the document's own list, so it is looked up again after each command and not kept
// across calls. Null when the id is gone.
const gebaeude::Item* working_item(const app::Document& s, std::uint32_t id) {
  for (const gebaeude::Item& it : s.items)
    if (it.id == id) return &it;
  return nullptr;
}

// Null both when the shell has no scene window yet and when the slot is empty, so callers need a
// single test.
raumansicht::SceneWindow* pane_of(studio::ShellState& shell) {
  return (shell.scene_window ? shell.scene_window->get() : nullptr);
}

// All four conditions count: a view that fell back to the CPU, failed, or has no built handle
// would give times for a different path.
bool on_gpu_path(const raumansicht::SceneWindow& p) {
  return !p.cpu_mode && !p.failed && p.built && p.built->handle;
}

// Batches, writes and bytes in one bracket, for the before and after in the failure sentence.
std::string triple(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return "[" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + "]";
}

// The picture is not there yet on return. The capture phase polls for it in later calls, and the
// label travels with the phase because it becomes both the file name and the key in the result.
void ask_capture(ChangeRunState& run, std::string label) {
  run.phase = ChangePhase{ChangePhase::Kind::capture, std::move(label)};
  plattform::fenster::request_screenshot();
}

}  // namespace

// Has to happen before the first run_gpu_change_check for this context, which otherwise fails with
// "Kein Messfenster eingerichtet.".
void store_change_run_state(ImGuiContext* gui, std::shared_ptr<ChangeRun> run) {
  change_slots().store(gui, std::move(run));
}

std::shared_ptr<ChangeRun> load_change_run_state(ImGuiContext* gui) {
  return change_slots().load(gui);
}

// Installs the park, aims the camera at one window and prepares the result's head data. The editor
// is already changed when a later check fails, so an error does not bring the previous project
// back.
grundlage::Result<ChangeRunState> begin_change_run(app::EditorState& s, const app::WindowCalls& calls,
                                                   studio::ShellState& shell,
                                                   const bueropark::OfficeParkSize& size,
                                                   std::uint64_t objects, bool marked, json::Value adapter) {
  auto park = bueropark::build_office_park_model(size);
  if (!park) return std::unexpected(park.error());
  // Read before the model is moved into the editor on the next line.
  const std::size_t storeys = park->model.house->levels.size();
  app::install_project(s, std::move(park->working), std::move(park->model), "Büropark");
  // The test for zero comes first, because storeys - 1 would wrap round on an empty house.
  if (storeys == 0 || !app::set_active_storey(s, calls, storeys - 1))
    return grundlage::fail("Oberstes Geschoss fehlt.");
  // Searches from the back and thus takes the last window in the working list, which is filled for
  // the top storey at this point.
  auto window = std::find_if(s.document.items.rbegin(),
                             s.document.items.rend(),
                             [](const gebaeude::Item& it) { return it.kind == gebaeude::Kind::window; });
  if (window == s.document.items.rend()) return grundlage::fail("Fenster fehlt.");
  // A copy, so that the calls below cannot invalidate it.
  const gebaeude::Item found = *window;
  s.view.three_d_mode = true;
  s.view.view3d.show_roof = false;
  s.view.view3d.storey_spacing_m = 0;
  s.project_view.status_notice.reset();
  app::PlanOrbitView& cam = s.view.view3d.camera;
  cam.yaw = 0.0f;
  cam.pitch = 0.12f;
  // Aims at the middle of the window along x: ends at 10.0 and 11.2 m give 10.6 m. The picture
  // check later expects the opening in the middle of the pane.
  cam.focus_target = app::OrbitFocus{(found.a.x + found.b.x) / 2, found.a.y, 1.625f, 4.7f, 1.0f};
  auto& pane = shell.scene_window;
  if (!pane || !*pane) pane = raumansicht::new_view_3d_state();
  const app::Items& shown = app::shown_items(s);
  const bool listed =
      std::any_of(shown.begin(), shown.end(), [&](const gebaeude::Item& it) { return it.id == found.id; });
  // Selects nothing explicitly when no mark is wanted or the window is not shown, so an earlier
  // selection cannot slip into the pictures.
  auswahl::select_plan_element(s, marked && listed ? std::optional<std::uint32_t>(found.id) : std::nullopt);
  // Storeys times items of the working list must give the announced count: 50 storeys would need
  // 10000 items for 500000. Otherwise the times would be filed under the wrong model size.
  if (storeys * s.document.items.size() != objects)
    return grundlage::fail("Prüfmodell hat eine andere Objektzahl.");
  ChangeRunState run;
  // Starts after the park is built, so neither "bereit_ms" nor the time limit includes the
  // construction.
  run.run_started = Clock::now();
  json::Object& r = run.result;
  r["version"] = std::string(run_version);
  r["adapter"] = std::move(adapter);
  r["objekte"] = objects;
  r["auswahl"] = marked;
  r["geschosse"] = std::uint64_t(storeys);
  r["fenster"] = gebaeude::input_item_to_value(found);
  // The 0.125 m step of the edit phase in millimetres. Both have to change together.
  r["schritt_mm"] = std::uint64_t(125);
  r["wiederholungen"] = change_edits;
  json::Object focus;
  focus["x"] = finite_number(cam.focus_target->x);
  focus["y"] = finite_number(cam.focus_target->y);
  r["blick_m"] = std::move(focus);
  // The reference for the position test after each edit; it stays at the original x for the whole
  // run.
  run.window_axis_x = found.a.x;
  run.window_id = found.id;
  return run;
}

grundlage::Result<void> start_change_run(app::EditorState& s, const app::WindowCalls& calls,
                                         studio::ShellState& shell, ImGuiContext* gui, std::uint8_t mode,
                                         bool marked, json::Value adapter) {
  // Mode 4 takes the larger park with 500000 objects, any other mode the one with 107904. Size and
  // count belong together, as begin_change_run compares them.
  const bool komplex = mode == 4;
  auto run = begin_change_run(s,
                              calls,
                              shell,
                              komplex ? bueropark::komplex_park : bueropark::xxl_park,
                              komplex ? 500000 : 107904,
                              marked,
                              std::move(adapter));
  if (!run) return std::unexpected(run.error());
  // Stored only after the setup succeeded, so a failed start leaves no half-prepared run in the
  // slot.
  auto shared = std::make_shared<ChangeRun>();
  shared->state = std::move(*run);
  store_change_run_state(gui, std::move(shared));
  return {};
}

// Reads a JSON number in any of its three forms. Records without a numeric time are skipped, so
// the list can be shorter than the number of records.
std::vector<double> collect_drawing_times(const json::Array& records) {
  std::vector<double> out;
  for (const json::Value& r : records) {
    const json::Object* o = r.get<json::Object>();
    if (!o) continue;
    auto it = o->find("zeichnung_ms");
    if (it == o->end()) continue;
    if (const double* d = it->second.get<double>())
      out.push_back(*d);
    else if (const std::uint64_t* u = it->second.get<std::uint64_t>())
      out.push_back(double(*u));
    else if (const std::int64_t* i = it->second.get<std::int64_t>())
      out.push_back(double(*i));
  }
  return out;
}

// Saves the picture and proves that it shows the window: offset, scale, crop, checksum and the
// element hit in the middle go into the result under the label.
grundlage::Result<void> capture_change_image(ChangeRunState& run, const app::EditorState& s,
                                             const studio::ShellState& shell,
                                             const plattform::bild::Image& image, const std::string& label,
                                             const std::filesystem::path& folder) {
  // The crop and the scale limit below are meant for this exact size, so a picture of another size
  // is refused before it is written.
  if (image.width != 1920 || image.height != 1200)
    return grundlage::fail("Bildgröße stimmt nicht. [" + std::to_string(image.width) + ", " +
                           std::to_string(image.height) + "]");
  const std::string file = label + ".png";
  // Written before the checks that follow, so the picture is at hand when one of them fails.
  if (auto ok = plattform::bild::write_png(folder / file, image); !ok) return std::unexpected(ok.error());
  const raumansicht::SceneWindow* pane = (shell.scene_window ? shell.scene_window->get() : nullptr);
  const std::array<float, 4> rect = pane_rect(s.view);
  const float ppp = pixels_per_point();
  const auto measure =
      pane ? raumansicht::measure_focus_target(*pane, s, rect[2] - rect[0], rect[3] - rect[1], ppp)
           : std::nullopt;
  if (!measure) return grundlage::fail("Ausschnitt fehlt.");
  const double o = measure->offset_px, px = measure->px_per_m;
  // The pane is given in points and the picture in pixels: a pane from 100 to 1300 points has its
  // middle at 700, which is pixel 1050 at 1.5 pixels per point.
  const double cx = double(rect[0] + rect[2]) / 2 * double(ppp),
               cy = double(rect[1] + rect[3]) / 2 * double(ppp);
  auto whole = [](double v) { return v <= 0 ? std::uint64_t(0) : std::uint64_t(std::round(v)); };
  // A field of 3.2 m by 2.06 m around the middle. At 100 px/m and a middle of 700 it runs from 540
  // to 860 in x. Negative edges are set to 0, and those beyond the picture are refused below.
  const std::uint64_t x0 = whole(cx - 1.6 * px), y0 = whole(cy - 1.03 * px), x1 = whole(cx + 1.6 * px),
                      y1 = whole(cy + 1.03 * px);
  // Written as a negated conjunction, so an offset that is not a number fails too.
  if (!(o <= 1.0 && px >= 75.0 && x1 <= std::uint64_t(image.width) && y1 <= std::uint64_t(image.height)))
    return grundlage::fail("Ausschnitt liegt nicht auf der Öffnung. " + plain_decimal(measure->offset_px) +
                           " px, " + plain_decimal(measure->px_per_m) + " px/m.");
  uLong crc = 0;
  if (y1 > y0 && x1 > x0) {
    crc = crc32(0L, Z_NULL, 0);
    // Feeds the crop row by row, four bytes per pixel, skipping what lies left and right of it.
    // The sum equals that of the cropped picture in one piece, so a difference elsewhere in the
    // window does not alter it.
    for (std::uint64_t y = y0; y < y1; ++y)
      crc = crc32(crc, image.rgba.data() + (y * std::uint64_t(image.width) + x0) * 4, uInt((x1 - x0) * 4));
  }
  // Picks in points, hence without the pixel factor used for cx and cy. The pane cannot be null
  // here, since the measurement above would have been missing.
  const auto hit =
      raumansicht::pick_at_pane_point(*pane, s, rect, (rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
  const gebaeude::Item* window = working_item(s.document, run.window_id);
  if (!window) return grundlage::fail("Geändertes Fenster fehlt.");
  json::Object c;
  c["datei"] = file;
  c["fenster"] = gebaeude::input_item_to_value(*window);
  c["zoom"] = finite_number(double(measure->zoom));
  c["fenstermitte_px"] = json::Array{finite_number(cx), finite_number(cy)};
  c["fehler_px"] = finite_number(o);
  c["pixel_pro_meter"] = finite_number(px);
  c["ausschnitt_px"] = json::Array{x0, y0, x1, y1};
  c["crc32"] = std::uint64_t(crc);
  c["treffer"] = hit && hit->found
                     ? json::Value(json::Array{std::uint64_t(hit->storey), std::uint64_t(hit->id)})
                     : json::Value(nullptr);
  c["uploads"] = pane->stats->buffer_builds.load();
  run.result[label] = std::move(c);
  return {};
}

// Turns the records into the summary and writes it. The phase becomes finished only after the file
// is written, so a write error is reported and the window is not closed.
grundlage::Result<void> finish_change_run(ChangeRunState& run, app::Session& s, GpuRunFolders& folders) {
  std::vector<double> values = collect_drawing_times(run.records);
  // The percentiles go by rank and need ascending values. With no values they are recorded as
  // null.
  std::sort(values.begin(), values.end());
  run.result["bis_50_ms"] =
      std::uint64_t(std::count_if(values.begin(), values.end(), [](double v) { return v <= 50.0; }));
  const auto p50 = nearest_rank_percentile(values, 0.5), p95 = nearest_rank_percentile(values, 0.95);
  run.result["p50_ms"] = p50 ? finite_number(*p50) : json::Value(nullptr);
  run.result["p95_ms"] = p95 ? finite_number(*p95) : json::Value(nullptr);
  run.result["messungen"] = run.records;
  run.result["ergebnis"] = std::string("abgeschlossen");
  const std::string text = json::write_pretty(json::Value(run.result));
  if (auto ok =
          dateien::write_file_atomically((folders.gpu_test_folder() / "Messung.json").string(), text + "\n");
      !ok)
    return ok;
  run.phase = ChangePhase{ChangePhase::Kind::finished};
  // Set before the close request, so the session already counts as closing when the request is
  // handled.
  s.closing = true;
  plattform::fenster::request_close();
  return {};
}

// The entry for each frame. The local pointer keeps the run alive and the lock covers the whole
// step, so two calls cannot advance the same phase.
grundlage::Result<void> run_gpu_change_check(app::EditorState& s, studio::ShellState& shell,
                                             ImGuiContext* gui, GpuRunFolders& folders) {
  std::shared_ptr<ChangeRun> run = load_change_run_state(gui);
  if (!run) return grundlage::fail("Kein Messfenster eingerichtet.");
  std::lock_guard lock(run->mutex);
  if (run->state.phase.kind == ChangePhase::Kind::finished) return {};
  auto ok = advance_change_run(run->state, s, shell, folders);
  // Asks for the next frame at once. Without it an idle window might not draw again, and the
  // phases move on only when this is called.
  if (ok && run->state.phase.kind != ChangePhase::Kind::finished)
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  return ok;
}

grundlage::Result<void> advance_change_run(ChangeRunState& run, app::EditorState& s,
                                           studio::ShellState& shell, GpuRunFolders& folders) {
  using K = ChangePhase::Kind;
  if (run.phase.kind == K::finished) return {};
  raumansicht::SceneWindow* pane = pane_of(shell);
  // Checked ahead of the phases, so a view that never becomes ready ends with a failure once more
  // than 280 whole seconds have passed.
  if ((pane && pane->failed) || whole_seconds_between(run.run_started, Clock::now()) > 280)
    return grundlage::fail("Zeitlimit oder Darstellungsfehler.");
  switch (run.phase.kind) {
    case K::waiting_for_view: {
      if (!window_has_run_size()) {
        // A wrong window size starts the count again. A view that is merely not current yet keeps
        // it.
        run.ready_frames = 0;
        return {};
      }
      if (!pane || !raumansicht::is_3d_view_current(*pane)) return {};
      // The first three ready calls return here and the fourth goes on, which gives the view time
      // to settle.
      if (++run.ready_frames < 4) return {};
      if (!on_gpu_path(*pane)) return grundlage::fail("GPU nicht aktiv.");
      // The baseline for the whole edit series: each edit must leave this counter unchanged, and
      // the rebuild at the end must raise it.
      run.builds_at_start = pane->stats->buffer_builds.load();
      run.result["modell_bytes"] = raumansicht::read_scene_figures(*pane->stats)[1];
      run.result["bereit_ms"] = ms_between(run.run_started, Clock::now());
      ask_capture(run, "Ausgang");
      return {};
    }
    case K::capture: {
      auto shot = plattform::fenster::take_screenshot();
      if (!shot) return {};
      // A copy, because the phase that owns the label is replaced below.
      const std::string label = run.phase.label;
      if (auto ok = capture_change_image(run, s, shell, *shot, label, folders.gpu_test_folder()); !ok)
        return ok;
      // Has to come before the count of records, which still equals change_edits after the
      // rebuild; in the other order the run would rebuild without end.
      if (label == "Neuaufbau") return finish_change_run(run, s.session, folders);
      if (run.records.size() == change_edits) {
        // Taken before the reset, so "neuaufbau_ms" includes discarding the old scene.
        run.rebuild_started = Clock::now();
        if (pane) raumansicht::reset_3d_scene(*pane);
        run.phase = ChangePhase{K::waiting_for_rebuild};
      } else {
        run.phase = ChangePhase{K::edit};
      }
      return {};
    }
    case K::edit: {
      if (!pane || !raumansicht::is_3d_view_current(*pane)) return {};
      gpu::GpuFrameStats& st = *pane->stats;
      // Notes the counters before the command runs. Read afterwards, they could already contain
      // the patch they are meant to reveal.
      ChangePhase next{K::waiting_for_frame};
      next.batches = st.patch_batches.load();
      next.writes = st.patch_writes.load();
      next.bytes = st.patch_bytes.load();
      next.painted = st.painted_frames.load();
      gpu::start_frame_times(st);
      next.started = Clock::now();
      const std::size_t n = run.records.size();
      // With n finished records: 0 moves by +0.125, 1 undoes that, 2 redoes it, 3 moves by −0.125,
      // 4 by +0.125 and so on. The window swings between two places and does not wander.
      if (n == 1 || n == 2) {
        journal::undo_redo_command(s, app::WindowCalls{}, n == 2);
      } else if (!studio::apply_object_command(
                     s, {{studio::move_along_axis_command, run.window_id, n % 2 == 0 ? 0.125 : -0.125}})) {
        return grundlage::fail("Fensteränderung gesperrt. " + (s.project_view.status_notice
                                                                   ? s.project_view.status_notice->text
                                                                   : std::string()));
      }
      next.model_ms = ms_between(next.started, Clock::now());
      const gebaeude::Item* window = working_item(s.document, run.window_id);
      if (!window) return grundlage::fail("Öffnung fehlt.");
      // Even n ends at the start plus 0.125 m, odd n back at the start, and that holds for undo
      // (1) and redo (2) as well. This catches a command that reports success without moving the
      // window.
      const double expected = run.window_axis_x + (n % 2 == 0 ? 0.125 : 0.0);
      if (std::abs(window->a.x - expected) > 1e-8)
        return grundlage::fail("Die Achslage ist nicht übernommen worden.");
      // Set only after the position was confirmed, so a failed edit never reaches the waiting
      // phase.
      run.phase = next;
      return {};
    }
    case K::waiting_for_frame: {
      if (!pane || !raumansicht::is_3d_view_current(*pane)) return {};
      gpu::GpuFrameStats& st = *pane->stats;
      // Waits for a frame painted after the counters were noted; an older one would not show the
      // change.
      if (st.painted_frames.load() <= run.phase.painted) return {};
      const auto seen = Clock::now();
      const auto times = gpu::take_frame_times(st);
      if (times.empty()) return grundlage::fail("Zeichnungszeit fehlt.");
      const std::size_t n = run.records.size();
      const std::uint64_t builds = st.buffer_builds.load(), batches = st.patch_batches.load(),
                          writes = st.patch_writes.load(), bytes = st.patch_bytes.load();
      // Exactly one more patch batch, no new buffer build and still on the GPU. A full upload
      // would also show the right picture, but its time would not be that of a single change.
      if (builds != run.builds_at_start || batches != run.phase.batches + 1 || !on_gpu_path(*pane))
        return grundlage::fail("Keine Einzeländerung im Schritt " + std::to_string(n + 1) + ". Uploads " +
                               std::to_string(run.builds_at_start) + " → " + std::to_string(builds) +
                               ", Ausschnitte " +
                               triple(run.phase.batches, run.phase.writes, run.phase.bytes) + " → " +
                               triple(batches, writes, bytes));
      json::Object r;
      r["schritt"] = std::uint64_t(n + 1);
      r["aktion"] = std::string(n == 1 ? "Rücknahme" : n == 2 ? "Wiederholung" : "Verschieben");
      r["modell_ms"] = finite_number(run.phase.model_ms);
      // The first frame time counts, and one stamped before the edit began is entered as 0 and not
      // as a negative duration.
      r["zeichnung_ms"] = finite_number(
          times.front() < run.phase.started ? 0.0 : ms_between(run.phase.started, times.front()));
      // The moment this call noticed the frame, which includes the wait for the next call and is
      // therefore kept apart from the drawing time.
      r["naechster_ui_aufruf_ms"] = finite_number(ms_between(run.phase.started, seen));
      r["felder"] = writes - run.phase.writes;
      r["bytes"] = bytes - run.phase.bytes;
      r["neuaufbauten"] = builds - run.builds_at_start;
      run.records.push_back(std::move(r));
      const std::size_t m = run.records.size();
      // Pictures are taken after the first move, the undo, the redo and the last edit. The steps
      // between go straight to the next edit, so saving files does not stretch the series.
      if (m == 1)
        ask_capture(run, "Versetzt");
      else if (m == 2)
        ask_capture(run, "Ruecknahme");
      else if (m == 3)
        ask_capture(run, "Wiederholt");
      else if (m == change_edits)
        ask_capture(run, "LetzterStand");
      else
        run.phase = ChangePhase{K::edit};
      return {};
    }
    case K::waiting_for_rebuild: {
      if (!pane || !raumansicht::is_3d_view_current(*pane)) return {};
      // A current view alone does not prove the rebuild; the counter must have risen above the
      // value that held throughout the edits.
      if (pane->stats->buffer_builds.load() <= run.builds_at_start) return {};
      run.result["neuaufbau_ms"] = ms_between(*run.rebuild_started, Clock::now());
      ask_capture(run, "Neuaufbau");
      return {};
    }
    case K::finished:
      return {};
  }
  return {};
}

}  // namespace ortval::raum::messfenster
