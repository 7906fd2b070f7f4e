// The storey stack dialog in a program window on the software adapter: the proposal to remove the top
// storey, read back as PNG, shows the red accept button and the highlighted removed row; back at the order,
// an insert on top shows its highlighted new storey in the preview.
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "Plattform/tests/support/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/tafeln/stapel/dialog/fenster.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using plattform::testing::Frames;
using plattform::testing::pixels_of;
using namespace ortval;

std::filesystem::path output_folder;

TEST(StoreyStackWindowPng, RemovalProposal) {
  app::EditorState s;
  auto h = fixtures::house_of(3);
  app::install_project(s, std::move(h.working), std::move(h.model), "Haus");
  stapel::StoreyStackDialog d;
  stapel::open_storey_stack_dialog(s, d);
  ASSERT_TRUE(d.order);
  d.order->kind = stapel::StoreyOrderKind::remove;
  d.order->source = 2;
  stapel::start_storey_reorder_check(s, d);
  for (int i = 0; i < 500; ++i) {
    grundlage::job_runner().take_finished();
    if (!stapel::poll_storey_stack_check(d)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(d.proposal) << d.error;

  std::optional<plattform::bild::Image> shot, editing;
  plattform::fenster::WindowOptions options;
  options.title = "ORTVAL · Geschosse anordnen";
  options.width = 1400;
  options.height = 900;
  auto ok = plattform::fenster::run_native_window(
      options,
      [&](const plattform::fenster::CreationContext&)
          -> grundlage::Result<std::unique_ptr<plattform::fenster::App>> {
        return std::make_unique<Frames>([&](int frame) {
          if (frame == 6) {
            shot = plattform::fenster::capture_framebuffer();
            d.proposal.reset();
            d.order->kind = stapel::StoreyOrderKind::insert;
            d.order->target = 3;
          }
          if (frame == 11) {
            editing = plattform::fenster::capture_framebuffer();
            return plattform::fenster::request_close();
          }
          if (frame == 1) {
            look::apply_theme(ImGui::GetCurrentContext());
            look::apply_look(ImGui::GetCurrentContext());
          }
          ImGui::SetNextWindowPos({20, 20});
          stapel::show_storey_stack_window(s, d, 1400, 900, app::WindowCalls{});
        });
      });
  ASSERT_TRUE(ok) << ok.error().text;
  ASSERT_TRUE(shot);
  std::filesystem::create_directories(output_folder);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Geschosse.png", *shot));
  EXPECT_GT(pixels_of(*shot, 174, 54, 34, 6), 4000u) << "the red accept button and the red summary";
  EXPECT_GT(pixels_of(*shot, 222, 246, 248, 4), 3000u) << "the removed storey's highlighted row";
  ASSERT_TRUE(editing);
  ASSERT_TRUE(plattform::bild::write_png(output_folder / "Auftrag.png", *editing));
  EXPECT_GT(pixels_of(*editing, 222, 246, 248, 4), 2000u) << "the new storey's highlighted preview row";
  EXPECT_EQ(s.document.model.house->levels.size(), 3u) << "drawing alone changes nothing";
}

}  // namespace

int main(int argc, char** argv) {
  plattform::testing::keep_gl_driver_loaded();
  ::testing::InitGoogleTest(&argc, argv);
  output_folder =
      argc > 1 ? std::filesystem::path(argv[1]) : ortval::test_files::make_temp_folder("geschosse_fenster");
  return RUN_ALL_TESTS();
}
