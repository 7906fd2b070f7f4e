#pragma once
// The survey workspace window "Aufmaß": a working copy of the field book with its role cards and measure
// panel, the summary of the marked changes, and the footer that takes them over, discards them or closes;
// the requests go to the editor.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/headers.hpp"
#include "ortval-plan/src/fenster/tafeln/aufnahme/aufmass/dialog/measure.hpp"

namespace ortval::aufnahme {

// A working copy of the project's field book.
MeasureDialog open_survey_workspace(const app::Document& editor);

// The working copy's observation of that name becomes the selected one; a name it does not list leaves the
// selection as it is.
void select_observation_by_name(MeasureDialog& dialog, std::string_view name);

bool field_book_list_changed(const MeasureDialog& dialog);
// Every field compared; a number that is not a number compares unequal.
bool measure_form_changed(const MeasureDialog& dialog);
bool workspace_pending(const MeasureDialog& dialog);

struct ChangeSummary {
  std::size_t added{}, removed{}, changed{};
};
ChangeSummary summarize_field_book_changes(const MeasureDialog& dialog);
// "+1   ·   −0   ·   0 korrigiert".
std::string change_summary_text(const ChangeSummary& summary);

// What the frame asks of the editor in the frame of the click.
struct WorkspaceRequests {
  bool take_over{}, close{}, open_control{}, open_sources{};
  rahmen::SurveyToolbarRequests survey_sources;  // the header's source buttons
};
// The close button's label and its click: true when the window closes.
std::string workspace_close_label(const MeasureDialog& dialog);
bool press_workspace_close(MeasureDialog& dialog);

// The marked changes become the project's field book as one model change; refused when the project's field
// book changed meanwhile, a drawing proposal or order is open, or the copy does not pass the field-book
// check.
grundlage::Result<void> take_over_field_book(MeasureDialog& dialog, app::EditorState& editor);

// `header_buttons` draws the report buttons at the right end of the heading row.
void show_survey_workspace(MeasureDialog& dialog, app::EditorState& editor, WorkspaceRequests& requests,
                           const std::function<void()>& header_buttons = {});

}  // namespace ortval::aufnahme