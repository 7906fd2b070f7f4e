// The door and window series as its window computes it each frame: target geometry per anchor, selection
// rules and overrides, the table order across storeys, conflicts that lock the change, templates, the
// stale snapshot and the area and volume figures.
#include "ortval-plan/src/dienste/serie/rechnung/serie.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using namespace ortval::serie;
using gebaeude::Item;
using gebaeude::Items;

// One wall, 10 m long, with three windows and a door, each 1 m wide. Positions in the list are not
// ids: items[1] is window 3, items[2] window 4 and items[3] window 5. The tests below rely on that
// when they index items or the computed items.
struct Series : ::testing::Test {
  projekt::Book model;
  Items items;
  void SetUp() override {
    Item wall = fixtures::wall(1, {0, 0}, {10, 0});
    wall.thick = 0.30;
    items = {wall,
             fixtures::window(3, {1, 0}, {2, 0}, 1),
             fixtures::window(4, {2.5, 0}, {3.5, 0}, 1),
             fixtures::window(5, {6, 0}, {7, 0}, 1),
             fixtures::door(6, {8, 0}, {9, 0}, 1)};
    items[3].height = 1.2;  // same width as 3 and 4, another height
  }
  // Takes the state from the fixture's current model and items, so a test that replaces either of
  // them has to do so before calling this.
  SeriesState open(std::uint32_t id) {
    auto s = new_opening_series(items, model, id);
    EXPECT_TRUE(s.has_value());
    return *s;
  }
  // Computes against the current model and items, not those present at opening. With proposal_open
  // set, a drawing proposal counts as still pending.
  SeriesChange change(const SeriesState& s, bool proposal_open = false) {
    return compute_series_change(s, model, items, proposal_open);
  }
};

TEST_F(Series, OpeningChangesNothingUntilATargetDiffers) {
  EXPECT_FALSE(new_opening_series(items, model, 1)) << "a wall is no series reference";
  EXPECT_FALSE(new_opening_series(items, model, 99));
  SeriesState s = open(3);
  // The state holds millimetres while items hold metres: 1 m becomes 1000 here.
  EXPECT_DOUBLE_EQ(s.width_mm, 1000);
  EXPECT_DOUBLE_EQ(s.height_mm, 1400);
  EXPECT_DOUBLE_EQ(s.sill_mm, 900);
  SeriesChange c = change(s);
  EXPECT_EQ(c.selected, 2u) << "same size selects 3 and 4, not the lower 5";
  // Targets equal to the existing sizes are no error: two openings are selected, yet there is
  // neither a changed model nor a message.
  EXPECT_EQ(c.changed, 0u);
  EXPECT_FALSE(c.model);
  EXPECT_FALSE(c.message);
  ASSERT_EQ(c.rows.size(), 3u) << "windows only";
  EXPECT_EQ(c.rows[2].existing.id, 5u) << "the mode's matches come first";

  // Window 3 has its centre at 1.5 m, so 1200 mm reaches from 0.9 to 2.1 m. Window 4 becomes 2.4
  // to 3.6 m and stays clear of it, which is why the change is offered.
  s.width_mm = 1200;
  c = change(s);
  ASSERT_TRUE(c.model) << c.message.value_or("");
  EXPECT_EQ(c.changed, 2u);
  EXPECT_DOUBLE_EQ(c.items[1].a.x, 0.9);
  EXPECT_DOUBLE_EQ(c.items[1].b.x, 2.1);
  EXPECT_EQ(c.items[3], items[3]) << "unselected window stays";
  EXPECT_EQ(series_commit_report(c.changed), "2 Öffnungen geändert. Strg+Z nimmt die Serie zurück.");
  EXPECT_EQ(series_commit_report(1), "Eine Öffnung geändert. Strg+Z nimmt die Serie zurück.");
}

TEST_F(Series, TargetMovesTheEndPointsTheAnchorLeavesFree) {
  // Window 3 runs from 1 to 2 m and grows to 1.2 m. The centre anchor adds 0.1 m at both ends,
  // anchor a holds 1.0 and moves b to 2.2, anchor b holds 2.0 and moves a to 0.8.
  struct Case {
    SeriesAnchor anchor;
    double ax, bx;
  } cases[] = {{SeriesAnchor::center, 0.9, 2.1}, {SeriesAnchor::a, 1.0, 2.2}, {SeriesAnchor::b, 0.8, 2.0}};
  SeriesState s = open(3);
  s.width_mm = 1200;
  for (const Case& c : cases) {
    s.anchor = c.anchor;
    const Item t = apply_series_target(s, items[1]);
    EXPECT_NEAR(t.a.x, c.ax, 1e-12);
    EXPECT_NEAR(t.b.x, c.bx, 1e-12);
    EXPECT_EQ(t.id, 3u);
    EXPECT_EQ(t.host, 1u);
  }
  // Keeping the head: the height follows from the old head and the new sill, whatever height_mm says.
  Item w = items[1];
  // The old head lies at 0.85 + 1.35 = 2.20 m. With the new sill at 0.90 m the height has to
  // become 1.30 m, and the 5 mm set below must have no effect.
  w.sill = 0.85;
  w.height = 1.35;
  s.width_mm = 1000;
  s.sill_mm = 900;
  s.height_mm = 5;
  s.keep_head = true;
  const Item t = apply_series_target(s, w);
  EXPECT_NEAR(t.height, 1.30, 1e-12);
  EXPECT_NEAR(t.sill + t.height, 2.20, 1e-12);
  // Within 1e-8 m of the existing size the item comes back unchanged.
  s.keep_head = false;
  // 0.000001 mm too much is 1e-9 m, below the threshold, so the whole item has to compare equal
  // and not just nearly so.
  s.height_mm = 1400.000001;
  s.sill_mm = 900;
  EXPECT_EQ(apply_series_target(s, items[1]), items[1]);
}

// The mode proposes a selection and an override for a single id beats it in both directions: true
// adds an opening the mode leaves out, false takes out one that it matches.
TEST_F(Series, ModesAndClicksDecideTheSelection) {
  SeriesState s = open(3);
  s.mode = SeriesMode::same_width;
  EXPECT_TRUE(series_mode_matches(s, items[3])) << "equal width, other height";
  s.mode = SeriesMode::none;
  // With mode none nothing matches, so window 5 is selected by its override alone.
  s.overrides[5] = true;
  SeriesChange c = change(s);
  ASSERT_EQ(c.selected, 1u);
  for (const SeriesRow& r : c.rows) EXPECT_EQ(r.selected, r.existing.id == 5u);
  s.mode = SeriesMode::all;
  // All three windows match now. Window 3 is switched off, and the override for 5 from above still
  // stands but changes nothing, which leaves 4 and 5.
  s.overrides[3] = false;
  c = change(s);
  EXPECT_EQ(c.selected, 2u);
  // Without overrides mode none selects nothing, and an empty selection is reported instead of
  // passing as no change.
  s.overrides.clear();
  s.mode = SeriesMode::none;
  EXPECT_EQ(change(s).message, "Mindestens eine Öffnung auswählen.");
}

// Window 5 is 1.2 m high and no other window shares its size, so it changes alone. Widening it
// from 1.0 to 1.2 m adds 0.2 × 1.2 = 0.24 m² of opening and takes 0.24 × 0.30 = 0.072 m³ from the
// wall, hence the opposite signs.
TEST_F(Series, AreaAndVolumeOfOneWideningInAThirtyCentimetreWall) {
  SeriesState s = open(5);
  s.width_mm = 1200;
  const SeriesChange c = change(s);
  ASSERT_TRUE(c.model) << c.message.value_or("");
  EXPECT_EQ(c.changed, 1u);
  EXPECT_EQ(format_signed_decimal(c.area_delta_m2, 3), "+0,240");
  EXPECT_EQ(format_signed_decimal(-c.area_delta_m2, 3), "-0,240");
  EXPECT_EQ(format_signed_decimal(c.volume_delta_m3, 4), "-0,0720");
}

// A conflict is noted on the row it concerns, and the overall message puts storey and opening
// label in front of the row's text. While a conflict stands no model is returned, so nothing can
// be applied in part.
TEST_F(Series, OneConflictLocksTheWholeChange) {
  SeriesState s = open(3);
  // Window 3 would reach from 0.6 to 2.4 m and window 4 from 2.1 to 3.9 m, an overlap of 0.3 m.
  s.width_mm = 1800;  // 3 and 4 grow into each other
  SeriesChange c = change(s);
  EXPECT_FALSE(c.model);
  ASSERT_TRUE(c.rows[0].conflict && c.rows[1].conflict);
  EXPECT_EQ(*c.rows[0].conflict, "Überschneidung mit F-04.");
  EXPECT_EQ(c.message, "EG · F-03   Überschneidung mit F-04.");

  s.width_mm = 1000;
  s.height_mm = 2000;  // head 2.9 m in a 2.5 m wall
  c = change(s);
  EXPECT_EQ(c.rows[0].conflict, "Sturz über Wandhöhe von 2500 mm.");
  EXPECT_FALSE(c.model);

  s.height_mm = 1400;
  // At 1100 mm the windows end at 2.05 m and begin at 2.45 m, so the change is valid again. The
  // same state is then refused for the open drawing proposal alone.
  s.width_mm = 1100;
  EXPECT_TRUE(change(s).model);
  EXPECT_EQ(change(s, true).message, "Zeichenvorschlag zuerst abschließen.");
  EXPECT_FALSE(change(s, true).model);
}

// The state remembers the plan it was opened on. An edit on a storey that is not being worked on
// counts as much as one in the working items, so both are tried separately.
TEST_F(Series, AnyEditOfThePlanMakesTheSnapshotStale) {
  fixtures::HouseFixture h = fixtures::house_of(2);
  model = h.model;
  items = h.working;
  items.push_back(fixtures::window(7, {1, 0}, {2, 0}, 1));
  SeriesState s = open(7);
  EXPECT_FALSE(change(s).message);
  // Edits a clone, because the fixture's model has to stay as it was at opening for the second
  // half of the test.
  projekt::Book edited = gebaeude::clone_model(model);
  Items upper = edited.house->levels[1].plan->items;
  upper.push_back(fixtures::window(8, {1, 0}, {2, 0}, 101));
  gebaeude::store_plan(edited.house->levels[1], upper);
  EXPECT_EQ(compute_series_change(s, edited, items, false).message,
            "Plan inzwischen geändert. Serie neu öffnen.");
  Items moved = items;
  // Moving one end point by 0.1 m is enough, although no item was added or removed.
  moved.back().a.x = 1.1;
  EXPECT_EQ(compute_series_change(s, model, moved, false).message,
            "Plan inzwischen geändert. Serie neu öffnen.");
}

TEST_F(Series, AllStoreysSortsMatchesThenActiveStoreyThenStoreyAndId) {
  fixtures::HouseFixture h = fixtures::house_of(3, 1);
  model = h.model;
  items = h.working;  // storey 1, walls 101 …
  items.push_back(fixtures::window(9, {1, 0}, {2, 0}, 101));
  // Lower than window 9, so it does not match the same-size mode and has to sort last even though
  // it lies on the active storey.
  Item low = fixtures::window(5, {4, 0}, {5, 0}, 101);
  low.height = 1.0;
  items.push_back(low);
  for (std::size_t k : {0u, 2u}) {  // listed against the id order
    Items list = model.house->levels[k].plan->items;
    // Storey 0 gets host 1 and windows 10 and 11, storey 2 gets host 201 and windows 30 and 31.
    // The higher id is pushed first, so the expected order cannot come from the list itself.
    const auto host = static_cast<std::uint32_t>(100 * k + 1), id = static_cast<std::uint32_t>(10 * k + 10);
    list.push_back(fixtures::window(id + 1, {4, 0}, {5, 0}, host));
    list.push_back(fixtures::window(id, {1, 0}, {2, 0}, host));
    gebaeude::store_plan(model.house->levels[k], list);
  }
  SeriesState s = open(9);
  s.all_storeys = true;
  SeriesChange c = change(s);
  std::vector<std::pair<std::size_t, std::uint32_t>> order;
  for (const SeriesRow& r : c.rows) order.emplace_back(r.storey, r.existing.id);
  // Window 9 leads as the match on the active storey 1, then come the matches on storeys 0 and 2
  // by id, and window 5 closes as the one that does not match.
  const std::vector<std::pair<std::size_t, std::uint32_t>> want{
      {1, 9}, {0, 10}, {0, 11}, {2, 30}, {2, 31}, {1, 5}};
  EXPECT_EQ(order, want);

  // A wider target changes the other storeys in the model and the active one in the items.
  s.width_mm = 1100;
  c = change(s);
  ASSERT_TRUE(c.model) << c.message.value_or("");
  EXPECT_EQ(c.changed, 5u);
  // back() is window 30, pushed last: 1 to 2 m widened by 0.1 m about its centre ends at 2.05 m.
  EXPECT_NEAR(c.model->house->levels[2].plan->items.back().b.x, 2.05, 1e-12);
  EXPECT_EQ(model.house->levels[2].plan->items.back().b.x, 2) << "the open model is untouched";
  // Window 5 was pushed last into the working items, so the second from the end is window 9.
  EXPECT_NEAR(c.items[c.items.size() - 2].b.x, 2.05, 1e-12);
}

// Saving a template is a change of its own: a model comes back even when no opening differs, and
// the report for zero openings then speaks of the template.
TEST_F(Series, TemplatesAreTrimmedReplacedByLowerCaseNameAndKeptPerKind) {
  SeriesState s = open(3);
  s.save_template = true;
  s.template_name = " Fenster 1";
  SeriesChange c = change(s);
  ASSERT_TRUE(c.model) << c.message.value_or("");
  EXPECT_EQ(c.changed, 0u);
  ASSERT_EQ(c.model->profiles.size(), 1u);
  EXPECT_EQ(c.model->profiles[0].name, "Fenster 1");
  EXPECT_EQ(c.model->profiles[0].kind, gebaeude::Kind::window);
  EXPECT_EQ(series_commit_report(0), "Vorlage gespeichert. Strg+Z nimmt die Serie zurück.");

  model.profiles.push_back({.name = "Fenster 1", .kind = gebaeude::Kind::door, .width = 900, .height = 2100});
  model.profiles.push_back(
      {.name = "Fenster 1", .kind = gebaeude::Kind::window, .width = 800, .height = 900});
  // Opened again because the model has gained profiles since the first state was taken.
  s = open(3);
  s.save_template = true;
  // Differs from the stored name in its first letter's case alone. It replaces the window template
  // in place and takes over the new spelling and size, while the door template of that name stays.
  s.template_name = "fenster 1";
  c = change(s);
  ASSERT_TRUE(c.model) << c.message.value_or("");
  ASSERT_EQ(c.model->profiles.size(), 2u);
  EXPECT_EQ(c.model->profiles[1].name, "fenster 1");
  EXPECT_DOUBLE_EQ(c.model->profiles[1].width, 1000);
  EXPECT_EQ(c.model->profiles[0].kind, gebaeude::Kind::door);

  // Blanks alone trim to nothing and break the rule on name length.
  s.template_name = "  ";
  EXPECT_EQ(change(s).message, "Für jede Öffnungsvorlage einen Namen mit 1 bis 40 Zeichen wählen.");
  model.profiles.assign(100, {});
  // Distinct names, so that the limit is what refuses the next one and not a duplicate.
  for (std::size_t i = 0; i < 100; ++i)
    model.profiles[i] = {
        .name = "V" + std::to_string(i), .kind = gebaeude::Kind::window, .width = 1, .height = 1};
  s = open(3);
  s.save_template = true;
  s.template_name = "Neu";
  EXPECT_EQ(change(s).message, "Höchstens 100 Öffnungsvorlagen je Projekt.");
}

// Checks the list as stored, without trimming: a trailing blank is refused here, while the series
// trims the name before saving it.
TEST(OpeningTemplates, ListCheckFirstFailureWins) {
  const auto w =
      [](std::string name, double width = 1000, double height = 1000, double sill = 0, bool hold = false) {
        return OpeningTemplate{.name = std::move(name),
                               .kind = gebaeude::Kind::window,
                               .width = width,
                               .height = height,
                               .sill = sill,
                               .hold = hold};
      };
  const std::string name_msg = "Für jede Öffnungsvorlage einen Namen mit 1 bis 40 Zeichen wählen.";
  const std::string size_msg = "Maße der Öffnungsvorlage prüfen.";
  OpeningTemplate line = w("Linie");
  line.kind = gebaeude::Kind::line;
  // The same name as "Ärker" once case is ignored, but of another kind, so the two may stand side
  // by side.
  OpeningTemplate door = w("ÄRKER");
  door.kind = gebaeude::Kind::door;
  struct Case {
    std::vector<OpeningTemplate> list;
    // nullopt means the list passes. Length counts characters, not bytes: "Ä" and 39 x make 40
    // characters in 41 bytes and pass. Sill plus height may not exceed 1e6, so 1e6 with sill 1
    // fails, unless hold is set; a negative sill fails even then.
    std::optional<std::string> message;
  } cases[] = {
      {{w("Fenster"), door, w("Erker")}, std::nullopt},
      {{w(std::string(40, 'x'))}, std::nullopt},
      {{w(std::string(40, 'x') + "y")}, name_msg},
      {{w("Ä" + std::string(39, 'x'))}, std::nullopt},
      {{w("Tab\tName")}, name_msg},
      {{w("Nbsp\u0085")}, name_msg},
      {{w("Fenster ")}, name_msg},
      {{line}, name_msg},
      {{w("Ärker"), w("ärker")}, "Die Vorlage „ärker“ ist doppelt vorhanden."},
      {{w("Ärker"), door}, std::nullopt},
      {{w("A", 0.5)}, size_msg},
      {{w("A", 1000, 1e6, 1)}, size_msg},
      {{w("A", 1000, 1e6, 1, true)}, std::nullopt},
      {{w("A", 1000, 1000, -1, true)}, size_msg},
      {{w("A", std::nan(""))}, size_msg},
  };
  for (const Case& c : cases) EXPECT_EQ(validate_opening_templates(c.list), c.message) << c.list[0].name;
}

TEST(SeriesTexts, NumbersWithDecimalComma) {
  // Takes metres and prints millimetres, with a decimal place just where one is needed: 0.8855 m
  // gives 885,5.
  EXPECT_EQ(format_mm(1.01), "1010");
  EXPECT_EQ(format_mm(0.8855), "885,5");
  EXPECT_EQ(format_mm(0), "0");
  EXPECT_EQ(format_signed_decimal(0.5, 3), "+0,500");
  EXPECT_EQ(format_signed_decimal(-0.15, 4), "-0,1500");
  // Rounds to zero at three places and must not show as "-0,000".
  EXPECT_EQ(format_signed_decimal(-1e-11, 3), "+0,000");
  // The text reads width × height / sill.
  Item w = fixtures::window(3, {0, 0}, {1.01, 0}, 1);
  EXPECT_EQ(format_opening_size(w), "1010 × 1400 / 900");
}

}  // namespace
