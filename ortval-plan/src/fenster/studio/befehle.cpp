/*
 * Carries out editor commands through one switch, handle_editor_shortcut, which changes the view
 * state directly, hands over to the module that does the job, or asks the shell to open a window
 * by name. If the shell does not open it, the command's catalogue title usually goes into a
 * notice. Several commands first return to the Select tool and the flat plan through
 * to_plan_select. Whether the entry window is open is kept both in the session's start dialog and
 * in the shell's command search, and open_start_window sets the two together.
 */
#include "ortval-plan/src/fenster/studio/befehle.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/bedienung/bedienung.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/frame.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {
namespace {

using Kind = app::OpenSource::Kind;

void notice(app::EditorState& s, std::string text, std::uint8_t kind = 0) {
  app::show_status_notice(s, std::move(text), kind);
}

// The shared first step of commands that need the plan on screen; unlike a bare tool switch it
// also leaves the 3D model.
void to_plan_select(app::EditorState& s, const app::WindowCalls& calls) {
  switch_editor_tool(s, calls, app::EditorTool::Select);
  s.view.three_d_mode = false;
}

// The first entry with the tag names the command. An empty result means the catalogue has no entry
// for it.
std::string_view title_of(Command c) {
  for (const auto& e : einstieg::command_catalogue())
    if (e.command.tag == c) return e.title;
  return {};
}

void missing(app::EditorState& s, Command c) {
  notice(s, missing_window_text(title_of(c)));
}

// The storey counts from 0, as search_components fills it in. Storey, lookup, selection and view
// follow in this order because each step needs the one before.
void jump_to_component(app::EditorState& s, const app::WindowCalls& calls, std::int32_t id,
                       std::uint64_t storey) {
  if (s.project_view.open_proposal || s.project_view.plan_interaction.selected.size() > 1 ||
      s.project_view.dialogs.storey_removal || s.project_view.assistant_order)
    return notice(s, "Vor der Bauteilsuche die aktuelle Bearbeitung abschließen.");
  // The active storey needs no switch. If the switch fails, the jump ends here without a notice of
  // its own.
  if (storey != projekt::active_storey(s.document.model) &&
      !app::set_active_storey(s, calls, std::size_t(storey)))
    return;
  // Looked up only now, because the document's items are those of the active storey. Both ids are
  // widened to 64 bits so that the comparison does not depend on their signedness.
  const auto it = std::find_if(s.document.items.begin(), s.document.items.end(), [&](const app::Item& i) {
    return std::int64_t(i.id) == std::int64_t(id);
  });
  if (it == s.document.items.end()) return notice(s, "Das gewählte Bauteil ist nicht mehr vorhanden.", 1);
  switch_editor_tool(s, calls, app::EditorTool::Select);
  auswahl::select_plan_element(s, it->id);
  s.view.last_field_rect.known = false;
  s.view.view_centre = {(it->a.x + it->b.x) / 2, (it->a.y + it->b.y) / 2};
  const double length = std::hypot(it->b.x - it->a.x, it->b.y - it->a.y);
  // A component 3000 long gets zoom 0.098, which makes it span about 294. The minimum of 1.5
  // prevents a division by zero for a component of length 0: 294 / 1.5 is 196, which the clamp
  // lowers to 170.
  s.view.zoom = float(std::clamp(294.0 / std::max(length, 1.5), 0.0005, 170.0));
  // A fit still pending must not replace the centre and zoom just set.
  s.view.fit_pending = false;
}

void open_site_dialog(ProjectWindows& w) {
  SiteDialog& d = w.site_dialog;
  // An open dialog keeps its entries; a closed one starts from the defaults.
  if (d.open) return;
  d = {};
  d.open = true;
}

void open_phases(app::EditorState& s, ProjectWindows& w) {
  // Unlike the site dialog, this one is reset even while it is open, and it starts on the active
  // storey.
  PhaseDialog& d = w.phase_dialog;
  d = {};
  d.storey = projekt::active_storey(s.document.model);
  d.open = true;
}

}  // namespace

void open_type_editor(app::EditorState& s) {
  if (s.project_view.open_proposal) return notice(s, "Bitte zuerst den Zeichenvorschlag abschließen.", 1);
  // No selection, or an id no longer among the items, gives end() and so leads to the window types
  // at the bottom.
  const auto it =
      s.project_view.selection.item
          ? std::find_if(s.document.items.begin(),
                         s.document.items.end(),
                         [&](const app::Item& i) { return i.id == *s.project_view.selection.item; })
          : s.document.items.end();
  if (it != s.document.items.end() && (it->kind == gebaeude::Kind::wall || it->kind == gebaeude::Kind::door ||
                                       it->kind == gebaeude::Kind::window)) {
    // Stays empty for a component without a type link; the panel then opens for the component but
    // without a type.
    std::optional<std::uint32_t> type;
    if (const auto link = s.document.model.types.links.find(it->id);
        link != s.document.model.types.links.end())
      type = link->second.source;
    return typen::fenster::open_type_panel(s, it->kind, type, it->id);
  }
  // No component is passed here, so the panel opens for windows in general, on the first window
  // type.
  typen::fenster::open_type_panel(
      s,
      gebaeude::Kind::window,
      typen::entwurf::first_type_of_kind(s.document.model.types, gebaeude::Kind::window));
}

void open_output_panel(app::EditorState& s, const app::WindowCalls& calls, ProjectWindows& w,
                       std::size_t tab) {
  // The workspace takes the page in its next frame.
  if (studio::open_plan_output_window(s, calls)) w.output_tab = std::min<std::size_t>(tab, 5);
}

std::string missing_window_text(std::string_view title) {
  return "„" + std::string(title) + "“ ist in diesem Programmstand noch nicht enthalten.";
}

// The same two conditions as command_busy in bedienung.cpp. This one refuses the services and
// section views, the other the output window, so the two must stay alike.
bool floor_plan_order_open(const app::ProjectView& s) {
  return s.open_proposal || s.assistant_order;
}

void open_entry_window(ShellState& shell, bool search) {
  CommandSearch& c = shell.command_search;
  c = {};
  c.open = true;
  c.search = search;
  // Taken up and cleared by show_entry_window when it next draws the search field.
  c.focus_request = true;
}

void open_start_window(app::EditorState& s, ShellState& shell) {
  // Both states have to say open: show_entry_window closes a start view whose session flag is not
  // set, and opens one when only the flag is set.
  s.session.start_dialog = app::StartWindowState{};
  s.session.start_dialog.open = true;
  open_entry_window(shell, false);
  // Only the search field uses up the request, so it would otherwise stay pending through the
  // start view.
  shell.command_search.focus_request = false;
}

void open_opening_series_for_selection(app::EditorState& s, ShellParts shell, const char* refusal) {
  // The switch comes before the selection is read, so the check below sees the selection that
  // remains after it.
  to_plan_select(s, shell.window_calls());
  const auto id = s.project_view.selection.item;
  const auto it = id ? std::find_if(s.document.items.begin(),
                                    s.document.items.end(),
                                    [&](const app::Item& i) { return i.id == *id; })
                     : s.document.items.end();
  if (it == s.document.items.end() ||
      (it->kind != gebaeude::Kind::door && it->kind != gebaeude::Kind::window))
    return notice(s, refusal);
  if (s.project_view.open_proposal) return notice(s, "Zuerst den Zeichenvorschlag abschließen.", 1);
  if (!shell.open_window(s, "opening_series")) missing(s, Command::opening_series);
}

void handle_editor_shortcut(app::EditorState& s, ShellParts shell, const EditorCommand& c) {
  // Each case returns and there is no default, so a tag without a case has no effect and a
  // compiler can warn about it.
  switch (c.tag) {
    case Command::start_window:
      return open_start_window(s, *shell.window);
    case Command::command_search:
      return open_entry_window(*shell.window, true);
    case Command::blank:
      return request_project_open(s, shell, {Kind::blank, {}});
    case Command::recent_file:
      // Without a remembered path the command does nothing and gives no notice.
      if (s.session.last_project_path)
        request_project_open(s, shell, {Kind::project_file, *s.session.last_project_path});
      return;
    case Command::sample_house:
      return request_project_open(s, shell, {Kind::example, {}});
    case Command::office_park:
      return request_project_open(s, shell, {Kind::office_park, {}});
    case Command::residential:
      return request_project_open(s, shell, {Kind::sample_house, {}});
    case Command::restore_work_state:
      return restore_latest_work_state(s, shell);
    case Command::open_file:
      return choose_project_to_open(s);
    case Command::save:
      save_project_in_format(s, shell, "oplan");
      return;
    case Command::undo:
      return journal::undo_redo_command(s, shell.window_calls(), false);
    case Command::redo:
      return journal::undo_redo_command(s, shell.window_calls(), true);
    case Command::draw_tool:
      // The only case that reads c.tool. Drawing belongs to the flat plan, so the 3D model is left
      // as well.
      switch_editor_tool(s, shell.window_calls(), c.tool);
      s.view.three_d_mode = false;
      return;
    case Command::plan:
      return to_plan_select(s, shell.window_calls());
    case Command::building_model:
      switch_editor_tool(s, shell.window_calls(), app::EditorTool::Select);
      s.view.three_d_mode = true;
      return;
    case Command::fit_plan:
      to_plan_select(s, shell.window_calls());
      s.view.fit_pending = true;
      return;
    case Command::section:
      // A section window of the shell takes precedence; the order check applies only to the
      // built-in view that serves as the fallback.
      if (shell.open_window(s, "section")) return;
      if (floor_plan_order_open(s.project_view)) return notice(s, "Zuerst den Grundrissauftrag abschließen.");
      to_plan_select(s, shell.window_calls());
      s.view.views.section_view = true;
      return;
    case Command::stair:
      return treppen::open_stair_window(s, shell.window_calls());
    case Command::detail:
      // In the section only the element picked there counts; the plan's fallbacks would open another.
      return s.view.views.section_view ? auswahl::focus_section_selection(s, shell.window_calls())
                                       : auswahl::focus_panel_wall(s, shell.window_calls());
    case Command::services:
      if (floor_plan_order_open(s.project_view)) return notice(s, "Zuerst den Grundrissauftrag abschließen.");
      switch_editor_tool(s, shell.window_calls(), app::EditorTool::Select);
      s.view.views.services_view = true;
      return;
    case Command::output:
      return open_output_panel(s, shell.window_calls(), *shell.project, 0);
    case Command::toggle_snap:
      // Flipped first, so the notice names the new state.
      s.view.snap_enabled = !s.view.snap_enabled;
      return notice(s, s.view.snap_enabled ? "Fang eingeschaltet." : "Fang ausgeschaltet.");
    case Command::toggle_ortho:
      s.view.ortho_enabled = !s.view.ortho_enabled;
      return notice(s, s.view.ortho_enabled ? "Orthogonal eingeschaltet." : "Orthogonal ausgeschaltet.");
    case Command::join:
      to_plan_select(s, shell.window_calls());
      return verbinden::open_wall_join_tool(s, shell.project->wall_join);
    case Command::room_book:
      return raeume::open_room_book(s);
    case Command::types:
      return open_type_editor(s);
    case Command::bindings:
      return open_bindings(s, shell);
    case Command::site:
      return open_site_dialog(*shell.project);
    case Command::account:
      // Only the flag is set here; choose_workspace clears it again when a workspace is chosen.
      s.session.account_window_open = true;
      return;
    case Command::quantities:
      // active_workspace reads the same cost_view when it reports mengen.
      return raeume::kosten::open_cost_view(s.document, shell.project->cost_view);
    case Command::consequences:
      // The pattern for windows the shell may not open: ask by name, and otherwise put the
      // command's title into a notice. The names are plain strings, so the compiler does not catch
      // a misspelt one.
      if (!shell.open_window(s, "consequences")) missing(s, c.tag);
      return;
    case Command::earthworks:
      if (!shell.open_window(s, "earthworks")) missing(s, c.tag);
      return;
    case Command::terrain:
      if (!shell.open_window(s, "terrain")) missing(s, c.tag);
      return;
    case Command::slabs_roofs:
      if (!shell.open_window(s, "bodies")) missing(s, c.tag);
      return;
    case Command::plan_book:
      if (!shell.open_window(s, "plan_book")) missing(s, c.tag);
      return;
    case Command::networks:
      if (!shell.open_window(s, "networks")) missing(s, c.tag);
      return;
    case Command::history:
      if (!shell.open_window(s, "history")) missing(s, c.tag);
      return;
    case Command::office_templates:
      if (!shell.open_window(s, "office_templates")) missing(s, c.tag);
      return;
    case Command::analysis:
      if (!shell.open_window(s, "analysis")) missing(s, c.tag);
      return;
    case Command::voice:
      if (!shell.open_window(s, "voice")) missing(s, c.tag);
      return;
    case Command::ifc_overlay:
      // The same window name the koordination workspace asks for, reached here by a command.
      if (!shell.open_window(s, "references")) missing(s, c.tag);
      return;
    case Command::structure:
      return open_project_structure(s, shell);
    case Command::transform:
      return umformen::start_transform_order(
          s, shell.project->transform_window, "", shell.hooks().transform_pick());
    case Command::opening_grips:
      return greifen::start_opening_order(s, shell.project->opening_edit, std::string());
    case Command::phases:
      return open_phases(s, *shell.project);
    case Command::parallel_offset:
      to_plan_select(s, shell.window_calls());
      if (!shell.open_window(s, "offset")) missing(s, c.tag);
      return;
    case Command::opening_series:
      return open_opening_series_for_selection(s, shell, "Zuerst eine Tür oder ein Fenster wählen.");
    case Command::window_details:
      to_plan_select(s, shell.window_calls());
      if (!shell.open_window(s, "window_details")) missing(s, c.tag);
      return;
    case Command::component:
      // The only case that reads c.id and c.storey; search_components fills them in.
      return jump_to_component(s, shell.window_calls(), c.id, c.storey);
    case Command::opening_shift:
      if (!shell.open_window(s, "opening_shift")) missing(s, c.tag);
      return;
    case Command::profile_sketch:
      if (!shell.open_window(s, "profile_sketch")) missing(s, c.tag);
      return;
    case Command::body_link:
      if (!shell.open_window(s, "body_link")) missing(s, c.tag);
      return;
    case Command::measure_control:
      if (!shell.open_window(s, "measure_control")) missing(s, c.tag);
      return;
    case Command::survey:
      if (!shell.open_window(s, "survey")) missing(s, c.tag);
      return;
    case Command::profile_body:
      if (!shell.open_window(s, "profile_body")) missing(s, c.tag);
      return;
    case Command::transitions:
      if (!shell.open_window(s, "transitions")) missing(s, c.tag);
      return;
    case Command::property_sources:
      if (!shell.open_window(s, "property_sources")) missing(s, c.tag);
      return;
  }
}

}  // namespace ortval::studio
