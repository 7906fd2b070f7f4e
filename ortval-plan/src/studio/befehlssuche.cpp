/*
 * Draws the entry window, which is either the start view or the command search, and the keyboard
 * help, both as per-frame ImGui windows steered by flags in the shell state. Start view and search
 * each yield a list of indexes into the command catalogue, which row_button draws. A choice is
 * only noted while the window is drawn; after it has ended, choose_catalogue_row closes the window
 * and passes the command to handle_editor_shortcut.
 */
#include "ortval-plan/src/studio/befehlssuche.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "ortval-plan/src/einstieg/katalog.hpp"
#include "ortval-plan/src/studio/befehle.hpp"
#include "ortval-plan/src/studio/schale.hpp"

namespace ortval::studio {
namespace {

// The 11 must match the rows: a twelfth does not compile, and a removed row leaves a default entry
// that the help table would still walk over.
constexpr std::array<HelpLine, 11> help_lines{{
    {"V  /  H", "Auswahl / Hand", "Selezione / Mano"},
    {"W  /  R", "Wand / Raum", "Muro / Vano"},
    {"T  /  F", "Tür / Fenster", "Porta / Finestra"},
    {"L  /  K  /  M", "Linie / Kreis / Maß", "Linea / Cerchio / Quota"},
    {"E  /  A", "Leuchte / Luftauslass", "Lampada / Bocchetta"},
    {"Z  /  O", "Verbinden / Parallelversatz", "Unisci / Offset parallelo"},
    {"B  /  J", "Öffnungsserie / Detailserie", "Serie aperture / Serie dettagli"},
    {"S  /  D  /  G", "Schnitt / Detail / Treppe", "Sezione / Dettaglio / Scala"},
    {"P", "Ausgabe und Listen", "Stampa ed elenchi"},
    {"Pos1", "Zeichnung einpassen", "Adatta disegno"},
    {"F8", "Orthogonal ein / aus", "Ortogonale sì / no"},
}};

bool row_button(const einstieg::CommandCatalogueEntry& e, std::size_t row) {
  ImGui::PushID(int(row));
  // A Selectable without visible text, 36 high, takes the click over the full width; title,
  // description and key hint are then laid over it. The catalogue row serves as its id, since the
  // label is the same for each entry.
  const bool chosen = ImGui::Selectable("##zeile", false, 0, ImVec2(0, 36));
  ImGui::SameLine(12);
  ImGui::BeginGroup();
  ImGui::TextUnformatted(e.title.data(), e.title.data() + e.title.size());
  ImGui::TextDisabled("%.*s", int(e.description.size()), e.description.data());
  ImGui::EndGroup();
  if (!e.key_hint.empty()) {
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 70);
    ImGui::TextDisabled("%.*s", int(e.key_hint.size()), e.key_hint.data());
  }
  ImGui::PopID();
  return chosen;
}

}  // namespace

std::vector<std::size_t> start_view_rows() {
  // The order here sets the order on screen, whatever the catalogue's own order is. A command the
  // catalogue lacks gives no row.
  static const Command project[] = {Command::blank,       Command::open_file,    Command::recent_file,
                                    Command::sample_house, Command::residential, Command::office_park,
                                    Command::restore_work_state};
  std::vector<std::size_t> rows;
  const auto cat = einstieg::command_catalogue();
  for (Command c : project)
    for (std::size_t i = 0; i < cat.size(); ++i)
      if (cat[i].command.tag == c) rows.push_back(i);
  return rows;
}

void choose_catalogue_row(app::EditorState& s, std::size_t row) {
  const auto cat = einstieg::command_catalogue();
  if (row >= cat.size()) return;
  CommandSearch& c = shell_state(s).command_search;
  c.chosen = row;
  // Closed before the command runs, so a command that opens this window again is not undone.
  c.open = false;
  handle_editor_shortcut(s, cat[row].command);
}

void show_entry_window(app::EditorState& s) {
  if (!find_shell_state(s) || !shell_state(s).command_search.open) return;
  CommandSearch& c = shell_state(s).command_search;
  c.chosen.reset();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowSize(ImVec2(560, std::min(560.0f, size.y - 80)), ImGuiCond_Always);
  ImGui::SetNextWindowPos(ImVec2(size.x / 2, 60), ImGuiCond_Always, ImVec2(0.5f, 0));
  bool open = true;
  const char* title = c.search ? "Befehl suchen##einstieg" : "Startfenster##einstieg";
  std::optional<std::size_t> chosen;
  if (ImGui::Begin(title, &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    const auto cat = einstieg::command_catalogue();
    std::vector<std::size_t> rows;
    if (c.search) {
      if (c.focus_request) {
        ImGui::SetKeyboardFocusHere();
        c.focus_request = false;
      }
      ImGui::SetNextItemWidth(-1);
      std::array<char, 256> buf{};
      // At most 255 bytes are copied; the zeroed last byte ends the string.
      c.text.copy(buf.data(), std::min(c.text.size(), buf.size() - 1));
      const bool enter = ImGui::InputTextWithHint("##befehl", "Befehl suchen", buf.data(), buf.size(),
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
      // The flag changes only the return value: the buffer follows each key, so the list narrows
      // while typing and Enter takes its first row.
      c.text = buf.data();
      rows = einstieg::search_commands(c.text);
      if (enter && !rows.empty()) chosen = rows.front();
      if (rows.empty()) ImGui::TextDisabled("Kein Befehl gefunden.");
    } else {
      rows = start_view_rows();
      if (ImGui::Button("Befehl suchen   Strg+K")) open_entry_window(s, true);
      ImGui::Separator();
    }
    if (ImGui::BeginChild("##liste")) {
      for (std::size_t row : rows)
        if (row_button(cat[row], row)) chosen = row;
    }
    ImGui::EndChild();
    // Escape counts only while this window or its list has the focus; the false ignores key
    // repeat.
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
      open = false;
  }
  ImGui::End();
  CommandSearch& after = shell_state(s).command_search;  // the start view may have switched to the search
  if (!open) after.open = false;
  // Comes after ImGui::End, so the command is handled outside this window's Begin and End pair.
  if (chosen) choose_catalogue_row(s, *chosen);
}

std::span<const HelpLine> keyboard_help_lines() { return help_lines; }

void show_keyboard_help(app::EditorState& s) {
  const ShellState* shell = find_shell_state(s);
  if (!shell || !shell->keyboard_help_open) return;
  bool open = true;
  // Height 0 lets ImGui fit the window to the table.
  ImGui::SetNextWindowSize(ImVec2(520, 0), ImGuiCond_Always);
  if (ImGui::Begin("Tastaturhilfe##fenster", &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    if (ImGui::BeginTable("##tasten", 3)) {
      for (const HelpLine& l : help_lines) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(l.keys);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(l.german);
        ImGui::TableNextColumn();
        ImGui::TextDisabled("%s", l.italian);
      }
      ImGui::EndTable();
    }
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) open = false;
  }
  ImGui::End();
  if (!open) shell_state(s).keyboard_help_open = false;
}

}  // namespace ortval::studio
