// The detail painter on a headless draw list: stroke widths raised to the minimum, compact mode without
// texts, transparent "none" colours and concave fills.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/painter.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/rows.hpp"
#include "ortval-plan/src/modell/detail/ui/wall_drawing.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail_ui;
using namespace ortval::detail;

// Both constants hold one colour: pictures carry it as 0xRRGGBB, vertices in ImGui's own packing
// with full alpha. The helpers below match vertex colours exactly, so a change to one needs the
// same change to the other.
constexpr std::uint32_t kRed = 0xae3622;
const ImU32 kRedImgui = IM_COL32(0xae, 0x36, 0x22, 255);

// Paints into a draw list of its own, so a test reads just the vertices it caused. The list takes
// its shared data from the current ImGui context, so the headless window has to be declared, and
// thus constructed, before it.
struct Canvas {
  plattform::testing::HeadlessWindow gui{{1000, 700}};
  ImDrawList list{ImGui::GetDrawListSharedData()};
  Canvas() {
    gui.open(false);
    list._ResetForNewFrame();
    // The reset loads the shared initial flags into the list, so this assignment has to come after
    // it.
    list.Flags = ImDrawListFlags_AllowVtxOffset;  // no anti-aliasing: shapes land exactly on their points
    // Glyphs are drawn from the font atlas, so its texture must be current before a text is
    // painted.
    list.PushTextureID(ImGui::GetIO().Fonts->TexID);
    list.PushClipRect({0, 0}, {1000, 700});
  }
  ~Canvas() { gui.close(); }
  std::vector<ImVec2> vertices(ImU32 colour) const {
    std::vector<ImVec2> out;
    for (const ImDrawVert& v : list.VtxBuffer)
      if (v.col == colour) out.push_back(v.pos);
    return out;
  }
  // Vertical extent of one colour, 0 if nothing has it. For a horizontal line without
  // anti-aliasing this is the stroke width, since the corners lie half a width above and below the
  // line.
  float height(ImU32 colour) const {
    auto v = vertices(colour);
    if (v.empty()) return 0;
    auto [lo, hi] = std::minmax_element(v.begin(), v.end(), [](ImVec2 a, ImVec2 b) { return a.y < b.y; });
    return hi->y - lo->y;
  }
  // Area of the filled triangles of one colour.
  double area(ImU32 colour) const {
    double a = 0;
    for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
      // Indices are read as absolute positions in the vertex buffer. That holds for small
      // pictures; once a list passes the 16-bit index range, they count from the vertex offset of
      // their draw command.
      const ImDrawVert &p = list.VtxBuffer[list.IdxBuffer[i]], &q = list.VtxBuffer[list.IdxBuffer[i + 1]],
                       &r = list.VtxBuffer[list.IdxBuffer[i + 2]];
      if (p.col != colour) continue;
      // Half the cross product of two edges. The absolute value makes the winding irrelevant, but
      // overlapping triangles would count twice.
      a +=
          std::abs((q.pos.x - p.pos.x) * (r.pos.y - p.pos.y) - (q.pos.y - p.pos.y) * (r.pos.x - p.pos.x)) / 2;
    }
    return a;
  }
};

DetailPicture one(PictureItem item) {
  DetailPicture pic;
  pic.items.push_back(std::move(item));
  return pic;
}

// A target edge of 500 halves the canvas units. A width of 0.75 becomes 0.375 and is raised to
// 0.65, or to 0.42 in compact mode, while 2.4 becomes 1.2 and stays.
TEST(PaintDetailPicture, StrokesRaisedToTheMinimum) {
  struct Case {
    float width;
    bool compact;
    float stroke;
  };
  for (Case c : {Case{0.75f, false, 0.65f}, Case{0.75f, true, 0.42f}, Case{2.4f, false, 1.2f}}) {
    Canvas canvas;
    paint_detail_picture(
        one(Line{{0, 100}, {400, 100}, c.width, kRed}), &canvas.list, {0, 0, 500}, c.compact);
    EXPECT_NEAR(canvas.height(kRedImgui), c.stroke, 1e-4) << c.width << c.compact;
  }
  // The minimum applies to visible strokes only: a width of 0 is not raised, and a line without
  // colour adds no vertex either.
  Canvas none;
  paint_detail_picture(one(Line{{0, 100}, {400, 100}, 1, no_colour}), &none.list, {0, 0, 500}, false);
  paint_detail_picture(one(Line{{0, 100}, {400, 100}, 0, kRed}), &none.list, {0, 0, 500}, false);
  EXPECT_EQ(none.list.VtxBuffer.Size, 0);
}

TEST(PaintDetailPicture, PolygonsCirclesAndTexts) {
  {  // a concave L of 3 × 1 + 1 × 1 canvas units squared, scaled by 0.5 on each axis
    Canvas canvas;
    const std::vector<CanvasPt> l{{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 200}, {0, 200}};
    paint_detail_picture(one(Polygon{l, kRed, no_colour, 0}), &canvas.list, {0, 0, 500}, false);
    // The L covers 200 × 200 less one 100 × 100 corner, so 30000 square units, and 7500 square
    // pixels at half scale.
    EXPECT_NEAR(canvas.area(kRedImgui), 30000 * 0.25, 1e-3);
  }
  {  // two points: the closed outline with a stroke, nothing with a fill only
    Canvas stroke_only, fill_only;
    paint_detail_picture(
        one(Polygon{{{0, 0}, {100, 0}}, no_colour, kRed, 1}), &stroke_only.list, {0, 0, 500}, false);
    paint_detail_picture(
        one(Polygon{{{0, 0}, {100, 0}}, kRed, no_colour, 1}), &fill_only.list, {0, 0, 500}, false);
    EXPECT_GT(stroke_only.vertices(kRedImgui).size(), 0u);
    EXPECT_EQ(fill_only.list.VtxBuffer.Size, 0);
  }
  {  // a tiny circle keeps a radius of 0.1
    Canvas canvas;
    // An edge of 100 scales by 0.1: the centre lands on (50, 50), and the radius of 0.6 would
    // shrink to 0.06 without the lower limit.
    paint_detail_picture(one(Circle{{500, 500}, 0.6f, kRed, no_colour, 0}), &canvas.list, {0, 0, 100}, false);
    const auto v = canvas.vertices(kRedImgui);
    ASSERT_FALSE(v.empty());
    float r = 0;
    for (ImVec2 p : v) r = std::max(r, std::hypot(p.x - 50, p.y - 50));
    EXPECT_NEAR(r, 0.1f, 1e-4);
  }
  {  // texts only in the full view
    const DetailPicture text = one(Text{"Sturz", 100, 100, 13, kRed, true, 0});
    Canvas full, compact;
    paint_detail_picture(text, &full.list, {0, 0, 300}, false);
    paint_detail_picture(text, &compact.list, {0, 0, 300}, true);
    EXPECT_GT(full.vertices(kRedImgui).size(), 0u);
    EXPECT_EQ(compact.list.VtxBuffer.Size, 0);
  }
  {  // a whole sill drawing paints without a fault
    Canvas canvas;
    DetailPicture sill;
    draw_wall_detail(sill, 0, detail::Spec{}, detail::Basis{});
    paint_detail_picture(sill, &canvas.list, {0, 0, 1000}, false);
    EXPECT_GT(canvas.list.VtxBuffer.Size, 1000);
  }
}

}  // namespace

namespace {

// Two NaNs count as a change. A plain "difference above a tolerance" test would be false for them,
// so a rewrite has to keep this case.
TEST(BuildupValueRows, LabelsHintsAndLines) {
  EXPECT_FALSE(buildup_value_changed(160, 160));
  EXPECT_TRUE(buildup_value_changed(160, 160.5f));
  EXPECT_TRUE(buildup_value_changed(std::nanf(""), std::nanf("")));
  EXPECT_EQ(buildup_value_hint(1, 160), "Modellwert 160 mm  ·  Ziehen oder klicken und tippen");
  EXPECT_EQ(buildup_value_hint(10, 7.5f), "Modellwert 7,5°  ·  Ziehen oder klicken und tippen");
  const std::size_t three[] = {0, 1, 2};
  // Rows are laid out in pairs, and an odd last row gets a line to itself: {0, 1} and {2}.
  const auto lines = buildup_row_lines(three);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 2u);
  EXPECT_EQ(lines[1], std::vector<std::size_t>{2});

  // A frame of rows leaves the working build-up alone while nobody drags.
  plattform::testing::HeadlessWindow gui({900, 700}, "Aufbau", {}, ImGuiWindowFlags_NoDecoration);
  detail::Spec model, working;
  working.overlap = 0;
  gui.frame([&] {
    for (const auto& line : buildup_row_lines(three)) {
      // ImGui allows EndTable only after a BeginTable that returned true, so the rows and the end
      // stay inside the condition.
      if (ImGui::BeginTable("zeile", 2)) {
        ImGui::TableNextRow();
        buildup_value_rows(line, model, working);
        ImGui::EndTable();
      }
    }
    key_value_row("Quelle", "Bibliothek");
  });
  EXPECT_EQ(working.overlap, 0);
  EXPECT_EQ(working.core, model.core);
}

}  // namespace
