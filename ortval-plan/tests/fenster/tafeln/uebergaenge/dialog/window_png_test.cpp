// The transitions window in a program window on the software adapter: the built-in example read back as
// PNG, once in the plan and once in the section the summary head's "Schnitt" switches to, shows the dark view
// with the anchor and check markers of its areas beside the overview list.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/uebergaenge/dialog/dialog.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {
using plattform::testing::Frames;
using plattform::testing::pixels_of;
using namespace ortval;

std::filesystem::path output_folder;

// The first window whose name holds `part` (a page before the scroll areas inside it).
ImGuiWindow* window_holding(std::string_view part) {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(w->Name).find(part) != std::string_view::npos) return w;
  return nullptr;
}

TEST(TransitionsWindowPng, ExampleInPlanAndSection) {
  app::EditorState editor;
  std::optional<uebergaenge::TransitionDialog> opened;
  auto station = uebergaenge::run_transition_tour_station(opened, editor.document.model, '*');
  ASSERT_TRUE(station) << station.error().text;
  auto slot = std::make_shared<uebergaenge::TransitionDialog>(std::move(*opened));
  slot->view = 0;
  const uebergaenge::TransitionHost host{[] { return std::nullopt; }, [] { return std::nullopt; }};

  std::optional<plattform::bild::Image> plan, section;
  bool closed = false, switch_pressed = false;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Übergänge";
  options.width = 1100;
  options.height = 800;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          if (frame == 6) {
            plan = plattform::fenster::capture_framebuffer();
            // The user switches to the section by the summary head's "Schnitt".
            if (ImGuiWindow* page = window_holding("##uebergaenge_seite"))
              switch_pressed = true, ImGui::ActivateItem(ImHashStr("Schnitt", 0, page->ID));
          }
          if (frame == 11) {
            section = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
          }
          ImGui::SetNextWindowPos({0, 0});
          closed = uebergaenge::show_transitions_window(editor, slot, host) || closed;
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_FALSE(closed);
  ASSERT_TRUE(switch_pressed);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->view, 1) << "the head's view choice switched to the section";
  ASSERT_TRUE(plan && section);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Grundriss.png", *plan));
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Schnitt.png", *section));
  for (const auto* shot : {&*plan, &*section}) {
    EXPECT_GT(pixels_of(*shot, 16, 27, 44, 4), 60000u) << "the view's dark background";
    EXPECT_GT(pixels_of(*shot, 81, 226, 223, 30), 40u) << "anchor markers";
    EXPECT_GT(pixels_of(*shot, 255, 195, 100, 30), 20u) << "check markers";
  }
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("uebergaenge_fenster");
  return RUN_ALL_TESTS();
}
