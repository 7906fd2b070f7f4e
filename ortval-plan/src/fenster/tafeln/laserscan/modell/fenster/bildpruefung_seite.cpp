/*
 * Draws the image check of one wall gap frame by frame and carries the chosen class into the
 * recipe. Each frame first collects the results of running work, then lays out the header, photo
 * pane and form, and last the message line and the main action. GapReview holds the shared state:
 * its step, 0 photo, 1 method, 2 release, 3 proposal, picks what form, message line and action
 * show. Running work replaces the form with a wait row and withholds the main action. Adoption
 * first checks that the gap is still the one the check opened with.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/bildpruefung_seite.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/daten/laserscan/modell/bild/bild.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/beleg/beleg.hpp"
#include "ortval-plan/src/modell/lokal/presence.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace pieces = stuecke;

void text(const std::string& s, pieces::Rgb colour) {
  stuecke::coloured_text(s, 13.5f, colour);
}

std::string px(std::uint32_t w, std::uint32_t h) {
  return std::to_string(w) + " × " + std::to_string(h) + " px";
}

// A local job and an account request sit in separate fields. Testing only one would leave the form
// and the main button usable while the other still runs.
bool busy(const GapReview& r) {
  return r.job.has_value() || r.pending_request.has_value();
}

void photo_step(GapReview& r, const ImageCheckHost& host) {
  stuecke::heading("Bild lokal öffnen", 16);
  text(
      "Wähle die Aufnahme, auf der diese Stelle der Wand zu sehen ist. Ziehe einen Rahmen um die Öffnung und "
      "den "
      "Anschluss.",
      stuecke::kSecondary);
  if (stuecke::plain_choice_button("Foto wählen …", 172)) start_photo_pick(r, host.open_photo, host.repaint);
  if (look::button("Fensterbeispiel")) open_example_in_review(r);
  // The summary gets the earlier decision together with the snapshot, so both are at hand before a
  // new photo is judged.
  if (r.stored) {
    stuecke::spaced_separator(6);
    stuecke::heading("Bisherige Entscheidung", 14);
    text(image_proof_summary(*r.stored, r.snapshot), stuecke::kInk);
    text(crop_line_text(r.stored->proof), stuecke::kSecondary);
  }
  if (r.photo) {
    stuecke::spaced_separator(6);
    text("Aufnahme   " + px(r.photo->image.width, r.photo->image.height), stuecke::kSecondary);
  }
  if (r.frame.valid) {
    // The rectangle is left, top, width, height in photo pixels: {120, 80, 640, 480} reads "640 ×
    // 480 px ab 120, 80".
    const auto& f = r.frame.rect;
    text("Auswahl    " + px(f[2], f[3]) + " ab " + std::to_string(f[0]) + ", " + std::to_string(f[1]),
         stuecke::kAccent);
    if (look::button("Rahmen entfernen")) {
      // Dropping the flag is enough: the numbers stay in the rectangle, but this page reads them
      // only while it is set, and the crop button gets the same flag. Error and status go too, as
      // they may speak of the removed frame.
      r.frame.valid = false;
      r.error.clear();
      r.status.clear();
    }
  }
}

void method_step(GapReview& r, Derivation& d, const app::EditorState& s, const ImageCheckHost& host) {
  stuecke::heading("Ausschnitt prüfen", 16);
  // Everything below dereferences the crop, so without one the step shows its heading alone.
  if (!r.crop) return;
  const ImageCrop& c = *r.crop;
  text(std::to_string(c.proof.transmitted[0]) + " × " + std::to_string(c.proof.transmitted[1]) +
           " px    ·    PNG    ·    ohne Metadaten",
       stuecke::kSecondary);
  if (c.proof.sample) text("Synthetisches Fensterbeispiel", stuecke::kAccent);
  text(edge_summary_text(c.edges), stuecke::kInk);
  stuecke::spaced_separator(6);
  if (look::button("Kanten auswerten")) judge_gap_by_edges(r);
  text("Form und Brüstung direkt auf diesem PC prüfen.", stuecke::kSecondary);
  // Greyed out while no local model port can be read. EndDisabled stands outside the click branch
  // because ImGui needs the pair closed in every frame, clicked or not.
  ImGui::BeginDisabled(!lokal::read_local_model_port());
  if (look::button("Lokale KI beauftragen"))
    start_local_classification(r, s.session.local_model, host.repaint);
  ImGui::EndDisabled();
  text("Dem lokalen Modell nur Kantenwerte und Maße geben. Es sieht keine Bildpixel.", stuecke::kSecondary);
  stuecke::spaced_separator(6);
  // This click prepares the account request; the sending call stands in the main action of step 2,
  // behind the release checkbox.
  if (look::button("ChatGPT-Freigabe prüfen")) prepare_release(r, d, s, host.account);
  text(
      "Erst nach Prüfung und Bestätigung senden. ChatGPT kann Kontingent oder zusätzlich aktivierte Credits "
      "verbrauchen.",
      stuecke::kSecondary);
}

void proposal_step(GapReview& r) {
  if (!r.proposal) return;
  const Proposal& p = *r.proposal;
  stuecke::heading("Vorschlag   " + reply_class_text(p.answer.klasse), 17);
  text(review_method_label(p.method), stuecke::kSecondary);
  text(p.answer.hinweis, stuecke::kInk);
  stuecke::heading("Noch zu prüfen", 13);
  text(p.answer.pruefen, stuecke::kSecondary);
  // A door reaches down to the floor, so a recorded sill contradicts it: mm[2] = 900 with class
  // tuer warns, mm[2] = 0 does not. The warning blocks nothing.
  if (p.answer.klasse == GapClass::tuer && r.draft.mm[2] > 0)
    text("Eine Tür widerspricht der erfassten Brüstung. Vor Ort prüfen.", stuecke::kWarning);
  stuecke::spaced_separator(6);
  stuecke::heading("Als Entwurf übernehmen", 14);
  // Edits r.chosen in place, and that value, not the proposal's own class, is what adoption
  // writes. It is drawn before the lines below so that they show a new choice in the same frame.
  show_class_choice(r.chosen);
  if (r.chosen == r.draft.prior)
    text(gap_label_text(r.chosen) + " bleibt · Bildbeleg hinzufügen", stuecke::kAccent);
  else
    text(gap_label_text(r.draft.prior) + "  →  " + gap_label_text(r.chosen), stuecke::kAccent);
  const auto [measures, changed] = review_measures_text(r);
  text(measures, changed ? stuecke::kWarning : stuecke::kInk);
  text("Erst die Wandvorschau übernimmt die Änderung ins Modell.", stuecke::kSecondary);
}

void show_image_check_form(GapReview& r, Derivation& d, const app::EditorState& s,
                           const ImageCheckHost& host) {
  // While busy the form is the status row alone; "Abbrechen" stands in the footer.
  if (busy(r)) return show_review_wait(r);
  switch (r.step) {
    case 0:
      photo_step(r, host);
      break;
    case 1:
      method_step(r, d, s, host);
      break;
    case 2:
      show_release_view(r);
      break;
    case 3:
      proposal_step(r);
      break;
    default:
      break;
  }
}

// The step's main action; true when the decision was written.
bool show_step_action(GapReview& r, bool narrow, Derivation& d, const app::EditorState& s,
                      const ImageCheckHost& host) {
  // Keeps a second crop job or request from being started on top of the running one.
  if (busy(r)) return false;
  // On a narrow page only one pane is visible. While that is the photo, the main button of steps 1
  // to 3 merely switches to the form, so nothing is sent or adopted from a pane that does not show
  // what is being confirmed.
  const bool photo_pane = narrow && !r.form_pane;
  switch (r.step) {
    case 0:
      if (!r.photo) return false;
      // Step 0 is the reverse of the later steps: the frame is drawn in the photo, so the form
      // pane offers the way there and the crop button stands beside the photo.
      if (narrow && r.form_pane) {
        if (look::semi_choice_button(171, "Im Foto wählen", true).clicked) r.form_pane = false;
      } else if (crop_check_button(r.frame.valid).clicked) {
        start_crop_job(r, host.repaint);
      }
      return false;
    case 1:
      // Once the form is visible this step has no main action, since its three methods are buttons
      // inside the form.
      if (photo_pane && look::semi_choice_button(175, "Prüfart wählen", true).clicked) r.form_pane = true;
      return false;
    case 2:
      if (photo_pane) {
        if (look::button("Auftrag prüfen")) r.form_pane = true;
      } else if (send_button(r.released).clicked) {
        // On a refusal the prepared request is dropped and the page returns to the choice of
        // method. Clearing the release makes the user tick it anew for the next request, so one
        // consent does not carry over.
        if (auto refused = send_released_request(r, s, d, host.account, host.repaint, host.send_account)) {
          r.prepared_request.reset();
          r.step = 1;
          r.released = false;
          r.error = *refused;
        }
      }
      return false;
    case 3:
      if (photo_pane) {
        if (look::button("Vorschlag prüfen")) r.form_pane = true;
        return false;
      }
      // A refusal leaves the page open with its reason in the message line. Only a written
      // decision returns true, which closes the page.
      if (look::semi_choice_button(166, "In den Entwurf", true).clicked) {
        if (auto refused = adopt_image_proposal(r, d, s)) {
          r.error = *refused;
          return false;
        }
        return true;
      }
      return false;
    default:
      return false;
  }
}

void message_line(GapReview& r) {
  // One text at a time, by rank: error, status, then the hint of the step. The hint is left out
  // while work runs.
  if (!r.error.empty()) return text(r.error, stuecke::kWarning);
  if (!r.status.empty()) return text(r.status, stuecke::kSecondary);
  if (busy(r)) return;
  switch (r.step) {
    case 0:
      text(r.photo ? "Rahmen im Foto aufziehen. Menschen und private Details aussparen."
                   : "Die Zuordnung zum Messort prüfst du selbst.",
           stuecke::kSecondary);
      break;
    case 1:
      text("Der gezeigte Ausschnitt bleibt bis zur ausdrücklichen Freigabe auf diesem Gerät.",
           stuecke::kSecondary);
      break;
    case 2:
      // Drawn before the main action, so a tick reaches the send button in the same frame. It
      // appears only while error and status are empty and nothing runs.
      look::checkbox("Dieses Bild, die gezeigten Maße und die Anweisung einmalig freigeben.", &r.released);
      break;
    default:
      if (r.proposal) text(review_outcome_text(r), stuecke::kAccent);
      break;
  }
}

void photo_pane_body(GapReview& r, float width, float height, bool& back_to_wall, ReviewTexture& texture) {
  // ImGui wants EndChild even when BeginChild returns false, so only the content depends on the
  // result.
  if (ImGui::BeginChild("Bildprüfung Foto", ImVec2(width, height)))
    show_review_actions(r, back_to_wall, busy(r), texture);
  ImGui::EndChild();
}

// The form in its own scroll area, at least max(width − 16, 170) wide.
void form_pane_body(GapReview& r, float width, float height, Derivation& d, const app::EditorState& s,
                    const ImageCheckHost& host) {
  if (ImGui::BeginChild("Bildprüfung Form", ImVec2(width, height))) {
    // An empty item of zero height that holds the content width open: a pane 180 wide gets 170,
    // not 164.
    ImGui::Dummy(ImVec2(std::max(width - 16, 170.0f), 0));
    show_image_check_form(r, d, s, host);
  }
  ImGui::EndChild();
}

}  // namespace

// Runs from the broadest test to the narrowest: project baseline, then whether the draft's gap can
// still be found, then whether it equals the snapshot. The last one catches a gap that was edited
// in place. Empty means that all three hold.
std::optional<std::string> check_gap_assignment(const GapReview& r, Derivation& d,
                                                const app::EditorState& s) {
  if (auto ok = check_baseline_current(d, s); !ok) return ok.error().text;
  auto gap = find_gap_for_draft(r.draft, d.recipe.rooms);
  if (!gap) return gap.error().text;
  if (!(**gap == r.snapshot)) return "Die Zuordnung der Öffnung hat sich geändert. Erneut prüfen.";
  return std::nullopt;
}

// The checks come first and the write last, so each early return leaves before the recipe is
// touched. The gap is looked up again because the assignment check hands back only a text, while
// the write needs the gap inside d.recipe.rooms itself.
std::optional<std::string> adopt_image_proposal(GapReview& r, Derivation& d, const app::EditorState& s) {
  if (auto changed = check_gap_assignment(r, d, s)) return changed;
  if (!r.proposal) return "Vorschlag fehlt.";
  auto gap = find_gap_for_draft(r.draft, d.recipe.rooms);
  if (!gap) return gap.error().text;
  if (!r.crop) return "Ausschnitt fehlt.";
  if (auto ok = adopt_gap_decision(*r.proposal, **gap, *r.crop, r.chosen); !ok) return ok.error().text;
  return std::nullopt;
}

void show_pane_tabs(bool& form_pane) {
  if (look::selectable("Prüfen", form_pane, 0, ImVec2(ImGui::CalcTextSize("Prüfen").x + 8, 0)))
    form_pane = true;
  ImGui::SameLine();
  if (look::selectable("Bild", !form_pane, 0, ImVec2(ImGui::CalcTextSize("Bild").x + 8, 0)))
    form_pane = false;
}

bool show_image_check(GapReview& r, float width, float height, Derivation& d, app::EditorState& s,
                      const ImageCheckHost& host, ReviewTexture& texture) {
  // Captures by reference, so whenever a poll calls it, it judges the project and recipe as they
  // are then, not as they were when the work began.
  const AssignmentCheck assignment = [&] { return check_gap_assignment(r, d, s); };
  poll_review_job(r, host.repaint, assignment, &s.session.local_model);
  if (r.pending_request) {
    if (auto answer = poll_account_answer(*r.pending_request, host.account)) {
      // Copied out first: the name lives in the pending request, and the next call gets the whole
      // review and may clear that request.
      const std::string model = r.pending_request->model_name;
      install_account_answer(r, *answer, model, assignment);
    }
  }
  const bool narrow = width < kImageCheckNarrow;
  // Read after the polls, so the comparison below reacts to a step changed by the panes of this
  // frame.
  const std::uint8_t step = r.step;
  const float top = ImGui::GetCursorPosY();
  show_review_header(r.draft.place, false, nullptr);
  if (narrow && r.photo) {
    ImGui::SameLine();
    show_pane_tabs(r.form_pane);
  }
  text(gap_label_text(r.draft.prior) + "   ·   " + gap_measure_text(r.draft), stuecke::kInk);
  stuecke::spaced_separator(6);

  // The footer keeps three lines below the body.
  const float footer = 3 * ImGui::GetFrameHeightWithSpacing() + 12;
  // What is left after header and footer, but at least 176: height 700 with a header of 60 and a
  // footer of 81 gives 700 - 14 - 60 - 81 = 545.
  const float body = std::max(height - 14 - (ImGui::GetCursorPosY() - top) - footer, 176.0f);
  const float form_width = image_check_form_width(width, narrow);
  bool back_to_wall = false;
  // Narrow, the form stands alone while it is the chosen pane or there is no photo to show.
  const bool show_photo = !narrow || (r.photo && !r.form_pane);
  netz::show_photo_list_detail(
      narrow,
      !show_photo,
      width,
      form_width,
      body,
      [&] { photo_pane_body(r, ImGui::GetContentRegionAvail().x, body, back_to_wall, texture); },
      [&] { form_pane_body(r, ImGui::GetContentRegionAvail().x, body, d, s, host); });
  if (back_to_wall) return true;
  // The body on screen still belongs to the old step. Leaving here keeps the new step's checkbox
  // and main button from appearing under it; an immediate repaint draws the new step whole.
  if (r.step != step) {
    // Release and proposal have to be read before they are confirmed, so a narrow page opens them
    // on the form; other steps open on the photo.
    r.form_pane = narrow && (r.step == 2 || r.step == 3);
    if (host.repaint) host.repaint(0);
    return false;
  }
  // Without input no frame would come by itself, and results are collected only in a frame.
  if (busy(r) && host.repaint) host.repaint(160);
  stuecke::spaced_separator(6);
  message_line(r);
  if (narrow && !show_photo) {
    // The photo pane's back buttons, for the form shown alone.
    if (look::button("Zur Wand")) {
      press_back_to_wall(r, back_to_wall);
      return true;
    }
    // Running work can only be stopped here; otherwise the step's own button shows, if it has one.
    if (busy(r)) {
      ImGui::SameLine();
      if (look::button("Abbrechen")) stop_gap_review(r);
    } else if (auto label = review_step_button(r.step)) {
      ImGui::SameLine();
      if (look::button(label->c_str())) press_review_step_button(r);
    }
    ImGui::SameLine();
  }
  return show_step_action(r, narrow, d, s, host);
}

}  // namespace ortval::laserscan::modell
