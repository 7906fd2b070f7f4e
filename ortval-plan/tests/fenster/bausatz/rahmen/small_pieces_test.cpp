// Small panel pieces: zoom steps and limits, texts and number rules as tables; in frames the zoom buttons,
// the optional value's set and open buttons and the room list's visible rows.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::rahmen::testing::FrameDriver;

TEST(SmallPieces, RulesAndTexts) {
  float zoom = 1;
  for (int i = 0; i < 8; ++i) zoom = zoom_in(zoom);
  EXPECT_EQ(zoom_percent_text(zoom), "596 %");
  for (int i = 0; i < 5; ++i) zoom = zoom_in(zoom);
  EXPECT_EQ(zoom_percent_text(zoom), "900 %");
  zoom = zoom_out(1);
  EXPECT_EQ(zoom_percent_text(zoom), "80 %");
  EXPECT_EQ(zoom_percent_text(zoom_out(zoom)), "70 %");
  EXPECT_EQ(zoom_out(0.7f), 0.7f);

  EXPECT_EQ(item_kind_name(7), "Luftauslass");
  EXPECT_EQ(project_open_progress_text(std::nullopt, 0), "Projektstand ermitteln …");
  EXPECT_EQ(project_open_progress_text(12, 3400), "Revision 12   ·   3400 Objekte werden geprüft");
  EXPECT_EQ(plan_language_hint(5), plan_language_hint(3));
  EXPECT_EQ(plan_language_hint(1), "Titoli bilingui. Testi liberi invariati. Controllare la scala al 100 %.");
  EXPECT_EQ(site_checksum_order({"a", "b", "c", "d", "e"}),
            (std::vector<std::string_view>{"a", "e", "c", "d"}));

  struct Drag {
    std::string_view name;
    double max;
    DragStyle style;
  };
  const Drag drags[] = {{"Minute", 59, {1, 0}},
                        {"Betrachtete Tage", 365, {1, 0}},
                        {"Breitengrad", 90, {0.005f, 4}},
                        {"Azimut", 360, {0.5f, 4}}};
  for (const Drag& c : drags) EXPECT_EQ(optional_value_drag(c.name, c.max), c.style) << c.name;
  EXPECT_EQ(optional_value_start(1, 12), 1);
  EXPECT_EQ(optional_value_start(-5, 5), 0);
  EXPECT_EQ(optional_value_start(-10, -2), -2);
  EXPECT_EQ(transmission_model_line("gpt-4.1"), "Modell gpt-4.1   ·   Streaming   ·   store = false");
}

TEST(SmallPieces, ButtonsAndRowsInFrames) {
  FrameDriver d;
  float zoom = 9;
  std::array<float, 2> pan{40, -12};
  ImGuiID fit = 0, plus = 0;
  const auto controls = [&] { section_zoom_controls(zoom, pan); };
  d.frame([&] {
    controls();
    fit = ImGui::GetID("##toolfit");
    plus = ImGui::GetID("##toolplus");
  });
  ImGui::ActivateItem(plus);
  d.frame(controls);
  EXPECT_EQ(zoom, 9);  // at the limit
  ImGui::ActivateItem(fit);
  d.frame(controls);
  EXPECT_EQ(zoom, 1);
  EXPECT_EQ(pan, (std::array<float, 2>{0, 0}));

  std::optional<double> value;
  ImGuiID set = 0, open = 0;
  const auto row = [&] { optional_value_row("Breitengrad", value, 90, 10, "°"); };
  d.frame([&] {
    row();
    ImGui::PushID("Breitengrad");
    set = ImGui::GetID("Wert setzen");
    open = ImGui::GetID("×");
    ImGui::PopID();
  });
  float row_height = 0;
  const auto measured = [&] {
    ImGui::BeginGroup();
    row();
    ImGui::EndGroup();
    row_height = ImGui::GetItemRectSize().y;
  };
  d.frame(measured);
  EXPECT_EQ(row_height, 22);  // the name's box of 149 × 22 points
  ImGui::ActivateItem(set);
  d.frame(row);
  EXPECT_EQ(value, 10.0);
  d.frame(measured);
  EXPECT_EQ(row_height, 22);  // the drag field of 64 × 22 points
  ImGui::ActivateItem(open);
  d.frame(row);
  EXPECT_FALSE(value);

  bool close = true;
  d.frame([&] { command_search_close_row(close); });
  EXPECT_FALSE(close);  // no click this frame

  std::size_t drawn = 0;
  d.frame([&] {
    ImGui::BeginChild("Raumliste", ImVec2(300, 240));
    room_list_rows_pane(500, 46, [&](std::size_t) { ++drawn; });
    ImGui::EndChild();
    proposal_change_line(4, "Neu", {0, 120, 140}, "Breite 1010 mm");
    workpiece_section_area_label(std::nullopt, true);
    workpiece_section_area_label(0.125, true);
    project_open_progress_row(std::nullopt, 0, [] { ImGui::TextUnformatted("Ziehen   Drehen"); });
    project_check_placeholder(400, 200);
    type_proposal_changes("Dämmung 16 cm", "", {"Dämmung 12 → 16 cm"}, true, {"Putz 15 → 20 mm"});
    optional_value_row_end("Minute", value, 59, 0, "min");
    axis_range_row_end([] { ImGui::TextUnformatted("von bis"); });
    show_transmission_payload({});  // an empty payload still shows the notice, the box and the model line
  });
  EXPECT_GT(drawn, 0u);
  EXPECT_LT(drawn, 10u);  // the list draws only the rows in view
}

}  // namespace
