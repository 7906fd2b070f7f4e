/*
 * Feeds hand-written JSON and the shipped library to the curve reader, then draws the plot in a
 * headless frame. The reader is checked by its returned points; the drawing has no expectation of
 * its own, so it only has to run through.
 */
#include "ortval-study/src/ui/plots/material_curve.hpp"

#include <gtest/gtest.h>

#include "Plattform/gui/headless.hpp"

namespace studie::ui {
namespace {

namespace json = grundlage::json;

TEST(MaterialCurve, PointsArePairsOfNumbersAndTheShippedLibraryHasNone) {
  const json::Value entry = *json::parse_value(
      R"({"retention":[[0,239],[1.5,"x"],[2],{"a":1},[3,-1.25,9],[-1,2]],"vapor":null,"liquid":7})");
  const auto points = material_curve_points(&entry, 1);
  // Kept are [0,239], [3,-1.25,9] cut to its first two numbers, and [-1,2]; a string, a lone
  // number or an object drops just that element.
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1], (std::pair<double, double>{3, -1.25}));
  EXPECT_TRUE(material_curve_points(&entry, 2).empty());
  EXPECT_TRUE(material_curve_points(&entry, 3).empty());
  EXPECT_TRUE(material_curve_points(&entry, 4).empty());
  EXPECT_TRUE(material_curve_points(nullptr, 1).empty());

  const auto& library = material_curve_library();
  ASSERT_EQ(library.size(), 3u);
  EXPECT_EQ(library[2].get<json::Object>()->at("vapor"), json::Value(nullptr));
  for (const auto& e : library)
    for (int kind = 1; kind <= 3; ++kind) EXPECT_TRUE(material_curve_points(&e, kind).empty());

  // Every branch draws: the missing curve, the μ note, another source, an index beyond the list.
  plattform::gui::HeadlessGui gui(800, 600);
  // ImGui needs an open frame and window before the plot can draw.
  gui.begin_frame();
  ImGui::Begin("plot");
  for (auto [source, set, kind] :
       {std::tuple{1, 0, 1}, std::tuple{1, 2, 3}, std::tuple{2, 0, 1}, std::tuple{1, 3, 2}})
    show_material_curve_plot(
        ImVec2(10, 10), ImVec2(600, 400), false, "Ziegel", source, std::size_t(set), kind);
  ImGui::End();
  gui.end_frame();
}

}  // namespace
}  // namespace studie::ui
