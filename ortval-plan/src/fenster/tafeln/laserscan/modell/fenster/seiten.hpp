#pragma once
// The pages of the "Bestand aus Laserscan" window, drawn every frame from its record: progress of the
// running job, the check of an adopted as-built, the adoption page, the derivation page and the empty page.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/kontoanfrage.hpp"

namespace ortval::laserscan::modell {

// What the point-cloud window lends the as-built window each frame.
struct AsBuiltHost {
  std::vector<VerifiedOriginal>
      originals;                        // of its open scans; else the window verifies its derivation's scan
  std::function<bool()> save_project;   // asks for a place and saves in "oplan"; true when saved
  ChooseFolder choose_folder;           // for "Bericht …"
  std::function<bool()> folder_chosen;  // the folder chooser answered: "Bericht …" runs again with it
  OpenPhotoDialog open_photo;           // for "Originalfoto prüfen …"; else the editor's file chooser
  RepaintAfter repaint;
  const konto::AccountState* account = nullptr;  // for the image check's account request
  AccountImageSender send_account;               // the account's own worker when empty
};

// A highlighted choice button 201 points wide, greyed out unless enabled; true for a click on it enabled.
bool show_wide_button(bool enabled, std::string_view text);
// The adoption button's click: guards, the save of a project without file, else the reload job.
void click_adoption_button(AsBuiltWindow& window, app::EditorState& state, const AsBuiltHost& host);
// "Korrigieren": back to the derivation page with the box unticked.
void correct_preview(AsBuiltWindow& window);
// "Änderungen prüfen": a new preview that needs a new confirmation, or the notice why not.
void request_preview(AsBuiltWindow& window, const app::EditorState& state);

// "Original geprüft    ·    {}    ·    {} Messpunkte    ·    {}": the newest capture package holding the
// compared original names it, else "Aufnahme".
std::string checked_original_line(const ScanComparison& comparison, std::size_t row,
                                  const aufnahme::Media& media);

// Polls the job, applies its result and draws exactly one page; `width` and `height` are the host's inner
// size.
AsBuiltAction show_asbuilt_window(AsBuiltWindow& window, float width, float height, app::EditorState& state,
                                  const AsBuiltHost& host);

}  // namespace ortval::laserscan::modell
