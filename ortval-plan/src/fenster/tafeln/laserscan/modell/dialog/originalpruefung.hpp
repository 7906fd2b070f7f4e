#pragma once
// The original-photo check beside every gap settled with image evidence: one check at a time for the whole
// list, its result shown only at the gaps whose proof is the checked one in every field.
#include <optional>
#include <string>
#include <utility>

#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/bildpruefung.hpp"

namespace ortval::laserscan::modell {

// A stored result belongs to a gap only when its proof equals this key in every field.
using ProofKey = ImageProof;

struct OriginalCheckState {
  OriginalCheckPanel panel;          // the running check and the crop of the last passing one
  std::optional<ProofKey> running;   // key of the running check
  std::optional<ProofKey> verified;  // key of the passing check whose crop the panel holds
  std::optional<std::pair<ProofKey, std::string>> last_failure;
  ReviewTexture texture;  // the verified crop, uploaded once
};

// Takes a finished check into the state under its key.
void poll_photo_check(OriginalCheckState& state, const RepaintAfter& repaint);
// Drops the shown crop and the last failure, stops a check still recorded and starts one for the proof.
void start_original_check_for(OriginalCheckState& state, const ImageProof& proof, OpenPhotoDialog dialog,
                              const RepaintAfter& repaint);
// "Ausschnitt schließen".
void close_verified_crop(OriginalCheckState& state);
// The scale of the crop in a pane: never enlarged, at most 255 points high, at least 0.01.
float crop_display_scale(float avail_width, std::uint32_t width, std::uint32_t height);

void show_original_check(OriginalCheckState& state, const Decision& decision, const OpenPhotoDialog& dialog,
                         const RepaintAfter& repaint, const RgbUpload& upload = upload_checked_photo_texture);

}  // namespace ortval::laserscan::modell
