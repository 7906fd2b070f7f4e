// The building section through the storeys: the no-hit message, a three-storey house with its levels,
// storey bars, markers and information row, and a stair with treads, risers, headroom and slab opening.
#include "ortval-plan/src/modell/schnittbild/gebaeudeschnitt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnittbild;
using detail_ui::Line;
using detail_ui::Polygon;
using detail_ui::Text;

template <class T>
std::vector<T> all(const Picture& p) {
  std::vector<T> out;
  for (const auto& item : p)
    if (const auto* t = std::get_if<T>(&item)) out.push_back(*t);
  return out;
}
bool has_text(const Picture& p, const std::string& s) {
  return std::ranges::any_of(all<Text>(p), [&](const Text& t) { return t.text == s; });
}

SectionPicture section(const fixtures::HouseFixture& f, gebaeude::Pt a, gebaeude::Pt b,
                       std::optional<std::uint32_t> selected = std::nullopt) {
  SectionPicture picture;
  compute_section_picture(
      picture, f.working, f.model, kontrolle::compute_section_cut(f.working, a, b), selected, *f.model.house);
  return picture;
}

TEST(BuildingSection, LineMissingEveryStorey) {
  const auto f = fixtures::house_of(2, 1);
  for (const auto& [a, b] :
       {std::pair<gebaeude::Pt, gebaeude::Pt>{{20, 20}, {30, 20}}, {{5, 5}, {5, 5.00005}}}) {
    const SectionPicture pic = section(f, a, b);
    const auto texts = all<Text>(pic.items);
    ASSERT_EQ(pic.items.size(), 2u);
    EXPECT_EQ(texts[0].text, "Die Schnittlinie trifft kein Geschoss.");
    EXPECT_EQ(texts[1].text, "Linie im Grundriss durch das Gebäude legen.");
    EXPECT_TRUE(pic.markers.empty());
    EXPECT_EQ(pic.units_per_mm, 0);
  }
}

TEST(BuildingSection, ThreeStoreys) {
  auto f = fixtures::house_of(3, 1);
  for (auto& it : f.working) it.thick = 0.365;  // layered with the standard build-up: slab-edge markers
  const SectionPicture pic = section(f, {5, -1}, {5, 11});
  const Picture& p = pic.items;
  EXPECT_GT(pic.units_per_mm, 0);
  for (const char* s : {"EG  ·  FFB",
                        "1. OG  ·  FFB",
                        "2. OG  ·  FFB",
                        "OK Dach",
                        "Dachplatte",
                        "200 mm",
                        "1. OG   ·   FFB +2,830 m",
                        "Lichte Höhe",
                        "2,50 m",
                        "220 mm",
                        "110 mm",
                        "Maße und Höhen in m"})
    EXPECT_TRUE(has_text(p, s)) << s;
  // One bar per storey, the active one bold and teal.
  std::vector<Line> bars;
  for (const Line& l : all<Line>(p))
    if (l.a.x == 14 && l.b.x == 14) bars.push_back(l);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(std::ranges::count_if(bars, [](const Line& l) { return l.colour == kTeal && l.width == 3.4f; }),
            1);
  // The active storey's two cut outer walls carry slab-edge markers, clear of each other.
  ASSERT_EQ(pic.markers.size(), 2u);
  for (const MarkerSpot& m : pic.markers) EXPECT_EQ(m.kind, DetailKind::slab_edge);
  EXPECT_GE(std::abs(pic.markers[0].x - pic.markers[1].x), 33);
  // Everything lies in the 1000 × 520 frame.
  for (const Line& l : all<Line>(p))
    for (const CanvasPt& q : {l.a, l.b}) {
      EXPECT_GE(q.x, 0);
      EXPECT_LE(q.x, 1000);
      EXPECT_GE(q.y, 0);
      EXPECT_LE(q.y, 520);
    }
  // A stored storey replaced between two pictures along the same line is cut again.
  const auto outlines = [](const Picture& q) {
    return std::ranges::count_if(all<Polygon>(q),
                                 [](const Polygon& r) { return r.stroke == kInk && r.width == 1.55f; });
  };
  EXPECT_EQ(outlines(p), 6);
  gebaeude::store_plan(f.model.house->levels[0], {});
  EXPECT_EQ(outlines(section(f, {5, -1}, {5, 11}).items), 4);
  // Storey 0 as the active one: base markers.
  auto g = fixtures::house_of(3, 0);
  for (auto& it : g.working) it.thick = 0.365;
  const SectionPicture ground = section(g, {5, -1}, {5, 11});
  ASSERT_EQ(ground.markers.size(), 2u);
  EXPECT_EQ(ground.markers[0].kind, DetailKind::base);
}

TEST(BuildingSection, StairWithTreadsHeadroomAndOpening) {
  auto f = fixtures::house_of(2, 0);
  f.model.house->stairs.push_back(stufen::Stair{
      .lower = 0, .start = {5, 2}, .end = {5, 6}, .width = 1.2, .rises = 16, .covered = 6, .margin = 0.05});
  const SectionPicture pic = section(f, {5, -1}, {5, 11});
  const Picture& p = pic.items;
  // Rise 2.83 m / 16, going 4 m / 15.
  EXPECT_TRUE(has_text(p, "16 Steigungen"));
  EXPECT_TRUE(has_text(p, "17,7 / 26,7 cm"));
  // 15 treads crossed end to end: a riser and a tread board each.
  EXPECT_EQ(std::ranges::count_if(all<Polygon>(p), [](const Polygon& q) { return q.fill == 0xe6bb83; }), 30);
  // Clear headroom under the opening's edge: 2.5 − 6 × 0.176875 m.
  EXPECT_TRUE(has_text(p, "1,439 m"));
  // The upper storey's slab is cut by the stair opening: two stretches, each with its finished-floor line,
  // plus the roof's.
  EXPECT_EQ(
      std::ranges::count_if(all<Line>(p), [](const Line& l) { return l.colour == kInk && l.width == 1.4f; }),
      3);
  // From the upper storey the information row names the stair below.
  auto upper = fixtures::house_of(2, 1);
  upper.model.house->stairs = f.model.house->stairs;
  EXPECT_TRUE(has_text(section(upper, {5, -1}, {5, 11}).items, "16 Steigungen"));
  // A line past the stair draws no treads, and the row still names the storey's stair.
  const Picture beside = section(f, {8, -1}, {8, 11}).items;
  EXPECT_EQ(std::ranges::count_if(all<Polygon>(beside), [](const Polygon& q) { return q.fill == 0xe6bb83; }),
            0);
  EXPECT_TRUE(has_text(beside, "16 Steigungen"));
  EXPECT_FALSE(has_text(beside, "Dachplatte"));
}

}  // namespace
