// Profile workspace rows: widths, titles and edge stepping as tables; the body source choice's naming rule;
// in frames the edge buttons, the blocked header and the rows' least heights.
#include <gtest/gtest.h>

#include "ortval-plan/src/fenster/bausatz/rahmen/profile_rows.hpp"
#include "ortval-plan/tests/fenster/bausatz/rahmen/frame_driver.hpp"

namespace {
using namespace ortval::rahmen;
using ortval::rahmen::testing::FrameDriver;

TEST(ProfileRows, WidthsTitlesAndSteps) {
  EXPECT_EQ(profile_panel_title(true), "Profile");
  EXPECT_EQ(profile_version_box_width(true), 146);
  EXPECT_EQ(profile_panel_title(false), "Profile zeichnen");
  EXPECT_EQ(profile_version_box_width(false), 202);
  EXPECT_EQ(profile_version_closed(std::nullopt, "Gesims"), "Neues Profil");
  EXPECT_EQ(profile_version_closed(2u, "Gesims"), "Gesims");
  EXPECT_EQ(step_edge({0, 0}, 5, false), (EdgeSelection{0, 4}));
  EXPECT_EQ(step_edge({1, 4}, 5, true), (EdgeSelection{1, 0}));
  EXPECT_EQ(profile_edge_box_width(100), 144);
  EXPECT_EQ(profile_edge_box_width(300), 222);
  EXPECT_EQ(body_source_box_width(200), 125);
  EXPECT_EQ(body_source_closed(std::nullopt, true), "Profil wählen");
  EXPECT_EQ(body_source_closed(std::nullopt, false), "Leitweg wählen");
}

TEST(ProfileRows, BodySourceChoiceKeepsATypedName) {
  ortval::profil::Drawing sill;
  sill.title = "Fensterbank";
  sill.z = 0.9;
  const auto derive = [](const ortval::profil::Body& b) { return "Körper aus " + b.sketch; };
  struct Case {
    bool stored;
    std::string name;
    std::string name_after;
    double base_after;
  };
  const Case cases[] = {
      {false, "Körper aus alt", "Körper aus fb", 0.9},  // the derived name follows the new sketch
      {false, "Mein Sims", "Mein Sims", 0},             // a name the user typed stays
      {true, "Körper aus alt", "Körper aus alt", 0},    // a stored body keeps its name and height
  };
  for (const Case& c : cases) {
    BodyPanelState s;
    s.body.sketch = "alt";
    s.body.name = c.name;
    s.derived_name = "Körper aus alt";
    s.editing_stored = c.stored;
    s.view = {1, 1, 3, 2};
    choose_body_source(s, "fb", sill, true, derive);
    EXPECT_EQ(s.body.sketch, "fb");
    EXPECT_EQ(s.body.name, c.name_after);
    EXPECT_EQ(s.body.form.base, c.base_after);
    EXPECT_EQ(s.view, PreviewView{});
  }
  BodyPanelState guide;
  choose_body_source(guide, "weg", sill, false, derive);
  EXPECT_EQ(guide.body.guide, "weg");
  EXPECT_TRUE(guide.body.name.empty());
}

TEST(ProfileRows, RowsInFrames) {
  FrameDriver d;
  std::optional<EdgeSelection> current = EdgeSelection{0, 0}, request;
  const std::vector<std::size_t> rings{5, 3};
  const auto row = [&] { show_profile_edge_row("Außenrand · Kante 1", current, rings, request, {}); };
  d.press(row, "‹");
  EXPECT_EQ(request, (EdgeSelection{0, 4}));
  request.reset();
  current = EdgeSelection{2, 0};  // a hole that no longer exists: no buttons
  d.press(row, "›");
  EXPECT_FALSE(request);

  int lists = 0;
  ProfileHeaderState header{"Erdgeschoss", std::nullopt, "", true, false};
  ortval::profil::Drawing drawing;
  drawing.title = "Gesims";
  BodyPanelState body;
  float header_height = 0, source_height = 0;
  d.frame([&] {
    const auto height_of = [](const auto& draw) {
      ImGui::BeginGroup();
      draw();
      ImGui::EndGroup();
      return ImGui::GetItemRectSize().y;
    };
    header_height = height_of([&] {
      show_profile_panel_header(
          header, true, [&] { ++lists; }, [] { ImGui::Button("Speichern"); });
    });
    show_profile_storey_row("Erdgeschoss", {});
    source_height = height_of([&] {
      show_body_source_row("Querschnitt", {{"g", &drawing}}, true, body, {});
    });
    show_body_source_row("Leitweg", {{"g", &drawing}}, false, body, {});
  });
  EXPECT_EQ(lists, 0);
  EXPECT_EQ(header_height, 32);  // one row: the storey beside the title, not under it
  EXPECT_GE(source_height, 26);  // the caption's box
}

}  // namespace
