// The renovation and storey arrangement frames: collecting by storey and phase, the course of one object,
// the notes and heights as tables, and headless frames that show which bodies each state draws and that
// the storey rows list builds only the rows in view.
#include "ortval-plan/src/fenster/tafeln/stapel/umbau/tafel/umbau.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <map>
#include <set>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::stapel;

std::vector<RenovationPosition> positions() {
  return {
      {"w1", 1, 2.5, 7, 0, 0, 1.25, false, 0},  // existing wall
      {"w1", 1, 2.5, 7, 0, 0, 1.25, true, 1},   // skipped demolition of the same object
      {"d1", 3, 0, 12, 3, 0, 0, false, 0},      // existing door
      {"w1", 1, 2.5, 9, 0, 1, 2.0, false, 2},   // new wall, upper storey
      {"w2", 0, 0, 4, 0, 0, 0.5, false, 2},
  };
}

TEST(RenovationFrame, CollectCourseAndTexts) {
  const auto list = positions();
  struct Case {
    std::size_t storey;
    std::uint8_t phase;
    std::size_t count;
    double volume;
  };
  const Case cases[] = {{0, no_phase, 2, 1.25},
                        {0, 0, 2, 1.25},
                        {0, 1, 1, 1.25},
                        {0, 2, 1, 0.5},
                        {1, 2, 1, 2.0},
                        {3, 0, 0, 0.0}};
  for (const Case& c : cases) {
    const CollectedPositions got = collect_renovation_positions(list, c.storey, c.phase);
    EXPECT_EQ(got.positions.size(), c.count) << c.storey << "/" << int(c.phase);
    EXPECT_DOUBLE_EQ(got.volume, c.volume) << c.storey << "/" << int(c.phase);
  }
  EXPECT_EQ(renovation_course(list, "w1"),
            "Bestand   Wand 7   (1,00 / 2,50)    →    Neubau   Wand 9   (1,00 / 2,50)");
  EXPECT_EQ(renovation_course(list, "d1"), "Bestand   Tür 12   (3,00 / 0,00)");
  EXPECT_EQ(renovation_course(list, "fehlt"), "");
  EXPECT_EQ(renovation_wall_heading(0, 0), "0,000 m³ Wand   ·   0 Positionen");
  EXPECT_EQ(renovation_wall_heading(1.2345, 2), "1,234 m³ Wand   ·   2 Positionen");
  EXPECT_TRUE(renovation_hint(true).starts_with("Halte den Bestand fest."));
  EXPECT_TRUE(renovation_hint(false).starts_with("Wände, Türen, Fenster und Technikpunkte."));

  EXPECT_EQ(storey_arrangement_list_heights(510).first, 0.48f * 510);
  EXPECT_EQ(storey_arrangement_list_heights(510).second, 0.52f * 510 - 48);
  EXPECT_EQ(storey_arrangement_list_heights(200).second, 70.0f);
}

struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(1200, 800), "Umbau", ImVec2(1150, 760)};
  ImGuiID window{};
  void operator()(const std::function<void()>& draw, ImGuiID activate = 0) {
    headless.frame([&] {
      if (activate) ImGui::ActivateItem(activate);
      window = ImGui::GetCurrentWindow()->ID;
      draw();
    });
  }
};

TEST(RenovationFrame, BodiesDrawnPerState) {
  Frames f;
  const auto list = positions();
  RenovationState state;
  std::vector<std::string> drawn;
  std::size_t listed = 99;
  const RenovationBodies bodies{[&] { drawn.push_back("header"); },
                                [&] { drawn.push_back("left"); },
                                [&](const CollectedPositions& c) { listed = c.positions.size(); },
                                [&] { drawn.push_back("confirm"); },
                                [&] { drawn.push_back("commands"); }};
  const auto frame = [&] {
    drawn.clear();
    f([&] { show_renovation_window(1100, 400, state, list, false, bodies); });
  };
  frame();
  EXPECT_EQ(drawn, (std::vector<std::string>{"header", "left", "commands"}));
  EXPECT_EQ(listed, 2u);
  // The left column gives up 384 points of the width, the right one keeps 370.
  std::map<std::string, float> widths;
  for (const ImGuiWindow* w : GImGui->Windows)
    for (const char* column : {"/umbau-links_", "/umbau-rechts_"})
      if (std::strstr(w->Name, column)) widths[column] = w->Size.x;
  EXPECT_EQ(widths["/umbau-links_"], 1100 - 384);
  EXPECT_EQ(widths["/umbau-rechts_"], 370);
  state.confirm_replace = true;
  state.selected = "w1";
  state.phase = 2;
  state.status = "Bestand festgehalten.";
  frame();
  EXPECT_EQ(drawn, (std::vector<std::string>{"header", "left", "confirm"}));
  EXPECT_EQ(listed, 1u);
  f([&] { show_renovation_window(1100, 400, state, list, true, RenovationBodies{}); });  // no bodies at all
}

TEST(RenovationFrame, QuantityColumnsFillTheBody) {
  Frames f;
  ImVec2 sketch_pos, sketch_size, list_pos, list_size;
  const auto measure = [](ImVec2& pos, ImVec2& size) {
    return [&] {
      pos = ImGui::GetWindowPos();
      size = ImGui::GetWindowSize();
    };
  };
  f([&] {
    show_quantity_view_columns(1200, 300, measure(sketch_pos, sketch_size), measure(list_pos, list_size));
  });
  EXPECT_FLOAT_EQ(sketch_size.x, 816);
  EXPECT_FLOAT_EQ(list_size.x, 370);
  EXPECT_FLOAT_EQ(sketch_size.y, 300);
  EXPECT_FLOAT_EQ(list_size.y, 300);
  EXPECT_FLOAT_EQ(list_pos.x - sketch_pos.x, 816 + 14);  // the two columns span the whole body
}

TEST(StoreyArrangementFrame, StatesAndVisibleRows) {
  Frames f;
  StoreyArrangementState state;
  std::vector<std::string> drawn;
  std::set<std::size_t> rows_built;
  bool cancel = false;
  StoreyArrangementBodies bodies{[&] { drawn.push_back("header"); },
                                 [&] { drawn.push_back("input"); },
                                 [&] { drawn.push_back("commands"); },
                                 [&] { drawn.push_back("comparison"); },
                                 [&](std::size_t k) { rows_built.insert(k); },
                                 [&] { drawn.push_back("footer"); }};
  const auto frame = [&](bool computing, ImGuiID activate = 0) {
    drawn.clear();
    rows_built.clear();
    f([&] { show_storey_arrangement_window(1100, 700, state, computing, cancel, bodies); }, activate);
  };
  frame(true);
  EXPECT_EQ(drawn, (std::vector<std::string>{"header"}));
  frame(true, ImHashStr("Abbrechen", 0, f.window));
  frame(true);
  EXPECT_TRUE(cancel);
  frame(false);
  EXPECT_EQ(drawn, (std::vector<std::string>{"header", "input", "commands"}));
  bodies.input = nullptr;
  frame(false);
  EXPECT_EQ(drawn, (std::vector<std::string>{"header"})) << "no input: nothing below the header";

  state.mode = 1;
  state.rows = 1000;
  state.affected = {"Grundriss EG", "Anschluss Treppe"};
  frame(false);
  EXPECT_EQ(drawn, (std::vector<std::string>{"header", "comparison", "footer"}));
  ASSERT_FALSE(rows_built.empty());
  EXPECT_EQ(*rows_built.begin(), 0u);
  EXPECT_LT(rows_built.size(), 20u) << "only the rows in view are built";
}

}  // namespace
