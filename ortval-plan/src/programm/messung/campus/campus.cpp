/*
 * Builds an office park of a given size in a headless editor, checks its counts and areas, and
 * times typical editor operations on it. The built items and model stay unchanged as the reference
 * against which the document is compared after each editing step, the decoded project and the
 * reopened copy. Timed steps record their errors in the report and let the run go on, while
 * failures to build, encode or write end it at once. The report file is rewritten along the way,
 * and its final verdict combines all checks. The steps share one editor state, so each editing
 * step has to put the document back before the next begins.
 */
#include "ortval-plan/src/programm/messung/campus/campus.hpp"
#include "Grundlage/messages/system_error.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/baender.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
using gebaeude::Items;
using gebaeude::Kind;
using Clock = std::chrono::steady_clock;

// In square metres, so 10 mm². Room areas are sums of floating-point values and would rarely equal
// the computed figure exactly.
constexpr double area_tolerance = 0.00001;

double area_sum(const std::vector<raeume::DetectedRoom>& rooms) {
  double sum = 0;
  for (const auto& r : rooms) sum += r.area;
  return sum;
}

// An empty list passes the first test, since all_of is true for no elements; it is then the area
// that rejects it whenever the expected value is not close to zero.
bool rooms_complete(const std::vector<raeume::DetectedRoom>& rooms, double expected) {
  return std::all_of(rooms.begin(), rooms.end(), [](const auto& r) { return r.inner; }) &&
         std::abs(area_sum(rooms) - expected) < area_tolerance;
}

// Searches the open proposal's items if there is one, otherwise the document's. The selection
// holds the id and a copy of the item, and the copy is replaced only when the id is found.
void select_item(app::EditorState& s, std::uint32_t id) {
  const Items& list = s.project_view.open_proposal ? s.project_view.open_proposal->items : s.document.items;
  auto it = std::find_if(list.begin(), list.end(), [&](const gebaeude::Item& i) { return i.id == id; });
  s.project_view.selection.item = id;
  if (it != list.end()) s.project_view.selection.copy = *it;
}

}  // namespace

fs::path campus_test_folder(const fs::path& base) {
  return base / "Test" / "Campus";
}

double expected_inner_area(const bueropark::OfficeParkSize& size) {
  // Counts in millionths of a square metre, so the only rounding is in the final division. For 10
  // bays and 2 rows: (602,910,000 − 3,241,800) × 2 = 1,199,336,400, which gives 1199.3364 m².
  const std::int64_t micro = (std::int64_t(size.bays) * 60'291'000 - 3'241'800) * std::int64_t(size.rows);
  return double(micro) / 1'000'000;
}

std::uint64_t run_plan_frame(plattform::gui::HeadlessGui& gui, app::EditorState& editor,
                             studio::ShellParts shell, const Items& items, const projekt::Book& model,
                             const bueropark::OfficeParkSize& size, int k, PlanFrameMode mode) {
  gui.begin_frame();
  // The editor's own central panel lays out the frame, so the run pays what the editor pays.
  const ImDrawList* panel = nullptr;
  // The callback sets panel while the central panel is being laid out. If it is not called, panel
  // stays null and the frame counts as 0 triangles.
  studio::show_central_panel(editor, shell, [&] {
    panel = ImGui::GetWindowDrawList();
    // Frame k paints the plan k points further right.
    app::Rect rect;
    rect.min_x = float(k), rect.min_y = 0, rect.max_x = 1440, rect.max_y = 900;
    plan::paint_office_park_plan(ImGui::GetWindowDrawList(),
                                 rect,
                                 items,
                                 model,
                                 mode != PlanFrameMode::overview,
                                 size.rows,
                                 size.bays);
  });
  gui.end_frame();
  // Three indices make one triangle, so 300 indices count as 100. The list is read before the next
  // begin_frame, because ImGui reuses its draw lists from frame to frame.
  return panel ? std::uint64_t(panel->IdxBuffer.Size) / 3 : 0;
}

// The steps depend on their order: the model is installed before it is measured, the window move
// is computed before the order step compares against it, and the copy is saved before it is
// reopened. Errors inside a timed step or while saving show up only in the report and in the final
// verdict.
grundlage::Result<void> run_campus_check(const bueropark::OfficeParkSize& size, std::string_view name,
                                         const fs::path& base) {
  // Declared before both editor states, which are created from its context, so it is destroyed
  // after them.
  plattform::gui::HeadlessGui gui(1440, 900);
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(gui.context());
  // The shell's parts beside the editor; the run starts before the program's window, with no windows above.
  studio::ShellState shell_window;
  studio::ProjectWindows shell_project;
  const studio::ShellParts shell{&shell_window, &shell_project};

  auto built = bueropark::build_office_park_model(size);
  if (!built) return std::unexpected(built.error());
  const Items& items = built->working;
  const projekt::Book& model = built->model;
  // Each row has 14 items per bay plus 4: 10 bays and 2 rows must give (140 + 4) × 2 = 288. A
  // different count ends the run before a report is written.
  if (items.size() != (14 * size.bays + 4) * size.rows) return grundlage::fail("Stückzahl");
  // The editor gets a clone of the model, so edits made through it leave the reference model as
  // built.
  app::install_project(*state, items, gebaeude::clone_model(model), "Büropark");

  CampusReport report;
  report.name = std::string(name);
  report.geschosse = size.storeys;
  report.bueros_pro_geschoss = 2 * size.bays * size.rows;
  report.flure_pro_geschoss = size.rows;
  report.aktiv = items.size();
  // The working items cover one storey, so the total is that count times the number of storeys.
  report.objekte = size.storeys * items.size();
  report.waende_aktiv = std::uint64_t(
      std::count_if(items.begin(), items.end(), [](const auto& i) { return i.kind == Kind::wall; }));
  // Only the size goes into the report here; the same bytes are the input of the decode step
  // later.
  auto bytes = dateien::encode_project_file(items, model);
  if (!bytes) return std::unexpected(bytes.error());
  report.bytes = bytes->size();
  // Two offices per bay and one corridor per row: 10 bays and 2 rows give 21 × 2 = 42, that is 40
  // offices and 2 corridors.
  const std::uint64_t rooms_expected = (2 * size.bays + 1) * size.rows;
  report.raeume_soll_aktiv = rooms_expected;
  report.soll_innenflaeche_m2 = expected_inner_area(size);
  {
    const auto rooms = raeume::detect_rooms(items);
    report.raeume_ist_aktiv = rooms.size();
    report.raeume_mit_innenkante =
        std::uint64_t(std::count_if(rooms.begin(), rooms.end(), [](const auto& r) { return r.inner; }));
    report.innenflaeche_m2 = area_sum(rooms);
  }
  // Covers inner edges and area only. The number of rooms is compared with the expected count in
  // the final verdict, so a mismatch does not stop the timing steps.
  const bool active_complete =
      report.raeume_mit_innenkante == report.raeume_ist_aktiv &&
      std::abs(report.innenflaeche_m2 - report.soll_innenflaeche_m2) < area_tolerance;

  const fs::path folder = campus_test_folder(base);
  const fs::path file = folder / (report.name + ".json");
  // Captures the report by reference, so each call writes its state at that moment.
  auto write = [&]() -> grundlage::Result<void> {
    auto text = grundlage::json::write_pretty(report);
    if (!text) return std::unexpected(text.error());
    return dateien::write_file_atomically(file.string(), *text + "\n");
  };
  // Writes a first report before any timing. If the run breaks off later, the file remains with
  // vollstaendig still false.
  if (auto ok = write(); !ok) return ok;
  // Records the step whether or not it failed, and returns an error only when the report cannot be
  // written.
  auto finish_step = [&](const TimedStep& step) -> grundlage::Result<void> {
    report.messungen.push_back(step.record());
    return write();
  };

  // A warm-up run that fails ends the step before any sample.
  auto run_step = [&](TimedStep& step, int timed, const std::function<bool(int)>& run) {
    // Run 0 is called outside step.time and so adds no sample. A run that fails must set
    // step.error itself, because the loop below checks that field to stop.
    if (!run(0)) return;
    for (int k = 1; k <= timed && !step.error; ++k) step.time([&] { return run(k); });
  };

  TimedStep rooms{"Räume erkennen", {}, {}};
  // The result is discarded, since the rooms were already checked above; this step is about time
  // alone.
  run_step(rooms, 12, [&](int) {
    (void)raeume::detect_rooms(items);
    return true;
  });
  if (auto ok = finish_step(rooms); !ok) return ok;

  TimedStep probe{"Fang und Treffertest", {}, {}};
  run_step(probe, 80, [&](int k) {
    // Moves along the row by 4.5 per run and wraps at the last bay, so the queries do not all hit
    // the same spot. With 10 bays, run 13 looks at 4.5 × 3 + 0.02 = 13.52.
    const double x = k == 0 ? 0.02 : 4.5 * double(std::uint64_t(k) % size.bays) + 0.02;
    (void)kern::find_snap_point(items, x, 6.01, 0.1, 0.01, false, 0);
    // Only the hit test decides whether the run passes. The snap search before it counts towards
    // the time, but its result is ignored.
    if (kern::pick_item(items, x, 6.01, 0.1)) return true;
    probe.error = "Kein Wandtreffer";
    return false;
  });
  if (auto ok = finish_step(probe); !ok) return ok;

  for (auto [title, mode] : {std::pair{"Planausschnitt", PlanFrameMode::detail},
                             std::pair{"Übersicht", PlanFrameMode::overview}}) {
    TimedStep frames{title, {}, {}};
    run_step(frames, 20, [&](int k) {
      // A frame with fewer than five triangles counts as empty, which keeps a plan that was not
      // painted from passing as a very fast one.
      if (run_plan_frame(gui, *state, shell, items, model, size, k, mode) >= 5) return true;
      frames.error = "Leeres Bild";
      return false;
    });
    if (auto ok = finish_step(frames); !ok) return ok;
  }

  // Searches from the back, so the last window in the list is the one that both the move step and
  // the order step work on.
  auto window =
      std::find_if(items.rbegin(), items.rend(), [](const auto& i) { return i.kind == Kind::window; });
  if (window == items.rend()) return grundlage::fail("Kein Fenster im Büropark.");
  const std::uint32_t reference = window->id;
  // Applies the move to the reference items outside the editor. The result is what the written
  // order must propose later; 0.125 matches both "12,5 cm" and "125 mm" in its two sentences.
  auto moved = kern::apply_item_ops(items, {kern::MoveOp{reference, 0.125, 0}});
  if (!moved) return std::unexpected(moved.error());
  const Items expected_moved = std::move(*moved);

  TimedStep move{"Fenster verschieben und zurücknehmen", {}, {}};
  run_step(move, 20, [&](int) {
    // Each run covers the move, the undo and the comparisons. Items that still equal the reference
    // mean that nothing moved, even if the call reported success.
    const bool ok = app::apply_plan_ops(*state, {kern::MoveOp{reference, 0.125, 0}});
    if (!ok || state->document.items == items) {
      move.error = "Verschieben fehlgeschlagen " + notice_debug_form(state->project_view);
      return false;
    }
    // The false argument selects undo. The document must then equal the reference again, or the
    // next run would start from a shifted window.
    journal::undo_redo_command(*state, app::WindowCalls{}, false);
    if (!(state->document.items == items) || !gebaeude::models_equal(state->document.model, model)) {
      move.error = "Rücknahme unvollständig";
      return false;
    }
    return true;
  });
  if (auto ok = finish_step(move); !ok) return ok;

  TimedStep direct{"Direktvorschau DE und IT", {}, {}};
  run_step(direct, 20, [&](int i) {
    // Clears the notice and group move left by an earlier run, then selects the window, as the
    // order speaks of "this window" and relies on the selection.
    state->project_view.status_notice.reset();
    state->project_view.group_move = {};
    select_item(*state, reference);
    // The language alternates by run number: the warm-up is German, and the 20 timed runs split
    // into ten Italian and ten German ones.
    state->project_view.assistant_fields.floor_plan_order =
        i % 2 == 0 ? "Verschiebe dieses Fenster um 12,5 cm nach rechts."
                   : "Sposta questa finestra di 125 mm a destra.";
    studio::submit_selection_order(*state,
                                   shell.window_calls(),
                                   shell_project.opening_edit,
                                   shell_project.transform_window,
                                   {.transform_pick = shell.hooks().transform_pick(),
                                    .open_window = shell.hooks().order_window_opener()});
    // The order passes only if it was turned directly into an open proposal, with no assistant
    // order left pending, and the proposed items equal the move computed earlier.
    if (state->project_view.assistant_order || !state->project_view.open_proposal ||
        !(state->project_view.open_proposal->items == expected_moved)) {
      // The error text is built before the clean-up, while the view still holds the notice of the
      // failed order.
      direct.error = "Fehler im Maßbefehl " + notice_debug_form(state->project_view);
      state->project_view.assistant_order.reset();
      studio::finish_proposal_review(*state, false);
      return false;
    }
    // Rejects the proposal. The check after it confirms that neither the preview nor the rejection
    // changed the document.
    studio::finish_proposal_review(*state, false);
    if (!(state->document.items == items) || !gebaeude::models_equal(state->document.model, model)) {
      direct.error = "Ablehnung unvollständig";
      return false;
    }
    return true;
  });
  if (auto ok = finish_step(direct); !ok) return ok;

  TimedStep decode{"Projekt dekodieren", {}, {}};
  const int decode_runs = 5;
  run_step(decode, decode_runs, [&](int) {
    // Decodes from memory, so no disk access is timed. The comparison below is part of the run and
    // shows that encoding and decoding keep items and model equal.
    auto loaded = modellkern::abbild::load_project_model(*bytes);
    if (!loaded) {
      decode.error = loaded.error().text;
      return false;
    }
    if (!(loaded->items == items) || !gebaeude::models_equal(loaded->model, model)) {
      decode.error = "Projekt nach dem Öffnen verändert";
      return false;
    }
    return true;
  });
  if (auto ok = finish_step(decode); !ok) return ok;

  const fs::path copy = folder / ("Bueropark-" + report.name + ".json");
  // Saving is timed once, without a warm-up. The cast to milliseconds cuts off fractions, so 12.9
  // ms is reported as 12.
  const auto t0 = Clock::now();
  auto saved = dateien::save_project_copy(*state, app::WindowCalls{}, copy.string(), "json");
  report.speichern_ms =
      std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
  // A failed save does not return here; its text goes into the report and the missing result fails
  // the verdict below.
  if (!saved) report.speicherfehler = saved.error().text;

  // Opens the copy in a second, new editor state, so nothing from the first one can make the
  // comparison succeed.
  std::unique_ptr<app::EditorState> reopened = studio::new_editor_state(gui.context());
  studio::ShellState reopened_window;
  studio::ProjectWindows reopened_project;
  studio::request_project_open(*reopened,
                               {&reopened_window, &reopened_project, shell.above},
                               app::OpenSource{app::OpenSource::Kind::project_file, copy.string()});
  // Success is judged by content alone. As a copy from an earlier run may lie in the folder, the
  // verdict also requires that this run's save succeeded.
  report.erneut_geoeffnet =
      reopened->document.items == items && gebaeude::models_equal(reopened->document.model, model);
  bool storeys_ok = true;
  // Storeys are checked only when the copy matches. Otherwise the list stays empty and storeys_ok
  // stays true, but the verdict fails through erneut_geoeffnet.
  if (report.erneut_geoeffnet && reopened->document.model.house) {
    const gebaeude::House& house = *reopened->document.model.house;
    for (std::size_t n = 0; n < house.levels.size(); ++n) {
      // A null result stands for a level without items. It is recorded with no rooms and with ok
      // false, so the gap is visible in the report.
      const Items* storey = gebaeude::storey_items_of(house, reopened->document.items, n);
      const auto found =
          storey ? raeume::storey_rooms(*storey, &house, n) : std::vector<raeume::DetectedRoom>{};
      StoreyCheck check;
      check.ebene = n;
      check.raeume = found.size();
      check.flaeche_m2 = area_sum(found);
      // Each storey is held to the same area and room count as the working storey.
      check.ok =
          storey && rooms_complete(found, report.soll_innenflaeche_m2) && found.size() == rooms_expected;
      storeys_ok = storeys_ok && check.ok;
      report.geschosse_geprueft.push_back(check);
    }
  }
  // An error text in any step's record is enough to fail the verdict, including one from a warm-up
  // run.
  const bool steps_clean = std::all_of(
      report.messungen.begin(), report.messungen.end(), [](const StepRecord& r) { return r.fehler.empty(); });
  report.vollstaendig = active_complete && saved && report.erneut_geoeffnet && storeys_ok &&
                        report.raeume_ist_aktiv == rooms_expected && steps_clean;
  // The last write comes before the verdict is returned, so a failed run also leaves its full
  // report on disk.
  if (auto ok = write(); !ok) return ok;
  if (!report.vollstaendig) return grundlage::fail("Abweichung im Prüfprotokoll");
  return {};
}

}  // namespace ortval::kontrolle
