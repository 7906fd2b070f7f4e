#pragma once
// The plan-book workspace tile: top bar, side column with sheets, views and annotations, a preview of the
// selected sheet and the bottom bar, over the working state the workspace owner keeps.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/fenster/bausatz/ausgabeknoepfe/output_buttons.hpp"

namespace ortval::ausgabe {

struct PlanBookWorkspace {
  planbuch::Sheets sheets;    // being edited
  planbuch::Sheets original;  // the project's plan book when the workspace opened, for the close question
  int mode = 2;               // 2 sheet editing, anything else the issue page
  std::string issue_heading;
  std::vector<std::string> issue_lines;
  std::string status;
  std::string caption;  // for the next annotation, at most 80 characters
  std::size_t sheet = 0, view = 0;
  bool dragging = false;
  float drag_x = 0, drag_y = 0;
  bool first_point_set = false;
  float first_x = 0, first_y = 0;
  bool line_mode = false;
  bool close_question = false;
  std::optional<planbuch::IssuePackage> held;
  std::size_t checked_entry = 0;  // the log entry "Paket prüfen …" asked a folder for
};

// The owner's flags, acted on after the tile has run.
struct WorkspaceRequests {
  bool close = false;
  bool keep_open = true;
  bool apply = false;
  std::optional<std::string>
      release_folder{};  // "Freigeben und Ordner wählen …": release the held issue there
};

// The host's folder chooser; none when cancelled.
using ChooseFolder = std::function<std::optional<std::string>()>;

// A prepared issue is shown for confirmation: its title and change lines on the issue page.
void open_issue_page(PlanBookWorkspace& ws);
// "Zurück", or the held issue gone (released or dropped by the owner): sheet editing again.
void leave_issue_page(PlanBookWorkspace& ws);
// "Paket prüfen …" once a folder was chosen: the folder checked against the issue's entry.
std::string check_issue_entry(const planbuch::Entry& entry, const std::string& folder);

// The issue log, newest first, each issue with its "Paket prüfen …" button in the plan language (`Meta.lang`,
// not the editor's own `ui` language); the outcome lands in the status.
void show_issue_checks(PlanBookWorkspace& ws, std::uint64_t plan_language, const ChooseFolder& choose_folder);
// "Zurück" and "Freigeben und Ordner wählen …" of the issue page, in the project language.
void show_release_footer(PlanBookWorkspace& ws, const ausgabe::Meta& meta, WorkspaceRequests& requests,
                         const ChooseFolder& choose_folder);

// "A-{:02}" with the smallest k ≥ 1 no sheet carries.
std::string next_sheet_number(const planbuch::Sheets& sheets);
// At most 48 sheets; the new one (A2, the project's index, no views) becomes the selected one.
bool add_sheet(PlanBookWorkspace& ws, const ausgabe::Meta& meta);
// Never the last sheet; the selection moves to the previous one.
bool remove_sheet(PlanBookWorkspace& ws);
void select_sheet(PlanBookWorkspace& ws, std::size_t sheet);
bool remove_selected_view(PlanBookWorkspace& ws);

// The selected sheet's number, index and format; the selected view's position, and its scale and pen.
void show_sheet_number_row(planbuch::Sheet& sheet);
void show_view_position_fields(planbuch::View& view);
void show_view_scale_fields(planbuch::View& view, const ausgabe::Meta& meta);

void show_plan_book_header(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                           const gebaeude::Items& working, float width,
                           const ausgabeknoepfe::SaveFileDialog& save_dialog);
void show_plan_book_editor(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                           const gebaeude::Items& working, const ChooseFolder& choose_folder = {});
void show_plan_book_toolbar(PlanBookWorkspace& ws, const ausgabe::Meta& meta, float width,
                            WorkspaceRequests& requests);
// The whole tile in the available width and height; a freshly prepared issue opens the issue page.
void show_plan_book_tile(PlanBookWorkspace& ws, const ausgabe::Meta& meta, const projekt::Book& model,
                         const gebaeude::Items& working, float width, float height,
                         WorkspaceRequests& requests, const ausgabeknoepfe::SaveFileDialog& save_dialog,
                         const ChooseFolder& choose_folder = {});

}  // namespace ortval::ausgabe