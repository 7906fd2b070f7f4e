#include "ortval-plan/src/fenster/studio/frame.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <filesystem>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/dateiwahl/dateiwahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/editor_pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/window_frames.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/output_shell.hpp"
#include "ortval-plan/src/fenster/bausatz/zeitmessung/phase_timer.hpp"
#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"
#include "ortval-plan/src/fenster/studio/bedienung/bedienung.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/befehlssuche.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/feld/eingabe.hpp"
#include "ortval-plan/src/fenster/studio/feld/feld.hpp"
#include "ortval-plan/src/fenster/studio/feld/raumtafel.hpp"
#include "ortval-plan/src/fenster/studio/fokus.hpp"
#include "ortval-plan/src/fenster/studio/ki_eingabe/entry.hpp"
#include "ortval-plan/src/fenster/studio/kontoauftrag.hpp"
#include "ortval-plan/src/fenster/studio/kopfwerkzeuge.hpp"
#include "ortval-plan/src/fenster/studio/leiste/auswahl.hpp"
#include "ortval-plan/src/fenster/studio/leiste/geschosse.hpp"
#include "ortval-plan/src/fenster/studio/leiste/palette.hpp"
#include "ortval-plan/src/fenster/studio/leisten/bars.hpp"
#include "ortval-plan/src/fenster/studio/modellmenue.hpp"
#include "ortval-plan/src/fenster/studio/notice.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/studio/vorschlag.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/vorschlag/opening.hpp"
#include "ortval-plan/src/fenster/tafeln/dateien/leiste/leiste.hpp"
#include "ortval-plan/src/fenster/tafeln/direkt/order_bar.hpp"
#include "ortval-plan/src/fenster/tafeln/ebenen/stempel/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/gliederung/dialog/window.hpp"
#include "ortval-plan/src/fenster/tafeln/greifen/dialog/dialog.hpp"
#include "ortval-plan/src/fenster/tafeln/netze/dialog/strips.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/raumdaten/fenster/room_book_window.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/start.hpp"
#include "ortval-plan/src/fenster/tafeln/treppen/ui/window.hpp"
#include "ortval-plan/src/fenster/tafeln/typen/fenster/panel.hpp"
#include "ortval-plan/src/fenster/tafeln/umformen/dialog/fenster.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/dialog.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/reply.hpp"
#include "ortval-plan/src/zustand/ebenen/gebaeude/building.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::studio {
namespace {

// The top bar with the project and files.
constexpr float header_height = 60;
constexpr float assistant_bar_height = 66;
// Under the header, above the working area: the view switcher; under it the floor plan's own tools, or in
// the building model the storey strip.
constexpr float view_bar_height = 46;
constexpr float plan_tools_height = 56;
constexpr float model_tools_height = 58;
// Where the working area starts below the bars in this frame; the side panels begin there too.
float working_top = header_height;

studio::InspectorWindows inspector_windows(ShellParts shell) {
  ProjectWindows& w = *shell.project;
  return {w.opening_edit,
          w.transform_window,
          w.structure_dialog,
          shell.hooks().transform_pick(),
          shell.hooks().inspector_starters()};
}

void take_background_results(app::EditorState& s, ShellParts shell) {
  // Plan output, stair variants, detail orders and the background open of large project files hand back
  // their results here once their workers exist; the assistant's replies already do.
  shell.hooks().take_results(s);
  // An open tool window that dictates takes the finished dictation before the assistant's order field does.
  if (auto& w = shell.project->transform_window; w && *w) umformen::take_transform_dictation(**w, s.session);
  if (auto& e = shell.project->opening_edit; e && *e) greifen::take_opening_dictation(**e, s.session);
  app::receive_assistant_reply(s, shell.window_calls());
  auswahl::take_group_move_result(s, shell.window_calls());
}

// The top bar's choice through the editor's own commands, after the bar was drawn.
void carry_out_bar_choice(app::EditorState& s, ShellParts shell, const dateien::leiste::BarChoice& choice) {
  using dateien::leiste::BarAction;
  using dateien::leiste::FileEntry;
  const auto run = [&s, shell](Command tag) { handle_editor_shortcut(s, shell, EditorCommand{tag}); };
  switch (choice.action) {
    case BarAction::none:
      return;
    case BarAction::choose_project:
      return run(Command::start_window);
    case BarAction::command_search:
      return run(Command::command_search);
    case BarAction::save:
      return run(Command::save);
    case BarAction::account:
      return run(Command::account);
    case BarAction::file_entry:
      break;
  }
  if (!choice.entry) return;
  if (const auto format = dateien::leiste::copy_format(*choice.entry)) {
    save_project_as_dialog(s, *format);
    return;
  }
  switch (*choice.entry) {
    case FileEntry::blank:
      return run(Command::blank);
    case FileEntry::open:
      return run(Command::open_file);
    case FileEntry::choose_project:
      return run(Command::start_window);
    case FileEntry::structure:
      return run(Command::structure);
    case FileEntry::history:
      return run(Command::history);
    case FileEntry::save:
      return run(Command::save);
    case FileEntry::output:
      return run(Command::output);
    case FileEntry::section_svg:
      if (!shell.open_window(s, "section_svg")) app::show_status_notice(s, missing_window_text("Schnitt"), 0);
      return;
    case FileEntry::detail_series_svg:
      if (!shell.open_window(s, "detail_series_svg"))
        app::show_status_notice(s, missing_window_text("Konstruktionsdetails"), 0);
      return;
    case FileEntry::keyboard_help:
      shell.window->keyboard_help_open = true;
      return;
    default:
      return;  // the navigation entry acts inside the menu; copies were asked for above
  }
}

konto::AccountState* shared_account(app::EditorState& s, ShellParts shell);

// The outside chat-model account, not the local model, is the chosen assistant.
bool outside_account_active(app::EditorState& s, ShellParts shell) {
  const konto::AccountState* account = shared_account(s, shell);
  return account && account->chatgpt_chosen;
}

void draw_header(app::EditorState& s, ShellParts shell) {
  ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(size.x, header_height));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  dateien::leiste::BarChoice bar;
  if (ImGui::Begin("##kopfzeile", nullptr, flags))
    bar = dateien::leiste::top_bar_navigation(
        s, size.x, s.project_view.detail_focus.open, outside_account_active(s, shell));
  ImGui::End();
  carry_out_bar_choice(s, shell, bar);
}

// The floor plan's own tools under the view switcher, from `left` to the window's right edge: the storey
// picker, the tool windows and the side panel's switches. The workspace choice comes first only while the
// navigation is hidden, which offers it otherwise.
float draw_plan_tools_bar(app::EditorState& s, const app::WindowCalls& calls, ShellParts shell, float left,
                          float top) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const float width = std::max(1.0f, size.x - left);
  ImGui::SetNextWindowPos(ImVec2(left, top));
  ImGui::SetNextWindowSize(ImVec2(width, plan_tools_height));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  if (ImGui::Begin("##werkzeugzeile", nullptr, flags)) {
    ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), (plan_tools_height - ImGui::GetFrameHeight()) / 2));
    if (left <= 0) {
      show_workspace_choice(s, shell);
      ImGui::SameLine();
    }
    // Below 1440 points the storey picker names the storey alone: the row's buttons need the room.
    if (s.document.model.house && width >= 1440) {
      ImGui::TextDisabled("·  Geschoss %zu von %zu",
                          std::size_t(s.document.model.house->active) + 1,
                          s.document.model.house->levels.size());
      ImGui::SameLine();
    }
    ebenen::stempel::show_storey_picker(s, calls);
    ImGui::SameLine();
    // The row's buttons sit closer and pad their labels less than the style's so that the last one still
    // fits at 1280 points.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, ImGui::GetStyle().ItemSpacing.y));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(5, ImGui::GetStyle().FramePadding.y));
    if (look::small_button("Raumbuch")) raeume::open_room_book(s);
    if (s.document.model.house) {
      ImGui::SameLine();
      if (look::small_button("Geschosse"))
        s.project_view.dialogs.storey_panel_open = !s.project_view.dialogs.storey_panel_open;
    }
    ImGui::SameLine();
    side_panel_header_controls(s, shell, width, true);
    if (look::small_button("Maßbindungen")) open_bindings(s, shell);
    ImGui::SameLine();
    if (look::small_button("Projektstruktur …")) open_project_structure(s, shell);
    ImGui::SameLine();
    if (look::small_button("Umformen"))
      umformen::start_transform_order(s, shell.project->transform_window, "", shell.hooks().transform_pick());
    ImGui::SameLine();
    if (look::small_button("Bauteiltypen"))
      typen::fenster::open_type_panel(
          s,
          gebaeude::Kind::wall,
          typen::entwurf::first_type_of_kind(s.document.model.types, gebaeude::Kind::wall));
    ImGui::SameLine();
    if (look::small_button("Mengen und Kosten"))
      raeume::kosten::open_cost_view(s.document, shell.project->cost_view);
    ImGui::SameLine();
    if (look::small_button("Laserscans") && !shell.open_window(s, "scan"))
      app::show_status_notice(s, missing_window_text("Laserscans"), 0);
    // The selection's own button comes last and only where the row still has room for it: the inspector
    // beside the plan offers it too, and the row's fixed buttons stay in view.
    if (s.project_view.selection.copy && (s.project_view.selection.copy->kind == gebaeude::Kind::door ||
                                          s.project_view.selection.copy->kind == gebaeude::Kind::window)) {
      const char* opening = "Am Bauteil ändern";
      ImGui::SameLine();
      if (ImGui::GetContentRegionAvail().x >=
              ImGui::CalcTextSize(opening).x + 2 * ImGui::GetStyle().FramePadding.x &&
          look::small_button(opening))
        greifen::start_opening_order(s, shell.project->opening_edit, s.project_view.selection.copy->id);
    }
    ImGui::PopStyleVar(2);
  }
  ImGui::End();
  return top + plan_tools_height;
}

constexpr float hint_bar_height = 34;

float rail_width(const app::EditorState& s);

// The side panel starts below the bars over the working area and ends above the assistant and hint bars,
// which run on under it.
float side_panel_height() {
  return std::max(1.0f, ImGui::GetIO().DisplaySize.y - working_top - assistant_bar_height - hint_bar_height);
}

bool storey_panel_shown(const app::EditorState& s) {
  return s.project_view.dialogs.storey_panel_open && s.document.model.house;
}

// The side column's width from the room the navigation leaves in this frame; none while neither the side
// panel nor the storey panel in its place is shown.
float side_panel_width(const app::EditorState& s, const ShellState& shell) {
  if (!storey_panel_shown(s) && !side_panel_wanted(s, shell)) return 0;
  return plan_side_panel_width(ImGui::GetIO().DisplaySize.x - rail_width(s));
}

// The frame's panels lie below every window of its own: neither a click nor their coming back (the side
// panel after the storey panel) raises them over a window or takes its keyboard.
constexpr ImGuiWindowFlags fixed_panel =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing;

bool construction_details_button() {
  ImFont* font = plattform::gui::fonts().notice;  // 13 points
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::teal));
  ImGui::PushStyleColor(ImGuiCol_Button, look::col32(look::pale_teal));
  const bool clicked = look::button("Konstruktionsdetails öffnen  ·  D", ImVec2(-1, 34));
  ImGui::PopStyleColor(2);
  if (font) ImGui::PopFont();
  return clicked;
}

void carry_out_palette_action(app::EditorState& s, ShellParts shell, studio::PaletteAction action) {
  switch (action) {
    case studio::PaletteAction::discard_proposal:
      finish_proposal_review(s, false);
      break;
    case studio::PaletteAction::accept_proposal:
      finish_proposal_review(s, true);
      break;
    case studio::PaletteAction::open_join_tool:
      verbinden::open_wall_join_tool(s, shell.project->wall_join);
      break;
    case studio::PaletteAction::none:
      break;
  }
}

// The backup's problem stays in sight until a backup folder works again, not only as a passing notice.
void show_backup_warning(const app::Session& s) {
  const std::string text = backup_warning_text(s);
  if (text.empty()) return;
  ImFont* font = plattform::gui::fonts().notice;
  if (font) ImGui::PushFont(font);
  ImGui::PushStyleColor(ImGuiCol_Text, look::col32(look::warning_red));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::min(580.0f, ImGui::GetContentRegionAvail().x));
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  if (font) ImGui::PopFont();
}

// The last backup's failure also floats in a small box of its own until a later backup succeeds.
void show_work_state_problem(const app::Session& s) {
  if (!s.work_state_problem) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(display.x - 16, header_height + 16), ImGuiCond_Appearing, ImVec2(1, 0));
  constexpr ImGuiWindowFlags box = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin("##arbeitsstand-problem", nullptr, box)) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 420);
    ImGui::TextUnformatted(s.work_state_problem->c_str());
    ImGui::PopTextWrapPos();
  }
  ImGui::End();
}

// The side panel beside the plan: the backup warning, then the group selection, or the command row, the
// building block of a project without a building and the tool palette, whose choices are carried out here.
// The storey panel takes its place while it is open.
void show_plan_side_panel(app::EditorState& s, const app::WindowCalls& calls, ShellParts shell) {
  if (storey_panel_shown(s) || !side_panel_wanted(s, *shell.window)) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, size.x - side_panel_width(s, *shell.window)), working_top));
  ImGui::SetNextWindowSize(ImVec2(side_panel_width(s, *shell.window), side_panel_height()));
  studio::PaletteAction action = studio::PaletteAction::none;
  studio::RowCommand row = studio::RowCommand::none;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(16, 12));
  const bool panel = ImGui::Begin("##seitenleiste", nullptr, fixed_panel);
  ImGui::PopStyleVar();
  if (panel) {
    show_backup_warning(s.session);
    if (studio::selection_panel_shown(s)) {
      studio::show_plan_selection_panel(
          s, calls, shell.project->transform_window, shell.hooks().transform_pick());
    } else {
      const auto palette = [&] {
        if (!s.project_view.open_proposal && !s.view.three_d_mode) row = studio::show_command_row(s);
        // A project without a building: its storey picker follows the command row.
        if (!s.project_view.open_proposal && !s.document.model.house) {
          studio::show_building_block(s, calls);
          ImGui::Separator();
        }
        if (!s.project_view.open_proposal && s.project_view.selection.item &&
            gebaeude::wall_figures(s.document.items, *s.project_view.selection.item) &&
            construction_details_button())
          handle_editor_shortcut(s, shell, {Command::detail, 0, 0, 0});
        // One scroll area per proposal state, tool and selected item, so each keeps its own position.
        const std::string area =
            std::string("palette/") + (s.project_view.open_proposal ? "1/" : "0/") +
            std::string(studio::tool_name(static_cast<std::uint8_t>(s.view.tool))) + "/" +
            (s.project_view.selection.item ? std::to_string(*s.project_view.selection.item) : "-");
        if (ImGui::BeginChild(area.c_str(), ImVec2(0, 0)))
          action = studio::show_drawing_tool_palette(s, calls, inspector_windows(shell));
        ImGui::EndChild();
      };
      shell.hooks().detail_orders_panel(s, true, palette);
    }
  }
  ImGui::End();
  carry_out_palette_action(s, shell, action);
  // The row's windows are held above the shell; a build without them names the missing window.
  struct RowWindow {
    studio::RowCommand command;
    const char* window;
    const char* title;
  };
  static constexpr RowWindow row_windows[] = {
      {studio::RowCommand::opening_series, "opening_series", "Öffnungsserie"},
      {studio::RowCommand::offset, "offset", "Parallelversatz"},
      {studio::RowCommand::window_overview, "window_details", "Fensterdetails"},
  };
  for (const RowWindow& w : row_windows)
    if (w.command == row && !shell.open_window(s, w.window))
      app::show_status_notice(s, missing_window_text(w.title), 1);
}

// The trim-and-join window over the editor while the tool is open; its flags are acted on after it.
void draw_wall_join_window(app::EditorState& s, ShellParts shell) {
  verbinden::poll_join_order(shell.project->wall_join, s);
  verbinden::WallJoinState* tool = verbinden::wall_join_tool(shell.project->wall_join);
  if (!tool) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const float w = std::clamp(size.x - 110, 700.0f, 1150.0f), h = std::clamp(size.y - 100, 380.0f, 690.0f);
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::SetNextWindowPos(ImVec2(size.x / 2, size.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  bool close = false, adopt = false;
  const app::Items items = verbinden::current_join_items(s.document);
  if (ImGui::Begin("Trimmen und verbinden##fenster",
                   nullptr,
                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings)) {
    verbinden::show_wall_join_window(s, *tool, items, close, adopt);
    if (rahmen::escape_steps_back()) close = true;
  }
  ImGui::End();
  if (adopt)
    verbinden::apply_wall_join(s, shell.window_calls(), shell.project->wall_join);
  else if (close)
    verbinden::close_wall_join_tool(shell.project->wall_join);
}

// The hint line along the bottom edge, across the whole window.
void show_hint_bar(app::EditorState& s, const app::WindowCalls& calls, ShellParts shell) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, std::max(header_height, size.y - hint_bar_height)));
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, size.x), hint_bar_height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(16, 0));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, look::col32(look::pale_grey_blue));
  if (ImGui::Begin("##statuszeile", nullptr, fixed_panel | ImGuiWindowFlags_NoScrollWithMouse)) {
    // The row stands clear of the bar's top edge line, and its tallest switch still fits above the bottom.
    ImGui::SetCursorPosY(1);
    studio::show_plan_status_bar(
        s,
        calls,
        [shell](app::EditorState& st) { show_model_menu(st, shell); },
        model_menu_label(s, shell) != "Modell");
    // The hint line of the active tool follows in the same row, with the grid, "Orthogonal" and "Fang".
    ImGui::SameLine();
    studio::show_hint_line(s, [&] {
      netz::show_grid_snap_row(
          s.view.grid_step, s.view.ortho_enabled, s.view.snap_enabled, [shell](double& raster) {
            shell.hooks().raster_choice(raster);
          });
    });
  }
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

// The storey panel at the right edge, scrolled per active storey so that each storey keeps its place.
void draw_storey_panel(app::EditorState& s, ShellParts shell, const app::WindowCalls& calls) {
  if (!storey_panel_shown(s)) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, size.x - side_panel_width(s, *shell.window)), working_top));
  ImGui::SetNextWindowSize(ImVec2(side_panel_width(s, *shell.window), side_panel_height()));
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  studio::PaletteAction action = studio::PaletteAction::none;
  studio::Plan3dPanel side_view;
  ebenen::stempel::StoreyPanelRequests asked;
  if (ImGui::Begin("##geschosse", nullptr, flags)) {
    // The storey panel scrolls per storey inside its own tab.
    const auto body = [&] {
      asked = ebenen::stempel::show_storey_side_panel(
          s,
          calls,
          [&] { action = studio::show_drawing_tool_palette(s, calls, inspector_windows(shell)); },
          [&](const app::Rect& r) {
            studio::show_plan_3d_panel(s, calls, shell.window->scene_window, side_view, r, false);
          });
    };
    shell.hooks().detail_orders_panel(s, false, body);
  }
  ImGui::End();
  carry_out_palette_action(s, shell, action);
  if (side_view.focus_requested) focus_3d_on_selection(s);
  if (asked.search_element && s.document.model.house)
    handle_editor_shortcut(
        s,
        shell,
        {Command::component, 0, std::int32_t(*asked.search_element), s.document.model.house->active});
}

void draw_bindings_window(app::EditorState& s, ShellParts shell) {
  auto& slot = shell.project->bindings_window;
  if (!slot || !*slot) return;
  bindungen::BindingsWindow& w = **slot;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowSize(ImVec2(bindings_window_width(screen.x), bindings_window_height(screen.y)));
  // The title bar's close is the window's "Schließen": the pending binding is dropped with the window.
  bool open = true;
  if (rahmen::begin_window("Maßbindungen##fenster", &open, ImGuiWindowFlags_NoCollapse))
    bindungen::show_bindings_window(w, s.document.items, s.document.model);
  ImGui::End();
  if (w.accept_requested && bindungen::accept_bindings_window(w, s, shell.window_calls())) open = false;
  if (!open || w.close_requested) slot.reset();
}

void draw_structure_window(app::EditorState& s, ShellParts shell) {
  auto& slot = shell.project->structure_dialog;
  if (!slot || !*slot) return;
  gliederung::StructureDialog& d = **slot;
  bool open = true;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  if (rahmen::begin_window(
          "Projektstruktur##fenster", &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize))
    gliederung::show_project_structure_window(d, screen.x, screen.y);
  ImGui::End();
  if (d.close_requested) open = false;
  if (d.apply_requested && open) {
    d.apply_requested = false;
    if (auto ok = gliederung::apply_structure_dialog(d, s); ok)
      open = false;
    else
      d.message = ok.error().text;
  }
  if (!open) slot.reset();
}

// Typed lengths reach the plan field while a drawing tool is active and no text field takes the keyboard;
// Enter commits them, and Enter on an empty input ends the step or returns to selecting. True when the
// input used this frame's keys, so that they do not also act as commands.
bool typed_input_keys(app::EditorState& s, const app::WindowCalls& calls) {
  ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || s.view.three_d_mode || !studio::takes_typed_lengths(s.view.tool)) return false;
  std::string text;
  for (ImWchar c : io.InputQueueCharacters) grundlage::text::append_utf8(text, char32_t(c));
  bool used = !text.empty() && studio::take_typed_text(s, text, false, io.KeyCtrl);
  if (io.KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_V)))
    if (const char* pasted = ImGui::GetClipboardText())
      used |= studio::take_typed_text(s, pasted, true, false);
  if (!s.project_view.typed_length.empty() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Backspace))) {
    studio::typed_backspace(s.project_view);
    used = true;
  }
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) {
    if (s.project_view.typed_length.empty())
      return_to_default_tool(s, calls);
    else
      studio::commit_typed_input(s);
    used = true;
  }
  return used;
}

constexpr int key_f1 = 290;  // the window layer's code; the toolkit has no name for it

bool pressed(int key) {
  return key >= 0 && ImGui::IsKeyPressed(key, false);
}

// Whether a window of its own, above the editor's fixed panels (whose names start with "##"; a window with
// only an ID, as the keyboard help, starts with "###"), has the keyboard: Escape is then that window's step
// back and reaches neither the workspace nor the plan.
bool floating_window_has_keys() {
  const ImGuiWindow* w = ImGui::GetCurrentContext()->NavWindow;
  if (!w || !w->WasActive) return false;
  const std::string_view name = w->RootWindow->Name;
  return !name.starts_with("##") || name.starts_with("###");
}

// Escape for the shell and the plan, unless a window above them has the keyboard.
bool shell_escape() {
  return pressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) && !floating_window_has_keys();
}

bool pressed(ImGuiKey_ key) {
  if (key == ImGuiKey_Escape) return shell_escape();
  return pressed(ImGui::GetKeyIndex(key));
}

void run(app::EditorState& s, ShellParts shell, Command c) {
  handle_editor_shortcut(s, shell, {c, 0, 0, 0});
}

// F1 and Strg+K come before every other key: the keyboard help and the command search. A proposal under
// review answers neither: only Escape acts then. True when one of them was used.
bool route_shell_keys(app::EditorState& s, ShellParts shell) {
  ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || s.project_view.open_proposal) return false;
  if (!io.KeyCtrl && pressed(key_f1)) {
    shell.window->keyboard_help_open = true;
    return true;
  }
  if (io.KeyCtrl && !io.KeyShift && pressed('K')) {
    open_entry_window(*shell.window, true);
    return true;
  }
  return false;
}

// A value dragged or typed in the open detail editor holds its keys back: Escape would close the editor
// under the edit, Pos1 move the drawing under the pointer, a tool key leave the edit half done.
bool detail_edit_in_progress(const app::EditorState& s, ShellParts shell) {
  return s.project_view.detail_focus.open && shell.hooks().detail_edit(s);
}

// Entf: the selected element and the doors and windows it hosts leave the plan as one change.
void delete_selected_element(app::EditorState& s) {
  if (!s.project_view.selection.item || s.project_view.open_proposal) return;
  const std::uint32_t id = *s.project_view.selection.item;
  app::Items items;
  items.reserve(s.document.items.size());
  for (const app::Item& i : s.document.items)
    if (i.id != id && !(i.host == id && (i.kind == gebaeude::Kind::door || i.kind == gebaeude::Kind::window)))
      items.push_back(i);
  if (items.size() == s.document.items.size()) return;
  auswahl::select_plan_element(s, std::nullopt);
  if (auto r = app::apply_checked_change(s, std::move(items)); !r)
    app::show_status_notice(s, r.error().text, 1);
}

// The editor's keys after the typed input and the selection keys, in the order the key hints promise:
// P, the Strg commands, Escape out of the output and services views, the plan's letter commands, the
// views' own keys, then the drawing tools. Letters come with the window layer's key codes, their
// upper-case character codes.
// Strg+Z and Strg+Y step the model's history, also while a window of its own is in front: they are the
// program's, not a key typed into that window (a text field keeps them).
void route_undo_keys(app::EditorState& s, const app::WindowCalls& calls) {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || io.KeyAlt || !io.KeyCtrl) return;
  if (pressed('Z')) journal::undo_redo_command(s, calls, io.KeyShift);
  if (pressed('Y')) journal::undo_redo_command(s, calls, true);
}

void route_editor_keys(app::EditorState& s, ShellParts shell) {
  ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || io.KeyAlt) return;
  // P toggles the output workspace; Strg+P always opens it.
  if (pressed('P')) {
    if (s.view.views.plan_output_view && !io.KeyCtrl)
      return switch_editor_tool(s, shell.window_calls(), app::EditorTool::Select);
    return run(s, shell, Command::output);
  }
  if (io.KeyCtrl) return route_undo_keys(s, shell.window_calls());
  // The output and services views answer only Escape: a plan key would act on a plan that is not shown.
  if (s.view.views.plan_output_view || s.view.views.services_view) {
    if (pressed(ImGuiKey_Escape)) switch_editor_tool(s, shell.window_calls(), app::EditorTool::Select);
    return;
  }
  const bool plan_only = !s.project_view.detail_focus.open && !s.view.views.section_view &&
                         !s.view.views.stair_design_view && !s.view.three_d_mode;
  if (plan_only) {
    if (pressed('Z')) return verbinden::open_wall_join_tool(s, shell.project->wall_join);
    if (pressed('J')) return run(s, shell, Command::window_details);
    if (pressed('B'))
      return open_opening_series_for_selection(s, shell, "Bitte zuerst ein Fenster oder eine Tür wählen.");
    if (pressed('O')) return run(s, shell, Command::parallel_offset);
  }
  // The mode keys, Entf, F8 and the drawing tools act in the 3D view as on the plan; Ende and Pos1 are the
  // 3D camera's there.
  if (pressed('G')) return treppen::open_stair_window(s, shell.window_calls());
  if (pressed('S')) return run(s, shell, Command::section);
  // The stair design answers only Escape: a tool key would leave it behind half-drawn.
  if (s.view.views.stair_design_view) {
    if (pressed(ImGuiKey_Escape)) switch_editor_tool(s, shell.window_calls(), app::EditorTool::Select);
    return;
  }
  // D, Escape and Pos1 belong to the section view's own keys while it is shown; only the tools follow.
  // The detail editor keeps Pos1 for its drawing (its workspace resets the view) and has no Entf or F8.
  if (!s.view.views.section_view && pressed('D')) return run(s, shell, Command::detail);
  if (!s.view.views.section_view && detail_edit_in_progress(s, shell)) return;
  if (!s.view.views.section_view && !s.project_view.detail_focus.open) {
    if (s.view.three_d_mode) {
      if (pressed(ImGuiKey_End)) return focus_3d_on_selection(s);
      if (pressed(ImGuiKey_Home)) {
        s.view.view3d.camera.zoom = 1;
        s.view.view3d.camera.pan_x = s.view.view3d.camera.pan_y = 0;
        s.view.view3d.camera.yaw = -0.65f;
        s.view.view3d.camera.pitch = 0.69f;
        s.view.view3d.camera.focus_target.reset();  // a swing still under way would turn it away again
        return;
      }
    } else if (pressed(ImGuiKey_Home)) {
      s.view.fit_pending = true;
    }
    if (pressed(ImGuiKey_Delete)) delete_selected_element(s);
    if (pressed(plattform::fenster::key_f8)) s.view.ortho_enabled = !s.view.ortho_enabled;
  }
  static constexpr std::pair<char, std::uint8_t> tools[] = {
      {'V', app::EditorTool::Select},
      {'W', std::uint8_t(gebaeude::Kind::wall)},
      {'R', app::EditorTool::WallRectangle},
      {'T', std::uint8_t(gebaeude::Kind::door)},
      {'F', std::uint8_t(gebaeude::Kind::window)},
      {'L', std::uint8_t(gebaeude::Kind::line)},
      {'K', std::uint8_t(gebaeude::Kind::circle)},
      {'M', std::uint8_t(gebaeude::Kind::dim)},
      {'E', std::uint8_t(gebaeude::Kind::light)},
      {'A', std::uint8_t(gebaeude::Kind::air)},
      {'H', app::EditorTool::Pan},
  };
  for (const auto& [key, tool] : tools)
    if (pressed(key))
      return switch_editor_tool(s, shell.window_calls(), tool);  // the first tool key of the frame wins
}

// The selection keys of the plan field, then Escape for the plan's step back; true when a key was used.
// Letters come with the window layer's key codes, which are their upper-case character codes.
bool select_tool_keys(app::EditorState& s, ShellParts shell) {
  ImGuiIO& io = ImGui::GetIO();
  auswahl::SelectionKeys keys;
  keys.ctrl = io.KeyCtrl;
  keys.a = ImGui::IsKeyPressed('A');
  keys.d = ImGui::IsKeyPressed('D');
  keys.m = ImGui::IsKeyPressed('M');
  keys.escape = shell_escape();
  keys.enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
               ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
  keys.text_field_focused = keys.gui_wants_keyboard = io.WantTextInput;
  if (auswahl::handle_selection_keys(s, shell.window_calls(), keys)) return true;
  if (!keys.escape || io.WantTextInput) return false;
  // The building model's own views keep their Escape; in the model itself it is the plan's step back.
  const app::ViewFlags& v = s.view.views;
  if (s.view.three_d_mode && (v.section_view || v.stair_design_view || v.plan_output_view || v.services_view))
    return false;
  // Escape closes the detail editor only; a tool key of the same frame still switches the tool. During an
  // edit in the editor Escape is the edit's.
  if (s.project_view.detail_focus.open && !s.view.views.section_view) {
    if (detail_edit_in_progress(s, shell)) return true;
    s.project_view.detail_focus.open = false;
    return false;
  }
  return_to_default_tool(s, shell.window_calls());
  return true;
}

// The central area: the plan field.
// The workspace rail's width by the navigation setting, the window width and an open full-width mode.
float rail_width(const app::EditorState& s) {
  return navigation_width(navigation_mode_code(s.view), ImGui::GetIO().DisplaySize.x, full_width_mode(s));
}

// The workspace rail along the left edge, from the header down to the status bar.
void draw_rail(app::EditorState& s, ShellParts shell, float width) {
  if (width <= 0) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const float height = std::max(1.0f, size.y - header_height - hint_bar_height);
  ImGui::SetNextWindowPos(ImVec2(0, header_height));
  ImGui::SetNextWindowSize(ImVec2(width, height));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, look::col32(look::dark_ink));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 12));
  std::optional<std::string> chosen;
  bool help = false;
  const bool shown =
      ImGui::Begin("##navigation", nullptr, fixed_panel | ImGuiWindowFlags_NoBringToFrontOnFocus);
  ImGui::PopStyleVar();
  if (shown)
    rahmen::workspace_rail(
        width > 100,
        active_workspace(s, shell),
        s.project_view.open_proposal.has_value(),
        height,
        [&](const rahmen::RailEntry& e) { chosen = std::string(e.key); },
        [&] { rahmen::rail_help_entry(width > 100, help); });
  ImGui::End();
  ImGui::PopStyleColor();
  if (chosen) choose_workspace(s, shell, *chosen);
  if (help) shell.window->keyboard_help_open = true;
}

// The drawing tools, undo and redo and the shell's buttons in one row above the floor plan; editing waits
// while a proposal is reviewed.
void show_drawing_tool_bar(app::EditorState& s, ShellParts shell) {
  const bool editing = !s.project_view.open_proposal;
  ImGui::SetCursorPos(ImVec2(8, 6));
  studio::show_tool_bar(
      s,
      shell.window_calls(),
      editing,
      [&] { undo_redo_buttons(s, shell.window_calls(), editing); },
      [&] { show_tool_bar_end(s, shell, editing); });
}

stuecke::EditorView current_view(const app::EditorState& s) {
  return stuecke::current_editor_view(s.view.views.stair_design_view,
                                      s.project_view.detail_focus.open,
                                      s.view.views.section_view,
                                      s.view.three_d_mode);
}

// A click in the view switcher takes the same way as the view's key or command.
Command view_command(stuecke::EditorView v) {
  using stuecke::EditorView;
  switch (v) {
    case EditorView::plan:
      return Command::plan;
    case EditorView::section:
      return Command::section;
    case EditorView::three_d:
      return Command::building_model;
    case EditorView::details:
      return Command::detail;
    case EditorView::stair:
      return Command::stair;
  }
  return Command::plan;
}

// The building model's tools: the storey strip gets a row of its own under the view switcher, since the
// plan's width beside the side panel does not hold both.
bool model_tools_shown(const app::EditorState& s) {
  return current_view(s) == stuecke::EditorView::three_d;
}

// The view switcher is drawn over every working area but the plan output and the building services.
bool view_bar_shown(const app::EditorState& s) {
  return !s.view.views.plan_output_view && !s.view.views.services_view;
}

// The floor plan's tools only over the plain floor plan: no full-width mode and no 3D view.
bool plan_tools_shown(const app::EditorState& s) {
  return !s.view.views.services_view && !s.view.views.plan_output_view && !s.view.views.stair_design_view &&
         !s.project_view.detail_focus.open && !s.view.views.section_view && !s.view.three_d_mode;
}

// The bars between the header and the working area, from `left` to the window's right edge, above the side
// panel; returns where the working area starts. A removal of the top storey asked for in the strip opens
// its window.
float draw_view_bars(app::EditorState& s, ShellParts shell, float left, const app::WindowCalls& calls) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  const float width = std::max(1.0f, size.x - left);
  const std::size_t storeys = s.document.model.house ? s.document.model.house->levels.size() : 0;
  std::optional<stuecke::EditorView> chosen;
  ImGui::SetNextWindowPos(ImVec2(left, header_height));
  ImGui::SetNextWindowSize(ImVec2(width, view_bar_height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 6));
  const bool collapsed =
      !ImGui::Begin("##ansichtswahl", nullptr, fixed_panel | ImGuiWindowFlags_NoBringToFrontOnFocus);
  // One group: the switcher's framed part ends on a line of its own, and the plan view strip goes beside
  // the switcher's row, not below it under the tool bar.
  if (!collapsed) ImGui::BeginGroup();
  if (!collapsed)
    stuecke::view_switcher(
        current_view(s),
        storeys,
        s.project_view.open_proposal.has_value(),
        [&](stuecke::EditorView v) { chosen = v; },
        [&](bool wide) {
          const std::string caption =
              s.document.model.house ? ebenen::storey_picker_caption(s.document) : "Kein Gebäude";
          ImGui::TextDisabled(
              "%s", wide ? (caption + "  ·  " + s.document.project_title).c_str() : caption.c_str());
        });
  if (!collapsed) ImGui::EndGroup();
  if (!collapsed) {
    // Beside the switcher in the plan view: fitting and zooming the floor plan, which draws no section line.
    netze::PlanViewStrip strip;
    strip.hidden = current_view(s) != stuecke::EditorView::plan;
    strip.zoom = s.view.zoom;
    strip.active_tool = s.view.tool;
    ImGui::SameLine();
    netze::show_plan_view_tool_strip(strip);
    s.view.zoom = strip.zoom;
    if (strip.fit_requested) s.view.fit_pending = true;
  }
  ImGui::End();
  float top = header_height + view_bar_height;
  bool remove = false;
  if (model_tools_shown(s)) {
    ImGui::SetNextWindowPos(ImVec2(left, top));
    ImGui::SetNextWindowSize(ImVec2(width, model_tools_height));
    if (ImGui::Begin("##geschossleiste", nullptr, fixed_panel | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
      ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 5);
      remove = studio::show_storey_strip(s, calls, shell.window->scene_window);
    }
    ImGui::End();
    top += model_tools_height;
  }
  ImGui::PopStyleVar();
  if (remove) ebenen::open_storey_removal(s, calls);
  if (chosen) run(s, shell, view_command(*chosen));
  return top;
}

// `top` is where the working area starts below the bars, `strip` the height the detail assistant strip takes
// above the order bar.
void draw_plan(app::EditorState& s, ShellParts shell, float left, float top, float strip) {
  ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(left, top));
  ImGui::SetNextWindowSize(
      ImVec2(std::max(1.0f, size.x - side_panel_width(s, *shell.window) - left),
             std::max(1.0f, size.y - top - assistant_bar_height - hint_bar_height - strip)));
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                           ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::PushStyleColor(ImGuiCol_WindowBg, look::vec4(look::frame_backdrop));
  if (ImGui::Begin("##grundriss", nullptr, flags)) {
    // The stair view takes the working area while its design can be shown; otherwise it closes itself.
    const ImVec2 pos = ImGui::GetWindowPos(), area = ImGui::GetWindowSize();
    const bool stair = s.view.views.stair_design_view && [&] {
      if (const std::optional<bool> held = shell.hooks().stair_workspace(s, pos.x, pos.y, area.x, area.y))
        return *held;
      return treppen::show_stair_workspace(
          s, shell.window_calls(), shell.window->scene_window, pos, area, [&s, shell] {
            if (!shell.open_window(s, "turn"))
              app::show_status_notice(s, missing_window_text("L- und U-Treppe"), 0);
          });
    }();
    if (!stair) {
      s.view.views.stair_design_view = false;
      if (!s.view.three_d_mode) show_drawing_tool_bar(s, shell);
      studio::Plan3dPanel view;
      view.room_areas_shown = shell.window->room_areas_shown;
      studio::show_floor_plan_canvas(
          s, shell.window_calls(), shell.window->scene_window, view, shell.project->plan_networks);
      if (view.focus_requested) focus_3d_on_selection(s);
      if (view.right_panel_visible) s.project_view.detail_focus.hold = true;
    }
  }
  ImGui::End();
  ImGui::PopStyleColor();
}

// The plan's area shows the building model: no proposal, stair view, detail editor or section takes it.
bool three_d_layout(const app::EditorState& s) {
  return s.view.three_d_mode && s.document.model.house && !s.project_view.open_proposal &&
         !s.view.views.stair_design_view && !s.project_view.detail_focus.open && !s.view.views.section_view;
}

// The strip belongs to the building model's view; a workspace that takes the plan's area has its own bars.
bool detail_strip_shown(const app::EditorState& s, bool workspace) {
  return s.view.three_d_mode && s.document.model.house && !workspace;
}

// The detail assistant strip between the plan's area and the order bar. "Im Grundriss weiter" leaves the
// building model, "Änderungen prüfen" opens the first waiting draft in the detail editor's review, and the
// variant's buttons order the slab edge or select its wall.
void draw_detail_strip(app::EditorState& s, ShellParts shell, float left) {
  if (!s.document.model.house) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(
      left, std::max(header_height, size.y - hint_bar_height - assistant_bar_height - detail_strip_height)));
  ImGui::SetNextWindowSize(
      ImVec2(std::max(1.0f, size.x - side_panel_width(s, *shell.window) - left), detail_strip_height));
  const ebenen::stempel::DetailStripReadings readings = shell.hooks().detail_strip(s);
  ebenen::stempel::DetailStripRequests asked;
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12, 7));
  if (ImGui::Begin("##detail-ki-leiste",
                   nullptr,
                   fixed_panel | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse))
    asked = ebenen::stempel::show_detail_assistant_strip(*s.document.model.house, readings);
  ImGui::End();
  ImGui::PopStyleVar();
  if (asked.back_to_plan) s.view.three_d_mode = false;
  if (asked.detail_review_requested && !shell.open_window(s, "detail_review"))
    app::show_status_notice(s, missing_window_text("Konstruktionsdetails"), 0);
  ebenen::stempel::carry_out_variant_requests(s, shell.window_calls(), asked);
}

konto::AccountState* shared_account(app::EditorState& s, ShellParts shell) {
  return shell.hooks().account(s);
}

// "KI und Konto" with the keyboard, or the release of a waiting order over the whole screen: Escape closes
// those and must not also discard a proposal or end a drawing step below them.
bool account_window_has_keys(app::EditorState& s, ShellParts shell) {
  const konto::AccountState* account = shared_account(s, shell);
  if (!account) return false;
  if (prepared_account_order(*shell.project) && !account->window_open && !s.session.account_window_open)
    return true;
  const ImGuiWindow* focused = ImGui::GetCurrentContext()->NavWindow;
  return account->window_open && focused && focused->RootWindow &&
         std::string_view(focused->RootWindow->Name).starts_with("KI und Konto");
}

// With the outside account chosen for plan orders, a text that no feature order takes is prepared for the
// user's one-time release; a held group makes it a move or copy order.
void submit_plan_order(app::EditorState& s, ShellParts shell) {
  const konto::AccountState* account = shared_account(s, shell);
  studio::OrderEntryOptions options;
  options.transform_pick = shell.hooks().transform_pick();
  options.open_window = shell.hooks().order_window_opener();
  if (account && account->chatgpt_chosen)
    options.account_order = [&s, shell, account](std::string_view text) -> std::optional<std::string> {
      std::optional<std::vector<std::uint32_t>> group;
      if (s.project_view.group_move.group_held) {
        group.emplace(s.project_view.plan_interaction.selected.begin(),
                      s.project_view.plan_interaction.selected.end());
        if (group->empty() && s.project_view.selection.item) group->push_back(*s.project_view.selection.item);
      }
      if (auto prepared =
              prepare_account_order(s, *shell.project, *account, std::move(group), std::nullopt, text);
          !prepared)
        return prepared.error().text;
      return std::nullopt;
    };
  studio::submit_selection_order(
      s, shell.window_calls(), shell.project->opening_edit, shell.project->transform_window, options);
}

// The last step of the frame: the sent order's answer, then the one-time release of a waiting order, drawn
// over the whole screen while the account window is closed.
void run_account_step(app::EditorState& s, ShellParts shell) {
  konto::AccountState* account = shared_account(s, shell);
  if (!account) return;
  ProjectWindows& windows = *shell.project;
  take_account_order_result(s, shell.window_calls(), windows, *account);
  if (account_order_sent(windows)) plattform::fenster::request_repaint_after(std::chrono::milliseconds(150));
  const AccountOrder* order = prepared_account_order(windows);
  if (!order || account->window_open || s.session.account_window_open) return;
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(size);
  bool send = false, close = false;
  // Over the whole screen and in front, unlike the frame's panels.
  constexpr ImGuiWindowFlags over_all =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("einmalige-chatgpt-freigabe", nullptr, over_all))
    close = konto::show_transmission_review_window(
        size.x, size.y, *account, account_order_transmission(*order, *account), send);
  ImGui::End();
  if (send) {
    auto sent = send_prepared_account_order(s, windows, *account, {});
    if (!sent)
      app::show_status_notice(s, sent.error().text, 1);
    else
      s.project_view.status_notice.reset();
  } else if (close) {
    take_prepared_account_order(windows);
  }
}

// The assistant's order bar above the hint line, below the plan field and the side panel.
void show_assistant_bar(app::EditorState& s, ShellParts shell, float left) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(
      ImVec2(left, std::max(header_height, size.y - hint_bar_height - assistant_bar_height)));
  ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, size.x - left), assistant_bar_height));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  direkt::AccountSide account;
  account.active = outside_account_active(s, shell);
  if (const SentAccountOrder* sent = sent_account_order(*shell.project)) {
    account.sent_text = sent->order.order_text;
    account.sent_at = sent->sent_at;
    account.stop = [shell](app::EditorState& st) {
      drop_account_orders(*shell.project, shared_account(st, shell));
    };
  }
  // Margins at the sides only; the row stands clear of the bar's top edge line.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 0));
  const bool shown = ImGui::Begin("##auftragsleiste", nullptr, flags);
  ImGui::PopStyleVar();
  if (shown) {
    ImGui::SetCursorPosY(8);
    direkt::show_order_bar(
        s, shell.window_calls(), [shell](app::EditorState& st) { submit_plan_order(st, shell); }, account);
  }
  ImGui::End();
}

}  // namespace

bool side_panel_wanted(const app::EditorState& s, const ShellState& shell) {
  return right_panel_visible(s, ImGui::GetIO().DisplaySize.x, shell.right_panel_setting);
}

std::string backup_warning_text(const app::Session& s) {
  return s.work_state_problem ? "Lokale Sicherung prüfen · " + *s.work_state_problem : std::string();
}

void open_bindings(app::EditorState& s, ShellParts shell) {
  bindungen::open_dimension_bindings(s, shell.project->bindings_window);
}

void open_project_structure(app::EditorState& s, ShellParts shell) {
  if (auto& open = shell.project->structure_dialog; open && *open) return;
  auto d = gliederung::open_structure_dialog(s);
  if (!d) return app::show_status_notice(s, d.error().text, 0);
  shell.project->structure_dialog = std::make_shared<gliederung::StructureDialog>(std::move(*d));
}

constexpr const char* cost_folder_tag = "kosten";

static std::string project_folder_of(const app::Document& s) {
  return s.current_file ? std::filesystem::path(s.current_file->path).parent_path().string() : std::string();
}

// The cost view's list goes out as a package folder.
static grundlage::Result<std::string> publish_cost_list(const std::string& parent, const std::string& name,
                                                        const std::vector<raeume::kosten::NamedFile>& files) {
  std::vector<paket::PackageFile> package;
  for (const auto& f : files) package.push_back({f.name, f.bytes});
  return paket::publish_file_package(parent, name, package);
}

void show_central_panel(app::EditorState& s, ShellParts shell, const std::function<void()>& body) {
  draw_header(s, shell);
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0, header_height));
  ImGui::SetNextWindowSize(ImVec2(size.x, std::max(1.0f, size.y - header_height)));
  if (ImGui::Begin("##mitte", nullptr, fixed_panel | ImGuiWindowFlags_NoBringToFrontOnFocus) && body) body();
  ImGui::End();
}

void run_editor_frame(app::EditorState& s, ShellParts shell, const app::WindowCalls& calls) {
  // Everything drawn below makes its operations' window calls through the frame's.
  shell.calls = &calls;
  // Every job that ended since the last frame hands its result to its window before anything is drawn.
  grundlage::job_runner().take_finished();
  take_background_results(s, shell);
  rahmen::keep_windows_inside();
  // The keys come before the header, so that the header of this frame already shows what they did.
  // The file chooser, the unsaved-work question and trim and join take the keys while they are open; an
  // open proposal answers only Escape, which discards it.
  const bool modal = s.session.file_chooser.open || s.session.unsaved_changes_dialog ||
                     verbinden::wall_join_tool(shell.project->wall_join) ||
                     (shell.window->command_search.open) || account_window_has_keys(s, shell) ||
                     ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
  // A window of its own in front takes every other key: a letter typed there is no tool of the plan's.
  if (!modal && route_shell_keys(s, shell)) {
  } else if (!modal && s.project_view.open_proposal) {
    if (shell_escape() && !ImGui::GetIO().WantTextInput) finish_proposal_review(s, false);
  } else if (!modal && floating_window_has_keys()) {
    route_undo_keys(s, calls);
  } else if (!modal && !select_tool_keys(s, shell) && !typed_input_keys(s, calls)) {
    route_editor_keys(s, shell);
  }
  zeitmessung::end_frame_phase("Ereignisse");
  draw_header(s, shell);
  // A view over the plan's area leaves the canvas layout behind: the plan comes back to a fresh layout.
  if (full_width_mode(s) || three_d_layout(s)) s.view.last_field_rect.known = false;
  zeitmessung::end_frame_phase("Kopfzeile");
  // A hooked workspace (output, services, section) may take the plan's area and its side panel.
  const float left = rail_width(s);
  draw_rail(s, shell, left);
  const float bars_top = ImGui::GetIO().DisplaySize.y - hint_bar_height - assistant_bar_height;
  working_top = view_bar_shown(s) ? draw_view_bars(s, shell, left, calls) : header_height;
  const bool workspace = shell.hooks().work_area(s, left, working_top, bars_top);
  const bool strip = detail_strip_shown(s, workspace);
  if (!workspace) {
    if (plan_tools_shown(s)) working_top = draw_plan_tools_bar(s, calls, shell, left, working_top);
    draw_plan(s, shell, left, working_top, strip ? detail_strip_height : 0);
  }
  // Only the building model's view books its bars and its storey panel apart, as the view run reads them.
  const bool model_view = !workspace && three_d_layout(s);
  if (strip) draw_detail_strip(s, shell, left);
  show_assistant_bar(s, shell, left);
  show_hint_bar(s, calls, shell);
  if (model_view) zeitmessung::end_frame_phase("Werkzeugleisten");
  if (!workspace) show_plan_side_panel(s, calls, shell);
  draw_storey_panel(s, shell, calls);
  // The removal of the top storey is asked for from the storey panel or from the model's storey strip.
  ebenen::stempel::show_storey_removal_window(s, calls);
  if (model_view) zeitmessung::end_frame_phase("Geschosse");
  // A closed room book leaves no list behind: the next opening starts with an empty search.
  if (s.project_view.dialogs.room_data)
    raeume::show_room_book_window(s, shell.project->room_list);
  else if (shell.project->room_list.list)
    shell.project->room_list = {};
  draw_bindings_window(s, shell);
  draw_structure_window(s, shell);
  umformen::show_transform_window(s, calls, shell.project->transform_window, shell.hooks().transform_pick());
  greifen::show_opening_window_frame(s, calls, shell.project->opening_edit, shared_account(s, shell));
  draw_wall_join_window(s, shell);
  handle_file_keys(s, shell);
  draw_file_dialogs(s, shell);
  typen::fenster::show_type_window(s, calls, shell.hooks().wall_type_order_save());
  // The cost list's folder comes from the chooser in a later frame, which asks for the export once more.
  auto& cost_view = shell.project->cost_view;
  if (auto folder = dateiwahl::take_picked_file(s.session.file_chooser, cost_folder_tag);
      folder && cost_view && *cost_view) {
    (*cost_view)->export_request = true;
    raeume::kosten::show_cost_window(
        s, cost_view, publish_cost_list, [&](std::string_view) { return folder; });
  } else {
    raeume::kosten::show_cost_window(
        s,
        cost_view,
        publish_cost_list,
        dateiwahl::chooser_folder_dialog(
            s.session.file_chooser, cost_folder_tag, project_folder_of(s.document)));
  }
  show_shell_windows(s, shell);
  show_keyboard_help(s, *shell.window);
  show_entry_window(s, shell);
  poll_background_open(s, shell);
  const auto now = std::chrono::steady_clock::now();
  keep_view_state(s, *shell.window, now);
  work_state_tick(s, shell, now);
  show_work_state_problem(s.session);
  draw_status_notice(s);
  run_account_step(s, shell);
}

}  // namespace ortval::studio
