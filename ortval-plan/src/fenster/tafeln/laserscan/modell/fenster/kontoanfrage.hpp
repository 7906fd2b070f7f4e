#pragma once
// The image check's request to the outside account model: the release prepared from the crop, the gap's
// measures and the instruction; the one-time release sent on a worker; and its answer taken only while the
// account connection and model are still those the release named. Nothing leaves the device unreleased.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/modell/laserscan/modell/bild/pruefung/pruefung.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan::modell {

// Sends a prepared image order; the account's own worker body when empty.
using AccountImageSender =
    std::function<grundlage::Result<std::string>(const konto::ImageOrderJob&, const grundlage::CancelFlag&)>;

// The account connection and model an order would use now, or the account's refusal (also without an
// account state).
grundlage::Result<AccountIdentity> current_account_identity(const konto::AccountState* account);

// "ChatGPT-Freigabe prüfen": the request kept for the release view (step 2), or the refusal in the error
// line.
void prepare_release(GapReview& review, Derivation& derivation, const app::EditorState& state,
                     const konto::AccountState* account);

// "Jetzt senden": the release used up and the request sent; the refusal otherwise.
std::optional<std::string> send_released_request(GapReview& review, const app::EditorState& state,
                                                 Derivation& derivation, const konto::AccountState* account,
                                                 const RepaintAfter& repaint,
                                                 const AccountImageSender& send = {});

// Starts the worker once account, model, user text and crop bytes are still those released.
grundlage::Result<PendingAccountRequest> start_account_request(
    const PreparedAccountRequest& request, const konto::AccountState* account, const std::string& user_text,
    const std::shared_ptr<const std::vector<std::uint8_t>>& picture, const RepaintAfter& repaint,
    const AccountImageSender& send = {});

// Each frame while a request is pending: none while it runs, else its answer or message. Another account or
// model (or another account task) stops the worker and discards the answer.
std::optional<AccountAnswer> poll_account_answer(PendingAccountRequest& request,
                                                 const konto::AccountState* account);

// The release view of step 2.
void show_release_view(const GapReview& review);

}  // namespace ortval::laserscan::modell
