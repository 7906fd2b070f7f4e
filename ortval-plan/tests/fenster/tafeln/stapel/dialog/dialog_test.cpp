// The storey stack dialog: the order editor's rules, the preview, the check on its worker thread, the accept
// against the live state with its undo, and headless frames of the window in its three states.
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/scroll.hpp"
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/fenster.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/treppe/design.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::stapel {
namespace {

app::EditorState editor(std::size_t storeys, std::size_t active = 0) {
  app::EditorState s;
  auto f = fixtures::house_of(storeys, active);
  app::install_project(s, f.working, f.model, "Haus");
  return s;
}

// Polls as the frame does, the runner's jobs finished first, until the check has ended (a few seconds at
// most).
void wait_for_check(StoreyStackDialog& d) {
  for (int i = 0; i < 500; ++i) {
    grundlage::job_runner().take_finished();
    if (!poll_storey_stack_check(d)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(StoreyStackDialog, OrderEditorRules) {
  const app::EditorState s = editor(3);
  const House& h = *s.document.model.house;
  StoreyOrder o = default_storey_order(h);
  o.source = 2;
  set_order_kind(o, h, StoreyOrderKind::move);
  EXPECT_EQ(o.target, 0u) << "the top storey wraps to below the lowest";
  EXPECT_EQ(target_position_texts(o, h),
            (std::vector<std::string>{"1 · unter EG", "2 · unter 1. OG", "3 · über 1. OG"}));
  set_order_source(o, h, 0);
  EXPECT_EQ(o.target, 1u);
  set_order_kind(o, h, StoreyOrderKind::insert);
  EXPECT_EQ(o.target, 0u);
  EXPECT_EQ(target_position_text(o, h), "1 · unter EG");

  const app::EditorState one = editor(1);
  StoreyOrder alone = default_storey_order(*one.document.model.house);
  set_order_kind(alone, *one.document.model.house, StoreyOrderKind::move);
  EXPECT_EQ(target_position_text(alone, *one.document.model.house), "Keine andere Position");

  const app::EditorState two = editor(2);
  StoreyOrder pair = default_storey_order(*two.document.model.house);
  set_order_kind(pair, *two.document.model.house, StoreyOrderKind::move);
  EXPECT_EQ(target_position_texts(pair, *two.document.model.house).size(), 2u);
}

TEST(StoreyStackDialog, PreviewRows) {
  const app::EditorState s = editor(2);
  const House& h = *s.document.model.house;
  StoreyOrder o = default_storey_order(h);
  o.name = "  ";
  o.target = 2;
  auto rows = storey_order_preview_rows(o, h);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].position, "03");
  EXPECT_EQ(rows[0].name, "Neues Geschoss");
  EXPECT_EQ(rows[0].tag, "Neu");
  EXPECT_TRUE(rows[0].highlighted);
  EXPECT_EQ(rows[2].tag, "EG-Bezug");

  o.kind = StoreyOrderKind::move;
  o.source = 1;
  o.target = 0;
  rows = storey_order_preview_rows(o, h);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].name, "1. OG");
  EXPECT_EQ(rows[1].tag, "Versetzt");
  EXPECT_TRUE(rows[1].highlighted);

  o.target = 1;  // refused: the unchanged stack, nothing marked
  rows = storey_order_preview_rows(o, h);
  EXPECT_EQ(rows[0].name, "1. OG");
  EXPECT_TRUE(rows[0].tag.empty());
}

TEST(StoreyStackDialog, CheckAcceptAndUndo) {
  app::EditorState s = editor(2);
  s.project_view.assistant_order = app::FloorPlanOrder{};
  StoreyStackDialog d;
  open_storey_stack_dialog(s, d);
  EXPECT_FALSE(d.order);
  EXPECT_EQ(s.project_view.status_notice->text, "Zuerst den Grundrissauftrag abschließen.");
  s.project_view.assistant_order.reset();

  s.project_view.detail_orders.pending.insert(3);
  open_storey_stack_dialog(s, d);
  EXPECT_EQ(s.project_view.status_notice->text, "Offene Detailaufträge zuerst prüfen oder verwerfen.");
  s.project_view.detail_orders.pending.clear();

  open_storey_stack_dialog(s, d);
  ASSERT_TRUE(d.order);
  d.order->target = 2;
  const projekt::Book before = gebaeude::clone_model(s.document.model);
  const gebaeude::Items items_before = s.document.items;
  start_storey_reorder_check(s, d);
  ASSERT_TRUE(d.check);
  wait_for_check(d);
  ASSERT_TRUE(d.proposal) << d.error;
  EXPECT_TRUE(gebaeude::models_equal(s.document.model, before)) << "the check never touches the open project";

  const auto inspect = [](app::EditorState& e, std::size_t n) {
    e.project_view.inspected = app::Inspector{e.document.items[n].id, e.document.items[n]};
    e.project_view.selection = {e.document.items[n].id, e.document.items[n]};
  };
  inspect(s, 1);
  s.view.fit_pending = false;
  s.view.view3d.camera.zoom = 3.5f;
  // An untouched design of a stored stair passes the guard, but its storey numbers belong to the old stack.
  s.project_view.stair_design = treppe::new_stair_design(*s.document.model.house, s.document.items, 0);
  s.project_view.stair_design->reference.stair = s.project_view.stair_design->current;
  accept_storey_stack_proposal(s, d, app::WindowCalls{});
  EXPECT_EQ(s.view.view3d.camera.zoom, 1.0f);
  EXPECT_FALSE(s.project_view.stair_design);
  EXPECT_FALSE(d.order) << "a successful accept closes the dialog";
  EXPECT_EQ(s.document.model.house->active, 2u) << "the inserted storey becomes the active one";
  EXPECT_FALSE(s.project_view.inspected.id || s.project_view.selection.item)
      << "the inspected wall is not on the new active storey";
  EXPECT_TRUE(s.view.fit_pending);
  EXPECT_EQ(s.document.model.house->levels.size(), 3u);
  EXPECT_EQ(s.project_view.status_notice->text,
            "2. OG einfügen · Übernommen. Strg+Z macht den gesamten Schritt rückgängig.");
  EXPECT_EQ(s.document.history.undo.size(), 1u);
  journal::undo_redo_command(s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(s.document.model.house->levels.size(), 2u);
  EXPECT_TRUE(gebaeude::same_items(s.document.items, items_before));

  // Removing another storey keeps the active one: its inspected and selected wall stays so.
  app::EditorState kept = editor(3);
  StoreyStackDialog r;
  open_storey_stack_dialog(kept, r);
  ASSERT_TRUE(r.order);
  r.order->kind = StoreyOrderKind::remove;
  r.order->source = 2;
  start_storey_reorder_check(kept, r);
  wait_for_check(r);
  ASSERT_TRUE(r.proposal) << r.error;
  inspect(kept, 1);
  const std::uint32_t wall = kept.document.items[1].id;
  accept_storey_stack_proposal(kept, r, app::WindowCalls{});
  ASSERT_EQ(kept.document.model.house->levels.size(), 2u);
  EXPECT_TRUE(kept.project_view.inspected.id == wall);
  EXPECT_TRUE(kept.project_view.selection.item == wall);
}

TEST(StoreyStackDialog, ChangedModelAndFailedChecks) {
  app::EditorState s = editor(2);
  StoreyStackDialog d;
  open_storey_stack_dialog(s, d);
  start_storey_reorder_check(s, d);
  wait_for_check(d);
  ASSERT_TRUE(d.proposal) << d.error;
  s.document.items[0].height = 2.4;  // a wall edited while the check ran
  accept_storey_stack_proposal(s, d, app::WindowCalls{});
  EXPECT_TRUE(d.order) << "the dialog stays open";
  EXPECT_FALSE(d.proposal);
  EXPECT_EQ(d.error, "Modell seit der Vorschau geändert. Erneut prüfen.");
  EXPECT_EQ(s.document.model.house->levels.size(), 2u);

  d.order->kind = StoreyOrderKind::remove;
  d.order->source = 0;
  start_storey_reorder_check(s, d);
  wait_for_check(d);
  EXPECT_FALSE(d.proposal);
  EXPECT_EQ(d.error,
            "Das Erdgeschoss gibt den Höhenbezug vor. Bei Bedarf zuerst einen anderen EG-Bezug festlegen.");

  // An open stair draft refuses the check before any worker starts.
  s.project_view.stair_design = treppe::StairDesign{};
  d.proposal.reset();
  start_storey_reorder_check(s, d);
  EXPECT_FALSE(d.check);
  EXPECT_EQ(d.error, "Den Treppenentwurf vor der Umordnung abschließen oder verwerfen.");
  s.project_view.stair_design.reset();

  // A check that throws ends without a result and reads as interrupted.
  auto thrown = grundlage::job_runner().start(
      "Geschossprüfung-Test", []() -> grundlage::Result<StackProposal> { throw std::runtime_error("gone"); });
  ASSERT_TRUE(thrown);
  d.check = std::move(*thrown);
  wait_for_check(d);
  EXPECT_FALSE(d.check);
  EXPECT_FALSE(d.proposal);
  EXPECT_EQ(d.error, "Die Prüfung wurde unterbrochen.");
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1400, 900)};
  // One frame; `press` names a button of the dialog window to activate in it.
  void operator()(app::EditorState& s, StoreyStackDialog& d, const char* press = nullptr) {
    headless.bare([&] {
      if (press && window) ImGui::ActivateItem(ImHashStr(press, 0, window));
      show_storey_stack_window(s, d, 1400, 900, app::WindowCalls{});
      ImGuiContext& g = *ImGui::GetCurrentContext();
      for (ImGuiWindow* w : g.Windows)
        if (std::string_view(w->Name) == "Geschosse anordnen") window = w->ID;
    });
  }
  ImGuiID window{};
};

TEST(StoreyStackWindow, ButtonsThroughTheStates) {
  app::EditorState s = editor(3);
  StoreyStackDialog d;
  open_storey_stack_dialog(s, d);
  d.order->kind = StoreyOrderKind::remove;
  d.order->source = 2;
  Frames f;
  f(s, d);
  ASSERT_NE(f.window, 0u);
  f(s, d, "Änderungen prüfen");
  f(s, d);
  ASSERT_TRUE(d.check || d.proposal) << d.error;
  f(s, d);  // checking: the spinner frame
  wait_for_check(d);
  ASSERT_TRUE(d.proposal) << d.error;
  EXPECT_TRUE(d.proposal->destructive);
  EXPECT_EQ(d.proposal->rows[0].after, "Entfällt");
  f(s, d);
  f(s, d, "Zurück");
  f(s, d);
  EXPECT_FALSE(d.proposal) << "back at the order";
  ASSERT_TRUE(d.order);
  EXPECT_EQ(d.order->source, 2u) << "the order survives";

  start_storey_reorder_check(s, d);
  wait_for_check(d);
  ASSERT_TRUE(d.proposal);
  f(s, d);
  f(s, d, "Geschoss löschen");
  f(s, d);
  EXPECT_FALSE(d.order) << "accepted and closed";
  EXPECT_EQ(s.document.model.house->levels.size(), 2u);

  open_storey_stack_dialog(s, d);
  f(s, d);
  f(s, d, "Abbrechen");
  f(s, d);
  EXPECT_FALSE(d.order);

  open_storey_stack_dialog(s, d);
  s.document.model.house.reset();
  f(s, d);
  EXPECT_FALSE(d.order) << "without a house the dialog closes";
}

// A long stack scrolls in its list: the list reaches down to the last storey's row, whatever the spacing.
TEST(StoreyStackWindow, OrderPreviewScrollsToTheLastStorey) {
  const app::EditorState s = editor(12);
  const House& h = *s.document.model.house;
  const StoreyOrder o = default_storey_order(h);
  const std::size_t rows = storey_order_preview_rows(o, h).size();
  plattform::testing::HeadlessWindow headless{ImVec2(600, 400)};
  float content = 0, pitch = 0;
  // The child's content size is known from the second frame on.
  for (int frame = 0; frame < 2; ++frame)
    headless.bare([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(400, 300));
      ImGui::Begin("Vorschau");
      show_storey_order_preview(o, h, 120);
      pitch = 26 + ImGui::GetStyle().ItemSpacing.y;
      ImGuiContext& g = *ImGui::GetCurrentContext();
      for (ImGuiWindow* w : g.Windows)
        if (std::string_view(w->Name).find("reihenfolge") != std::string_view::npos)
          content = w->ContentSize.y;
      ImGui::End();
    });
  EXPECT_NEAR(content, rows * pitch - ImGui::GetStyle().ItemSpacing.y, 1.0f);
}

// The target position is picked from the storey choice list, top position first, in the window's box.
TEST(StoreyStackWindow, TargetPositionFromTheChoiceList) {
  app::EditorState s = editor(3);
  StoreyStackDialog d;
  open_storey_stack_dialog(s, d);
  ASSERT_TRUE(d.order);
  d.order->kind = StoreyOrderKind::insert;
  d.order->target = 0;
  Frames f;
  f(s, d);
  // The list's column is the storey arrangement's scroll area.
  char list_name[64];
  std::snprintf(list_name, sizeof list_name, "Geschosse anordnen/%08X", rahmen::scroll_id("Geschossstapel"));
  const ImGuiWindow* editor_pane = ImGui::FindWindowByName(list_name);
  ASSERT_TRUE(editor_pane);
  EXPECT_EQ(editor_pane->Size.x, 280);
  const ImGuiID box = ImHashStr("##Zielgeschoss", 0, editor_pane->ID);
  for (int i = 0; i < 3; ++i)
    f.headless.bare([&] {
      if (i == 0) ImGui::ActivateItem(box);
      show_storey_stack_window(s, d, 1400, 900, app::WindowCalls{});
    });
  const ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
  ASSERT_TRUE(popup && popup->Active) << "the box is open";
  int top = 3;
  const ImGuiID entry = ImHashStr("4 · über 2. OG", 0, ImHashData(&top, sizeof top, popup->ID));
  for (int i = 0; i < 3; ++i)
    f.headless.bare([&] {
      if (i == 0) ImGui::ActivateItem(entry);
      show_storey_stack_window(s, d, 1400, 900, app::WindowCalls{});
    });
  EXPECT_EQ(d.order->target, 3u);
}

}  // namespace
}  // namespace ortval::stapel
