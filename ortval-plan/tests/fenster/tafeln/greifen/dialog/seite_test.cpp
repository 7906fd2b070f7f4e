// The side panel's shared tables: the comparison rows, the distance list with and without a joint, the
// area change and the layer volumes before and after.
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/seite.hpp"

#include <gtest/gtest.h>

namespace {

using namespace ortval::greifen;
namespace g = ortval::gebaeude;

TEST(OpeningSidePanel, ComparisonRowsNameTheSillByKindAndMarkChanges) {
  // Sill and height change in opposite directions, 0.9 + 1.3 = 1.05 + 1.15 = 2.2, so the top edge
  // must read as unchanged although both its parts differ. The width differs by 5e-9 m only, which
  // must not count as a change.
  const Size a{1, 1.2, 0.9, 1.3}, b{1, 1.2 + 5e-9, 1.05, 1.15};
  const auto window = opening_compare_rows(a, b, Anchor::center, false);
  ASSERT_EQ(window.size(), 5u);
  EXPECT_EQ(window[0], (PanelRow{"Breite", "1200 mm · bleibt", false}));  // within 1e-8 m
  EXPECT_EQ(window[1], (PanelRow{"Brüstung", "900 mm → 1050 mm", true}));
  EXPECT_EQ(window[2], (PanelRow{"Oberkante", "2200 mm · bleibt", false}));
  EXPECT_EQ(window[3].label, "Mitte ab A");
  EXPECT_EQ(window[4], (PanelRow{"Höhe", "1300 mm → 1150 mm", true}));
  EXPECT_EQ(opening_compare_rows(a, b, Anchor::end, true)[1].label, "Schwelle");
  EXPECT_EQ(opening_compare_rows(a, b, Anchor::end, true)[3].label, "Ende ab A");
  // Up to six decimals of a millimetre, however finely the value was dragged.
  EXPECT_EQ(measure_change_row("Mitte ab A", 1.2, 1.990930832),
            (PanelRow{"Mitte ab A", "1200 mm → 1990,930832 mm", true}));
}

TEST(OpeningSidePanel, DistancesAreaAndLayers) {
  WallContext wall;
  // The wall is 6 m long and 2.75 m high with its base at 3.1 m. The opening leaves 6 − 1 − 1.2 =
  // 3.8 m towards B and 2.75 − 0.9 − 1.3 = 0.55 m above it; in the house it spans 3.1 + 0.9 = 4 m
  // to 3.1 + 2.2 = 5.3 m.
  wall.wall = g::Item{{0, 0}, {6, 0}, 0.36, 2.75, 0, 1, 0, g::Kind::wall, false};
  wall.length = 6;
  wall.z = 3.1;
  const Size s{1, 1.2, 0.9, 1.3};
  EXPECT_EQ(opening_distance_rows(wall, s),
            (std::vector<PanelRow>{{"Abstand zu A", "1000 mm"},
                                   {"Abstand zu B", "3800 mm"},
                                   {"Über der Öffnung", "550 mm"},
                                   {"Unterkante im Haus", "4 m"},
                                   {"Oberkante im Haus", "5,3 m"}}));
  // With these joint values set, five more rows follow. The outer frame width loses the gap on
  // both sides, 1200 − 2 · 15 = 1170 mm. The frame value is half the depth, giving 80 mm, and the
  // outer edge distance is 180 + 50 − 40 = 190 mm.
  wall.gap = 0.015, wall.frame = 0.04, wall.recess = 0.05;
  const auto joined = opening_distance_rows(wall, s);
  ASSERT_EQ(joined.size(), 10u);
  EXPECT_EQ(joined[6], (PanelRow{"Rahmenbreite außen", "1170 mm"}));
  EXPECT_EQ(joined[8], (PanelRow{"Rahmentiefe", "80 mm"}));
  EXPECT_EQ(joined[9], (PanelRow{"Abstand zur Außenkante", "190 mm"}));

  // Only width times height matters: position and sill differ here, but both areas are 1.56 m², so
  // there is no text.
  EXPECT_FALSE(area_change_text(s, Size{0, 1.2, 0, 1.3}));
  EXPECT_EQ(area_change_text(s, Size{0, 1.3, 0, 1.3}), "+0,13 m²");
  EXPECT_EQ(area_change_text(s, Size{0, 1.1, 0, 1.3}), "-0,13 m²");

  // Layers are matched before and after. "Dämmung" is new and shows a dash for its missing old
  // volume, while "Putz", present only before, gets no line.
  OpeningChange change;
  change.before = {{"Ziegel", 240, 1.5, true, false}, {"Putz", 15, 0.2, true, false}};
  change.after = {{"Ziegel", 240, 1.45, true, false}, {"Dämmung", 100, 0.6, true, false}};
  EXPECT_EQ(layer_volume_lines(change),
            (std::vector<std::pair<std::string, std::string>>{{"Ziegel · 240 mm", "1,5 → 1,45 m³"},
                                                              {"Dämmung · 100 mm", "– → 0,6 m³"}}));
}

}  // namespace
