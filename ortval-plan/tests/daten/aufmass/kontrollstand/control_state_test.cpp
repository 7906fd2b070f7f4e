// The measurement control state: counts by role, the confirmable share, rows that are not ready, retired
// evidence, duplicates of one stretch, the fingerprint and the confirmation that follows it, practice data.
#include "ortval-plan/src/daten/aufmass/kontrollstand/confirmation.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/report.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/state.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"

namespace {
using namespace ortval;
using namespace ortval::aufmass;
using namespace ortval::aufmass::kontrollstand;

// Lays a metric stretch of 1 m along x from the given start, so the model length is 1000 mm and
// measured_mm sets the difference directly. Different starts keep the stretches distinct; a
// repeated start would make the entries duplicates.
SurveyObservation stretch(std::string id, ObservationRole role, double x, double measured_mm,
                          double sigma = 1) {
  SurveyObservation o;
  o.id = std::move(id);
  o.role = role;
  o.source = Source::laser;
  o.evidence = "Beleg " + o.id;
  o.location = "Küche";
  o.frame = "Laser";
  o.segment = Points{{x, 0, 0}, {x + 1, 0, 0}, true};
  o.measured_mm = measured_mm;
  o.sigma_mm = sigma;
  return o;
}

const gebaeude::Item wall{{0, 0}, {4, 0}, 0.36, 2.5, 0, 7, 0, gebaeude::Kind::wall, false};
// Only number 7 resolves. Any other number stands for an element that has gone from the plan.
const ItemLookup lookup = [](std::uint32_t n) -> std::optional<FoundItem> {
  if (n == 7) return FoundItem{wall, 0};
  return std::nullopt;
};

// Runs the whole path of a control state: observations to rows, rows to entries, entries and
// receipts to the state of one selection. There are no scale factors, evidence decisions or
// renewed tokens here, so verdicts rest on the measurements alone. An absent group selects all
// groups.
ControlState state_of(const std::vector<SurveyObservation>& obs, ObservationRole role,
                      const std::vector<Receipt>& receipts = {}, std::optional<std::string> group = {}) {
  const auto rows = build_control_rows(obs, {}, lookup, {}, {});
  auto s = build_control_state(
      {role, std::move(group)}, build_control_entries(obs, rows, lookup, {}), receipts, "Hof");
  EXPECT_TRUE(s);
  return *s;
}

// The first n measures match exactly; the remaining ones differ by 30 mm, beyond the 20 mm
// building target. Ids count from 100 so that their text order equals their numeric order, and
// starts 2 m apart keep the 1 m stretches from touching.
std::vector<SurveyObservation> within(int n, int above) {
  std::vector<SurveyObservation> obs;
  for (int k = 0; k < n + above; ++k)
    obs.push_back(
        stretch("b" + std::to_string(100 + k), ObservationRole::building, 2.0 * k, k < n ? 1000 : 1030));
  return obs;
}

TEST(ControlState, ConfirmableShare) {
  EXPECT_FALSE(is_confirmable(state_of({}, ObservationRole::building)));
  EXPECT_EQ(state_of({}, ObservationRole::building).count.p95, std::nullopt);
  // 20 of 21 is 95.2 %, just over the share needed, while 19 of 21 further down is 90.5 % and
  // fails. A single deviation therefore does not block the confirmation of a large enough sample.
  const ControlState ok = state_of(within(20, 1), ObservationRole::building);
  EXPECT_EQ(ok.count.tests, 21u);
  EXPECT_EQ(ok.count.matching, 20u);
  EXPECT_EQ(ok.count.above, 1u);
  EXPECT_TRUE(is_confirmable(ok));
  EXPECT_EQ(ok.rows.front().observation.id, "b120");  // the open point first
  EXPECT_FALSE(is_confirmable(state_of(within(19, 2), ObservationRole::building)));

  // The model is 2 mm shorter than the measured value, yet p95 and the largest value are positive,
  // so both are taken from absolute differences. With one measure they coincide.
  const ControlState one =
      state_of({stretch("d1", ObservationRole::detail, 0, 1002)}, ObservationRole::detail);
  EXPECT_EQ(one.count.p95, 2.0);
  EXPECT_EQ(one.count.largest, 2.0);

  // Building control with sigma 25 mm is not ready whatever its verdict.
  const ControlState loose =
      state_of({stretch("b1", ObservationRole::building, 0, 1000, 25)}, ObservationRole::building);
  EXPECT_EQ(loose.count.not_ready, 1u);

  // Fabrication counts only documented measures.
  auto noted = stretch("f1", ObservationRole::fabrication, 0, 1000);
  noted.verification = "Vor Ort bestätigt";
  EXPECT_TRUE(is_confirmable(state_of({noted}, ObservationRole::fabrication)));
  // For this role one measure without a note blocks the whole selection. It starts at 3 m so that
  // it is not a duplicate of the first, which would block for another reason.
  EXPECT_FALSE(is_confirmable(
      state_of({noted, stretch("f2", ObservationRole::fabrication, 3, 1000)}, ObservationRole::fabrication)));
}

TEST(ControlState, MovedDuplicateAndRetiredRows) {
  SurveyObservation on_wall = stretch("w1", ObservationRole::detail, 0, 4000);
  on_wall.segment = Element{7, "item/7", 4000, element_position(wall, 0)};
  SurveyObservation moved = on_wall;
  moved.id = "w2";
  // The stored position is one micrometre off the wall, which is enough to mark the row as moved.
  // These entries go to the state directly; check_field_book would refuse w2 next to w1.
  std::get<Element>(moved.segment).position[0] += 1;
  SurveyObservation metric = stretch("p1", ObservationRole::detail, 0, 4000);
  metric.frame = "Projekt";
  // Other group, other kind of segment, but the same end points as the wall. Duplicates are found
  // by where the ends lie, not by the segment key, so this row is caught along with the two on the
  // element.
  metric.segment = Points{{0, 0, 0}, {4, 0, 0}, true};
  const ControlState s = state_of({on_wall, moved, metric}, ObservationRole::detail);
  ASSERT_EQ(s.rows.size(), 3u);
  for (const ControlEntry& e : s.rows) EXPECT_TRUE(e.duplicate) << e.observation.id;
  // The order of the rows is not assumed; it is enough that one of them carries the mark.
  EXPECT_TRUE(std::any_of(s.rows.begin(), s.rows.end(), [](const auto& e) { return e.moved; }));
  EXPECT_EQ(s.count.not_ready, 3u);

  // Rejected evidence is retired and keeps the state from being confirmed.
  const auto obs = within(3, 0);
  auto rows = build_control_rows(obs, {}, lookup, {}, {});
  // Sets the verdict by hand in place of a journal entry. The retired row leaves the count of
  // tests, 3 becoming 2, but it still blocks the confirmation although the other two match.
  rows[1].status = ControlStatus::evidence_rejected;
  auto retired = build_control_state(
      {ObservationRole::building, {}}, build_control_entries(obs, rows, lookup, {}), {}, "Hof");
  ASSERT_TRUE(retired);
  EXPECT_EQ(retired->count.retired, 1u);
  EXPECT_EQ(retired->count.tests, 2u);
  EXPECT_FALSE(is_confirmable(*retired));

  // A figure the fingerprint's JSON cannot hold ends the build instead of being written as null.
  rows[1].status = ControlStatus::in_target;
  rows[1].has_difference = true;
  rows[1].difference_mm = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(build_control_state(
      {ObservationRole::building, {}}, build_control_entries(obs, rows, lookup, {}), {}, "Hof"));
}

TEST(ControlState, FingerprintAndConfirmation) {
  const auto obs = within(3, 0);
  const ControlState s = state_of(obs, ObservationRole::building);
  EXPECT_EQ(s.fingerprint.size(), 64u);
  EXPECT_EQ(state_of(obs, ObservationRole::building).fingerprint, s.fingerprint);
  Receipt receipt;
  receipt.part = {ObservationRole::building, std::nullopt};
  receipt.fingerprint = s.fingerprint;
  // The receipt is passed in while the fingerprint is computed again. That this still matches
  // shows that receipts do not enter the fingerprint; if they did, a confirmation would invalidate
  // itself.
  EXPECT_TRUE(is_confirmed(state_of(obs, ObservationRole::building, {receipt})));

  auto noted = obs;
  // Only the evidence text changes, no figure. That is enough for a new fingerprint, which makes
  // the receipt outdated, and the word Übung marks the state as practice data.
  noted[0].evidence = "Übung Flur";
  const ControlState changed = state_of(noted, ObservationRole::building, {receipt});
  EXPECT_NE(changed.fingerprint, s.fingerprint);
  EXPECT_FALSE(is_confirmed(changed));
  EXPECT_TRUE(changed.synthetic);
  EXPECT_FALSE(s.synthetic);
  // All measures are in this group, but the fingerprint differs from the one for all groups, so a
  // confirmation of one selection cannot pass for the other.
  EXPECT_NE(state_of(obs, ObservationRole::building, {}, "laser").fingerprint, s.fingerprint);
  // A receipt of another group is not this selection's.
  EXPECT_FALSE(state_of(obs, ObservationRole::building, {receipt}, "Laser").last);

  const Survey survey{obs};
  const auto rows = build_control_rows(obs, {}, lookup, {}, {});
  // An unknown group is an error and not an empty view, so a selection that has vanished cannot
  // look like a group without measures.
  EXPECT_EQ(build_control_view(survey, rows, lookup, {}, {}, "Hof", "Tachymeter").error().text,
            "Die Messgruppe fehlt. Bitte neu prüfen.");
  auto view = build_control_view(survey, rows, lookup, {}, {receipt}, "Hof", std::nullopt);
  ASSERT_TRUE(view) << view.error().text;
  EXPECT_EQ(view->groups.size(), 1u);
  EXPECT_EQ(view->states[0].count.tests, 3u);
}

}  // namespace

namespace {

// Builds a state from bare figures without rows, as label and hint are expected to follow from the
// counts, the role and the fingerprints alone. The current flag has an effect only together with
// receipted: it decides whether the receipt matches the state or is outdated.
ControlState counted(ObservationRole role, std::uint64_t tests, std::uint64_t matching,
                     std::uint64_t not_ready, std::uint64_t retired, std::uint64_t above,
                     bool receipted = false, bool current = true) {
  ControlState s;
  s.part.role = role;
  s.count = {tests, matching, not_ready, retired, above, std::nullopt, std::nullopt};
  s.fingerprint = std::string(64, 'a');
  if (receipted) {
    s.last = Receipt{};
    s.last->fingerprint = current ? s.fingerprint : std::string(64, 'b');
  }
  return s;
}

TEST(ControlTexts, LabelsAndHints) {
  const auto B = ObservationRole::building, F = ObservationRole::fabrication;
  struct Case {
    const char* name;
    ControlState state;
    const char* label;
    const char* hint;
  };
  // The hints have an order of precedence: no measures, then retired evidence, then rows not
  // ready, then the share within target. In retired_first three rows are also not ready, yet the
  // retired one is named. 19 of 20 is exactly 95 % and meets the target, 18 of 20 misses it. Label
  // and hint are independent: an outdated state keeps its good hint, and a matching receipt does
  // not make an empty state confirmed.
  const Case cases[] = {
      {"empty", counted(B, 0, 0, 0, 0, 0), "Nicht freigabefähig", "Keine unabhängige Kontrolle vorhanden."},
      {"empty_receipted",
       counted(B, 0, 0, 0, 0, 0, true),
       "Prüfstand veraltet",
       "Keine unabhängige Kontrolle vorhanden."},
      {"retired_first",
       counted(B, 4, 1, 3, 1, 0),
       "Nicht freigabefähig",
       "Den verwendeten oder verworfenen Beleg durch eine unabhängige Messung ersetzen."},
      {"retired_two",
       counted(B, 4, 4, 0, 2, 0),
       "Nicht freigabefähig",
       "Unabhängig nachmessen. 2 verwendete oder verworfene Belege ersetzen."},
      {"fab_one_open", counted(F, 20, 19, 1, 0, 0), "Nicht freigabefähig", "Ein Vor-Ort-Nachweis fehlt."},
      {"fab_all",
       counted(F, 20, 20, 0, 0, 0),
       "Prüfbar",
       "Alle Vor-Ort-Vermerke liegen vor. Maße einzeln prüfen."},
      {"two_open",
       counted(B, 20, 18, 2, 0, 0),
       "Nicht freigabefähig",
       "2 Kontrollen fehlen oder sind unsicher."},
      {"quota_met",
       counted(B, 20, 19, 0, 0, 1),
       "Prüfbar",
       "95-%-Ziel erreicht. Eine Abweichung nachmessen."},
      {"quota_missed",
       counted(B, 20, 18, 0, 0, 2),
       "Nicht freigabefähig",
       "Das 95-%-Ziel ist verfehlt. 2 Maße liegen außerhalb."},
      {"confirmed",
       counted(B, 20, 20, 0, 0, 0, true),
       "Bestätigt",
       "Alle Kontrollmaße liegen im Zielbereich."},
      {"outdated",
       counted(B, 20, 20, 0, 0, 0, true, false),
       "Prüfstand veraltet",
       "Alle Kontrollmaße liegen im Zielbereich."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(control_state_label(c.state), c.label) << c.name;
    EXPECT_EQ(control_hint_text(c.state, c.state.part.role), c.hint) << c.name;
  }
  EXPECT_EQ(control_coverage_text(counted(B, 0, 0, 0, 0, 0).count), "Keine Kontrollmaße");
  // 18 / 19 is 94.7368 %, rounded to three decimals. The whole result below drops its decimals
  // altogether.
  EXPECT_EQ(control_coverage_text(counted(B, 19, 18, 0, 0, 1).count), "18 von 19    ·    94,737 %");
  EXPECT_EQ(control_coverage_text(counted(B, 19, 19, 0, 0, 0).count), "19 von 19    ·    100 %");
}

TEST(ControlTexts, Numbers) {
  // At most three decimals, with trailing zeros removed only after the comma: 100 and 10 keep
  // theirs. 0.0004 rounds to a plain 0, and 1234.5678 gets no thousands separator.
  const std::pair<double, const char*> cases[] = {{12.5, "12,5"},
                                                  {100, "100"},
                                                  {0.0004, "0"},
                                                  {-3.25, "-3,25"},
                                                  {1234.5678, "1234,568"},
                                                  {0.0, "0"},
                                                  {10, "10"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(format_mm_number(v), text) << v;
  EXPECT_EQ(format_mm_or_dash(std::nullopt), "\u2013");
  EXPECT_EQ(format_mm_or_dash(2.5), "2,5 mm");
  EXPECT_EQ(format_point_m(1.25, 3, 0.1), "1,25 / 3 / 0,1");
}

}  // namespace

namespace {

TEST(ControlConfirmation, RequestsAndTheChain) {
  const auto obs = within(20, 0);
  const Survey survey{obs};
  const auto rows = build_control_rows(obs, {}, lookup, {}, {});
  // Survey and rows stay fixed and only the receipts vary, so a difference between two views can
  // come only from the chain.
  auto view = [&](const std::vector<Receipt>& receipts) {
    return build_control_view(survey, rows, lookup, {}, receipts, "Hof", std::nullopt).value();
  };
  const auto B = ObservationRole::building;
  const char* form = "Name, Datum im Format JJJJ-MM-TT und einen Prüfvermerk angeben.";
  // One input is wrong at a time: a name of blanks, a day that does not exist, a date without
  // leading zeros, an empty note. All of them get the same text, and the date is checked against
  // the calendar as well as the pattern.
  for (const auto& [name, date, note] : {std::tuple{"   ", "2026-12-27", "Geprüft"},
                                         std::tuple{"A. Muster", "2026-02-30", "Geprüft"},
                                         std::tuple{"A. Muster", "2026-1-5", "Geprüft"},
                                         std::tuple{"A. Muster", "2026-12-27", ""}})
    EXPECT_EQ(prepare_control_request(view({}), B, name, date, note, std::nullopt).error().text, form)
        << name << date;
  // Detail has no measures: its hint names what is missing; a report request needs no quota.
  EXPECT_EQ(prepare_control_request(view({}), ObservationRole::detail, "A", "2026-12-27", "n", std::nullopt)
                .error()
                .text,
            "Keine unabhängige Kontrolle vorhanden.");
  // The path makes this a request for a report. It passes with empty name, date and note and for a
  // role without measures, all of which a confirmation refuses.
  EXPECT_TRUE(prepare_control_request(view({}), ObservationRole::detail, "", "", "", std::string("/tmp")));

  auto first = prepare_control_request(view({}), B, " A. Muster ", "2026-12-27", "Geprüft ", std::nullopt);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(first->name, "A. Muster");
  // The first receipt starts the chain with number 1 and an empty link to a predecessor. No
  // scaling distances are in the survey, hence scales is 0.
  auto chain = append_control_receipt({}, view({}).states[0], *first);
  ASSERT_TRUE(chain) << chain.error().text;
  ASSERT_EQ(chain->size(), 1u);
  EXPECT_EQ((*chain)[0].seq, 1u);
  EXPECT_EQ((*chain)[0].previous, "");
  EXPECT_EQ((*chain)[0].scales, 0u);
  EXPECT_TRUE(is_confirmed(view(*chain).states[0]));
  EXPECT_EQ(prepare_control_request(view(*chain), B, "A", "2026-12-27", "n", std::nullopt).error().text,
            "Dieser Stand ist bereits bestätigt.");
  // Appending checks the state again and does not rely on the request having been prepared
  // properly, so using the same request twice cannot add a second receipt.
  EXPECT_EQ(append_control_receipt(*chain, view(*chain).states[0], *first).error().text,
            "Der Stand ist nicht für diese Übernahme offen.");
  // A request made before the chain moved on is stale.
  EXPECT_EQ(check_request_current(*first, view(*chain)).error().text,
            "Stand, Belege oder Kontrollumfang haben sich geändert. Bitte neu prüfen.");
  EXPECT_TRUE(check_request_current(*first, view({})));
  EXPECT_EQ(confirmation_note(first->part),
            "Gebäude · Alle Messgruppen intern bestätigt. Strg+Z im Plan nimmt den Schritt zurück.");
}

}  // namespace

namespace {

TEST(ControlReport, Files) {
  // A selection without measures still yields all three files: points as CSV, then JSON, then the
  // Markdown text. The target is null for fabrication.
  const auto empty = write_control_report(state_of({}, ObservationRole::fabrication));
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->size(), 3u);
  EXPECT_EQ((*empty)[0].name, "Messpunkte.csv");
  EXPECT_EQ((*empty)[0].text,
            "\xEF\xBB\xBF"
            "Beobachtung;Rolle;Ort;Messgruppe;Quelle;Beleg;Bauteil;A_X;A_Y;A_Z;B_X;B_Y;B_Z;Bezug;Messwert_mm;"
            "Sigma_mm;"
            "Modell_mm;Differenz_mm;Ziel_mm;Faktor;Status;Nächster_Schritt;Vor_Ort\r\n");
  EXPECT_NE((*empty)[1].text.find("\"ziel_mm\": null"), std::string::npos);
  EXPECT_NE(
      (*empty)[2].text.find("## Nachmessungen\n\nKeine offenen Einzelmaße in der ausgewählten Stichprobe.\n"),
      std::string::npos);

  // A duplicate that also moved; evidence opening a formula; a location with Markdown marks.
  SurveyObservation a = stretch("w1", ObservationRole::detail, 0, 4000);
  a.segment = Element{7, "item/7", 4000, element_position(wall, 0)};
  // Shifts the stored position, and the copies below inherit it. The first two refer to one
  // element and become duplicates.
  std::get<Element>(a.segment).position[0] += 1;
  a.evidence = "=Laser 1";
  a.location = "Flur *Nord*_2";
  SurveyObservation b = a;
  b.id = "w2";
  b.evidence = "Laser 2";
  SurveyObservation gone = a;
  gone.id = "w3";
  gone.evidence = "Laser 3";
  // Number 8 is unknown to the lookup, and the key changes with it, so this row has no element and
  // is no duplicate of the others.
  std::get<Element>(gone.segment).id = 8;
  std::get<Element>(gone.segment).key = "item/8";
  const auto files = write_control_report(state_of({a, b, gone}, ObservationRole::detail));
  ASSERT_TRUE(files);
  const std::string& csv = (*files)[0].text;
  // The row is both moved and duplicate, and the duplicate decides the status and the next step.
  // The coordinates are those of the wall today: the stored shift would show as 0,00000100 in the
  // first one.
  EXPECT_NE(
      csv.find("\"w1\";Kontrolle Detail;\"Flur *Nord*_2\";\"Laser\";" +
               std::string(source_label(Source::laser)) +
               ";\"'=Laser 1\";7;0,00000000;0,00000000;0,00000000;4,00000000;0,00000000;0,00000000;Projekt m;"
               "4000,00000000;1,00000000;4000,00000000;0,00000000;5,00000000;1,00000000;Strecke doppelt;"
               "\"Diese Endpunkte sind mehrfach belegt."),
      std::string::npos)
      << csv;
  // The number of the element stays, while the six coordinates are left empty instead of being
  // filled from the stored position.
  EXPECT_NE(csv.find(";\"Laser 3\";8;;;;;;;Projekt m;"), std::string::npos);  // the item is missing
  const std::string& md = (*files)[2].text;
  EXPECT_NE(
      md.find("- w1 · Flur \\*Nord\\*\\_2 · Strecke doppelt · 0 mm\n  Diese Endpunkte sind mehrfach belegt."),
      std::string::npos)
      << md;
  // Angle brackets and the ampersand become HTML entities, Markdown marks get a backslash, and the
  // control character turns into a blank.
  EXPECT_EQ(markdown_escape("a<b>&[x](y)!#|~`\\\x01"), "a&lt;b&gt;&amp;\\[x\\]\\(y\\)\\!\\#\\|\\~\\`\\\\ ");
  // The files use eight fixed decimals and leave a missing number empty, unlike the texts on
  // screen, which shorten numbers and show a dash.
  EXPECT_EQ(format_optional_number(20), "20,00000000");
  EXPECT_EQ(format_optional_number(std::nullopt), "");
}

}  // namespace
