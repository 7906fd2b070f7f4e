// The cost view's last row in headless frames: "Übernehmen" waits for a changed draft, and every button sets
// only its own request.
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval;
using namespace ortval::raeume::kosten;

// One view is driven through a series of presses, and after each the request flags are read as a
// string and cleared. The model stays constant and empty, so whether the draft counts as changed
// depends on v.working alone.
TEST(CostViewRow, ButtonsSetTheirRequests) {
  plattform::testing::HeadlessWindow gui({1000, 800}, "Mengen und Kosten");
  const projekt::Book model;
  CostView v;
  v.working = model.costs;
  // Two frames per call, because ImGui carries out a requested activation only in the frame after
  // it.
  const auto frames = [&](ImGuiID press = 0) {
    if (press) gui.activate(press);
    for (int i = 0; i < 2; ++i) gui.frame([&] { show_cost_view(v, model, 900); });
  };
  const auto requests = [&] {
    std::string out = std::string(v.export_request ? "CSV " : "") + (v.adopt_request ? "Übernehmen " : "") +
                      (v.close_request ? "Schließen" : "");
    // Cleared on reading, otherwise a request from an earlier press would show up in the next
    // comparison.
    v.export_request = v.adopt_request = v.close_request = false;
    return out;
  };
  const ImGuiID apply = gui.id("Übernehmen"), close = gui.id("###close", {"close_or_discard"});
  frames();
  frames(apply);
  EXPECT_EQ(requests(), "") << "an unchanged draft has nothing to adopt";
  frames(gui.id("Entwurf als CSV"));
  EXPECT_EQ(requests(), "CSV ");

  // From here on the draft differs from the model's costs, so the same button that did nothing
  // before now sets its request.
  v.working.rates["Mauerwerk"] = Rate{.unit = 120, .currency = "EUR", .date = "2026-01-02"};
  frames(apply);
  EXPECT_EQ(requests(), "Übernehmen ");
  frames(close);
  EXPECT_EQ(requests(), "Schließen");
}

}  // namespace
