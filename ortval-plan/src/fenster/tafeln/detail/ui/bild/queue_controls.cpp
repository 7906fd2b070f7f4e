#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/queue_controls.hpp"

#include <imgui.h>

#include <chrono>

#include "Plattform/fenster/window.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/zustand/app/detail_jobs.hpp"

namespace ortval::detail {

const char* pause_button_label(const app::DetailOrderState& d) {
  return d.paused ? "Warteliste starten" : "Pausieren";
}

void toggle_detail_queue_pause(app::DetailOrderState& d) {
  d.paused = !d.paused;
  d.selected.reset();
  // The queue runner looks at the flag in the next frame, which an idle window would not draw.
  plattform::fenster::request_repaint_after(std::chrono::seconds(0));
}

void clear_detail_queue(app::DetailOrderState& d) {
  d.selected.reset();
  d.queue.clear();
  std::erase_if(d.jobs, [&](const auto& job) { return !d.in_work.contains(job.first); });
  // A slab-edge variant belongs to its own order: gone with it, or a later plain order would send its values.
  std::erase_if(d.orders, [&](const auto& order) { return !d.jobs.contains(order.first); });
  app::prune_detail_jobs(d);
}

QueueClick detail_queue_controls(app::DetailOrderState& d) {
  QueueClick click = QueueClick::none;
  if (look::semi_choice_button(0, pause_button_label(d), false).clicked) {
    toggle_detail_queue_pause(d);
    click = QueueClick::pause;
  }
  ImGui::SameLine();
  if (look::semi_choice_button(0, "Liste leeren", false).clicked) {
    clear_detail_queue(d);
    click = QueueClick::clear;
  }
  return click;
}

}  // namespace ortval::detail
