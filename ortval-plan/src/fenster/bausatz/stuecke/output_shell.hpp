#pragma once
// Panel pieces of the editor shell, the output workspace and the assistant dialogs: the view switcher and
// workspace list, help and office language switches, the local model's plan-output order panel, output
// tabs and state chip, the window details order, the office templates' two-step apply, the voice action,
// the door and window series row and the stack count. Commands and jobs go through the callbacks the
// dialog hands over.
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"

namespace ortval::stuecke {

using Body = std::function<void()>;

// Views of the editor in switcher order.
enum class EditorView : std::uint8_t { plan, section, three_d, details, stair };
EditorView current_editor_view(bool stair_open, bool detail_open, bool section_open, bool three_d);
bool editor_view_enabled(EditorView view, bool change_open);
// "Treppe" only with at least two storeys.
std::vector<EditorView> switcher_views(std::size_t storeys);
// The right-hand part is told whether the available width is at least 820 points.
void view_switcher(EditorView current, std::size_t storeys, bool change_open,
                   const std::function<void(EditorView)>& send,
                   const std::function<void(bool wide)>& right_part);

struct WorkspaceEntry {
  std::string group, label, key;  // the key names the workspace and its icon
  int icon{};                     // cell of the rail's icon sheet
  bool plan_view_command{};       // the floor-plan view command stays available during a change
};
const std::vector<WorkspaceEntry>& workspace_entries();
// The entry's row (`workspace_nav_button`); a click sends the entry's command. Disabled during a change
// unless it is the plan view, with the hover text saying why.
void workspace_list_entry(const WorkspaceEntry& entry, std::string_view current_key, bool change_open,
                          const std::function<void(const WorkspaceEntry&)>& send, bool rail_expanded = true);

void keyboard_help_heading(bool& italian);
// Passes the content's result on.
bool account_window_body(const std::function<bool()>& content);
// "Datei": a submenu inside an open menu, else a button of `size` (its own size when zero) whose click,
// by pointer or keyboard, opens the file menu that `entries` draws.
void file_menu_button(bool inside_menu, const Body& entries, ImVec2 size = {});
void command_search_card(const Body& search);

// The plan-output order panel of the local model.
struct OutputOrder {
  std::optional<double> job_started;  // GUI time in seconds while a plan-output job runs
  bool proposal_open{};
  std::string text;
  std::optional<std::string> message;
  bool dictation_running{};
  bool dictation_target{};
};
inline constexpr std::string_view kOutputOrderExample =
    "Bereite Index B auf Italienisch vor. Alle Geschosse auf A2 im Maßstab 1:50.";
// `start_order` returns the reason when the order cannot start.
void output_order_panel(OutputOrder& order, float panel_width, const std::function<void()>& start_dictation,
                        const std::function<std::optional<std::string>(const std::string&)>& start_order,
                        const Body& job_part, const Body& proposal_part);
// Sends the order: a failure to start becomes the message.
void send_output_order(OutputOrder& order,
                       const std::function<std::optional<std::string>(const std::string&)>& start_order);

// The output workspace's seven page tabs, then `row_end` on the same row, then the chosen page in a framed
// group.
void output_tabs(int& tab, std::uint64_t check_entries, const Body& page, const Body& row_end = {});
std::string_view output_state_chip_text(bool ai_proposal, bool meta_differs);
void output_state_chip(bool ai_proposal, bool meta_differs);

void window_details_heading(std::uint64_t marked, std::uint64_t queued, bool& review);
void window_details_tabs(bool& review);
void window_details_close_and_note(bool review, std::uint64_t chosen, bool& close, const Body& actions);

// The office templates dialog, German or Italian.
struct OfficeDialog {
  bool italian{};
  bool apply_confirmation{};
  bool discard_confirmation{};
  std::optional<std::string> message;
  std::string status;
  bool draft_valid{};
  bool draft_differs{};
  bool open{true};
};
bool office_review_enabled(const OfficeDialog& d);
void office_templates_heading(OfficeDialog& d);
void office_language_switch(OfficeDialog& d);
void office_review_button(OfficeDialog& d, bool& apply);
void office_confirm_controls(OfficeDialog& d, float dialog_width, bool& close, bool& apply);

// At least 166 × 32 points, the label in accent.
void voice_action_button(std::string_view label, bool& action);

// "{n} übernehmen", or "Vorlage speichern" without openings when the template flag is set.
std::string series_apply_label(std::uint64_t openings, bool template_flag);
// The piece owns the draft for the frame: a click hands it to the accepted slot, replacing an earlier one;
// whatever it still holds afterwards is released.
template <typename Draft>
void series_apply_cancel_row(std::optional<Draft> draft, std::optional<Draft>& accepted,
                             std::uint64_t openings, bool template_flag, bool valid, bool& cancel) {
  // One identity under both labels, so that a press that began on one ends on the other.
  const std::string label = std::string(series_apply_label(openings, template_flag)) + "###series_apply";
  if (highlighted_apply_button(label, draft.has_value() && valid, 156)) accepted = std::move(draft);
  same_line();
  raise(cancel, plain_choice_button("Abbrechen"));
}

void stack_plane_count(std::uint64_t planes);

}  // namespace ortval::stuecke