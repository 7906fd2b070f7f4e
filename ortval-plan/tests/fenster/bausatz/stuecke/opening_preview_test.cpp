// The opening preview's layout: one scale for both panels, the measure texts, and the degenerate openings
// that would make a scale term infinite or undefined.
#include "ortval-plan/src/fenster/bausatz/stuecke/opening_preview.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace ortval::stuecke;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;

// Computes the preview layout for pairs of openings and compares it with values worked out by
// hand. The helper puts the width into the end point b and leaves the start at its default. The
// expected scale is the smaller of 105 over the greatest sill plus height and 0.32 times the total
// width over the greatest opening width, taken across both openings.
Item opening(Kind kind, double width, double height, double sill) {
  Item it;
  it.kind = kind;
  it.b = {width, 0};
  it.height = height;
  it.sill = sill;
  return it;
}

TEST(OpeningPreview, ScaleAndMeasures) {
  struct Case {
    const char* what;
    Item current, corrected;
    float scale;
    const char *left, *right;
    // Expected for the corrected side only. Doors are labelled with their width and the other
    // kinds with their sill, in whole millimetres: 0.885 becomes 885, a sill of 0.9 becomes 900.
    bool door;
  };
  const Case cases[] = {
      // 105 / 2.01 = 52.2 against 0.32 × 600 / 1.01 = 190: the height decides.
      {"widened door",
       opening(Kind::door, 0.885, 2.01, 0),
       opening(Kind::door, 1.01, 2.01, 0),
       105 / 2.01f,
       "Breite   885 mm",
       "Breite   1010 mm",
       true},
      {"window raised sill",
       opening(Kind::window, 1.2, 1.3, 0.9),
       opening(Kind::window, 1.2, 1.15, 1.05),
       105 / 2.2f,
       "Brüstung   900 mm",
       "Brüstung   1050 mm",
       false},
      // Zero sill and height: the widths alone give 0.32 × 600 / 1.0.
      {"flat opening",
       opening(Kind::door, 1.0, 0, 0),
       opening(Kind::door, 0.5, 0, 0),
       192,
       "Breite   1000 mm",
       "Breite   500 mm",
       true},
      {"other kind as window",
       opening(Kind::window, 1.0, 1.0, 1.0),
       opening(Kind::wall, 1.0, 1.0, 0.5),
       52.5f,
       "Brüstung   1000 mm",
       "Brüstung   500 mm",
       false},
  };
  for (const Case& c : cases) {
    const ortval::stuecke::OpeningPreview p = opening_preview_layout(10, 20, 600, c.current, c.corrected);
    EXPECT_NEAR(p.scale, c.scale, 1e-3) << c.what;
    EXPECT_EQ(p.drawn.measure, c.left) << c.what;
    EXPECT_EQ(p.corrected.measure, c.right) << c.what;
    EXPECT_EQ(p.corrected.door, c.door) << c.what;
    // These positions depend on the frame, not on the openings: from x 10 and width 600 the
    // centres lie at a quarter and three quarters, 10 + 150 and 10 + 450, and the floor at 20 +
    // 159 = 179.
    EXPECT_FLOAT_EQ(p.drawn.centre, 160);
    EXPECT_FLOAT_EQ(p.corrected.centre, 460);
    EXPECT_FLOAT_EQ(p.drawn.floor_y, 20 + 195 - 36);
    EXPECT_NEAR(p.drawn.band.x0, 160 - 126, 1e-3);
    EXPECT_FLOAT_EQ(p.drawn.band.y0, 52);
  }
  // The widened door: the right opening is wider at the same scale; the raised sill starts higher.
  const ortval::stuecke::OpeningPreview door =
      opening_preview_layout(0, 0, 600, cases[0].current, cases[0].corrected);
  EXPECT_GT(door.corrected.opening.x1 - door.corrected.opening.x0,
            door.drawn.opening.x1 - door.drawn.opening.x0);
  const ortval::stuecke::OpeningPreview window =
      opening_preview_layout(0, 0, 600, cases[1].current, cases[1].corrected);
  // Screen y grows downwards, so a higher sill gives a smaller y1. The head is level in both,
  // since 0.9 + 1.3 and 1.05 + 1.15 are both 2.2.
  EXPECT_LT(window.corrected.opening.y1, window.drawn.opening.y1);
  EXPECT_NEAR(window.corrected.opening.y0, window.drawn.opening.y0, 1e-3) << "the head stays";
}

TEST(OpeningPreview, NothingToMeasureStaysFinite) {
  // Zero width and zero height leave both scale terms without a divisor. An infinite scale times a
  // zero size would be undefined, so the scale has to be 0 for the coordinates to stay finite.
  const Item empty = opening(Kind::door, 0, 0, 0);
  const ortval::stuecke::OpeningPreview p = opening_preview_layout(0, 0, 600, empty, empty);
  EXPECT_EQ(p.scale, 0);
  EXPECT_TRUE(std::isfinite(p.corrected.opening.x0) && std::isfinite(p.corrected.opening.y0));
}

}  // namespace
