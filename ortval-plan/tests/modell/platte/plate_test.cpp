// Outline check messages in order, signed areas, slab records and cut-outs.
#include "ortval-plan/src/modell/platte/plate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using ortval::fixtures::message;
using namespace ortval::platte;

TEST(Outline, ChecksInOrder) {
  struct Row {
    const char* name;
    std::vector<Pt> outline;
    const char* expected;
  };
  // One corner above the limit of 256. The points lie on a parabola and form a convex outline, so
  // only their number can be refused.
  std::vector<Pt> many(257);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = Pt{double(i), double(i * i)};
  // Corners and edges are numbered from 1 in the messages. In the bow tie, edge 1 from (0, 0) to
  // (1, 1) meets edge 3 from (1, 0) to (0, 1) at (0.5, 0.5). The collinear outline passes straight
  // through corner 2 and is reported only at corner 3, where it turns back. In the overflowing
  // case each coordinate is finite, but their product of 1e600 is not.
  const Row rows[] = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, "ok"},
      {"two", {{0, 0}, {1, 0}}, "Für eine Platte werden 3 bis 256 Eckpunkte benötigt."},
      {"too_many", many, "Für eine Platte werden 3 bis 256 Eckpunkte benötigt."},
      {"repeated_start",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
       "Den Anfangspunkt am Ende weglassen. Die Kontur schließt sich automatisch."},
      {"bow_tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, "Kanten 1 und 3 schneiden oder berühren sich."},
      {"fold_back",
       {{0, 0}, {2, 0}, {1, 0}, {1, 1}},
       "Die Kontur läuft an Ecke 2 auf derselben Kante zurück."},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}}, "Die Kontur läuft an Ecke 3 auf derselben Kante zurück."},
      {"zero_edge", {{1, 0}, {1, 0}, {1, 1}, {0, 1}}, "Kante 1 hat keine Länge."},
      {"not_finite", {{0, 0}, {1, 0}, {0, INFINITY}}, "Alle Eckpunkte brauchen endliche Koordinaten."},
      {"nan", {{0, 0}, {NAN, 0}, {0, 1}}, "Alle Eckpunkte brauchen endliche Koordinaten."},
      // Edge 2 passes 1e-9 m beside the corner between edges 4 and 5.
      {"near_touch",
       {{0, 0}, {4, 0}, {2, 1 - 1e-9}, {4, 2}, {0, 2}, {2, 1}},
       "Kanten 2 und 5 schneiden oder berühren sich."},
      {"apart", {{0, 0}, {4, 0}, {2, 1 - 1e-6}, {4, 2}, {0, 2}, {2, 1}}, "ok"},
      {"overflowing_area", {{0, 0}, {1e300, 0}, {0, 1e300}}, "Die Kontur hat keine berechenbare Fläche."},
      {"square_256", std::vector<Pt>(), "ok"},
  };
  for (const Row& r : rows) {
    std::vector<Pt> outline = r.outline;
    // The empty outline of the last row stands for this circle. The steps of 2π/256 end one short
    // of a full turn, so the first corner is not repeated.
    if (outline.empty())  // 256 corners round a circle
      for (int i = 0; i < 256; ++i) outline.push_back({std::cos(i * M_PI / 128), std::sin(i * M_PI / 128)});
    EXPECT_EQ(message(check_polygon(outline)), r.expected) << r.name;
  }
  // Counter-clockwise outlines have a positive area, clockwise ones a negative area.
  EXPECT_EQ(polygon_signed_area({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1.0);
  EXPECT_EQ(polygon_signed_area({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), -1.0);
}

TEST(Outline, Measures) {
  const std::vector<Pt> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, reversed{{0, 2}, {2, 2}, {2, 0}, {0, 0}};
  EXPECT_EQ(polygon_area(square), 4);
  EXPECT_EQ(polygon_area(reversed), 4);
  EXPECT_EQ(polygon_signed_area({{0, 0}, {1, 0}}), 0);
  // An area of 4 times a slab thickness of 0.2 gives 0.8.
  EXPECT_DOUBLE_EQ(plate_volume(Plate{square, 0.2, 0, 0, 0}), 0.8);
  const std::vector<Pt> small{{0, 0}, {1, 0}, {0, 1}}, broken{{0, 0}, {NAN, 0}, {0, 1}};
  EXPECT_EQ(compare_outline_areas(small, square), std::strong_ordering::less);
  // The direction of drawing does not count in the comparison.
  EXPECT_EQ(compare_outline_areas(reversed, square), std::strong_ordering::equal);
  // A NaN area still gets a definite place, above a real one.
  EXPECT_EQ(compare_outline_areas(broken, square), std::strong_ordering::greater);
  const double flat[] = {1, 2, 9, 3, 4, 9, 5};
  // The second argument is the step between points. With 3, pairs start at indices 0 and 3, and
  // the 5 at index 6 is dropped for want of a partner.
  EXPECT_EQ(points_from_coordinates(flat, 3), (std::vector<Pt>{{1, 2}, {3, 4}}));
  EXPECT_EQ(points_from_coordinates(flat, 2), (std::vector<Pt>{{1, 2}, {9, 3}, {4, 9}}));
  // A step of 1 leaves no room for both x and y, so no points come back.
  EXPECT_TRUE(points_from_coordinates(flat, 1).empty());
}

TEST(Plate, SlabRoofAndBuildUp) {
  Plate p{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 0.12, 0.12, 0.015, 0.065};
  EXPECT_EQ(message(check_plate(p, false)), "ok");
  p.slab = 0.1199;
  EXPECT_EQ(message(check_plate(p, false)), "Plattendicke außerhalb des Zeichenbereichs von 120 bis 350 mm.");
  // The upper limit of 350 mm is itself allowed, so the check goes on to the roof rule, which
  // refuses the layers above the slab.
  p.slab = 0.35;
  EXPECT_EQ(message(check_plate(p, true)), "Die Dachplatte ist hier als Rohdecke definiert.");
  p.screed = 0.02;
  EXPECT_EQ(message(check_plate(p, false)), "Estrich liegt außerhalb des Zeichenbereichs 35 bis 100.");
}

TEST(Cutout, InsideTouchingOutside) {
  std::vector<Pt> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_EQ(message(check_slab_cutout(square, 1, 1, 2, 2)), "ok");
  // The cut-out's left side lies on the outer edge, and touching already counts as cutting.
  EXPECT_EQ(message(check_slab_cutout(square, 0, 1, 2, 2)),
            "Der Ausschnitt berührt oder schneidet die Außenkante. Rücke ihn weiter in die Platte.");
  // This cut-out meets no edge at all, so only the test for lying inside can refuse it.
  EXPECT_EQ(message(check_slab_cutout(square, 11, 1, 12, 2)),
            "Der Ausschnitt muss vollständig innerhalb der Platte liegen.");
  EXPECT_EQ(message(check_slab_cutout(square, 1, 1, 1, 2)),
            "Der Ausschnitt braucht eine positive Breite und Tiefe sowie endliche Koordinaten.");
}

}  // namespace
