// The storey strip: the removal button by storeys and width, the compact and exploded arrangements against
// the single-storey view, which writes rebuild the 3D scene, and the strip drawn headless.
#include "ortval-plan/src/fenster/studio/leiste/geschosse.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

// Only the model and its working items are filled, both from one fixture so that they match; view
// settings and history keep their defaults.
app::EditorState house(std::size_t storeys) {
  app::EditorState s;
  auto f = fixtures::house_of(storeys);
  s.document.model = f.model;
  s.document.items = f.working;
  return s;
}

TEST(StoreyStrip, RemovalButtonByStoreysAndWidth) {
  struct Case {
    const char* what;
    std::size_t storeys;  // 0: no building
    // The two-storey cases differ in this value alone: at 900 the button is 137 wide with text, at
    // 730 it shrinks to 34 and loses the text but stays enabled.
    float width;
    bool enabled;
    float button;
    bool text;
  } cases[] = {
      {"no building", 0, 900, false, 137, false},
      {"one storey", 1, 900, false, 137, false},
      {"two storeys, wide", 2, 900, true, 137, true},
      {"two storeys, narrow", 2, 730, true, 34, false},
  };
  for (const Case& c : cases) {
    // Zero storeys takes a default state instead of calling the fixture, so the strip's content
    // must also cope with an empty model.
    app::EditorState s = c.storeys ? house(c.storeys) : app::EditorState{};
    const StoreyStripContent content = storey_strip_content(s, c.width);
    EXPECT_EQ(content.remove_enabled, c.enabled) << c.what;
    EXPECT_FLOAT_EQ(content.remove_width, c.button) << c.what;
    EXPECT_EQ(!content.remove_text.empty(), c.text) << c.what;
    // The hover text is checked for disabled buttons only; the enabled cases leave it open.
    if (!c.enabled) {
      EXPECT_EQ(content.remove_hover, "Das Erdgeschoss bleibt erhalten.") << c.what;
    }
  }
  // The expected text is built with storey_label, so a change to the label format does not break
  // this check.
  const StoreyStripContent two = storey_strip_content(house(2), 900);
  EXPECT_EQ(two.remove_text, gebaeude::storey_label(house(2).document.model, 1) + " löschen");
}

TEST(StoreyStrip, ArrangementAgainstTheSingleStoreyView) {
  app::EditorState s = house(2);
  // Zoom, pan and yaw start away from the values a reset would give, so the checks below can tell
  // a reset from an untouched field.
  s.view.view3d.single_storey = true;
  s.view.view3d.camera.zoom = 4;
  s.view.view3d.camera.pan_x = 0.3f;
  s.view.view3d.camera.yaw = 0.2f;
  const StoreyStripContent single = storey_strip_content(s, 900);
  EXPECT_FALSE(single.compact || single.exploded || single.slider || single.roof);

  // The call returns the spacing and leaves storing it to apply_storey_view: further down,
  // applying exploded_spacing still counts as a change.
  EXPECT_FLOAT_EQ(choose_storey_arrangement(s.view, true), exploded_spacing);
  EXPECT_FALSE(s.view.view3d.single_storey);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.zoom, 1);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.pan_x, 0);
  EXPECT_FLOAT_EQ(s.view.view3d.camera.yaw, 0.2f);  // the angles stay

  // Only a changed value builds the scene anew.
  std::optional<std::shared_ptr<raumansicht::SceneWindow>> pane =
      std::make_shared<raumansicht::SceneWindow>();
  const std::uint64_t revision = (*pane)->revision;
  // Passing the view's own current values back must report no change and leave the revision alone.
  EXPECT_FALSE(apply_storey_view(s.view, pane, s.view.view3d.storey_spacing_m, s.view.view3d.show_roof));
  EXPECT_EQ((*pane)->revision, revision);
  EXPECT_TRUE(apply_storey_view(s.view, pane, exploded_spacing, s.view.view3d.show_roof));
  EXPECT_GT((*pane)->revision, revision);
  EXPECT_TRUE(storey_strip_content(s, 900).exploded);
  // Width decides here too: at 600 the slider is left out although the exploded spacing is set.
  EXPECT_FALSE(storey_strip_content(s, 600).slider);
  // The spacing is already applied, so the roof switch alone has to count as a change.
  EXPECT_TRUE(apply_storey_view(s.view, pane, exploded_spacing, !s.view.view3d.show_roof));
}

TEST(StoreyStrip, DrawsHeadlessWithAndWithoutABuilding) {
  plattform::testing::HeadlessWindow gui(
      {1200, 200}, "leiste", {}, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  for (std::size_t storeys : {0, 3}) {
    app::EditorState s = storeys ? house(storeys) : app::EditorState{};
    std::optional<std::shared_ptr<raumansicht::SceneWindow>> pane;
    // Starts as true so that the false expected below can only come from the strip's return value.
    bool removal = true;
    for (int i = 0; i < 2; ++i) {
      gui.frame([&] { removal = show_storey_strip(s, app::WindowCalls{}, pane); });
    }
    EXPECT_FALSE(removal);
    EXPECT_FLOAT_EQ(s.view.view3d.storey_spacing_m, 0);
  }
}

// The removal button and the arrangement are parted by the toolkit's separator line, not by a glyph.
TEST(StoreyStrip, PartsRemovalAndArrangementByASeparator) {
  plattform::testing::HeadlessWindow gui(
      {1200, 200}, "leiste", {}, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  app::EditorState s = house(2);
  std::optional<std::shared_ptr<raumansicht::SceneWindow>> pane;
  int separator_vertices = 0;
  gui.frame([&] {
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Counting starts behind the vertices already in the list, so the window's own border cannot
    // pass for the separator.
    const int first = list->VtxBuffer.Size;
    show_storey_strip(s, app::WindowCalls{}, pane);
    const ImU32 separator = ImGui::GetColorU32(ImGuiCol_Separator);
    for (int i = first; i < list->VtxBuffer.Size; ++i)
      separator_vertices += list->VtxBuffer[i].col == separator;
  });
  // One line yields several vertices, so the test asks for some rather than a fixed number.
  EXPECT_GT(separator_vertices, 0);
}

}  // namespace
}  // namespace ortval::studio
