// The tool bar's widths and groups, the hint line's texts by width and state, and in headless frames a tool
// button that switches the tool only while editing is enabled.
#include "ortval-plan/src/fenster/studio/leisten/bars.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace {
using namespace ortval;
using namespace ortval::studio;

// The expected widths are written as the formula itself: the bar's width less a fixed share, split
// over the eleven tools, then held between 35 and 72.
TEST(PlanBars, ToolBarWidthsAndGroups) {
  struct Case {
    float width;
    bool narrow;
    float button;
  };
  // 789 and 790 sit on either side of the switch to the wide layout, which takes off more, so the
  // button shrinks from about 55.7 to 48.9 there. The last two rows hit the limits: (2000 - 252) /
  // 11 is about 159 and is cut to 72, (500 - 176) / 11 is about 29.5 and is raised to 35.
  for (const Case& c : {Case{789, true, (789 - 176) / 11.0f},
                        Case{790, false, (790 - 252) / 11.0f},
                        Case{2000, false, 72},
                        Case{500, true, 35}}) {
    const ToolBarLayout l = tool_bar_layout(c.width);
    EXPECT_EQ(l.narrow, c.narrow) << c.width;
    EXPECT_FLOAT_EQ(l.button_width, c.button) << c.width;
  }
  std::string groups;
  // Joins labels and separators into one string, so a tool added, moved or regrouped shows up in a
  // single comparison. The narrow bar has no separators at any index.
  for (std::size_t i = 0; i < bar_tools().size(); ++i) {
    if (separator_before(i, false)) groups += " | ";
    groups += std::string(bar_tools()[i].label) + ",";
    EXPECT_FALSE(separator_before(i, true));
  }
  EXPECT_EQ(groups, "Auswahl, | Wand,Raum,Tür,Fenster, | Linie,Kreis,Maß, | Leuchte,Luft, | Hand,");
}

TEST(PlanBars, HintTextsByStateAndWidth) {
  struct Case {
    const char* what;
    std::function<void(app::EditorState&)> set;
    float width;
    // Empty means that the cell shows no hint at all.
    std::optional<std::string> hint;
  };
  const auto proposal = [](app::EditorState& s) { s.project_view.open_proposal.emplace(); };
  const auto chain_tool_drawing = [](app::EditorState& s) {
    s.view.tool = app::EditorTool::WallRectangle;
    s.project_view.chain_start = gebaeude::Pt{1, 1};
  };
  // Typed input outranks the width limit: it still shows at 300, where the selection tool's word
  // is already gone at 380.
  const auto typing = [](app::EditorState& s) {
    s.view.tool = app::EditorTool(0);
    s.project_view.typed_length = "3,25";
  };
  // The widths pin both limits: 660 still gives the short word and 661 the full text, 381 still
  // gives a word and 380 none.
  const Case cases[] = {
      {"proposal, short", proposal, 500, "Vorschau"},
      {"proposal, full", proposal, 700, "Vorschlag rechts prüfen"},
      {"3D, short", [](app::EditorState& s) { s.view.three_d_mode = true; }, 500, "3D"},
      {"chain, short", chain_tool_drawing, 500, "Wandzug"},
      {"chain, full", chain_tool_drawing, 661, "Nächster Punkt oder Maß   ·   Esc beendet"},
      {"select at 660", [](app::EditorState&) {}, 660, "Auswahl"},
      {"select at 380", [](app::EditorState&) {}, 380, std::nullopt},
      {"door, full",
       [](app::EditorState& s) { s.view.tool = app::EditorTool(3); },
       900,
       "Position anklicken   ·   Esc beendet"},
      {"dim, full",
       [](app::EditorState& s) { s.view.tool = app::EditorTool(5); },
       900,
       "Ersten Punkt setzen   ·   Umschalt für Achsen"},
      {"pan, short", [](app::EditorState& s) { s.view.tool = app::EditorTool::Pan; }, 381, "Verschieben"},
      {"typed at 300", typing, 300, "3,25   Enter"},
  };
  for (const Case& c : cases) {
    // A fresh state per case keeps settings from leaking, and the two select cases rely on its
    // default tool.
    app::EditorState s;
    c.set(s);
    EXPECT_EQ(hint_cell_text(s, c.width), c.hint) << c.what;
  }
  app::EditorState s;
  EXPECT_EQ(pointer_text({1.25, -3}), "X  1,250     Y  -3,000  m");
  EXPECT_FALSE(object_count_text(s, 889));
  s.document.items.resize(3);
  EXPECT_EQ(object_count_text(s, 890), "3 Objekte");
  s.project_view.open_proposal.emplace();
  // The document still holds three items, so a count of five can only come from the proposal.
  s.project_view.open_proposal->items.resize(5);
  EXPECT_EQ(object_count_text(s, 890), "5 Objekte") << "the proposal's items while it is shown";
}

TEST(PlanBars, ToolButtonFollowsEditingEnabled) {
  plattform::testing::HeadlessWindow w({1200, 300}, "Leiste", {1100, 200});
  for (bool editing : {false, true}) {
    app::EditorState s;
    auto frame = [&](bool press) {
      // The id must match the button's label and its enclosing scope; otherwise the press reaches
      // nothing and the enabled round fails.
      if (press) w.activate(w.id("##toolwallWand", {"werkzeugleiste"}));
      w.frame([&] { show_tool_bar(s, app::WindowCalls{}, editing, {}, {}); });
    };
    frame(true);
    frame(false);
    EXPECT_EQ(s.view.tool, editing ? 0 : app::EditorTool::Select) << editing;
  }
}

}  // namespace
