#pragma once
// The confirmation of a measurement control state: the request the control window prepares, re-checked
// against the state when it is carried out, and the receipt appended to the chain.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/state.hpp"

namespace ortval::aufmass::kontrollstand {

// What the window hands on: without a report path a confirmation, with one a report request.
struct ControlRequest {
  std::string head;         // the chain head the window saw
  std::string fingerprint;  // the state's fingerprint the window saw
  std::string name;         // trimmed
  std::string date;         // as typed
  std::string note;         // trimmed
  Selection part;
  std::optional<std::string> report_path;
};

// "Gebäude · Alle Messgruppen", "Detail · Laser", …
std::string selection_label(const Selection& selection);

grundlage::Result<ControlRequest> prepare_control_request(const ControlView& view, ObservationRole role,
                                                          std::string_view name, std::string_view date,
                                                          std::string_view note,
                                                          std::optional<std::string> report_path);

// The state as built now must still be the one the request was made for.
grundlage::Result<void> check_request_current(const ControlRequest& request, const ControlView& view);

// The receipt list with the confirmation appended and the whole chain checked; the given list is unchanged.
grundlage::Result<std::vector<Receipt>> append_control_receipt(const std::vector<Receipt>& receipts,
                                                               const ControlState& state,
                                                               const ControlRequest& request);

// The note shown after a confirmation.
std::string confirmation_note(const Selection& selection);

}  // namespace ortval::aufmass::kontrollstand
