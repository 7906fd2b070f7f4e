// The effective detail of walls and windows, storing an adopted detail in the wall record, the window record
// and the storey plate, and the local-build-up marks of typed walls.
#include <gtest/gtest.h>

#include <memory>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/detail/ablage/checked.hpp"
#include "ortval-plan/src/modell/detail/ablage/draft.hpp"

namespace {
using namespace ortval::detail;
using ortval::gebaeude::Doc;
using ortval::gebaeude::Floor;
using ortval::gebaeude::House;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;
using ortval::gebaeude::Plate;
using ortval::projekt::Book;
namespace typen = ortval::typen;

// Plan items are measured in metres, whereas Basis and Spec use millimetres: 0.24 here is the 240
// of the bases below.
const Item wall{.a = {0, 0}, .b = {4, 0}, .thick = 0.24, .height = 2.75, .sill = 0, .id = 1, .host = 0};
const Item window{.a = {1, 0},
                  .b = {2.26, 0},
                  .thick = 0.24,
                  .height = 1.5,
                  .sill = 0.9,
                  .id = 5,
                  .host = 1,
                  .kind = Kind::window};

// Equal id and wall mark a wall basis. Width and heights stay at their defaults, which is enough
// for looking up and storing a detail but not for checking the geometry of a window.
Basis wall_basis() {
  return {.id = 1, .wall = 1, .thickness = 240};
}
// Id 5 differs from wall 1, so this basis means the window, and its detail is built on the record
// of wall 1.
Basis window_basis() {
  return {.id = 5, .wall = 1, .thickness = 240};
}

// Two storeys; the wall and its window stand on the upper one, the lower one is active.
Book building() {
  Book b;
  House h;
  h.levels.resize(2);
  h.levels[0].clear = 2.5;
  // The two storeys differ in slab and top layer, which shows whose plate a lookup took. The
  // impact layer is not stored but is what remains of the finish: 120 - 20 - 65 = 35 mm here and
  // 110 - 15 - 60 = 35 mm above.
  h.levels[0].plate = Plate{.outline = {}, .slab = 0.25, .finish = 0.12, .top = 0.02, .screed = 0.065};
  h.levels[1].clear = 2.6;
  h.levels[1].plate =
      Plate{.outline = {{0, 0}, {4, 0}, {4, 3}}, .slab = 0.2, .finish = 0.11, .top = 0.015, .screed = 0.06};
  h.levels[1].plan = std::make_shared<const Doc>(Doc{{wall, window}});
  h.stairs.push_back({.lower = 0, .start = {1, 1}, .end = {3, 1}, .width = 1, .rises = 16});
  // Starts from storey 3, which the house does not have, so the draft for the upper storey must
  // leave this stair out.
  h.stairs.push_back({.lower = 3, .start = {1, 1}, .end = {3, 1}, .width = 1, .rises = 16});
  b.house = std::move(h);
  return b;
}

// Links wall 1 to type 3. The book is taken by value, so the caller's copy stays as it was.
Book typed(Book b, bool with_assembly) {
  typen::Definition d{.kind = Kind::wall, .name = "Wand 01", .mm = {240, 2750, 0}, .assembly = std::nullopt};
  // The build-up comes from the same 240 mm template that an undetailed wall receives, so wall and
  // type agree at first. Without it the type exists but has no layers to compare with.
  if (with_assembly) d.assembly = assembly_from_spec(template_spec_for_thickness(240));
  b.types.definitions.emplace(3, d);
  b.types.links.emplace(1, typen::Link{.source = 3, .local = 0});
  return b;
}

TEST(DetailLookup, TemplateByThicknessSplitsTheLayers) {
  // Between 165 and 605 mm the layers fill the wall: 360 is 15 inside + 175 core + 160 insulation
  // + 10 outside. Outside that range the smallest or largest split is kept, so 120 gets layers
  // adding up to 165 and 900 gets layers adding up to 605. The recess is the insulation less 5.
  struct Case {
    float t, core, insulation, recess;
  } cases[] = {{120, 100, 40, 35},
               {165, 100, 40, 35},
               {240, 175, 40, 35},
               {300, 175, 100, 95},
               {360, 175, 160, 155},
               {425, 175, 225, 220},
               {500, 215, 260, 255},
               {605, 320, 260, 255},
               {900, 320, 260, 255}};
  for (const Case& c : cases) {
    const Spec s = template_spec_for_thickness(c.t);
    EXPECT_EQ(s.core, c.core) << c.t;
    EXPECT_EQ(s.insulation, c.insulation) << c.t;
    EXPECT_EQ(s.recess, c.recess) << c.t;
    EXPECT_EQ(s.inside, 15);
    EXPECT_EQ(s.outside, 10);
    EXPECT_EQ(s.frame, 82);
    EXPECT_FALSE(s.catalogue || s.system || s.concrete || s.wood);
  }
}

TEST(DetailLookup, NeverDetailedWallTakesTheTemplateAndThePlateOfItsStorey) {
  // A book without a house has no plate to read, so the slab of 220 and the impact layer of 35 are
  // the template's own.
  Book plain;
  Spec s = lookup_detail_record(plain, wall_basis());
  EXPECT_EQ(s, template_spec_for_thickness(240));
  EXPECT_EQ(s.slab, 220);
  EXPECT_EQ(s.impact, 35);

  Book b = building();
  s = lookup_detail_record(b, wall_basis());
  EXPECT_EQ(s.core, 175);
  EXPECT_EQ(s.slab, 200);
  // The names cross over between the two types: the finish of the detail is the top of the plate,
  // 0.015 m, while the finish of the plate is the whole floor build-up of 0.11 m.
  EXPECT_EQ(s.finish, 15);
  EXPECT_EQ(s.screed, 60);
  EXPECT_EQ(s.impact, 35);

  // A wall in no storey's list takes the active storey's plate.
  s = lookup_detail_record(b, {.id = 99, .wall = 99, .thickness = 240});
  EXPECT_EQ(s.slab, 250);
  EXPECT_EQ(s.finish, 20);
  EXPECT_EQ(s.impact, 35);
}

TEST(DetailLookup, WindowTakesOnlyItsSevenWindowMeasuresFromItsOwnRecord) {
  Book b;
  Spec wall_record = template_spec_for_thickness(365);
  wall_record.wood = true;
  b.walls.emplace(1, wall_record);
  // Without a record of its own the window shows the complete detail of its wall.
  EXPECT_EQ(lookup_detail_record(b, window_basis()), wall_record);

  Spec own = template_spec_for_thickness(240);
  // All seven window measures are set apart from those of the wall record, and the layers come
  // from a 240 mm template instead of 365 mm. A layer taken from the window by mistake would break
  // the comparison below.
  own.frame = 90, own.recess = 60, own.gap = 14, own.overlap = 30, own.glass = 48, own.projection = 50,
  own.slope = 7;
  b.windows.emplace(5, own);
  Spec expected = wall_record;
  expected.frame = 90, expected.recess = 60, expected.gap = 14, expected.overlap = 30, expected.glass = 48,
  expected.projection = 50, expected.slope = 7;
  EXPECT_EQ(lookup_detail_record(b, window_basis()), expected);
  EXPECT_EQ(lookup_detail_record(b, wall_basis()), wall_record);  // the wall ignores window records
}

TEST(DetailStorage, PlateIsRewrittenOnlyForARealChange) {
  Book b = building();
  // Plate values that differ from the detail only below 0.01 mm stay as they are.
  b.house->levels[1].plate.slab = 0.2000004;
  // The slab is 200.0004 mm against 200 in the detail, a difference below the tolerance. Storing
  // the detail just read must therefore leave the plate exactly as it is, hence the exact
  // comparison.
  Spec s = lookup_detail_record(b, wall_basis());
  store_detail_spec(b, wall_basis(), s);
  EXPECT_EQ(b.house->levels[1].plate.slab, 0.2000004);
  // The lower storey is the active one, yet the plate belongs to the storey whose plan holds the
  // wall.
  EXPECT_EQ(b.house->levels[0].plate, building().house->levels[0].plate);

  // A real change writes the whole plate, so the slab also moves from 0.2000004 to 0.2. The new
  // finish is the sum of the layers, 15 + 70 + 40 = 125 mm.
  s.screed = 70;
  s.impact = 40;
  store_detail_spec(b, wall_basis(), s);
  const Plate& p = b.house->levels[1].plate;
  EXPECT_DOUBLE_EQ(p.slab, 0.2);
  EXPECT_DOUBLE_EQ(p.screed, 0.07);
  EXPECT_DOUBLE_EQ(p.top, 0.015);
  EXPECT_DOUBLE_EQ(p.finish, 0.125);
  // The changed impact layer has no field in the plate and is recovered on reading: 125 - 15 - 70
  // = 40.
  EXPECT_EQ(lookup_detail_record(b, wall_basis()).impact, 40);
}

TEST(DetailStorage, WindowAdoptionWritesWallAndWindowRecords) {
  struct Case {
    const char* name;
    bool typed, assembly, wall_record;
    // True just for the row where the type has a build-up and the wall already has a record; then
    // the window measures of that record survive.
    bool keeps_wall_window_defaults;  // else the template of the adopted layers
  } cases[] = {
      {"untyped wall", false, false, true, false},
      {"type without build-up", true, false, true, false},
      {"typed wall with record", true, true, true, true},
      {"typed wall without record", true, true, false, false},
  };
  for (const Case& c : cases) {
    Book b;
    if (c.typed) b = typed(b, c.assembly);
    Spec old_wall = template_spec_for_thickness(240);
    // Three sources must stay distinguishable in the wall record: the old record has recess 70 and
    // frame 100, the adopted detail 120 and 76, the 360 mm template 155 and 82.
    old_wall.recess = 70;
    old_wall.frame = 100;
    if (c.wall_record) b.walls.emplace(1, old_wall);

    Spec adopted = template_spec_for_thickness(360);
    adopted.recess = 120, adopted.frame = 76, adopted.slope = 8;
    store_detail_spec(b, window_basis(), adopted);

    ASSERT_TRUE(b.walls.contains(1)) << c.name;
    const Spec& w = b.walls.at(1);
    // The layers of the adopted detail reach the wall in every case; what varies is where its
    // window measures come from.
    EXPECT_EQ(w.core, adopted.core) << c.name;
    EXPECT_EQ(w.insulation, adopted.insulation) << c.name;
    const Spec defaults = c.keeps_wall_window_defaults ? old_wall : template_spec_for_thickness(360);
    EXPECT_EQ(w.recess, defaults.recess) << c.name;
    EXPECT_EQ(w.frame, defaults.frame) << c.name;
    EXPECT_EQ(w.slope, defaults.slope) << c.name;
    // The window record takes the adopted detail whole, so its own recess of 120 is kept here and
    // does not become the default of the wall.
    EXPECT_EQ(b.windows.at(5), adopted) << c.name;
  }
}

TEST(DetailStorage, CheckedStoreKeepsTheBookWhenTheDetailDoesNotFit) {
  Book b;
  Basis window = window_basis();
  // The check lays out the opening, so unlike a plain lookup it needs the real sizes.
  window.width = 1200, window.height = 1400, window.wall_height = 2750;
  Spec fits = lookup_detail_record(b, window);
  fits.projection = 55;
  ASSERT_TRUE(check_detail_against_model(b, window, fits));
  EXPECT_EQ(b.windows.at(5), fits);

  Spec broken = fits;
  broken.frame = 60, broken.glass = 60;  // glazing as deep as the frame
  const auto refused = check_detail_against_model(b, window, broken);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Glaspaket und Rahmentiefe passen im Modell nicht zusammen.");
  // The refusal comes before anything is written: the window still has the detail stored by the
  // first call, with its projection of 55.
  EXPECT_EQ(b.windows.at(5), fits);
}

TEST(DetailGeometry, TheOpeningRulesHoldOnlyForAWindowBasis) {
  Spec deep_glass = template_spec_for_thickness(240);
  deep_glass.frame = 60, deep_glass.glass = 60;
  // Sets the sizes the layout reads; walls pass width 0, as they have no opening.
  const auto sized = [](Basis b, float width, float wall_height = 2750) {
    b.width = width, b.height = 1400, b.wall_height = wall_height;
    return b;
  };
  const struct {
    const char* name;
    Spec spec;
    Basis basis;
    // The same spec with glass as deep as the frame is accepted for a wall and refused for a
    // window. The floor build-up rule is not tied to an opening, so it also refuses a wall of 300
    // mm height.
    const char* problem;  // none: the detail is laid out
  } cases[] = {
      {"wall, glazing as deep as the frame", deep_glass, sized(wall_basis(), 0), nullptr},
      {"window, glazing as deep as the frame",
       deep_glass,
       sized(window_basis(), 1200),
       "Glaspaket und Rahmentiefe passen im Modell nicht zusammen."},
      {"wall, no width", template_spec_for_thickness(240), sized(wall_basis(), 0), nullptr},
      {"window too narrow for its frame",
       template_spec_for_thickness(240),
       sized(window_basis(), 140),
       "Öffnung zu klein für die gezeichnete Rahmengeometrie."},
      {"wall lower than its floor build-up",
       template_spec_for_thickness(240),
       sized(wall_basis(), 0, 300),
       "Bodenaufbau überschreitet die Wandhöhe."},
  };
  for (const auto& c : cases) {
    const auto laid_out = layout_detail_geometry(c.spec, c.basis);
    if (!c.problem) {
      EXPECT_TRUE(laid_out) << c.name << ": " << laid_out.error().text;
    } else {
      ASSERT_FALSE(laid_out) << c.name;
      EXPECT_EQ(laid_out.error().text, c.problem) << c.name;
    }
  }
}

TEST(DetailStorage, TypedWallDetailKeepsItsGivenWindowDefaults) {
  Book b = typed(Book{}, true);
  Spec adopted = template_spec_for_thickness(240);
  // The type's template has a recess of 35 for this thickness. With 44 the layers still match, and
  // the window position alone makes the wall differ.
  adopted.recess = 44;
  store_detail_spec(b, wall_basis(), adopted);
  EXPECT_EQ(b.walls.at(1), adopted);
  EXPECT_TRUE(b.windows.empty());
  // The adopted window position left the type's build-up, so the wall becomes a local exception.
  EXPECT_EQ(b.types.links.at(1).local & typen::local_first, typen::local_first);
}

TEST(LocalBuildups, MarkWallsThatLeftTheirTypeAndNeverClear) {
  // Wall 1 has a link but no record, wall 2 has a record equal to its type and an unrelated mark,
  // and wall 4 points to a type that is not defined.
  Book b = typed(Book{}, true);
  b.types.links.emplace(2, typen::Link{.source = 3, .local = typen::local_height});
  b.types.links.emplace(4, typen::Link{.source = 77, .local = 0});  // type gone
  b.walls.emplace(2, template_spec_for_thickness(240));
  // Works on a copy of the records, so the edits below change what is compared while the book's
  // own records stay put.
  std::map<std::uint32_t, Spec> walls = b.walls;
  mark_local_buildups(b.types, walls);
  EXPECT_EQ(b.types.links.at(1).local, typen::local_first);   // typed wall without a record
  EXPECT_EQ(b.types.links.at(2).local, typen::local_height);  // equals its type
  EXPECT_EQ(b.types.links.at(4).local, 0);

  // The template gap is 12. One millimetre more sets the build-up mark, which is added to the
  // height mark and does not replace it.
  walls.at(2).gap = 13;
  mark_local_buildups(b.types, walls);
  EXPECT_EQ(b.types.links.at(2).local, typen::local_height | typen::local_first);
  // Going back to the type's value does not remove the mark; once set, it stays through later
  // runs.
  walls.at(2).gap = 12;
  mark_local_buildups(b.types, walls);
  EXPECT_EQ(b.types.links.at(2).local, typen::local_height | typen::local_first);

  // The frame depth and the floor are not part of a type.
  b.types.links.at(2).local = 0;
  walls.at(2).frame = 95;
  walls.at(2).slab = 300;
  mark_local_buildups(b.types, walls);
  EXPECT_EQ(b.types.links.at(2).local, 0);

  // Three ways to have no build-up: the type has no assembly, the linked type is not defined, or
  // the wall has no link.
  EXPECT_FALSE(type_buildup_of(typed(Book{}, false).types, 1));
  EXPECT_FALSE(type_buildup_of(b.types, 4));
  EXPECT_FALSE(type_buildup_of(b.types, 9));
  auto t = type_buildup_of(b.types, 1);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->type, 3u);
  // Wall 1 was marked by the first run above, and the lookup reports that mark along with the
  // type.
  EXPECT_TRUE(t->local);
}

TEST(DetailDrafts, StartFromTheEffectiveDetailAndTheStoreysSlab) {
  Book b = building();
  Basis basis = window_basis();
  // The draft has to drop this value, which is why the base is compared with a lookup on a basis
  // that never had it.
  basis.ff = 2750;
  const DetailDraft d = make_detail_draft(b, basis);
  EXPECT_FALSE(d.basis.ff);
  EXPECT_EQ(d.base, lookup_detail_record(b, window_basis()));
  EXPECT_EQ(d.current, d.base);
  EXPECT_FALSE(d.ai || d.edited || d.suggested);
  ASSERT_TRUE(d.plate);
  // The storey is found through the wall of the window, which stands in the upper plan, although
  // storey 0 is active.
  EXPECT_EQ(d.plate->storey, 1u);
  EXPECT_EQ(d.plate->clear, 2.6);
  EXPECT_EQ(d.plate->outline.size(), 3u);
  EXPECT_EQ(d.plate->stairs.size(), 1u);  // arriving from the storey below
  // Without a house there is no storey to take a plate from, and the draft is still made.
  EXPECT_FALSE(make_detail_draft(Book{}, basis).plate);
}

}  // namespace
