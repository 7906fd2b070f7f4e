#pragma once
// The measurement control of the open project: control rows over every storey's items, the control view,
// and a confirmation or report request carried out after the state was checked once more.
#include <optional>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/confirmation.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufnahme {
struct DepotReport;
}

namespace ortval::aufnahme {

// The drawing items of every storey: the working list for the active one, the stored plans for the others,
// each with its storey's elevation; a number on several storeys keeps the last.
aufmass::ItemLookup project_item_lookup(const app::Document& editor);

// One control row per field-book observation.
std::vector<aufmass::ControlRow> analyse_control(const app::Document& editor);

// The rows with the media check: a mobile measure with a photo stays judged only while `media_check` (the
// stored depot check that is current for the plan and its media, null without one) shows the photo's
// original intact; otherwise "Beleg prüfen", without model value and difference.
std::vector<aufmass::ControlRow> analyse_control_with_media(const app::Document& editor,
                                                            const aufnahme::DepotReport* media_check);

// The text that names the open project state in a fingerprint: unchanged when items move.
std::string project_state_text(const app::Document& editor);

grundlage::Result<aufmass::kontrollstand::ControlView> build_project_control_view(
    const app::Document& editor, const std::optional<std::string>& group,
    const aufnahme::DepotReport* media_check = nullptr);

// The control report of `state` as the package `package` below `parent`; the folder written.
grundlage::Result<std::string> publish_control_report(const aufmass::kontrollstand::ControlState& state,
                                                      const std::string& parent, const std::string& package);

// A report request writes the package "Masskontrolle" below its folder; a confirmation appends the receipt
// as one model change. The note to show, or the message; a failure changes nothing.
grundlage::Result<std::string> apply_control_request(const aufmass::kontrollstand::ControlRequest& request,
                                                     app::EditorState& editor,
                                                     const aufnahme::DepotReport* media_check = nullptr);

}  // namespace ortval::aufnahme