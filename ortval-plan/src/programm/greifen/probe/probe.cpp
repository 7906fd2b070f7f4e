/*
 * Takes the opening editor through a scripted series of edits on one sample house and stops at the
 * first expectation that fails. A single editor state carries the run, so a stage starts from the
 * document, selection and file revision the previous one left behind. An edit goes from draft to
 * check to adoption; adopted stages are saved and drawn, and captures taken before a change are
 * what undo and redo are measured against. The result is a JSON value with the order, the checks,
 * the hand-entered size and the texts of the refusals that had to occur.
 */
#include "ortval-plan/src/programm/greifen/probe/probe.hpp"
#include "Grundlage/messages/system_error.hpp"

#include <imgui.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/editor_state.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/bearbeiten.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/pruefen.hpp"
#include "ortval-plan/src/modell/greifen/lage.hpp"
#include "ortval-plan/src/programm/laserscan/modell/selbsttest/selbsttest.hpp"
#include "ortval-plan/src/programm/umformen/probe/probe.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"

namespace ortval::greifen {
namespace {

namespace json = grundlage::json;
using gebaeude::Item;
using umformen::capture;
using umformen::Capture;
using umformen::require;
using umformen::same_item;
using umformen::save_and_verify_revision;
using umformen::unchanged_against;

// A text that cannot be applied comes back as the error, which ends the script through TRY at the
// call.
grundlage::Result<void> enter(OpeningEdit& e, MeasureKind kind, const std::string& text) {
  start_measure_entry(e, kind, true);
  e.entry_text = text;
  return apply_measure_entry(e);
}

}  // namespace

// Sizes and quantities are compared with == and no tolerance, so two ways to the same measures
// must end in identical numbers, not close ones. Only the change is looked at; the basis of the
// two checks may differ.
bool opening_geometry_equal(const OpeningCheck& a, const OpeningCheck& b) {
  const OpeningChange& x = a.change;
  const OpeningChange& y = b.change;
  return same_item(x.item, y.item) && x.size.left == y.size.left && x.size.width == y.size.width &&
         x.size.sill == y.size.sill && x.size.height == y.size.height && x.area == y.area &&
         x.difference == y.difference && x.delta == y.delta;
}

grundlage::Result<json::Value> run_grip_test(const std::filesystem::path& run) {
  return run_grip_script(run, false);
}

grundlage::Result<json::Value> run_local_grip_test(const std::filesystem::path& run) {
  return run_grip_script(run, true);
}

grundlage::Result<json::Value> run_grip_script(const std::filesystem::path& run, bool use_local_model) {
  // The editor as the program starts it, with the transform check's view; the toolkit's context only serves
  // that start, no window opens.
  ImGuiContext* gui = ImGui::CreateContext();
  const std::unique_ptr<app::EditorState> editor = studio::new_editor_state(gui);
  ImGui::DestroyContext(gui);
  app::EditorState& s = *editor;
  auto sample = wohnhaus::build_sample_house();
  if (!sample) return std::unexpected(sample.error());
  laserscan::modell::open_sample_house_for_test(s, std::move(*sample));
  // The sample with its annex fills an A3 sheet only at 1:100; the stage sheets are drawn at that scale.
  s.document.model.meta.scale = 100;
  auswahl::select_plan_element(s, 125);
  const std::string path = (run / "Fenster.oplan").string();
  // The expected revision rises by one with each save to this path, after undo and redo as well,
  // and ends at 7.
  TRY(save_and_verify_revision(s, path, 1));
  TRY(umformen::write_stage_outputs(s.document, run, "Ausgang", true));
  const Capture a = capture(s.document);
  {
    // Keeps the house at revision 1, because the later stages save over Fenster.oplan. The
    // error_code overload turns a failed copy into a result instead of an exception.
    std::error_code ec;
    std::filesystem::copy_file(
        path, run / "Wand-122.oplan", std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return grundlage::fail(grundlage::system_error_text(ec, "Die Datei lässt sich nicht kopieren."));
  }

  auto e1 = open_opening_edit(s, 125);
  if (!e1) return std::unexpected(e1.error());
  enter_order_mode(*e1);
  // The time covers only the way from order text to proposal, in whichever branch runs.
  const auto started = std::chrono::steady_clock::now();
  if (use_local_model) {
    // Same demand as the direct text in the other branch: sill 105 cm = 1050 mm, width 2,60 m =
    // 2600 mm, head and middle held. The expected size further down therefore fits both.
    e1->order_text =
        "Die Oberkante des Fensters soll bleiben. Setze bitte die Unterkante auf 105 cm und die waagrechte "
        "Öffnungsweite auf 2,60 m. Halte die Mitte.";
    auto answered = run_local_opening_order(
        s.session.local_model, e1->order_text, e1->values, e1->anchor, e1->hold, nullptr);
    if (!answered) return std::unexpected(answered.error());
    // The service comes back with the answer and replaces the one in the session, so a later call
    // starts from it.
    s.session.local_model = answered->service;
    TRY(accept_opening_order(*e1, std::move(answered->order)));
  } else {
    e1->order_text = "Fenster Brüstung 1050 mm, Breite 2600 mm, Sturz fest, Mitte halten";
    TRY(check_order_directly(*e1));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  TRY(require(e1->proposal.has_value(), "Kein Angebot."));
  const OpeningOrder order = *e1->proposal;
  // While the starting state is on show, taking the proposal must fail and leave the document
  // alone. Clearing the flag is what lets the same call succeed next.
  e1->show_before = true;
  const bool taken_while_before = take_proposal_into_draft(*e1).has_value();
  TRY(require(!taken_while_before && unchanged_against(s.document, a),
              "Ausgangslage darf nichts übernehmen."));
  e1->show_before = false;
  TRY(take_proposal_into_draft(*e1));

  // A second, independent edit reaches the same measures by hand. With sill 1.05 and height 1.25
  // the head stays at 2.30; with left 0.9 and width 2.6 the middle lies at 0.9 + 1.3 = 2.2.
  auto e2 = open_opening_edit(s, 125);
  if (!e2) return std::unexpected(e2.error());
  set_hold(*e2, Hold::head);
  TRY(enter(*e2, MeasureKind::sill, "1,05 m"));
  TRY(enter(*e2, MeasureKind::width, "260 cm"));
  TRY(require(measures_unchanged(e2->values, e1->values) &&
                  measures_unchanged(e2->values, Size{0.9, 2.6, 1.05, 1.25}),
              "Manuelle Maße weichen ab."));
  const Size manual = e2->values;

  // Both edits are checked against the same unchanged document, otherwise the exact comparison of
  // their results would mean nothing.
  TRY(check_opening_edit(*e2, s));
  TRY(check_opening_edit(*e1, s));
  TRY(require(e1->check.has_value(), "Freigabe fehlt."));
  const OpeningCheck proposed = *e1->check;
  TRY(require(opening_geometry_equal(*e2->check, proposed), "Geometrie und Mengen sind abweichend."));
  TRY(require(unchanged_against(s.document, a), "Vorschau verändert Haus."));

  json::Array blocked;
  // The check of 125 is still valid here; only the selection differs, and that alone must block
  // adoption.
  auswahl::select_plan_element(s, 124);
  auto wrong = adopt_opening_edit(*e1, s);
  TRY(require(!wrong, "Falsche Auswahl übernommen."));
  blocked.emplace_back(wrong.error().text);
  auswahl::select_plan_element(s, 125);
  const Size kept = e1->values;
  const Anchor anchor = e1->anchor;
  const Hold hold = e1->hold;
  // The width now differs by 0.1 from the one that was checked. Putting values, anchor and hold
  // back makes the draft match its check again, so it can be adopted without a new one.
  e1->values.width += 0.1;
  auto unseen = adopt_opening_edit(*e1, s);
  TRY(require(!unseen, "Ungesehene Korrektur übernommen."));
  blocked.emplace_back(unseen.error().text);
  e1->values = kept;
  e1->anchor = anchor;
  e1->hold = hold;
  TRY(adopt_opening_edit(*e1, s));
  TRY(save_and_verify_revision(s, path, 2));
  TRY(umformen::write_stage_outputs(s.document, run, "Sturz", true));

  const Capture c = capture(s.document);
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(unchanged_against(s.document, a), "Rücknahme des Fenstermaßes unvollständig."));
  TRY(save_and_verify_revision(s, path, 3));
  auswahl::select_plan_element(s, 125);
  // The undo has given the house the content it had when this check was made, yet the check must
  // still be refused: equal content does not revive it. The refusal must also leave the redo step
  // in place, which the next call uses.
  auto replayed = recheck_and_commit_opening(proposed, s, manual);
  TRY(require(!replayed, "Frühere Revision wurde verwendet."));
  blocked.emplace_back(replayed.error().text);
  journal::undo_redo_command(s, app::WindowCalls{}, true);
  TRY(require(unchanged_against(s.document, c), "Wiederherstellung unvollständig."));
  TRY(save_and_verify_revision(s, path, 4));

  auswahl::select_plan_element(s, 125);
  auto e3 = open_opening_edit(s, 125);
  if (!e3) return std::unexpected(e3.error());
  enter_order_mode(*e3);
  e3->order_text = "Fenster Brüstung 112 cm, Sturz fest";
  TRY(check_order_directly(*e3));
  TRY(take_proposal_into_draft(*e3));
  // Overtypes the sill of 112 cm taken from the order, so the check that follows judges the
  // corrected draft and not the proposal.
  TRY(enter(*e3, MeasureKind::sill, "1080"));
  TRY(check_opening_edit(*e3, s));
  TRY(require(e3->check.has_value(), "Korrektur fehlt."));
  const OpeningCheck corrected = *e3->check;
  TRY(adopt_opening_edit(*e3, s));
  TRY(save_and_verify_revision(s, path, 5));
  TRY(umformen::write_stage_outputs(s.document, run, "Korrektur", true));

  const Capture d = capture(s.document);
  auswahl::select_plan_element(s, 126);
  auto e4 = open_opening_edit(s, 126);
  if (!e4) return std::unexpected(e4.error());
  // With the start held, widening may move only the other end; point a of the new item is compared
  // with the original one below.
  set_anchor(*e4, Anchor::start);
  TRY(enter(*e4, MeasureKind::width, "2100 mm"));
  TRY(check_opening_edit(*e4, s));
  TRY(require(e4->check.has_value(), "Türfreigabe fehlt."));
  const OpeningCheck reversed = *e4->check;
  TRY(adopt_opening_edit(*e4, s));
  TRY(save_and_verify_revision(s, path, 6));
  const gebaeude::Pt was = reversed.basis.original.a, now = reversed.change.item.a;
  TRY(require(std::hypot(was.x - now.x, was.y - now.y) < 1e-10, "Türband am festen Bezugspunkt gewandert."));
  TRY(umformen::write_stage_outputs(s.document, run, "Tuer", true));
  journal::undo_redo_command(s, app::WindowCalls{}, false);
  TRY(require(unchanged_against(s.document, d), "Tür nicht zurückgenommen."));
  TRY(save_and_verify_revision(s, path, 7));

  Size collision = corrected.change.size;
  // The corrected height is kept, so raising the sill pushes the head up by the same amount. The
  // result of the fit check is the text of an objection, hence a value is the expected outcome.
  collision.sill = 2.2;
  auto fits = check_opening_fits(corrected.basis, collision);
  TRY(require(fits.has_value(), "Sturzkollision übersehen."));
  blocked.emplace_back(*fits);

  return json::Object{{"blocked", std::move(blocked)},
                      {"corrected", opening_check_to_json_value(corrected)},
                      {"manual", size_to_json_value(manual)},
                      {"order", opening_order_to_json_value(order)},
                      {"proposed", opening_check_to_json_value(proposed)},
                      {"reversed", opening_check_to_json_value(reversed)},
                      {"seconds", seconds},
                      {"version", "0.9.9"}};
}

}  // namespace ortval::greifen
