/*
 * Draws single views without a sheet around them and checks the shapes in paper millimetres.
 * Elevations come straight from draw_elevation_view and scaled pictures from
 * picture_to_sheet_shapes, while draw_sheet_view takes a View of any source and returns a drawing,
 * its markers and a failure text. Model lengths are in metres, so 1 m is 10 mm at 1:100. The tests
 * recognise walls, slabs, roof and openings by their pair of colour and line width, so a change of
 * pen in the drawing code must be repeated here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::planbuch {
namespace {

using papier::SheetPath;
using papier::SheetText;

// Returns copies in paint order, so the result can outlive the list and its index tells what is
// painted first.
std::vector<SheetPath> paths(const papier::DrawingList& list) {
  std::vector<SheetPath> out;
  for (const auto& item : list)
    if (const auto* p = std::get_if<SheetPath>(&item)) out.push_back(*p);
  return out;
}

// Colour and width together name the role: 0x172B3B is a wall at 0.26, the ground line at 0.35,
// the roof at 0.24 and an opening's frame at 0.23. The small tolerance keeps those neighbours
// apart.
std::vector<SheetPath> paths_of(const papier::DrawingList& list, std::uint32_t colour, float width) {
  std::vector<SheetPath> out;
  for (const SheetPath& p : paths(list))
    if (p.colour == colour && std::abs(p.width - width) < 1e-6f) out.push_back(p);
  return out;
}

// Starts from infinities, so a path needs at least one point for the result to mean anything.
float span_x(const SheetPath& p) {
  float lo = INFINITY, hi = -INFINITY;
  for (const auto& q : p.points) lo = std::min(lo, q.x), hi = std::max(hi, q.x);
  return hi - lo;
}

TEST(ElevationView, ProjectsWallsAlongTheViewAndLeavesEdgeOnWallsOut) {
  // A wall of 5 m along x: seen from side 0 it is 50 mm long at 1:100, seen from side 1 it is
  // edge-on and vanishes.
  const gebaeude::Items one{fixtures::wall(1, {0, 0}, {5, 0})};
  auto south = draw_elevation_view(0, 100, one, projekt::Book{});
  ASSERT_TRUE(south);
  const auto walls = paths_of(*south, 0x172B3B, 0.26f);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_NEAR(span_x(walls[0]), 50.0f, 1e-4f);
  // The ground line runs 4 mm past the drawing (the wall with its outline) on both sides.
  const auto ground = paths_of(*south, 0x172B3B, 0.35f);
  ASSERT_EQ(ground.size(), 1u);
  // The drawing is the 50 mm wall plus half an outline of 0.13 mm at either end, and the ground
  // line adds 4 mm on both sides: 58.26 mm.
  EXPECT_NEAR(span_x(ground[0]), 50.0f + 0.26f + 8.0f, 1e-3f);

  EXPECT_EQ(draw_elevation_view(1, 100, one, projekt::Book{}).error().text, "Keine projizierbare Fassade.");
  // With a house the slab band still shows from the west.
  auto house = fixtures::house_of(1);
  auto west = draw_elevation_view(1, 100, one, house.model);
  ASSERT_TRUE(west);
  EXPECT_TRUE(paths_of(*west, 0x172B3B, 0.26f).empty());
  EXPECT_EQ(paths_of(*west, 0x526775, 0.15f).size(), 1u);  // slab outline
  projekt::Book empty_house;
  // The same wall is drawn when the book has no house at all. With a default-made house it is not,
  // because the storeys then decide what is shown.
  empty_house.house.emplace();
  EXPECT_EQ(draw_elevation_view(0, 100, one, empty_house).error().text, "Keine projizierbare Fassade.");
}

TEST(ElevationView, PaintsFarWallsFirstAndStoreysAtTheirElevation) {
  const gebaeude::Items parallel{fixtures::wall(1, {0, 10}, {5, 10}, 3.0),
                                 fixtures::wall(2, {0, 0}, {5, 0}, 2.0)};
  // From side 0 the wall at y 0 is the far one and comes first, 2 m or 20 mm high. From side 2 the
  // order turns round and the 3 m wall at y 10 leads.
  for (const auto& [side, first_height] : {std::pair{0, 20.0f}, std::pair{2, 30.0f}}) {
    auto drawing = draw_elevation_view(static_cast<std::uint8_t>(side), 100, parallel, projekt::Book{});
    ASSERT_TRUE(drawing);
    const auto walls = paths_of(*drawing, 0x172B3B, 0.26f);
    ASSERT_EQ(walls.size(), 2u);
    // Points 0 and 2 are opposite corners of the wall's rectangle, so their distance in y is its
    // height.
    EXPECT_NEAR(std::abs(walls[0].points[2].y - walls[0].points[0].y), first_height, 1e-4f) << side;
  }
  // Storey 1 of a two-storey house stands 2.5 m + its slab higher than storey 0, and the roof tops it.
  auto house = fixtures::house_of(2);
  auto drawing = draw_elevation_view(0, 100, house.working, house.model);
  ASSERT_TRUE(drawing);
  const auto walls = paths_of(*drawing, 0x172B3B, 0.26f);
  ASSERT_EQ(walls.size(), 4u);  // two visible walls per storey, the others are edge-on
  // Walls come storey by storey, so index 0 is on storey 0 and index 2 on storey 1. Paper y grows
  // downwards, hence lower minus upper: 2.5 m of height plus 0.33 m of slab is 28.3 mm.
  EXPECT_NEAR(walls[0].points[0].y - walls[2].points[0].y, 25.0f + 3.3f, 1e-3f);
  EXPECT_EQ(paths_of(*drawing, 0x172B3B, 0.24f).size(), 1u);  // roof outline
  // A storey without a stored plan draws its slab band but none of the active storey's walls.
  const std::size_t other = house.model.house->active == 0 ? 1 : 0;
  house.model.house->levels[other].plan.reset();
  auto bare = draw_elevation_view(0, 100, house.working, house.model);
  ASSERT_TRUE(bare);
  EXPECT_EQ(paths_of(*bare, 0x172B3B, 0.26f).size(), 2u);
}

TEST(ElevationView, OpeningsGetSymbolsAndAnInsetOnlyOnVisibleWalls) {
  struct Case {
    double length, height;
    std::uint32_t scale;
    float inset;
  };
  // At 1:50 the first window measures 20 × 24 mm and takes the full 1.3 mm inset. At 1:200 the
  // second is 1 mm square; 1.3 mm from each side would turn the inner frame inside out, so the
  // inset drops to 0.2 mm.
  for (const Case& c : {Case{1.0, 1.2, 50, 1.3f}, Case{0.2, 0.2, 200, 0.2f}}) {
    gebaeude::Items items{fixtures::wall(1, {0, 0}, {5, 0}),
                          fixtures::window(2, {1, 0}, {1 + c.length, 0}, 1)};
    items[1].height = c.height;
    auto drawing = draw_elevation_view(0, c.scale, items, projekt::Book{});
    ASSERT_TRUE(drawing);
    const auto outer = paths_of(*drawing, 0x172B3B, 0.23f), inner = paths_of(*drawing, 0x526775, 0.15f);
    ASSERT_EQ(outer.size(), 1u);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_NEAR(inner[0].points[0].x - outer[0].points[0].x, c.inset, 1e-4f);
    EXPECT_EQ(paths_of(*drawing, 0x00788C, 0.35f).size(), 1u);  // sill line
  }
  // The door's wall is edge-on from side 0. The second wall is there so that something can be
  // projected; without it the call would end in an error and prove nothing about the door.
  gebaeude::Items hidden{fixtures::wall(1, {0, 0}, {0, 5}),
                         fixtures::wall(3, {0, 0}, {5, 0}),
                         fixtures::door(2, {0, 1}, {0, 2}, 1)};
  auto drawing = draw_elevation_view(0, 100, hidden, projekt::Book{});
  ASSERT_TRUE(drawing);
  EXPECT_TRUE(paths_of(*drawing, 0x172B3B, 0.23f).empty());
}

TEST(PictureToSheetShapes, ScalesItemsAndShrinksLongerTexts) {
  detail_ui::DetailPicture picture;
  picture.scale = 2;  // units per mm; at 1:5 one unit is 0.1 mm on paper
  // Two items must vanish: a polygon of one point and a line without colour. The triangle has no
  // fill but keeps its outline, and its width of 0.1 units would be 0.01 mm on paper.
  picture.items = {detail_ui::Polygon{{{0, 0}}, 0x111111, 0x222222, 1},
                   detail_ui::Polygon{{{0, 0}, {10, 0}, {0, 10}}, detail_ui::no_colour, 0x222222, 0.1f},
                   detail_ui::Line{{0, 0}, {100, 0}, 5, 0x333333},
                   detail_ui::Line{{0, 0}, {100, 0}, 5, detail_ui::no_colour},
                   detail_ui::Text{"Laibung", 50, 20, 30, 0x444444, true, -1}};
  auto out = picture_to_sheet_shapes(picture, 5, 3, 3);  // French terms
  ASSERT_TRUE(out);
  EXPECT_FLOAT_EQ(out->factor, 0.1f);
  const auto drawn = paths(out->shapes);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].points.size(), 4u);  // the triangle closed
  // 0.01 mm is raised to the thinnest line allowed, 0.06 mm; the 5 units of the other line become
  // 0.5 mm unchanged.
  EXPECT_FLOAT_EQ(drawn[0].width, 0.06f);
  EXPECT_FLOAT_EQ(drawn[1].width, 0.5f);
  const auto& text = std::get<SheetText>(out->shapes.back());
  EXPECT_EQ(text.text, "Tableau");
  EXPECT_FLOAT_EQ(text.size, 3.0f);  // 7 characters before and after
  // The picture anchors this text at its left end, 50 units or 5 mm, while a sheet text is placed
  // by its middle. The shift must use the width of the translated word at its final size.
  EXPECT_NEAR(text.x - 5.0f, papier::text_width_mm(text.text, text.size, true) / 2, 1e-4f);

  // 11 characters become 15: the size shrinks to 12 / 16, held at 78 %; 4 become 5: to 5 / 6.
  for (const auto& [term, factor] : {std::pair{"Isolierglas", 0.78f}, std::pair{"Fuge", 5.0f / 6.0f}}) {
    // 30 units are 3 mm on paper, so the sizes to expect are 2.34 mm and 2.5 mm.
    picture.items = {detail_ui::Text{term, 0, 0, 30, 0x444444, false, 0}};
    out = picture_to_sheet_shapes(picture, 5, 3, 3);
    ASSERT_TRUE(out);
    EXPECT_NEAR(std::get<SheetText>(out->shapes.back()).size, 3.0f * factor, 1e-5f) << term;
  }

  // Zero units per mm leave no factor to convert with. The picture is reported as empty although
  // it still holds a text.
  picture.scale = 0;
  EXPECT_EQ(picture_to_sheet_shapes(picture, 5, 0, 0).error().text, "Die verknüpfte Ansicht ist leer.");
}

TEST(SheetView, ReportsSourcesThatCannotBeDrawn) {
  // Three storeys with storey 0 active, so storey 2 exists and storey 7 does not.
  auto house = fixtures::house_of(3, 0);
  projekt::Book plain;
  const auto at_100 = [] {
    ausgabe::Meta m;
    m.scale = 100;
    return m;
  }();
  struct Case {
    const char* what;
    View view;
    bool with_house;
    std::string failure;
  };
  // A token has to match its source: the storey number for plans and sections, the item id for
  // details, nothing for elevations. The later cases carry a matching token on purpose, so that
  // they get past this check and reach the one they name. A detail's second number is its
  // junction: 5 is unknown, 0 does not fit a wall, and 4 does not fit the ground storey.
  const std::vector<Case> cases{
      {"stale storey token",
       View{Source::plan_of(2), "storey/9", 0, 0, 100, 0.25f, {}},
       true,
       "Die ursprüngliche Bauteilzuordnung fehlt."},
      {"elevation with token",
       View{Source::elevation_of(0), "x", 0, 0, 100, 0.25f, {}},
       true,
       "Die ursprüngliche Bauteilzuordnung fehlt."},
      {"no section line",
       View{Source::section_of(0), "0", 0, 0, 100, 0.25f, {}},
       false,
       "Schnittlinie fehlt."},
      {"unknown junction",
       View{Source::detail_of(1, 5), "1", 0, 0, 5, 0.25f, {}},
       true,
       "Unbekannter Anschluss."},
      {"sill at a wall",
       View{Source::detail_of(1, 0), "1", 0, 0, 5, 0.25f, {}},
       true,
       "Anschluss passt nicht zu Bauteil oder Geschoss."},
      {"slab edge on the ground storey",
       View{Source::detail_of(1, 4), "1", 0, 0, 5, 0.25f, {}},
       true,
       "Anschluss passt nicht zu Bauteil oder Geschoss."},
      {"missing item",
       View{Source::detail_of(77, 3), "77", 0, 0, 5, 0.25f, {}},
       true,
       "Das verknüpfte Bauteil fehlt."},
      {"storey past the house",
       View{Source::plan_of(7), "7", 0, 0, 100, 0.25f, {}},
       true,
       "Das Geschoss fehlt."},
  };
  for (const Case& c : cases) {
    const ViewDrawing d =
        draw_sheet_view(c.view, house.working, c.with_house ? house.model : plain, at_100, 0);
    EXPECT_EQ(d.failure, c.failure) << c.what;
    // A failed view still returns one text to print in its place, so the gap is visible on the
    // sheet; the reason travels separately in failure.
    ASSERT_EQ(d.drawing.size(), 1u) << c.what;
    const auto& text = std::get<SheetText>(d.drawing[0]);
    EXPECT_EQ(text.text, "Quelle prüfen");
    EXPECT_EQ(text.colour, 0xB43D31u);
    EXPECT_TRUE(d.markers.empty());
  }
}

TEST(SheetView, SectionLineAndStoreyBounds) {
  struct Case {
    gebaeude::Pt a, b;
    std::uint64_t storey;
    std::string failure;
  };
  // A wall across the line's start, so that a line long enough is drawn.
  const gebaeude::Items crossing{fixtures::wall(1, {0.025, -1}, {0.025, 1})};
  // The shortest line accepted is 0.05 m. A NaN end must be refused as well, although comparisons
  // with NaN are false and a plain test for too short or too long would let it through. The last
  // line is long enough but meets no wall, so the drawing is empty and not the line missing.
  for (const Case& c : {Case{{0, 0}, {0.049, 0}, 0, "Schnittlinie fehlt."},
                        Case{{0, 0}, {0.05, 0}, 0, ""},
                        Case{{0, 0}, {300006, 0}, 0, "Schnittlinie fehlt."},
                        Case{{0, 0}, {5, 0}, 1, "Bezugsebene fehlt."},
                        Case{{0, 0}, {NAN, 0}, 0, "Schnittlinie fehlt."},
                        Case{{20, 20}, {30, 20}, 0, "Die verknüpfte Ansicht ist leer."}}) {
    projekt::Book plain;
    plain.section = gebaeude::Axis{c.a, c.b};
    // The token follows the storey, so the case on storey 1 fails for want of a house and not
    // because of a stale token.
    const View view{Source::section_of(c.storey), std::to_string(c.storey), 0, 0, 100, 0.25f, {}};
    EXPECT_EQ(draw_sheet_view(view, crossing, plain, {.scale = 100}, 0).failure, c.failure)
        << c.b.x << " storey " << c.storey;
  }
}

// Layered outer walls carry detail markers: base junctions on storey 0, slab edges above.
void layer_walls(gebaeude::Items& items) {
  // Sets 0.365 m on every item in the list, openings included.
  for (auto& it : items) it.thick = 0.365;
}

TEST(SheetView, SectionCutsTheViewStoreyAndMarksItsDetails) {
  auto house = fixtures::house_of(2, 0);
  layer_walls(house.working);
  // The working list holds the active storey 0 only. Storey 1 lives in its stored plan, so its
  // items are copied out, changed and stored again.
  gebaeude::Items upper = house.model.house->levels[1].plan->items;
  layer_walls(upper);
  gebaeude::store_plan(house.model.house->levels[1], upper);
  house.model.section = gebaeude::Axis{{5, -1}, {5, 11}};
  // Kept for the comparison at the end: cutting storey 1 must not swap its items into the working
  // list.
  const gebaeude::Items working_before = house.working;
  const ausgabe::Meta at_100{.scale = 100};

  struct Case {
    std::uint64_t storey;
    std::uint64_t junction;
    std::uint32_t first_id;  // the storey's walls are first_id … first_id + 3
  };
  // Storey 0 marks base junctions, kind 3, on walls 1 to 4; storey 1 marks slab edges, kind 4, on
  // walls 101 to 104. The ids prove that the walls of the requested storey were cut and not those
  // of the active one.
  for (const Case& c : {Case{0, 3, 1}, Case{1, 4, 101}}) {
    const View view{Source::section_of(c.storey), std::to_string(c.storey), 0, 0, 100, 0.25f, {}};
    const ViewDrawing d = draw_sheet_view(view, house.working, house.model, at_100, 0);
    ASSERT_EQ(d.failure, "") << c.storey;
    ASSERT_EQ(d.markers.size(), 2u) << c.storey;
    const papier::Bounds b = papier::drawing_bounds(d.drawing);
    for (const ViewMarker& m : d.markers) {
      ASSERT_EQ(m.source.index(), Source::detail);
      const DetailAt& at = std::get<Source::detail>(m.source);
      EXPECT_EQ(at.kind, c.junction) << c.storey;
      EXPECT_GE(at.id, c.first_id);
      EXPECT_LE(at.id, c.first_id + 3);
      // Markers use the same coordinates as the drawing, so each must lie within its bounds.
      EXPECT_TRUE(m.x >= b.min_x && m.x <= b.max_x && m.y >= b.min_y && m.y <= b.max_y) << m.x << " " << m.y;
    }
    // The sign matters too: markers are expected from left to right.
    EXPECT_GT(d.markers[1].x - d.markers[0].x, 50.0f) << "10 m apart at 1:100, less the wall";
  }
  // The section works on copies: the working list and the active storey stay.
  EXPECT_TRUE(gebaeude::same_items(house.working, working_before));
  EXPECT_EQ(house.model.house->active, 0u);
  // The section text follows the term language like a detail's.
  const View view{Source::section_of(0), "0", 0, 0, 100, 0.25f, {}};
  const ViewDrawing german = draw_sheet_view(view, house.working, house.model, at_100, 0);
  const ViewDrawing english = draw_sheet_view(view, house.working, house.model, {.lang = 2, .scale = 100}, 2);
  // Translation may change the texts but must not add or drop a shape.
  ASSERT_EQ(german.drawing.size(), english.drawing.size());
  EXPECT_NE(german.drawing, english.drawing);
}

TEST(SheetView, DetailThicknessMustMatchTheWall) {
  auto house = fixtures::house_of(1);
  house.working[0].thick = 0.365;
  // The difference allowed between specification and wall lies between these two values: 0.04 is
  // still drawn, 0.06 is refused.
  for (const auto& [extra, ok] : {std::pair{0.04f, true}, std::pair{0.06f, false}}) {
    detail::Spec spec = detail::template_spec_for_thickness(365);
    spec.core += extra;
    // Specifications are stored under the id of the wall, here 1, which is also the id the view
    // asks for.
    house.model.walls[1] = spec;
    const ViewDrawing d = draw_sheet_view(
        View{Source::detail_of(1, 3), "1", 0, 0, 5, 0.25f, {}}, house.working, house.model, {}, 0);
    if (ok) {
      EXPECT_EQ(d.failure, "");
      // More than ten shapes rules out the single text that stands in for a failed view.
      EXPECT_GT(d.drawing.size(), 10u);
    } else {
      EXPECT_EQ(d.failure, "Detailstärke weicht vom Modell ab.");
    }
  }
}

TEST(SheetView, PlanNumbersFollowTheNumberLanguageAndPenScalesLines) {
  auto house = fixtures::house_of(1);
  ausgabe::Meta settings;
  settings.scale = 100;
  const View view{Source::plan_of(0), "0", 0, 0, 100, 0.25f, {}};
  const ViewDrawing german = draw_sheet_view(view, house.working, house.model, settings, 0);
  const ViewDrawing english = draw_sheet_view(view, house.working, house.model, settings, 2);
  ASSERT_EQ(german.failure, "");
  // The loop below pairs shapes by index, which needs lists of equal length in the same order.
  ASSERT_EQ(german.drawing.size(), english.drawing.size());
  int rewritten = 0;
  for (std::size_t i = 0; i < german.drawing.size(); ++i) {
    const auto* g = std::get_if<SheetText>(&german.drawing[i]);
    if (!g || g->text.find(',') == std::string::npos) continue;
    const auto& e = std::get<SheetText>(english.drawing[i]);
    // A text that begins with a digit counts as a number, and its comma becomes a point, as from
    // 3,50 to 3.50. Other texts with a comma are words and must stay as they are.
    if (g->text[0] >= '0' && g->text[0] <= '9') {
      std::string expected = g->text;
      for (char& ch : expected)
        if (ch == ',') ch = '.';
      EXPECT_EQ(e.text, expected);
      ++rewritten;
    } else {
      EXPECT_EQ(e.text, g->text);
    }
  }
  // Without a single rewritten number the loop would pass without having tested anything.
  EXPECT_GT(rewritten, 0);

  View heavy = view;
  // Twice the pen of 0.25 used above, so each line must come out exactly twice as wide.
  heavy.pen = 0.5f;
  const ViewDrawing doubled = draw_sheet_view(heavy, house.working, house.model, settings, 0);
  for (std::size_t i = 0; i < german.drawing.size(); ++i)
    if (const auto* p = std::get_if<SheetPath>(&german.drawing[i])) {
      // std::get throws if the shape at this index is of another kind, so the test also fails when
      // the pen changes the order of shapes.
      EXPECT_FLOAT_EQ(std::get<SheetPath>(doubled.drawing[i]).width, 2 * p->width);
    }
}

}  // namespace
}  // namespace ortval::planbuch
