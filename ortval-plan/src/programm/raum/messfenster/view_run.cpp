/*
 * Carries a measured 3D view run across editor frames, one pass after another. start_view_run
 * prepares the first pass and stores the run under its ImGui context; after that, step_view_run
 * has to be called frame by frame, because each call advances a small phase machine and returns
 * without waiting. A pass goes from model build to a capture at rest, a timed camera motion and a
 * capture after it, and its JSON object then joins the run's record. note_editor_frame adds frame
 * times to the same state, under the same mutex as the step. The first error stops the pass, is
 * written to the record as "Fehler" and goes back to the caller.
 */
#include "ortval-plan/src/programm/raum/messfenster/view_run.hpp"

#include <imgui.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/bausatz/zeitmessung/phase_timer.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/raum/gpu/paint.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_support.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"

namespace ortval::raum::messfenster {

namespace json = grundlage::json;
using Clock = std::chrono::steady_clock;
using Phase = ViewRunState::Phase;

namespace {

// The function-local static is built on first use and is the one place where store_view_run_state
// and load_view_run_state meet.
RunSlots<ViewRun>& view_slots() {
  static RunSlots<ViewRun> slots;
  return slots;
}

bool is_comparison_run(std::uint8_t mode) {
  return mode == 9 || mode == 10;
}
bool is_endurance_run(std::uint8_t mode) {
  return mode == 12 || mode == 13;
}
bool is_target_room_run(std::uint8_t mode) {
  return mode == 7 || mode == 8;
}
bool uses_komplex(std::uint8_t mode) {
  return mode == 8 || mode == 11;
}

// Comparison runs alternate the renderer: even passes draw on the GPU, odd ones on the CPU.
// Together with is_overall_pass, passes 0 to 3 are GPU overall, CPU overall, GPU close, CPU close,
// and the pattern repeats from pass 4.
bool is_cpu_pass(const ViewRunState& r) {
  return is_comparison_run(r.mode) && r.passes_done % 2 == 1;
}
bool is_target_pass(const ViewRunState& r) {
  return is_target_room_run(r.mode) && r.passes_done % 2 == 1;
}
bool is_zoom_motion_pass(const ViewRunState& r) {
  return (r.mode == 11 || is_endurance_run(r.mode)) && r.passes_done % 2 == 1;
}
// Comparison runs change the camera every two passes, so that both renderers get the same view;
// bit 1 of the pass index is clear for 0, 1, 4 and 5. Other runs switch with each pass.
bool is_overall_pass(const ViewRunState& r) {
  return is_comparison_run(r.mode) ? (r.passes_done & 2) == 0 : r.passes_done % 2 == 0;
}

// A 32-bit value as the JSON files carry it: widened, null when not finite.
json::Value f32(float v) {
  return finite_number(double(v));
}

// A series without a percentile, such as an empty one, becomes null in the record rather than a
// misleading 0.
json::Value percentile_value(const std::vector<double>& values, double q) {
  const auto p = nearest_rank_percentile(values, q);
  return p ? finite_number(*p) : json::Value(nullptr);
}

// Stops at 0 when the counter is now lower than its earlier reading; a plain unsigned subtraction
// of 5 from 3 would wrap to a huge number and fail the checks in finish_motion.
std::uint64_t grown(std::uint64_t now, std::uint64_t before) {
  return now > before ? now - before : 0;
}

// Creates the pane when the shell has none yet, so the returned reference can be used at once. It
// stays valid as long as shell.scene_window keeps the same pane. existing_pane is the variant that
// creates nothing and may return null.
raumansicht::SceneWindow& pane_of(studio::ShellState& shell) {
  auto& pane = shell.scene_window;
  if (!pane || !*pane) pane = raumansicht::new_view_3d_state();
  return **pane;
}

const raumansicht::SceneWindow* existing_pane(const studio::ShellState& shell) {
  return shell.scene_window ? shell.scene_window->get() : nullptr;
}

bool gpu_path_active(const raumansicht::SceneWindow& p) {
  return !p.cpu_mode && !p.failed && p.built && p.built->handle;
}

// Eases from 0 to 1 with no slope at either end, so a motion starts and stops gently; 0.25 gives
// 0.15625 and 0.5 gives 0.5. x must lie in 0 to 1, and the callers cap it at 1.
double smoothstep(double x) {
  return x * x * (3 - 2 * x);
}

std::string fixed(double v, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

void set_storey_spread(app::EditorView& s, float spread) {
  s.view3d.storey_spacing_m = spread;
  s.view3d.spacing_on = true;
}

// Builds the park and makes it the editor's project. A failed build returns before the editor
// state or a running room calculation is touched. With endurance set, the calculation gets its own
// copy of the items, which has to be taken before install_project moves them away.
grundlage::Result<void> install_office_park(ViewRunState& r, app::EditorState& s, bool komplex,
                                            bool endurance) {
  auto park = bueropark::build_office_park_model(komplex ? r.models.komplex : r.models.xxl);
  if (!park) return std::unexpected(park.error());
  if (endurance) {
    // The older detection stops before the next one starts.
    r.rooms.reset();
    auto rooms = RoomCalculation::start(park->working);
    if (!rooms) return std::unexpected(rooms.error());
    r.rooms = std::move(*rooms);
  }
  app::install_project(
      s, std::move(park->working), std::move(park->model), komplex ? "Komplexmodell" : "Büropark XXL");
  return {};
}

// Takes the laps collected since the last call and reduces each named section to p50 and p95.
// Entries that are not doubles are skipped, and a section left without values gets null for both.
json::Value ui_sections() {
  json::Object out;
  const json::Value laps = zeitmessung::take_frame_phases();
  if (const json::Object* o = laps.get<json::Object>()) {
    for (const auto& [name, list] : *o) {
      std::vector<double> values;
      if (const json::Array* a = list.get<json::Array>())
        for (const json::Value& v : *a)
          if (const double* d = v.get<double>()) values.push_back(*d);
      json::Object section;
      section["p50"] = percentile_value(values, 0.5);
      section["p95"] = percentile_value(values, 0.95);
      out[name] = std::move(section);
    }
  }
  return json::Value(std::move(out));
}

// The end of the camera motion: the frame record of the pass, then the motion shot.
grundlage::Result<void> finish_motion(ViewRunState& r, app::EditorView& s, raumansicht::SceneWindow& pane,
                                      double h) {
  // The frame times were started in the rest_shot phase, and motion_counters holds the readings
  // from that moment in the order painted frames, buffer builds, previews. The differences below
  // therefore cover the motion alone.
  gpu::GpuFrameStats& st = *pane.stats;
  const std::vector<Clock::time_point> times = gpu::take_frame_times(st);
  const std::uint64_t n = times.size();
  const std::uint64_t painted = grown(st.painted_frames.load(), r.motion_counters[0]),
                      builds = grown(st.buffer_builds.load(), r.motion_counters[1]),
                      previews = grown(pane.previews_shown, r.motion_counters[2]);
  std::vector<double> intervals;
  // n time stamps give n - 1 intervals; with fewer than two stamps the list stays empty and the
  // percentiles become null.
  for (std::size_t i = 1; i < times.size(); ++i) intervals.push_back(ms_between(times[i - 1], times[i]));
  json::Object camera;
  camera["dauer_s"] = finite_number(h);
  camera["bilder"] = n;
  camera["bilder_pro_s"] = finite_number(double(n) / h);
  camera["erstes_bewegungsbild_ms"] =
      n ? finite_number(ms_between(r.motion_start, times.front())) : json::Value(nullptr);
  camera["kamera_p50_ms"] = percentile_value(intervals, 0.5);
  camera["kamera_p95_ms"] = percentile_value(intervals, 0.95);
  camera["kamera_max_ms"] = percentile_value(intervals, 1.0);
  // The full interval list is left out while a room calculation belongs to the run, which is the
  // case for endurance runs; their long motions would otherwise add a large list per pass.
  if (!r.rooms) {
    json::Array list;
    for (double v : intervals) list.push_back(finite_number(v));
    camera["abstaende_ms"] = std::move(list);
  }
  r.pass["kamera"] = std::move(camera);
  // An endurance pass counts only if the background load was really there: the detection must have
  // a count above zero and its job must still be running when the motion ends.
  if (r.rooms) {
    if (r.rooms->runs() == 0 || !r.rooms->running())
      return grundlage::fail("Raumberechnung im Hintergrund nicht aktiv");
    r.pass["lauf"] = r.passes_done + 1;
    r.pass["raumlaeufe"] = r.rooms->runs();
  }
  r.pass["ui_abschnitte_ms"] = ui_sections();
  r.pass["ui_p50_ms"] = percentile_value(r.ui_frame_times, 0.5);
  r.pass["ui_p95_ms"] = percentile_value(r.ui_frame_times, 0.95);
  const bool cpu = is_cpu_pass(r);
  if (!cpu) {
    json::Object last;
    last["instanzen_vor_sichttest"] = st.chosen.load();
    last["instanzen_nach_sichttest"] = st.visible.load();
    last["zeichenaufrufe_körper"] = st.draw_calls.load();
    r.pass["letztes_bild"] = std::move(last);
  }
  r.pass["gpu_callbacks"] = painted;
  r.pass["cpu_vorschauen"] = previews;
  r.pass["uploads_im_orbit"] = builds;
  r.pass["yaw_ende"] = f32(s.view3d.camera.yaw);
  // The camera may move over loaded geometry but must not cause an upload; a single buffer build
  // during the motion fails the pass.
  if (builds > 0) return grundlage::fail("Geometriepuffer während Kamerafahrt neu geladen");
  // Each time stamp must belong to the renderer under test. With 480 stamps, a GPU pass needs 480
  // painted frames and no preview, a CPU pass 480 previews and no painted frame. Any mix would
  // make the frame times meaningless for the comparison.
  const bool attributable = n >= 2 && (cpu ? painted == 0 && previews == n : previews == 0 && painted == n);
  if (!attributable)
    return grundlage::fail("Bildfolge nicht belegbar. GPU " + std::to_string(painted) + ", CPU " +
                           std::to_string(previews) + ", Zeitstempel " + std::to_string(n));
  r.phase = Phase::motion_shot;
  plattform::fenster::request_screenshot();
  return {};
}

}  // namespace

// Each row holds the number of passes, the time limit of one pass and the length of its motion,
// both in seconds. The limit is the motion plus 130 s in each row, which leaves that much for
// building and the two captures; keep this margin in mind when changing a motion.
ViewRunPlan view_run_plan(std::uint8_t mode) {
  switch (mode) {
    case 9:
      return {8, 133, 3};
    case 10:
      return {8, 138, 8};
    case 12:
      return {120, 190, 60};
    case 13:
      return {2, 135, 5};
    default:
      return {2, 138, 8};
  }
}

// The items move into the job and from there into the detection, hence the mutable lambda. The job
// shares its cancel flag with this object: the detection watches flag->cancelled and counts in
// flag->done, which runs() reads from the outside.
grundlage::Result<std::unique_ptr<RoomCalculation>> RoomCalculation::start(gebaeude::Items items) {
  auto job = grundlage::job_runner().start(
      "CAD-Referenzgrundriss", [items = std::move(items)](const grundlage::CancelFlag& flag) mutable {
        raeume::run_room_detection_load(std::move(items), flag->cancelled, flag->done);
      });
  if (!job) return std::unexpected(job.error());
  return std::unique_ptr<RoomCalculation>(new RoomCalculation(std::move(*job)));
}

// Reads the job's counter without waiting for the job; 0 when there is no flag.
std::uint64_t RoomCalculation::runs() const {
  const grundlage::CancelFlag& flag = job_.cancel_flag();
  return flag ? flag->done.load() : 0;
}

bool RoomCalculation::running() const {
  return job_.active() && !job_.finished();
}

void store_view_run_state(ImGuiContext* gui, std::shared_ptr<ViewRun> run) {
  view_slots().store(gui, std::move(run));
}

std::shared_ptr<ViewRun> load_view_run_state(ImGuiContext* gui) {
  return view_slots().load(gui);
}

// Prepares pass r.passes_done and leaves the phase at build. The model stays loaded from pass to
// pass and is replaced at passes 0 and 4 alone, while camera, renderer and the pass's JSON object
// are set anew each time. pass_start is taken first, so loading counts towards the time limit.
grundlage::Result<void> load_gpu_run_model(ViewRunState& r, app::EditorState& s,
                                           const app::WindowCalls& calls, studio::ShellState& shell) {
  const std::uint64_t p = r.passes_done;
  const bool park_run = is_office_park_run(r.mode);
  r.pass_start = Clock::now();
  r.frames_at_size = 0;
  r.ui_frame_times.clear();

  if (p == 0 && park_run) {
    if (auto ok = install_office_park(r, s, uses_komplex(r.mode), is_endurance_run(r.mode)); !ok) return ok;
    set_storey_spread(s.view, 0.0f);
    s.view.view3d.show_roof = !is_target_room_run(r.mode);
    // Target room runs work on the top storey. The zero test has to come before storeys - 1, which
    // would wrap around for an empty house.
    if (is_target_room_run(r.mode)) {
      const std::size_t storeys = s.document.model.house ? s.document.model.house->levels.size() : 0;
      if (storeys == 0 || !app::set_active_storey(s, calls, storeys - 1))
        return grundlage::fail("Das oberste Geschoss lässt sich nicht öffnen.");
    }
  } else if (p == 0) {
    if (auto ok = app::load_example_house(s); !ok) return ok;
    set_storey_spread(s.view, 1.15f);
    s.view.view3d.show_roof = false;
  } else if (p == 4) {
    if (auto ok = install_office_park(r, s, false, false); !ok) return ok;
    set_storey_spread(s.view, 0.0f);
    s.view.view3d.show_roof = true;
  }
  if (!s.document.model.house) return grundlage::fail("Kein Haus geladen");

  // The park must hold exactly the expected number of objects, since timings from a different
  // model could not be compared. The example house just has to contain something.
  const std::uint64_t count = count_drawing_items(s.document);
  const bool on_park = park_run || p >= 4;
  const std::uint64_t expected = uses_komplex(r.mode) ? r.models.komplex_objects : r.models.xxl_objects;
  if (count == 0 || (on_park && count != expected))
    return grundlage::fail("Unerwartete Objektzahl " + std::to_string(count));

  s.view.three_d_mode = true;
  s.view.view3d.camera.zoom_set = false;
  s.project_view.status_notice.reset();
  raumansicht::SceneWindow& pane = pane_of(shell);
  // The pane outlives the pass, so the renderer has to be chosen again here, or a GPU pass would
  // inherit the CPU mode of the pass before it.
  raumansicht::set_cpu_mode(pane, is_cpu_pass(r));

  struct Camera {
    float pitch, zoom, pan_x, pan_y;
  };
  // Both passes of a target room run start from the overall camera. The others take the close
  // camera when is_overall_pass is false: pass 2 of a comparison run on the example house gets
  // zoom 2.25 instead of 1.
  const bool overall = is_target_room_run(r.mode) || is_overall_pass(r);
  const Camera cam = on_park
                         ? (overall ? Camera{0.56f, 1.0f, 0.0f, 0.0f} : Camera{0.40f, 3.0f, 0.10f, -0.47f})
                         : (overall ? Camera{0.61f, 1.0f, 0.0f, 0.0f} : Camera{0.59f, 2.25f, 0.04f, -0.22f});
  app::PlanOrbitView& c = s.view.view3d.camera;
  c.yaw = -0.65f;
  c.pitch = cam.pitch;
  c.zoom = cam.zoom;
  c.pan_x = cam.pan_x;
  c.pan_y = cam.pan_y;
  // A focus target left from another view would replace the pass's zoom and pan.
  c.focus_target.reset();

  json::Object& o = r.pass;
  o = json::Object{};
  o["abstand_m"] = f32(raumansicht::storey_spread(s.view));
  o["dach"] = s.view.view3d.show_roof;
  o["fall"] = view_run_label(r.mode, p);
  o["geschosse"] = std::uint64_t(s.document.model.house->levels.size());
  o["modell"] = std::string(uses_komplex(r.mode) ? "Komplexmodell"
                            : on_park            ? "Büropark XXL"
                                                 : "Haus am Hof");
  o["objekte"] = count;
  o["orbit_rad_pro_s"] = f32(0.235f);
  o["pan"] = json::Array{f32(cam.pan_x), f32(cam.pan_y)};
  o["pfad"] = std::string(is_cpu_pass(r) ? "CPU" : "GPU");
  o["pitch"] = f32(cam.pitch);
  o["yaw_start"] = f32(-0.65f);
  o["zoom"] = f32(cam.zoom);

  // The room is proven by a light whose plan position matches the expected centre to within 1e-8;
  // without it the pass ends here. The focus target is set after the general reset above, and the
  // motion phase fails if it is gone.
  if (is_target_pass(r)) {
    const std::array<double, 2> centre = uses_komplex(r.mode) ? r.models.komplex_room : r.models.xxl_room;
    const auto light =
        std::find_if(s.document.items.begin(), s.document.items.end(), [&](const gebaeude::Item& it) {
          return it.kind == gebaeude::Kind::light &&
                 std::hypot(it.a.x - centre[0], it.a.y - centre[1]) <= 1e-8;
        });
    if (light == s.document.items.end()) return grundlage::fail("Zielraum fehlt");
    c.focus_target = app::OrbitFocus{centre[0], centre[1], 1.55f, 9.6f, 0.0f};
    json::Object room;
    room["leuchte"] = std::uint64_t(light->id);
    room["geschoss"] = std::uint64_t(s.document.model.house->active);
    room["mitte_m"] = json::Array{centre[0], centre[1]};
    room["achsraster_m"] = json::Array{4.5, 6.0};
    o["zimmer"] = std::move(room);
  }
  r.phase = Phase::build;
  return {};
}

// Checks one capture and adds its figures to r.pass under the name in shot. rect is in points, the
// image in pixels, and q converts between them. "Ruhe" has to be measured before "Bewegung" in the
// same pass, because the second compares its checksum with the first.
grundlage::Result<void> measure_window_image(ViewRunState& r, const app::EditorState& s,
                                             const studio::ShellState& shell,
                                             const plattform::bild::Image& image, std::string_view shot,
                                             float q) {
  const int W = image.width, H = image.height;
  if (gpu_run_fixes_window(r.mode) && (W != 1920 || H != 1200))
    return grundlage::fail("Die Bilddatei hat " + std::to_string(W) + " × " + std::to_string(H) +
                           " Pixel. Der Referenzlauf erfordert 1920 × 1200.");
  const std::uint64_t p = r.passes_done, passes = view_run_plan(r.mode).passes;
  const bool endurance = is_endurance_run(r.mode);
  // Endurance runs keep the images of the first two and last two passes; with 120 passes these are
  // indices 0, 1, 118 and 119. The others are still measured, and their "datei" is null.
  const bool saved = !(endurance && p > 1 && p + 2 < passes);
  std::string file;
  if (endurance) {
    // Pads to three digits so that the files sort in order: pass index 6 becomes "Dauer-007". The
    // size test keeps the unsigned subtraction from wrapping for longer numbers.
    const std::string number = std::to_string(p + 1);
    file = "Dauer-" + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
  } else {
    file = view_run_label(r.mode, p);
  }
  file += "-" + std::string(shot) + ".png";
  // Written before the content checks below, so that a kept image which fails one of them is still
  // there to look at.
  if (saved)
    if (auto ok = plattform::bild::write_png(r.folder / file, image); !ok) return ok;

  const std::array<float, 4> rect = pane_rect(s.view);
  // Cuts away the pane's border and the strips above and below the model, then limits the area to
  // the image. With q = 1.5, a left edge at 100 points gives (100 + 4) × 1.5 = 156 pixels.
  auto px = [&](double v) { return v <= 0 ? std::int64_t(0) : std::int64_t(v); };
  const std::int64_t x0 = px((double(rect[0]) + 4) * q),
                     x1 = std::min<std::int64_t>(px((double(rect[2]) - 4) * q), W);
  const std::int64_t y0 = px((double(rect[1]) + 58) * q),
                     y1 = std::min<std::int64_t>(px((double(rect[3]) - 54) * q), H);
  // An empty or reversed area must stop here; the row pointer and the byte count below rely on x0
  // < x1.
  if (x0 >= x1 || y0 >= y1) return grundlage::fail("Modellfenster zu klein oder außerhalb der Aufnahme");
  // The checksum runs on from row to row over the cut area alone, so changes elsewhere in the
  // window, such as in a toolbar, do not count as a changed model view.
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uint64_t contrast = 0;
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::uint8_t* row = image.rgba.data() + (std::size_t(y) * std::size_t(W) + std::size_t(x0)) * 4;
    crc = crc32(crc, row, uInt((x1 - x0) * 4));
    for (std::int64_t x = 0; x < x1 - x0; ++x) {
      const std::uint8_t* px4 = row + x * 4;
      // One channel below its threshold is enough to count as model content: (210, 205, 190)
      // counts, (202, 202, 195) does not. Alpha plays no part.
      if (px4[0] < 202 || px4[1] < 202 || px4[2] < 195) ++contrast;
    }
  }

  if (shot == "Bewegung" && is_target_pass(r)) {
    const raumansicht::SceneWindow* pane = existing_pane(shell);
    const auto m = pane ? raumansicht::measure_focus_target(*pane, s, rect[2] - rect[0], rect[3] - rect[1], q)
                        : std::nullopt;
    if (!m) return grundlage::fail("Zielaufnahme fehlt.");
    json::Object target;
    target["abweichung_px"] = f32(m->offset_px);
    target["pixel_pro_meter"] = f32(m->px_per_m);
    target["zoom"] = f32(m->zoom);
    target["breite_m"] = 4.5;
    target["tiefe_m"] = 6.0;
    r.pass["ziel"] = std::move(target);
    // The negated comparisons also reject NaN, which a plain offset_px > 1 would let through. The
    // measured values are already in r.pass at this point.
    if (!(m->offset_px <= 1.0f) || !(m->px_per_m >= 20.0f) || !(m->zoom >= 16.0f))
      return grundlage::fail("Zielraum verfehlt · " + fixed(m->offset_px, 2) + " px · " +
                             fixed(m->px_per_m, 2) + " px/m · " + fixed(m->zoom, 1) + "×");
  }

  json::Object o;
  o["datei"] = saved ? json::Value(file) : json::Value(nullptr);
  o["bild_px"] = json::Array{std::uint64_t(W), std::uint64_t(H)};
  o["modellbereich_px"] = json::Array{x0, y0, x1, y1};
  o["kontrastpunkte"] = contrast;
  o["crc32"] = std::uint64_t(crc);
  r.pass[std::string(shot)] = std::move(o);
  // At least 100 pixels must stand out from the light background, otherwise the capture is taken
  // as empty.
  if (contrast <= 99) return grundlage::fail("Zu wenig Modellinhalt in " + file);
  // Equal checksums for rest and motion mean that the picture in the pane did not change although
  // the camera was moved. The comparison is skipped if the rest entry is absent.
  if (shot == "Bewegung") {
    const json::Object* rest = r.pass.contains("Ruhe") ? r.pass.at("Ruhe").get<json::Object>() : nullptr;
    const std::uint64_t* before =
        rest && rest->contains("crc32") ? rest->at("crc32").get<std::uint64_t>() : nullptr;
    if (before && *before == std::uint64_t(crc))
      return grundlage::fail("Die Kamera hat das Fensterbild nicht geändert.");
  }
  return {};
}

// Does at most one phase's work per call; a plain return without error means "call again next
// frame". The pane's failure and the time limit are tested before the phase, so waiting for a
// build or a capture cannot go on forever. A limit of 138 trips at 139 whole seconds.
grundlage::Result<void> run_gpu_view_check(ViewRunState& r, app::EditorState& s,
                                           const app::WindowCalls& calls, studio::ShellState& shell) {
  raumansicht::SceneWindow& pane = pane_of(shell);
  const ViewRunPlan plan = view_run_plan(r.mode);
  const auto now = Clock::now();
  if (pane.failed) return grundlage::fail("3D-Aufbau fehlgeschlagen");
  const double since_pass = std::chrono::duration<double>(now - r.pass_start).count();
  if (whole_seconds_between(r.pass_start, now) > std::int64_t(plan.limit_s))
    return grundlage::fail("Zeitlimit für 3D-Aufbau oder Fensteraufnahme erreicht");
  const bool fixed_window = gpu_run_fixes_window(r.mode);

  switch (r.phase) {
    case Phase::build: {
      if (fixed_window) {
        const ImGuiIO& io = ImGui::GetIO();
        const float q = pixels_per_point();
        const long w = std::lround(io.DisplaySize.x * q), h = std::lround(io.DisplaySize.y * q);
        // The size is requested again on each frame until it fits, for up to 30 s. The request is
        // in points: at 1.5 pixels per point it asks for 1280 × 800. Resetting frames_at_size
        // makes the three frames required below consecutive ones.
        if (w != 1920 || h != 1200) {
          r.frames_at_size = 0;
          if (since_pass > 30)
            return grundlage::fail("Auflösung " + std::to_string(w) + " × " + std::to_string(h) +
                                   " statt 1920 × 1200.");
          plattform::fenster::request_inner_size(int(std::lround(1920 / q)), int(std::lround(1200 / q)));
          return {};
        }
      }
      ++r.frames_at_size;
      if (fixed_window && r.frames_at_size < 3) return {};
      const double pass_ms = ms_between(r.pass_start, now);
      const double ui_ms = ms_between(r.record.ui_start, now);
      // A provisional GPU picture counts as the first view once the pane's current stamp is the
      // one last painted, not when its buffers merely exist. pass_ms runs from the start of the
      // pass, ui_ms from the start of the interface, and the first picture is kept once for the
      // whole run.
      if (pane.provisional && !pane.cpu_mode && !pane.failed && pane.built && pane.built->handle &&
          pane.frame_stamp != 0 && pane.frame_stamp == pane.stats->last_painted_generation.load() &&
          !r.pass.contains("erstansicht_ms")) {
        r.pass["erstansicht_ms"] = finite_number(pass_ms);
        r.pass["erstansicht"] = std::string("GPU · Wände, Öffnungen und Platten");
        if (!r.record.first_picture_ms) r.record.first_picture_ms = ui_ms;
      }
      if (!raumansicht::is_3d_view_current(pane)) return {};
      // Both sides equal means a mismatch: a CPU pass with the GPU path active, or a GPU pass
      // without it.
      if (is_cpu_pass(r) == gpu_path_active(pane))
        return grundlage::fail("Der aktive Renderpfad stimmt nicht mit dem Prüfauftrag überein.");
      if (!r.record.first_picture_ms) r.record.first_picture_ms = ui_ms;
      r.pass["ansicht_bereit_ms"] = finite_number(pass_ms);
      // No provisional picture was caught, so the complete view is also the first one and both
      // times are the same.
      if (!r.pass.contains("erstansicht_ms")) {
        r.pass["erstansicht_ms"] = finite_number(pass_ms);
        r.pass["erstansicht"] = std::string("Vollständig");
      }
      r.pass["gpu_uploads_bis_start"] = pane.stats->buffer_builds.load();
      const std::array<std::uint64_t, 7> f = raumansicht::read_scene_figures(*pane.stats);
      json::Object buffers;
      buffers["einzeln_stride"] = std::uint64_t(56);
      buffers["vorher_bytes"] = f[0];
      buffers["jetzt_bytes"] = f[1];
      buffers["typen"] = f[2];
      buffers["einbauten"] = f[3];
      buffers["teilkoerper"] = f[4];
      buffers["einzeln_bytes"] = f[5];
      buffers["geteilt_bytes"] = f[6];
      buffers["index_bytes"] = std::uint64_t(3840);
      buffers["alter_index_bytes"] = std::uint64_t(60);
      r.pass["puffer"] = std::move(buffers);
      r.phase = Phase::rest_shot;
      plattform::fenster::request_screenshot();
      return {};
    }
    case Phase::rest_shot: {
      auto shot = plattform::fenster::take_screenshot();
      if (!shot) return {};
      // The window changed size between request and capture. The pass goes back to build and drops
      // its first-view time, which was measured at the wrong size. The run's first picture is
      // cleared in pass 0 alone, as later passes must not replace it.
      if (fixed_window && (shot->width != 1920 || shot->height != 1200)) {
        r.phase = Phase::build;
        r.frames_at_size = 0;
        if (r.passes_done == 0) r.record.first_picture_ms.reset();
        r.pass.erase("erstansicht_ms");
        const float q = pixels_per_point();
        plattform::fenster::request_inner_size(int(std::lround(1920 / q)), int(std::lround(1200 / q)));
        return {};
      }
      if (auto ok = measure_window_image(r, s, shell, *shot, "Ruhe", pixels_per_point()); !ok) return ok;
      // The clock and the counter readings start after the rest image has been measured and
      // written, so that this work does not show up as a slow first frame.
      r.motion_start = Clock::now();
      gpu::start_frame_times(*pane.stats);
      r.motion_counters = {
          pane.stats->painted_frames.load(), pane.stats->buffer_builds.load(), pane.previews_shown};
      r.ui_frame_times.clear();
      // Laps booked before the motion are no part of it.
      (void)zeitmessung::take_frame_phases();
      r.phase = Phase::motion;
      s.view.view3d.camera.yaw = -0.649f;
      return {};
    }
    case Phase::motion: {
      const double h = std::chrono::duration<double>(now - r.motion_start).count(), d = plan.motion_s;
      app::PlanOrbitView& c = s.view.view3d.camera;
      // The yaw follows elapsed time, not the number of frames, so slow and fast renderers travel
      // the same path. The cap at d fixes the end: 8 s at 0.235 rad/s lead from -0.65 to 1.23,
      // however late the last frame comes.
      c.yaw = float(std::min(h, d) * 0.235 - 0.65);
      if (is_target_pass(r)) {
        if (!c.focus_target) return grundlage::fail("Fehlender Zielpunkt");
        // The approach is finished after 80 % of the motion, for d = 8 after 6.4 s; for the rest
        // of it the camera just turns around the room with pitch 1.21.
        const double a = smoothstep(std::min(1.0, h / (0.8 * d)));
        c.focus_target->scale = float(a);
        c.pitch = float(0.56 + 0.65 * a);
        r.pass["pitch_ende"] = f32(c.pitch);
      } else if (is_zoom_motion_pass(r)) {
        // Zoom rises from 1 to 10 while the pan moves to (0.1, -1.1); halfway through, a is 0.5
        // and the zoom 5.5.
        const double a = smoothstep(std::min(1.0, h / d));
        c.zoom = float(1 + 9 * a);
        c.pan_x = float(0.1 * a);
        c.pan_y = float(-1.1 * a);
        r.pass["zoom_ende"] = f32(c.zoom);
      }
      // Tested after the camera was set, so the last step still puts it at its end position before
      // the motion capture is requested.
      if (h < d) return {};
      return finish_motion(r, s.view, pane, h);
    }
    case Phase::motion_shot: {
      auto shot = plattform::fenster::take_screenshot();
      if (!shot) return {};
      if (auto ok = measure_window_image(r, s, shell, *shot, "Bewegung", pixels_per_point()); !ok) return ok;
      // The finished pass moves into the record and r.pass is left empty. The index goes up after
      // measuring, which still needs the old one for file name and pass type, and before
      // load_gpu_run_model, which reads the new one.
      r.record.passes.emplace_back(std::exchange(r.pass, json::Object{}));
      ++r.passes_done;
      if (r.passes_done >= plan.passes) {
        if (auto ok = write_view_run_record(r.record, r.folder, "abgeschlossen", std::nullopt); !ok)
          return ok;
        r.done = true;
        r.rooms.reset();
        s.session.closing = true;
        plattform::fenster::request_close();
        return {};
      }
      // Saving after each pass keeps the finished ones on disk if a later pass fails or the
      // program ends early.
      if (auto ok = write_view_run_record(r.record, r.folder, "läuft", std::nullopt); !ok) return ok;
      return load_gpu_run_model(r, s, calls, shell);
    }
  }
  return {};
}

// The run is stored last: if loading or the first write fails, nothing is registered for this
// context and step_view_run will not find a half-prepared run.
grundlage::Result<void> start_view_run(app::EditorState& s, const app::WindowCalls& calls,
                                       studio::ShellState& shell, ImGuiContext* gui, std::uint8_t mode,
                                       json::Value adapter, std::filesystem::path folder,
                                       Clock::time_point ui_start, ViewRunModels models) {
  auto run = std::make_shared<ViewRun>();
  ViewRunState& r = run->state;
  r.mode = mode;
  r.folder = std::move(folder);
  r.models = models;
  r.record.adapter = std::move(adapter);
  r.record.ui_start = ui_start;
  if (auto ok = load_gpu_run_model(r, s, calls, shell); !ok) return ok;
  if (auto ok = write_view_run_record(r.record, r.folder, "läuft", std::nullopt); !ok) return ok;
  store_view_run_state(gui, std::move(run));
  return {};
}

grundlage::Result<void> step_view_run(app::EditorState& s, const app::WindowCalls& calls,
                                      studio::ShellState& shell, ImGuiContext* gui) {
  std::shared_ptr<ViewRun> run = load_view_run_state(gui);
  if (!run) return grundlage::fail("Prüflauf wurde nicht initialisiert.");
  std::lock_guard lock(run->mutex);
  ViewRunState& r = run->state;
  if (r.done) return {};
  // The pass label goes in front of the error text. The result of writing the record is ignored on
  // purpose, so that a failed write cannot hide the error that ended the run.
  if (auto ok = run_gpu_view_check(r, s, calls, shell); !ok) {
    const std::string message = view_run_label(r.mode, r.passes_done) + " · " + ok.error().text;
    (void)write_view_run_record(r.record, r.folder, "Fehler", message);
    return grundlage::fail(message);
  }
  // The phases poll for builds, captures and elapsed time, so an editor without input must keep
  // drawing; without this request the run could stand still.
  if (!r.done) plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  if (r.phase == Phase::motion) zeitmessung::start_frame_phase();
  return {};
}

// Drops the time unless a run exists and its camera is moving, since ui_frame_times feeds the p50
// and p95 of the motion.
void note_editor_frame(ImGuiContext* gui, double ms) {
  std::shared_ptr<ViewRun> run = load_view_run_state(gui);
  if (!run) return;
  std::lock_guard lock(run->mutex);
  if (run->state.phase == Phase::motion) run->state.ui_frame_times.push_back(ms);
}

}  // namespace ortval::raum::messfenster
