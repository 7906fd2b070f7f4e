/*
 * Maps between the workspace table and the windows and views that are open. active_workspace
 * derives the active entry from them each time it is asked, and choose_workspace goes the other
 * way by opening a window or running an editor command. The header combo joins the two: it shows
 * the derived label and passes a new pick on. The width functions decide from the window width and
 * the open views how much room the navigation takes and whether the right panel still fits.
 */
#include "ortval-plan/src/fenster/studio/arbeitsbereiche.hpp"

#include <imgui.h>

#include <array>
#include <string>

#include "ortval-plan/src/dienste/konto/auftrag/auftrag.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/raeume/kosten/ansicht/cost_view.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

// Entries of one group stand together, because the combo prints a heading whenever the group
// changes. The labels must differ from one another, since the combo marks the active entry by
// label.
constexpr std::array<Workspace, 11> table{{
    {"PROJEKT", "projekt", "Projekt"},
    {"PROJEKT", "aufmass", "Aufmaß"},
    {"PROJEKT", "standort", "Grundstück"},
    {"PROJEKT", "umbau", "Bestand und Umbau"},
    {"PLANUNG", "entwurf", "Architektur"},
    {"PLANUNG", "ausbau", "Gebäudetechnik"},
    {"PLANUNG", "koordination", "Koordination"},
    {"PLANUNG", "analyse", "Analyse"},
    {"ERGEBNISSE", "ausgabe", "Planausgabe"},
    {"ERGEBNISSE", "mengen", "Mengen und Kosten"},
    {"ERGEBNISSE", "baustelle", "Baustelle"},
}};

std::string_view label_of(std::string_view id) {
  for (const auto& w : table)
    if (w.id == id) return w.label;
  return {};
}

}  // namespace

// The first match wins, so the order of the tests is the priority: with the phase dialog and the
// cost view both open, the answer is umbau.
std::string_view active_workspace(const app::EditorState& s, ShellParts shell) {
  const ShellState& sh = *shell.window;
  const ProjectWindows& w = *shell.project;
  const auto held = [&]() -> std::string_view { return shell.hooks().workspace(s); };
  // The entry window counts only in its start view; as a command search it leaves the answer to
  // the tests below.
  if (sh.command_search.open && !sh.command_search.search) return "projekt";
  if (const auto id = held(); id == "aufmass" || id == "standort") return id;
  if (w.phase_dialog.open) return "umbau";
  if (w.cost_view && *w.cost_view) return "mengen";
  if (held() == "koordination") return "koordination";
  if (held() == "analyse") return "analyse";
  if (w.site_dialog.open) return "baustelle";
  const std::string_view id = held();
  if (s.view.views.services_view || id == "ausbau") return "ausbau";
  if (s.view.views.plan_output_view || id == "ausgabe") return "ausgabe";
  return "entwurf";
}

float navigation_width(std::uint8_t mode, float w, bool full) {
  constexpr float expanded = 224, symbols = 72, none = 0;
  switch (mode) {
    case 0:
      // With no full-width view open, 1300 gives 72 and 1400 gives 224; with one open, 1229 gives
      // 0 and 1230 gives 72.
      if (w < 960) return none;
      if (full) return w < 1230 ? none : symbols;
      return w < 1400 ? symbols : expanded;
    case 1:
      return (w < 980 || (full && w < 1380)) ? symbols : expanded;
    case 2:
      return symbols;
    default:
      return none;
  }
}

bool full_width_mode(const app::EditorState& s) {
  return s.view.views.services_view || s.view.views.plan_output_view || s.project_view.detail_focus.open ||
         s.view.views.stair_design_view || s.view.views.section_view;
}

std::uint8_t navigation_mode_code(const app::EditorView& s) {
  const std::string& m = s.navigation_mode;
  return m == "Text" ? 1 : m == "Symbole" ? 2 : m == "Aus" ? 3 : 0;
}

bool right_panel_visible(const app::EditorState& s, float width, std::uint8_t setting) {
  if (s.project_view.open_proposal || s.project_view.detail_focus.hold) return true;
  if (setting != 2) return setting == 1;
  // With automatic navigation and no full-width view, a window 1000 wide leaves 928 beside the 72
  // rail and the panel stays hidden; at 1002 the remainder is 930 and the test passes.
  if (width - navigation_width(navigation_mode_code(s.view), width, full_width_mode(s)) < 930) return false;
  const bool multiple = !s.project_view.plan_interaction.selected.empty();
  const bool house_view = s.view.three_d_mode && s.document.model.house &&
                          !s.project_view.detail_focus.open && !s.view.views.section_view;
  if (s.project_view.selection.item || multiple || house_view) return true;  // no proposal is open here
  return s.view.tool != app::EditorTool::Select;
}

void choose_workspace(app::EditorState& s, ShellParts shell, std::string_view id) {
  const auto run = [&](Command c) { handle_editor_shortcut(s, shell, {c, 0, 0, 0}); };
  // "KI und Konto" belongs to no workspace: choosing one leaves it.
  s.session.account_window_open = false;
  if (konto::AccountState* account = shell.hooks().account(s)) account->window_open = false;
  if (id == "projekt") return open_start_window(s, *shell.window);
  // If this window does not open, the id matches none of the later tests and ends in the notice at
  // the bottom. An id outside the table has no label and gets no notice.
  if (id == "aufmass" && shell.open_window(s, "series")) return;
  if (id == "koordination" && shell.open_window(s, "references")) return;
  if (id == "analyse" && shell.open_window(s, "analysis")) return;
  if (id == "standort") return run(Command::earthworks);
  if (id == "umbau") return run(Command::phases);
  if (id == "entwurf") return run(Command::plan);
  if (id == "ausbau") return run(Command::services);
  if (id == "ausgabe") return run(Command::output);
  if (id == "mengen") return run(Command::quantities);
  if (id == "baustelle") return run(Command::site);
  if (const auto label = label_of(id); !label.empty())
    app::show_status_notice(s, missing_window_text(label), 0);
}

void show_workspace_choice(app::EditorState& s, ShellParts shell) {
  const std::string active(label_of(active_workspace(s, shell)));
  ImGui::SetNextItemWidth(130);
  std::string_view chosen;
  if (look::begin_combo("##arbeitsbereich", active.c_str())) {
    std::string_view group;
    for (const auto& w : table) {
      if (w.group != group) {
        group = w.group;
        ImGui::TextDisabled("%.*s", int(group.size()), group.data());
      }
      // The widget takes a terminated string, which a string_view does not promise.
      const std::string label(w.label);
      if (look::selectable(label.c_str(), label == active)) chosen = w.id;
    }
    ImGui::EndCombo();
  }
  // Runs after the popup has ended, so a window opened by the choice is not begun inside it.
  // chosen views the static table and is still valid here.
  if (!chosen.empty()) choose_workspace(s, shell, chosen);
}

}  // namespace ortval::studio
