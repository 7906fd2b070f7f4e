// The build-up tab drawn headless for every junction kind, editable and not, with and without the fit
// warning: every frame closes its toolkit stacks and the working copy stays as it was.
#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/buildup_tab.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/queue_controls.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;

detail::Basis wall_basis(float thickness) {
  detail::Basis b;
  b.id = b.wall = 1;
  b.thickness = thickness;
  b.area = 25;
  return b;
}

// One frame of the tab in a window filling the display.
void frame(plattform::testing::HeadlessWindow& gui, const fixtures::HouseFixture& f, std::uint8_t kind,
           bool editable, detail::Spec& working, const detail::Spec& reference, const detail::Basis& target) {
  gui.bare([&] {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({380, 1400});
    ImGui::Begin("Aufbau", nullptr, ImGuiWindowFlags_NoDecoration);
    detail::show_buildup_tab(editable, f.model, kind, f.working, working, reference, target);
    ImGui::End();
  });
}

TEST(BuildupTab, EveryKindDrawsWithoutChangingTheWorkingCopy) {
  plattform::testing::HeadlessWindow gui({400, 1400});
  auto f = fixtures::house_of(2, 0);
  const detail::Spec reference;
  for (std::uint8_t kind = 0; kind < 5; ++kind)
    for (bool editable : {true, false}) {
      detail::Spec working = reference;
      frame(gui, f, kind, editable, working, reference, wall_basis(editable ? 360 : 370));
      EXPECT_EQ(working, reference) << int(kind);
    }
}

TEST(BuildupTab, MaterialSelectorsOnALineOfOneColumnStopTheProgram) {
  EXPECT_DEATH(
      {
        plattform::testing::HeadlessWindow gui({400, 300});
        detail::Spec working;
        gui.frame([&] {
          if (ImGui::BeginTable("eine", 1)) {
            ImGui::TableNextRow();
            detail::material_selectors(working);
            ImGui::EndTable();
          }
        });
      },
      "");
}

}  // namespace

namespace {

TEST(DetailQueueControls, PauseResumeAndClear) {
  app::DetailOrderState d;
  d.queue = {3, 4, 5};
  d.jobs[4] = {};
  d.jobs[9] = {};
  d.in_work = {9};
  d.schedule[4] = {};
  d.schedule[9] = {};
  // A slab-edge variant ordered for wall 4, and one whose order is in work.
  d.orders[4].variant = gebaeude::SlabEdgeVariant{40, 55, 1};
  d.orders[9].variant = gebaeude::SlabEdgeVariant{40, 55, 1};
  d.selected = 4;
  EXPECT_STREQ(detail::pause_button_label(d), "Pausieren");
  detail::toggle_detail_queue_pause(d);
  EXPECT_STREQ(detail::pause_button_label(d), "Warteliste starten");
  EXPECT_FALSE(d.selected);
  d.selected = 4;
  detail::toggle_detail_queue_pause(d);
  EXPECT_FALSE(d.paused);
  EXPECT_FALSE(d.selected);
  EXPECT_EQ(d.queue, (std::deque<std::uint32_t>{3, 4, 5}));
  // Clearing a paused queue: empty, not paused, the job in work kept with its schedule entry.
  d.paused = true;
  d.selected = 5;
  detail::clear_detail_queue(d);
  EXPECT_FALSE(d.selected);
  EXPECT_TRUE(d.queue.empty());
  EXPECT_FALSE(d.paused);
  EXPECT_STREQ(detail::pause_button_label(d), "Pausieren");
  EXPECT_EQ(d.jobs.size(), 1u);
  EXPECT_TRUE(d.jobs.contains(9));
  EXPECT_FALSE(d.schedule.contains(4));
  EXPECT_TRUE(d.schedule.contains(9));
  // The cleared order's variant goes with it, or a later plain order of wall 4 would send its values.
  EXPECT_FALSE(d.orders.contains(4));
  EXPECT_TRUE(d.orders.contains(9));
  // On an empty queue only the pick goes.
  d.selected = 9;
  detail::clear_detail_queue(d);
  EXPECT_FALSE(d.selected);
  EXPECT_TRUE(d.jobs.contains(9));
  EXPECT_TRUE(d.schedule.contains(9));
}

}  // namespace
