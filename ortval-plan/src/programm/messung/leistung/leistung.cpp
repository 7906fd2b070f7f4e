/*
 * Builds a synthetic drawing, loads it into an editor on a headless GUI and times editor
 * operations on it. The generated items and model stay untouched as the reference against which
 * decoded and undone states are compared. Each step first runs once untimed, then repeats through
 * TimedStep::time, and its record joins a report that is rewritten as a whole. The steps share one
 * editor, so the step that edits must put the drawing back after each run.
 */
#include "ortval-plan/src/programm/messung/leistung/leistung.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/export/package.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/baender.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/derived.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"
#include "ortval-plan/src/modell/projekt/kopf/project_header.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using gebaeude::Item;
using gebaeude::Kind;
using Clock = std::chrono::steady_clock;

// Thickness and height are the same for all kinds, so only id, kind and the two points vary
// between sample items.
Item sample_item(std::uint32_t id, Kind kind, gebaeude::Pt a, gebaeude::Pt b) {
  Item it;
  it.id = id;
  it.kind = kind;
  it.a = a;
  it.b = b;
  it.thick = 0.24;
  it.height = 3.0;
  return it;
}

}  // namespace

std::string notice_debug_form(const app::ProjectView& s) {
  return s.status_notice ? "Some(\"" + s.status_notice->text + "\")" : "None";
}

// The clock stops before the result is looked at. A failed run leaves no sample, and its error
// text must be set by `run` itself.
void TimedStep::time(const std::function<bool()>& run) {
  const auto t0 = Clock::now();
  const bool ok = run();
  const auto t1 = Clock::now();
  if (ok) samples.push_back(std::chrono::duration<double>(t1 - t0).count() * 1000);
}

// Sorts a copy, so the samples keep their run order. The run count covers successful runs only,
// and without samples both figures stay empty.
StepRecord TimedStep::record() const {
  std::vector<double> sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  StepRecord r;
  if (error) r.fehler.push_back(*error);
  r.laeufe = sorted.size();
  r.median_ms = sample_at_fraction(sorted, 0.5);
  r.p95_ms = sample_at_fraction(sorted, 0.95);
  r.vorgang = name;
  return r;
}

std::optional<double> sample_at_fraction(const std::vector<double>& sorted_ms, double fraction) {
  const std::size_t n = sorted_ms.size();
  if (n == 0) return std::nullopt;
  // Picks a real sample and never averages two: of 20 samples, 0.5 gives rank 10, index 9, and
  // 0.95 gives rank 19, index 18.
  const double rank = std::ceil(double(n) * fraction);
  const std::size_t index = rank >= 1 ? std::size_t(rank) - 1 : 0;
  // Reached for a fraction above 1, which would point past the last sample.
  if (index >= n) return std::nullopt;
  return std::round(sorted_ms[index] * 1000) / 1000;  // std::round takes halves away from zero
}

bool is_performance_count(std::uint64_t count) {
  return count == 1000 || count == 10000 || count == 50000;
}

grundlage::Result<DrawingSample> build_drawing_sample(std::uint64_t count) {
  if (!is_performance_count(count)) return grundlage::fail("Objektzahl 1000, 10000 oder 50000 angeben.");
  // 50000 objects become five storeys of 10000, so the active storey is as large as in the 10000
  // case and only the rest of the house grows.
  const std::uint64_t storeys = count <= 10000 ? 1 : 5;
  const std::uint64_t n = count / storeys;
  // The corners run round the square in order; the walls below join corner k to corner k + 1, and
  // the modulo closes the ring.
  const std::vector<gebaeude::Pt> square{{0, 0}, {110, 0}, {110, 110}, {0, 110}};
  gebaeude::House house;
  house.active = 0;
  house.roof = gebaeude::Plate{square, 0.2, 0, 0, 0};
  DrawingSample sample;
  for (std::uint64_t j = 0; j < storeys; ++j) {
    gebaeude::Items items;
    items.reserve(n);
    for (std::uint64_t k = 0; k < n; ++k) {
      // Ids start at 1 and run on across storeys: with n = 10000, the first item of storey 1 gets
      // 10001.
      const auto id = std::uint32_t(j * n + k + 1);
      if (k < 4) {
        items.push_back(sample_item(id, Kind::wall, square[k], square[(k + 1) % 4]));
        continue;
      }
      // Rows of 100 points: k = 237 lies at (38, 3) and becomes a line to (38.7, 3.3). The largest
      // k, 9999, lies at (100, 100), still inside the walls.
      const gebaeude::Pt p{double(k % 100) + 1, double(k / 100) + 1};
      if (k % 10 == 0)
        items.push_back(sample_item(id, Kind::light, p, p));
      else
        items.push_back(sample_item(id, Kind::line, p, {p.x + 0.7, p.y + 0.3}));
    }
    gebaeude::Floor floor;
    floor.clear = 3.0;
    floor.plate = gebaeude::Plate{square, 0.22, 0.11, 0.015, 0.06};
    // The active storey's items live in the working list and its floor carries no plan; the other
    // storeys own theirs as shared, constant documents.
    if (j == 0)
      sample.working = std::move(items);
    else
      floor.plan = std::make_shared<const gebaeude::Doc>(gebaeude::Doc{std::move(items)});
    house.levels.push_back(std::move(floor));
  }
  if (auto ok = gebaeude::validate_house(house, sample.working); !ok) return std::unexpected(ok.error());
  sample.model = projekt::default_book();
  sample.model.meta = messung::new_project_meta("Zeichenprobe");
  sample.model.house = std::move(house);
  // Runs last because it works on the finished model, with the house already in place, and on the
  // working items.
  gebaeude::recompute_derived_parts(sample.model, sample.working);
  return sample;
}

grundlage::Result<fs::path> run_performance_check(std::uint64_t count, const fs::path& base) {
  auto built = build_drawing_sample(count);
  if (!built) return std::unexpected(built.error());
  const gebaeude::Items& items = built->working;
  const projekt::Book& model = built->model;

  plattform::gui::HeadlessGui gui(1440, 900);
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(gui.context());
  // The editor gets a clone, so its edits cannot reach the reference model.
  app::install_project(*state, items, gebaeude::clone_model(model), "Zeichenprobe");
  // The measured editor's own shell parts: its frame draws no window of a module above.
  studio::ShellState shell_window;
  studio::ProjectWindows shell_project;

  PerformanceReport report;
  report.objekte = count;
  report.aktive_ebene = items.size();
  const fs::path folder = base / "Test" / "Leistung";
  const fs::path file = folder / (std::to_string(count) + ".json");
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Writes the whole report each time, so an interrupted run leaves the steps finished so far.
  auto write = [&]() -> grundlage::Result<void> {
    auto text = grundlage::json::write_pretty(report);
    if (!text) return std::unexpected(text.error());
    return dateien::write_file_atomically(file.string(), *text + "\n");
  };

  // 1: the project file decoded back to the same drawing and model.
  TimedStep decode{"Projekt dekodieren", {}, {}};
  auto bytes = dateien::encode_project_file(items, model);
  if (!bytes) {
    decode.error = bytes.error().text;
  } else {
    report.bytes = bytes->size();
    // The comparison with the reference lies inside the timed run, so the figure covers decoding
    // and comparing; the encoding above is left out.
    auto decoded_ok = [&]() {
      auto loaded = modellkern::abbild::load_project_model(*bytes);
      if (!loaded) {
        decode.error = loaded.error().text;
        return false;
      }
      if (!(loaded->items == items) || !gebaeude::models_equal(loaded->model, model)) {
        decode.error = "Wiederöffnung weicht ab.";
        return false;
      }
      return true;
    };
    // The untimed first run decides whether timing starts at all, and the first error ends the
    // repetitions.
    if (decoded_ok())
      for (int r = 0; r < 20 && !decode.error; ++r) decode.time(decoded_ok);
  }
  report.messungen.push_back(decode.record());
  (void)write();

  // 2: snapping and the hit test along a row of points.
  TimedStep snap{"Fang und Treffertest", {}, {}};
  auto probe = [&](double x) {
    (void)kern::find_snap_point(items, x, 3.02, 0.12, 0.1, false, 0);
    (void)kern::pick_item(items, x, 3.02, 0.12);
    return true;
  };
  probe(1.04);
  // Probes x = 2.04 to 81.04 at y = 3.02, each 4 cm right of and 2 cm above a grid point, within
  // the 0.12 tolerance.
  for (int k = 1; k <= 80; ++k) snap.time([&] { return probe(1.04 + k); });
  report.messungen.push_back(snap.record());
  (void)write();

  // 3: the plan painted one point further right each frame, and tessellated.
  TimedStep pan{"Grundriss schwenken und tessellieren", {}, {}};
  // The editor's own central panel lays out the frame, so the pan pays what the editor pays.
  auto frame = [&](int f) {
    gui.begin_frame();
    studio::show_central_panel(*state, {&shell_window, &shell_project}, [&items, &model, f] {
      app::Rect rect;
      // Only the left edge moves with f; the right edge stays at 1440.
      rect.min_x = float(f), rect.min_y = 0, rect.max_x = 1440, rect.max_y = 900;
      plan::paint_small_plan(ImGui::GetWindowDrawList(), rect, items, model);
    });
    gui.end_frame();
    return true;
  };
  // Frame 0 is painted untimed, which keeps first-frame costs out of the samples.
  frame(0);
  for (int f = 1; f <= 30; ++f) pan.time([&] { return frame(f); });
  report.messungen.push_back(pan.record());
  (void)write();

  // 4: one line moved through the checked commit path and taken back.
  TimedStep edit{"Linie verschieben und zurücknehmen", {}, {}};
  auto move_and_undo = [&]() {
    // Id 6 is the item with k = 5 on storey 0, which the sample generator makes a line.
    if (!app::apply_plan_ops(*state, {kern::MoveOp{6, 0.1, 0}})) {
      edit.error = "Änderung abgewiesen " + notice_debug_form(state->project_view);
      return false;
    }
    journal::undo_redo_command(*state, app::WindowCalls{}, false);
    // Each run starts where the last one ended, so a drawing that was not fully restored must stop
    // the step.
    if (!(state->document.items == items) || !gebaeude::models_equal(state->document.model, model)) {
      edit.error = "Rücknahme weicht ab.";
      return false;
    }
    return true;
  };
  if (move_and_undo())
    for (int r = 0; r < 20 && !edit.error; ++r) edit.time(move_and_undo);
  report.messungen.push_back(edit.record());
  (void)write();

  // 5: the IFC4 text written and read back by the own check.
  TimedStep ifc{"IFC4 schreiben und intern prüfen", {}, {}};
  auto export_ifc = [&]() {
    auto checked = ausgabe_export::export_checked_ifc4(items, model, model.meta);
    if (!checked) {
      ifc.error = checked.error().text;
      return false;
    }
    return true;
  };
  if (export_ifc())
    for (int r = 0; r < 10 && !ifc.error; ++r) ifc.time(export_ifc);
  report.messungen.push_back(ifc.record());
  // The earlier writes ignore failure; this one holds all the steps, and its outcome decides the
  // result.
  if (auto ok = write(); !ok) return std::unexpected(ok.error());
  return file;
}

}  // namespace ortval::kontrolle
