/*
 * Builds, draws and runs the "Modell" menu from one table of entries. The labels are made in table
 * order, so a label's index leads back to its entry; a click and a call by name both end in
 * run_model_menu_entry. From there run takes a special path for flagged entries and passes the
 * command of the others to the editor's shortcut handler. The room book's label depends on the
 * model and is therefore made anew on each call.
 */
#include "ortval-plan/src/fenster/studio/modellmenue.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/offene_arbeit.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/werkzeug.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

// A set flag selects its own branch in run, and the command is then not dispatched. The table sets
// at most one flag per entry.
struct Entry {
  const char* label;  // the room book's label is made per frame
  Command command;
  bool join_only = false, help = false, search = false, stair_bodies = false;
};

// "L- und U-Treppe" and "Platten und Dächer" carry the same command; only the stair_bodies flag
// tells them apart. Labels have to stay unique, since entries are found by label.
constexpr Entry entries[] = {
    {"Bauteiltypen", Command::types},
    {"Raumbuch", Command::room_book},
    {"Maßbindungen", Command::bindings},
    {"Trimmen und verbinden   Z", Command::join, true},
    {"Baustelle", Command::site},
    {"Tastaturhilfe    F1", Command::start_window, false, true},
    {"Sprachbefehle", Command::voice},
    {"Gebäudeanalyse", Command::analysis},
    {"Bürovorlagen", Command::office_templates},
    {"Mengen und Kosten", Command::quantities},
    {"Gelände und Varianten", Command::terrain},
    {"Abtrag und Auftrag", Command::earthworks},
    {"Planbuch", Command::plan_book},
    {"Leitungsnetze", Command::networks},
    {"L- und U-Treppe", Command::slabs_roofs, false, false, false, true},
    {"Profile zeichnen", Command::profile_sketch},
    {"Umformen", Command::transform},
    {"Körper aus Profil", Command::profile_body},
    {"Körper verschneiden", Command::body_link},
    {"Am Bauteil ändern", Command::opening_grips},
    {"Platten und Dächer", Command::slabs_roofs},
    {"Umbauphasen", Command::phases},
    {"IFC überlagern", Command::ifc_overlay},
    {"Befehl suchen   Strg+K", Command::command_search, false, false, true},
};

bool room_awaits_review(const projekt::Book& m) {
  return std::any_of(m.rooms.records.begin(), m.rooms.records.end(), [](const raeume::Record& r) {
    return r.state == raeume::RecordState::review;
  });
}

void run(app::EditorState& s, ShellParts shell, const Entry& e) {
  if (e.help) {
    shell.window->keyboard_help_open = true;
  } else if (e.search) {
    open_entry_window(*shell.window, true);
  } else if (e.join_only) {
    verbinden::open_wall_join_tool(s, shell.project->wall_join);
  } else if (e.stair_bodies) {
    if (!shell.open_window(s, "turn")) app::show_status_notice(s, missing_window_text("L- und U-Treppe"), 0);
  } else {
    handle_editor_shortcut(s, shell, {e.command, 0, 0, 0});
  }
}

}  // namespace

std::string room_book_entry_label(const projekt::Book& model) {
  return room_awaits_review(model) ? "Raumbuch · Zuordnung prüfen" : "Raumbuch";
}

std::string model_menu_label(const app::EditorState& s, ShellParts shell) {
  // Open drafts are looked up only when no room awaits review.
  return room_awaits_review(s.document.model) || has_open_drafts(s, shell) ? "Modell •" : "Modell";
}

std::vector<std::string> model_menu_labels(const app::Document& s) {
  std::vector<std::string> out;
  for (const Entry& e : entries)
    out.emplace_back(e.command == Command::room_book ? room_book_entry_label(s.model) : e.label);
  return out;
}

bool run_model_menu_entry(app::EditorState& s, ShellParts shell, std::string_view label) {
  const auto labels = model_menu_labels(s.document);
  // Compares with the labels as they read now: while a room awaits review, plain "Raumbuch"
  // matches nothing and the result is false.
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (labels[i] == label) {
      run(s, shell, entries[i]);
      return true;
    }
  return false;
}

void show_model_menu(app::EditorState& s, ShellParts shell) {
  const auto labels = model_menu_labels(s.document);
  const std::string* chosen = nullptr;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (entries[i].search) {
      ImGui::Dummy(ImVec2(0, 6));
      ImGui::Separator();
      ImGui::Dummy(ImVec2(0, 6));
    }
    // Only remembers the choice, so the whole menu is drawn before an action can change the state.
    // The pointer stays valid because labels is not modified afterwards.
    if (look::button(labels[i].c_str(), ImVec2(250, 0))) chosen = &labels[i];
  }
  if (!chosen) return;
  // Acts on the popup being drawn, so this function has to run between BeginPopup and EndPopup.
  ImGui::CloseCurrentPopup();
  run_model_menu_entry(s, shell, *chosen);
}

}  // namespace ortval::studio
