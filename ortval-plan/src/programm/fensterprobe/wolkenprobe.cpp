/*
 * Sets up an unattended point-cloud run while the window is being created: GPU state, run folder
 * and window size come first, then the laser scan part takes over. A step that fails goes to
 * fail_point_cloud_probe, which does not return, so the lines below a check may rely on what it
 * checked, as *folder does.
 */
#include "ortval-plan/src/programm/fensterprobe/wolkenprobe.hpp"

#include <imgui.h>

#include <cmath>

#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"
#include "ortval-plan/src/programm/laserscan/wolken/lauf/lauf.hpp"
#include "ortval-plan/src/programm/vermessung/probe/probe.hpp"

namespace ortval::fensterprobe {
namespace {

namespace fs = std::filesystem;

fs::path probe_test_folder(const fs::path& base) {
  return base / "Test" / "GPU-06";
}

}  // namespace

void start_point_cloud_probe(const plattform::fenster::CreationContext& c, const fs::path& base) {
  if (!gpu::load_shared_gpu_state(c.gui)) fail_point_cloud_probe("GPU fehlt.", base);
  const fs::path tests = probe_test_folder(base);
  std::error_code ec;
  fs::create_directories(tests, ec);
  if (ec) fail_point_cloud_probe(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder), base);
  auto folder = vermessung::create_free_test_folder(tests);
  if (!folder) fail_point_cloud_probe(folder.error().text, base);
  float ppp = 1.0f;
  // The size request is in window units, so the pixel goal is divided by the framebuffer scale: at
  // 2.0 it asks for 960 × 600. A scale of zero keeps 1.0, which avoids a division by zero. The
  // caller's current context is put back afterwards.
  if (c.gui) {
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(c.gui);
    if (ImGui::GetIO().DisplayFramebufferScale.x > 0) ppp = ImGui::GetIO().DisplayFramebufferScale.x;
    ImGui::SetCurrentContext(before);
  }
  plattform::fenster::request_inner_size(int(std::lround(1920 / ppp)), int(std::lround(1200 / ppp)));
  if (auto ok = laserscan::start_cloud_gpu_run(c.gui, base, *folder); !ok)
    fail_point_cloud_probe(ok.error().text, base);
}

void start_point_cloud_probe(const plattform::fenster::CreationContext& c) {
  start_point_cloud_probe(c, ORTVAL_BASE_DIR);
}

void fail_point_cloud_probe(std::string_view text, const fs::path& base) {
  laserscan::fail_cloud_gpu_run(probe_test_folder(base), text);
}

void fail_point_cloud_probe(std::string_view text) {
  fail_point_cloud_probe(text, ORTVAL_BASE_DIR);
}

}  // namespace ortval::fensterprobe
