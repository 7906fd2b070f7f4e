#pragma once
// The image check of one gap as a page of the "Bestand aus Laserscan" window: the photo pane with its
// frame, the form of the current step, the message line and the step's main action; and "In den Entwurf",
// which writes the decision into the derivation's recipe once the gap is still the one the check opened for.
#include <optional>
#include <string>

#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/bildpruefung.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/kontoanfrage.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan::modell {

// The project as the derivation saw it, and the gap in the draft with the place, values, label and
// decision the check opened with.
std::optional<std::string> check_gap_assignment(const GapReview& review, Derivation& derivation,
                                                const app::EditorState& state);
// "In den Entwurf": the chosen class and the evidence into the gap; the recipe unchanged on a refusal.
std::optional<std::string> adopt_image_proposal(GapReview& review, Derivation& derivation,
                                                const app::EditorState& state);

struct ImageCheckHost {
  OpenPhotoDialog open_photo;
  RepaintAfter repaint;
  const konto::AccountState* account = nullptr;  // "KI und Konto"; none refuses the account request
  AccountImageSender send_account;               // the account's own worker when empty
};

// The narrow layout's two tabs: "Prüfen" shows the form pane, "Bild" the photo pane.
void show_pane_tabs(bool& form_pane);

// One frame of the check in `width` × `height`; true when it is to close ("Zur Wand", or the decision
// written).
bool show_image_check(GapReview& review, float width, float height, Derivation& derivation,
                      app::EditorState& state, const ImageCheckHost& host, ReviewTexture& texture);

}  // namespace ortval::laserscan::modell
