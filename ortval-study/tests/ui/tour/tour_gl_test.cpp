// Five of the probe tour's pictures, painted by the software renderer, beside the same frames drawn by
// OpenGL (Mesa's llvmpipe) in a hidden window on the virtual display and read back.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "Plattform/gui/texture.hpp"
#include "Plattform/tests/support/resident_gl_driver.hpp"
#include "ortval-study/src/ui/probe/renderer.hpp"
#include "ortval-study/src/ui/style/brand.hpp"
#include "ortval-study/src/ui/tour/tour.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::ui::tour {
namespace {

namespace fs = std::filesystem;

TEST(TourPictures, AlikeWithTheOpenGlFramesOfTheSameState) {
  const fs::path root = fs::path(testing::temp_path("tour-gl"));
  fs::remove_all(root);
  fs::create_directories(root / "home");
  setenv("ORTVAL_BP_HOME", (root / "home").c_str(), 1);
  plattform::testing::keep_gl_driver_loaded();
  ASSERT_TRUE(glfwInit());
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  GLFWwindow* gl = glfwCreateWindow(1440, 900, "tour", nullptr, nullptr);
  ASSERT_NE(gl, nullptr);
  glfwMakeContextCurrent(gl);
  const std::set<std::string> compared{
      "02-Grundriss", "03-Entwurf", "06-Modell", "12-Bruecke", "19-Varianten"};
  bool ready = false;
  std::size_t done = 0;
  ImTextureID original_font{};
  // The wordmark and the sign as GL textures, standing in for the software ids the tour's frames name.
  std::vector<std::pair<std::uintptr_t, plattform::gui::Texture>> pictures;
  auto swap_pictures = [&](const ImDrawData& frame, bool to_gl) {
    for (int l = 0; l < frame.CmdListsCount; ++l)
      for (ImDrawCmd& cmd : frame.CmdLists[l]->CmdBuffer)
        for (const auto& [software_id, texture] : pictures) {
          const auto from = to_gl ? software_id : texture.id, to = to_gl ? texture.id : software_id;
          if (reinterpret_cast<std::uintptr_t>(cmd.TextureId) == from) {
            cmd.TextureId = reinterpret_cast<ImTextureID>(to);
            break;
          }
        }
  };
  auto hook = [&](const std::string& name,
                  const ImDrawData& frame,
                  const std::vector<std::uint8_t>& software,
                  unsigned width,
                  unsigned height) {
    if (!ready) {
      // The GL font texture replaces the atlas's id; the frames from the next one on name it.
      original_font = ImGui::GetIO().Fonts->TexID;
      ImGui_ImplOpenGL3_Init("#version 330");
      probe::lift_font_atlas_for_gpu(*ImGui::GetIO().Fonts);
      ImGui_ImplOpenGL3_NewFrame();
      for (const auto& [id, image] : {std::pair{probe::wordmark_texture_id, &screen_wordmark_image()},
                                      std::pair{probe::sign_texture_id, &sign_image()}})
        pictures.emplace_back(id,
                              plattform::gui::upload_rgba_texture(image->width, image->height, image->rgba));
      ready = true;
      return;
    }
    if (!compared.count(name)) return;
    int fw = 0, fh = 0;
    glfwGetFramebufferSize(gl, &fw, &fh);
    ASSERT_EQ(unsigned(fw), width);
    ASSERT_EQ(unsigned(fh), height);
    glViewport(0, 0, fw, fh);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    swap_pictures(frame, true);
    ImGui_ImplOpenGL3_RenderDrawData(const_cast<ImDrawData*>(&frame));
    swap_pictures(frame, false);
    std::vector<std::uint8_t> pixels(std::size_t(fw) * std::size_t(fh) * 4);
    glReadPixels(0, 0, fw, fh, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    double difference = 0;
    std::size_t different = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x)
        for (int c = 0; c < 3; ++c) {
          // GL rows start at the bottom.
          const int a =
              pixels[(std::size_t(fh - 1 - y) * std::size_t(fw) + std::size_t(x)) * 4 + std::size_t(c)];
          const int b = software[(std::size_t(y) * std::size_t(fw) + std::size_t(x)) * 4 + std::size_t(c)];
          difference += std::abs(a - b);
          different += std::abs(a - b) > 24;
        }
    const double channels = double(fw) * double(fh) * 3;
    EXPECT_LT(difference / channels, 0.25) << name;
    // The two renderers part on the edge of a scroll bar's grab, two pixel columns down the page.
    EXPECT_LT(double(different) / channels, 0.002) << name;
    // After the last compared picture the backend is released while the tour's context still exists, and
    // the atlas gets its own id back for the pictures that follow.
    if (++done == compared.size()) {
      pictures.clear();
      ImGui_ImplOpenGL3_Shutdown();
      ImGui::GetIO().Fonts->SetTexID(original_font);
    }
  };
  auto ok = run_ui_probe_tour((root / "tour").string(), false, hook);
  EXPECT_TRUE(ok) << (ok ? "" : ok.error().text);
  EXPECT_EQ(done, compared.size());
  glfwDestroyWindow(gl);
  glfwTerminate();
  unsetenv("ORTVAL_BP_HOME");
  fs::remove_all(root);
}

}  // namespace
}  // namespace studie::ui::tour
