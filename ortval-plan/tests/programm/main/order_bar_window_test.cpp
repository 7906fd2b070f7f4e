// The order bar in the program's window as a user meets it: each kind of order typed into the field and
// sent with Enter opens the window that reads it, without a local model.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <string>

#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/journal/versatz/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/profilbau/schnitt/fenster/fenster.hpp"
#include "ortval-plan/src/zustand/profilbau/dialog/zustand.hpp"
// Last: it brings Xlib's macros.
#include "ortval-plan/tests/support/window_script.hpp"

namespace {

using ortval::app::EditorState;
using namespace ortval::fixtures;

TEST(OrderBarWindow, EachOrderKindOpensItsWindow) {
  ::unsetenv("ORTVAL_LLM_PORT");
  struct Case {
    const char* kind;
    std::string order;  // typed key by key: plain ASCII
    std::string window;
  };
  const Case cases[] = {
      {"grading", "Planum auf 129,15 m mit X 1,5 % und Y 0 %", ortval::studio::earthworks_window_title},
      {"profile body", "extrusion 2 m", ortval::profilbau::kBodyWindowTitle},
      {"profile sketch", "Rechteck 4 x 3 ab x 2", "Profile zeichnen###profildialog"},
      {"opening move", "Fenster 3 und Fenster 5 um 20 cm versetzen", ortval::journal::move_window_title},
      {"body link", "Schacht abziehen, X 240 mm, Y -80 mm, Z 0 mm", ortval::profilbau::kLinkWindowTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string notice;
    Script run;
    run.steps = {
        frames(3),
        press_control("##auftragsleiste", "##auftrag"),
        frames(2),
        type(c.order),
        frames(2),
        key(XK_Return),
        until([&](EditorState& s) {
          if (s.project_view.status_notice) notice = s.project_view.status_notice->text;
          return shown_window(c.window) != nullptr;
        }),
    };
    run.close_without_asking = true;
    EXPECT_TRUE(run.run({"ortval-plan", "--wohnhaus"})) << "notice: " << notice;
  }
}

// The earthworks window takes the order for its own reading.
TEST(OrderBarWindow, TheGradingOrderIsReadByTheEarthworksWindow) {
  const std::string order = "Planum auf 129,15 m mit X 1,5 % und Y 0 %";
  std::string taken;
  Script run;
  run.steps = {
      frames(3),
      press_control("##auftragsleiste", "##auftrag"),
      frames(2),
      type(order),
      frames(2),
      key(XK_Return),
      until([&](EditorState&, ortval::studio::Shell& shell) {
        const auto& w = shell.project->held.earthworks;
        if (w) taken = w->order_text;
        return w.has_value();
      }),
  };
  run.close_without_asking = true;
  ASSERT_TRUE(run.run({"ortval-plan", "--wohnhaus"}));
  EXPECT_EQ(taken, order);
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
