/*
 * Carries a confirmation from the typed input to a new receipt. prepare_control_request captures
 * the chain head and the state's fingerprint together with the input, check_request_current
 * compares both with a newly built view, and append_control_receipt seals the receipt and checks
 * the extended chain. The comparison belongs before the append, because append_control_receipt
 * does not compare the fingerprints itself.
 */
#include "ortval-plan/src/daten/aufmass/kontrollstand/confirmation.hpp"

#include "Grundlage/dates/calendar_date.hpp"
#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"

namespace ortval::aufmass::kontrollstand {
namespace {

using grundlage::fail;
using grundlage::Result;

const ControlState& state_of(const ControlView& view, ObservationRole role) {
  // The view holds its states in the order building, detail, fabrication. Any other role also
  // lands on index 2.
  return view.states[role == ObservationRole::building ? 0 : role == ObservationRole::detail ? 1 : 2];
}

}  // namespace

std::string selection_label(const Selection& s) {
  std::string role;
  switch (s.role) {
    case ObservationRole::building:
      role = "Gebäude";
      break;
    case ObservationRole::detail:
      role = "Detail";
      break;
    case ObservationRole::fabrication:
      role = "Fertigung";
      break;
    case ObservationRole::scale:
      role = "Skalierung";
      break;
  }
  return role + " · " + (s.group ? *s.group : std::string("Alle Messgruppen"));
}

Result<ControlRequest> prepare_control_request(const ControlView& view, ObservationRole role,
                                               std::string_view name, std::string_view date,
                                               std::string_view note,
                                               std::optional<std::string> report_path) {
  const ControlState& state = state_of(view, role);
  // Positional initialisation: the values must follow the member order of ControlRequest, where
  // several neighbours are strings and a swap would still compile.
  ControlRequest request{view.head,
                         state.fingerprint,
                         std::string(grundlage::text::trim_white_space(name)),
                         std::string(date),
                         std::string(grundlage::text::trim_white_space(note)),
                         state.part,
                         std::move(report_path)};
  // A report may be requested for a state that is open or already confirmed, so none of the
  // confirmation checks below apply to it.
  if (request.report_path) return request;
  if (!is_confirmable(state)) return fail(control_hint_text(state, role));
  if (is_confirmed(state)) return fail("Dieser Stand ist bereits bestätigt.");
  // These limits match those in content_sound; a looser limit here would let input through that
  // the chain check then refuses. The date is not trimmed.
  if (!grundlage::text::is_typed_name(request.name, 96) ||
      !grundlage::text::is_typed_name(request.note, 240) || !grundlage::dates::is_calendar_date(request.date))
    return fail("Name, Datum im Format JJJJ-MM-TT und einen Prüfvermerk angeben.");
  return request;
}

Result<void> check_request_current(const ControlRequest& request, const ControlView& view) {
  // The fingerprint covers the selected state, and the head detects a receipt added since, even if
  // the measurements are the same.
  if (state_of(view, request.part.role).fingerprint != request.fingerprint || view.head != request.head)
    return fail("Stand, Belege oder Kontrollumfang haben sich geändert. Bitte neu prüfen.");
  return {};
}

Result<std::vector<Receipt>> append_control_receipt(const std::vector<Receipt>& receipts,
                                                    const ControlState& state,
                                                    const ControlRequest& request) {
  // Tested again because the state passed in may differ from the one seen when the request was
  // prepared.
  if (!is_confirmable(state) || is_confirmed(state))
    return fail("Der Stand ist nicht für diese Übernahme offen.");
  Receipt receipt;
  receipt.part = state.part;
  receipt.count = state.count;
  receipt.fingerprint = state.fingerprint;
  receipt.scales = state.scales.size();
  receipt.name = request.name;
  receipt.date = request.date;
  receipt.note = request.note;
  // Numbering starts at 1, so three existing receipts give number 4.
  receipt.seq = static_cast<std::uint32_t>(receipts.size() + 1);
  // Taken from the request, not from the list. If it is not the proof of the last receipt, the
  // chain check below fails.
  receipt.previous = request.head;
  // Must follow all other assignments, as the digest covers every other field.
  receipt.proof = receipt_proof(receipt);
  std::vector<Receipt> out = receipts;
  out.push_back(std::move(receipt));
  // Checks the old receipts as well, so nothing is appended to a damaged log or beyond
  // max_receipts.
  if (auto ok = check_control_receipts(out); !ok) return std::unexpected(ok.error());
  return out;
}

std::string confirmation_note(const Selection& selection) {
  return selection_label(selection) + " intern bestätigt. Strg+Z im Plan nimmt den Schritt zurück.";
}

}  // namespace ortval::aufmass::kontrollstand
