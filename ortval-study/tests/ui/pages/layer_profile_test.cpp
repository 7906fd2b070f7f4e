// The layer blocks of a build-up cut and the language halves of layer names.
#include "ortval-study/src/ui/pages/layer_profile.hpp"
#include "ortval-study/src/ui/style/widgets.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace studie::ui {
namespace {

TEST(LayerProfile, BlocksAsWideAsTheirShareAndNamesByLanguage) {
  records::Fabric f;
  f.layers.resize(3);
  f.layers[0].mm = 15;
  f.layers[1].mm = 120;
  f.layers[2].mm = 15;
  const auto edges = layer_edges(f, 100, 400);
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_FLOAT_EQ(edges[0], 130);
  EXPECT_FLOAT_EQ(edges[1], 370);
  EXPECT_FLOAT_EQ(edges[2], 400);
  f.layers[1].mm = 0;
  f.layers[0].mm = f.layers[2].mm = 0;
  for (float e : layer_edges(f, 100, 400))
    EXPECT_FLOAT_EQ(e, 100);  // no thickness: no width, no division by zero

  EXPECT_EQ(pick_language("Ziegel / Laterizio", false), "Ziegel");
  EXPECT_EQ(pick_language("Ziegel / Laterizio", true), "Laterizio");
  EXPECT_EQ(pick_language("Lehmputz", true), "Lehmputz");
  EXPECT_EQ(pick_language("Putz / Intonaco / alt", true), "Intonaco");  // a further part is not the name
}

}  // namespace
}  // namespace studie::ui

#include "Plattform/gui/headless.hpp"
#include "imgui.h"
#include "ortval-study/src/ui/pages/layer_page.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::ui {
namespace {

TEST(LayerPage, LayerRowsAndZoneUsageByTheZonesOwnProfile) {
  records::Case c = testing::box_case("A");
  std::vector<TableRow> rows;
  layer_table_rows(c.fabric.layers, 1, true, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (TableRow{"01   Laterizio", "300,0", "0,9608", "0,312", "19,4"}));
  EXPECT_EQ(rows[1][0], "02   Silicato di calcio");
  // Appended rows number on from the given first number; a conductivity of 0 gives no finite resistance.
  records::Layer air = c.fabric.layers[0];
  air.conductivity = 0;
  layer_table_rows(std::span(&air, 1), rows.size() + 1, false, rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[2][0].starts_with("03   ")) << rows[2][0];
  EXPECT_EQ(rows[2][3], "–");

  c.model.zones.push_back(c.model.zones[0]);
  c.model.zones[1].id = "zone/1";
  c.model.zones[1].name = "0.02 · Bad";
  c.usage.start_hour = 7;
  c.usage.end_hour = 18;
  c.usage.air_change = 0.5;
  records::Usage bath = c.usage;
  bath.heat = 24;
  c.per_zone["zone/1"] = bath;
  const auto usage = zone_usage_rows(c.model.zones, c);
  ASSERT_EQ(usage.size(), 2u);
  EXPECT_EQ(usage[0], (TableRow{"0.01 · Raum", "7–18 h", "20,0 °C", "26,0 °C", "0,50 1/h"}));
  EXPECT_EQ(usage[1][2], "24,0 °C");

  // The H card shows the envelope's transmission in W/K, not its area.
  records::Heat heat;
  heat.flux = 7.126;
  heat.envelope = 96.5;
  heat.h = 41.26;
  const auto cards = layer_value_cards(c.fabric, &heat, false);
  EXPECT_EQ(cards[1].second, "7,13 W/m²");
  EXPECT_EQ(cards[2], (std::pair<std::string, std::string>{"Hülle H", "41,3 W/K"}));
  EXPECT_EQ(layer_value_cards(c.fabric, nullptr, true)[2].second, "–");
}

// On the Materialien node the choice shows the build-up or one curve of the selected layer's material; the
// profile and the layer table only with the build-up.
TEST(LayerPage, MaterialsNodeChoosesTheBuildUpOrACurve) {
  plattform::gui::HeadlessGui gui{1000, 800};
  study::StudyState s = study::new_study_state(testing::box_study(), std::nullopt);
  s.page = study::StudyPage::materials;
  s.study.project.cases[0].fabric.layers[0].material = 0;
  std::vector<ItemPlace> places;
  const auto frame = [&] {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 800));
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
    take_item_places();
    ImGui::SetCursorScreenPos(ImVec2(20, 20));
    show_layer_page(s, ImVec2(20, 20), ImVec2(900, 760));
    places = take_item_places();
    ImGui::End();
    gui.end_frame();
  };
  const auto place = [&](std::string_view id) {
    return std::find_if(places.begin(), places.end(), [&](const ItemPlace& p) { return p.id == id; });
  };
  const auto layer_rows = [&] {
    return std::count_if(
        places.begin(), places.end(), [](const ItemPlace& p) { return p.id.starts_with("layers:"); });
  };
  frame();
  EXPECT_GT(layer_rows(), 0);
  for (const auto& [label, tab] : {std::pair{"mat-curve:Dampf", 3},
                                   {"mat-curve:Retention", 1},
                                   {"mat-curve:Flüssigtransport", 2},
                                   {"mat-curve:Aufbau", 0}}) {
    const auto p = place(label);
    ASSERT_NE(p, places.end()) << label;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((p->min.x + p->max.x) / 2, (p->min.y + p->max.y) / 2);
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
    io.MouseClickedTime[0] = -10;
    EXPECT_EQ(s.view_tab, tab) << label;
    EXPECT_EQ(layer_rows() > 0, tab == 0) << label;
  }
}

}  // namespace
}  // namespace studie::ui

#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {
namespace {

// Each layer block is a button named by the layer's name in the language, and a screen reader's click on it
// selects that layer.
TEST(LayerProfile, BlocksAreNamedButtonsThatAReaderCanClick) {
  plattform::gui::HeadlessGui gui{1000, 800};
  const records::Fabric f = testing::box_case("A").fabric;
  std::uint64_t selected = 0;
  const auto frame = [&] {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000, 800));
    ImGui::Begin("profile", nullptr, ImGuiWindowFlags_NoDecoration);
    show_layer_profile(ImVec2(20, 20), ImVec2(900, 420), f, true, selected, nullptr);
    ImGui::End();
    gui.end_frame();
  };
  frame();
  const auto entries = take_region_entries();
  const auto second = std::ranges::find(entries, std::string("layer:1"), &plattform::zugang::Entry::id);
  ASSERT_NE(second, entries.end());
  EXPECT_EQ(second->name, "Silicato di calcio");
  EXPECT_TRUE(second->button);
  click_region_entry("layer:1");
  frame();
  EXPECT_EQ(selected, 1u);
}

}  // namespace
}  // namespace studie::ui
