// The heading rows' tool group and dictation language row drawn headless: undo and redo enabled by their
// stacks and acting on the journal, "KI parallel" only where the row leaves room, the language locked
// while a dictation runs.
#include "ortval-plan/src/fenster/studio/kopfwerkzeuge.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <set>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/voice_panel.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

struct Row {
  plattform::testing::HeadlessWindow headless{ImVec2(800, 200), "Kopf", {}, ImGuiWindowFlags_NoDecoration};
  // One frame with the row `width` points wide; a click at `click` when given.
  template <class Draw>
  void frame(float width, Draw draw, std::optional<ImVec2> click = {}) {
    ImGuiIO& io = ImGui::GetIO();
    if (click) io.MousePos = *click;
    for (int pass = 0; pass < (click ? 3 : 1); ++pass) {
      io.MouseDown[0] = click && pass == 1;
      headless.size = ImVec2(width, 60);
      headless.frame([&] { draw(); });
    }
  }
};

TEST(HeaderTools, UndoAndRedoFollowTheirStacks) {
  Row row;
  app::EditorState s;
  auto f = fixtures::house_of(1, 0);
  app::install_project(s, f.working, f.model, "Test");
  row.frame(400, [&] { show_header_tools(s, app::WindowCalls{}); });
  app::Items moved = s.document.items;
  moved[0].b.x += 1;
  ASSERT_TRUE(app::commit_model_change(s, moved, gebaeude::clone_model(s.document.model), false));
  ASSERT_EQ(s.document.history.undo.size(), 1u);
  // The undo button is the second from the right edge: 400 − padding − 32 − spacing − 32.
  const ImGuiStyle& st = ImGui::GetStyle();
  const float undo_x = 400 - st.WindowPadding.x - 32 - st.ItemSpacing.x - 16;
  row.frame(
      400, [&] { show_header_tools(s, app::WindowCalls{}); }, ImVec2(undo_x, st.WindowPadding.y + 15));
  EXPECT_TRUE(s.document.history.undo.empty());
  EXPECT_EQ(s.document.history.redo.size(), 1u);
  row.frame(
      400,
      [&] { show_header_tools(s, app::WindowCalls{}); },
      ImVec2(400 - st.WindowPadding.x - 16, st.WindowPadding.y + 15));
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  // A narrow row leaves the switch out; both variants draw.
  row.frame(150, [&] { show_detail_header_tools(s, app::WindowCalls{}); });
  row.frame(400, [&] { show_detail_header_tools(s, app::WindowCalls{}); });
}

// Undo and redo are the look's tool buttons, 32 × 30: no fill of their own while idle, the light hover fill
// and the pointing hand under the pointer, in a disabled area too.
TEST(HeaderTools, UndoRedoAreToolButtons) {
  Row row;
  app::EditorState s;
  const ImU32 hover_fill = IM_COL32(235, 241, 245, 255);
  ImVec2 min, max;
  std::set<ImU32> colours;
  const auto draw = [&] {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const int before = list->VtxBuffer.Size;
    show_undo_redo_button(s, app::WindowCalls{}, false, "Rückgängig");
    min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    colours.clear();
    for (int i = before; i < list->VtxBuffer.Size; ++i)
      colours.insert(list->VtxBuffer[i].col | IM_COL32_A_MASK);
  };
  ImGui::GetIO().MousePos = ImVec2(-100, -100);
  row.frame(400, draw);
  EXPECT_FLOAT_EQ(max.x - min.x, 32);
  EXPECT_FLOAT_EQ(max.y - min.y, 30);
  EXPECT_EQ(colours.size(), 1u) << "only the icon's ink while idle";
  ImGui::GetIO().MousePos = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
  row.frame(400, draw);
  row.frame(400, draw);
  EXPECT_TRUE(colours.contains(hover_fill));
  EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
}

TEST(HeaderTools, DictationLanguageLockedWhileDictating) {
  Row row;
  std::uint8_t language = 0;
  const ImGuiStyle& st = ImGui::GetStyle();
  const ImVec2 it(400 - st.WindowPadding.x - 4, st.WindowPadding.y + 6);
  row.frame(
      400, [&] { stuecke::show_dictation_language_row(language, 3, 0); }, it);
  EXPECT_EQ(language, 0);  // a dictation runs
  row.frame(
      400, [&] { stuecke::show_dictation_language_row(language, -1, 1); }, it);
  EXPECT_EQ(language, 1);
}

}  // namespace
}  // namespace ortval::studio
