// When the side panel beside the plan is shown: the forced cases, the room left beside the rail, and
// what there is to show.
#include <functional>

#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

// The widths fit together once the rail is taken off: 990 less 72 leaves 918 and is too narrow,
// while 940 without a rail is enough.
TEST(RightPanel, ShownByRoomBesideTheRailAndWhatThereIsToShow) {
  const auto nothing = [](app::EditorState&) {};
  const auto selected = [](app::EditorState& s) { s.project_view.selection.item = 1; };
  struct Case {
    const char* name;
    float width;
    // 0 switches the panel off, 1 switches it on, and 2 decides by room and content. 1 shows it
    // even at a width of 600 with nothing to show, and 0 yields to an open proposal or a held
    // detail panel.
    std::uint8_t setting;
    std::function<void(app::EditorState&)> make;
    bool shown;
  } cases[] = {
      {"element selected, rail of 72", 1366, 2, selected, true},
      {"nothing to show", 1366, 2, nothing, false},
      {"a drawing tool", 1366, 2, [](app::EditorState& s) { s.view.tool = app::EditorTool(0); }, true},
      {"multiple selection",
       1366,
       2,
       [](app::EditorState& s) {
         s.project_view.plan_interaction.selected = {1, 2};
       },
       true},
      {"too narrow beside the rail", 990, 2, selected, false},
      {"output open: no rail below 1230",
       960,
       2,
       [](app::EditorState& s) {
         // 960 is less than the refused 990, yet the panel shows, because no rail takes room here.
         s.project_view.selection.item = 1;
         s.view.views.plan_output_view = true;
       },
       true},
      {"rail hidden",
       940,
       2,
       [](app::EditorState& s) {
         s.project_view.selection.item = 1;
         s.view.navigation_mode = "Aus";
       },
       true},
      {"expanded rail",
       1100,
       2,
       [](app::EditorState& s) {
         s.project_view.selection.item = 1;
         // With the narrow rail 1100 would leave 1028, more than the 940 accepted above. The
         // refusal therefore comes from the greater width of the rail with text.
         s.view.navigation_mode = "Text";
       },
       false},
      {"house in 3D",
       1366,
       2,
       [](app::EditorState& s) {
         s.document.model = std::move(fixtures::house_of(1).model);
         s.view.three_d_mode = true;
       },
       true},
      {"house in 3D with the detail panel",
       1366,
       2,
       [](app::EditorState& s) {
         s.document.model = std::move(fixtures::house_of(1).model);
         s.view.three_d_mode = true;
         // An open detail panel hides this one although the house alone would show it. The flag
         // for a held panel in the last case works the other way round.
         s.project_view.detail_focus.open = true;
       },
       false},
      {"switched off", 1920, 0, selected, false},
      {"switched on", 600, 1, nothing, true},
      {"a proposal overrides off",
       600,
       0,
       [](app::EditorState& s) { s.project_view.open_proposal = app::PlanProposal{}; },
       true},
      {"a held detail panel overrides off",
       600,
       0,
       [](app::EditorState& s) { s.project_view.detail_focus.hold = true; },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh state, so a selection or proposal cannot leak into the next
    // one.
    app::EditorState s;
    c.make(s);
    EXPECT_EQ(right_panel_visible(s, c.width, c.setting), c.shown);
  }
}

}  // namespace
}  // namespace ortval::studio
