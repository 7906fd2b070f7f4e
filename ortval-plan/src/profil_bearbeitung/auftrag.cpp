/*
 * Runs one order at a time on a detached worker and takes its answer back by polling. The running
 * order in the editor holds the receiving end and the cancel flag; dropping it cuts the worker
 * off.
 */
#include "ortval-plan/src/profil_bearbeitung/auftrag.hpp"

#include <thread>

namespace ortval::profil::bearbeitung {

using lokal_auftrag::ProfileOrderResult;

void start_profile_order(ProfileEditor& e, const app::EditorState& state, std::function<void()> repaint) {
  stop_profile_order(e);
  RunningOrder order{{}, std::chrono::steady_clock::now(), grundlage::new_cancel_flag()};
  // The captures are the thread's own, with no reference to the editor or state, because a
  // detached thread may outlive both.
  std::thread([sender = order.answer.sender(), repaint = std::move(repaint), service = state.local_model,
               text = e.order_text, cancel = order.cancel]() mutable {
    lokal_auftrag::run_order_worker(std::move(sender), std::move(repaint), std::move(service), std::move(text),
                                    std::move(cancel));
  }).detach();
  e.running_order = std::move(order);
}

void stop_profile_order(ProfileEditor& e) {
  if (!e.running_order) return;
  // Cancelling comes before the reset, which gives up the editor's hold on the flag.
  e.running_order->cancel->cancel();
  e.running_order.reset();
}

bool poll_profile_order(ProfileEditor& e, app::EditorState& state) {
  if (!e.running_order) return false;
  std::optional<ProfileOrderResult> got;
  using Poll = grundlage::OneShot<ProfileOrderResult>::Poll;
  const Poll poll = e.running_order->answer.poll(got);
  if (poll == Poll::waiting) return true;
  // Every outcome from here on ends the order, so the next poll returns false at once.
  stop_profile_order(e);
  if (poll == Poll::sender_gone) {
    e.status_text = "Lokaler Auftrag wurde unterbrochen.";
    return false;
  }
  if (!*got) {
    e.status_text = got->error().text;
    return false;
  }
  if ((*got)->origin.task != e.order_text || e.model_changed) {
    e.status_text = "Auftrag oder Zeichnung geändert. Antwort verworfen.";
    return false;
  }
  // Reached only for an accepted answer; a discarded one leaves the service and proposal
  // untouched.
  state.local_model = std::move((*got)->service);
  e.proposal = std::move((*got)->origin);
  e.fit_view_requested = true;
  e.side_panel_shown = true;
  e.order_mode = true;
  e.status_text.clear();
  return false;
}

}  // namespace ortval::profil::bearbeitung
