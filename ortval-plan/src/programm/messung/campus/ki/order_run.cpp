/*
 * Drives the editor's assistant entry with fixed orders and compares the document and the proposal
 * exactly with lists computed apart from it. One editor, built on a headless GUI, is shared by all
 * cases, so a passing case must leave the document as it found it, or the next one starts from a
 * wrong state. Within a case the order is submitted, a hand change may be slipped in, the reply is
 * polled while frames are painted, and the proposal is then judged against snapshots. The case's
 * index chooses its path. Measurements gather in a JSON record that is saved even when the case
 * fails.
 */
#include "ortval-plan/src/programm/messung/campus/ki/order_run.hpp"
#include "Grundlage/messages/system_error.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/json/value.hpp"
#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/studio/inspektor/tafel.hpp"
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/modell/bueropark/office_park.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/modell/kern/snap.hpp"
#include "ortval-plan/src/programm/messung/campus/campus.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/messung/ki/plan_order.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;
namespace json = grundlage::json;
using gebaeude::Item;
using gebaeude::Items;
using gebaeude::Kind;
using Clock = std::chrono::steady_clock;

// One order with the outcome expected of it; the text goes to the assistant unchanged, the other
// two fields steer the measurement and the check.
struct OrderCase {
  const char* text;
  // Shift in metres along x, stated in the order's text in cm or mm: "125 mm" is 0.125 here. The
  // proposal is compared exactly with a move by this value.
  double dx;
  // Chooses the item list on which the context is measured, and goes along with the submission as
  // an option.
  bool surroundings;
};
// The position counts: run_case makes a hand change for indexes 1 and 2 and expects a conflict
// only for 2, so a new order belongs at the end unless those tests change too.
const OrderCase cases[] = {
    {"Verschiebe nur das ausgewählte Fenster um 10 cm nach rechts. Nutze move.", 0.10, false},
    {"Sposta soltanto la finestra selezionata di 15 cm verso destra. Usa move.", 0.15, true},
    {"Verschiebe das ausgewählte Fenster um 20 cm nach rechts. Nutze move.", 0.20, true},
    {"Kannst du das markierte Fenster bitte 125 mm nach rechts schieben?", 0.125, false},
    {"Puoi spostare la finestra selezionata di 12 cm a destra?", 0.12, false},
};
// Metres along x, to the left, against the direction of the orders, so a hand change cannot pass
// for the ordered move.
constexpr double hand_dx = -0.125;
// The loop cuts the elapsed time to whole seconds before comparing: 439.9 s counts as 439 and
// still waits, 440.0 s ends the wait.
constexpr auto wait_limit = std::chrono::seconds(439);

// Items and model belong together here, because an undo has to bring back both.
struct Snapshot {
  Items items;
  projekt::Book model;
};

bool same_state(const app::Document& s, const Snapshot& at) {
  return s.items == at.items && gebaeude::models_equal(s.model, at.model);
}

// Null when no item has the id. The pointer leads into the given list and is good only as long as
// that list stays unchanged.
const Item* find_item(const Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// Looks in the open proposal first, since its items stand in for the document's while it is under
// review. With an unknown id the selection still takes the id but keeps its previous copy.
void select_item(app::EditorState& s, std::uint32_t id) {
  const Item* item =
      find_item(s.project_view.open_proposal ? s.project_view.open_proposal->items : s.document.items, id);
  s.project_view.selection.item = id;
  if (item) s.project_view.selection.copy = *item;
}

// An empty result when the condition holds. The caller has already evaluated the condition, so it
// must guard its own pointers within it.
grundlage::Result<void> check_or_message(bool condition, std::string text) {
  if (condition) return {};
  return grundlage::fail(std::move(text));
}

// Computes a target list without touching the editor, which gives the checks a value independent
// of the commit path and the assistant. A refused move comes back as the error.
grundlage::Result<Items> moved(const Items& items, std::uint32_t id, double dx) {
  return kern::apply_item_ops(items, {kern::MoveOp{id, dx, 0}});
}

// One case; its record is filled as far as the case gets.
grundlage::Result<void> run_case(int k, app::EditorState& s, studio::ShellParts shell,
                                 plattform::gui::HeadlessGui& gui, json::Object& record) {
  const OrderCase& c = cases[k];
  // `start` is what the last undo must reach; `reference` is what the document must equal when the
  // reply is in. They differ only after a hand change.
  const Snapshot start{s.document.items, gebaeude::clone_model(s.document.model)};
  Snapshot reference{s.document.items, gebaeude::clone_model(s.document.model)};
  // Searches backwards, so with windows at positions 3 and 9 the one at 9 is taken.
  auto window = std::find_if(
      start.items.rbegin(), start.items.rend(), [](const Item& i) { return i.kind == Kind::window; });
  if (window == start.items.rend()) return grundlage::fail("Fenster fehlt");
  const Item original = *window;

  // View state survives from the case before, so the group move is cleared before a single item is
  // selected.
  s.project_view.group_move = {};
  select_item(s, original.id);
  s.project_view.assistant_fields.floor_plan_order = c.text;
  // Serves the record only; the submission below does not receive this result. Measuring first
  // keeps the figures even if the order does not start.
  auto context = measure_order_context(
      c.surroundings ? order_surroundings(s.document.items, original.id) : s.document.items,
      original.id,
      c.text);
  if (!context) return std::unexpected(context.error());
  record["auftrag"] = c.text;
  record["fenster"] = std::uint64_t(original.id);
  record["wand"] = std::uint64_t(original.host);
  record["objekte_im_kontext"] = std::uint64_t(context->count);
  record["nutzdaten_bytes"] = std::uint64_t(context->bytes);
  record["ausgang"] = json::to_value(original);
  record["modus"] = c.surroundings ? "Umgebung" : "Auswahl";
  record["erwartet_dx_m"] = c.dx;

  // Taken before the submission, so the recorded duration also covers starting the order, the hand
  // change and the painted frames.
  const auto t0 = Clock::now();
  studio::submit_selection_order(
      s,
      shell.window_calls(),
      shell.project->opening_edit,
      shell.project->transform_window,
      studio::OrderEntryOptions{.surroundings = c.surroundings,
                                .transform_pick = shell.hooks().transform_pick(),
                                .open_window = shell.hooks().order_window_opener()});
  // A started order shows only in this field. When it is empty, the reason is looked for in the
  // status notice.
  if (!s.project_view.assistant_order)
    return grundlage::fail("Auftrag nicht gestartet. " + notice_debug_form(s.project_view));

  // Changes the plan while the order is still pending. Case 1 moves item 4 and must still get a
  // proposal; case 2 moves the ordered window itself and must end in a conflict.
  if (k == 1 || k == 2) {
    const std::uint32_t hand_id = k == 1 ? 4 : original.id;
    const auto h0 = Clock::now();
    const bool applied = app::apply_plan_ops(s, {kern::MoveOp{hand_id, hand_dx, 0}});
    record["handarbeit_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - h0).count();
    if (!applied) return grundlage::fail("Handänderung abgewiesen");
    // Computed from `start`, not from the document, so a side effect on another item would show.
    auto expected = moved(start.items, hand_id, hand_dx);
    if (!expected) return std::unexpected(expected.error());
    if (auto ok = check_or_message(s.document.items == *expected, "Handänderung ungleich Soll"); !ok)
      return ok;
    // moved() yields items only, so the model half of the new reference has to come from the
    // document after the change.
    reference = Snapshot{s.document.items, gebaeude::clone_model(s.document.model)};
    record["parallel"] = json::Object{{"fenster", std::uint64_t(hand_id)}, {"dx_m", hand_dx}};
  }

  std::vector<double> frames;
  const bueropark::OfficeParkSize size = bueropark::xxl_park;
  // Waits while no more than 439 whole seconds have passed.
  while (std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - t0) <= wait_limit) {
    // No main loop of the program runs here, so this loop takes the finished jobs and then asks
    // for the reply itself. An emptied order field is the sign that the reply was dealt with.
    grundlage::job_runner().take_finished();
    app::receive_assistant_reply(s, shell.window_calls());
    if (!s.project_view.assistant_order) break;
    // At most 40 samples; after that the loop only polls. The sample count doubles as the frame
    // number, 0 to 39.
    if (frames.size() < 40) {
      const auto f0 = Clock::now();
      (void)kern::pick_item(s.document.items, 4.5, 6.0, 0.1);
      (void)run_plan_frame(
          gui, s, shell, s.document.items, s.document.model, size, int(frames.size()), PlanFrameMode::detail);
      frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
    }
    // The pause lies outside the sample and keeps the wait from spinning.
    if (s.project_view.assistant_order) std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  record["dauer_s"] = std::chrono::duration<double>(Clock::now() - t0).count();
  record["bilder"] = std::uint64_t(frames.size());
  // frame_p95 picks by index and needs ascending values.
  std::sort(frames.begin(), frames.end());
  const auto p95 = frame_p95(frames);
  // Null when the reply came in the first pass, before a frame was painted.
  record["treffer_und_ausschnitt_p95_ms"] = p95 ? json::Value(*p95) : json::Value(nullptr);
  // Checked after the figures are recorded, so a timed-out case still shows its duration and
  // frames.
  if (s.project_view.assistant_order) return grundlage::fail("Zeitüberschreitung");
  // The answer alone never changes the plan.
  if (auto ok = check_or_message(same_state(s.document, reference), "Projekt vor Freigabe verändert"); !ok)
    return ok;

  // The conflict case: there must be no proposal, and the notice must contain "inzwischen". The
  // check hangs on that wording, and a missing notice counts as an empty text and fails.
  if (k == 2) {
    const std::string notice = s.project_view.status_notice ? s.project_view.status_notice->text : "";
    record["konflikt"] = notice;
    if (auto ok =
            check_or_message(!s.project_view.open_proposal && notice.find("inzwischen") != std::string::npos,
                             "Konflikt wurde nicht gekennzeichnet");
        !ok)
      return ok;
    // `false` asks for undo. The hand change is the one step to take back, so this must land on
    // `start`.
    journal::undo_redo_command(s, shell.window_calls(), false);
    return check_or_message(same_state(s.document, start), "Ausgangsstand nicht wiederhergestellt");
  }

  if (!s.project_view.open_proposal)
    return grundlage::fail("Keine Vorschau. " + notice_debug_form(s.project_view));
  // Points into the proposal's items and is used for the record only; finishing the review would
  // leave it dangling.
  const Item* proposed = find_item(s.project_view.open_proposal->items, original.id);
  if (!proposed) return grundlage::fail("Öffnung fehlt");
  record["vorschlag"] = json::to_value(*proposed);
  record["kontext"] = s.project_view.open_proposal->note ? json::Value(*s.project_view.open_proposal->note)
                                                         : json::Value(nullptr);
  // Built on `reference`, so in case 1 the proposal must contain both moves: item 4 by -0.125 and
  // the window by 0.15.
  auto expected = moved(reference.items, original.id, c.dx);
  if (!expected) return std::unexpected(expected.error());
  if (auto ok = check_or_message(s.project_view.open_proposal->items == *expected,
                                 "Vorschlag weicht von Sollbewegung ab");
      !ok)
    return ok;

  // Cases 0, 3 and 4 end here: `false` discards the proposal, and the document must still equal
  // `start`.
  if (k != 1) {
    studio::finish_proposal_review(s, false);
    if (auto ok = check_or_message(same_state(s.document, start) && !s.project_view.open_proposal,
                                   "Verwerfen fehlerhaft");
        !ok)
      return ok;
    record["entscheidung"] = "Verworfen, keine Änderung";
    return check_or_message(same_state(s.document, start), "Ausgangsstand nicht wiederhergestellt");
  }

  const std::string note = s.project_view.open_proposal->note.value_or("");
  if (auto ok = check_or_message(note.find("Parallel") != std::string::npos, "Kennzeichnung fehlt"); !ok)
    return ok;
  // Measured from the reference, not from the proposal: the window ends 0.175 m from its old
  // place, not 0.15 + 0.175.
  auto corrected = moved(reference.items, original.id, 0.175);
  if (!corrected) return std::unexpected(corrected.error());
  // The window edited as a user would in the inspector, then carried into the proposal.
  const Item& edited = *find_item(*corrected, original.id);
  // Selection, its copy and the inspector must all name the edited window before the correction is
  // applied.
  s.project_view.selection.item = original.id;
  s.project_view.selection.copy = edited;
  s.project_view.inspected = app::Inspector{original.id, edited};
  const bool adjusted = studio::apply_hand_correction(s);
  if (auto ok = check_or_message(adjusted && s.project_view.open_proposal &&
                                     s.project_view.open_proposal->adjusted &&
                                     s.project_view.open_proposal->items == *corrected,
                                 "Handkorrektur fehlerhaft");
      !ok)
    return ok;
  // `true` releases the corrected proposal into the document.
  studio::finish_proposal_review(s, true);
  if (auto ok = check_or_message(s.document.items == *corrected && !s.project_view.open_proposal,
                                 "Freigabe fehlerhaft");
      !ok)
    return ok;
  // Encodes and decodes in memory, without a file, to show that the released state survives the
  // project format.
  auto bytes = dateien::encode_project_file(s.document.items, s.document.model);
  if (!bytes) return std::unexpected(bytes.error());
  auto decoded = modellkern::abbild::load_project_model(*bytes);
  if (!decoded) return std::unexpected(decoded.error());
  if (auto ok = check_or_message(
          decoded->items == s.document.items && gebaeude::models_equal(decoded->model, s.document.model),
          "Stand nach Freigabe verändert");
      !ok)
    return ok;
  // The first undo may take back only the release and must stop at the reference, with the hand
  // change still in place; the second one below removes the hand change.
  journal::undo_redo_command(s, shell.window_calls(), false);
  if (auto ok =
          check_or_message(same_state(s.document, reference), "Undo hat die parallele Arbeit überschrieben");
      !ok)
    return ok;
  record["entscheidung"] = "Auf 175 mm korrigiert, übernommen, neu dekodiert, getrennt rückgängig gemacht";
  journal::undo_redo_command(s, shell.window_calls(), false);
  return check_or_message(same_state(s.document, start), "Ausgangsstand nicht wiederhergestellt");
}

}  // namespace

std::optional<double> frame_p95(const std::vector<double>& sorted_ms) {
  const std::size_t n = sorted_ms.size();
  if (n == 0) return std::nullopt;
  // Rounds 0.95 n up in whole numbers, free of floating-point error: 40 samples give 3899 / 100 =
  // 38, so index 37; one sample gives 194 / 100 = 1, so index 0.
  const std::size_t rank = (95 * n + 99) / 100;
  return sorted_ms[rank > 0 ? rank - 1 : 0];
}

grundlage::Result<void> run_assistant_order_check(const fs::path& base) {
  const fs::path folder = base / "Test" / "KI-07";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return grundlage::fail(grundlage::folder_error_text(ec));
  auto park = bueropark::build_office_park_model(bueropark::xxl_park);
  if (!park) return std::unexpected(park.error());
  // Declared before the editor state, which is built on its context, and so destroyed after it.
  plattform::gui::HeadlessGui gui(1440, 900);
  std::unique_ptr<app::EditorState> state = studio::new_editor_state(gui.context());
  // The shell's parts beside the editor; the run starts before the program's window, with no windows above.
  studio::ShellState window;
  studio::ProjectWindows project;
  // Holds plain pointers to the two objects above, which must outlive each case.
  const studio::ShellParts shell{&window, &project};
  // Only the model is moved out; `park->working` is still read below.
  app::install_project(*state, park->working, std::move(park->model), "KI-Probe");

  const bueropark::OfficeParkSize size = bueropark::xxl_park;
  // "gesamt" is a product of storeys and working items, not a count. "faelle" must start as an
  // array, since the loop appends through a typed pointer to it.
  json::Object report{{"version", "0.9.9"},
                      {"gesamt", std::uint64_t(size.storeys * park->working.size())},
                      {"aktiv", std::uint64_t(state->document.items.size())},
                      {"faelle", json::Array{}},
                      {"ok", false}};
  for (int k = 0; k < int(std::size(cases)); ++k) {
    json::Object record;
    auto outcome = run_case(k, *state, shell, gui, record);
    report["fehler"] = outcome ? json::Value(nullptr) : json::Value(outcome.error().text);
    report["faelle"].get<json::Array>()->emplace_back(std::move(record));
    // True only once the last case has passed, so a report from a run that stopped midway says
    // false.
    report["ok"] = k == int(std::size(cases)) - 1 && outcome.has_value();
    // If this write fails, its error is returned in place of the case's own.
    if (auto ok = dateien::write_file_atomically((folder / "lokal.json").string(),
                                                 json::write_pretty(json::Value(report)) + "\n");
        !ok)
      return ok;
    // Stops at the first failure, because the next case would build on a document left in an
    // unknown state.
    if (!outcome) return outcome;
  }
  return {};
}

}  // namespace ortval::kontrolle
