// The wall painters of a storey band: layered wall bands, cut walls with their window details and detail
// markers, and the wall faces and openings seen beyond the section plane.
#include "ortval-plan/src/modell/schnittbild/waende.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnittbild;
using detail_ui::Line;
using detail_ui::Polygon;

template <class T>
std::vector<T> all(const Picture& p) {
  std::vector<T> out;
  for (const auto& item : p)
    if (const auto* t = std::get_if<T>(&item)) out.push_back(*t);
  return out;
}
std::vector<Polygon> filled(const Picture& p, std::uint32_t fill) {
  std::vector<Polygon> out;
  for (const auto& q : all<Polygon>(p))
    if (q.fill == fill) out.push_back(q);
  return out;
}

detail::Spec layered_spec() {
  detail::Spec s;
  s.outside = 10, s.insulation = 160, s.core = 175, s.inside = 15;  // 360 mm
  return s;
}

TEST(SectionWalls, LayeredBand) {
  // 0.1 units per millimetre across the wall, the outer face on the left.
  const WallBand band{0, 36, 0, 360};
  Picture p;
  draw_wall_band(p, band, 10, 60, layered_spec(), true, false);
  const auto insulation = filled(p, 0xffe6ae);
  ASSERT_EQ(insulation.size(), 1u);
  EXPECT_FLOAT_EQ(insulation[0].points[0].x, 1);
  EXPECT_FLOAT_EQ(insulation[0].points[1].x, 17);
  const auto plaster = filled(p, 0xf6f2ec);
  ASSERT_EQ(plaster.size(), 2u);
  EXPECT_FLOAT_EQ(plaster[1].points[0].x, 34.5f);
  EXPECT_FLOAT_EQ(plaster[1].points[1].x, 36);
  // Mineral wool: a zig-zag of ceil(50 / 3.5) = 15 segments.
  std::size_t zigzag = 0;
  for (const auto& l : all<Line>(p)) zigzag += l.colour == 0xa37c36;
  EXPECT_EQ(zigzag, 15u);
  const auto outline = std::get<Polygon>(p.back());
  EXPECT_EQ(outline.stroke, kInk);

  // The same band mirrored (line crossing from the inside) puts the insulation on the right.
  Picture mirrored;
  draw_wall_band(mirrored, {0, 36, 360, 0}, 10, 60, layered_spec(), true, true);
  EXPECT_FLOAT_EQ(filled(mirrored, 0xffe6ae)[0].points[0].x, 19);
  EXPECT_EQ(filled(mirrored, 0xc6f1f3).size(), 1u) << "selected fill";
  EXPECT_EQ(std::get<Polygon>(mirrored.back()).stroke, kTeal);

  Picture flat;
  draw_wall_band(flat, band, 10, 10.005, layered_spec(), true, false);
  EXPECT_TRUE(flat.empty()) << "bands under 0.01 units are skipped";
  Picture plain;
  draw_wall_band(plain, band, 10, 60, layered_spec(), false, false);
  EXPECT_TRUE(filled(plain, 0xffe6ae).empty()) << "a plain band has no layers";
}

TEST(SectionWalls, CoreHatchBySystem) {
  struct Case {
    std::optional<typen::aufbau::CoreSystem> system;
    bool concrete;
    std::uint32_t colour;
    std::size_t lines;  // 45° lines every `spacing` from half of it across a 20 × 20 band
  };
  const Case cases[] = {
      {std::nullopt, false, 0x83969e, 7},  // spacing 6: 3, 9, … 39
      {std::nullopt, true, 0x83969e, 4},   // 11: 5.5, 16.5, 27.5, 38.5
      {typen::aufbau::CoreSystem::clt, true, 0xd5b175, 8},
      {typen::aufbau::CoreSystem::steel_frame, false, 0x7796b0, 4},
      {typen::aufbau::CoreSystem::timber_composite, false, 0xb4a28d, 5},
  };
  for (const Case& c : cases) {
    detail::Spec spec;
    spec.system = c.system;
    spec.concrete = c.concrete;
    Picture p;
    draw_wall_band(p, {0, 20, 0, 0}, 0, 20, spec, false, false);
    std::size_t n = 0;
    for (const auto& l : all<Line>(p)) n += l.colour == c.colour;
    EXPECT_EQ(n, c.lines) << int(c.system.value_or(typen::aufbau::CoreSystem::masonry)) << c.concrete;
  }
}

// A 0.36 m outer wall along y = 0 with a window, and a solid wall along y = 6; the line runs up at x = 2.
struct Storey {
  gebaeude::Items items{
      [] {
        auto w = fixtures::wall(1, {0, 0}, {10, 0});
        w.thick = 0.36;
        return w;
      }(),
      [] {
        auto w = fixtures::wall(2, {10, 6}, {0, 6});
        w.thick = 0.36;
        return w;
      }(),
      fixtures::window(3, {1, 0}, {3, 0}, 1),
  };
  projekt::Book model;
  kontrolle::SectionCut cut = kontrolle::compute_section_cut(items, {2, -1}, {2, 8});
  SectionTransform tr{3.5, 50, 400, 275};
};

TEST(SectionWalls, CutWallsWithWindowAndMarkers) {
  Storey st;
  Picture p;
  const auto result = draw_cut_walls(p, st.tr, st.cut, index_items(st.items), st.model, std::nullopt);
  // Window (kept frame) then the solid wall's base junction.
  ASSERT_EQ(result.markers.size(), 2u);
  EXPECT_EQ(result.markers[0].id, 3u);
  EXPECT_TRUE(result.markers[0].window);
  EXPECT_FLOAT_EQ(result.markers[0].top_y, float(400 - 2.3 * 50));
  EXPECT_FLOAT_EQ(result.markers[0].bottom_y, float(400 - 0.9 * 50));
  EXPECT_EQ(result.markers[1].id, 2u);
  EXPECT_FALSE(result.markers[1].window);
  ASSERT_TRUE(result.first_heights && result.last_heights);
  EXPECT_EQ(*result.first_heights, (std::vector<double>{0, 2.5, 0.9, 2.3}));
  EXPECT_EQ(*result.last_heights, (std::vector<double>{0, 2.5}));
  EXPECT_EQ(filled(p, 0xc0eaf0).size(), 1u) << "one glass pane";
  EXPECT_EQ(filled(p, 0xb3c1c9).size(), 4u) << "frame and sash at head and sill";

  // A thin, unlayered wall gives no base marker; a selected window gets the teal frame around it.
  Storey thin;
  for (auto& it : thin.items) it.thick = 0.2;
  thin.cut = kontrolle::compute_section_cut(thin.items, {2, -1}, {2, 8});
  Picture q;
  const auto plain = draw_cut_walls(q, thin.tr, thin.cut, index_items(thin.items), thin.model, 3u);
  EXPECT_TRUE(plain.markers.empty());
  bool frame = false;
  for (const auto& poly : all<Polygon>(q))
    frame |= poly.fill == no_colour && poly.stroke == kTeal && poly.width == 1.55f;
  EXPECT_TRUE(frame);

  // Pieces of walls that are not items of the storey are skipped.
  Picture none;
  const auto skipped = draw_cut_walls(none, st.tr, st.cut, {}, st.model, std::nullopt);
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(skipped.first_heights);
}

TEST(SectionWalls, ViewBeyondTheCut) {
  // A 10 m room with two windows in its wall along y = 0; the line runs along x inside it.
  gebaeude::Items items = fixtures::four_walls(1);
  items.push_back(fixtures::window(5, {3, 0}, {5, 0}, 1));
  items.push_back(fixtures::window(6, {7, 0}, {7.01, 0}, 1));  // under a unit wide: not drawn
  const SectionTransform tr{5, 50, 400, 275};
  struct Case {
    double y;
    std::uint32_t face;
  };
  // Looking to the line's right (towards −y): from y = 1 the wall at y = 0 is 0.88 m away, from y = 5 4.88 m.
  for (const Case c : {Case{1, 0xf0f3f4}, Case{5, 0xf8fafa}}) {
    const auto cut = kontrolle::compute_section_cut(items, {-1, c.y}, {11, c.y});
    ASSERT_FALSE(cut.rooms.empty());
    Picture p;
    const auto openings = draw_view_beyond_cut(p, tr, cut, items, index_items(items), index_openings(items));
    EXPECT_FALSE(filled(p, c.face).empty()) << c.y;
    ASSERT_EQ(openings.size(), 1u) << c.y;
    // The window at x 3 … 5 lies 4 … 6 m along the line from its start at x = −1.
    EXPECT_NEAR(openings[0].lo, tr.x(4), 1e-9);
    EXPECT_NEAR(openings[0].hi, tr.x(6), 1e-9);
    EXPECT_EQ(filled(p, 0xddeff4).size(), 1u);
    EXPECT_EQ(filled(p, 0xedf8fc).size(), 1u) << "inner pane of a large window";
  }
}

}  // namespace
