// The model comparison: rows of changed, added and removed elements, inputs, trace fingerprints, revision
// and model, the choice of the baseline run, and the tab state that recomputes only on a new key.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "Grundlage/tests/support/jobs.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/analyse/folgen/vergleich/vergleich.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

using namespace ortval;
using analyse::CheckScope;
using analyse::EnvelopeModel;
using analyse::Settings;

// Shared starting state: `model` is the current analysis and `settings` are inputs that hold no
// run yet. The tests either change `model` directly or change a copy of it, so it matters which of
// the two is recorded as the baseline.
struct Kept {
  EnvelopeModel model;
  Settings settings = analyse::example_analysis_settings();
  Kept() {
    auto f = fixtures::house_of(1);
    // Pushed before the analysis, so the window enters the trace as a part of its own. It runs
    // from x = 6 to x = 4, which gives the 2 m width that the added copy shows in ElementRows.
    f.working.push_back(fixtures::window(11, {6, 10}, {4, 10}, 3));
    model = analyse::analyse_building_envelope(f.working, f.model);
  }
  // Keeps a run of `kept`, then compares `model` with it.
  analyse::ModelComparison diff_after(const EnvelopeModel& kept) {
    // The run goes into the fixture's own settings, so the history stays filled after the call and
    // the caller can read the baseline id from it.
    analyse::record_analysis_run(settings, kept);
    auto r = analyse::diff_analysis_models(model, settings);
    // ASSERT_TRUE returns without a value and cannot be used in a function that returns one. A
    // failed comparison is therefore only noted here, and the caller goes on with an empty result.
    EXPECT_TRUE(r) << r.error().text;
    return r ? *r : analyse::ModelComparison{};
  }
  // Searches by item id, not by map key, because the key is a token that need not contain the id.
  // The result refers into the map, so writing through it changes the model that was passed in.
  analyse::Part& part(EnvelopeModel& m, std::uint32_t id) {
    for (auto& [key, p] : m.trace.parts)
      if (p.item.id == id) return p;
    // A wrong id ends the test with an exception, as there is no part that a reference could name.
    throw std::logic_error("part");
  }
};

// Numbers are written with a decimal comma, rounded to at most five decimals and without trailing
// zeros: 0.1234567 becomes 0,12346 and 3.0 becomes 3. Large values get neither thousands
// separators nor an exponent.
TEST(ModelComparison, NumberTexts) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{4.25, "4,25"}, {3.0, "3"}, {0.1234567, "0,12346"}, {-2.5, "-2,5"}, {1234567.1, "1234567,1"}};
  for (const Case& c : cases) EXPECT_EQ(analyse::comparison_number_text(c.v), c.text);
}

TEST(ModelComparison, NoHistoryNoRowsAndTheSameStateNoRows) {
  Kept k;
  // Without a run there is nothing to compare with. That is a valid empty result and no error, and
  // the current fingerprint is still filled in.
  auto none = analyse::diff_analysis_models(k.model, k.settings);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->rows.empty());
  EXPECT_TRUE(none->baseline.empty());
  EXPECT_FALSE(none->current);
  EXPECT_EQ(none->model, k.model.fingerprint);
  // The one recorded run matches the present state, so it is current and also serves as the
  // baseline. `historical` stays false because there is no older run to fall back on.
  auto same = k.diff_after(k.model);
  EXPECT_TRUE(same.rows.empty());
  EXPECT_TRUE(same.current);
  EXPECT_EQ(same.baseline, k.settings.history.back().id);
  EXPECT_FALSE(same.historical);
}

TEST(ModelComparison, ElementRows) {
  Kept k;
  // Copied before the edits: this copy becomes the recorded baseline, while most changes below go
  // into `k.model` as the new state.
  EnvelopeModel kept = k.model;
  // A shift of 0.000001 m vanishes in the five decimals of the number texts. The geometry still
  // differs, so the row needs its general sentence instead of a before and after value.
  k.part(k.model, 1).item.a.x += 1e-6;                    // too small to show
  k.part(k.model, 2).detail_hash = std::string(64, 'b');  // build-up only
  // Set on the baseline, not on the new model: the part goes from not outer to outer, which gives
  // the sentence about now lying on the envelope.
  k.part(kept, 11).outer = false;                         // the window now lies on the envelope
  // Height feeds a second line: with a length of 10 m the area goes from 10 × 2.5 = 25 to 10 ×
  // 2.75 = 27.5 m².
  k.part(k.model, 3).item.height = 2.75;
  analyse::Part added = k.part(k.model, 11);
  added.item.id = 12;
  k.model.trace.parts.emplace("item/12", added);
  // Looked up by item id, as in part(). Wall 4 has to be in the trace, since erase needs an
  // iterator to an existing entry.
  k.model.trace.parts.erase(std::find_if(k.model.trace.parts.begin(),
                                         k.model.trace.parts.end(),
                                         [](const auto& e) { return e.second.item.id == 4; }));
  const auto diff = k.diff_after(kept);
  struct Expect {
    std::uint32_t id;
    CheckScope scope;
    std::vector<std::string> lines;
  } expected[] = {
      {1, CheckScope::exterior, {"Geometrie oder lokale Nummer geändert. Exakte Werte im JSON prüfen."}},
      {2, CheckScope::detail, {"Detailstand " + k.part(kept, 2).detail_hash.substr(0, 10) + " → bbbbbbbbbb"}},
      {3, CheckScope::exterior, {"Höhe · 2,5 m → 2,75 m", "Fläche · 25 m² → 27,5 m²"}},
      {4, CheckScope::exterior, {"Entfernt · 10 m × 2,5 m"}},
      {11, CheckScope::window, {"Jetzt an der Außenhülle."}},
      {12, CheckScope::window, {"Hinzugefügt · 2 m × 1,4 m"}},
  };
  // Holds pointers into `diff.rows`, which stays unchanged until the end of the test. Input rows
  // are left out because only the element rows are compared here.
  std::vector<const analyse::ComparisonRow*> rows;
  for (const auto& r : diff.rows)
    if (!r.reference.starts_with("inputs/")) rows.push_back(&r);
  // With the sizes equal and each expected row found below under its own id, no unexpected element
  // row can go unnoticed.
  ASSERT_EQ(rows.size(), std::size(expected));
  for (const Expect& e : expected) {
    // The space before the number keeps ids apart: " 1" does not match an object that ends in 11,
    // nor " 2" one that ends in 12.
    auto r = std::find_if(rows.begin(), rows.end(), [&](const auto* row) {
      return row->object.ends_with(" " + std::to_string(e.id)) && row->scope == e.scope;
    });
    ASSERT_NE(r, rows.end()) << e.id;
    EXPECT_EQ((*r)->changes, e.lines) << e.id;
    EXPECT_EQ((*r)->checks, analyse::check_steps(e.scope));
    EXPECT_TRUE((*r)->object.starts_with("EG · ")) << (*r)->object;
  }
  // Byte order of the keys, whatever number they hold.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1]->reference, rows[i]->reference);
}

TEST(ModelComparison, InputTraceRevisionAndModelRows) {
  Kept k;
  analyse::record_analysis_run(k.settings, k.model);
  EnvelopeModel now = k.model;
  // Only the copied fingerprint is replaced and the trace stays as recorded, so no single element
  // or input can explain the difference.
  now.fingerprint = std::string(64, 'c');
  // Only the fingerprint: the one model row.
  auto only = analyse::diff_analysis_models(now, k.settings);
  ASSERT_TRUE(only);
  ASSERT_EQ(only->rows.size(), 1u);
  EXPECT_EQ(only->rows[0].reference, "model");
  EXPECT_EQ(only->rows[0].object, "Geänderter Modellstand");
  EXPECT_EQ(only->rows[0].changes[0],
            "Modell " + k.model.fingerprint.substr(0, 10) +
                " → cccccccccc. Keine weitere fachliche Änderung zugeordnet.");
  // Inputs, a trace fingerprint and the revision.
  k.settings.groups[3].values[0].number.reset();
  // The settings are edited after the run was recorded, so the history supplies the old side of
  // each line. An empty source, like a missing number, is written as "offen".
  k.settings.groups[3].source = "";
  k.settings.date = "2026-06-21";
  k.settings.groups[0].values[2].number = 100;
  now.trace.network = "0123456789abcdef";
  now.revision = "B";
  auto diff = analyse::diff_analysis_models(now, k.settings);
  ASSERT_TRUE(diff) << diff.error().text;
  std::vector<std::string> refs;
  for (const auto& r : diff->rows) refs.push_back(r.reference);
  // Input rows come first, by group index. There is no "model" row although the fingerprint still
  // differs: it appears only when no other row accounts for the change.
  EXPECT_EQ(refs, (std::vector<std::string>{"inputs/0", "inputs/3", "network", "revision"}));
  EXPECT_EQ(diff->rows[0].changes, std::vector<std::string>{"Dämmung A · 80 mm → 100 mm"});
  EXPECT_EQ(diff->rows[0].scope, CheckScope::heat);
  // Within the group the source comes first, then the values, then the date, which has no row of
  // its own but is listed with the position of the sun.
  EXPECT_EQ(diff->rows[1].changes,
            (std::vector<std::string>{"Quelle · Synthetisch · Sonnenstand → offen",
                                      "Breite N · 46,5 ° → offen",
                                      "Datum · 2026-09-21 → 2026-06-21"}));
  EXPECT_EQ(diff->rows[1].scope, CheckScope::light);
  EXPECT_EQ(diff->rows[1].object, "Sonnenstand");
  // 26 counts bytes: 11 for "Datenstand " with its space, 10 for the shortened fingerprint and 5
  // for the arrow with its two spaces, since the arrow takes three bytes in UTF-8.
  EXPECT_EQ(diff->rows[2].changes[0].substr(0, 26),
            "Datenstand " + k.model.trace.network.substr(0, 10) + " → ");
  EXPECT_EQ(diff->rows[2].scope, CheckScope::flow);
  EXPECT_EQ(diff->rows[3].changes[0], k.model.revision + " → B");
}

TEST(ModelComparison, CurrentResultsCompareWithTheOlderOfTwoRuns) {
  Kept k;
  EnvelopeModel first = k.model;
  // The copy keeps its fingerprint, yet both runs are stored below. A run therefore counts as
  // distinct by more than the model fingerprint alone.
  k.part(first, 1).item.thick = 0.3;
  analyse::record_analysis_run(k.settings, first);
  analyse::record_analysis_run(k.settings, k.model);
  ASSERT_EQ(k.settings.history.size(), 2u);
  auto diff = analyse::diff_analysis_models(k.model, k.settings);
  ASSERT_TRUE(diff);
  // The newest run equals the present state and would give no rows, so the comparison steps back
  // to the run before it and marks that with `historical`.
  EXPECT_TRUE(diff->current && diff->historical);
  EXPECT_EQ(diff->baseline, k.settings.history.front().id);
  ASSERT_EQ(diff->rows.size(), 1u);
  EXPECT_EQ(diff->rows[0].changes, std::vector<std::string>{"Stärke · 0,3 m → 0,24 m"});
  // Stale results compare with the last run.
  k.settings.groups[1].values[0].number = 21;
  // The changed room temperature was never recorded, so the results are no longer current and the
  // newest run is itself the older state to compare with.
  diff = analyse::diff_analysis_models(k.model, k.settings);
  EXPECT_FALSE(diff->current || diff->historical);
  EXPECT_EQ(diff->baseline, k.settings.history.back().id);
}

TEST(ModelComparison, TabStateRecomputesOnlyOnANewKey) {
  Kept k;
  analyse::record_analysis_run(k.settings, k.model);
  analyse::ComparisonState state;
  EnvelopeModel now = k.model;
  now.fingerprint = std::string(64, 'd');
  analyse::refresh_model_comparison(state, now, k.settings);
  ASSERT_EQ(state.comparison.rows.size(), 1u);
  // Each pair holds the row number and the number of the check to do first, both counted from 1.
  // Before a rating the rows stand in their own order with check 1.
  EXPECT_EQ(state.order, (std::vector<std::pair<std::size_t, std::uint8_t>>{{1, 1}}));
  // Set by hand as a marker: a recomputation would reset it, so its survival shows that the second
  // refresh left the state alone.
  state.rated = true;
  analyse::refresh_model_comparison(state, now, k.settings);
  EXPECT_TRUE(state.rated);  // same key: kept
  // A changed input makes a new key even when it is invalid. The refresh then empties the rows and
  // puts the validation message into the status, so no outdated comparison stays visible.
  k.settings.date = "21.06.2026";
  analyse::refresh_model_comparison(state, now, k.settings);
  EXPECT_FALSE(state.rated);
  EXPECT_TRUE(state.comparison.rows.empty());
  EXPECT_EQ(state.status, "Sonnendatum als JJJJ-MM-TT eingeben.");
}

TEST(ChangeRating, ItemsAndAnswerReading) {
  analyse::ComparisonRow row{"item/1",
                             "EG · Wand 1",
                             CheckScope::exterior,
                             {"Höhe · 2,5 m → 2,75 m", "Jetzt an der Außenhülle."},
                             analyse::check_steps(CheckScope::exterior)};
  // The label is the part of a change line before the " · ". A line without that separator, such
  // as the envelope sentence, is labelled "Stand".
  EXPECT_EQ(analyse::changed_field_labels(row.changes), (std::vector<std::string>{"Höhe", "Stand"}));
  // The same row twice still gets two ids, because p01 and p02 are given by position and not by
  // the row's content.
  const auto items = grundlage::json::write(analyse::build_rating_items({row, row}));
  EXPECT_EQ(items.find(R"([{"bereich":"Außenwand","felder":["Höhe","Stand"],"id":"p01",)"), 0u);
  EXPECT_NE(items.find(R"("id":"p02")"), std::string::npos);

  // `n` is the number of rows that must be rated. Rows are sorted by rising priority, ties by row
  // number: priorities 3, 1, 1 give rows 2, 3, 1, each with its chosen first check. Priority 4 and
  // first check 3 are refused, as are repeated, missing and surplus ids. After the object only
  // white space may follow.
  struct Case {
    const char* text;
    std::size_t n;
    std::optional<analyse::ChangeOrder> order;
    const char* message;
  } cases[] = {
      {R"({"p01":{"priority":3,"first":1},"p02":{"priority":1,"first":2},"p03":{"priority":1,"first":1}})",
       3,
       analyse::ChangeOrder{{2, 2}, {3, 1}, {1, 1}},
       ""},
      {"{\"p01\":{\"priority\":2,\"first\":1}} \n\t", 1, analyse::ChangeOrder{{1, 1}}, ""},
      {R"({"p01":{"priority":2,"first":1}}x)", 1, std::nullopt, "Nach der Bewertung folgt Text."},
      {R"({"p01":{"priority":1,"first":1},"p01":{"priority":2,"first":1}})",
       2,
       std::nullopt,
       "Ungültige Bewertung"},
      {R"({"p01":{"priority":4,"first":1}})", 1, std::nullopt, "Ungültige Bewertung"},
      {R"({"p01":{"priority":1,"first":3}})", 1, std::nullopt, "Ungültige Bewertung"},
      {R"({"p01":{"priority":1,"first":1},"p02":{"priority":1,"first":1}})",
       3,
       std::nullopt,
       "Bewertung fehlt"},
      {R"({"p01":{"priority":1,"first":1},"p02":{"priority":1,"first":1}})",
       1,
       std::nullopt,
       "Ungültige Bewertung"},
  };
  for (const Case& c : cases) {
    auto r = analyse::parse_change_rating(c.text, c.n);
    if (c.order) {
      ASSERT_TRUE(r) << c.text << ": " << r.error().text;
      EXPECT_EQ(*r, *c.order) << c.text;
    } else {
      ASSERT_FALSE(r) << c.text;
      EXPECT_EQ(r.error().text, c.message) << c.text;
    }
  }
  // An answer that is no object at all gets a message naming the number of ratings expected.
  auto not_object = analyse::parse_change_rating("[1]", 3);
  ASSERT_FALSE(not_object);
  EXPECT_NE(not_object.error().text.find("3 eindeutige Bewertungen"), std::string::npos)
      << not_object.error().text;
}

// Each round first collects finished jobs from the runner, then lets the refresh take the outcome
// into the state; without both the job would never clear. After 20 seconds the loop gives up. The
// ASSERT leaves only this helper, so the calling test continues after a failure.
void poll_until_done(analyse::ComparisonState& state, const EnvelopeModel& model, const Settings& settings) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (state.job && std::chrono::steady_clock::now() < give_up) {
    grundlage::job_runner().take_finished();  // the runner's round of a frame
    analyse::refresh_model_comparison(state, model, settings);
    std::this_thread::yield();
  }
  ASSERT_FALSE(state.job);
}

TEST(ChangeRating, OnTheStandInWithItsRefusals) {
  fixtures::StandIn standin("pruefolge");
  ::setenv("STANDIN_MODELS", R"({"data":[{"id":"qwen"}]})", 1);
  // Answers are given out in this order: the first rates both rows, while the second lacks p02 and
  // the first check of p01.
  standin.answer(
      {R"({"p01":{"priority":2,"first":2},"p02":{"priority":1,"first":1}})", R"({"p01":{"priority":1}})"});
  Kept k;
  analyse::record_analysis_run(k.settings, k.model);
  EnvelopeModel now = k.model;
  now.revision = "B";
  // Together with the revision this gives exactly two rows: the network is row 1 and the revision
  // row 2, which the ids p01 and p02 refer to.
  now.trace.network = std::string(64, 'e');
  analyse::ComparisonState state;
  analyse::refresh_model_comparison(state, now, k.settings);
  ASSERT_EQ(state.comparison.rows.size(), 2u);
  // The last argument says that the agent is busy. The start is then refused with a status text
  // and no job is created.
  analyse::start_change_rating(grundlage::job_runner(), state, nullptr, true);
  EXPECT_FALSE(state.job);
  EXPECT_EQ(state.status, "Der lokale Agent ist beschäftigt.");
  // One service for both jobs, so that the stand-in gives its answers in turn.
  lokal::SharedLocalModelService service;
  ASSERT_TRUE(lokal::start_local_model_if_needed(service));
  analyse::start_change_rating(grundlage::job_runner(), state, service, false);
  ASSERT_TRUE(state.job);
  EXPECT_EQ(state.status, "");
  poll_until_done(state, now, k.settings);
  EXPECT_EQ(state.status, "");
  EXPECT_TRUE(state.rated);
  // p02 has priority 1, so row 2 comes first with its check 1, followed by row 1 with check 2.
  EXPECT_EQ(state.order, (analyse::ChangeOrder{{2, 1}, {1, 2}}));
  const auto requests = standin.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string body = grundlage::json::write(requests[0]);
  EXPECT_NE(body.find(R"("name":"Prueffolge")"), std::string::npos);
  // The request demands exactly the ids of the rows on offer, in line with the parser, which
  // refuses missing and surplus ones.
  EXPECT_NE(body.find(R"("required":["p01","p02"])"), std::string::npos);

  // An incomplete answer keeps the order and says why.
  const analyse::ChangeOrder kept = state.order;
  analyse::start_change_rating(grundlage::job_runner(), state, service, false);
  poll_until_done(state, now, k.settings);
  EXPECT_EQ(state.status, "Prüfliste unvollständig oder ungültig. Die belegte Liste bleibt erhalten.");
  EXPECT_EQ(state.order, kept);
  ::unsetenv("STANDIN_MODELS");

  // A job that ends without a result, and a dropped job.
  state.job = grundlage::testing::interrupted_job<analyse::RatingOutcome>();
  // The refresh also has to clear a job that ended without an outcome; otherwise the state would
  // wait for it forever.
  analyse::refresh_model_comparison(state, now, k.settings);
  EXPECT_EQ(state.status, "Lokaler Auftrag beendet.");
  EXPECT_FALSE(state.job);
  const grundlage::testing::Release owed;
  state.job = grundlage::testing::held_job(owed, analyse::RatingOutcome(analyse::ChangeOrder{}));
  // Dropping clears the job at once, with no refresh in between to collect a result.
  analyse::drop_change_rating(state);
  EXPECT_FALSE(state.job);
  // Nothing to rate: no job.
  analyse::ComparisonState empty;
  // The busy flag is false here, so the empty row list alone prevents the job.
  analyse::start_change_rating(grundlage::job_runner(), empty, nullptr, false);
  EXPECT_FALSE(empty.job);
}

}  // namespace
