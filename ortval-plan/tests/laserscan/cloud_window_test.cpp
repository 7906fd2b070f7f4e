// The point-cloud window in headless frames on its CPU path: the import watched until the tiles open, two
// points picked by clicks with their distance, the refusals of the opener, and the number grouping.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "Plattform/gui/headless.hpp"
#include "ortval-plan/src/laserscan_wolken_fenster/fenster.hpp"

namespace {
using namespace ortval::laserscan;
namespace fs = std::filesystem;

TEST(CloudWindow, OpenerRefusalsAndThousands) {
  auto none = open_scan_cloud_window(std::nullopt, 0, "/tmp", false);
  EXPECT_EQ(none->message, "Kein Scan ausgewählt.");
  EXPECT_FALSE(none->job);
  LoadedScan scan;
  auto no_folder = open_scan_cloud_window(scan, 0, std::nullopt, false);
  EXPECT_EQ(no_folder->message, "Kein lokaler Arbeitsordner verfügbar.");
  EXPECT_EQ(format_thousands(1234567), "1\u202f234\u202f567");
  EXPECT_EQ(format_thousands(999), "999");
  EXPECT_EQ(format_thousands(0), "0");
  EXPECT_FLOAT_EQ(cloud_point_radius(1), 1.27f);
  EXPECT_FLOAT_EQ(cloud_point_radius(4096), 3.4f);
}

TEST(CloudWindow, ImportedThenTwoPointsPickedAndMeasured) {
  const fs::path dir = fs::temp_directory_path() / ("ortval-wolke-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A sparse floor of 21 × 21 points 0.2 m apart.
  std::ostringstream xyz;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) xyz << i * 0.2 << ' ' << j * 0.2 << ' ' << (i + j) * 0.01 << '\n';
  auto scan = open_scan_source(memory_scan_source("Boden.xyz", xyz.str()), duzurazoruz::wolke::Unit::metre, grundlage::new_cancel_flag());
  ASSERT_TRUE(scan) << scan.error().text;
  auto w = open_scan_cloud_window(*scan, 0, dir.string(), false);
  ASSERT_TRUE(w->job);

  plattform::gui::HeadlessGui gui(1000, 800);
  ImGuiIO& io = ImGui::GetIO();
  auto frame = [&] {
    gui.begin_frame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(900, 700));
    ImGui::Begin("Punktwolke");
    show_point_cloud_window(*w, 800, 560);
    ImGui::End();
    gui.end_frame();
  };
  for (int i = 0; i < 200000 && (w->job || !w->view); ++i) {
    frame();
    std::this_thread::yield();
  }
  ASSERT_TRUE(w->view) << w->message.value_or("");
  EXPECT_FALSE(w->message);
  frame();
  auto click_at = [&](const std::array<double, 3>& p) {
    const auto [x, y] = cloud_point_to_screen(w->last_projection, p);
    io.MousePos = ImVec2(x + 2, y + 1);  // within the pick reach
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  };
  click_at({0.2, 0.2, 0.02});
  ASSERT_TRUE(w->measuring.a);
  EXPECT_FALSE(w->measuring.b);
  click_at({0.2, 0.2, 0.02});  // the same point again
  EXPECT_EQ(w->measuring.status, "Für B einen anderen Messpunkt wählen.");
  click_at({3.0, 2.0, 0.25});
  ASSERT_TRUE(w->measuring.b);
  EXPECT_DOUBLE_EQ(w->measuring.b->x, 3.0);
  EXPECT_NEAR(*measuring_distance(*w), std::sqrt(2.8 * 2.8 + 1.8 * 1.8 + 0.23 * 0.23), 1e-6);
  w.reset();
  fs::remove_all(dir);
}

}  // namespace
