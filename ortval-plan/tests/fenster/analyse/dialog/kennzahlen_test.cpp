// A key figure strip with an empty column, drawn headless.
#include "ortval-plan/src/fenster/analyse/dialog/kennzahlen.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/gui/headless.hpp"

namespace {
using namespace ortval::analyse;

TEST(KeyFigures, AStripWithAnEmptyColumn) {
  plattform::gui::HeadlessGui gui{600, 400};
  gui.begin_frame();
  ImGui::Begin("Hilfe");
  key_figure_strip({KeyFigure{"Sonnenhöhe", "42,0°"}, KeyFigure{"Azimut ab Nord", "180,0°"}, std::nullopt});
  ImGui::End();
  gui.end_frame();
}

}  // namespace
