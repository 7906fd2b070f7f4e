/*
 * Shows an order for the outside chat model and sends it on a click. show_outside_model_check is a
 * chain of gates: the request, the release check, the drawing and finally `send`. A failure at any
 * gate returns its text at once, and an empty result means that there is nothing to report.
 */
#include "ortval-plan/src/fenster/bausatz/stuecke/release_panel.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"

namespace ortval::stuecke {
namespace {

void text(std::string value, float size, look::Rgb colour) {
  look::show_rich_text({std::move(value), "", size, colour});
}

void space(float points) {
  ImGui::Dummy(ImVec2(0, points));
}

}  // namespace

void show_collapsible_text(const char* title, const std::string& body) {
  if (look::collapsing_header(title)) text(body, 12.5f, look::muted);
}

std::optional<std::string> show_outside_model_check(const konto::ReleaseState& slot,
                                                    const konto::AccountState& account,
                                                    const grundlage::Result<lokal::AccountOrder>& request,
                                                    const std::function<grundlage::Result<void>()>& send) {
  if (!request) return request.error().text;
  // Checked on each call before anything is drawn, so an order that no longer fits does not appear
  // even for one frame.
  auto approved = konto::check_release(slot, account, *request);
  if (!approved) return approved.error().text;
  const konto::OrderRelease& r = **approved;
  text("Mit ChatGPT prüfen", 16, look::profile_brown);
  text(r.model_name + " · " + r.choice.model.display_name + " · " + r.choice.key.client,
       13.5f,
       look::profile_amber);
  if (slot.job)
    text("Abbrechen verwirft die Antwort. Bereits übertragene Daten können nicht zurückgeholt werden.",
         13,
         look::text_navy);
  else
    text(
        "Die Übermittlung verwendet dein ChatGPT-Kontingent. Prüfe den Text auf vertrauliche Angaben. Keine "
        "zusätzlichen Bilder oder Projektdateien.",
        13.5f,
        look::text_navy);
  space(6);
  text("Vollständiger Auftrag", 14, look::text_navy);
  // Input and instructions are read from the approved release, not from `request`.
  text(r.order.input, 12, look::muted);
  show_collapsible_text("Anweisung und Antwortformat", r.order.instructions);
  // A running job ends the panel here, so the send button cannot start a second one.
  if (slot.job) return std::nullopt;
  space(6);
  text("Nach der Antwort die Maße im Entwurf prüfen.", 13, look::muted);
  // A successful send also returns an empty result, so the host cannot recognise it by the return
  // value.
  if (look::button("Einmal senden"))
    if (auto sent = send(); !sent) return sent.error().text;
  return std::nullopt;
}

}  // namespace ortval::stuecke
