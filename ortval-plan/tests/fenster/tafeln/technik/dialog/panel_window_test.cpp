// The services side panel: selecting, the group choices, reordering a route, assigning the open points,
// the comparison with the adopted state, and buttons clicked in headless frames.
#include "ortval-plan/src/fenster/tafeln/technik/dialog/panel.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/tests/support/field_frames.hpp"

namespace {
using namespace ortval;
using namespace ortval::technik;

gebaeude::Item light(std::uint32_t id, double x, double y) {
  return {.a = {x, y}, .b = {x, y}, .id = id, .kind = gebaeude::Kind::light};
}

ServicesWorkState three_lights() {
  ServicesWorkState w;
  w.items = {light(5, 0, 0),
             light(6, 3, 0),
             light(7, 3, 4),
             {.a = {1, 1}, .b = {1, 1}, .id = 9, .kind = gebaeude::Kind::air}};
  w.adopted_items = w.items;
  return w;
}

TEST(ServicesPanel, GroupChoicesSelectionAndTexts) {
  ServicesWorkState w = three_lights();
  EXPECT_EQ(service_group_choices(w, false),
            (std::vector<GroupChoice>{{1, "+  E-01 anlegen"}, {2, "+  E-02 anlegen"}}));
  EXPECT_EQ(service_group_choices(w, true)[0].text, "+  L-01 anlegen");
  assign_service_point(w.nodes, 5, false, 1);
  assign_service_point(w.nodes, 6, false, 3);
  EXPECT_EQ(service_group_choices(w, false),
            (std::vector<GroupChoice>{{1, "E-01"}, {3, "E-03"}, {2, "+  E-02 anlegen"}}));

  ServicesViewState v;
  v.placing = true;
  EXPECT_EQ(services_point_line(v, w), "Im Grundriss einen Punkt setzen.");
  select_service_point(v, w, 6);
  EXPECT_EQ(v.current_group, 3);
  EXPECT_FALSE(v.placing);
  EXPECT_EQ(services_point_line(v, w), "L-06    ·    X 3,00 m    Y 0,00 m");
  select_service_point(v, w, 9);
  EXPECT_TRUE(v.air) << "an air outlet brings its kind into focus";
  v.selected_item = 99;  // deleted from the plan
  EXPECT_EQ(services_point_line(v, w), "Im Grundriss einen Punkt setzen.");
  EXPECT_EQ(section_caption(2), "Abschnitt 2 → 3");
  // Lights and circuits teal, air outlets and air systems orange-brown.
  EXPECT_EQ(service_kind_colour(false), IM_COL32(0, 120, 140, 255));
  EXPECT_EQ(service_kind_colour(true), IM_COL32(175, 91, 24, 255));
}

TEST(ServicesPanel, ReorderAssignOpenAndCompare) {
  ServicesWorkState w = three_lights();
  ServicesViewState v;
  v.current_group = 2;
  EXPECT_FALSE(services_comparison_line(v, w));
  EXPECT_EQ(open_service_points(w, false), (std::vector<std::uint32_t>{5, 6, 7}));
  assign_service_point(w.nodes, 6, false, 2);
  assign_open_service_points(v, w);
  auto groups = collect_service_groups(w.nodes, w.items, false);
  EXPECT_EQ(groups.at(2).member_ids, (std::vector<std::uint32_t>{6, 5, 7})) << "open points join at the end";
  EXPECT_TRUE(open_service_points(w, false).empty());
  EXPECT_EQ(service_group_line(false, 2, groups.at(2)),
            "E-02     ·     3 Pkt.     ·     " + format_service_value(54, false) + "     ·     " +
                format_length_m(groups.at(2).length_sum));
  EXPECT_EQ(services_comparison_line(v, w),
            format_service_value(0, false) + " → " + format_service_value(54, false) + "    ·    " +
                format_length_m(0) + " → " + format_length_m(groups.at(2).length_sum));

  w.nodes[1].via = gebaeude::Pt{1, 2};
  select_service_point(v, w, 6);
  EXPECT_FALSE(move_service_point(v, w, true)) << "the first point has nothing before it";
  select_service_point(v, w, 7);
  EXPECT_FALSE(move_service_point(v, w, false)) << "the last point has nothing behind it";
  select_service_point(v, w, 5);
  ASSERT_TRUE(move_service_point(v, w, true));
  groups = collect_service_groups(w.nodes, w.items, false);
  EXPECT_EQ(groups.at(2).member_ids, (std::vector<std::uint32_t>{5, 6, 7}));
  EXPECT_FALSE(w.nodes[0].via);
  EXPECT_FALSE(w.nodes[1].via);
}

TEST(ServicesPanel, ButtonsInHeadlessFrames) {
  plattform::testing::HeadlessWindow gui({600, 900}, "Technik", {330, 880});
  ServicesWorkState w = three_lights();
  ServicesViewState v;
  const auto frame = [&] { gui.frame([&] { show_services_panel(v, w); }); };
  const auto click = [&](const std::string& label) {
    gui.bare(
        [&] { ImGui::ActivateItem(ImHashStr(label.c_str(), 0, ImGui::FindWindowByName("Technik")->ID)); });
    frame();
    frame();
  };
  frame();
  select_service_point(v, w, 5);
  frame();
  click("E-01 zuordnen");
  ASSERT_NE(service_node(w.nodes, 5, false), nullptr);
  EXPECT_EQ(service_node(w.nodes, 5, false)->value, 18.0);
  click("Alle offenen zu E-01");
  EXPECT_EQ(collect_service_groups(w.nodes, w.items, false).at(1).member_ids,
            (std::vector<std::uint32_t>{5, 6, 7}));
  click("Nach vorn");  // greyed out on the first point
  EXPECT_EQ(collect_service_groups(w.nodes, w.items, false).at(1).member_ids.front(), 5u);
  click("Nach hinten");
  EXPECT_EQ(collect_service_groups(w.nodes, w.items, false).at(1).member_ids,
            (std::vector<std::uint32_t>{6, 5, 7}));
  EXPECT_TRUE(services_work_changed(w));
}

// The value column edits the selected point's own node, whichever kind shares its id.
TEST(ServicesPanel, ValueColumnEditsTheSelectedPoint) {
  ServicesWorkState w = three_lights();
  assign_service_point(w.nodes, 5, false, 1);
  assign_service_point(w.nodes, 6, false, 1);
  w.nodes.insert(w.nodes.begin(), Node{.id = 6, .air = true, .group = 1, .value = 30});
  ServicesViewState v;
  select_service_point(v, w, 6);
  fixtures::FieldFrames column(
      [&] {
        show_services_group_table(v, w);
        return false;
      },
      ImVec2(330, 200));
  column.enter("45,5");
  EXPECT_EQ(service_node(w.nodes, 6, false)->value, 45.5);
  EXPECT_EQ(service_node(w.nodes, 6, true)->value, 30.0);
  EXPECT_EQ(service_node(w.nodes, 5, false)->value, 18.0);

  select_service_point(v, w, 7);  // open: "Gruppe wählen", nothing to edit
  const std::vector<Node> before = w.nodes;
  column.enter("99");
  EXPECT_EQ(w.nodes, before);
}

// The panel's parts alone in a window: the bend choice, the order buttons, the open point labels, the
// route rows and the group drop-down act on what they are handed.
TEST(ServicesPanel, PartsActInHeadlessFrames) {
  plattform::testing::HeadlessWindow gui({600, 600}, "Teil", {330, 500});
  ImGuiID activate = 0;
  const auto frame = [&](const std::function<void()>& draw) {
    gui.frame([&] {
      if (activate) ImGui::ActivateItem(activate);
      activate = 0;
      draw();
    });
  };
  const auto press = [&](const std::function<void()>& draw, ImGuiID id) {
    frame(draw);
    activate = id;
    frame(draw);
    frame(draw);
  };
  const auto in_window = [](const char* label, std::optional<int> pushed = std::nullopt) {
    ImGuiID seed = ImGui::FindWindowByName("Teil")->ID;
    if (pushed) seed = ImHashData(&*pushed, sizeof(int), seed);
    return ImHashStr(label, 0, seed);
  };

  Bend bend = Bend::across;
  const auto bends = [&] { show_bend_choice(bend); };
  frame(bends);
  press(bends, in_window("Y → X", 1));
  EXPECT_EQ(bend, Bend::down);
  press(bends, in_window("Direkt", 2));
  EXPECT_EQ(bend, Bend::direct);

  std::vector<std::optional<bool>> asked;
  std::size_t k = 0;
  const auto order = [&] {
    if (auto m = show_order_buttons(k, 3)) asked.push_back(m);
  };
  press(order, in_window("Nach vorn"));
  EXPECT_TRUE(asked.empty()) << "the first point has nothing before it";
  press(order, in_window("Nach hinten"));
  EXPECT_EQ(asked, (std::vector<std::optional<bool>>{false}));
  k = 2;
  asked.clear();
  press(order, in_window("Nach hinten"));
  press(order, in_window("Nach vorn"));
  EXPECT_EQ(asked, (std::vector<std::optional<bool>>{true}));

  ServicesWorkState w = three_lights();
  ServicesViewState v;
  v.placing = true;
  assign_service_point(w.nodes, 5, false, 2);
  const std::vector<std::uint32_t> open = open_service_points(w, false);
  const auto labels = [&] { show_point_labels(v, w, open); };
  press(labels, in_window("L-07", 7));
  EXPECT_EQ(v.selected_item, 7u);
  EXPECT_FALSE(v.placing);

  assign_service_point(w.nodes, 6, false, 2);
  const ServiceGroup group = collect_service_groups(w.nodes, w.items, false).at(2);
  v.current_group = 2;
  const auto route = [&] { show_route_points(v, w, group); };
  frame(route);
  ImGuiWindow* child = nullptr;
  for (ImGuiWindow* win : ImGui::GetCurrentContext()->Windows)
    if (win->ParentWindow == ImGui::FindWindowByName("Teil")) child = win;
  ASSERT_NE(child, nullptr);
  const int six = 6;
  press(route, ImHashStr("row", 0, ImHashData(&six, sizeof six, child->ID)));
  EXPECT_EQ(v.selected_item, 6u);
  EXPECT_EQ(v.current_group, 2);

  // The drop-down offers the next free group; choosing it moves the selected point there.
  const auto rows = [&] { show_group_and_value_rows(v, w); };
  press(rows, in_window("##technik_group_E"));
  activate = ImHashStr("+  E-01 anlegen", 0, ImHashStr("##Combo_00", 0, 0));
  frame(rows);
  frame(rows);
  EXPECT_EQ(v.current_group, 1);
  ASSERT_NE(service_node(w.nodes, 6, false), nullptr);
  EXPECT_EQ(service_node(w.nodes, 6, false)->group, 1);
}

}  // namespace
