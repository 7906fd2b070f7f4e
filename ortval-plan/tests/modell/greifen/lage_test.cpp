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
