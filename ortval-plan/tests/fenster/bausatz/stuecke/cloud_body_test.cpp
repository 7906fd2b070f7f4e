// The point-cloud window body: the panel the state picks, the status line's fallback, and in headless
// frames which panel is drawn and the width the cloud column hands its view.
#include "ortval-plan/src/fenster/bausatz/stuecke/cloud_body.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::stuecke;

TEST(CloudBody, PanelByPrecedence) {
  struct Case {
    ortval::stuecke::CloudBodyState state;
    ortval::stuecke::CloudBodyPanel panel;
    const char* drawn;
  };
  const Case cases[] = {
      {{true, true, true, "", false}, ortval::stuecke::CloudBodyPanel::job, "job"},
      {{false, true, true, "", false}, ortval::stuecke::CloudBodyPanel::replace_question, "replace"},
      {{false, false, true, "", false}, ortval::stuecke::CloudBodyPanel::discard_question, "discard"},
      {{false, false, false, "", false}, ortval::stuecke::CloudBodyPanel::main_view, "status main"},
  };
  plattform::testing::HeadlessWindow w({500, 400});
  for (const Case& c : cases) {
    EXPECT_EQ(ortval::stuecke::cloud_body_panel(c.state), c.panel);
    std::string drawn;
    const auto note = [&drawn](const char* what) {
      return [&drawn, what] { drawn += drawn.empty() ? what : std::string(" ") + what; };
    };
    // The window keeps the toolkit's own place and size.
    const bool status_drawn = w.bare([&] {
      ImGui::Begin("Punktwolke");
      // The status line comes only with the main view: it is the one text item the body draws itself.
      const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
      ortval::stuecke::show_pointcloud_body(c.state,
                                            {note("job"), note("replace"), note("discard"), note("main")});
      const bool drawn_here = ImGui::GetWindowDrawList()->VtxBuffer.Size > before;
      ImGui::End();
      return drawn_here;
    });
    if (status_drawn) drawn = "status " + drawn;
    EXPECT_EQ(drawn, c.drawn);
  }
  EXPECT_EQ(ortval::stuecke::cloud_status_text(""), "Die Prüfung verarbeitet ausschließlich lokale Daten.");
  EXPECT_EQ(ortval::stuecke::cloud_status_text("Wolke geladen"), "Wolke geladen");
}

TEST(CloudBody, ViewColumnWidth) {
  plattform::testing::HeadlessWindow w({1200, 800});
  float width = 0, height = 0;
  w.bare([&] {
    ImGui::Begin("Punktwolke");
    ortval::stuecke::show_cloud_view_column(
        900, 280, 420, [&](float cw, float ch) { width = cw, height = ch; });
    ImGui::End();
  });
  EXPECT_EQ(width, 900 - 280 - 14);
  EXPECT_EQ(height, 420);
}

}  // namespace
