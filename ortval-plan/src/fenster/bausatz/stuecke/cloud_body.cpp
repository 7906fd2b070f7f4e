/*
 * Chooses and lays out the window body from a state snapshot, without changing that state itself.
 * show_pointcloud_body asks cloud_body_panel which callback to run and puts the status line above
 * the main view only. The two column functions are separate helpers that size a callback's
 * content.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/cloud_body.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

CloudBodyPanel cloud_body_panel(const CloudBodyState& s) {
  // The order is the priority: with a job running and a question pending, the job panel shows, and
  // the question appears once the job flag is gone.
  if (s.job_running) return CloudBodyPanel::job;
  if (s.replace_pending) return CloudBodyPanel::replace_question;
  if (s.discard_question) return CloudBodyPanel::discard_question;
  return CloudBodyPanel::main_view;
}

// Each button touches only its own flag, so "Verwerfen" leaves `asking` unchanged.
void discard_question(bool& asking, bool& discard) {
  heading("Eingaben verwerfen?", 14);
  if (look::semi_choice_button(130, "Weiter prüfen", false).clicked) asking = false;
  ImGui::SameLine();
  if (look::semi_choice_button(115, "Verwerfen", true).clicked) discard = true;
}

// The result may refer to the caller's text, so it is valid only as long as that text.
std::string_view cloud_status_text(std::string_view status) {
  return status.empty() ? "Die Prüfung verarbeitet ausschließlich lokale Daten." : status;
}

void show_pointcloud_body(const CloudBodyState& s, const CloudBodyPanels& panels) {
  const auto draw = [](const std::function<void()>& panel) {
    // Calling an empty std::function would throw, so an unset panel draws nothing.
    if (panel) panel();
  };
  switch (cloud_body_panel(s)) {
    case CloudBodyPanel::job:
      return draw(panels.job);
    case CloudBodyPanel::replace_question:
      return draw(panels.replace_question);
    case CloudBodyPanel::discard_question:
      return draw(panels.discard_question);
    case CloudBodyPanel::main_view:
      break;
  }
  const std::string line(cloud_status_text(s.status));
  coloured_text(line, 13, s.status_is_error ? kWarning : kSecondary);
  // The "%s" keeps percent signs in the message literal.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", line.c_str());
  draw(panels.main_view);
}

void show_cloud_view_column(float total_width, float side_width, float height,
                            const std::function<void(float, float)>& view) {
  // A total of 1000 with a side of 280 leaves 706; the floor of 1 keeps the width positive in a
  // narrow window.
  const float width = std::max(total_width - side_width - 14, 1.0f);
  ImGui::BeginGroup();
  ImGui::PushItemWidth(width);
  if (view) view(width, height);
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  // The group just ended counts as the last item, so hovering anywhere over the view shows the
  // hint.
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(kCloudViewHint).c_str());
}

void show_side_panel_column(float width, const std::function<void()>& side_panel) {
  ImGui::BeginGroup();
  ImGui::PushItemWidth(width);
  ImGui::Dummy(ImVec2(width, 0));  // the column keeps its width while the panel is narrower
  if (side_panel) side_panel();
  ImGui::PopItemWidth();
  ImGui::EndGroup();
}

}  // namespace ortval::stuecke
