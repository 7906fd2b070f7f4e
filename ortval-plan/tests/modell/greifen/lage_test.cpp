// The fit check of an opening on its wall, rule by rule at the tolerance edges, and the number texts.
#include "ortval-plan/src/modell/greifen/lage.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ortval::greifen;
namespace g = ortval::gebaeude;

// A 6 m wall, 2.75 m high, with a door at 4.5 … 5.5 m.
WallContext wall_context(double gap = 0) {
  WallContext c;
  c.wall = g::Item{{0, 0}, {6, 0}, 0.36, 2.75, 0, 1, 0, g::Kind::wall, false};
  c.length = 6;
  c.axis = {1, 0};
  c.normal = {0, 1};
  c.gap = gap;
  c.neighbours = {g::Item{{5.5, 0}, {4.5, 0}, 0.36, 2.1, 0, 3, 1, g::Kind::door, false}};
  return c;
}

std::string fits(const WallContext& c, Size s) {
  return check_opening_fits(c, s).value_or("ok");
}

TEST(OpeningFit, RulesInTheirOrder) {
  const WallContext c = wall_context();
  struct Case {
    Size size;
    const char* outcome;
  };
  const Case cases[] = {
      {{1, 1.2, 0.9, 1.3}, "ok"},
      {{1, 0.0001, NAN, 1.3}, "Ungültiges Maß. Einheiten kontrollieren."},
      {{1, 0.001, 0.9, 1.3}, "ok"},
      {{1, 0.000999, 0.9, 1.3}, "Breite und Höhe müssen mindestens 1 mm betragen."},
      {{-0.5e-8, 1, 0.9, 1.3}, "ok"},
      {{-2e-8, 1, 0.9, 1.3}, "Öffnung reicht über das Wandende. Wandlänge 6000 mm."},
      {{6 - 0.3, 0.3 + 0.5e-8, 0.9, 1.3}, "ok"},
      {{5, 1, 0.9, 1.3}, "Überlappt Tür #3 auf Wand #1 um 500 mm. Lage oder Breite ändern."},
      {{1, 1, -1e-12, 1.3}, "Unterkante liegt unter der Bezugsebene. Höhe prüfen."},
      {{1, 1, 1.5, 1.5}, "Oberkante 3000 mm · Wand endet bei 2750 mm. Um 250 mm reduzieren."},
      {{3.5, 1, 0.9, 1.3}, "ok"},  // touches the door end to end
      {{3.5 + 2e-8, 1, 2.2, 0.5}, "Überlappt Tür #3 auf Wand #1 um 0,00002 mm. Lage oder Breite ändern."},
  };
  for (const Case& k : cases) EXPECT_EQ(fits(c, k.size), k.outcome) << k.size.left;

  EXPECT_EQ(fits(wall_context(0.02), {1, 0.04, 0.9, 1.3}),
            "Die Montagefugen von je 20 mm lassen keinen Platz für den Rahmen.");
  EXPECT_EQ(fits(wall_context(0.02), {1, 0.17, 0.9, 1.3}),
            "Für Fuge und Rahmen bleibt zu wenig Platz. Rohbauöffnung vergrößern.");
  EXPECT_EQ(fits(wall_context(0), {1, 0.1, 0.9, 0.1}), "ok");
}

// A wall ending against the host at a T-junction keeps the opening clear of its width along the host: 240 mm
// at a right angle, wider when it meets the host at a slant; a wall lying along the host is no junction.
TEST(OpeningFit, KeepsClearOfAJoiningWall) {
  WallContext c = wall_context();
  c.neighbours.clear();
  c.joining = {g::Item{{2.5, 3}, {2.5, 0.18}, 0.24, 2.75, 0, 7, 0, g::Kind::wall, false},
               g::Item{{3.8, 0}, {4.8, -1}, 0.24, 2.75, 0, 8, 0, g::Kind::wall, false},
               g::Item{{5.5, 0}, {7, 0}, 0.24, 2.75, 0, 9, 0, g::Kind::wall, false}};
  const double slant = 0.12 * std::sqrt(2.0);  // half of wall 8's width along the host
  struct Case {
    Size size;
    const char* outcome;
  };
  const Case cases[] = {
      {{1, 1.38, 0.9, 1.3}, "ok"},  // ends where wall 7 begins
      {{2.3, 1, 0.9, 1.3},
       "Trifft den Anschluss von Wand #7 an Wand #1 auf 240 mm. Lage oder Breite ändern."},
      {{2.62, 3.8 - slant - 2.62, 0.9, 1.3}, "ok"},
      {{3.7, 0.2, 0.9, 1.3},
       "Trifft den Anschluss von Wand #8 an Wand #1 auf 200 mm. Lage oder Breite ändern."},
      {{4.9, 1, 0.9, 1.3}, "ok"},  // wall 9 continues the host
  };
  for (const Case& k : cases) EXPECT_EQ(fits(c, k.size), k.outcome) << k.size.left;
}

TEST(OpeningFit, MeasuresAndNumberTexts) {
  EXPECT_TRUE(measures_unchanged({1, 1.2, 0.9, 1.3}, {1 + 0.5e-9, 1.2, 0.9 - 0.5e-9, 1.3 + 0.5e-9}));
  EXPECT_FALSE(measures_unchanged({1, 1.2, 0.9, 1.3}, {1, 1.2, 0.9, 1.3 + 2e-9}));
  EXPECT_EQ(format_mm_text(1.25), "1250 mm");
  EXPECT_EQ(format_m_text(1.25), "1,25 m");
  EXPECT_EQ(format_mm_text(0.0005), "0,5 mm");
  EXPECT_EQ(format_mm_text(-0.0000001), "-0,0001 mm");
  EXPECT_EQ(format_mm_text(-0.0000000001), "0 mm");
}

}  // namespace
