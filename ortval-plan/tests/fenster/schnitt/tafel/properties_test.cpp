// The section properties panel: the default line, the cut parts in order, their statuses and the names
// as tables, selecting a part, trying changed heights, and in headless frames the apply request after a
// height edit and the junction request.
#include "ortval-plan/src/fenster/schnitt/tafel/properties.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnitt;

// A 10 m square with a window in the south wall and a door in the west wall.
Items square() {
  // Other checks use both the position and the id. Walls 1 to 4 sit at indices 0 to 3, the window
  // with id 5 at index 4 and the door with id 6 at index 5, so a part inserted earlier would shift
  // the expectations below.
  Items items = fixtures::four_walls(1, 10);
  items[0].thick = 0.175;
  items.push_back(fixtures::window(5, {4, 0}, {5.2, 0}, 1));
  items.push_back(fixtures::door(6, {0, 4}, {0, 5}, 4));
  return items;
}

TEST(SectionProperties, LinesAndCutParts) {
  // With no items there is a fixed fallback line. With the 10 m square the line runs through the
  // middle at y = 5 and reaches 1 m past the outline on both sides, from x = -1 to 11.
  EXPECT_EQ(default_section_line({}), (SectionLine{-1, 4, 13, 4}));
  EXPECT_EQ(default_section_line(square()), (SectionLine{-1, 5, 11, 5}));
  SectionPanelState s;
  s.remembered = SectionLine{1, 1, 2, 2};
  // A line set in the state wins over the remembered one, and the remembered one wins over the
  // default computed from the items.
  EXPECT_EQ(shown_section_line(s, square()), s.remembered);
  s.line = SectionLine{0, 0, 1, 1};
  EXPECT_EQ(shown_section_line(s, square()), s.line);

  const Items items = square();
  // Ids come in the order the line meets the parts. Going up at x = 4.6 it passes y = 0 inside the
  // window's stretch from 4 to 5.2, then the north wall at y = 10.
  EXPECT_EQ(cut_part_ids(items, {4.6, -2, 4.6, 12}), (std::vector<std::uint32_t>{5, 3}))
      << "the window stands for its stretch of wall 1";
  // At y = 4.5 the line enters through the door, which spans y = 4 to 5 at x = 0, and leaves
  // through wall 2 at x = 10.
  EXPECT_EQ(cut_part_ids(items, {-1, 4.5, 11, 4.5}), (std::vector<std::uint32_t>{6, 2}));
  EXPECT_TRUE(cut_part_ids(items, {2, 2, 8, 8}).empty());
}

TEST(SectionProperties, StatusesAndNames) {
  const Items items = square();
  detail_auftrag::DetailOrderQueue q;
  // Stands in for the check whether a result still fits its part. It fails for wall 2 alone, which
  // is why that wall's otherwise plain result reads as a question below.
  const auto current = [](std::uint32_t id) { return id != 2; };
  EXPECT_EQ(cut_part_status(items[0], q, current).text, "175 mm");
  EXPECT_EQ(cut_part_status(items[4], q, current).text, "Wand 01");
  // One order per state: wall 3 waits, wall 4 is running, wall 1 has a usable result, wall 2 an
  // outdated one, and the window's result carries a question of its own.
  q.queue = {3};
  q.running = detail_auftrag::RunningDetailOrder{4, 4, 4, std::nullopt, ""};
  q.results[1] = {1, 1, "", false, true};
  q.results[2] = {2, 2, "", false, true};
  q.results[5] = {5, 1, "Welche Laibung?", false, true};
  struct Case {
    std::size_t index;
    std::string text;
    bool accent;
  };
  // The accent goes with the states that wait for the user, a result to check or a question.
  // Waiting and running orders are listed without it.
  const Case cases[] = {{0, "Prüfen", true}, {1, "Rückfrage", true}, {4, "Rückfrage", true},
                        {2, "Vorgemerkt", false}, {3, "KI arbeitet", false}};
  for (const Case& c : cases) {
    const CutPartStatus got = cut_part_status(items[c.index], q, current);
    EXPECT_EQ(got.text, c.text) << c.index;
    EXPECT_EQ(got.accent, c.accent) << c.index;
  }
  EXPECT_EQ(cut_part_label(items[4]), "Fenster  05");
  // The concrete flag decides just while no system is given. A given system wins, so index 0 stays
  // masonry even with the flag set.
  EXPECT_EQ(core_material_name(std::nullopt, false), "Mauerwerk");
  EXPECT_EQ(core_material_name(std::nullopt, true), "Stahlbeton");
  EXPECT_EQ(core_material_name(0, true), "Mauerwerk");
  EXPECT_EQ(core_material_name(4, false), "Holz-Beton-Verbund");
  EXPECT_EQ(insulation_name(true), "Holzfaser");
  EXPECT_EQ(insulation_name(false), "Mineralwolle");
  detail::Spec spec;
  EXPECT_EQ(stored_detail_line(spec), "Mauerwerk 175 mm   ·   Mineralwolle 160 mm");
  spec.concrete = true;
  spec.wood = true;
  EXPECT_EQ(stored_detail_line(spec), "Stahlbeton 175 mm   ·   Holzfaser 160 mm");
  spec.system = detail::CoreSystem::clt;
  // The thickness is shown in whole millimetres, so 120.4 reads 120. The concrete flag is still
  // set here, and the system overrides it in this line too.
  spec.core = 120.4f;
  EXPECT_EQ(stored_detail_line(spec), "Brettsperrholz 120 mm   ·   Holzfaser 160 mm");
}

TEST(SectionProperties, SelectTryAndHeadLine) {
  const Items items = square();
  SectionPanelState s;
  select_cut_part(s, 5, items);
  ASSERT_TRUE(s.edit);
  EXPECT_TRUE(s.part_selected);
  EXPECT_EQ(s.selected, 5u);
  // The edit starts as a copy of the stored item. The head line is there while the two are equal
  // and gives way once a height differs, as the last check of this test shows.
  EXPECT_EQ(head_height_line(*s.edit, items[4]), "Oberkante   +2,30 über Fertigfußboden");
  EXPECT_FALSE(head_height_line(items[0], items[0])) << "a wall has no head line";
  // The window is still selected from above, so this also proves that an unknown id clears the
  // earlier edit and does not leave it behind.
  select_cut_part(s, 99, items);
  EXPECT_FALSE(s.edit);
  EXPECT_FALSE(s.part_selected);
  EXPECT_FALSE(s.selected) << "a part missing from the list shown leaves the selection cleared";

  Item higher = items[4];
  higher.height = 1.6;
  // The trial hands back a whole item list with the changed part in it, and the list passed in is
  // const and keeps its old height.
  auto tried = try_part_heights(items, higher);
  ASSERT_TRUE(tried) << tried.error().text;
  EXPECT_EQ(std::find_if(tried->begin(), tried->end(), [](const Item& i) { return i.id == 5; })->height, 1.6);
  EXPECT_FALSE(head_height_line(higher, items[4])) << "changed: the apply row instead";
}

// Runs one frame of the panel's window and can press a button by its label. ImGui carries out an
// activation in the following frame, so a test needs one more draw before it looks at the
// requests.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(700, 900), "Schnitteigenschaften", ImVec2(340, 860)};
  void operator()(const std::function<void()>& draw, const char* activate = nullptr) {
    headless.frame([&] {
      // The id depends on the current window's id stack, so it has to be computed inside the frame
      // callback and before the panel draws its own content.
      if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
      draw();
    });
  }
};

TEST(SectionProperties, ApplyRowRefusesAFailedTrial) {
  const Items items = square();
  Item edit = items[2];
  // The row needs an edit that differs from the stored wall. The failed trial is passed in by
  // hand, so the outcome does not depend on whether 9 m would really be refused.
  edit.height = 9;
  SectionPanelRequests r;
  Frames f;
  const grundlage::Result<Items> failed = grundlage::fail("Öffnung passt nicht.");
  const auto row = [&] { section_part_apply_row(edit, items[2], failed, r); };
  f(row);
  f(row, "Höhen anwenden");
  f(row);
  EXPECT_FALSE(r.apply_heights) << "disabled while the dependent geometry rejects the heights";
  // Resetting has to work while applying is disabled, or a refused height could not be taken back.
  f(row, "Zurücksetzen");
  f(row);
  EXPECT_EQ(edit, items[2]);
}

TEST(SectionProperties, RequestsInFrames) {
  const Items items = square();
  detail_auftrag::DetailOrderQueue q;
  SectionPanelState s;
  // The line crosses the window and wall 3, so the wall selected further down is among the cut
  // parts.
  s.line = SectionLine{4.6, -2, 4.6, 12};
  SectionPanelRequests r;
  Frames f;
  const gebaeude::Model model;
  const auto panel = [&] { show_section_properties(s, model, items, items, q, {}, r); };
  f(panel);
  f(panel, "Größer");
  f(panel);
  EXPECT_TRUE(r.toggle_enlarged);
  // Requests stay in this record across frames, so it is emptied before each new step; otherwise
  // an earlier press could satisfy a later check.
  r = {};
  select_cut_part(s, 3, items);  // wall 3, the north wall
  f(panel);
  f(panel, "Anschluss bearbeiten");
  f(panel);
  EXPECT_EQ(r.open_junction, 3u);
  EXPECT_FALSE(r.apply_heights);

  r = {};
  // This changes the panel's edit copy. The wall in the item list keeps its height, so after the
  // apply request the edit still differs and the reset button can be pressed.
  s.edit->height = 2.8;
  f(panel, "Höhen anwenden");
  f(panel);
  ASSERT_TRUE(r.apply_heights);
  EXPECT_EQ(std::find_if(r.apply_heights->begin(), r.apply_heights->end(), [](const Item& i) { return i.id == 3; })
                ->height,
            2.8);
  f(panel, "Zurücksetzen");
  f(panel);
  EXPECT_EQ(*s.edit, items[2]);

  r = {};
  // A result for wall 3 changes the button's label and with it the ImGui id, so activating the old
  // label reaches nothing.
  q.results[3] = {3, 3, "", false, true};
  f(panel, "Anschluss bearbeiten");
  f(panel);
  EXPECT_FALSE(r.open_junction) << "with a proposal the button reads differently";
  f(panel, "Änderungen prüfen");
  f(panel);
  EXPECT_EQ(r.open_junction, 3u);

  r = {};
  // The line moves to y = 4.5 so that it cuts the door, which the former line at x = 4.6 never
  // met.
  s.line = SectionLine{-1, 4.5, 11, 4.5};
  select_cut_part(s, 6, items);  // the door
  f(panel, "Anschluss bearbeiten");
  f(panel);
  EXPECT_FALSE(r.open_junction) << "a door has no junction to open";
}

}  // namespace
