#pragma once
// The built-in end-to-end check of the measurement control on the sample house: the plan saved and read back
// after every stage, reports of each stage, confirmations, a moved door and its undo, and synthetic control
// measures on either side of the 95 % threshold.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufmass/kontrollstand/confirmation.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/window.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::aufmass::kontrollstand {

// Saves the project as an `.oplan` file at `plan` and reads it back: it must hold the editor's items and
// document at revision `step`, else "Prüfstand <step> verändert.".
grundlage::Result<void> save_and_verify_step(app::EditorState& editor, const std::filesystem::path& plan,
                                             std::uint64_t step);

// The control report of the role's state (all groups) as the package `package` below `run`.
grundlage::Result<void> write_role_report(const app::EditorState& editor, ObservationRole role,
                                          const std::filesystem::path& run, const std::string& package);

// The confirmation request of the practice check for the role's state (all groups); the message when the
// state may not be confirmed.
grundlage::Result<ControlRequest> prepare_test_confirmation(const app::EditorState& editor,
                                                            ObservationRole role);

// Twenty metric 3 m distances of the role (building or detail) in the group "Ansicht Ost": the first `n` miss
// the target by 0.1 mm, the last lies exactly on it, the others well within.
grundlage::Result<std::vector<SurveyObservation>> synthetic_control_observations(ObservationRole role,
                                                                                 std::size_t n);

// The first free "0.9.9-01" … "0.9.9-999" below `base`, created with its parents.
grundlage::Result<std::filesystem::path> create_control_run_folder(const std::filesystem::path& base);

// The whole run below `base` ("Test/AUF-16" of the program's base folder); "Letzter-Test.txt" in `base`
// names the run folder. Nothing is cleaned up after a failure.
grundlage::Result<void> run_measurement_control_test(const std::filesystem::path& base);

// The window tour's control window, '4' … '7': the building list on a freshly installed sample house (the
// boxed dialogs closed with it), fabrication at the measuring place, the detail confirmation form filled in,
// and the detail at the measuring place after its practice confirmation. Replaces `window`; a refused
// preparation leaves it as it was.
grundlage::Result<void> control_window_tour_station(app::EditorState& editor,
                                                    std::unique_ptr<aufnahme::ControlDialog>& window,
                                                    char station);

}  // namespace ortval::aufmass::kontrollstand
