/*
 * Checks and times picking in the 3D view by clicking the pane centre for a list of fixed targets.
 * The start function reads the mode and either hands over to the zoom, change or view run or opens
 * a model and stores a hit run for the ImGui context. After that the run moves forward by one
 * small stage per call, keeping its place in flags and a frame counter, since picks and
 * screenshots arrive in later frames. The device's pick must agree with a pick computed on the CPU
 * and with the resulting selection. The sample house ends with a look at the floor plan; then the
 * measurements are written and the window is closed.
 */
#include "ortval-plan/src/programm/raum/messfenster/hit_run.hpp"

#include <imgui.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/adapter.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/programm/raum/messfenster/change_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_support.hpp"
#include "ortval-plan/src/programm/raum/messfenster/view_run.hpp"
#include "ortval-plan/src/programm/raum/messfenster/zoom_run.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"

namespace ortval::raum::messfenster {

namespace json = grundlage::json;
using Clock = std::chrono::steady_clock;

namespace {

RunSlots<HitRun>& hit_slots() {
  static RunSlots<HitRun> slots;
  return slots;
}

const gebaeude::Item* working_item(const app::Document& s, std::uint32_t id) {
  for (const gebaeude::Item& it : s.items)
    if (it.id == id) return &it;
  return nullptr;
}

// The window image of a target or of the floor plan: asked for in one frame, taken in a later one. None
// while waiting.
grundlage::Result<std::optional<json::Value>> window_image(HitRunState& run, const app::EditorView& s,
                                                           std::string_view name, GpuRunFolders& folders) {
  // The flag stays set while the screenshot is on its way, so repeated calls poll for it without
  // asking again; taking it clears the flag for the next image.
  if (!run.image_requested) {
    plattform::fenster::request_screenshot();
    run.image_requested = true;
    return std::optional<json::Value>{};
  }
  auto shot = plattform::fenster::take_screenshot();
  if (!shot) return std::optional<json::Value>{};
  run.image_requested = false;
  auto record = capture_level_image(*shot, name, pane_rect(s), pixels_per_point(), folders.gpu_test_folder());
  if (!record) return std::unexpected(record.error());
  return std::optional<json::Value>{std::move(*record)};
}

std::string selection_text(const app::ProjectView& s) {
  return s.selection.item ? "#" + std::to_string(*s.selection.item) : std::string("keine");
}

}  // namespace

// Pairs the items with the undo depth, so an edit that leaves a trace in either one shows when two
// stamps are compared.
ModelStamp model_stamp(const app::Document& s) {
  return {s.items, s.history.undo.size()};
}

void store_hit_run_state(ImGuiContext* gui, std::shared_ptr<HitRun> run) {
  hit_slots().store(gui, std::move(run));
}

std::shared_ptr<HitRun> load_hit_run_state(ImGuiContext* gui) {
  return hit_slots().load(gui);
}

// Does not return, and callers rely on that: they dereference their results right after the
// failure branch.
void fail_gpu_run(GpuRunFolders& folders, std::string_view message) {
  const std::filesystem::path folder = folders.gpu_test_folder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  {
    // The inner block closes the file before _Exit, which runs no destructors and flushes no
    // streams. The message also goes to stderr in case the folder could not be written.
    std::ofstream out(folder / "Fehler.txt", std::ios::binary | std::ios::trunc);
    out << message;
  }
  std::cerr << "GPU-01 · " << message << "\n" << std::flush;
  std::_Exit(2);
}

// Writes the whole image as PNG, but takes the checksum over a crop of 620 × 448 pixels around the
// pane centre, so changes elsewhere in the window leave the number alone. The rectangle is given
// in points and scaled by ppp; {300, 50, 1500, 1150} at 1.0 has its centre at 900, 600 and gives
// the crop 590 to 1210 by 376 to 824.
grundlage::Result<json::Value> capture_level_image(const plattform::bild::Image& image, std::string_view name,
                                                   const std::array<float, 4>& rect, float ppp,
                                                   const std::filesystem::path& folder) {
  if (image.width != 1920 || image.height != 1200)
    return grundlage::fail("Bildgröße stimmt nicht. [" + std::to_string(image.width) + ", " +
                           std::to_string(image.height) + "]");
  const std::string file = std::string(name) + ".png";
  if (auto ok = plattform::bild::write_png(folder / file, image); !ok) return std::unexpected(ok.error());
  const double fx = double(rect[0] + rect[2]) / 2 * double(ppp),
               fy = double(rect[1] + rect[3]) / 2 * double(ppp);
  auto whole = [](double v) { return v <= 0 ? std::int64_t(0) : std::int64_t(std::round(v)); };
  // Near the image's edge the crop is cut to the image, so nothing is read outside it.
  const std::int64_t cx = whole(fx), cy = whole(fy);
  const std::int64_t x0 = std::max<std::int64_t>(cx - 310, 0), y0 = std::max<std::int64_t>(cy - 224, 0);
  const std::int64_t x1 = std::min<std::int64_t>(cx + 310, image.width),
                     y1 = std::min<std::int64_t>(cy + 224, image.height);
  uLong crc = crc32(0L, Z_NULL, 0);
  // The crop's rows do not lie next to each other in memory, so the checksum is carried on from
  // row to row. The test x0 < x1 matters for a centre far outside the image: a negative width
  // would turn into a huge length when cast to uInt.
  for (std::int64_t y = y0; y < y1 && x0 < x1; ++y) {
    const std::size_t at = (std::size_t(y) * std::size_t(image.width) + std::size_t(x0)) * 4;
    crc = crc32(crc, image.rgba.data() + at, uInt((x1 - x0) * 4));
  }
  json::Object o;
  o["datei"] = file;
  // An empty crop is recorded with zero width or height instead of reversed bounds.
  o["ausschnitt_px"] = json::Array{x0, y0, std::max(x1, x0), std::max(y1, y0)};
  o["crc32"] = std::uint64_t(crc);
  o["ziel"] = json::Array{fx, fy};
  return json::Value(std::move(o));
}

grundlage::Result<HitRunState> begin_hit_run(app::EditorState& s, studio::ShellState& shell, std::uint32_t w,
                                             json::Value adapter, Clock::time_point started) {
  app::PlanOrbitView& cam = s.view.view3d.camera;
  // Pan and zoom go back to neutral so that the focus target alone decides what lies in the
  // centre.
  cam.pan_x = cam.pan_y = 0;
  cam.zoom = 1.0f;
  cam.zoom_set = false;
  HitRunState run;
  run.targets = fitting_view_targets(w);
  apply_fitting_view(s, shell, run.targets.front(), w);
  if (!s.document.model.house) return grundlage::fail("Kein Gebäude.");
  json::Array parts;
  // The sample house records the components its targets refer to, plus 4, the host that the floor
  // plan check demands for door 127. A park records just its window.
  const std::vector<std::uint32_t> ids =
      w == 0 ? std::vector<std::uint32_t>{4, 122, 125, 127} : std::vector{w};
  for (std::uint32_t id : ids)
    if (const gebaeude::Item* it = working_item(s.document, id))
      parts.push_back(gebaeude::input_item_to_value(*it));
  json::Object& r = run.start_record;
  r["adapter"] = std::move(adapter);
  r["version"] = std::string(run_version);
  r["objekte"] = count_drawing_items(s.document);
  r["geschoss"] = std::uint64_t(projekt::active_storey(s.document.model));
  r["hoehe"] = finite_number(
      bezug::storey_elevation(*s.document.model.house, projekt::active_storey(s.document.model)));
  r["bauteile"] = std::move(parts);
  const auto& t = cam.focus_target;
  r["ziel"] =
      t ? json::Value(json::Array{finite_number(t->x), finite_number(t->y), finite_number(double(t->height))})
        : json::Value(nullptr);
  // The caller took this time before it opened the model, so bereit_ms includes building and
  // loading it.
  run.run_start = run.step_start = started;
  // Taken once the first target is applied. From here on the run may change the view, but not the
  // items or the undo history.
  run.stamp = model_stamp(s.document);
  run.window_id = w;
  return run;
}

// Installs a park, goes to its top storey and aims the camera at the middle of the last window in
// the item list. Returns that window's id, which is not to be confused with the 0 that stands for
// the sample house.
grundlage::Result<std::uint32_t> open_office_park_window(app::EditorState& s, const app::WindowCalls& calls,
                                                         studio::ShellState& shell,
                                                         const bueropark::OfficeParkSize& size) {
  auto park = bueropark::build_office_park_model(size);
  if (!park) return std::unexpected(park.error());
  // Read before the model is moved into the project.
  const std::size_t storeys = park->model.house->levels.size();
  app::install_project(s, std::move(park->working), std::move(park->model), "Büropark");
  // The zero test comes first, since storeys - 1 would wrap around for a house without levels.
  if (storeys == 0 || !app::set_active_storey(s, calls, storeys - 1))
    return grundlage::fail("Geschoss fehlt.");
  auto window = std::find_if(s.document.items.rbegin(),
                             s.document.items.rend(),
                             [](const gebaeude::Item& it) { return it.kind == gebaeude::Kind::window; });
  if (window == s.document.items.rend()) return grundlage::fail("Kein Fenster.");
  s.view.view3d.camera.focus_target =
      app::OrbitFocus{(window->a.x + window->b.x) / 2, window->a.y, 1.625f, 4.7f, 1.0f};
  auto& pane = shell.scene_window;
  if (!pane || !*pane) pane = raumansicht::new_view_3d_state();
  s.view.three_d_mode = true;
  s.project_view.selection = {};
  s.project_view.inspected = {};
  // Storeys stacked without spread.
  s.view.view3d.storey_spacing_m = 0;
  s.view.view3d.spacing_on = false;
  s.project_view.status_notice.reset();
  return window->id;
}

// Modes 0 to 2 reach the hit run at the end: 0 with the sample house, 1 and 2 with a park. The
// higher modes are handed over and return early. A failure at the start ends the process.
void run_start_view_checks(app::EditorState& s, const app::WindowCalls& calls, studio::ShellState& shell,
                           ImGuiContext* gui, GpuRunFolders& folders) {
  const auto started = Clock::now();
  const std::uint8_t mode = folders.mode();
  std::error_code ec;
  std::filesystem::create_directories(folders.gpu_test_folder(), ec);
  if (ec) fail_gpu_run(folders, grundlage::folder_error_text(ec));
  const auto format = ortval::gpu::load_shared_target_format(gui);
  if (!format) fail_gpu_run(folders, no_gpu_window_text);
  if (gpu_run_fixes_window(mode)) {
    const float p = pixels_per_point();
    // The request is in points, the images are checked in pixels: at 2 pixels per point this asks
    // for 960 × 600 to get 1920 × 1200.
    plattform::fenster::request_inner_size(int(std::lround(1920 / p)), int(std::lround(1200 / p)));
  }
  // Moved into exactly one of the branches below; each handover returns, so the moved-from value
  // is not read again.
  json::Value adapter =
      adapter_record(plattform::gpu::read_adapter_info(), ortval::gpu::target_format_name(*format));
  if (mode == 5 || mode == 6) {
    if (auto ok = start_zoom_level_run(s, calls, shell, gui, mode, std::move(adapter)); !ok)
      fail_gpu_run(folders, ok.error().text);
    return;
  }
  if (mode == 3 || mode == 4) {
    if (auto ok = start_change_run(
            s, calls, shell, gui, mode, has_gpu_marked_flag(folders.arguments()), std::move(adapter));
        !ok)
      fail_gpu_run(folders, ok.error().text);
    return;
  }
  if (mode > 6) {
    if (auto ok = start_view_run(
            s, calls, shell, gui, mode, std::move(adapter), folders.gpu_test_folder(), started);
        !ok)
      fail_gpu_run(folders, ok.error().text);
    return;
  }
  // Stays 0 for the sample house and so selects its target list, its section boxes and the closing
  // floor plan.
  std::uint32_t w = 0;
  if (mode == 0) {
    if (auto ok = open_sample_house_view(s, shell); !ok) fail_gpu_run(folders, ok.error().text);
  } else if (auto ok = open_office_park_window(
                 s, calls, shell, mode == 1 ? bueropark::xxl_park : bueropark::komplex_park);
             !ok) {
    fail_gpu_run(folders, ok.error().text);
  } else {
    w = *ok;
  }
  auto run = begin_hit_run(s, shell, w, std::move(adapter), started);
  if (!run) fail_gpu_run(folders, run.error().text);
  auto shared = std::make_shared<HitRun>();
  shared->state = std::move(*run);
  store_hit_run_state(gui, std::move(shared));
}

// Advances the stored run by one step under its lock. Waiting counts as success too, so the next
// frame is requested at once; without that an idle window would stop drawing and the run would
// stand still.
grundlage::Result<void> step_hit_run(app::EditorState& s, studio::ShellState& shell, ImGuiContext* gui,
                                     GpuRunFolders& folders) {
  std::shared_ptr<HitRun> run = load_hit_run_state(gui);
  if (!run) return grundlage::fail("Prüfstand fehlt.");
  std::lock_guard lock(run->mutex);
  if (run->state.finished) return {};
  auto ok = advance_hit_run(run->state, s, shell, folders);
  if (ok) plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  return ok;
}

// The run counts as finished only when the file has been written. If writing fails, the error goes
// back before the window is asked to close.
grundlage::Result<void> write_hit_measurement(HitRunState& run, app::EditorState& s, GpuRunFolders& folders) {
  run.start_record["messungen"] = run.records;
  run.start_record["unveraendert"] = model_stamp(s.document) == run.stamp;
  const std::string text = json::write_pretty(json::Value(run.start_record));
  if (auto ok =
          dateien::write_file_atomically((folders.gpu_test_folder() / "Messung.json").string(), text + "\n");
      !ok)
    return ok;
  run.finished = true;
  s.session.closing = true;
  plattform::fenster::request_close();
  return {};
}

// Takes a target through its stages: let the view settle, start the pick, collect its result, take
// the image if the target has a name, then record and compare. A stage that has to wait returns
// success and is entered again on the next call.
grundlage::Result<void> advance_hit_run(HitRunState& run, app::EditorState& s, studio::ShellState& shell,
                                        GpuRunFolders& folders) {
  if (run.finished) return {};
  raumansicht::SceneWindow* pane = (shell.scene_window ? shell.scene_window->get() : nullptr);
  const auto now = Clock::now();
  // These limits come before the waiting returns below, so a view that never gets ready, a lost
  // pick or a wrong window size ends in an error. The limit of 90 seconds starts anew with each
  // target, the one of 400 covers the whole run.
  if ((pane && pane->failed) || whole_seconds_between(run.run_start, now) > 400 ||
      whole_seconds_between(run.step_start, now) > 90)
    return grundlage::fail("Zeitlimit in Schritt " + std::to_string(run.position) + ", Auswahl " +
                           selection_text(s.project_view) + ".");
  if (model_stamp(s.document) != run.stamp) return grundlage::fail("Ansicht hat das Projekt geändert.");
  if (!window_has_run_size()) return {};
  const float p = pixels_per_point();

  if (run.floor_plan) {
    // The counter was set to 0 at the switch, so three calls pass and the fourth asks for the
    // image.
    if (++run.frames < 4) return {};
    auto image = window_image(run, s.view, "Grundriss", folders);
    if (!image) return std::unexpected(image.error());
    if (!*image) return {};
    // The selection made in the 3D view has to survive the change to the floor plan.
    const gebaeude::Item* door =
        s.project_view.selection.item ? working_item(s.document, *s.project_view.selection.item) : nullptr;
    if (!door) return grundlage::fail("Auswahl beim Wechsel verloren.");
    if (door->id != 127 || s.view.three_d_mode || door->kind != gebaeude::Kind::door || door->host != 4)
      return grundlage::fail("Grundriss zeigt falsche Tür.");
    json::Object g;
    g["bild"] = std::move(**image);
    g["auswahl"] = gebaeude::input_item_to_value(*door);
    g["geschoss"] = std::uint64_t(projekt::active_storey(s.document.model));
    run.start_record["grundriss"] = std::move(g);
    return write_hit_measurement(run, s, folders);
  }

  if (!pane || !raumansicht::is_3d_view_current(*pane)) return {};
  // The run measures the device path, so a pane drawing on the CPU or without a built buffer is an
  // error and not something to wait for.
  if (pane->cpu_mode || pane->failed || !pane->built || !pane->built->handle)
    return grundlage::fail("Gerätepfad nicht aktiv.");
  ++run.frames;
  // The first target waits for its seventh current frame, later stages for the second, because the
  // counter goes back to 0 after a collected pick and after a finished target.
  if (run.frames < (run.uploads == 0 ? 7u : 2u)) return {};
  const ViewTarget& target = run.targets[run.position];
  const std::uint64_t builds = pane->stats->buffer_builds.load();
  // The first count becomes the baseline. Selection, treatment and section box may change what is
  // drawn, but a further buffer build in the middle of the run fails it.
  if (run.uploads == 0) {
    run.uploads = builds;
    run.start_record["bereit_ms"] = ms_between(run.run_start, now);
    run.start_record["uploads"] = run.uploads;
  }
  if (builds != run.uploads) return grundlage::fail("Erneuter Geometrieupload durch Auswahl oder Schnitt.");
  const std::array<float, 4> rect = pane_rect(s.view);
  const float cx = (rect[0] + rect[2]) / 2, cy = (rect[1] + rect[3]) / 2;

  if (!run.pick_requested) {
    const auto measure = raumansicht::measure_focus_target(*pane, s, rect[2] - rect[0], rect[3] - rect[1], p);
    if (!measure) return grundlage::fail("Ziel fehlt.");
    // The click goes to the pane centre, so the focus target must lie within 0.1 pixels of it;
    // otherwise a wrong hit could come from the camera instead of the pick.
    if (measure->offset_px > 0.1f) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", double(measure->offset_px));
      return grundlage::fail("Blickpunkt außerhalb der Mitte (" + std::string(text) + ").");
    }
    const auto ray_start = Clock::now();
    // The comparison pick uses the same point and view just before the device's pick, and is timed
    // on its own. A result that found nothing is dropped, so it later counts as id 0 and appears
    // as null in the record.
    run.cpu_hit = raumansicht::pick_at_pane_point(*pane, s, rect, cx, cy);
    if (run.cpu_hit && !run.cpu_hit->found) run.cpu_hit.reset();
    run.comparison_ms = ms_between(ray_start, Clock::now());
    // The mark is set before the pick starts, so the first frame showing the expected selection
    // cannot slip by unnoticed.
    gpu::await_marked_frame(*pane->stats, target.soll);
    raumansicht::start_3d_pick(*pane, s, rect, cx, cy);
    // Without a pending job there would be no result to wait for, and the run would end much later
    // with a time limit as its message.
    if (!pane->pending_pick) return grundlage::fail("Kein asynchroner Geräteauftrag.");
    run.pick_requested = true;
    return {};
  }
  if (!run.pending) {
    if (!pane->last_pick) return {};
    // Moving the result out empties last_pick. With the counter back at 0, the image is not
    // requested before the second current frame from here.
    run.pending = std::exchange(pane->last_pick, std::nullopt);
    run.frames = 0;
    return {};
  }

  json::Value image = nullptr;
  // Until the image arrives the pending pick stays in place, which brings later calls back to this
  // point. Unnamed targets go on in the same call.
  if (!target.name.empty()) {
    auto taken = window_image(run, s.view, target.name, folders);
    if (!taken) return std::unexpected(taken.error());
    if (!*taken) return {};
    image = std::move(**taken);
  }
  const raumansicht::LastPick pick = *std::exchange(run.pending, std::nullopt);
  // Worked out from the document's identities, independently of the pick, so that the two can be
  // compared below. It is empty when nothing is selected.
  const std::string token = s.project_view.selection.item
                                ? identitaet::identity_token_u32(
                                      s.document.model.identities, "item", *s.project_view.selection.item)
                                : std::string();
  std::optional<Clock::time_point> drawn;
  {
    // The mark is read and switched off under one lock, so it does not carry over to the next
    // target.
    std::lock_guard lock(pane->stats->marked_mutex);
    auto& marked = pane->stats->marked;
    if (marked && marked->state == gpu::MarkedTiming::State::seen) drawn = marked->seen_at;
    if (marked) marked->state = gpu::MarkedTiming::State::off;
  }
  // A frame seen before the result was applied cannot have shown the new selection.
  if (!drawn || *drawn < pick.taken) return grundlage::fail("Erste Darstellung mit der neuen Auswahl fehlt.");

  const std::uint32_t selected = s.project_view.selection.item.value_or(0);
  json::Object rec;
  rec["datei"] = target.name;
  rec["soll"] = std::uint64_t(target.soll);
  rec["vorher"] = std::uint64_t(target.vorher);
  rec["grafik"] = std::uint64_t(pick.id);
  rec["auswahl"] = std::uint64_t(selected);
  rec["schluessel"] = pick.token;
  rec["geschoss"] = std::uint64_t(pick.storey);
  rec["geometrie"] =
      run.cpu_hit
          ? json::Value(json::Array{std::uint64_t(run.cpu_hit->storey), std::uint64_t(run.cpu_hit->id)})
          : json::Value(nullptr);
  rec["ausblenden"] = std::uint64_t(target.ausblenden);
  rec["x"] = finite_number(target.x);
  rec["oben"] = finite_number(target.oben);
  rec["yaw"] = finite_number(double(target.yaw));
  rec["pitch"] = finite_number(double(target.pitch));
  rec["vergleich_ms"] = finite_number(run.comparison_ms);
  // The four times share one starting point and are running totals, not separate parts. A pick
  // started at 10.0, submitted at 10.4, completed at 13.1 and taken at 14.0 gives 0.4, 3.1 and
  // 4.0.
  rec["einreichen_ms"] = finite_number(ms_between(pick.started, pick.submitted));
  rec["rueckgabe_ms"] = finite_number(ms_between(pick.started, pick.completed));
  rec["anwenden_ms"] = finite_number(ms_between(pick.started, pick.taken));
  rec["zeichnung_ms"] = finite_number(ms_between(pick.started, *drawn));
  rec["koerper"] = pick.drawn;
  rec["uploads"] = run.uploads;
  rec["bild"] = std::move(image);
  json::Value record(std::move(rec));
  run.records.push_back(record);

  const std::uint32_t cpu_id = run.cpu_hit ? run.cpu_hit->id : 0;
  // Device pick, selection and CPU pick must all name the expected id, and storey and key must
  // match too. For a target that must hit nothing, such as Leer, the ids are 0 and the key is
  // empty, yet the pick must still report the active storey.
  const bool hit = pick.id == target.soll && selected == target.soll &&
                   pick.storey == projekt::active_storey(s.document.model) && pick.token == token &&
                   cpu_id == target.soll;
  if (!hit) {
    // Messung.json is written only after a complete run, so the deviating record gets a file of
    // its own.
    const std::filesystem::path file = folders.gpu_test_folder() / "Abweichung.json";
    if (auto ok = dateien::write_file_atomically(file.string(), json::write_pretty(record) + "\n"); !ok)
      return ok;
    return grundlage::fail("Auswahl weicht ab " + json::write(record));
  }
  // Position, counter and pick flag move on together; a flag left set would make the next target
  // wait for a pick that was not started.
  ++run.position;
  run.step_start = Clock::now();
  run.frames = 0;
  run.pick_requested = false;
  if (run.position < run.targets.size()) {
    apply_fitting_view(s, shell, run.targets[run.position], run.window_id);
    return {};
  }
  // A park run ends here. The sample house goes on to the floor plan, with the frame counter
  // already back at 0.
  if (run.window_id != 0) return write_hit_measurement(run, s, folders);
  s.view.three_d_mode = false;
  run.floor_plan = true;
  return {};
}

}  // namespace ortval::raum::messfenster
