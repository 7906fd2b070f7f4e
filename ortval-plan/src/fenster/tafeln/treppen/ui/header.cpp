#include "ortval-plan/src/fenster/tafeln/treppen/ui/header.hpp"

#include <imgui.h>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/treppenwahl/options.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::treppen {

bool stair_from_assistant(const treppe::StairDesign& d) {
  return d.proposed && *d.proposed == d.current;
}

bool stair_pair_choice_enabled(const treppe::StairDesign& d, const app::Session& state) {
  return treppe::stair_design_unchanged(d) && !state.jobs.stair_job_running;
}

std::string stair_state_label(const treppe::StairDesign& d) {
  if (d.remove) return "Rückbau";
  if (stair_from_assistant(d)) return "KI-Entwurf";
  if (treppe::stair_design_unchanged(d)) return "Modellstand";
  return "Vorschau";
}

bool show_stair_panel_header(app::EditorState& state, const app::WindowCalls& calls) {
  if (!state.project_view.stair_design || !state.document.model.house) return false;
  const treppe::StairDesign& d = *state.project_view.stair_design;
  const auto& fonts = plattform::gui::fonts();
  auto sized = [&](ImFont* font, float size, const ImVec4* colour, const std::string& text) {
    if (font) ImGui::PushFont(font);
    ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
    if (colour)
      ImGui::TextColored(*colour, "%s", text.c_str());
    else
      ImGui::TextUnformatted(text.c_str());
    ImGui::SetWindowFontScale(1.0f);
    if (font) ImGui::PopFont();
  };
  sized(fonts.semi, 17, nullptr, "Treppe");
  ImGui::SameLine();
  std::size_t lower = d.current.lower;
  const std::size_t before = lower;
  ImGui::PushID("treppenpaar");
  treppenwahl::show_stair_storey_pair(
      stair_pair_choice_enabled(d, state.session), *state.document.model.house, lower);
  ImGui::PopID();
  ImGui::SameLine(0, 6);
  const float y = ImGui::GetCursorScreenPos().y, x = ImGui::GetCursorScreenPos().x;
  ImGui::GetWindowDrawList()->AddLine(
      ImVec2(x, y), ImVec2(x, y + ImGui::GetFrameHeight()), ImGui::GetColorU32(ImGuiCol_Separator));
  ImGui::Dummy(ImVec2(1, ImGui::GetFrameHeight()));
  ImGui::SameLine(0, 6);
  const ImVec4 accent = look::vec4(look::teal);
  sized(fonts.semi, 13, &accent, stair_state_label(d));
  ImGui::SameLine();
  bool model_3d = false;
  stuecke::show_stair_actions(model_3d, nullptr);
  // The design is replaced only after the row no longer reads it.
  if (lower != before) start_stair_design(state, calls, lower);
  return model_3d;
}

}  // namespace ortval::treppen