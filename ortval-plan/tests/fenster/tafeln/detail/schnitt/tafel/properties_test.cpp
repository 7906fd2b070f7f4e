// The pieces of the section properties panel: the cut parts' statuses and the names as tables, trying
// changed heights, and in headless frames the apply row refusing a failed trial.
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/tafel/properties.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail;

// A 10 m square with a window in the south wall and a door in the west wall.
Items square() {
  // The walls come first with ids 1 to 4, followed by window 5 in wall 1 and door 6 in wall 4. An
  // item's index is therefore its id less one, which the table of statuses relies on.
  Items items = fixtures::four_walls(1, 10);
  items[0].thick = 0.175;
  items.push_back(fixtures::window(5, {4, 0}, {5.2, 0}, 1));
  items.push_back(fixtures::door(6, {0, 4}, {0, 5}, 4));
  return items;
}

TEST(SectionProperties, StatusesAndNames) {
  const Items items = square();
  detail::auftrag::DetailOrderQueue q;
  // Without any order the status falls back to plain facts: a wall shows its thickness, 0.175 m as
  // 175 mm, and an opening shows the wall it sits in.
  EXPECT_EQ(cut_part_status(items[0], q).text, "175 mm");
  EXPECT_EQ(cut_part_status(items[4], q).text, "Wand 01");
  q.queue = {3};
  q.running = detail::auftrag::RunningDetailOrder{4, 4, 4, std::nullopt, ""};
  q.results[1] = {1, 1, "", false, true};
  q.results[2] = {2, 2, "", false, true, true};  // no longer matches the model
  // The text in this result is a question back to the user, which turns the status from "Prüfen"
  // into "Rückfrage".
  q.results[5] = {5, 1, "Welche Laibung?", false, true};
  struct Case {
    std::size_t index;
    std::string text;
    bool accent;
  };
  // The accent marks the statuses that wait for the user; queued and running orders go without it.
  const Case cases[] = {{0, "Prüfen", true},
                        {1, "Rückfrage", true},
                        {4, "Rückfrage", true},
                        {2, "Vorgemerkt", false},
                        {3, "KI arbeitet", false}};
  for (const Case& c : cases) {
    const CutPartStatus got = cut_part_status(items[c.index], q);
    EXPECT_EQ(got.text, c.text) << c.index;
    EXPECT_EQ(got.accent, c.accent) << c.index;
  }
  EXPECT_EQ(cut_part_label(items[4]), "Fenster  05");
  detail::Spec spec;
  EXPECT_EQ(stored_detail_line(spec), "Mauerwerk 175 mm   ·   Mineralwolle 160 mm");
  spec.concrete = true;
  spec.wood = true;
  EXPECT_EQ(stored_detail_line(spec), "Stahlbeton 175 mm   ·   Holzfaser 160 mm");
  spec.system = detail::CoreSystem::clt;
  // The core is printed in whole millimetres, 120.4 as 120. The set system also wins over the
  // concrete flag, which is still true from above.
  spec.core = 120.4f;
  EXPECT_EQ(stored_detail_line(spec), "Brettsperrholz 120 mm   ·   Holzfaser 160 mm");
  // A set system names the core even over the concrete flag.
  spec.system = detail::CoreSystem::masonry;
  EXPECT_EQ(stored_detail_line(spec), "Mauerwerk 120 mm   ·   Holzfaser 160 mm");
}

TEST(SectionProperties, TryAndHeadLine) {
  const Items items = square();
  EXPECT_EQ(head_height_line(items[4], items[4]), "Oberkante   +2,30 m über Fertigfußboden");
  EXPECT_FALSE(head_height_line(items[0], items[0])) << "a wall has no head line";

  Item higher = items[4];
  higher.height = 1.6;
  // The trial works on a constant list and returns a new one, so the stored items stay as they
  // were until the heights are applied.
  auto tried = try_part_heights(items, higher);
  ASSERT_TRUE(tried) << tried.error().text;
  EXPECT_EQ(std::find_if(tried->begin(), tried->end(), [](const Item& i) { return i.id == 5; })->height, 1.6);
  // The first argument is the edited copy and the second the stored item; the line appears only
  // while the two agree.
  EXPECT_FALSE(head_height_line(higher, items[4])) << "changed: the apply row instead";
}

// An activation asked for in one frame is carried out in the next, so each button press below
// takes a frame with a label and then one without.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(700, 900), "Schnitteigenschaften", ImVec2(340, 860)};
  void operator()(const std::function<void()>& draw, const char* activate = nullptr) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(ImGui::GetID(activate));
      draw();
    });
  }
};

TEST(SectionProperties, ApplyRowRefusesAFailedTrial) {
  Frames f;
  const grundlage::Result<Items> failed = grundlage::fail("Öffnung passt nicht.");
  PartHeightsClick click{};
  const auto row = [&] {
    // The row reports none in frames without a click, so only a real click is stored; otherwise a
    // later idle frame would wipe it out.
    if (const PartHeightsClick now = section_part_apply_row(failed); now != PartHeightsClick::none)
      click = now;
  };
  f(row);
  f(row, "Höhen anwenden");
  f(row);
  EXPECT_EQ(click, PartHeightsClick::none) << "disabled while the dependent geometry rejects the heights";
  // Resetting must stay possible while applying is disabled, as it is the way back from heights
  // that do not fit.
  f(row, "Zurücksetzen");
  f(row);
  EXPECT_EQ(click, PartHeightsClick::reset);
}

}  // namespace
