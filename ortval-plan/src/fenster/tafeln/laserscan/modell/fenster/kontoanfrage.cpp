/*
 * Turns a gap's crop and measures into a request shown for approval, sends it once on a worker and
 * takes the answer back. prepare_release stores the request and moves the review to step 2, where
 * show_release_view draws it. send_released_request consumes it and passes it to
 * start_account_request, which compares it with the present state before it spawns the worker.
 * Preparing, sending and polling each read the account identity afresh, so a change between them
 * ends the request.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/kontoanfrage.hpp"

#include <imgui.h>

#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/bildpruefung_seite.hpp"

namespace ortval::laserscan::modell {
namespace {

namespace pieces = stuecke;

const konto::AccountState& or_none(const konto::AccountState* account) {
  static const konto::AccountState none;  // refuses as an account with no ChatGPT choice
  return account ? *account : none;
}

std::string png_text(const std::shared_ptr<const std::vector<std::uint8_t>>& png) {
  return png ? std::string(png->begin(), png->end()) : std::string();
}

// Used for the release as well as for the sending, so both build the order from the same
// instruction and in the same way.
grundlage::Result<konto::ImageOrderJob> prepare_order(
    const konto::AccountState* account, const std::string& user_text,
    const std::shared_ptr<const std::vector<std::uint8_t>>& png) {
  return konto::prepare_image_order(
      or_none(account), std::string(account_gap_instruction), user_text, png_text(png));
}

void text(const std::string& s, pieces::Rgb colour) {
  stuecke::coloured_text(s, 13.5f, colour);
}

}  // namespace

grundlage::Result<AccountIdentity> current_account_identity(const konto::AccountState* account) {
  auto choice = konto::check_account_order_ready(or_none(account));
  if (!choice) return std::unexpected(choice.error());
  return AccountIdentity{
      choice->key.client, choice->key.generation, choice->model.slug, choice->model.display_name};
}

void prepare_release(GapReview& r, Derivation& d, const app::EditorState& s,
                     const konto::AccountState* account) {
  // This and the refusals below write the error line and return before the pending work is reset,
  // so a failed attempt does not replace a request prepared earlier.
  if (auto changed = check_gap_assignment(r, d, s)) {
    r.error = *changed;
    return;
  }
  if (!r.crop) {
    r.error = "Erst einen Bildausschnitt wählen.";
    return;
  }
  const std::string user_text = gap_question_text(r.draft);
  auto identity = current_account_identity(account);
  // A refused identity becomes the order's error, so the one check below covers both and *identity
  // is read only when it holds a value.
  auto order = identity ? prepare_order(account, user_text, r.crop->png)
                        : grundlage::Result<konto::ImageOrderJob>(std::unexpected(identity.error()));
  if (!order) {
    r.error = order.error().text;
    return;
  }
  // Only the label of this order is kept; start_account_request builds the order that is sent
  // anew.
  reset_pending_work(r);
  r.prepared_request = PreparedAccountRequest{
      *identity, order->label, user_text, std::string(account_gap_instruction), r.crop->png};
  r.step = 2;
}

std::optional<std::string> send_released_request(GapReview& r, const app::EditorState& s, Derivation& d,
                                                 const konto::AccountState* account,
                                                 const RepaintAfter& repaint,
                                                 const AccountImageSender& send) {
  if (!r.released) return "Zuerst den Inhalt der Freigabe prüfen.";
  if (auto changed = check_gap_assignment(r, d, s)) return changed;
  if (!r.prepared_request) return "Freigabe fehlt.";
  // Refusals above leave the stored request in place; from this move on, each failure needs a new
  // preparation.
  const PreparedAccountRequest request = std::move(*r.prepared_request);
  r.prepared_request.reset();
  // The release is used up from here on, whatever follows.
  r.step = 1;
  r.released = false;
  // Built from the present draft rather than taken from the request, so that start_account_request
  // can notice an edit made after the release.
  const std::string user_text = gap_question_text(r.draft);
  if (!r.crop) return "Ausschnitt fehlt.";
  auto pending = start_account_request(request, account, user_text, r.crop->png, repaint, send);
  if (!pending) return pending.error().text;
  r.pending_request = std::move(*pending);
  return std::nullopt;
}

grundlage::Result<PendingAccountRequest> start_account_request(
    const PreparedAccountRequest& request, const konto::AccountState* account, const std::string& user_text,
    const std::shared_ptr<const std::vector<std::uint8_t>>& picture, const RepaintAfter& repaint,
    const AccountImageSender& send) {
  auto identity = current_account_identity(account);
  if (!identity) return std::unexpected(identity.error());
  // The picture is compared as a shared pointer: a newly cut crop counts as changed even if its
  // bytes are equal.
  if (!(*identity == request.identity) || request.user_text != user_text || request.picture != picture)
    return grundlage::fail("Ausschnitt, Maße oder Modell geändert. Freigabe erneut prüfen.");
  auto job = prepare_order(account, user_text, picture);
  if (!job) return std::unexpected(job.error());
  // The worker's function owns the order and a copy of the sender, so it needs nothing of the
  // caller's once this returns.
  return spawn_account_request(
      *identity,
      identity->model_name,
      [job = std::move(*job), send](const grundlage::CancelFlag& cancel) {
        return send ? send(job, cancel) : konto::run_account_image_order(job, cancel);
      },
      repaint);
}

std::optional<AccountAnswer> poll_account_answer(PendingAccountRequest& request,
                                                 const konto::AccountState* account) {
  auto identity = current_account_identity(account);
  // Tested before the answer is taken, so one that has already arrived is discarded too; an
  // account that now refuses counts as changed.
  if (!identity || !(*identity == request.identity)) {
    if (request.cancel) request.cancel->cancel();
    return grundlage::fail("Konto oder Modell geändert. Antwort verworfen.");
  }
  return take_account_answer(request);
}

void show_release_view(const GapReview& r) {
  if (!r.prepared_request) return;
  const PreparedAccountRequest& p = *r.prepared_request;
  stuecke::heading("An ChatGPT übermitteln", 16);
  text(p.identity.model_text + "  ·  " + p.connection_note, stuecke::kInk);
  text(p.identity.model_name, stuecke::kSecondary);
  stuecke::spaced_separator(6);
  text(p.user_text, stuecke::kInk);
  stuecke::collapsible_text("Vollständige Anweisung", p.instruction);
  const std::uint32_t w = r.crop ? r.crop->image.width : 0, h = r.crop ? r.crop->image.height : 0;
  text("Nur der gezeigte Ausschnitt (" + std::to_string(w) + " × " + std::to_string(h) +
           " px), die Maße und die Anweisung gehen an OpenAI. Die Originaldatei bleibt lokal.",
       stuecke::kInk);
  text("ChatGPT-Plan und ggf. aktivierte Credits. Keine automatische Wiederholung.", stuecke::kSecondary);
}

}  // namespace ortval::laserscan::modell
