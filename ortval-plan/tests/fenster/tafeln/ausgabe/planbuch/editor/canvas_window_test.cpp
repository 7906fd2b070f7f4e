// The sheet canvas: scale and drag limits, reference lookup, two-point annotations, and the
// canvas with a view dragged across it in headless frames.
#include "ortval-plan/src/fenster/tafeln/ausgabe/planbuch/editor/canvas.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"
#include "ortval-plan/src/modell/planbuch/layout/layout.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::ausgabe {
namespace {

using papier::SheetPoint;

TEST(SheetCanvasGeometry, ScaleDragAndLookup) {
  // The tighter direction decides: (444 - 24) / 420 = 1, while the height would allow (1000 - 24)
  // / 297, about 3.3.
  EXPECT_FLOAT_EQ(canvas_scale(444, 1000, 420, 297), 1.0f);  // 12 points free on each side
  // The margins alone exceed 20 points, so the free space is negative; the scale stops at 0.01 and
  // never reaches zero or below.
  EXPECT_FLOAT_EQ(canvas_scale(20, 20, 420, 297), 0.01f);
  // Position plus movement, then held on the page: 10 - 50 is raised to 0, and 10 + 500 is cut to
  // 297 - 60 = 237.
  EXPECT_EQ(dragged_position(10, 10, -50, 500, 420, 297, 100, 60), (std::pair{0.0f, 237.0f}));
  // For a view 500 wide the upper limit 420 - 500 is negative, and the lower limit 0 wins. The
  // height still fits, so y moves freely to 15.
  EXPECT_EQ(dragged_position(10, 10, 30, 5, 420, 297, 500, 60),
            (std::pair{0.0f, 15.0f}));  // wider than the page

  planbuch::Sheets book;
  book.pages = {
      planbuch::Sheet{
          "A-01", "", "", 0, {planbuch::View{planbuch::Source::plan_of(0), "0", 0, 0, 100, 0.25f, {}}}},
      planbuch::Sheet{"A-02",
                      "",
                      "",
                      0,
                      {planbuch::View{planbuch::Source::plan_of(1), "1", 0, 0, 100, 0.25f, {}},
                       planbuch::View{planbuch::Source::detail_of(3, 1), "3", 0, 0, 5, 0.25f, {}}}}};
  // The pair is the sheet index, then the view index on that sheet, both from zero. The next check
  // differs only in the second detail number, so item 3 alone is no match.
  EXPECT_EQ(find_placed_view(book, planbuch::Source::detail_of(3, 1)),
            (std::pair<std::size_t, std::size_t>{1, 1}));
  EXPECT_FALSE(find_placed_view(book, planbuch::Source::detail_of(3, 2)));
  EXPECT_FALSE(find_placed_view(book, planbuch::Source::section_of(0)));
}

TEST(SheetCanvasAnnotations, TwoClicksInsideTheDrawingMakeOne) {
  PlanBookWorkspace ws;
  ws.sheets.pages = {planbuch::Sheet{
      "A-01", "", "", 0, {planbuch::View{planbuch::Source::plan_of(0), "0", 0, 0, 100, 0.25f, {}}}}};
  planbuch::PlacedView placed;
  // The drawing area spans x 23 to 123 and y 41 to 141 in sheet millimetres. The first click at x
  // = 10 therefore misses it, although its y is inside.
  placed.drawing = {23, 41, 123, 141};
  placed.content_hash = std::string(64, 'c');
  ws.line_mode = true;
  ws.caption = "  Fuge prüfen ";
  EXPECT_FALSE(two_point_click(ws, 0, placed, 10, 50, "AB"));
  EXPECT_EQ(ws.status, "Beide Punkte innerhalb der Ansicht wählen.");
  ASSERT_TRUE(two_point_click(ws, 0, placed, 30, 50, "AB"));
  // The click counts as handled, yet the pair is dropped along with its first point. The next
  // click starts a new pair, which the stored start point below confirms.
  ASSERT_TRUE(two_point_click(ws, 0, placed, 30.05f, 50, "AB"));  // too close: nothing, line mode stays
  EXPECT_TRUE(ws.sheets.pages[0].views[0].marks.empty());
  EXPECT_TRUE(ws.line_mode);
  ASSERT_TRUE(two_point_click(ws, 0, placed, 30, 50, "AB"));
  ASSERT_TRUE(two_point_click(ws, 0, placed, 40, 60, "AB"));
  ASSERT_EQ(ws.sheets.pages[0].views[0].marks.size(), 1u);
  const planbuch::Addition& a = ws.sheets.pages[0].views[0].marks[0];
  EXPECT_EQ(a.text, "Fuge prüfen");
  EXPECT_EQ(a.author, "AB");
  EXPECT_EQ(a.basis, placed.content_hash);
  // Marks are kept in model millimetres from the drawing's corner, not in sheet positions: (30 -
  // 23) * 100 = 700 and (60 - 41) * 100 = 1900 at scale 1:100.
  EXPECT_FLOAT_EQ(a.a[0], 700);
  EXPECT_FLOAT_EQ(a.b[1], 1900);
  EXPECT_FALSE(ws.line_mode);
  EXPECT_EQ(ws.caption, "");

  // 128 marks fill a view. The two clicks would otherwise form a valid line, so an unchanged count
  // shows the limit at work.
  ws.sheets.pages[0].views[0].marks.resize(128);
  ws.line_mode = true;
  two_point_click(ws, 0, placed, 30, 50, "AB");
  two_point_click(ws, 0, placed, 40, 60, "AB");
  EXPECT_EQ(ws.sheets.pages[0].views[0].marks.size(), 128u);
}

TEST(SheetCanvas, DraggingAViewMovesItAndKeepsItOnThePage) {
  auto house = fixtures::house_of(1);
  house.model.meta = ausgabe::Meta{};
  PlanBookWorkspace ws;
  ws.sheets.pages = {planbuch::Sheet{
      "A-01", "EG", "A", 0, {planbuch::View{planbuch::Source::plan_of(0), "0", 20, 30, 100, 0.25f, {}}}}};
  // Laid out separately from the canvas to learn where the view's frame lies, so the pointer can
  // be put 10 mm inside it.
  auto layout = planbuch::layout_plan_book_sheets(house.working, house.model, ws.sheets, 0);
  ASSERT_TRUE(layout);
  plattform::testing::HeadlessWindow gui(
      {1000, 800}, "Blatt", {900, 700}, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
  const float x0 = 0, y0 = 0, x1 = 444, y1 = 321;  // scale 1: a sheet millimetre is a point
  const auto frame = [&] {
    gui.frame([&] {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      show_sheet_canvas(
          ws, house.model.meta, house.model, house.working, at.x + x0, at.y + y0, at.x + x1, at.y + y1);
    });
  };
  frame();
  // Without a title bar the content starts at the window padding. The further 12 points are the
  // margin the canvas leaves around the page.
  const ImVec2 origin = ImGui::GetStyle().WindowPadding;
  const float px = origin.x + 12, py = origin.y + 12;
  const papier::SheetBox& box = layout->views[0].frame;
  // The pointer rests on the view for one frame before the button goes down, so the press meets an
  // item already hovered.
  ImGui::GetIO().MousePos = ImVec2(px + box.x0 + 10, py + box.y0 + 10);
  frame();
  ImGui::GetIO().MouseDown[0] = true;
  frame();
  // The pointer goes from offset 10, 10 to 40, 25, a movement of 30 and 15. The view started at
  // 20, 30 and so ends at 50, 45.
  ImGui::GetIO().MousePos = ImVec2(px + box.x0 + 40, py + box.y0 + 25);
  frame();
  frame();
  EXPECT_NEAR(ws.sheets.pages[0].views[0].x, 50, 0.01);
  EXPECT_NEAR(ws.sheets.pages[0].views[0].y, 45, 0.01);
  ImGui::GetIO().MousePos = ImVec2(px - 300, py - 300);  // far past the corner
  frame();
  EXPECT_EQ(ws.sheets.pages[0].views[0].x, 0);
  EXPECT_EQ(ws.sheets.pages[0].views[0].y, 0);
  ImGui::GetIO().MouseDown[0] = false;
  frame();
  EXPECT_FALSE(ws.dragging);
}

TEST(SheetPreview, ComposesTheActiveStoreyOrPaintsNothing) {
  auto house = fixtures::house_of(2, 1);
  house.model.meta = ausgabe::Meta{};
  house.model.meta.scale = 100;
  plattform::testing::HeadlessWindow gui({900, 700}, "Vorschau", {800, 600}, 0);
  const auto painted = [&](const gebaeude::Items& working, const projekt::Book& model) {
    return gui.frame([&] {
      // Painting is measured by the vertices added to the window's draw list, so whatever the
      // window itself drew earlier does not count.
      const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      auto done = compose_active_sheet_for_preview(working, model, model.meta, 10, 10, 790, 590);
      const int added = ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
      return std::make_pair(done.has_value() ? std::string() : done.error().text, added);
    });
  };
  const auto [ok, drawn] = painted(house.working, house.model);
  EXPECT_EQ(ok, "");
  EXPECT_GT(drawn, 100);
  const auto [refused, none] = painted({}, projekt::Book{});
  // The preview hands on the composer's own refusal text unchanged, and the vertex count below
  // shows that no partial sheet was painted before it.
  EXPECT_EQ(refused,
            planblatt::compose_floor_plan_sheet({}, projekt::Book{}, house.model.meta, 0).error().text);
  EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace ortval::ausgabe
