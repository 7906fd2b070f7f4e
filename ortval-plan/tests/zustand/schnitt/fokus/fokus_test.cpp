// The cached building section and the focused section element.
#include "ortval-plan/src/zustand/schnitt/fokus/fokus.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/house_items.hpp"

namespace ortval::kontrolle {
namespace {

using gebaeude::Axis;

TEST(SectionCache, ChoosesTheLineAndCutsOnlyWhenLineOrItemsChange) {
  app::EditorState state;
  schnitt_ui::SectionViewState view;
  SectionCheckState section;
  // An empty storey: the middle line of the 12 × 8 box, 1 m beyond it.
  const SectionCut empty = compute_building_section(state, view, section);
  EXPECT_EQ(std::pair(empty.start, empty.end), std::pair(gebaeude::Pt{-1, 4}, gebaeude::Pt{13, 4}));
  EXPECT_TRUE(empty.walls.empty());

  state.document.items = fixtures::four_walls(1);
  const SectionCut walls = compute_building_section(state, view, section);
  EXPECT_EQ(std::pair(walls.start, walls.end), std::pair(gebaeude::Pt{-1, 5}, gebaeude::Pt{11, 5}));
  EXPECT_EQ(walls.walls.size(), 2u);
  EXPECT_EQ(section.cuts, 2u);
  compute_building_section(state, view, section);
  EXPECT_EQ(section.cuts, 2u) << "same line and items: served from the cache";

  // The project's line wins over the walls, the view's pending line over both.
  state.document.model.section = Axis{{10.65, 9.1}, {10.65, 1.02}};
  EXPECT_EQ(compute_building_section(state, view, section).start, (gebaeude::Pt{10.65, 9.1}));
  view.pending = Axis{{5, -1}, {5, 11}};
  EXPECT_EQ(compute_building_section(state, view, section).start, (gebaeude::Pt{5, -1}));
  EXPECT_EQ(section.cuts, 4u);
  // Any change of any item field cuts again; the tiniest move does too.
  for (const auto change : {+[](gebaeude::Item& w) { w.a.x += 1e-12; },
                            +[](gebaeude::Item& w) { w.back_swing = true; },
                            +[](gebaeude::Item& w) { w.host = 9; }}) {
    const std::size_t before = section.cuts;
    change(state.document.items[2]);
    compute_building_section(state, view, section);
    EXPECT_EQ(section.cuts, before + 1);
  }
  state.document.items.pop_back();
  compute_building_section(state, view, section);
  EXPECT_EQ(section.cuts, 8u);
}

TEST(SectionFocus, KeepsACutFocusElsePrefersTheFirstWindow) {
  app::EditorState state;
  schnitt_ui::SectionViewState view;
  SectionCheckState section;
  state.document.items = fixtures::four_walls(1);
  state.document.items.push_back(
      fixtures::window(7, {10, 4}, {10, 6}, 2));  // in the east wall, which the line cuts
  view.pending = Axis{{-1, 5}, {11, 5}};
  state.project_view.detail_focus.open = true;
  state.project_view.detail_focus.junction = 2;

  focus_first_section_element(state, view, section);
  EXPECT_TRUE(section.focused);
  EXPECT_EQ(section.focus_id, 7u);
  EXPECT_EQ(state.project_view.selection.item, 7u);
  EXPECT_EQ(state.project_view.selection.copy, state.document.items.back());
  EXPECT_FALSE(state.project_view.detail_focus.open);
  EXPECT_EQ(state.project_view.detail_focus.junction, 0u);

  // A focused wall that is still cut stays, although a window is cut too.
  section.focus_id = 4;
  focus_first_section_element(state, view, section);
  EXPECT_EQ(state.project_view.selection.item, 4u);
  // A focus no longer cut gives way to the window.
  section.focus_id = 1;
  focus_first_section_element(state, view, section);
  EXPECT_EQ(state.project_view.selection.item, 7u);

  // While the editor shows an open proposal the selection is the proposal's copy of the item.
  state.project_view.open_proposal.emplace();
  state.project_view.open_proposal->items = state.document.items;
  state.project_view.open_proposal->items.back().sill = 0.4;
  focus_first_section_element(state, view, section);
  ASSERT_TRUE(state.project_view.selection.copy);
  EXPECT_EQ(state.project_view.selection.copy->sill, 0.4);
  state.project_view.open_proposal.reset();

  // Nothing cut: no selection and no focus.
  view.pending = Axis{{20, 20}, {30, 20}};
  focus_first_section_element(state, view, section);
  EXPECT_TRUE(state.project_view.selection.empty());
  EXPECT_FALSE(section.focused);
}

}  // namespace
}  // namespace ortval::kontrolle
