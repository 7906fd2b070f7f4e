// Opening corrections against the project targets: door widths around a fixed centre, window sills under
// a fixed head, the refusals, the target summary and the number texts.
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/korrektur/correction.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace ortval::korrektur {
namespace {

using gebaeude::Item;
using gebaeude::Items;

// Four walls around 10 m, door 10 of 885 mm centred at x = 5 on wall 1, window 11 on wall 3 (sill 0,60 m,
// height 1,40 m), and wall 5 standing on wall 1 at x = 3.
Items plan() {
  Items items = fixtures::four_walls(1);
  items.push_back(fixtures::door(10, {5 - 0.4425, 0}, {5 + 0.4425, 0}, 1));
  Item w = fixtures::window(11, {6, 10}, {4, 10}, 3);
  // Sill and height add up to a head at 2,00 m, the 2000 mm that the sill tests rely on.
  w.sill = 0.6;
  w.height = 1.4;
  items.push_back(w);
  items.push_back(fixtures::wall(5, {3, 0}, {3, 5}));
  // Door 12 is 800 mm wide around x = 2.4 and ends 20 cm before the axis of wall 5, so widening it
  // soon meets that wall.
  items.push_back(fixtures::door(12, {2.0, 0}, {2.8, 0}, 1));
  return items;
}

// The id must exist in the list, as the search result is used unchecked. The reference points into
// the list and is valid only as long as that list lives unchanged.
const Item& by_id(const Items& items, std::uint32_t id) {
  return *std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
}

TEST(OpeningCorrection, ADoorWidensAroundItsCentre) {
  const projekt::Book model;
  const Items working = plan();
  // The extra 125 mm are split evenly, 62,5 mm per side, so the half width grows from 0.4425 to
  // 0.505 m and the centre stays at 5.
  auto p = correct_opening(working, model, {0, 10, ""}, 1010);
  ASSERT_TRUE(p) << p.error().text;
  const Item& d = by_id(p->items, 10);
  EXPECT_NEAR(d.a.x, 5 - 0.505, 1e-9);
  EXPECT_NEAR(d.b.x, 5 + 0.505, 1e-9);
  // The wall loses 0,125 m times a door height of 2,10 m, which is 0,2625 m², and at 0,24 m
  // thickness 0,0630 m³.
  EXPECT_EQ(p->summary,
            "EG · T-10 · Rohöffnung 885 → 1010 mm, je Laibung 62,5 mm nach außen. W-01 netto -0,2625 m² · "
            "-0,0630 m³");
  EXPECT_EQ(by_id(working, 10).b.x, 5 + 0.4425);  // the input stays
}

TEST(OpeningCorrection, AWindowSillRisesUnderAFixedHead) {
  auto f = fixtures::house_of(2, 1);
  // The window on the storey that is not active: its stored list is replaced.
  Items lower = f.model.house->levels[0].plan->items;
  // The same sill and height as in plan(), so the head is again at 2,00 m: raising the sill to
  // 0,90 m must leave 1,10 m of height.
  Item w = fixtures::window(11, {6, 0}, {4, 0}, 1);
  w.sill = 0.6;
  w.height = 1.4;
  lower.push_back(w);
  gebaeude::store_plan(f.model.house->levels[0], lower);
  auto p = correct_opening(f.working, f.model, {0, 11, ""}, 900);
  ASSERT_TRUE(p) << p.error().text;
  const Item& got = by_id(p->model.house->levels[0].plan->items, 11);
  EXPECT_NEAR(got.sill, 0.9, 1e-12);
  EXPECT_NEAR(got.height, 1.1, 1e-12);
  EXPECT_EQ(got.a, w.a);
  // The corrected storey is not the one being worked on, so the change arrives in the returned
  // model and the working list comes back as it was.
  EXPECT_EQ(p->items, f.working);
  EXPECT_NE(
      p->summary.find("F-11 · Brüstung 600 → 900 mm, Höhe 1400 → 1100 mm, Sturz unverändert bei 2000 mm"),
      std::string::npos)
      << p->summary;
  // The result must not share the stored plan with the input, or the correction would show through
  // here before anyone accepts it.
  EXPECT_EQ(by_id(f.model.house->levels[0].plan->items, 11).sill, 0.6);
}

TEST(OpeningCorrection, Refusals) {
  const projekt::Book model;
  const Items working = plan();
  struct Case {
    OpeningHint hint;
    std::uint32_t value;
    const char* text;
  };
  // The limits 1 and 5000 are themselves valid targets, so the window rows using them fail for
  // other reasons: a sill of 600 mm already exceeds 1, and 5000 lies above the head. For door 12,
  // 1300 mm ends at 2.4 + 0.65 = 3.05, past the axis of wall 5.
  const Case cases[] = {
      {{0, 10, ""}, 0, "Für die Korrektur ein Ziel von 1 bis 5000 mm wählen."},
      {{0, 10, ""}, 5001, "Für die Korrektur ein Ziel von 1 bis 5000 mm wählen."},
      {{0, 10, ""}, 885, "Das aktuelle Maß erreicht das Ziel bereits."},
      {{0, 11, ""}, 1, "Das aktuelle Maß erreicht das Ziel bereits."},
      {{0, 11, ""}, 2000, "Die Brüstung muss unter dem Sturz bei 2000 mm bleiben."},
      {{0, 11, ""}, 5000, "Die Brüstung muss unter dem Sturz bei 2000 mm bleiben."},
      {{1, 10, ""}, 1000, "Das Geschoss des Hinweises fehlt."},
      {{0, 99, ""}, 1000, "Die Öffnung fehlt auf der angegebenen Ebene."},
      {{0, 5, ""}, 1000, "Nur Türen und Fenster lassen sich hier korrigieren."},
      {{0, 12, ""}, 1300, "Die breitere Tür trifft auf Wand W-05."},
      // The door's end stops 8 cm short of wall 5's axis, inside its body.
      {{0, 12, ""}, 1040, "Die breitere Tür trifft auf Wand W-05."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fixtures::message(correct_opening(working, model, c.hint, c.value)), c.text)
        << c.hint.id << " " << c.value;
  // The counterpart to the refusals: 1500 mm stays below the head at 2000 and leaves 500 mm of
  // window.
  EXPECT_EQ(fixtures::message(correct_opening(working, model, {0, 11, ""}, 1500)), "ok");
}

TEST(OpeningCorrection, TargetSummaryCountsBelowAndAtTheTarget) {
  projekt::Book model;
  Items working = plan();
  // Window 11 with its sill of 0,60 m is exactly at this target, and the added window 13 with 0,40
  // m is below it. Only the latter gets a line.
  model.meta.sill_mm = 600;
  Item low = fixtures::window(13, {1, 10}, {2, 10}, 3);
  low.sill = 0.4;
  working.push_back(low);
  // The last three numbers choose measure, unit and language: 1, 1, 0 gives sills in centimetres
  // in German, and 0, 0, 1 below gives door widths in Italian.
  auto windows = opening_target_summary(working, model, model.meta, 1, 1, 0);
  EXPECT_EQ(windows.heading, "Brüstung ab Fertigboden");
  EXPECT_EQ(windows.counts, "2 Bauteile · 1 darunter · 1 am Zielwert");
  EXPECT_EQ(windows.lines, std::vector<std::string>{"F-13   40 cm < 60 cm"});
  // Zero means that no target is set. The doors are then reported as not verifiable instead of all
  // passing, and they add no hints, so the one hint left is window 13.
  model.meta.door_mm = 0;
  auto doors = opening_target_summary(working, model, model.meta, 0, 0, 1);
  EXPECT_EQ(doors.heading, "Foro grezzo porta");
  EXPECT_EQ(doors.counts, "Non verificabile · manca la misura o l'obiettivo.");
  EXPECT_TRUE(doors.lines.empty());
  EXPECT_EQ(opening_target_hints(working, model).size(), 1u);
}

TEST(OpeningCorrection, NumberTexts) {
  // The input is in metres and the text in millimetres, with a decimal comma, at most four places
  // and no trailing zeros.
  EXPECT_EQ(format_mm_text(0.0625), "62,5");
  EXPECT_EQ(format_mm_text(0.9), "900");
  EXPECT_EQ(format_mm_text(0.0000004), "0,0004");
  EXPECT_EQ(format_length_unit(1, 900), "90 cm");
  EXPECT_EQ(format_length_unit(0, 885.25), "885,25 mm");
  // A unit number other than those for millimetres and centimetres falls back to metres:
  // 1234.56789 mm is 1.23456789 m, rounded to four places.
  EXPECT_EQ(format_length_unit(7, 1234.56789), "1,2346 m");
}

}  // namespace
}  // namespace ortval::korrektur
