/*
 * Runs ImGui frames on a context of its own, which lives exactly as long as the object. The
 * constructor loads the fonts before it builds the atlas; begin_frame and end_frame are then
 * called in pairs.
 */
#include "Plattform/gui/headless.hpp"

#include <imgui.h>

#include "Plattform/gui/fonts.hpp"

namespace plattform::gui {

HeadlessGui::HeadlessGui(float width, float height) {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(width, height);
  // As the OpenGL 3 renderer does: draw lists beyond 65,536 vertices are split by vertex offset.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  fonts_loaded_ = load_fonts().has_value();
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Asking for the pixels builds the atlas, which NewFrame requires; the pixels themselves go
  // unused.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  io.Fonts->SetTexID(ImTextureID(1));
}

HeadlessGui::~HeadlessGui() {
  ImGui::DestroyContext(context_);
}

void HeadlessGui::begin_frame(std::chrono::duration<double> step) {
  ImGui::SetCurrentContext(context_);
  // NewFrame needs time to advance, so a zero or negative `step` becomes 0.1 ms.
  ImGui::GetIO().DeltaTime = float(step.count() > 0 ? step.count() : 1e-4);
  ImGui::NewFrame();
}

void HeadlessGui::end_frame() {
  ImGui::Render();
}

}  // namespace plattform::gui
