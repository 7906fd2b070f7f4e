// The window junction drawings: scales of the three views, the kinds that draw nothing, texts and their
// links to the build-up values, the masonry lintel, the mineral wool bands and identical lists on repeat.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail_ui;

detail::Basis opening() {
  detail::Basis b;
  b.width = 1260;
  b.height = 1385;
  b.sill = 900;
  b.wall_height = 2750;
  return b;
}

DetailPicture draw(std::uint8_t kind, const detail::Spec& spec) {
  DetailPicture pic;
  draw_wall_detail(pic, kind, spec, opening());
  return pic;
}

const Text* find_text(const DetailPicture& pic, const std::string& t) {
  for (const auto& item : pic.items)
    if (const auto* x = std::get_if<Text>(&item); x && x->text == t) return x;
  return nullptr;
}

// The field linked to the text item with this text, or -1.
int link_of(const DetailPicture& pic, const std::string& t) {
  for (auto [index, field] : pic.links)
    if (const auto* x = std::get_if<Text>(&pic.items[index]); x && x->text == t) return int(field);
  return -1;
}

TEST(DimensionValue, WholeOrOneDecimal) {
  const std::pair<double, const char*> cases[] = {{48, "48"},
                                                  {7.5, "7,5"},
                                                  {47.996, "48"},
                                                  {-0.004, "0"},
                                                  {12.25, "12,2"},
                                                  {0.5, "0,5"},
                                                  {-3, "-3"},
                                                  {1250.004, "1250"},
                                                  {1250.5, "1250,5"},
                                                  {12.996, "13"}};
  for (auto [v, text] : cases) EXPECT_EQ(format_mm(v), text) << v;
  EXPECT_EQ(format_mm(1e300).size(), 301u);  // written out, not wrapped through an integer
}

// The three orientations of a detail frame, and a left callout whose target lies left of its leader start:
// the stub still meets the target from the column's side.
TEST(DetailCallout, OrientationsAndItemOrder) {
  struct Case {
    std::uint8_t orientation;
    CanvasPt target;
  };
  const Case cases[] = {{0, {110, 170}}, {1, {110, 230}}, {2, {130, 210}}};
  for (const Case& c : cases) {
    Picture pic;
    draw_callout(
        {pic, 100, 200, 0.5f, c.orientation}, true, 300, "Blendrahmen", "Bautiefe", 20, 60, 0x123456);
    ASSERT_EQ(pic.size(), 8u);
    const auto& dot = std::get<Circle>(pic[4]);
    EXPECT_EQ(dot.centre, c.target) << int(c.orientation);
    EXPECT_EQ(std::get<Line>(pic[2]).a, (CanvasPt{218, 300}));
    EXPECT_EQ(std::get<Line>(pic[3]).a, (CanvasPt{c.target.x - 6, c.target.y}));
    EXPECT_EQ(std::get<Line>(pic[3]).b, c.target);
    EXPECT_EQ(std::get<Polygon>(pic[5]).fill, 0x123456u);
    EXPECT_EQ(std::get<Text>(pic[6]).text, "Blendrahmen");
    EXPECT_EQ(std::get<Text>(pic[7]).text, "Bautiefe");
    EXPECT_EQ(std::get<Text>(pic[7]).y, 312.5f);
  }
  // The right column writes left-aligned too; its swatch starts at 792 and its stub comes from the right.
  Picture right;
  draw_callout({right, 500, 300, 1, 0}, false, 120, "Glasleiste", "Raumseitig", 10, 10, 0);
  EXPECT_EQ(std::get<Polygon>(right[5]).points.front(), (CanvasPt{792, 103}));
  EXPECT_EQ(std::get<Line>(right[3]).a, (CanvasPt{516, 290}));
  EXPECT_EQ(std::get<Text>(right[6]).x, 803.0f);
  EXPECT_EQ(std::get<Text>(right[6]).align, -1);
}

TEST(ElevationMark, LevelTexts) {
  const std::pair<float, const char*> cases[] = {
      {0.4f, "±0,000 m"}, {-0.4f, "±0,000 m"}, {2750, "+2,750 m"}, {-1250, "-1,250 m"}, {-150, "-0,150 m"}};
  for (auto [level, text] : cases) {
    Picture pic;
    draw_level_marker(pic, 36, 615, "Brüstung", level);
    ASSERT_EQ(pic.size(), 4u);
    EXPECT_EQ(std::get<Polygon>(pic[0]).points.front(), (CanvasPt{36, 615}));
    EXPECT_EQ(std::get<Text>(pic[3]).text, text) << level;
    EXPECT_EQ(std::get<Text>(pic[3]).x, 199.0f);
    EXPECT_EQ(std::get<Text>(pic[3]).align, 1);
  }
}

// A chain needs two points; a segment too short for its text puts the text left of the first point, and
// each segment's text is linked to its field.
TEST(DimensionChain, PointsTextPlacementAndLinks) {
  DetailPicture one;
  draw_dimension_chain(one, {{10, 0}}, 50, true, {});
  EXPECT_TRUE(one.items.empty());

  DetailPicture two;
  draw_dimension_chain(two, {{100, 0}, {110, 240}}, 50, false, {4});
  const Text* t = find_text(two, "240");
  ASSERT_NE(t, nullptr);
  const double w = 9.0 * 3 + 8;
  EXPECT_NEAR(t->x, 100 - 0.52 * w, 1e-3);
  EXPECT_NEAR(t->y, 62, 1e-6);
  EXPECT_EQ(link_of(two, "240"), 4);
}

TEST(DrawWallDetail, ScalesAndKindsThatDrawNothing) {
  detail::Spec spec;
  spec.outside = 15;
  spec.insulation = 160;
  spec.core = 200;
  spec.inside = 50;  // T = 425
  spec.projection = 50;
  EXPECT_FLOAT_EQ(draw(0, spec).scale, float(524.0 / 503.0));
  spec = {};
  spec.outside = 10;
  spec.insulation = 40;
  spec.core = 140;
  spec.inside = 10;  // T = 200
  EXPECT_FLOAT_EQ(draw(0, spec).scale, 1.46f);
  EXPECT_FLOAT_EQ(draw(2, spec).scale, 1.46f);
  EXPECT_FLOAT_EQ(draw(1, spec).scale, 1.48f);
  for (std::uint8_t kind : {3, 4, 5}) {
    DetailPicture pic;
    pic.scale = 0.25f;
    draw_wall_detail(pic, kind, spec, opening());
    EXPECT_TRUE(pic.items.empty());
    EXPECT_EQ(pic.scale, 0.25f);
  }
}

TEST(DrawWallDetail, TextsAndLinks) {
  detail::Spec spec;
  spec.slope = 7.5f;
  spec.gap = 12.5f;
  for (std::uint8_t kind : {0, 1, 2}) {
    const DetailPicture pic = draw(kind, spec);
    EXPECT_GT(pic.items.size(), 300u) << int(kind);
    for (auto [index, field] : pic.links) {
      ASSERT_LT(index, pic.items.size());
      EXPECT_TRUE(std::holds_alternative<Text>(pic.items[index])) << int(kind);
      EXPECT_LE(field, 16u);
    }
    EXPECT_EQ(pic, draw(kind, spec)) << "repeatable, speckle included";
  }
  const DetailPicture sill = draw(0, spec);
  EXPECT_EQ(link_of(sill, "Aluminium · 7,5°"), field_slope);
  EXPECT_EQ(link_of(sill, "Fuge 12,5"), field_gap);
  EXPECT_EQ(link_of(sill, "Überstand 45 mm"), field_projection);
  EXPECT_TRUE(find_text(sill, "+0,900 m"));
  EXPECT_TRUE(find_text(sill, "AUSSEN"));
  const DetailPicture lintel = draw(2, spec);
  EXPECT_TRUE(find_text(lintel, "+2,285 m"));  // sill + opening height
  EXPECT_EQ(link_of(lintel, "Laibung 155 mm"), field_recess);
  const DetailPicture reveal = draw(1, spec);
  EXPECT_TRUE(find_text(reveal, "Rohbauöffnung   1260 × 1385 mm"));
  EXPECT_EQ(link_of(reveal, "Einrückung   155 mm"), field_recess);
  EXPECT_EQ(link_of(reveal, "Überdämmung"), -1);  // a title, not a value
  EXPECT_EQ(link_of(reveal, "28 mm"), field_overlap);
}

TEST(DrawWallDetail, MasonryLintelShowsConcrete) {
  detail::Spec spec;  // masonry core by default
  spec.concrete = false;
  const DetailPicture lintel = draw(2, spec);
  EXPECT_TRUE(find_text(lintel, "Stahlbeton · 175 mm"));
  EXPECT_TRUE(find_text(lintel, "Sturzbereich"));
  const DetailPicture sill = draw(0, spec);
  EXPECT_TRUE(find_text(sill, "Mauerwerk · 175 mm"));
  // The lintel block and its speckle come only in kind 2.
  auto speckled = [](const DetailPicture& pic) {
    return std::count_if(pic.items.begin(), pic.items.end(), [](const PictureItem& it) {
      const auto* c = std::get_if<Circle>(&it);
      return c && c->fill == 0x9aa9ae;
    });
  };
  EXPECT_GT(speckled(lintel), 0);
  EXPECT_EQ(speckled(sill), 0);
}

TEST(DrawWallDetail, OverlapZeroLeavesOneJointSegment) {
  detail::Spec spec;
  spec.overlap = 0;
  const DetailPicture reveal = draw(1, spec);
  EXPECT_EQ(link_of(reveal, "12"), field_gap);
  spec.overlap = 28;
  const DetailPicture with = draw(1, spec);
  EXPECT_EQ(link_of(with, "28"), field_overlap);
  EXPECT_EQ(link_of(reveal, "28"), -1);
}

}  // namespace
