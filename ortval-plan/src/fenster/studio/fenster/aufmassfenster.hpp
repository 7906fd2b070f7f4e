#pragma once
// "Aufmaß", the field book's working copy, and "Bestandskontrolle", the measurement control: opened from
// their commands, drawn every frame, their requests carried out after the frame. Beside them the capture
// dialog's state, through which every output of the editor waits for a fresh check of the capture originals.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Plattform/gui/texture.hpp"
#include "ortval-plan/src/fenster/studio/freigabe/release.hpp"
#include "ortval-plan/src/fenster/studio/schale_fwd.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/belege/dialog/window.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/measure.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/workspace.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/kontrollstand/dialog/window.hpp"
#include "ortval-plan/src/fenster/tafeln/kamera/dialog/state.hpp"
#include "ortval-plan/src/fenster/tafeln/vermessung/dialog/state.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/editor/window_calls.hpp"

namespace ortval::studio {

struct HeldWindows;

struct SurveyWindows {
  std::unique_ptr<aufnahme::MeasureDialog> workspace;
  std::unique_ptr<aufnahme::ControlDialog> control;
  std::optional<aufnahme::SourcesWindow> sources;  // "Quellen am Bauteil"
  std::optional<gebaeude::Item> sources_last_part;
  aufnahme::CaptureDialogState capture;                // "Lokale Aufnahmeprojekte" and its evidence check
  std::optional<studio::PendingOutput> parked_output;  // an output waiting for that check
  // The capture viewer's picture on the GPU, with the digest of the original it shows.
  std::optional<std::pair<std::string, plattform::gui::Texture>> capture_picture;
  std::optional<kamera::CalibrationDialog> calibration;    // "Kameraprofil"
  std::optional<vermessung::SurveyDialogState> reference;  // "Georeferenzierung"
};

// Originals decoded by the photo series' decoder, on the job's thread.
aufnahme::MediaDecoder capture_media_decoder();
// "Lokale Aufnahmeprojekte" opened fresh; the check of the originals starts when the project has any.
void open_capture_window(app::EditorState& state, SurveyWindows& windows);
// An output through the release of evidence: at once without capture originals, else after a fresh check
// of the originals in the release window. The result reaches the place that asked for it.
void request_release_output(app::EditorState& state, HeldWindows& held, studio::OutputOrder order);

// "Aufmaß" on a fresh working copy of the field book, at the selected element's first observation and, for an
// empty field book, with the new-measurement form; an open one stays as it is. While a drawing proposal or an
// order is open only the status line asks to check it first.
void open_measurement_dialog(app::EditorState& state, SurveyWindows& windows);
// The field book's new-measurement form filled from `observation` of the working copy, which it selects:
// the line measured once more. An observation the copy does not hold leaves the form as it is.
void prefill_measurement(aufnahme::MeasureDialog& dialog, std::string_view observation);
// "Feldbuch" in the measurement control: the field book opens, at `observation` with its measure form
// filled from it, and takes the control's place; while the field book cannot open, the control stays.
void measure_again_in_field_book(app::EditorState& state, SurveyWindows& windows,
                                 const std::optional<std::string>& observation);
// What the field book's frame asked for: the adoption, which closes the window once it succeeded, or one
// window it leads to, which only opens while no change waits for adoption and then takes the field book's
// place (the evidence window opens beside it). `requests.close` closes it.
void carry_out_field_book_requests(app::EditorState& state, HeldWindows& held, studio::ShellParts shell,
                                   const aufnahme::WorkspaceRequests& requests);
// "Kameraprofil" on a copy of the project's camera catalog; the refusal is a status notice.
void open_calibration_window(app::EditorState& state, SurveyWindows& windows);
// "Georeferenzierung" on a copy of the project's survey reference; the refusal is a status notice.
void open_survey_system_dialog(app::EditorState& state, SurveyWindows& windows);
// The capture dialog asked for a new field-book measure: the survey workspace on a fresh working copy at the
// selected item's observation, with the measure form open. Refused in the status line while a drawing
// proposal or an order is open, or while the open working copy holds changes.
void open_field_book_for_capture(app::EditorState& state, SurveyWindows& windows);
// "Maßkontrolle" at `observation`, else at the selected item's; the refusal is a status notice.
void open_measurement_control_window(app::EditorState& state, SurveyWindows& windows,
                                     const std::optional<std::string>& observation = std::nullopt);
// "Quellen am Bauteil" for the selected part, else the active storey's first wall; a refusal is a status
// notice.
void open_sources_window_for_selection(app::EditorState& state, const app::WindowCalls& calls,
                                       SurveyWindows& windows);
// The working copy, the calibration window or the reference window holds changes that are not taken over.
bool survey_windows_hold_work(const SurveyWindows& windows);

void show_survey_windows(app::EditorState& state, HeldWindows& held, studio::ShellParts shell);

}  // namespace ortval::studio
