// The slot rows of the bindings window: which kinds the element list offers in which mode, the closed
// texts, and in headless frames arming a slot by its caption and picking A from the list, which
// re-measures the target and arms B.
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/slot_row.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::bindungen;
using gebaeude::Kind;

TEST(BindingSlotRow, OfferedKindsAndTexts) {
  struct Case {
    Kind kind;
    bool distance, other;
  };
  // Walls and lines are offered in both modes, doors and windows only for a distance, and the
  // other four kinds in neither.
  const Case cases[] = {{Kind::wall, true, true},
                        {Kind::line, true, true},
                        {Kind::door, true, false},
                        {Kind::window, true, false},
                        {Kind::circle, false, false},
                        {Kind::dim, false, false},
                        {Kind::light, false, false},
                        {Kind::air, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(binding_item_offered(c.kind, true), c.distance) << static_cast<int>(c.kind);
    EXPECT_EQ(binding_item_offered(c.kind, false), c.other) << static_cast<int>(c.kind);
  }
  Item wall = fixtures::wall(7, {0, 0}, {5, 0});
  Item window = fixtures::window(123, {1, 0}, {2, 0}, 7);
  // Numbers are padded to two digits, so 7 becomes "07", while 123 keeps its three.
  EXPECT_EQ(binding_item_text(&wall), "W-07 · Wand");
  EXPECT_EQ(binding_item_text(&window), "F-123 · Fenster");
  EXPECT_EQ(binding_item_text(nullptr), "Wählen");

  // The distance list takes the wall and the window, the other list just the wall; the circle is
  // in neither.
  const Items items{wall, window, Item{.a = {}, .b = {}, .id = 9, .kind = Kind::circle}};
  EXPECT_EQ(binding_item_choices(items, true).size(), 2u);
  ASSERT_EQ(binding_item_choices(items, false).size(), 1u);
  EXPECT_EQ(binding_item_choices(items, false)[0]->id, 7u);
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(800, 600), "Bindung", ImVec2(700, 500)};
  // ImGui queues an activation for the following frame, so each press takes two calls: one with
  // the id and a plain one in which the item reacts.
  void operator()(const std::function<void()>& draw, const std::function<ImGuiID()>& activate = {}) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(activate());
      draw();
    });
  }
};

TEST(BindingSlotRow, CaptionArmsAndListAssigns) {
  Frames f;
  // The walls run parallel at y = 0 and y = 3, 3 m apart, which gives the 3000 mm target checked
  // at the end.
  const Items working{fixtures::wall(1, {0, 0}, {10, 0}), fixtures::wall(2, {0, 3}, {10, 3})};
  const projekt::Book model;
  BindingsWindow w;
  w.pending.mode = BindingMode::fixed;
  w.pending.b_item = 2;
  const SlotRow a{NextPick::a, "A · Bezug", true}, b{NextPick::b, "B · Folgebauteil", true};
  const auto rows = [&] {
    show_binding_slot_row(a, w, working, model);
    show_binding_slot_row(b, w, working, model);
  };
  f(rows);
  f(rows, [] {
    // An ImGui id depends on the window and the id stack, so it is built inside the frame with the
    // same scope and caption as the row's button.
    ImGui::PushID("slot-b");
    const ImGuiID id = ImGui::GetID("B · Folgebauteil");
    ImGui::PopID();
    return id;
  });
  f(rows);
  EXPECT_EQ(w.next, NextPick::b);
  // Item number 0 stands for a slot not yet assigned.
  EXPECT_EQ(w.pending.a_item, 0u) << "arming changes no slot";

  const auto list = [&] { show_binding_item_list(a, w, working, model); };
  f(list, [] {
    ImGui::PushID(1);
    const ImGuiID id = ImGui::GetID("W-01 · Wand");
    ImGui::PopID();
    return id;
  });
  // The queued choice takes effect in this frame: it fills A, leaves B at wall 2 and measures the
  // distance between them.
  f(list);
  EXPECT_EQ(w.pending.a_item, 1u);
  EXPECT_EQ(w.pending.b_item, 2u);
  EXPECT_EQ(w.next, NextPick::b) << "choosing A leads on to B";
  EXPECT_NEAR(w.pending.target, 3000.0, 1e-6) << "the measured length becomes the target";
}

}  // namespace
