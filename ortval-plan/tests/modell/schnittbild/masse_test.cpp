// Section number formats, height dimensions, the dimension chain, room labels and the detail markers.
#include "ortval-plan/src/modell/schnittbild/masse.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/modell/schnittbild/marken.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnittbild;
using detail_ui::Text;

std::vector<Text> texts(const Picture& p) {
  std::vector<Text> out;
  for (const auto& item : p)
    if (const auto* t = std::get_if<Text>(&item)) out.push_back(*t);
  return out;
}

std::vector<std::string> strings(const Picture& p) {
  std::vector<std::string> out;
  for (const Text& t : texts(p)) out.push_back(t.text);
  return out;
}

TEST(SectionTexts, NumberFormats) {
  const std::pair<double, const char*> metres[] = {{2.5, "2,50"},
                                                   {2.5049, "2,505"},
                                                   {2.505, "2,505"},
                                                   {0.0004, "0,00"},
                                                   {-0.1234, "-0,123"},
                                                   {12.0, "12,00"}};
  for (const auto& [v, t] : metres) EXPECT_EQ(format_section_metres(v), t) << v;
  const std::pair<double, const char*> levels[] = {
      {0.0003, "±0,000"}, {-0.0004, "±0,000"}, {2.75, "+2,750"}, {-0.15, "-0,150"}, {0.0005, "+0,001"}};
  for (const auto& [v, t] : levels) EXPECT_EQ(format_section_level(v), t) << v;
}

TEST(SectionTexts, HeightDimension) {
  Picture none, short_one, full;
  draw_height_dimension(none, 100, 50, 50.05, 1, false);
  EXPECT_TRUE(none.empty());
  draw_height_dimension(short_one, 100, 50, 60, 0.25, false);
  EXPECT_TRUE(texts(short_one).empty());
  EXPECT_EQ(short_one.size(), 5u);  // line, two extension and two oblique ticks
  draw_height_dimension(full, 100, 50, 150, 2.5, true);
  ASSERT_EQ(texts(full).size(), 1u);
  EXPECT_EQ(texts(full)[0].text, "2,50");
  EXPECT_EQ(texts(full)[0].colour, kTeal);
  EXPECT_FLOAT_EQ(texts(full)[0].y, 100);
}

TEST(SectionTexts, DimensionChain) {
  const SectionTransform tr{5, 50, 0, 0};  // 50 units per metre, t = 5 at x = 500
  Picture one, two, many;
  draw_dimension_chain(one, tr, {1, 1.0002}, 0);
  EXPECT_TRUE(one.empty()) << "distances closer than half a millimetre merge";
  draw_dimension_chain(two, tr, {6, 2}, 0);
  EXPECT_EQ(strings(two), std::vector<std::string>{"4,00"}) << "no overall tier for two distances";
  // The middle segment is too narrow for its text; the first and last sit outside their ends when narrow.
  draw_dimension_chain(many, tr, {0, 0.3, 4.3, 4.6, 4.9}, 20);
  const auto got = texts(many);
  ASSERT_EQ(strings(many), (std::vector<std::string>{"0,30", "4,00", "0,30", "4,90 m"}));
  EXPECT_FLOAT_EQ(got[0].x, 250 - 0.6f * (7.7f * 4 + 6));
  EXPECT_FLOAT_EQ(got[1].x, 365);
  EXPECT_FLOAT_EQ(got[2].x, 495 + 0.6f * (7.7f * 4 + 6));
  EXPECT_FLOAT_EQ(got[2].y, 415);
  EXPECT_FLOAT_EQ(got[3].y, 446);
}

TEST(SectionTexts, RoomLabels) {
  kontrolle::SectionCut cut;
  cut.rooms = {{1, 0, 4, 12.346, 1}, {3, 4.2, 8, 9, 0}, {2, 8.2, 8.4, 1, 1}};
  const RoomNames names{{1, "Wohnküche"}};
  struct Row {
    const char* name;
    double band;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {"tall band", 80, {"Wohnküche", "12,35 m²", "R 03"}},
      {"no room for areas", 40, {"Wohnküche", "R 03"}},
      {"too low", 23, {}},
  };
  for (const Row& r : rows) {
    Picture p;
    place_room_labels(p, cut, names, {4, 50, 200, float(200 - r.band)}, true, {}, {}, {});
    EXPECT_EQ(strings(p), r.want) << r.name;
  }
  // A hard range over the whole first room leaves it without a label.
  Picture blocked;
  place_room_labels(blocked, cut, names, {4, 50, 200, 120}, false, {}, {}, {{250, 450}});
  EXPECT_EQ(strings(blocked), std::vector<std::string>{"R 03"});
}

TEST(SectionMarkers, PlacementAndDrawing) {
  const std::vector<DetailMarker> two_windows{{7, 600, 150, 250, true}, {5, 300, 140, 260, true}};
  auto spots = place_markers(two_windows, std::nullopt, 200, 800, 1, 40);
  ASSERT_EQ(spots.size(), 4u);
  // The first window (by x) starts at xl − 35, the last at xr + 35 and steps inside the band.
  EXPECT_FLOAT_EQ(spots[0].x, 165);
  EXPECT_EQ(spots[0].id, 5u);
  EXPECT_EQ(spots[0].kind, DetailKind::lintel);  // the top junction sorts first
  EXPECT_EQ(spots[1].kind, DetailKind::sill);
  EXPECT_FLOAT_EQ(spots[1].x, spots[0].x);
  EXPECT_FLOAT_EQ(spots[2].x, 835);
  EXPECT_FLOAT_EQ(spots[0].y, 140);
  EXPECT_FLOAT_EQ(spots[1].y, 260);
  EXPECT_FLOAT_EQ(spots[0].scale, 40);

  // Walls: base markers on storey 0, slab edges above; a single record right of the middle starts at xr + 35.
  EXPECT_EQ(place_markers({{1, 700, 100, 300, false}}, std::nullopt, 150, 850, 0, 40)[0].kind,
            DetailKind::base);
  const auto upper = place_markers({{1, 700, 100, 300, false}}, std::nullopt, 150, 850, 2, 40);
  ASSERT_EQ(upper.size(), 1u);
  EXPECT_EQ(upper[0].kind, DetailKind::slab_edge);
  EXPECT_FLOAT_EQ(upper[0].x, 851);  // 885 lies outside the band, 851 is the next candidate

  // Crowded records: no two markers closer than 33 units, none outside [123, 877).
  std::vector<DetailMarker> crowd;
  for (std::uint32_t k = 0; k < 12; ++k) crowd.push_back({k, 400.f + 18 * k, 100, 300, false});
  const auto placed = place_markers(crowd, 4, 380, 640, 1, 40);
  ASSERT_FALSE(placed.empty());
  for (const MarkerSpot& a : placed) {
    EXPECT_GE(a.x, 123);
    EXPECT_LT(a.x, 877);
    for (const MarkerSpot& b : placed)
      if (&a != &b) {
        EXPECT_GE(std::abs(a.x - b.x), 33);
      }
  }
  EXPECT_TRUE(std::ranges::any_of(placed, [](const MarkerSpot& s) { return s.id == 4; }))
      << "the selected component is placed first";

  // Records every 15 units across the band leave no candidate clear of them.
  std::vector<DetailMarker> wall_to_wall;
  for (std::uint32_t k = 0; k < 54; ++k) wall_to_wall.push_back({k, 100.f + 15 * k, 100, 300, false});
  EXPECT_TRUE(place_markers(wall_to_wall, std::nullopt, 100, 895, 1, 40).empty());

  Picture p;
  draw_markers(p, spots, 5u);
  const auto labels = texts(p);
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0].text, "D03");
  EXPECT_EQ(labels[1].text, "D01");
  EXPECT_EQ(labels[0].colour, kWhite);  // selected
  EXPECT_EQ(labels[2].colour, kTeal);
  EXPECT_EQ(p.size(), 4u * 2 + 4u * 4);  // two leader lines each, then dot, halo, circle and text
}

}  // namespace
