// The journal window's two views in headless frames: the history list and the changed fields of the
// selected step, a step gone from its list, and an empty journal.
#include "ortval-plan/src/fenster/bausatz/verlauf/panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::journal {
namespace {

using gebaeude::Item;

struct ThreeSteps : ::testing::Test {
  app::EditorState s;
  void SetUp() override {
    auto f = fixtures::house_of(1, 0);
    app::Items items = fixtures::four_walls(1);
    items.push_back(fixtures::window(11, {2, 0}, {3, 0}, 1));
    f.model.house.reset();
    app::install_project(s, items, f.model, "Test");
    // 1: one wall taller; 2: two walls thicker; 3: the window 300 mm along its wall, then undone.
    change([](app::Items& i) { i[0].height = 2.75; });
    change([](app::Items& i) { i[1].thick = 0.3, i[2].thick = 0.3; });
    change([](app::Items& i) { i[4].a.x += 0.3, i[4].b.x += 0.3; });
    undo_redo_command(s, ortval::app::WindowCalls{}, false);
  }
  template <class F>
  void change(F f) {
    app::Items items = s.document.items;
    f(items);
    ASSERT_TRUE(app::apply_checked_change(s, items));
  }
};

TEST_F(ThreeSteps, ViewsInHeadlessFrames) {
  plattform::testing::HeadlessWindow gui({1000, 800}, "Änderungsverlauf", {600, 700}, 0);
  JournalPanelState panel;
  auto frame = [&](float height) {
    gui.frame([&] {
      verlauf::show_journal_history(panel, s.document.history);
      verlauf::show_journal_changed_fields(panel, s.document.history, height);
    });
  };
  frame(400);
  EXPECT_EQ(panel.cached, s.document.history.undo.back().states);  // position 0 of the undo list
  panel.from_redo = true;
  frame(400);
  EXPECT_EQ(panel.cached, s.document.history.redo.back().states);
  panel.position = 5;  // gone: the hint instead, the cache kept
  frame(200);
  EXPECT_EQ(panel.cached, s.document.history.redo.back().states);

  JournalHistory empty;
  JournalPanelState fresh;
  gui.bare([&] {
    ImGui::Begin("leer");
    verlauf::show_journal_history(fresh, empty);
    verlauf::show_journal_changed_fields(fresh, empty, 400);
    ImGui::End();
  });
  EXPECT_FALSE(fresh.cached);
}

}  // namespace
}  // namespace ortval::journal
