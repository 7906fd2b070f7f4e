// The stair panel's heading: the state label by the first rule that applies, and when the storey pair
// may be chosen; the row drawn in a headless frame.
#include "ortval-plan/src/treppen_ui/header.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <limits>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/app/project.hpp"
#include "ortval-plan/src/treppen_ui/start.hpp"

namespace ortval::treppen_ui {
namespace {

TEST(StairHeader, StateLabelsAndPairChoice) {
  app::EditorState s;
  treppe::StairDesign d;
  d.current = stufen::Stair{.lower = 0, .start = {0, 0}, .end = {4, 0}, .width = 1.0, .rises = 16, .covered = 9, .margin = 0.1};
  EXPECT_EQ(stair_state_label(d), "Vorschau");  // no stored stair
  EXPECT_FALSE(stair_pair_choice_enabled(d, s));
  d.reference.stair = d.current;
  EXPECT_EQ(stair_state_label(d), "Modellstand");
  EXPECT_TRUE(stair_pair_choice_enabled(d, s));
  s.jobs.stair_job_running = true;
  EXPECT_FALSE(stair_pair_choice_enabled(d, s));
  s.jobs.stair_job_running = false;

  d.current.covered = 10;  // differs only in the covered treads
  EXPECT_EQ(stair_state_label(d), "Vorschau");
  EXPECT_FALSE(stair_pair_choice_enabled(d, s));
  d.proposed = d.current;
  EXPECT_EQ(stair_state_label(d), "KI-Entwurf");
  d.remove = true;
  EXPECT_EQ(stair_state_label(d), "Rückbau");
  d.current = *d.reference.stair;
  EXPECT_FALSE(stair_pair_choice_enabled(d, s));

  d.remove = false;
  d.proposed.reset();
  d.current.width = std::numeric_limits<double>::quiet_NaN();
  d.reference.stair = d.current;
  EXPECT_EQ(stair_state_label(d), "Vorschau");  // a NaN equals nothing
}

TEST(StairHeader, DrawsOnTheExampleStair) {
  app::EditorState s;
  ASSERT_TRUE(load_example_stair(s));
  ASSERT_TRUE(s.stair_design);
  plattform::gui::HeadlessGui gui(700, 300);
  for (int k = 0; k < 2; ++k) {
    gui.begin_frame();
    ImGui::Begin("Treppe");
    show_stair_panel_header(s);
    ImGui::End();
    gui.end_frame();
  }
  EXPECT_TRUE(s.stair_design);
  EXPECT_EQ(s.stair_design->current.lower, 0u);
}

}  // namespace
}  // namespace ortval::treppen_ui
