/*
 * Exercises the undo journal on two models and records what it did. The sample-house run moves
 * openings on two storeys in one transaction and then demands refusals, undo, redo and a fresh
 * change after an undo, comparing the document with snapshots and saving it under rising revision
 * numbers. The office-park run shifts one window back and forth, times inserting, undoing and
 * redoing, and sets the size of the kept entries against full storey copies. Failures travel as
 * results, so the first mismatch ends a run before its step file is written.
 */
#include "ortval-plan/src/programm/journal/probe/probe.hpp"
#include "Grundlage/messages/system_error.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <system_error>

#include <imgui.h>

#include "Grundlage/json/codec.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/journal/dialog/panel.hpp"
#include "ortval-plan/src/zustand/schritte/check.hpp"

namespace ortval::journal {
namespace {

namespace json = grundlage::json;
using grundlage::fail;
using Clock = std::chrono::steady_clock;

// Also the prefix of the run folders, so a new text starts their numbering at 01 again.
constexpr const char* version_text = "0.9.9";
// Bytes counted per item in the size figures of the report; a fixed number, not sizeof(app::Item).
constexpr std::uint64_t item_bytes = 72;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

json::Value entries_value(const std::vector<ItemEntry>& entries) {
  json::Array out;
  for (const ItemEntry& e : entries)
    out.emplace_back(json::Object{{"part", json::to_value(e.part)}, {"row", e.row}, {"token", e.token}});
  return out;
}

// Index 0 and 1 are the two sides of the change, in the same order for entries, count and name, so
// they can be paired by position.
json::Value storey_change_value(const StoreyChange& c) {
  return json::Object{
      {"changes", json::Array{entries_value(c.changes[0]), entries_value(c.changes[1])}},
      {"count", json::Array{c.count[0], c.count[1]}},
      {"level", c.level},
      {"name", json::Array{c.name[0], c.name[1]}},
  };
}

json::Value states_value(const JournalStep& step) {
  return json::Array{step.states[0], step.states[1]};
}

// The list of the active storey lies beside the model, so both have to match. State number and
// history are not part of this comparison; callers test them separately.
bool same_state(const app::Document& s, const app::Items& items, const projekt::Book& model) {
  return gebaeude::same_items(s.items, items) && gebaeude::models_equal(s.model, model);
}

// An empty journal is an error here, unlike in normal use, because the caller knows how many steps
// must exist.
grundlage::Result<void> step_once(app::EditorState& s, bool redo) {
  const StepOutcome out = step_journal(s, redo);
  if (const auto* refusal = std::get_if<std::string>(&out)) return fail(*refusal);
  if (std::holds_alternative<NothingToDo>(out)) return fail("Rücknahmeverlauf unvollständig.");
  return {};
}

// Pads to two digits but does not cut longer numbers: 1 gives "0.9.9-01", 100 gives "0.9.9-100".
// With at most three digits the buffer is ample.
std::string run_folder_name(unsigned n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s-%02u", version_text, n);
  return buf;
}

// The editor as the program starts it; the toolkit's context only serves that start, no window opens.
std::unique_ptr<app::EditorState> fresh_editor_state() {
  ImGuiContext* gui = ImGui::CreateContext();
  std::unique_ptr<app::EditorState> editor = studio::new_editor_state(gui);
  ImGui::DestroyContext(gui);
  return editor;
}

// Evaluates the expression once and returns its error from the enclosing function. A success value
// is dropped, so calls whose value is needed are checked by hand instead.
#define TRY(expr)                                                     \
  do {                                                                \
    if (auto ok_ = (expr); !ok_) return std::unexpected(ok_.error()); \
  } while (false)

}  // namespace

// Turns the outcome round: a failure is what the caller wants and its text becomes the value,
// while a success becomes the error.
grundlage::Result<std::string> expect_refusal(const grundlage::Result<void>& outcome) {
  if (outcome) return fail("Konflikt übergangen.");
  return outcome.error().text;
}

grundlage::Result<void> require_condition(bool condition, std::string message) {
  if (!condition) return fail(std::move(message));
  return {};
}

// Compares what was read back from disk, not what was handed to the writer. The caller states the
// number the file must carry, which goes up by one with each save to the same path.
grundlage::Result<void> save_and_verify_plan(app::EditorState& s, const std::string& path,
                                             std::uint64_t revision) {
  if (auto saved = dateien::save_project_copy(s, app::WindowCalls{}, path, "oplan"); !saved)
    return std::unexpected(saved.error());
  auto loaded = modellkern::speicher::load_project_file(path);
  if (!loaded) return std::unexpected(loaded.error());
  if (loaded->revision.number != revision || !gebaeude::same_items(loaded->items, s.document.items) ||
      !gebaeude::models_equal(loaded->model, s.document.model))
    return fail("Dateirevision " + std::to_string(revision) + " weicht ab.");
  return {};
}

namespace {

// One transaction on the store image moving each opening along its wall, adopted as one journal step.
grundlage::Result<void> move_openings(app::EditorState& s,
                                      std::initializer_list<std::pair<std::uint32_t, double>> moves) {
  namespace tx = modellkern::transaktion;
  // The moves gather on the store image and reach the editor only through apply_model_change at
  // the end, so a bad entry anywhere in the list leaves the document as it was.
  auto document = modellkern::abbild::roundtrip_model_image(s.document.items, s.document.model);
  if (!document) return std::unexpected(document.error());
  tx::ChangeList list = tx::open_change_list(*document);
  for (const auto& [id, by] : moves) {
    // Negative offsets are fine, since only the amount counts; NaN, infinity and practically zero
    // are turned away before an object is looked up. The open list is handed to fail_transaction
    // together with the message.
    if (!std::isfinite(by) || std::abs(by) < 1e-8)
      return tx::fail_transaction(list, "Gib einen gültigen Versatz in Metern an.");
    auto ref = tx::make_object_ref(*document, id);
    if (!ref) return tx::fail_transaction(list, ref.error().text);
    TRY(tx::add_offset_change(list, *ref, by));
  }
  // Uses up the list. The changed items and model are moved out of the document afterwards, so it
  // must not be read again.
  TRY(tx::run_model_transaction(*document, std::move(list)));
  auto [items, model] = tx::take_document_model(std::move(*document));
  return apply_model_change(s, std::move(items), std::move(model), false);
}

}  // namespace

// The two openings lie on different storeys, so one call yields a step with two storey changes.
// The first move is fixed; a bad offset for the second shows whether the first is left behind.
grundlage::Result<void> move_test_openings(app::EditorState& s, double offset) {
  return move_openings(s, {{125, 0.125}, {57, offset}});
}

grundlage::Result<void> journal_move_probe(app::EditorState& s, double distance) {
  return move_openings(s, {{125, distance}});
}

json::Value step_object(const JournalStep& step) {
  json::Array changes, extras;
  for (const StoreyChange& c : step.storey_changes) changes.push_back(storey_change_value(c));
  for (const std::string& name : step_categories(step)) extras.push_back(name);
  return json::Object{{"aenderungen", std::move(changes)},
                      {"revisionen", states_value(step)},
                      {"zusaetze", std::move(extras)}};
}

grundlage::Result<json::Value> run_office_park_journal(bool large) {
  const bueropark::OfficeParkSize size = large ? bueropark::komplex_park : bueropark::xxl_park;
  auto park = bueropark::build_office_park_model(size);
  if (!park) return std::unexpected(park.error());
  const app::Items initial = park->working;
  const projekt::Book& model = park->model;
  // The working list is the active storey, so that level is skipped below; otherwise its items
  // would be counted twice.
  std::uint64_t total = initial.size();
  if (model.house)
    for (std::size_t n = 0; n < model.house->levels.size(); ++n)
      if (n != std::size_t(model.house->active) && model.house->levels[n].plan)
        total += model.house->levels[n].plan->items.size();
  // The exact count is demanded so that times and sizes always refer to the same amount of data.
  TRY(require_condition(total == (large ? 500000u : 107904u), "Unvollständiges Großmodell."));

  // Searches from the end and so finds the last window of the active storey. Its id is kept
  // because the shift and the report refer to it.
  auto window = std::find_if(initial.rbegin(), initial.rend(), [](const app::Item& it) {
    return it.kind == gebaeude::Kind::window;
  });
  TRY(require_condition(window != initial.rend(), "Referenzfenster fehlt."));
  const std::uint32_t window_id = window->id;
  app::Items moved = initial;
  for (app::Item& it : moved)
    if (it.id == window_id) {
      // Both ends move by the same amount, so the width stays as it was. The storey check that
      // follows makes sure the new position is valid before it is used.
      it.a.x += 0.125;
      it.b.x += 0.125;
    }
  TRY(kern::check_storey_items(moved));

  const std::unique_ptr<app::EditorState> editor = fresh_editor_state();
  app::EditorState& s = *editor;
  app::install_project(s, initial, gebaeude::clone_model(model), "Büropark");
  // The model as the editor holds it, derived parts brought up to date, is what every step must give back.
  const projekt::Book start_model = gebaeude::clone_model(s.document.model);
  // 102 is two more than the 100 steps the journal keeps, so dropping the oldest ones is tested as
  // well; the large model stays at 12, below that limit. Both numbers are even, which the order of
  // the comparisons further down relies on.
  const std::size_t iterations = large ? 12 : 102;
  json::Array steps, insert_ms, back_ms, forward_ms;
  for (std::size_t r = 0; r < iterations; ++r) {
    const Clock::time_point start = Clock::now();
    // Even rounds install the shifted list, odd ones the initial list, so each call differs from
    // the current document by exactly one window. The model is cloned inside the timed stretch, so
    // the figure includes that copy.
    TRY(apply_model_change(s, r % 2 == 0 ? moved : initial, gebaeude::clone_model(model), false));
    insert_ms.push_back(milliseconds_since(start));
    TRY(require_condition(!s.document.history.undo.empty(), "Journal leer."));
    const JournalStep& step = s.document.history.undo.back();
    // A shifted window leaves one entry on each side of a single storey, two in total. More
    // entries, a second storey or an extra category would mean the journal recorded something that
    // did not change.
    const bool one =
        step.storey_changes.size() == 1 &&
        step.storey_changes[0].changes[0].size() + step.storey_changes[0].changes[1].size() == 2 &&
        step_categories(step).empty();
    TRY(require_condition(one, "Mehr als eine Öffnung geändert."));
    steps.push_back(json::Array{states_value(step), storey_change_value(step.storey_changes[0])});
  }
  const std::size_t kept = std::min<std::size_t>(iterations, 100);
  TRY(require_condition(s.document.history.undo.size() == kept && s.document.history.redo.empty(),
                        "Falsche Anzahl an Schritten."));
  // Counts the entries the journal really holds: two per step, so 200 for 100 kept steps and 24
  // for 12.
  std::uint64_t values = 0;
  for (const JournalStep& step : s.document.history.undo)
    for (const StoreyChange& c : step.storey_changes) values += c.changes[0].size() + c.changes[1].size();

  // With an even number of iterations the last one installed the initial list, so each pass alternates
  // starting from the moved list.
  for (bool redo : {false, true}) {
    // After 102 rounds the steps of r = 0 and r = 1 are gone. 100 undos therefore end at the state
    // after r = 1, the initial list, and the first redo repeats r = 2 and gives the shifted list
    // again. That is why both passes can expect the same alternation.
    for (std::size_t k = 0; k < kept; ++k) {
      const Clock::time_point start = Clock::now();
      TRY(step_once(s, redo));
      (redo ? forward_ms : back_ms).push_back(milliseconds_since(start));
      // Comes after the time is stored, so the comparison of the whole model does not count
      // towards the step.
      TRY(require_condition(same_state(s.document, k % 2 == 0 ? moved : initial, start_model),
                            "Änderung an einer weiteren Stelle."));
    }
  }
  // Basis for the comparison figure: one full copy of the active storey per kept step. Against it
  // stand the entries alone, for example 200 * 72 = 14400 bytes for 100 steps.
  const std::uint64_t storey_items = initial.size();
  return json::Value(json::Object{
      {"einsetzen_ms", std::move(insert_ms)},
      {"fenster", std::uint64_t(window_id)},
      {"gehalten", std::uint64_t(kept)},
      {"geschossobjekte", storey_items},
      {"item_bytes", item_bytes},
      {"jetzt_geometrie_bytes", values * item_bytes},
      {"objekte", total},
      {"schritte", std::move(steps)},
      {"vor_ms", std::move(forward_ms)},
      {"vorher_geometrie_bytes", storey_items * kept * item_bytes},
      {"werte", values},
      {"zurueck_ms", std::move(back_ms)},
  });
}

// Takes the lowest free number from 1 to 999 and fails when none is left. The folder is created
// here and not just named, so two runs cannot end up with the same one.
grundlage::Result<std::filesystem::path> create_run_folder(const std::filesystem::path& test_folder) {
  for (unsigned n = 1; n <= 999; ++n) {
    const std::filesystem::path candidate = test_folder / run_folder_name(n);
    std::error_code ec;
    // symlink_status does not follow links, so a link to a missing target also counts as taken. If
    // the status cannot be read, the name passes as free and create_directory decides.
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) continue;
    // Only this one level is made: a missing test folder is the caller's fault.
    if (!std::filesystem::create_directory(candidate, ec)) {
      if (ec) return fail(grundlage::folder_error_text(ec));
      continue;  // made meanwhile by another run
    }
    return candidate;
  }
  return fail("Prüfordner belegt.");
}

// Needs an existing test folder. The small office park is run in either case; `large` adds the big
// one.
grundlage::Result<void> run_journal_test(const std::filesystem::path& test_folder, bool large) {
  auto folder = create_run_folder(test_folder);
  if (!folder) return std::unexpected(folder.error());
  const std::unique_ptr<app::EditorState> editor = fresh_editor_state();
  app::EditorState& s = *editor;
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  // The store image needs a project identifier.
  if (sample->model.meta.uid.empty()) sample->model.meta.uid = ausgabe::sample_project_header().uid;
  app::install_project(s, sample->working, std::move(sample->model), "Wohnhaus mit Anbau");
  // Taken from the editor after installation, not from the sample, so later comparisons start from
  // what the editor really holds.
  const app::Items initial_items = s.document.items;
  const projekt::Book initial_model = gebaeude::clone_model(s.document.model);
  const std::string plan = (*folder / "Zwei-Geschosse.oplan").string();
  json::Array refusals;

  TRY(save_and_verify_plan(s, plan, 1));
  // The move of 125 is the same as in the accepted call below; only the 30 m for opening 57 are
  // out of range. Nothing of the first move may remain, and neither a state number nor a journal
  // step may be used up.
  auto refused = expect_refusal(move_test_openings(s, 30));
  if (!refused) return fail("Ungültige Verschiebung angenommen.");
  refusals.push_back(*refused);
  TRY(require_condition(same_state(s.document, initial_items, initial_model) && s.document.stamp.state == 0 &&
                            s.document.history.undo.empty(),
                        "Fehler hinterließ eine Teiländerung."));
  TRY(move_test_openings(s, 0.175));
  TRY(require_condition(!s.document.history.undo.empty(), "Schritt fehlt."));
  {
    // Two storeys with one entry on each side: exactly the two moved openings. The reference stays
    // inside this block because later steps and undos change the vector it points into.
    const JournalStep& step = s.document.history.undo.back();
    const bool scope =
        step.storey_changes.size() == 2 &&
        std::all_of(step.storey_changes.begin(), step.storey_changes.end(), [](const StoreyChange& c) {
          return c.changes[0].size() == 1 && c.changes[1].size() == 1;
        });
    TRY(require_condition(scope, "Falscher Umfang der Änderung."));
  }
  // Written out now, since the undo further down takes this step off the list.
  const json::Value first_step = step_object(s.document.history.undo.back());
  const app::Items changed_items = s.document.items;
  const projekt::Book changed_model = gebaeude::clone_model(s.document.model);
  TRY(save_and_verify_plan(s, plan, 2));

  // The step is already in the document, so asking with 0 and 1 must produce an objection. The
  // return value is its text; an empty result means the conflict was missed.
  const std::optional<std::string> stale =
      check_journal_step(s.document.history.undo.back(), s.document.items, s.document.model, 0, 1);
  if (!stale) return fail("Konflikt übergangen.");
  refusals.push_back(*stale);

  // Brings the storey with window 57 into the working list, where it can be changed directly. The
  // undo below has to make the first storey active again too, or the comparison with the initial
  // list fails.
  TRY(require_condition(app::set_active_storey(s, app::WindowCalls{}, 2), "Geschosswechsel gesperrt."));
  auto window = std::find_if(
      s.document.items.begin(), s.document.items.end(), [](const app::Item& it) { return it.id == 57; });
  TRY(require_condition(window != s.document.items.end(), "Fenster 57 fehlt."));
  const app::Item kept_window = *window;
  window->sill += 0.01;  // another hand, past the journal
  {
    // Only one of the two storeys conflicts, yet the whole step must be refused. Undoing the other
    // storey alone would leave half a change.
    const StepOutcome out = step_journal(s, false);
    const auto* refusal = std::get_if<std::string>(&out);
    if (!refusal) return fail("Konflikt übergangen.");
    refusals.push_back(*refusal);
  }
  {
    // The storey holding 125 must still be as the change left it.
    const app::Items* holder = nullptr;
    if (s.document.model.house)
      for (std::size_t n = 0; n < s.document.model.house->levels.size() && !holder; ++n) {
        const app::Items* storey = gebaeude::model_storey_items(s.document.model, s.document.items, n);
        if (storey &&
            std::any_of(storey->begin(), storey->end(), [](const app::Item& it) { return it.id == 125; }))
          holder = storey;
      }
    // Journal, state number and the storey of 125 must be exactly as before the attempt;
    // changed_items is that storey's list after the first move.
    const bool untouched = s.document.history.undo.size() == 1 && s.document.history.redo.empty() &&
                           s.document.stamp.state == 1 && holder &&
                           gebaeude::same_items(*holder, changed_items);
    TRY(require_condition(untouched, "Rücknahme trotz Konflikt."));
  }
  *std::find_if(s.document.items.begin(), s.document.items.end(), [](const app::Item& it) {
    return it.id == 57;
  }) = kept_window;

  // With the window put back, the undo that was just refused must go through. The state number
  // returns with the content, 0 after undo and 1 after redo, while the file revision keeps rising
  // to 3 and 4.
  undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require_condition(same_state(s.document, initial_items, initial_model) && s.document.stamp.state == 0 &&
                            s.document.history.undo.empty() && s.document.history.redo.size() == 1,
                        "Rücknahme über Geschosse unvollständig."));
  TRY(save_and_verify_plan(s, plan, 3));
  undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require_condition(same_state(s.document, changed_items, changed_model) && s.document.stamp.state == 1 &&
                            s.document.history.undo.size() == 1 && s.document.history.redo.empty(),
                        "Wiederholung unvollständig."));
  TRY(save_and_verify_plan(s, plan, 4));
  undo_redo_command(s, app::WindowCalls{}, false);
  // A new change after an undo discards the redo step. It must get state 2, because 1 already
  // stood for the discarded content and a number may not name two different states.
  TRY(move_test_openings(s, -0.1));
  TRY(require_condition(
      s.document.history.redo.empty() && s.document.history.undo.size() == 1 && s.document.stamp.state == 2,
      "Wiederverwendete Versionsnummer."));
  const json::Value other_step = step_object(s.document.history.undo.back());
  TRY(save_and_verify_plan(s, plan, 5));

  json::Array office;
  for (bool big : {false, true}) {
    if (big && !large) continue;
    auto run = run_office_park_journal(big);
    if (!run) return std::unexpected(run.error());
    office.push_back(std::move(*run));
  }
  const json::Value steps = json::Object{
      {"buero", std::move(office)},
      {"wohnhaus",
       json::Object{{"anderer_entwurf", other_step},
                    {"auftrag", first_step},
                    {"zurueckgewiesen", std::move(refusals)}}},
  };
  TRY(dateien::write_file_atomically((*folder / "Schritte.json").string(), json::write_pretty(steps)));
  // Written last, so the name always belongs to a run that passed its checks and has its step
  // file.
  TRY(dateien::write_file_atomically((test_folder / "Letzter-Test.txt").string(),
                                     folder->filename().string()));
  return {};
}

}  // namespace ortval::journal
