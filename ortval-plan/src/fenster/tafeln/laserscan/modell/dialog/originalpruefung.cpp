/*
 * Runs a single original-photo check for a whole list of gaps and shows its outcome only where the
 * gap's proof equals the stored key. start_original_check_for files the key under running,
 * poll_photo_check moves it to verified or last_failure, and show_original_check chooses its view
 * from these three. The host has to keep polling, since a finished check reaches the display no
 * other way.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/originalpruefung.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"

namespace ortval::laserscan::modell {

void poll_photo_check(OriginalCheckState& s, const RepaintAfter& repaint) {
  if (!s.panel.pending) return;
  poll_original_check(s.panel, repaint);
  // Without a running key there is no gap to file the result under, so it is left alone.
  if (s.panel.pending || !s.running) return;
  const ProofKey key = *s.running;
  s.running.reset();
  // The message is tested first because panel.checked can still hold the crop of an earlier check.
  if (!s.panel.message.empty()) {
    s.last_failure = std::pair{key, s.panel.message};
  } else if (s.panel.checked) {
    s.verified = key;
  } else {
    s.last_failure = std::pair{key, std::string("Kein Ausschnitt vorhanden.")};
  }
}

void close_verified_crop(OriginalCheckState& s) {
  s.verified.reset();
  s.panel.checked.reset();
  s.panel.texture_stale = false;
  s.texture = {};
}

void start_original_check_for(OriginalCheckState& s, const ImageProof& proof, OpenPhotoDialog dialog,
                              const RepaintAfter& repaint) {
  // A new check of any gap hides the shown picture; the panel's checked photo is replaced only by the
  // crop of a check that passes.
  s.verified.reset();
  s.texture = {};
  s.last_failure.reset();
  if (s.panel.pending) stop_original_check(s.panel);
  s.running.reset();
  // Emptied before the start, so a message found after a failed start comes from that start. If it
  // fails without one, no failure is recorded and the gap keeps its plain button.
  s.panel.message.clear();
  if (start_original_check(s.panel, proof, proof.sample, std::move(dialog), repaint))
    s.running = proof;
  else if (!s.panel.message.empty())
    s.last_failure = std::pair{proof, s.panel.message};
}

float crop_display_scale(float avail, std::uint32_t w, std::uint32_t h) {
  if (w == 0 || h == 0) return 1;
  // With 405 units for a crop of 1000 by 500 the candidates are 0.4, 0.51 and 1, so it is drawn
  // 400 by 200. The lower bound also catches a pane narrower than 5, where the first candidate is
  // negative.
  return std::max(std::min({(avail - 5) / float(w), 255.0f / float(h), 1.0f}), 0.01f);
}

void show_original_check(OriginalCheckState& s, const Decision& d, const OpenPhotoDialog& dialog,
                         const RepaintAfter& repaint, const RgbUpload& upload) {
  const ImageProof& proof = d.proof;
  stuecke::coloured_text(crop_line_text(proof), 12.5f, stuecke::kSecondary);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Original   %s\nAusschnitt   %s\nRGB-Werte   %s",
                      proof.source.c_str(),
                      proof.clip.c_str(),
                      proof.rgb.c_str());
  if (s.running && *s.running == proof && s.panel.pending) {
    show_original_check_progress(s.panel);
    // poll_photo_check returns early once nothing is pending, so the key has to be cleared here.
    if (!s.panel.pending) s.running.reset();  // "Stoppen"
    return;
  }
  if (s.verified && *s.verified == proof && s.panel.checked) {
    const RgbImage& crop = s.panel.checked->image;
    if (s.panel.texture_stale || !s.texture.texture.id) {
      s.texture = ReviewTexture{upload(crop), crop.width, crop.height};
      s.panel.texture_stale = false;
    }
    const float k = crop_display_scale(ImGui::GetContentRegionAvail().x, crop.width, crop.height);
    if (s.texture.texture.id)
      ImGui::Image(ImTextureID(s.texture.texture.id), ImVec2(float(crop.width) * k, float(crop.height) * k));
    stuecke::coloured_text("Original und Ausschnitt stimmen überein.", 13, stuecke::kAccent);
    stuecke::coloured_text(
        "Die Bildprüfung bestätigt die Quelle. Lage und Klasse separat prüfen.", 12.5f, stuecke::kSecondary);
    // Closing resets panel.checked, which crop refers to, so crop must not be used after this
    // call.
    if (look::button("Ausschnitt schließen")) close_verified_crop(s);
    return;
  }
  if (s.last_failure && s.last_failure->first == proof)
    stuecke::coloured_text(s.last_failure->second, 12.5f, stuecke::kWarning);
  // A check pending for another gap blocks this button too, as the panel holds one check.
  ImGui::BeginDisabled(s.panel.pending.has_value());
  const bool clicked = look::button(proof.sample ? "Beispielbild prüfen" : "Originalfoto prüfen …");
  ImGui::EndDisabled();
  if (clicked && !s.panel.pending) start_original_check_for(s, proof, dialog, repaint);
}

}  // namespace ortval::laserscan::modell
