// Parallel copies: measures and refusals, the first axis and step, collisions with parallel items and
// openings, the dialog texts, and one headless frame of the dialog.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/versatz/dialog.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::versatz {
namespace {

using gebaeude::Item;
using gebaeude::Kind;

// Wall 1 from (0,0) to (6,0), 365 mm; line 2 from (0,10) to (4,10); wall 3 from (0,20) to (6,20), 100 mm.
app::EditorState plan() {
  app::EditorState s;
  Item w = fixtures::wall(1, {0, 0}, {6, 0}, 2.75);
  w.thick = 0.365;
  w.sill = 0;
  Item l;
  l.id = 2;
  l.kind = Kind::line;
  l.a = {0, 10};
  l.b = {4, 10};
  // A line has no body, so its three measures are zero.
  l.thick = l.height = l.sill = 0;
  Item thin = fixtures::wall(3, {0, 20}, {6, 20});
  thin.thick = 0.1;
  s.document.items = {w, l, thin};
  return s;
}

// An accepted request gives an empty text, so a table can list good and bad requests side by side.
std::string refusal(const OffsetRequest& r, const app::EditorState& s) {
  auto got = offset_copies(r, s);
  return got ? "" : got.error().text;
}

TEST(Offsets, MeasuresAndSourceAreChecked) {
  const auto s = plan();
  struct Case {
    const char* name;
    OffsetRequest r;
    const char* message;
  };
  // Fields left out keep the request's defaults. The count is accepted up to 64. A line can be
  // copied only as lines. Copies 300 mm thick at 250 mm between axes would overlap by 50 mm, while
  // a single copy has no neighbour to overlap.
  const Case cases[] = {
      {"no source", {.source = 9}, "Bitte Wand oder Linie auswählen."},
      {"count 0", {.source = 1, .count = 0}, "Maße und Anzahl prüfen."},
      {"count 65", {.source = 1, .count = 65}, "Maße und Anzahl prüfen."},
      {"distance 0", {.source = 1, .distance = 0}, "Maße und Anzahl prüfen."},
      {"wall without thickness", {.source = 1, .thickness = 0}, "Maße und Anzahl prüfen."},
      {"line as walls", {.source = 2}, "Maße und Anzahl prüfen."},
      {"count 64 as lines", {.source = 2, .count = 64, .as_lines = true}, ""},
      {"thick copies too close",
       {.source = 3, .distance = 250, .count = 2, .thickness = 300, .right = true},
       "Die Wandkopien würden sich überlagern."},
      {"one thick copy", {.source = 1, .distance = 1000, .count = 1, .thickness = 300}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.r, s), c.message) << c.name;
}

TEST(Offsets, ClearDistanceMeasuresBetweenFacesAndCopiesKeepHeightAndSill) {
  auto s = plan();
  // With clear set, the distance runs from face to face. The first axis lies at 1000 + 365/2 +
  // 240/2 = 1302.5 mm, and further axes follow every 1000 + 240 = 1240 mm.
  const OffsetRequest r{
      .source = 1, .distance = 1000, .count = 3, .thickness = 240, .right = true, .clear = true};
  const auto copies = make_offset_copies(r, s.document.items[0]);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_NEAR(copies[0].a.y, 1.3025, 1e-12);  // "Rechts" along +X lies at larger Y
  EXPECT_NEAR(copies[1].a.y - copies[0].a.y, 1.24, 1e-12);
  EXPECT_EQ(first_axis_text(r, s.document.items[0]), "Erste Achse   1302,5 mm");
  for (const Item& c : copies) {
    EXPECT_EQ(c.kind, Kind::wall);
    // Thickness comes from the request, height and sill from the source. The ID stays 0 here, as
    // numbering is left to offset_copies.
    EXPECT_EQ(c.thick, 0.24);
    EXPECT_EQ(c.height, 2.75);
    EXPECT_EQ(c.sill, 0.0);
    EXPECT_EQ(c.id, 0u);
  }
  auto left = r;
  left.right = false;
  EXPECT_LT(make_offset_copies(left, s.document.items[0])[0].a.y, 0);
  auto lines = r;
  lines.as_lines = true;
  const auto as_lines = make_offset_copies(lines, s.document.items[0]);
  EXPECT_EQ(as_lines[0].kind, Kind::line);
  EXPECT_EQ(as_lines[0].thick + as_lines[0].height + as_lines[0].sill, 0.0);
  // For lines the clear distance adds no half thicknesses, so the first copy lies exactly 1 m from
  // the source axis.
  EXPECT_NEAR(as_lines[0].a.y, 1.0, 1e-12);

  auto applied = offset_copies(r, s);
  ASSERT_TRUE(applied) << applied.error().text;
  // The result is the complete list, three old items followed by three copies, and the new IDs
  // continue after the highest one in use.
  ASSERT_EQ(applied->size(), 6u);
  EXPECT_EQ((*applied)[3].id, 4u);
  EXPECT_EQ((*applied)[5].id, 6u);
  EXPECT_EQ(s.document.items.size(), 3u);  // the state is not changed
}

TEST(Offsets, CopiesMayNotLandOnParallelItemsOrHitOpenings) {
  auto s = plan();
  Item other = fixtures::wall(7, {1, 2}, {5, 2});
  other.thick = 0.24;
  s.document.items.push_back(other);
  // Measured between axes, the copies lie at Y 1, 2 and 3, so the second falls exactly on wall 7.
  // On the other side they go to negative Y, where nothing stands.
  const OffsetRequest onto{.source = 1, .distance = 1000, .count = 3, .thickness = 240};
  EXPECT_EQ(refusal(onto, s), "Kopie 2 überlagert Wand 7. Abstand oder Seite ändern.");
  auto away = onto;
  away.right = false;
  EXPECT_EQ(refusal(away, s), "");
  // The lowest copy number decides, then the first item in the list: wall 11 (copy 1), listed after wall 7
  // (copy 2), and wall 12 on the same axis as wall 11, listed after it.
  Item nearer = fixtures::wall(11, {1, 1}, {4, 1});
  nearer.thick = 0.24;
  Item beside = fixtures::wall(12, {0.5, 1}, {3, 1});
  beside.thick = 0.24;
  s.document.items.push_back(nearer);
  s.document.items.push_back(beside);
  EXPECT_EQ(refusal(onto, s), "Kopie 1 überlagert Wand 11. Abstand oder Seite ändern.");

  auto with_window = plan();
  Item cross = fixtures::wall(7, {3, -1}, {3, 4});
  cross.thick = 0.3;
  with_window.document.items.push_back(cross);
  // The window spans Y 0.5 to 2.0 in wall 7, and the copy at Y 1 runs through it. Wall 7 itself
  // crosses at a right angle and is not reported, although it comes earlier in the list.
  with_window.document.items.push_back(fixtures::window(8, {3, 0.5}, {3, 2.0}, 7));
  EXPECT_EQ(refusal({.source = 1, .distance = 1000, .count = 1, .thickness = 240}, with_window),
            "Kopie 1 trifft auf Fenster 8. Lage prüfen.");

  const OffsetRequest line_onto{.source = 2, .distance = 1000, .count = 1, .right = false, .as_lines = true};
  auto lines = plan();
  Item l2 = lines.document.items[1];
  l2.id = 9;
  l2.a = {3, 9};
  l2.b = {8, 9};
  lines.document.items.push_back(l2);
  EXPECT_EQ(refusal(line_onto, lines), "Kopie 1 überlagert Linie 9. Abstand oder Seite ändern.");
}

TEST(Offsets, DialogTextsAndSideClicks) {
  const auto s = plan();
  // Three copies of a 4 m line give 12 m. Below, the distance without clear is the first axis
  // itself, and whole millimetres are shown without decimals.
  EXPECT_EQ(total_length_text({.source = 2, .count = 3, .as_lines = true}, s.document.items[1]),
            "Gesamtlänge   12,000 m");
  EXPECT_EQ(first_axis_text({.source = 1, .distance = 250}, s.document.items[0]), "Erste Achse   250 mm");
  // A click at larger Y means right for a wall along +X, the same side the copies take.
  EXPECT_TRUE(click_on_right(s.document.items[0], {3, 1}));
  EXPECT_FALSE(click_on_right(s.document.items[0], {3, -1}));
}

TEST(Offsets, TheDialogDrawsAHeadlessFrameWithItsVerdict) {
  plattform::testing::HeadlessWindow gui({1000, 800});
  const auto s = plan();
  OffsetRequest r{.source = 3, .distance = 250, .count = 2, .thickness = 300};
  OffsetDialogOutcome out;
  // The outcome is overwritten in each frame, so the checks below see the second one.
  for (int i = 0; i < 2; ++i) {
    gui.bare([&] {
      ImGui::Begin("Versatz");
      out = offset_dialog(r, s);
      ImGui::End();
    });
  }
  // The dialog returns its verdict along with drawing, with the same text offset_copies gives for
  // this request.
  ASSERT_FALSE(out.check);
  EXPECT_EQ(out.check.error().text, "Die Wandkopien würden sich überlagern.");
}

}  // namespace
}  // namespace ortval::versatz
