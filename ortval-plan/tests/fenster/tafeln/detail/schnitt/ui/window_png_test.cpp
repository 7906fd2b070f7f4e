// The section view and its side panel in a program window on the software adapter, read back as PNG: the
// building section's largest fill shows in its own colour, selecting the window adds the strip of junction
// tiles below the picture, and the side panel's small line editor draws the red section line; drawing
// changes nothing in the model.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/ui/fenster.hpp"
#include "ortval-plan/src/modell/schnittbild/bauteilschnitt.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/schnitt/ui/logik/ansicht.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using plattform::testing::Frames;
using plattform::testing::pixels_of;
using namespace ortval;

std::filesystem::path output_folder;

// The fill colour covering the most picture area, with that area in square picture units.
std::pair<std::uint32_t, double> largest_fill(const detail_ui::Picture& picture) {
  std::map<std::uint32_t, double> areas;
  for (const auto& item : picture) {
    const auto* polygon = std::get_if<detail_ui::Polygon>(&item);
    if (!polygon || polygon->fill == detail_ui::no_colour || polygon->fill == 0xFFFFFF) continue;
    double twice = 0;
    const auto& p = polygon->points;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    areas[polygon->fill] += std::abs(twice) / 2;
  }
  std::pair<std::uint32_t, double> best{detail_ui::no_colour, 0};
  for (const auto& [colour, area] : areas)
    if (area > best.second) best = {colour, area};
  return best;
}

// Four walls 0.365 m thick with window 5 in the south wall, cut by a line across it.
app::EditorState cut_house() {
  app::EditorState s;
  s.document.items = fixtures::four_walls(1);
  for (auto& it : s.document.items) it.thick = 0.365;
  auto w = fixtures::window(5, {4, 0}, {5.2, 0}, 1);
  w.thick = 0.365;
  s.document.items.push_back(w);
  s.document.model.section = gebaeude::Axis{{4.5, -1}, {4.5, 11}};
  return s;
}

// Draws `body` in a full-size window of a program window `width` × 860 until frame 6 and gives that frame.
std::optional<plattform::bild::Image> window_shot(int width, const std::function<void()>& body) {
  std::optional<plattform::bild::Image> shot;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Schnitt";
  options.width = width;
  options.height = 860;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          if (frame == 6) {
            shot = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
          }
          ImGui::SetNextWindowPos({0, 0});
          ImGui::SetNextWindowSize({float(width), 860});
          ImGui::Begin("Seite", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
          body();
          ImGui::End();
        });
      });
  EXPECT_TRUE(ok) << ok.error().text;
  return shot;
}

TEST(SectionViewWindowPng, PictureAndJunctionStrip) {
  app::EditorState s = cut_house();
  const auto cut = kontrolle::compute_section_cut(
      s.document.items, s.document.model.section->a, s.document.model.section->b);
  const auto [fill, area] = largest_fill(
      schnittbild::draw_building_section(s.document.items, s.document.model, cut, std::nullopt).items);
  ASSERT_NE(fill, detail_ui::no_colour);
  const std::size_t steps = s.document.history.undo.size();

  schnitt_ui::SectionViewState view;
  std::optional<plattform::bild::Image> plain, selected;
  float scale = 0;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Schnitt";
  options.width = 1300;
  options.height = 860;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          if (frame == 6) {
            plain = plattform::fenster::capture_framebuffer();
            scale = schnitt_ui::picture_scale(view.canvas_width, view.canvas_height, view.zoom);
            s.project_view.selection.item = 5;
          }
          if (frame == 12) {
            selected = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
          }
          ImGui::SetNextWindowPos({0, 0});
          ImGui::SetNextWindowSize({1300, 860});
          ImGui::Begin("Schnitt", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
          detail::show_section_view(s, view, cut);
          ImGui::End();
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(plain && selected);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Schnitt.png", *plain));
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Schnitt-Fenster.png", *selected));

  // At least a third of the largest fill's area is left visible between the strokes and labels over it.
  ASSERT_GT(scale, 0);
  const int r = int(fill >> 16 & 0xFF), g = int(fill >> 8 & 0xFF), b = int(fill & 0xFF);
  EXPECT_GT(double(pixels_of(*plain, r, g, b, 6)), area * scale * scale / 3) << std::hex << fill;
  // The tiles' frames (#D8E1E9) below the shortened canvas.
  EXPECT_GT(pixels_of(*selected, 0xD8, 0xE1, 0xE9, 0), pixels_of(*plain, 0xD8, 0xE1, 0xE9, 0) + 1000);
  EXPECT_EQ(s.document.history.undo.size(), steps) << "drawing alone changes nothing";
}

TEST(SectionViewWindowPng, SidePanelDrawsTheLineEditor) {
  app::EditorState s = cut_house();
  const auto cut = kontrolle::compute_section_cut(
      s.document.items, s.document.model.section->a, s.document.model.section->b);
  schnitt_ui::SectionViewState view;
  const auto panel = window_shot(
      360, [&] { (void)detail::show_section_properties(s, app::WindowCalls{}, view, cut, {}, {}); });
  ASSERT_TRUE(panel);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Schnitteigenschaften.png", *panel));
  // The dashed red line with its end marks across the editor's 222-point square.
  EXPECT_GT(pixels_of(*panel, 174, 54, 34, 12), 120u);
  view.enlarged = true;
  const auto enlarged = window_shot(
      360, [&] { (void)detail::show_section_properties(s, app::WindowCalls{}, view, cut, {}, {}); });
  ASSERT_TRUE(enlarged);
  EXPECT_LT(pixels_of(*enlarged, 174, 54, 34, 12), 20u) << "only the hint while the editor is enlarged";
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("schnitt_fenster");
  return RUN_ALL_TESTS();
}
