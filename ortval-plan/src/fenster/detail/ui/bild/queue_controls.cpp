/*
 * Draws the pause and clear buttons of the detail order queue and applies their clicks directly to
 * the shared order state. Both actions also reset the caller's selection.
 */
#include "ortval-plan/src/fenster/detail/ui/bild/queue_controls.hpp"

#include <imgui.h>

#include <chrono>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/zustand/app/detail_jobs.hpp"

namespace ortval::detail_ui {

const char* pause_button_label(const app::DetailOrderState& d) {
  return d.paused ? "Warteliste starten" : "Pausieren";
}

void toggle_detail_queue_pause(app::DetailOrderState& d, std::optional<std::uint32_t>& selected) {
  d.paused = !d.paused;
  selected.reset();
  // The queue runner looks at the flag in the next frame, which an idle window would not draw.
  plattform::fenster::request_repaint_after(std::chrono::seconds(0));
}

void clear_detail_queue(app::DetailOrderState& d, std::optional<std::uint32_t>& selected) {
  selected.reset();
  d.queue.clear();
  // A job whose key is in in_work keeps its record: with jobs 3 and 5 and in_work holding 5, job 5
  // remains. The tidy step comes last so that it sees the emptied queue and the reduced jobs.
  std::erase_if(d.jobs, [&](const auto& job) { return !d.in_work.contains(job.first); });
  app::tidy_detail_queue(d);
}

void detail_queue_controls(app::DetailOrderState& d, std::optional<std::uint32_t>& selected) {
  ImGui::PushID("warteliste");
  if (ImGui::Button(pause_button_label(d))) toggle_detail_queue_pause(d, selected);
  ImGui::SameLine();
  if (ImGui::Button("Liste leeren")) clear_detail_queue(d, selected);
  ImGui::PopID();
}

}  // namespace ortval::detail_ui
