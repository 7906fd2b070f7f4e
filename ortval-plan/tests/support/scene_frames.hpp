#pragma once
// What the 3D window tests share: the scene's paint callback in a window at the top left, as the interactive
// view (slot 1) of one frame, with the pane's default keys and no section box, for a target that stores
// linear or sRGB-encoded values.
#include <imgui.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "ortval-plan/src/fenster/bausatz/gpu/paint.hpp"

namespace ortval::testing {

inline void paint_scene_window(const char* name, const std::shared_ptr<raum::SceneHandle>& handle,
                               const std::shared_ptr<raum::gpu::GpuFrameStats>& stats,
                               const raum::OrthoView& camera, float w, float h, std::uint64_t generation,
                               bool srgb_target = false) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  raum::gpu::SceneCallback cb;
  cb.scene = handle;
  cb.stats = stats;
  cb.view = raum::gpu::make_scene_view(
      camera, std::uint64_t(w), std::uint64_t(h), handle->radius, srgb_target, {}, {}, {0, 0, 0, 3});
  cb.slot = 1;
  cb.generation = generation;
  cb.rect = {0, 0, w, h};
  gpu::new_scene_paint_callback(ImGui::GetWindowDrawList(), std::move(cb));
  ImGui::End();
}

}  // namespace ortval::testing
