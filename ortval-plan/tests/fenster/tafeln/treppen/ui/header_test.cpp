// The stair panel's heading: the state label by the first rule that applies, and when the storey pair
// may be chosen; the row drawn in a headless frame.
#include "ortval-plan/src/fenster/tafeln/treppen/ui/header.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <limits>
#include <string_view>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/window.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::treppen {
namespace {

// The design is changed step by step, so each expectation rests on the edits above it. The label
// rules rank removal before an open proposal, and the proposal before equality with the stored
// stair; what is left is "Vorschau". The pair choice needs a current stair equal to the stored one
// and no running stair job.
TEST(StairHeader, StateLabelsAndPairChoice) {
  app::EditorState s;
  treppe::StairDesign d;
  d.current = stufen::Stair{
      .lower = 0, .start = {0, 0}, .end = {4, 0}, .width = 1.0, .rises = 16, .covered = 9, .margin = 0.1};
  EXPECT_EQ(stair_state_label(d), "Vorschau");  // no stored stair
  EXPECT_FALSE(stair_pair_choice_enabled(d, s.session));
  d.reference.stair = d.current;
  EXPECT_EQ(stair_state_label(d), "Modellstand");
  EXPECT_TRUE(stair_pair_choice_enabled(d, s.session));
  s.session.jobs.stair_job_running = true;
  EXPECT_FALSE(stair_pair_choice_enabled(d, s.session));
  s.session.jobs.stair_job_running = false;

  d.current.covered = 10;  // differs only in the covered treads
  EXPECT_EQ(stair_state_label(d), "Vorschau");
  EXPECT_FALSE(stair_pair_choice_enabled(d, s.session));
  d.proposed = d.current;
  EXPECT_EQ(stair_state_label(d), "KI-Entwurf");
  // The proposal is still set here, so the label proves that removal outranks it.
  d.remove = true;
  EXPECT_EQ(stair_state_label(d), "Rückbau");
  // Stored and current stair agree again and no job runs, so this refusal can only come from the
  // removal or the proposal, which are both still set.
  d.current = *d.reference.stair;
  EXPECT_FALSE(stair_pair_choice_enabled(d, s.session));

  // Both must be cleared first, or their labels would hide the result of the comparison below.
  d.remove = false;
  d.proposed.reset();
  d.current.width = std::numeric_limits<double>::quiet_NaN();
  d.reference.stair = d.current;
  EXPECT_EQ(stair_state_label(d), "Vorschau");  // a NaN equals nothing
}

TEST(StairHeader, DrawsOnTheExampleStair) {
  app::EditorState s;
  ASSERT_TRUE(load_example_stair(s, app::WindowCalls{}));
  ASSERT_TRUE(s.project_view.stair_design);
  plattform::testing::HeadlessWindow gui({700, 300});
  // Dear ImGui keeps a new window without a given size hidden for its first frame while it
  // measures the content; the second pass draws it at a known size.
  for (int k = 0; k < 2; ++k) {
    gui.bare([&] {
      ImGui::Begin("Treppe");
      show_stair_panel_header(s, app::WindowCalls{});
      ImGui::End();
    });
  }
  EXPECT_TRUE(s.project_view.stair_design);
  EXPECT_EQ(s.project_view.stair_design->current.lower, 0u);
}

// The cube at the right end of the heading leaves the stair workspace for the 3D view of the adopted state:
// default tool, no focus, zoom 0.98; the design itself is kept.
TEST(StairHeader, CubeShowsTheAdoptedStateIn3d) {
  app::EditorState s;
  ASSERT_TRUE(load_example_stair(s, app::WindowCalls{}));
  s.view.views.stair_design_view = true;
  s.view.tool = app::EditorTool(3);
  s.view.view3d.camera.zoom = 2.5f;
  s.view.view3d.camera.focus_target = app::OrbitFocus{1, 2, 1.5f};
  std::optional<std::shared_ptr<raumansicht::SceneWindow>> pane = raumansicht::new_view_3d_state();
  // Taken before the first frame, so that it can show both that drawing alone leaves the scene as
  // it is and that the click renews it.
  const std::uint64_t revision = (*pane)->revision;
  plattform::testing::HeadlessWindow gui({1400, 900});
  // Stays outside the window until a frame has found the side panel; the check on cube.x then
  // stops the test before it clicks into nothing.
  ImVec2 cube{-100, -100};
  const auto frame = [&](ImVec2 mouse, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseDown[0] = down;
    const bool shown = gui.bare([&] {
      ImGui::SetNextWindowPos({0, 0});
      ImGui::SetNextWindowSize({1400, 900});
      ImGui::Begin("Rahmen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
      const bool shown = show_stair_workspace(s, app::WindowCalls{}, pane, {0, 0}, {1400, 900});
      ImGui::End();
      // Child windows carry their parent's name before a slash, so only the part after the last
      // slash is compared. Without a slash, rfind gives npos, npos + 1 wraps to 0 and the whole
      // name is used. Windows not drawn in this frame are skipped through Active.
      for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (const std::string_view name = w->Name;
            w->Active && name.substr(name.rfind('/') + 1).starts_with("##seite_"))
          cube = {w->WorkRect.Max.x - 16, w->WorkRect.Min.y + 12};
      return shown;
    });
    return shown;
  };
  ASSERT_TRUE(frame({-100, -100}, false));
  ASSERT_TRUE(frame({-100, -100}, false));
  EXPECT_FALSE(s.view.three_d_mode) << "no request without a click";
  EXPECT_EQ((*pane)->revision, revision);
  ASSERT_GT(cube.x, 1000);
  // Hover, press and release each get a frame of their own, because a default Dear ImGui button
  // reports its click on release while the mouse is still over it.
  frame(cube, false);
  frame(cube, true);
  frame(cube, false);
  EXPECT_TRUE(s.view.three_d_mode);
  EXPECT_FALSE(s.view.views.stair_design_view);
  EXPECT_EQ(s.view.tool, app::EditorTool::Select);
  EXPECT_EQ(s.view.view3d.camera.zoom, 0.98f);
  EXPECT_FALSE(s.view.view3d.camera.focus_target);
  EXPECT_GT((*pane)->revision, revision) << "the editor's pane builds its scene anew";
  EXPECT_TRUE(s.project_view.stair_design);
}

}  // namespace
}  // namespace ortval::treppen
