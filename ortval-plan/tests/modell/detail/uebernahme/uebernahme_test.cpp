// Adopting a reviewed construction detail: what it changes in the copies, its refusals, the history note
// with its origin and consequence lines, and the cap of the history.
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail;
using fixtures::message;
using gebaeude::Items;

// Wall 1 (10 m, 0.24 m) with windows 10 and 11 on the active storey `active` of `storeys`.
struct Scene {
  projekt::Book model;
  Items items;
  explicit Scene(std::size_t storeys = 1, std::size_t active = 0) {
    auto f = fixtures::house_of(storeys, active);
    model = std::move(f.model);
    items = std::move(f.working);
    // Wall ids start at 100 times the storey: the first wall is 1 on storey 0 and 201 on storey 2.
    // The windows must name the wall of the active storey to belong to its group.
    const std::uint32_t wall = static_cast<std::uint32_t>(100 * active + 1);
    items.push_back(fixtures::window(10, {2, 0}, {3.26, 0}, wall));
    items.push_back(fixtures::window(11, {5, 0}, {6.26, 0}, wall));
  }
  DetailDraft draft(std::uint32_t id) const {
    // Both the figures and the draft are taken from the scene as it stands. A change made to the
    // scene afterwards makes the draft stale, which the refusal tests rely on.
    return make_detail_draft(model, *gebaeude::wall_figures(items, id));
  }
};

const gebaeude::Item& item(const Items& items, std::uint32_t id) {
  // The id must be in the list: the result of find_if is dereferenced without a check for the end.
  return *std::find_if(items.begin(), items.end(), [&](const gebaeude::Item& it) { return it.id == id; });
}

TEST(DetailResolve, UnchangedWallDetailStoresTheRecordAndOneAssignmentLine) {
  Scene s;
  DetailDraft d = s.draft(1);
  d.request = "Wand prüfen";
  auto r = resolve_detail(d, s.items, s.model);
  ASSERT_EQ(message(r), "ok");
  // The layers already add up to the wall's 240 mm, so storing the record must not touch any item.
  EXPECT_TRUE(gebaeude::same_items(r->items, s.items));
  EXPECT_TRUE(r->model.walls.contains(1));
  EXPECT_FALSE(s.model.walls.contains(1));  // the input stays as it was
  ASSERT_EQ(r->model.history.size(), 1u);
  const Note& n = r->model.history[0];
  EXPECT_EQ(n.index, 1u);
  // No measure changed, yet the wall had no record before, and this assignment is the one thing
  // the note has to report.
  EXPECT_EQ(n.changes, std::vector<std::string>{"W-01   ·   Aufbau zuordnen"});
  EXPECT_EQ(n.request, "Wand prüfen");
  EXPECT_EQ(n.source, d.basis);
  // A wall detail leaves the window measures out of its origins; the slab measures come from the plate.
  EXPECT_EQ(n.origin,
            (std::vector<std::string>{
                "Geschossplatte   ·   Belag 15 mm, Estrich 60 mm, Trittschalldämmung 35 mm, Betonplatte "
                "220 mm",
                "Vorlage nach Wanddicke   ·   Außenputz 10 mm, Dämmung 40 mm, Tragschicht 175 mm, "
                "Innenputz 15 mm, Perimeterdämmung 140 mm, Gelände unter FFB 180 mm, Dämmstoff "
                "Mineralwolle, Kern Mauerwerk"}));
}

TEST(DetailResolve, ThickerLayersWidenTheWallFirst) {
  Scene s;
  DetailDraft d = s.draft(10);
  // 60 mm more insulation than the 40 mm of the template, so the wall must grow from 240 to 300
  // mm.
  d.current.insulation = 100;
  // The recess grows by the same 60 mm, from 35 to 95.
  d.current.recess = 95;
  auto r = resolve_detail(d, s.items, s.model);
  ASSERT_EQ(message(r), "ok");
  EXPECT_DOUBLE_EQ(item(r->items, 1).thick, 0.3);
  // The result is a set of copies; the items passed in keep the old thickness.
  EXPECT_DOUBLE_EQ(item(s.items, 1).thick, 0.24);
  EXPECT_EQ(r->model.walls.at(1).insulation, 100);
  EXPECT_EQ(r->model.windows.at(10).recess, 95);
  EXPECT_EQ(r->model.history.back().changes,
            (std::vector<std::string>{
                "Dämmung   40 → 100 mm", "Einrückung außen   35 → 95 mm", "Wand 01   240,0 → 300 mm"}));
}

TEST(DetailResolve, RefusalsNameTheirCause) {
  struct Case {
    const char* name;
    std::function<void(Scene&, DetailDraft&)> change;
    std::uint32_t id;
    std::string expected;
  } cases[] = {
      {"draft marked failed",
       [](Scene&, DetailDraft& d) { d.error = "Antwort unlesbar."; },
       1,
       "Antwort unlesbar."},
      {"window moved",
       [](Scene& s, DetailDraft&) { s.items[4].a.x += 0.02; },
       10,
       "Bauteil oder Wandgruppe inzwischen geändert. Bitte neu erstellen."},
      {"slab changed",
       [](Scene& s, DetailDraft&) { s.model.house->levels[0].plate.slab = 0.25; },
       1,
       "Bauteil oder Wandgruppe inzwischen geändert. Bitte neu erstellen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    // The draft is made before the change is applied, so a moved window or a new slab leaves it
    // with an outdated basis. The first case marks the draft itself instead.
    DetailDraft d = s.draft(c.id);
    c.change(s, d);
    auto r = resolve_detail(d, s.items, s.model);
    EXPECT_EQ(message(r), c.expected);
  }
  // The fit check's own message, and the other window's with its id.
  Scene s;
  DetailDraft d = s.draft(1);
  d.current.core = 50;
  // Compared with the message of the check itself instead of a fixed text, so the wording may
  // change there without breaking this test.
  EXPECT_EQ(message(resolve_detail(d, s.items, s.model)), message(check_detail_geometry(d.current, 2500)));
  Spec bad = s.draft(11).current;
  bad.recess = 900;
  // The bad recess is in the stored record of window 11 while the draft is for window 10. Adopting
  // one window checks its neighbours in the same wall too, and the refusal has to say which one
  // failed.
  s.model.windows[11] = bad;
  d = s.draft(10);
  const std::string refused = message(resolve_detail(d, s.items, s.model));
  // rfind with position 0 can only match at the very start, so a result of 0 means that the
  // message begins with the id.
  EXPECT_EQ(refused.rfind("Fenster 11 · ", 0), 0u);
  EXPECT_NE(refused.find("Einrückung außen"), std::string::npos) << refused;
}

TEST(DetailResolve, ComponentOnAnotherStoreyMustBeOpenedFirst) {
  auto f = fixtures::house_of(2, 0);
  const Items upper = f.model.house->levels[1].plan->items;
  // The figures come from the plan of the upper storey, whose first wall is 101, but the working
  // list passed below is the one of storey 0. The draft is valid in itself and only the open
  // storey is wrong.
  DetailDraft d = make_detail_draft(f.model, *gebaeude::wall_figures(upper, 101));
  EXPECT_EQ(message(resolve_detail(d, f.working, f.model)),
            "Zum Prüfen bitte das zugehörige Geschoss öffnen.");
}

TEST(DetailResolve, FloorBuildUpOnTheLowestStoreyMovesTheSlabUnderside) {
  Scene s;
  DetailDraft d = s.draft(1);
  // 10 mm more than the 15 mm of the template. On the lowest storey the slab underside goes down
  // by that amount, and no stair or level line is listed.
  d.current.finish = 25;
  auto r = resolve_detail(d, s.items, s.model);
  ASSERT_EQ(message(r), "ok");
  EXPECT_EQ(
      r->model.history.back().changes,
      (std::vector<std::string>{
          "Belag   15 → 25 mm", "Ganze Platte EG   ·   100,00 m²", "Unterkante Bodenplatte   -10,0 mm"}));
  // The stored top is in metres and equals the new finish of 25 mm.
  EXPECT_DOUBLE_EQ(r->model.house->levels[0].plate.top, 0.025);
}

TEST(DetailResolve, FloorBuildUpHigherUpRaisesTheStairAndTheLevelsAbove) {
  Scene s(3, 2);
  // Arrives at storey 2: a 4 m run, 21 rises, 4 treads under the slab, 0.1 m margin.
  s.model.house->stairs.push_back(
      {.lower = 1, .start = {2, 2}, .end = {6, 2}, .width = 1, .rises = 21, .covered = 4, .margin = 0.1});
  DetailDraft d = s.draft(201);
  // 21 mm more screed, chosen to divide evenly: spread over the 21 rises of the stair, each rise
  // gains exactly 1 mm.
  d.current.screed = 81;
  const std::vector<std::string> lines = list_detail_consequences(d);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Estrich   60 → 81 mm");
  // 100 m² less the opening (6 − 2.8) × 1.2 m.
  EXPECT_EQ(lines[1], "Ganze Platte 2. OG   ·   96,16 m²");
  EXPECT_EQ(lines[2], "Treppe   ·   Steigung +1,00 mm je Stufe");
  EXPECT_EQ(lines[3],
            "FFB " + bezug::format_level_m(d.plate->elevation) + " → " +
                bezug::format_level_m(d.plate->elevation + 0.021));
  EXPECT_EQ(lines[4], "Höhere Ebenen und Dach   +21,0 mm");
  // Guards the level line above: with an elevation of zero it would not show that the height of
  // the storey goes into both numbers.
  EXPECT_NE(d.plate->elevation, 0.0);

  // A stair of one rise takes its whole run as covered length instead of dividing by zero.
  d.plate->stairs[0].rises = 1;
  // One rise has no tread to divide the run by. With the whole run covered no opening remains, so
  // the full 100 m² are expected.
  d.plate->stairs[0].covered = 1;
  EXPECT_EQ(list_detail_consequences(d)[1], "Ganze Platte 2. OG   ·   100,00 m²");
}

TEST(DetailOrigins, ModelValuesCorrectedByHandAndStoredRecords) {
  Scene s;
  // Taken before any record is stored. Only the gap is changed, so that a value from the window
  // record can be told apart from the template.
  Spec window = s.draft(10).current;
  window.gap = 14;
  s.model.walls[1] = s.draft(1).current;
  s.model.windows[10] = window;
  // Drafted after both records are stored; otherwise all origins would point to the template.
  DetailDraft d = s.draft(10);
  d.ai = true;
  Spec proposal = d.current;
  proposal.core = 200;
  proposal.insulation = 15;
  d.suggested = proposal;
  d.current = proposal;
  d.current.insulation = 40;  // set back to the base value by hand
  // The insulation equals the base value again but not the suggested 15 mm. For a model draft the
  // comparison with the suggestion decides, so it counts as corrected by hand.
  EXPECT_EQ(detail_parameter_origin(d, 1), Provenance::hand_correction);
  EXPECT_EQ(detail_parameter_origin(d, 2), Provenance::local_model);
  EXPECT_EQ(detail_parameter_origin(d, 6), Provenance::window_detail);
  EXPECT_EQ(detail_parameter_origin(d, 0), Provenance::wall_detail);
  EXPECT_EQ(detail_parameter_origin(d, 12), Provenance::storey_plate);
  d.ai = false;
  d.suggested.reset();
  // The same core of 200 mm without a model behind it: a value that differs from the base is then
  // a direct entry.
  EXPECT_EQ(detail_parameter_origin(d, 2), Provenance::direct_entry);
  s.model.windows.erase(10);
  // With the window record gone the gap comes from the template, although the wall still has a
  // record of its own.
  EXPECT_EQ(detail_parameter_origin(s.draft(10), 6), Provenance::wall_template);

  // d was drafted before the window record was erased, so its own lines still name the window
  // detail.
  const auto origins = list_detail_origins(d);
  ASSERT_EQ(origins.size(), 4u);
  EXPECT_EQ(origins[0], "Direkteingabe   ·   Tragschicht 200 mm");
  EXPECT_EQ(
      origins[1].rfind("Fensterdetail   ·   Rahmentiefe 82 mm, Einrückung außen 35 mm, Montagefuge 14 mm", 0),
      0u);
  EXPECT_EQ(detail_value_text(d.current, 10), "5 °");
  d.current.gap = 12.5f;
  EXPECT_EQ(detail_value_text(d.current, 6), "12,5 mm");
}

TEST(DetailResolve, ModelDraftIsRecordedAndTheHistoryKeepsTheNewest) {
  Scene s;
  for (std::uint64_t i = 1; i <= max_history_notes; ++i) {
    Note n;
    // Indices start at 41 instead of 1, so the number of the next note cannot be mistaken for the
    // count of notes plus one.
    n.index = i + 40;
    s.model.history.push_back(n);
  }
  DetailDraft d = s.draft(1);
  d.ai = true;
  d.suggested = d.current;
  d.suggested->core = 200;
  // Current and suggested are equal, so the proposal is adopted as it came.
  d.current = *d.suggested;
  auto r = resolve_detail(d, s.items, s.model);
  ASSERT_EQ(message(r), "ok");
  const auto& h = r->model.history;
  ASSERT_EQ(h.size(), max_history_notes);
  // The notes ran from 41 to 290. The new one gets 291, one more than the last, and pushes out 41,
  // so the length stays at the cap.
  EXPECT_EQ(h.front().index, 42u);
  EXPECT_EQ(h.back().index, 291u);
  EXPECT_TRUE(h.back().ai);
  EXPECT_FALSE(r->model.sources.empty());  // the property receipts of an adopted proposal
}

}  // namespace
