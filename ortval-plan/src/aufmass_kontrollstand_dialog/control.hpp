#pragma once
// The measurement control of the open project: control rows over every storey's items, the control view,
// and a confirmation or report request carried out after the state was checked once more.
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/aufmass/kontrollstand/confirmation.hpp"

namespace ortval::aufmass::kontrollstand {

// The drawing items of every storey: the working list for the active one, the stored plans for the others,
// each with its storey's elevation; a number on several storeys keeps the last.
ItemLookup project_item_lookup(const app::EditorState& editor);

// One control row per field-book observation.
std::vector<ControlRow> analyse_control(const app::EditorState& editor);

// The text that names the open project state in a fingerprint: unchanged when items move.
std::string project_state_text(const app::EditorState& editor);

grundlage::Result<ControlView> build_project_control_view(const app::EditorState& editor,
                                                          const std::optional<std::string>& group);

// A report request writes the package "Masskontrolle" below its folder; a confirmation appends the receipt
// as one model change. The note to show, or the message; a failure changes nothing.
grundlage::Result<std::string> apply_control_request(const ControlRequest& request, app::EditorState& editor);

}  // namespace ortval::aufmass::kontrollstand
