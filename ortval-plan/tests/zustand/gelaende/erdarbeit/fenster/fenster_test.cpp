// The earthworks window's workflow on the sample house: the wedge, typed orders, the balance check, the
// project-state guard, partial targets with their confirmation, removal, undo and redo.
#include "ortval-plan/src/zustand/gelaende/erdarbeit/fenster/fenster.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/wohnhaus/sample_house.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/dictation.hpp"

namespace {
using namespace ortval;
using namespace ortval::gelaende;

// Drives the earthworks window through its functions alone: the tests build the sample house, open
// windows on its document, change the draft and compare the messages that come back. Data runs
// from the terrain and the form through refresh_earthworks into the result, then through
// start_balance_check to adopt_earthworks, which writes the planning into the project and the
// journal. That order is binding: an adoption without a current check is refused, and a refresh
// after the check calls for a new one. Windows hold their own drafts, so several can stand on one
// document.
app::EditorState sample_state() {
  app::EditorState s;
  auto house = wohnhaus::build_sample_house();
  // A function that returns a value cannot use the ASSERT macros, so a failed build is reported
  // with EXPECT and its error text.
  EXPECT_TRUE(house) << house.error().text;
  app::install_project(s, std::move(house->working), std::move(house->model), "Wohnhaus mit Anbau");
  return s;
}

// Success becomes the empty string, so one comparison covers both the outcome and the exact
// wording. Comparing with "" therefore means that the call must succeed.
std::string message(const grundlage::Result<void>& r) {
  return r ? std::string() : r.error().text;
}

// Owns a folder on disk for the length of a scope. The destructor also runs when an ASSERT leaves
// the test early, so no files stay behind.
struct TempDir {
  std::filesystem::path path = ortval::test_files::make_temp_folder("erdarbeit-fenster");
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name, const std::string& text) const {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out. Binary mode keeps the line ends exactly as given.
    std::ofstream(path / name, std::ios::binary) << text;
    return (path / name).string();
  }
};

TEST(EarthworksWindow, OpensEmptyAndRefusesBadInputs) {
  app::EditorState s = sample_state();
  EarthworksWindow w = open_earthworks_window(s.document);
  EXPECT_EQ(w.form.value_texts, (std::array<std::string, 5>{"0", "0", "0", "0", "0"}));
  EXPECT_EQ(w.form.interval_text, "0,5");
  EXPECT_EQ(w.form.display, WorkDisplay::earth);
  EXPECT_TRUE(w.form.lines);
  EXPECT_FALSE(w.result);
  EXPECT_EQ(w.result_error, "");
  // Without a terrain there is nothing to balance, so the check is refused with a hint instead of
  // running on an empty result.
  EXPECT_EQ(message(start_balance_check(w, s, app::WindowCalls{}, false)), "Zuerst ein Gelände einlesen.");

  ASSERT_EQ(message(load_wedge_sample(w)), "");
  struct Case {
    const char* datum;
    const char* interval;
    const char* error;
  };
  // The first two cases sit exactly on the limits of both fields, which belong to the allowed
  // range. The next two step just outside: 10000,001 is 1 mm too high, 0,004 is 1 mm below the
  // smallest interval. A null error means that some message is expected, whatever its wording.
  for (const Case& c :
       {Case{"10000", "0,005", ""},
        Case{"-10000", "250", ""},
        Case{"10000,001", "0,5", "Das Projektnull muss zwischen −10.000 und 10.000 m liegen."},
        Case{"129", "0,004", "Der Höhenabstand muss zwischen 0,005 m und 250 m liegen."},
        Case{"abc", "0,004", nullptr}}) {
    w.form.datum_text = c.datum;
    w.form.interval_text = c.interval;
    // Writing into the form changes no result by itself; the refresh reads the texts and evaluates
    // them.
    refresh_earthworks(w);
    if (c.error) {
      EXPECT_EQ(w.result_error, c.error) << c.datum << " " << c.interval;
    } else {
      // An invalid datum stops before the interval is read.
      EXPECT_NE(w.result_error, "");
      EXPECT_EQ(w.result_error.find("Höhenabstand"), std::string::npos);
    }
    // A null error is replaced by "x" because a string_view must not be built from a null pointer.
    // A result is thus expected just for the cases with an empty error text. Since the second case
    // leaves a result behind, the third also proves that a refused input clears the old one.
    EXPECT_EQ(bool(w.result), std::string_view(c.error ? c.error : "x").empty());
  }

  // A contour failure keeps the result and reports the message.
  w.form.datum_text = "129";
  w.form.interval_text = "0,005";
  // The fourth value is the X slope in percent: 12 m × 500 % gives the 60 m. At an interval of
  // 0,005 m that makes 60 / 0.005 = 12,000 height steps, while the same interval passed in the
  // first case.
  w.form.value_texts = {"0", "0", "0", "500", "0"};  // 60 m of rise over the wedge
  w.form.display = WorkDisplay::design;
  refresh_earthworks(w);
  EXPECT_TRUE(w.result);
  EXPECT_NE(w.result_error, "");

  w.form.display = WorkDisplay::earth;
  TempDir dir;
  const std::string wedge(wedge_sample_text);
  // The extension is compared without regard to case, and the last one counts, so
  // "gelaende.csv.txt" is refused although its content is the valid wedge. The "?" stands for any
  // message that is not empty.
  for (const auto& [name, error] :
       std::vector<std::pair<std::string, std::string>>{{"Gelaende.CSV", ""},
                                                        {"gelaende.csv.txt", "Eine CSV-Datei wählen."},
                                                        {"gelaende", "Eine CSV-Datei wählen."},
                                                        {"kaputt.csv", "?"}}) {
    // The broken file has an accepted name, so its refusal must come from reading the content.
    const std::string path = dir.file(name, name == "kaputt.csv" ? std::string("P;A;0;0\n") : wedge);
    const std::string got = message(read_terrain_file(w, false, path));
    if (error == "?")
      EXPECT_NE(got, "") << name;
    else
      EXPECT_EQ(got, error) << name;
  }
}

TEST(EarthworksWindow, TypedOrderProposalAndAcceptance) {
  app::EditorState s = sample_state();
  EarthworksWindow w = open_earthworks_window(s.document);
  ASSERT_EQ(message(load_wedge_sample(w)), "");
  ASSERT_TRUE(w.result);
  // The volumes can be worked out by hand: the level plane cuts the wedge at half its 3 m height.
  // Each half covers 48 m² with a depth running from 0 to 1.5 m, so 48 × 0.75 = 36 m³ are cut on
  // one side and filled on the other.
  EXPECT_DOUBLE_EQ(w.result->earthwork.totals.cut, 36.0);
  EXPECT_DOUBLE_EQ(w.result->earthwork.totals.fill, 36.0);
  EXPECT_EQ(w.notice_text, "Beispiel · 12 × 8 m mit 3 m Höhenunterschied.");

  // The blanks at both ends are deliberate; the task kept with the accepted order is compared
  // without them further down.
  const std::string order = "  Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent ";
  ASSERT_EQ(message(submit_earthworks_order(w, order)), "");
  ASSERT_TRUE(w.proposal);
  // Equal cut and fill need the plane to pass through 129 m at the wedge's centre, X 6 and Y 4.
  // The slopes add 6 × 0.02 − 4 × 0.01 = 0.08 m up to there, so the height at the origin is 129 −
  // 0.08 = 128.92 m.
  EXPECT_NEAR(w.proposal->request.z, 128.92, 1e-8);
  EXPECT_TRUE(w.proposal->balance);
  ASSERT_TRUE(w.proposal_result);
  EXPECT_NEAR(w.proposal_result->result.earthwork.totals.surplus, 0.0, 1e-9);
  // An undecided proposal blocks the balance check, because the form does not yet hold the values
  // the order would set.
  EXPECT_EQ(message(start_balance_check(w, s, app::WindowCalls{}, false)), "Erst den Auftrag abschließen.");

  // A value edited after the evaluation refuses the acceptance.
  w.form.value_texts[3] = "1";
  // The refusal leaves the proposal in place: once the edited value is put back, the same proposal
  // is accepted without another evaluation.
  EXPECT_EQ(message(accept_order_proposal(w)), "Die Eingabe hat sich geändert. Auftrag erneut auswerten.");
  w.form.value_texts[3] = "0";
  ASSERT_EQ(message(accept_order_proposal(w)), "");
  // Acceptance writes the height into the form as text with a decimal comma, the same notation a
  // typed value uses.
  EXPECT_EQ(w.form.value_texts[2], "128,92");
  ASSERT_TRUE(w.form.origin);
  EXPECT_EQ(w.form.origin->task, "Plane Gelände mit gleicher Erdmenge, X 2 Prozent, Y -1 Prozent");
  EXPECT_FALSE(w.order_open);
  // Accepting uses the proposal up, so a second acceptance finds none.
  EXPECT_EQ(message(accept_order_proposal(w)), "Vorschlag fehlt.");

  // Typed by hand, the same plane gives the same totals.
  EarthworksWindow e = open_earthworks_window(s.document);
  ASSERT_EQ(message(load_wedge_sample(e)), "");
  e.form.value_texts = {"0", "0", "128,92", "2", "-1"};
  refresh_earthworks(e);
  ASSERT_TRUE(e.result);
  // The designs must be equal exactly, not within a tolerance. This holds because the accepted
  // order went through the form's text "128,92", just like the value typed here.
  EXPECT_EQ(e.result->design, w.result->design);
  EXPECT_TRUE(grundlage::json::equal(e.result->earthwork.totals, w.result->earthwork.totals));

  // Orders do not work on a second terrain; the text stays.
  ASSERT_EQ(message(try_sample_subarea(e)), "");
  EXPECT_EQ(message(submit_earthworks_order(e, "Planum auf 129 m")),
            "Zum Planum wechseln. Eine zweite Messfläche wird nicht verändert.");
  // The refused order stays in the input, so it can be changed or sent again without retyping.
  EXPECT_EQ(e.order_text, "Planum auf 129 m");

  const std::string json = grundlage::json::write(write_trace_json(*w.form.origin));
  // This compares positions in the written text, so it fixes the order of the keys and not merely
  // their presence.
  EXPECT_LT(json.find("\"balance\""), json.find("\"task\""));
}

TEST(EarthworksWindow, CheckAdoptGuardUndoAndRemoval) {
  app::EditorState s = sample_state();
  const projekt::Book before = s.document.model;
  const gebaeude::Items items = s.document.items;

  // Both windows are opened on the same project state. Window a will be adopted first, which
  // leaves b with a check made against a state that no longer exists.
  EarthworksWindow a = open_earthworks_window(s.document), b = open_earthworks_window(s.document);
  EXPECT_EQ(message(adopt_earthworks(a, s, app::WindowCalls{})), "Zuerst die Geländeplanung prüfen.");
  // Looping over pointers changes the two windows themselves; a list of values would check copies.
  for (EarthworksWindow* w : {&a, &b}) {
    ASSERT_EQ(message(load_wedge_sample(*w)), "");
    ASSERT_EQ(message(start_balance_check(*w, s, app::WindowCalls{}, false)), "");
    EXPECT_FALSE(check_needs_edge_confirmation(*w));
  }
  EXPECT_TRUE(grundlage::json::equal(s.document.model, before)) << "the check changes nothing";
  ASSERT_EQ(message(adopt_earthworks(a, s, app::WindowCalls{})), "");
  EXPECT_TRUE(a.close_requested);
  ASSERT_TRUE(s.project_view.status_notice);
  EXPECT_EQ(s.project_view.status_notice->text, "Erdarbeiten übernommen. Strg+Z nimmt die Änderung zurück.");
  ASSERT_TRUE(s.document.model.site.work);
  EXPECT_DOUBLE_EQ(s.document.model.site.work->totals.cut, 36.0);
  // The check in b succeeded earlier and its draft has not changed. It is the adoption from a that
  // makes it stale, and without this guard b would overwrite a's planning.
  EXPECT_EQ(message(adopt_earthworks(b, s, app::WindowCalls{})),
            "Der Projektstand hat sich geändert. Erdarbeiten neu öffnen.");
  const projekt::Book adopted = s.document.model;

  // The last argument picks the direction: false undoes, true redoes.
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(grundlage::json::equal(s.document.model.site, before.site));
  EXPECT_EQ(s.document.items, items);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, true);
  EXPECT_TRUE(grundlage::json::equal(s.document.model.site, adopted.site));

  // The stored planning reproduced exactly is no change.
  EarthworksWindow c = open_earthworks_window(s.document);
  // A newly opened window takes its form from the planning stored in the project, so no wedge has
  // to be loaded here.
  EXPECT_EQ(c.form.value_texts[2], "129");
  EXPECT_EQ(message(start_balance_check(c, s, app::WindowCalls{}, false)),
            "Die Geländeplanung ist unverändert.");

  // A partial target needs the edge confirmation; a refresh after the check needs a new check.
  ASSERT_EQ(message(try_sample_subarea(c)), "");
  EXPECT_NEAR(c.result->earthwork.totals.common, 24.0, 1e-9);
  ASSERT_EQ(message(start_balance_check(c, s, app::WindowCalls{}, false)), "");
  EXPECT_TRUE(check_needs_edge_confirmation(c));
  // The check itself passes with uncovered edges; the confirmation is demanded at the adoption.
  EXPECT_EQ(message(adopt_earthworks(c, s, app::WindowCalls{})), "Zuerst die nicht erfassten Ränder prüfen.");
  EXPECT_TRUE(grundlage::json::equal(s.document.model.site, adopted.site));
  c.edges_confirmed = true;
  c.form.datum_text = "130";
  refresh_earthworks(c);
  // The confirmation is set, yet the message asks for the check again: the refresh has made the
  // earlier check void, and a confirmation does not replace it.
  EXPECT_EQ(message(adopt_earthworks(c, s, app::WindowCalls{})), "Zuerst die Geländeplanung prüfen.");
  ASSERT_EQ(message(start_balance_check(c, s, app::WindowCalls{}, false)), "");
  c.edges_confirmed = true;
  ASSERT_EQ(message(adopt_earthworks(c, s, app::WindowCalls{})), "");
  // The design is a variant, and a partial target is stored as a terrain of its own instead of a
  // plane given by height and slopes.
  EXPECT_TRUE(std::holds_alternative<Terrain>(s.document.model.site.work->design));
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  // One undo leads back to the planning adopted before, not to the house without any planning.
  EXPECT_TRUE(grundlage::json::equal(s.document.model.site, adopted.site));

  // Removal keeps the existing terrain.
  EarthworksWindow d = open_earthworks_window(s.document);
  // With true as the last argument the check prepares a removal. It then needs no edge
  // confirmation, but goes through the same adoption step.
  ASSERT_EQ(message(start_balance_check(d, s, app::WindowCalls{}, true)), "");
  EXPECT_FALSE(check_needs_edge_confirmation(d));
  EXPECT_EQ(earthworks_status_line(d).text,
            "Nur den Entwurf und seine Bilanz entfernen. Der Bestand bleibt erhalten.");
  ASSERT_EQ(message(adopt_earthworks(d, s, app::WindowCalls{})), "");
  EXPECT_EQ(s.project_view.status_notice->text, "Geländeplanung entfernt. Bestand bleibt erhalten.");
  EXPECT_FALSE(s.document.model.site.work);
  EXPECT_TRUE(s.document.model.site.land);
  // The removal has changed the project, so another window is opened for the next check. With no
  // stored planning left, there is nothing to remove.
  EarthworksWindow e = open_earthworks_window(s.document);
  EXPECT_EQ(message(start_balance_check(e, s, app::WindowCalls{}, true)), "Keine Übernahme vorhanden.");
}

TEST(EarthworksWindow, CancellingAndStatusLine) {
  app::EditorState s = sample_state();
  EarthworksWindow w = open_earthworks_window(s.document);
  EXPECT_EQ(earthworks_status_line(w).text, "Aus lokalen Punkten mit Höhen oder einem Beispiel starten.");
  EXPECT_TRUE(earthworks_unedited(w));
  // With nothing edited there is no draft to lose, so a single step back asks to close at once.
  step_back_earthworks_view(w);
  EXPECT_TRUE(w.close_requested);

  w = open_earthworks_window(s.document);
  ASSERT_EQ(message(load_wedge_sample(w)), "");
  EXPECT_FALSE(earthworks_unedited(w));
  // X 6, Y 4 is the centre of the 12 × 8 m wedge, where the terrain and the level target both lie
  // at 129 m and the difference is zero.
  w.held_point = {true, 6, 4};
  const StatusLine held = earthworks_status_line(w);
  EXPECT_EQ(held.text,
            "X 6,000   Y 4,000    ·    Bestand 129,000 m    →    Ziel 129,000 m    ·    Δ 0,000 m");
  // X 50 lies beyond the 12 m of the wedge. Both heights read as open and no difference is shown,
  // instead of a value carried on past the edge.
  w.held_point = {true, 50, 50};
  EXPECT_EQ(earthworks_status_line(w).text,
            "X 50,000   Y 50,000    ·    Bestand offen    →    Ziel offen    ·    außerhalb");
  w.held_point = {};
  w.order_open = true;
  w.order_text = "Planum auf 129 m";
  // Stepping back undoes one layer at a time: first the open order with its text, then the warning
  // about the draft. The window does not ask to close while the draft is unsaved.
  step_back_earthworks_view(w);
  EXPECT_FALSE(w.order_open);
  EXPECT_EQ(w.order_text, "");
  step_back_earthworks_view(w);
  EXPECT_TRUE(w.leave_notice);
  EXPECT_FALSE(w.close_requested);
  EXPECT_EQ(earthworks_status_line(w).text, "Beim Verwerfen geht der Entwurf verloren.");
  // A running dictation takes precedence over stepping back, since its transcript is still to
  // arrive in this window.
  w.listening = true;
  step_back_earthworks_view(w);
  EXPECT_EQ(w.error_text, "Bitte das Diktat abschließen.");

  // From the editor's order input: the order is submitted at once; a second command keeps the window.
  std::optional<EarthworksWindow> open;
  open_earthworks_command(open, s, "Planum auf 129,15 m mit X 1,5 % und Y 0 %");
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->order_open);
  // The refused order still leaves the window open with its order input, so the terrain can be
  // loaded next.
  EXPECT_EQ(open->error_text, "Zuerst den Bestand einlesen oder den Geländekeil laden.");
  // The marker text shows whether the second command replaced the window or its order.
  open->order_text = "kept";
  open_earthworks_command(open, s, "Planum auf 130 m");
  EXPECT_EQ(open->order_text, "kept");
}

// A dictation reaches only a listening window: the transcript replaces the order, a failure goes to the
// error line, a result that never comes ends the listening; a window that did not ask leaves the slot.
TEST(EarthworksWindow, DictationReachesTheListeningWindow) {
  app::EditorState s = sample_state();
  std::optional<EarthworksWindow> open = open_earthworks_window(s.document);
  open->order_text = "getippt";
  // This fills the session's single dictation slot with a finished transcript that the window has
  // not asked for.
  s.session.dictation = fixtures::ended_dictation(std::string("Planum auf 129 m"));
  EXPECT_FALSE(start_earthworks_dictation(*open, s, app::WindowCalls{})) << "the editor's slot is taken";
  EXPECT_FALSE(open->listening);
  take_earthworks_dictation(open, s.session);
  EXPECT_TRUE(s.session.dictation) << "the window did not ask";
  EXPECT_EQ(open->order_text, "getippt");

  // Setting the flag by hand stands in for a started dictation, so the same transcript is now
  // taken and the slot emptied.
  open->listening = true;
  take_earthworks_dictation(open, s.session);
  EXPECT_FALSE(open->listening);
  EXPECT_FALSE(s.session.dictation);
  EXPECT_EQ(open->order_text, "Planum auf 129 m");
  EXPECT_EQ(open->notice_text, "Transkription vor der Berechnung prüfen.");

  struct Case {
    bool send_failure;
    const char* error;
  };
  for (const Case c : {Case{true, "Kein Mikrofon gefunden."}, Case{false, "Diktat unterbrochen."}}) {
    fixtures::TestDictation dictation{s.session};
    open->listening = true;
    // Taking is a poll that can be repeated: while the dictation has not ended, it changes nothing
    // and the window goes on listening.
    take_earthworks_dictation(open, s.session);
    EXPECT_TRUE(open->listening) << "still waiting";
    // A failure brings its own message, whereas an interruption brings none and the window
    // supplies the text itself.
    if (c.send_failure)
      dictation.end(grundlage::fail(c.error));
    else
      dictation.interrupt();
    take_earthworks_dictation(open, s.session);
    EXPECT_FALSE(open->listening);
    EXPECT_EQ(open->error_text, c.error);
    EXPECT_EQ(open->order_text, "Planum auf 129 m") << "a failure keeps the text";
  }
}

}  // namespace
