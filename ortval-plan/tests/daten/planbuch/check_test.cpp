// The plan book check: issue log and state, sizes and languages, sheets, views and annotations, each step's
// message in order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Grundlage/tests/support/check_rows.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"

namespace {
using namespace ortval::planbuch;
using Case = grundlage::testing::CheckRow<Sheets>;

// A fingerprint of the right shape, 64 lowercase hex digits, that belongs to no content. The
// sample passes with it in every fingerprint field, so the check looks at the form here and never
// hashes anything.
const std::string hex(64, 'a');

// The plan book that the "sample" row expects to pass. The rows reach into it by index and key:
// page 0 holds the plan as view 0 and the detail as view 1, and the state knows "k1" and "A-1".
// Reordering or renaming these makes rows test something else.
Sheets book() {
  Sheets s;
  View plan{
      Source::plan_of(0), "storey/0", 18, 32, 100, 0.25f, {Addition{{1, 2}, {3, 4}, "Sturz", "MK", hex}}};
  View detail{Source::detail_of(7, 4), "k7", 23, 38, 5, 0.7f, {}};
  s.pages = {Sheet{"A-1", "Grundriss", "a", 1, {plan, detail}}, Sheet{"A-2", "Schnitt", "", 0, {}}};
  // Numbering starts at 1. A row that sets it to 2 is refused although the log has just this one
  // entry.
  s.log = {Entry{1, "2026-12-12", hex, {"A-1", "A-2"}}};
  // Log and state belong together: either one alone is refused with the state's message, while a
  // book without both passes. A-1 carries two view fingerprints for its two views. A-2 stands in
  // the log but has no state, which is accepted.
  s.last = Record{{{"k1", Part{"Wand 07", hex, {1.25, -3}, 2}}}, {{"A-1", SheetState{hex, "a", {hex, hex}}}}};
  return s;
}

constexpr const char* kLog = "Ungültiges Planbuchprotokoll.";
constexpr const char* kState = "Ausgabestand ist unvollständig oder ungültig.";
constexpr const char* kSheet = "Blattnummern müssen eindeutig sein. Blattname, Index und Format prüfen.";
// Rows with an empty message must pass and mark the near side of a border: pen 0.1 against 0.09,
// "a-1" against " A-1 ". Blanks around a sheet number do not make it different, but case does.
// Scale depends on the source, as 5 suits the detail but not the plan. View messages carry the
// sheet number, annotation messages do not.
const Case cases[] = {
    {"sample", [](Sheets&) {}, ""},
    {"empty", [](Sheets& s) { s = Sheets{}; }, ""},
    {"log_without_state", [](Sheets& s) { s.last.reset(); }, kState},
    {"state_without_log", [](Sheets& s) { s.log.clear(); }, kState},
    {"first_number_2", [](Sheets& s) { s.log[0].number = 2; }, kLog},
    {"257_entries",
     [](Sheets& s) {
       // The numbers go on from the sample's 1 without a gap, so the log ends with 257 entries and
       // the numbering cannot be the cause of the refusal.
       for (std::uint64_t k = 2; k <= 257; ++k) s.log.push_back(Entry{k, "2026-12-12", hex, {}});
     },
     kLog},
    {"date_2023_02_29", [](Sheets& s) { s.log[0].date = "2023-02-29"; }, kLog},
    {"date_0999_01_01", [](Sheets& s) { s.log[0].date = "0999-01-01"; }, kLog},
    {"manifest_63", [](Sheets& s) { s.log[0].manifest.pop_back(); }, kLog},
    {"state_25_views", [](Sheets& s) { s.last->pages["A-1"].views.assign(25, hex); }, kState},
    {"state_floor_512", [](Sheets& s) { s.last->parts["k1"].floor = 512; }, kState},
    {"state_center_nan", [](Sheets& s) { s.last->parts["k1"].center[1] = NAN; }, kState},
    {"ui_4", [](Sheets& s) { s.ui = 4; }, "Planbuch hat zu viele Blätter oder eine unbekannte Sprache."},
    {"terms_3", [](Sheets& s) { s.terms = 3; }, ""},
    {"numbers_4",
     [](Sheets& s) { s.numbers = 4; },
     "Planbuch hat zu viele Blätter oder eine unbekannte Sprache."},
    {"numbers_by_blanks", [](Sheets& s) { s.pages[1].nr = " A-1 "; }, kSheet},
    {"numbers_by_case_differ", [](Sheets& s) { s.pages[1].nr = "a-1"; }, ""},
    {"index_empty_passes", [](Sheets& s) { s.pages[0].index = ""; }, ""},
    {"name_blank", [](Sheets& s) { s.pages[1].name = " "; }, kSheet},
    {"format_3", [](Sheets& s) { s.pages[1].format = 3; }, kSheet},
    {"detail_scale_20", [](Sheets& s) { s.pages[0].views[1].scale = 20; }, "A-1 · Ungültiger Ausschnitt."},
    {"plan_scale_5", [](Sheets& s) { s.pages[0].views[0].scale = 5; }, "A-1 · Ungültiger Ausschnitt."},
    {"detail_kind_5",
     [](Sheets& s) { s.pages[0].views[1].source = Source::detail_of(7, 5); },
     "A-1 · Ungültiger Ausschnitt."},
    {"pen_0_1", [](Sheets& s) { s.pages[0].views[1].pen = 0.1f; }, ""},
    {"pen_0_09", [](Sheets& s) { s.pages[0].views[1].pen = 0.09f; }, "A-1 · Ungültiger Ausschnitt."},
    {"elevation_side_4",
     [](Sheets& s) { s.pages[0].views[1].source = Source::elevation_of(4); },
     "A-1 · Ungültiger Ausschnitt."},
    {"view_before_its_marks",
     [](Sheets& s) {
       // Both the annotation and its view are broken here. The view's message must win, which
       // shows that a view is checked before the annotations on it.
       s.pages[0].views[0].marks[0].text = "a\nb";
       s.pages[0].views[0].x = 2001;
     },
     "A-1 · Ungültiger Ausschnitt."},
    {"mark_text_line_break",
     [](Sheets& s) { s.pages[0].views[0].marks[0].text = "a\nb"; },
     "Ergänzung am Ausschnitt prüfen."},
    {"mark_far",
     [](Sheets& s) { s.pages[0].views[0].marks[0].b[0] = 100000; },
     "Ergänzung am Ausschnitt prüfen."},
};
ORTVAL_CHECK_ROWS(PlanBookRules, Sheets, cases, book(), check_plan_book);

}  // namespace
