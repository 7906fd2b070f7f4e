/*
 * Drives a scripted measurement through the GUI's frame loop, with one stored run per GUI context
 * that advances by one frame per call under its mutex. Each frame handles the time limit, a due
 * screenshot, the window size and the panel, then hands over to a state machine that goes on from
 * step 1 once the cloud view is open. Every step change also resets the phase instant, from which
 * the timed waits count. The cloud comes from a job on another thread, which shares the timing
 * object with the run. A failure travels up as a result and ends the process.
 */
#include "ortval-plan/src/programm/laserscan/wolken/lauf/lauf.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <system_error>

#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gpu/adapter.hpp"
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/programm/journal/probe/probe.hpp"
#include "ortval-plan/src/programm/raum/messfenster/run_frame.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan {

namespace json = grundlage::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using grundlage::fail;

namespace {

// The GUI context's entries under the toolkit id of their key text.
using RunKey = std::pair<ImGuiContext*, ImGuiID>;
// Built at first use and kept until the process ends. The mutex inside a run guards that run's
// state, not this map, so lookups and stores belong on one thread.
std::map<RunKey, std::shared_ptr<CloudGpuRun>>& run_slots() {
  static std::map<RunKey, std::shared_ptr<CloudGpuRun>> slots;
  return slots;
}
// The length is passed along, so the key text needs no terminating zero.
RunKey run_key(ImGuiContext* gui) {
  return {gui, ImHashStr(kCloudGpuRunKey.data(), kCloudGpuRunKey.size())};
}

// Signed: the result is negative when `b` lies before `a`.
double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Falls back to 1 for a scale of zero or less, because step 0 divides the target size by this
// value.
float pixels_per_point() {
  const float p = ImGui::GetIO().DisplayFramebufferScale.x;
  return p > 0 ? p : 1.0f;
}

json::Value xyz(const ScanPoint& p) {
  return json::Array{p.x, p.y, p.z};
}

// Compared without tolerance: a point read back from the tiles must equal the one generated from
// its row, so a coordinate rounded on the way counts as another point.
bool same_point(const ScanPoint& a, const ScanPoint& b) {
  return a.record == b.record && a.station == b.station && a.x == b.x && a.y == b.y && a.z == b.z &&
         a.colour == b.colour;
}

// The detail view's draw list without the moving budget, and its projection.
std::pair<CloudProjection, std::vector<SharedTile>> detail_draw_list(const CloudGpuRunState& run) {
  // Needs an open view. Until the window has recorded a rectangle, the projection is fitted to an
  // empty one.
  const CloudView& view = *run.window.view;
  const CloudProjection projection =
      fit_cloud_projection(run.window.camera, view.bounds, run.window.last_rect.value_or(ScreenRect{}));
  return {projection, collect_drawn_tiles(*view.stream, projection, false)};
}

std::uint64_t point_sum(const std::vector<SharedTile>& tiles) {
  std::uint64_t n = 0;
  for (const SharedTile& t : tiles) n += t->points.size();
  return n;
}

// An empty list of wanted tiles would satisfy the test below, so a stream that has received
// nothing is turned away first.
bool wanted_tiles_loaded(const TileStream& s) {
  if (s.received == 0) return false;
  return std::all_of(
      s.wanted.begin(), s.wanted.end(), [&](std::size_t page) { return s.loaded.count(page) > 0; });
}

grundlage::Result<void> write_text(const fs::path& path, std::string_view bytes) {
  return dateien::write_file_atomically(path.string(), bytes);
}

// Steps 1 … 6 once the cloud view exists; `m` milliseconds since the phase began.
grundlage::Result<void> advance_steps(CloudGpuRunState& run, app::Session& state, Clock::time_point now,
                                      Clock::time_point ready) {
  // The caller returns early while there is no view, so this dereference holds in every step.
  CloudView& view = *run.window.view;
  DrawStats& stats = *view.stats;
  const double m = ms_between(run.phase, now);
  // Read once, so that the step compares and remembers the same count even if the atomic moves on
  // meanwhile.
  const std::uint64_t painted = stats.painted_frames.load();
  switch (run.step) {
    case 1:
      // Waits for the first painted image, then turns the camera a little, so that step 2 can time
      // the first images of a changed view.
      if (painted == 0) return {};
      run.first_view_ms = ms_between(ready, now);
      run.remembered_frames = painted;
      run.window.camera.yaw += 0.19;
      run.phase = now, run.step = 2;
      return {};
    case 2:
      if (painted < run.remembered_frames + 2) return {};
      // Zero marks the first pass: it takes the time, requests the screenshot and stays in step 2.
      // No step runs until that image is saved, and the next pass then falls through to start the
      // orbit.
      if (run.overview_ms == 0) {
        run.overview_ms = ms_between(ready, now);
        request_window_screenshot(run, "01-Uebersicht");
        return {};
      }
      {
        std::lock_guard lock(stats.instants_mutex);
        // The list exists for the orbit alone: created here, taken out and reset in step 3. The
        // reserve covers 1500 instants in 8 seconds, about 187 images a second, before the vector
        // has to grow during the measurement.
        stats.instants.emplace();
        stats.instants->reserve(1500);
      }
      // Both halves start with the same count; step 3 overwrites the second, so their difference
      // is the uploads during the orbit.
      run.uploads = std::pair{stats.tile_uploads.load(), stats.tile_uploads.load()};
      run.phase = now, run.step = 3;
      return {};
    case 3: {
      // The orbit lasts 8 seconds; advance_cloud_gpu_run moves the camera meanwhile.
      if (m <= 8000) return {};
      std::vector<Clock::time_point> instants;
      {
        // The lock covers just the handover. Resetting the optional ends the recording, and the
        // evaluation below works on the moved-out list.
        std::lock_guard lock(stats.instants_mutex);
        if (stats.instants) instants = std::move(*stats.instants);
        stats.instants.reset();
      }
      if (run.uploads) run.uploads->second = stats.tile_uploads.load();
      std::vector<double> more = frame_intervals_ms(instants);
      run.intervals.insert(run.intervals.end(), more.begin(), more.end());
      // Twelve intervals need thirteen recorded instants; with fewer, the quantiles would say
      // little.
      if (run.intervals.size() < 12) return fail("Zu wenige GPU-Bilder.");
      // Replaces the whole camera, so the detail view does not depend on where the orbit stopped.
      run.window.camera = ViewCamera{0, 0, 0, 0, 67};
      run.phase = now, run.step = 4;
      return {};
    }
    case 4: {
      // The minimum wait keeps the check from passing at once on the tile list left over from the
      // orbit. Loading may take up to 40 seconds before the run fails.
      if (!(m > 160 && wanted_tiles_loaded(*view.stream))) {
        if (m > 40'000) return fail("Keine vollständigen Punktkacheln geladen.");
        return {};
      }
      const auto [projection, tiles] = detail_draw_list(run);
      // Holds pointers into the tiles, so `tiles` must stay alive until both picks are done.
      std::vector<const std::vector<ScanPoint>*> lists;
      for (const SharedTile& t : tiles) lists.push_back(&t->points);
      // The measured time covers generating, projecting and picking the two targets, but not
      // collecting the tiles above.
      const Clock::time_point choice_start = Clock::now();
      const std::array<ScanPoint, 2> targets = target_points(kCloudRunTargetA, kCloudRunTargetB);
      std::array<ScanPoint, 2> picks;
      const float ppp = pixels_per_point();
      for (std::size_t i = 0; i < 2; ++i) {
        // Projection and picking work in window points, while the recorded target is in physical
        // pixels: at scale 2, (400.5, 300) is stored as (801, 600).
        const auto [sx, sy] = cloud_point_to_screen(projection, {targets[i].x, targets[i].y, targets[i].z});
        const std::array<float, 2> at{sx * ppp, sy * ppp};
        run.targets.push_back(at);
        const std::optional<ScanPoint> pick = pick_screen_point(projection, lists, {}, sx, sy, 3.4f);
        if (!pick) return fail("Ziel in der geladenen Punktwolke fehlt.");
        // Hitting a neighbouring point is a failure too, even if it lies as close to the spot on
        // the screen.
        if (!same_point(*pick, targets[i]))
          return fail(wrong_target_text(pick->record, targets[i].record, at));
        picks[i] = *pick;
      }
      run.choice_ms = ms_between(choice_start, Clock::now());
      // Starts from an empty pair, so the two choices become A and B in this order.
      run.window.measuring = MeasuringPair{};
      choose_measuring_point(run.window.measuring, picks[0]);
      choose_measuring_point(run.window.measuring, picks[1]);
      run.wait_ms = m;
      // Step 5 waits for four more painted images from here, so that the chosen pair is on screen
      // before the screenshot is requested.
      run.remembered_frames = painted;
      run.phase = now, run.step = 5;
      return {};
    }
    case 5:
      if (painted < run.remembered_frames + 4) return {};
      request_window_screenshot(run, "02-Mass");
      run.phase = now, run.step = 6;
      return {};
    case 6: {
      const MeasuringPair& pair = run.window.measuring;
      // Guards the dereferences below, as the pair stays in the window's state over several
      // frames.
      if (!pair.a || !pair.b) return fail("Punktbudget oder Messwert stimmt nicht.");
      // Collected again because frames have passed since the picks; the budget check should count
      // the current draw list.
      const auto [projection, tiles] = detail_draw_list(run);
      const std::uint64_t drawn = point_sum(tiles);
      // Checked before anything is written, so a failed check leaves neither of the two result
      // files behind.
      if (auto ok = check_cloud_measurement(drawn, *pair.a, *pair.b); !ok) return ok;
      const json::Value record = cloud_measurement_record(run, drawn);
      if (auto ok = write_text(run.folder / "Messung.json", json::write_pretty(record)); !ok) return ok;
      if (auto ok = write_text(run.folder / "Messpunkte.csv",
                               write_measuring_points_csv(view.hash, *pair.a, *pair.b));
          !ok)
        return ok;
      // No case handles step 7, so frames that still arrive before the window closes change
      // nothing more here.
      run.phase = now, run.step = 7;
      state.closing = true;
      plattform::fenster::request_close();
      return {};
    }
    default:
      return {};
  }
}

}  // namespace

// Hands out shared ownership, so the caller's run stays alive even if the entry is replaced
// meanwhile.
std::shared_ptr<CloudGpuRun> cloud_gpu_run_state(ImGuiContext* gui) {
  const auto it = run_slots().find(run_key(gui));
  return it == run_slots().end() ? nullptr : it->second;
}

// Replaces a run already stored for the context; start_cloud_gpu_run avoids that by looking first.
void store_cloud_gpu_run(ImGuiContext* gui, std::shared_ptr<CloudGpuRun> run) {
  run_slots()[run_key(gui)] = std::move(run);
}

// The run is stored as the last step, so a failure on the way leaves the context without one and a
// later call can start afresh.
grundlage::Result<void> start_cloud_gpu_run(ImGuiContext* gui, const fs::path& base,
                                            const std::optional<fs::path>& folder) {
  if (cloud_gpu_run_state(gui)) return {};
  const auto format = gpu::load_shared_target_format(gui);
  if (!format) return fail("GPU fehlt.");
  auto run = std::make_shared<CloudGpuRun>();
  CloudGpuRunState& s = run->state;
  s.test_folder = base / "Test" / "GPU-06";
  if (folder) {
    s.folder = *folder;
  } else {
    // Skipped when the caller names a folder; fail_cloud_gpu_run therefore creates the test folder
    // itself.
    std::error_code ec;
    fs::create_directories(s.test_folder, ec);
    if (ec) return fail(grundlage::system_error_text(ec));
    auto made = journal::create_run_folder(s.test_folder);
    if (!made) return std::unexpected(made.error());
    s.folder = *made;
  }
  s.adapter = raum::messfenster::adapter_record(plattform::gpu::read_adapter_info(),
                                                gpu::target_format_name(*format));
  s.cloud_file = test_cloud_path(base);
  s.source = duzurazoruz::passung::synthetic_scan_source();
  // Both clocks begin together, but `start` stays fixed for the overall limit while `phase` moves
  // with each step.
  s.start = s.phase = Clock::now();
  store_cloud_gpu_run(gui, std::move(run));
  return {};
}

void fail_cloud_gpu_run(const fs::path& test_folder, std::string_view message) {
  {
    // The inner block closes the stream and so writes out its buffer, which the exit below would
    // not do. Errors are dropped, since the message still goes to standard error.
    std::error_code ec;
    fs::create_directories(test_folder, ec);
    std::ofstream out(test_folder / "Fehler.txt", std::ios::binary | std::ios::trunc);
    out << message;
  }
  std::cerr << message << "\n" << std::flush;
  // Ends the process without destructors or exit handlers, so neither the run's held mutex nor a
  // working preparation thread can delay it.
  std::_Exit(2);
}

void step_cloud_gpu_run(app::EditorState& state, studio::ShellParts shell, ImGuiContext* gui) {
  const std::shared_ptr<CloudGpuRun> run = cloud_gpu_run_state(gui);
  // Without a run there is no stored test folder, so the path is built from the compiled-in base
  // folder.
  if (!run) fail_cloud_gpu_run(fs::path(ORTVAL_BASE_DIR) / "Test" / "GPU-06", "Prüfauftrag fehlt.");
  // Held for the whole frame, including the panel drawn inside it.
  std::lock_guard lock(run->mutex);
  if (auto ok = advance_cloud_gpu_run(run->state, state, shell); !ok)
    fail_cloud_gpu_run(run->state.test_folder, ok.error().text);
}

// Holds one name at a time: a second request before the image has arrived would replace the first
// name.
void request_window_screenshot(CloudGpuRunState& run, std::string_view name) {
  run.pending_screenshot = std::string(name) + ".png";
  plattform::fenster::request_screenshot();
}

grundlage::Result<void> advance_cloud_gpu_run(CloudGpuRunState& run, app::EditorState& state,
                                              studio::ShellParts shell) {
  // The run steps in place of the editor frame, so the runner's round of the frame comes first here.
  grundlage::job_runner().take_finished();
  // One instant for the whole frame, so the limits, the orbit angle and the step times agree with
  // each other.
  const Clock::time_point now = Clock::now();
  if (ms_between(run.start, now) > 700'000) return fail("Zeitlimit bei der Punktwolke.");
  // Asks for the next frame at once; the run counts painted images and must go on without any user
  // input.
  plattform::fenster::request_repaint_after(std::chrono::duration<double>(0));
  if (run.pending_screenshot) {
    if (std::optional<plattform::bild::Image> shot = plattform::fenster::take_screenshot()) {
      const std::string name = std::move(*run.pending_screenshot);
      // Moving the text out leaves the optional set, so it needs this reset; otherwise the steps
      // would stay held back.
      run.pending_screenshot.reset();
      if (auto ok = check_screenshot_size(shot->width, shot->height); !ok) return ok;
      if (auto ok = plattform::bild::write_png(run.folder / name, *shot); !ok) return ok;
    }
  }
  if (run.step == 0) {
    const ImGuiIO& io = ImGui::GetIO();
    const float p = pixels_per_point();
    // Compares physical pixels, but requests window points: at scale 1.25 the request is 1536 ×
    // 960, which gives 1920 × 1200 pixels.
    if (std::lround(io.DisplaySize.x * p) != 1920 || std::lround(io.DisplaySize.y * p) != 1200) {
      if (ms_between(run.start, now) > 35'000) return fail("Keine passende Fenstergröße.");
      // Restarts the count, so the five frames waited below must match the size one after another.
      run.counter = 0;
      plattform::fenster::request_inner_size(int(std::lround(1920 / p)), int(std::lround(1200 / p)));
      return {};
    }
    // The values 0 to 4 return, so the preparation starts in the sixth matching frame.
    if (run.counter++ < 5) return {};
    start_cloud_preparation(run.window, run.timing, run.cloud_file, run.source);
    run.phase = now, run.step = 1;
  }
  if (run.step == 3) {
    // The angle follows elapsed time, not the frame count, so a slow machine turns through the
    // same path with fewer images. Yaw runs from −0.49 to about 3.91 in 8 seconds, and pitch
    // swings between 0.24 and 0.48.
    const double t = std::chrono::duration<double>(now - run.phase).count();
    run.window.camera.yaw = t * 0.55 - 0.49;
    run.window.camera.pitch = 0.12 * std::sin(t * 1000 / 800) + 0.36;
  }
  studio::show_central_panel(state, shell, [&run] { show_test_cloud_panel(run.window); });
  // Looked at after the panel has been drawn, so its errors count in the same frame; a preparation
  // thread that failed to start arrives here as well.
  if (run.window.message && run.window.message_is_error) return fail(*run.window.message);
  if (!run.window.view) return {};
  // The preparation marks this instant before it opens the file, so an open view is expected to
  // have one.
  const std::optional<Clock::time_point> ready = run.timing->file_ready();
  if (!ready) return fail("Keine Startzeit.");
  if (run.window.view->stats->painted_frames.load() == 0 && ms_between(*ready, now) > 10'000)
    return fail("Kein Messpunkt auf der GPU.");
  // Keeps camera and measurement unchanged until the image is saved; step 6 thus writes its
  // results after the second screenshot.
  if (run.pending_screenshot) return {};
  return advance_steps(run, state.session, now, *ready);
}

// Gives one value fewer than there are instants, and an empty list for none or one: 0, 16 and 33
// ms become 16 and 17.
std::vector<double> frame_intervals_ms(const std::vector<Clock::time_point>& instants) {
  std::vector<double> out;
  for (std::size_t i = 1; i < instants.size(); ++i) {
    const auto d = instants[i] - instants[i - 1];
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(d);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d - s);
    out.push_back((double(s.count()) + double(ns.count()) / 1e9) * 1000);
  }
  return out;
}

// Expects ascending order. With 12 values, q = 0.5 gives index 5 and q = 0.95 gives ⌈11.4⌉ − 1 =
// 11, the last. An empty list gives −1 and so no value.
std::optional<double> interval_quantile(const std::vector<double>& sorted, double q) {
  const double position = std::ceil(double(sorted.size()) * q) - 1;
  if (!(position >= 0) || position >= double(sorted.size())) return std::nullopt;
  return sorted[std::size_t(position)];
}

// Generated from the row numbers and not read from the file, which makes them an independent
// yardstick for the picked points.
std::array<ScanPoint, 2> target_points(std::uint64_t row_a, std::uint64_t row_b) {
  return {duzurazoruz::passung::synthetic_scan_point(row_a),
          duzurazoruz::passung::synthetic_scan_point(row_b)};
}

void start_cloud_preparation(CloudWindowState& window, std::shared_ptr<CloudRunTiming> timing,
                             const fs::path& file, const duzurazoruz::kacheln::Source& source) {
  window.job.reset();
  CloudImportJob job;
  // The job captures copies of the path and the source and a share of the timing, because it may
  // outlive the references passed in.
  auto started = grundlage::job_runner().start(
      "Punktwolke vorbereiten", [file, source, timing](const grundlage::CancelFlag& cancel) {
        return run_test_cloud_preparation(file, source, cancel, *timing);
      });
  if (!started) {
    window.message = started.error().text;
    window.message_is_error = true;
    return;
  }
  job.job = std::move(*started);
  window.job = std::move(job);
}

grundlage::Result<void> check_cloud_measurement(std::uint64_t drawn_points, const ScanPoint& a,
                                                const ScanPoint& b) {
  // The distance must be exactly 0.5, without tolerance, and a draw of exactly the budget still
  // passes.
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  if (drawn_points > kCloudRunBudget || b.z != a.z || std::sqrt(dx * dx + dy * dy + dz * dz) != 0.5)
    return fail("Punktbudget oder Messwert stimmt nicht.");
  return {};
}

std::string wrong_target_text(std::uint64_t picked_row, std::uint64_t target_row,
                              const std::array<float, 2>& at) {
  char where[64];
  std::snprintf(where, sizeof where, "[%.1f %.1f]", double(at[0]), double(at[1]));
  return "Messpunkt #" + std::to_string(picked_row) + " statt #" + std::to_string(target_row) + " an " +
         where;
}

grundlage::Result<void> check_screenshot_size(int width, int height) {
  if (width == 1920 && height == 1200) return {};
  return fail("Bildgröße [" + std::to_string(width) + ", " + std::to_string(height) + "] statt 1920 × 1200.");
}

json::Value cloud_measurement_record(const CloudGpuRunState& run, std::uint64_t detail_points) {
  const CloudView& view = *run.window.view;
  const TileView& cloud = *view.cloud;
  const DrawStats& stats = *view.stats;
  const ScanPoint& a = *run.window.measuring.a;
  const ScanPoint& b = *run.window.measuring.b;
  const auto ready = run.timing->file_ready();
  // Sorts a copy, since the record lists the intervals in the order they were measured.
  std::vector<double> sorted = run.intervals;
  std::sort(sorted.begin(), sorted.end());
  const std::optional<double> median = interval_quantile(sorted, 0.5), p95 = interval_quantile(sorted, 0.95);
  // JSON has no number for infinity or NaN, so these become null, like a missing value.
  auto number = [](std::optional<double> v) {
    return v && std::isfinite(*v) ? json::Value(*v) : json::Value(nullptr);
  };

  json::Array intervals(run.intervals.begin(), run.intervals.end());
  json::Array pages;
  for (const auto& [page, tile] : view.stream->loaded) pages.emplace_back(std::uint64_t(page));
  json::Array pixels;
  for (const auto& t : run.targets) pixels.emplace_back(json::Array{t[0], t[1]});
  const FindingSource source{cloud.source.hash,
                             cloud.source.bounds.min,
                             cloud.source.bounds.max,
                             cloud.source.points,
                             cloud.source.records,
                             cloud.source.unit};
  // The image count is one more than the intervals, as each interval lies between two images. The
  // rate comes from the median: 16 ms gives 62.5 images a second.
  json::Object orbit{
      {"upload_vor_nach",
       run.uploads ? json::Value(json::Array{run.uploads->first, run.uploads->second})
                   : json::Value(nullptr)},
      {"bilder", std::uint64_t(run.intervals.size() + 1)},
      {"median_fps", median && *median > 0 ? json::Value(1000 / *median) : json::Value(nullptr)},
      {"p95_ms", number(p95)},
      {"intervalle_ms", std::move(intervals)},
  };
  json::Object detail{
      {"kacheln", std::move(pages)},
      {"punkte", detail_points},
      {"budget", kCloudRunBudget},
      {"warten_ms", run.wait_ms},
      {"uploads", stats.tile_uploads.load()},
      {"eingereicht", stats.points_drawn.load()},
  };
  // The distance can be a constant because step 6 calls check_cloud_measurement first, which
  // accepts exactly 0.5.
  json::Object mass{
      {"punktnummern", json::Array{a.record, b.record}},
      {"orte", json::Array{xyz(a), xyz(b)}},
      {"pixel", std::move(pixels)},
      {"abstand_m", 0.5},
      {"delta_z_m", b.z - a.z},
      {"auswahl_ms", run.choice_ms},
  };
  return json::Object{
      {"version", "0.9.9"},
      {"adapter", run.adapter},
      {"pixel", json::Array{1920, 1200}},
      {"quelldaten", finding_source_to_json(source)},
      {"datei_byte", cloud.size},
      {"vorbereitet", cloud.reused},
      {"aufbau_mit_start_ms", ready ? json::Value(ms_between(run.start, *ready)) : json::Value(nullptr)},
      {"kacheln", std::uint64_t(cloud.tiles.index.pages.size())},
      {"uebersicht", std::uint64_t(cloud.overview ? cloud.overview->size() : 0)},
      {"erste_ansicht_ms", run.first_view_ms},
      {"erste_drehung_ms", run.overview_ms},
      {"orbit", std::move(orbit)},
      {"detail", std::move(detail)},
      {"mass", std::move(mass)},
  };
}

}  // namespace ortval::laserscan
