// The section entry and the component section of a plain drawing: which section is drawn, the empty
// section, a room without walls, the featured wall's legend and the detail markers in their slots.
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnittbild;
using detail_ui::Polygon;
using detail_ui::Text;

std::vector<std::string> texts(const Picture& p) {
  std::vector<std::string> out;
  for (const auto& item : p)
    if (const auto* t = std::get_if<Text>(&item)) out.push_back(t->text);
  return out;
}
bool has_text(const Picture& p, const std::string& s) {
  const auto all = texts(p);
  return std::ranges::find(all, s) != all.end();
}
bool has_prefix(const Picture& p, const std::string& s) {
  return std::ranges::any_of(texts(p), [&](const std::string& t) { return t.starts_with(s); });
}

SectionPicture draw(const gebaeude::Items& items, gebaeude::Pt a, gebaeude::Pt b,
                    std::optional<std::uint32_t> selected = std::nullopt, const projekt::Book& model = {}) {
  return draw_building_section(items, model, kontrolle::compute_section_cut(items, a, b), selected);
}

gebaeude::Items walls_of(double thick) {
  gebaeude::Items items = fixtures::four_walls(1);
  for (auto& it : items) it.thick = thick;
  return items;
}

TEST(ComponentSection, EmptyAndRoomOnly) {
  const SectionPicture empty = draw(walls_of(0.24), {3, 3}, {3, 3});
  EXPECT_EQ(texts(empty.items),
            (std::vector<std::string>{"Die Schnittlinie trifft kein Bauteil.",
                                      "Linie im Grundriss durch eine Wand oder einen Raum legen."}));
  EXPECT_TRUE(empty.markers.empty());
  // Inside the room without meeting a wall: floor and ceiling of the 360 mm default, the label and the note.
  const SectionPicture room = draw(walls_of(0.24), {2, 5}, {8, 5});
  EXPECT_TRUE(has_text(room.items, "R 01"));
  EXPECT_TRUE(has_text(room.items, "Boden und Decke schematisch   ·   Maße in m"));
  EXPECT_TRUE(std::ranges::any_of(room.items, [](const auto& item) {
    const auto* q = std::get_if<Polygon>(&item);
    return q && q->fill == 0xcfac80;
  })) << "the floor covering";
  EXPECT_TRUE(room.markers.empty());
}

TEST(ComponentSection, FeaturedWallLegend) {
  struct Case {
    double thick;
    std::optional<std::uint32_t> selected;
    const char* legend;  // none: no legend
  };
  const Case cases[] = {
      {0.365, std::nullopt, "W 01   ·   365 mm"},
      {0.365, 3u, "W 03   ·   365 mm"},  // the selected second wall replaces the first
      {0.165, std::nullopt, "W 01   ·   165 mm"},
      {0.16, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    const SectionPicture pic = draw(walls_of(c.thick), {5, -1}, {5, 11}, c.selected);
    if (c.legend) {
      EXPECT_TRUE(has_text(pic.items, c.legend)) << c.thick;
      EXPECT_TRUE(has_text(pic.items, "Mineralwolle"));
    } else {
      EXPECT_FALSE(has_prefix(pic.items, "W ")) << c.thick;
      EXPECT_FALSE(has_text(pic.items, "Außen → innen"));
    }
  }
}

TEST(ComponentSection, MarkerSlots) {
  struct Case {
    std::size_t walls;
    std::size_t spots;
    bool captions;
  };
  // Parallel 0.365 m walls every 0.5 m across a vertical line: each gives a slab-edge and a base marker.
  for (const Case c : {Case{2, 4, true}, Case{6, 12, true}, Case{7, 14, false}, Case{23, 44, false}}) {
    gebaeude::Items items;
    for (std::size_t k = 0; k < c.walls; ++k) {
      auto w = fixtures::wall(std::uint32_t(k + 1), {0, 0.5 * double(k)}, {4, 0.5 * double(k)});
      w.thick = 0.365;
      items.push_back(w);
    }
    const SectionPicture pic = draw(items, {2, -1}, {2, 0.5 * double(c.walls)});
    EXPECT_EQ(pic.markers.size(), c.spots) << c.walls;
    EXPECT_EQ(has_text(pic.items, "Sockel"), c.captions) << c.walls;
    for (const MarkerSpot& m : pic.markers) {
      EXPECT_TRUE(m.kind == DetailKind::base || m.kind == DetailKind::slab_edge);
      EXPECT_GE(m.x, 46);
      EXPECT_LE(m.x, 954);
      EXPECT_TRUE(m.y == 43 || m.y == 365);
    }
  }
}

TEST(ComponentSection, HouseDecidesTheSection) {
  auto f = fixtures::house_of(2, 1);
  const auto cut = kontrolle::compute_section_cut(f.working, {5, -1}, {5, 11});
  EXPECT_TRUE(
      has_text(draw_building_section(f.working, f.model, cut, std::nullopt).items, "Aktives Geschoss"));
  f.model.house->active = 5;  // past the storeys: the component section of the drawing
  const SectionPicture plain = draw_building_section(f.working, f.model, cut, std::nullopt);
  EXPECT_FALSE(has_text(plain.items, "Aktives Geschoss"));
  EXPECT_TRUE(has_text(plain.items, "±0,000"));
}

}  // namespace
