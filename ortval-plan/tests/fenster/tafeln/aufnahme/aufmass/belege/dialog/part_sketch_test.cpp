// The part sketch's layout: a point-sized part, the old and new position during a preview, line widths
// within their limits, the hosted openings and the label places.
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/sketch.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::aufmass::belege;
using namespace ortval::aufnahme;
using ortval::gebaeude::Item;
using ortval::gebaeude::Kind;

// Ends and thickness are in metres. A `host` of 0 is used for parts that do not sit in a wall.
Item item(std::uint32_t id, Kind kind, double ax, double ay, double bx, double by, double thick,
          std::uint32_t host = 0) {
  Item it;
  it.id = id;
  it.kind = kind;
  it.a = {ax, ay};
  it.b = {bx, by};
  it.thick = thick;
  it.host = host;
  return it;
}

// These must equal the sketch's own colours, because the tests recognise the lines by colour:
// amber for the preview, cyan for the selected part, the third for openings in the wall.
constexpr SketchColour amber{255, 191, 74}, cyan{67, 213, 230}, hosted{23, 67, 84};

int count(const PartSketch& s, SketchColour c) {
  int n = 0;
  for (const SketchLine& l : s.lines) n += l.colour == c;
  return n;
}

TEST(PartSketch, PointSizedPartKeepsMarkersAndLength) {
  const ortval::gebaeude::Items context{item(7, Kind::line, 2, 3, 2, 3, 0.01)};
  auto s = layout_part_sketch(context, 7, {0, 0}, {400, 200}, nullptr);
  ASSERT_TRUE(s);
  // A part without extent is treated as 0.35 m, which avoids dividing by zero. The height of 200
  // less 54 points is the tighter limit and gives about 417 points per metre.
  EXPECT_FLOAT_EQ(s->scale, (200.f - 54.f) / 0.35f);
  EXPECT_EQ(s->ends[0], (SketchPoint{200, 100}));
  EXPECT_EQ(s->length.text, "0 mm");
  EXPECT_EQ(s->title.text, "Grundriss");
  // Flat (equal) ends: the letters stand above.
  EXPECT_EQ(s->end_labels[0].at, (SketchPoint{200, 84}));
  EXPECT_GE(s->grid, 20.f);
  EXPECT_LE(s->grid, 72.f);
  EXPECT_FALSE(layout_part_sketch({}, 7, {0, 0}, {400, 200}, nullptr));
}

TEST(PartSketch, PreviewShowsOldAndNewPosition) {
  const ortval::gebaeude::Items context{item(1, Kind::wall, 0, 0, 4, 0, 0.01),
                                        item(2, Kind::wall, 4, 0, 4, 3, 2.0),
                                        item(3, Kind::window, 1, 0, 2, 0, 0.3, 1)};
  // The size is chosen for round numbers: less the margins of 110 and 54 points, 400 by 200 remain
  // for the drawing.
  auto plain = layout_part_sketch(context, 1, {0, 0}, {510, 254}, nullptr);
  ASSERT_TRUE(plain);
  EXPECT_EQ(count(*plain, amber), 0);
  EXPECT_EQ(count(*plain, hosted), 1);
  EXPECT_EQ(plain->length.text, "4000 mm");
  for (const SketchLine& l : plain->lines) {
    if (l.colour == cyan) {
      // At 100 points per metre the wall would be 1 point wide and is raised to 4; the 2 m wall
      // would be 200 points wide and is held at 22.
      EXPECT_FLOAT_EQ(l.width, 4.f);  // 0.01 m, selected
    }
    if (l.colour == SketchColour{94, 117, 140}) {
      EXPECT_FLOAT_EQ(l.width, 22.f);  // 2 m, other wall
    }
  }

  Item longer = context[0];
  longer.b.x = 4.5;
  // The change carries the part before and after, from which the sketch draws both positions.
  const std::vector<ItemChange> preview{{"EG", "item/1", context[0], longer}};
  auto moved = layout_part_sketch(context, 1, {0, 0}, {510, 254}, &preview);
  ASSERT_TRUE(moved);
  EXPECT_EQ(count(*moved, amber), 1);
  EXPECT_EQ(moved->length.text, "4500 mm");
  // The new end widens the bounds: 4.5 m over the width less 110 points.
  EXPECT_FLOAT_EQ(moved->scale, std::min(400.f / 4.5f, 200.f / 0.35f));
  // The length stands 10 points from the right edge and 8 from the lower one.
  EXPECT_EQ(moved->length.at, (SketchPoint{500, 246}));
}

TEST(PartSketch, PaintsIntoAFrame) {
  plattform::testing::HeadlessWindow gui({800, 600});
  const ortval::gebaeude::Items context{item(1, Kind::wall, 0, 0, 4, 0, 0.3),
                                        item(3, Kind::door, 1, 0, 2, 0, 0.3, 1)};
  int drawn = 0;
  for (const ortval::gebaeude::Items& items : {context, ortval::gebaeude::Items{}}) {
    gui.bare([&] {
      ImGui::SetNextWindowSize({600, 400});
      ImGui::Begin("Quellen am Bauteil");
      // The window's own frame and title already have vertices, so only the difference counts as
      // the sketch.
      const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      paint_part_sketch(items, 1, 254, nullptr);
      drawn = ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
      ImGui::End();
    });
    if (!items.empty()) {
      EXPECT_GT(drawn, 0);
    }
  }
  // The empty list comes last in the loop, so `drawn` now holds its result.
  EXPECT_EQ(drawn, 0);
}

}  // namespace
