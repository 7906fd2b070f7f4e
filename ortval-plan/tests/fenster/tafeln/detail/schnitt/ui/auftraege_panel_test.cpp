// The "Detail-KI" panel: its texts for free, queued and reviewed junctions and for each scope, and the
// panel drawn headless in each of its states.
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/auftraege_panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>

#include "Grundlage/tests/support/jobs.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/querschnitt/auftraege.hpp"
#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::schnitt_ui;
using namespace ortval::detail;

// Provides both tests with a room whose section line at x = 4.5 runs through window 5 (x from 4 to
// 5.2), which leaves two junctions free to order. The first test moves one editor state through
// free, queued, in progress and ready for review, comparing texts and drawing the panel along the
// way, so its blocks depend on their order. An order can be under way in two places, in_progress
// in the project view and running in the DetailOrderRun, and the test sets one after the other.
// The second test checks when Enter may start orders.
app::EditorState room_state() {
  app::EditorState state;
  state.document.items = fixtures::four_walls(1);
  for (auto& it : state.document.items) it.thick = 0.365;
  auto w = fixtures::window(5, {4, 0}, {5.2, 0}, 1);
  w.thick = 0.365;
  state.document.items.push_back(w);
  state.document.model.section = gebaeude::Axis{{4.5, -1}, {4.5, 11}};
  return state;
}

TEST(DetailOrderPanel, TextsByState) {
  plattform::testing::HeadlessWindow gui({1200, 300}, "Detail-KI", {}, ImGuiWindowFlags_NoDecoration);
  app::EditorState state = room_state();
  SectionViewState view;
  detail::DetailOrderRun run;
  // Computed once for the whole test: neither the items nor the section line change afterwards, so
  // the cut ids stay valid.
  const auto components = querschnitt::distinct_cut_ids(kontrolle::compute_section_cut(
      state.document.items, state.document.model.section->a, state.document.model.section->b));
  const auto draw = [&] {
    gui.frame([&] { show_detail_order_panel(state, app::WindowCalls{}, view, components, run); });
  };
  draw();
  auto text = detail_order_panel_text(state, view, components);
  EXPECT_EQ(text.open, 2u);
  EXPECT_EQ(text.start, "2 × ausarbeiten");
  // The scope row: "Auswahl" orders the selected components' junctions, "Im Schnitt" all cut ones.
  const auto press = [&](const char* label) {
    gui.press(gui.id(label),
              [&] { show_detail_order_panel(state, app::WindowCalls{}, view, components, run); });
  };
  press("Auswahl");
  EXPECT_TRUE(view.orders_for_selection);
  press("Im Schnitt");
  EXPECT_FALSE(view.orders_for_selection);

  view.orders_for_selection = true;  // nothing selected
  text = detail_order_panel_text(state, view, components);
  // With the scope on the selection and nothing selected, no junction is left to order, so the
  // start caption is missing and the fallback text takes its place.
  EXPECT_FALSE(text.start);
  EXPECT_EQ(text.fallback, "Kein freier Anschluss");

  view.orders_for_selection = false;
  ASSERT_EQ(querschnitt::start_detail_orders(state, querschnitt::OrderScope::section, components), 2u);
  // The queue waits 3 s before the first of them starts.
  ASSERT_TRUE(state.project_view.detail_orders.next_start);
  EXPECT_NEAR(std::chrono::duration<double>(*state.project_view.detail_orders.next_start -
                                            std::chrono::steady_clock::now())
                  .count(),
              3.0,
              0.5);
  EXPECT_EQ(detail_order_panel_text(state, view, components).fallback, "Auftrag vorgemerkt");
  EXPECT_EQ(order_counts_line(state.project_view), "2 warten   /   0 zur Prüfung");
  draw();

  // Moves on by hand instead of waiting out the 3 s: one of the two orders leaves the queue and 5
  // is marked as in progress.
  state.project_view.detail_orders.queue.pop_front();
  state.project_view.detail_orders.in_progress = 5;
  const auto now = std::chrono::steady_clock::now();
  // Only in_progress is set and run is still empty, so there is no start time and the part for the
  // seconds stays blank.
  EXPECT_EQ(running_order_line(state.project_view, run, now), "Fenster 05   ·   ");
  draw();
  state.project_view.detail_orders.in_progress.reset();
  // The editor's running order shows the whole seconds since its start.
  grundlage::testing::Release release;
  run.running = detail::RunningDetailOrder{
      5, {}, grundlage::testing::held_job(release, detail::DetailOrderOutcome()), {}, 1};
  // The basis comes from the jobs entry made when the orders were started; at would throw if order
  // 5 had none.
  run.running->order.source.basis = state.project_view.detail_orders.jobs.at(5).basis;
  // 12.9 s gives "12 s", as the seconds are cut and not rounded.
  run.running->started = now - std::chrono::milliseconds(12900);
  EXPECT_EQ(running_order_line(state.project_view, run, now), "Fenster 05   ·   12 s");
  run.running->started = now;
  EXPECT_EQ(running_order_line(state.project_view, run, now), "Fenster 05   ·   0 s");
  draw();
  run.running.reset();
  // A pending proposal takes over the panel's text although an order is still queued: "Vorschläge
  // prüfen" instead of "Auftrag vorgemerkt". The count line shows both, one left of the two queued
  // and one to review.
  state.project_view.detail_orders.pending.insert(5);
  text = detail_order_panel_text(state, view, components);
  EXPECT_TRUE(text.review_button);
  EXPECT_EQ(text.fallback, "Vorschläge prüfen");
  EXPECT_EQ(order_counts_line(state.project_view), "1 warten   /   1 zur Prüfung");
  draw();
}

TEST(DetailOrderPanel, EnterStartsTheOrdersOnlyWhenTheEditorIsFree) {
  plattform::testing::HeadlessWindow gui({1200, 300});
  app::EditorState state = room_state();
  const SectionViewState view;
  const auto components = querschnitt::distinct_cut_ids(kontrolle::compute_section_cut(
      state.document.items, state.document.model.section->a, state.document.model.section->b));
  const auto press_enter = [&] {
    gui.bare([&] {
      ImGui::Begin("Detail-KI");
      // No key is sent to the window; the last argument, true, tells the button that Enter was
      // pressed.
      show_elaborate_button(state, view, components, "2 × ausarbeiten", true);
      show_detail_order_buttons(state, app::WindowCalls{});
      ImGui::End();
    });
  };
  // An open proposal means the editor is not free, so the same call that later queues two orders
  // must queue none here.
  state.project_view.open_proposal.emplace();
  press_enter();
  EXPECT_TRUE(state.project_view.detail_orders.queue.empty());
  state.project_view.open_proposal.reset();
  press_enter();
  EXPECT_EQ(state.project_view.detail_orders.queue.size(), 2u);
  // Starting orders by Enter leaves the view of the detail orders closed.
  EXPECT_FALSE(state.view.views.detail_orders_view);
}

}  // namespace
