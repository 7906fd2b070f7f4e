// A key figure strip with an empty column, drawn headless.
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/kennzahlen.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::analyse;

TEST(KeyFigures, AStripWithAnEmptyColumn) {
  plattform::testing::HeadlessWindow gui({600, 400});
  gui.bare([&] {
    ImGui::Begin("Hilfe");
    key_figure_strip({KeyFigure{"Sonnenhöhe", "42,0°"}, KeyFigure{"Azimut ab Nord", "180,0°"}, std::nullopt});
    ImGui::End();
  });
}

}  // namespace
