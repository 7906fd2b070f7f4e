#pragma once
// "Aufmaß", the field book's working copy, and "Bestandskontrolle", the measurement control: opened from
// their commands, drawn every frame, their requests carried out after the frame.
#include <memory>

#include "ortval-plan/src/app_zustand/state.hpp"
#include "ortval-plan/src/aufmass_belege_dialog/window.hpp"
#include "ortval-plan/src/aufmass_dialog/measure.hpp"
#include "ortval-plan/src/aufmass_kontrollstand_dialog/window.hpp"

namespace ortval::studio_fenster {

struct SurveyWindows {
  std::unique_ptr<aufmass::MeasureDialog> workspace;
  std::unique_ptr<aufmass::kontrollstand::ControlDialog> control;
  std::optional<aufmass::belege::SourcesWindow> sources;  // "Quellen am Bauteil"
  std::optional<gebaeude::Item> sources_last_part;
};

// "Aufmaß" on a fresh working copy of the field book; an open one stays as it is.
void open_survey_workspace_window(app::EditorState& state, SurveyWindows& windows);
// "Maßkontrolle" at `observation`, else at the selected item's; the refusal is a status notice.
void open_measurement_control_window(app::EditorState& state, SurveyWindows& windows,
                                     const std::optional<std::string>& observation = std::nullopt);
// "Quellen am Bauteil" for the selected part, else the active storey's first wall; a refusal is a status notice.
void open_sources_window_for_selection(app::EditorState& state, SurveyWindows& windows);
// The working copy holds changes that are not taken over.
bool survey_windows_hold_work(const SurveyWindows& windows);

void show_survey_windows(app::EditorState& state, SurveyWindows& windows);

}  // namespace ortval::studio_fenster
