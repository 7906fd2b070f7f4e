/*
 * Draws the entry window and the keyboard help, and searches commands and components by text. Each
 * frame show_entry_window first brings the shell's command search into line with the session's
 * start dialog, then draws either the start view or the search and only remembers what was picked.
 * The pick runs through handle_editor_shortcut after the window has ended, and the session flag is
 * written back last because that command may have opened the window again. The help hands over to
 * the same window when a search is asked for.
 */
#include "ortval-plan/src/fenster/studio/befehlssuche.hpp"
#include "ortval-plan/src/fenster/tafeln/einstieg/ansicht/ansicht.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/einstieg/katalog.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/small_pieces.hpp"
#include "ortval-plan/src/fenster/studio/befehle.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/buero/hilfe/hilfe.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::studio {
namespace {

// Where the toolkit keeps the keyboard help's language across openings.
const ImGuiID keyboard_help_language_key = ImHashStr("tastaturhilfe-sprache-gewaehlt");

// The selectable covers the whole row and the texts are laid over it, so a click on the text
// counts too. The row number goes into the ID because the rows share one label.
bool row_button(const einstieg::CommandCatalogueEntry& e, std::size_t row) {
  ImGui::PushID(int(row));
  const bool chosen = look::selectable("##zeile", false, 0, ImVec2(0, 36));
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

// Indexed by the numeric value of Kind, so the order must follow the enum. The search skips a kind
// beyond these eight.
constexpr const char* kind_names[] = {
    "Wand", "Linie", "Kreis", "Tür", "Fenster", "Maß", "Leuchte", "Luftauslass"};

}  // namespace

// Each word must be found in the kind, the storey or the id. For "wand 2" each wall on storey 2 is
// a hit, because the storey holds the 2; on storey 1 only walls with a 2 in the id are, such as
// 12. Hits come in storey order and stop at the limit.
std::vector<ComponentHit> search_components(const app::Document& s, std::string_view text,
                                            std::size_t limit) {
  std::vector<std::string> words;
  {
    const std::string lower = grundlage::text::full_lower(text);
    std::size_t i = 0;
    while (i < lower.size()) {
      const std::size_t j = std::min(lower.find(' ', i), lower.size());
      // Several blanks in a row give no empty word, which would match everything.
      if (j > i) words.push_back(lower.substr(i, j - i));
      i = j + 1;
    }
  }
  std::vector<ComponentHit> hits;
  if (words.empty()) return hits;
  const std::size_t storeys = s.model.house ? s.model.house->levels.size() : 1;
  const std::size_t active = projekt::active_storey(s.model);
  // A word holds no blank, so it matches one part of the label: the kind, the id or the storey. Per storey
  // and kind only the words neither of the others holds are looked for in the id's digits.
  static const std::array<std::string, 8> lower_kinds = [] {
    std::array<std::string, 8> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = grundlage::text::full_lower(kind_names[i]);
    return out;
  }();
  const auto in = [](const std::string& part, const std::string& w) {
    return part.find(w) != std::string::npos;
  };
  char digits[24];
  for (std::size_t k = 0; k < storeys && hits.size() < limit; ++k) {
    // The active storey is read from the document's own items, the others from the plans in the
    // house.
    const app::Items& items = k == active || !s.model.house ? s.items : s.model.house->levels[k].plan->items;
    const std::string storey_part = s.model.house ? "· geschoss " + std::to_string(k + 1) : std::string();
    std::array<std::vector<const std::string*>, 8> for_digits;
    std::array<bool, 8> possible{};
    for (std::size_t kind = 0; kind < lower_kinds.size(); ++kind) {
      possible[kind] = true;
      for (const std::string& w : words)
        if (!in(lower_kinds[kind], w) && !in(storey_part, w)) {
          // A word that is not all digits is not looked for in ids, so the kind is ruled out
          // before its items are visited. With "fenster 12" on storey 1, the word fenster rules
          // out walls, and 12 is left to be found in the ids of windows.
          if (w.find_first_not_of("0123456789") != std::string::npos) possible[kind] = false;
          for_digits[kind].push_back(&w);
        }
    }
    for (const app::Item& it : items) {
      const std::size_t kind = std::size_t(it.kind);
      if (kind >= lower_kinds.size() || !possible[kind]) continue;
      // to_chars writes no terminator, so the view takes its end from the returned pointer; 24
      // characters hold any 64-bit integer.
      const std::string_view id(digits, std::to_chars(digits, digits + sizeof digits, it.id).ptr);
      if (!std::all_of(for_digits[kind].begin(), for_digits[kind].end(), [&](const std::string* w) {
            return id.find(*w) != std::string_view::npos;
          }))
        continue;
      std::string shown = std::string(kind_names[kind]) + " " + std::to_string(it.id);
      if (s.model.house) shown += " · Geschoss " + std::to_string(k + 1);
      // The jump carries the storey counted from 0, while the label counts from 1.
      hits.push_back({std::move(shown), {Command::component, 0, std::int32_t(it.id), k}});
      if (hits.size() >= limit) break;
    }
  }
  return hits;
}

void choose_catalogue_row(app::EditorState& s, ShellParts shell, std::size_t row) {
  const auto cat = einstieg::command_catalogue();
  if (row >= cat.size()) return;
  CommandSearch& c = shell.window->command_search;
  c.chosen = row;
  // Closed before the command runs, so a command that opens the entry window again is not undone.
  c.open = false;
  handle_editor_shortcut(s, shell, cat[row].command);
}

void show_entry_window(app::EditorState& s, ShellParts shell) {
  CommandSearch& c = shell.window->command_search;
  // The editor state says whether the start view is open: the start, a returning open and the tour set
  // it there, and an opened project clears it.
  const bool start_shown = c.open && !c.search;
  if (s.session.start_dialog.open && !start_shown) {
    open_entry_window(*shell.window, false);
    c.focus_request = false;
  } else if (!s.session.start_dialog.open && start_shown) {
    c.open = false;
  }
  if (!c.open) return;
  // A chosen row stays readable only until the window is next drawn.
  c.chosen.reset();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  // Both views share the width; the start view's banner and cards want more height than the plain search.
  const float height = c.search ? 560 : 640;
  // On a 1920 by 1080 display the search is 568 by 560; on one 400 wide the width stops at 360.
  ImGui::SetNextWindowSize(ImVec2(std::clamp(size.x - 60, 360.0f, 568.0f), std::min(height, size.y - 80)),
                           ImGuiCond_Always);
  ImGui::SetNextWindowPos(ImVec2(size.x / 2, 60), ImGuiCond_Always, ImVec2(0.5f, 0));
  bool open = true;
  const char* title = c.search ? "Befehl suchen##einstieg" : "Startfenster##einstieg";
  std::optional<std::size_t> chosen;
  std::optional<einstieg::EditorCommand> jump;
  if (ImGui::Begin(title, &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    const auto cat = einstieg::command_catalogue();
    std::vector<std::size_t> rows;
    std::vector<ComponentHit> components;
    if (c.search) {
      bool close = false;
      rahmen::command_search_close_row(close);
      if (close) open = false;
      if (c.focus_request) {
        ImGui::SetKeyboardFocusHere();
        c.focus_request = false;
      }
      ImGui::SetNextItemWidth(-1);
      std::array<char, 256> buf{};
      // The widget edits a fixed buffer; the copy stops at 255 bytes, and the zeroed last byte
      // ends the string.
      c.text.copy(buf.data(), std::min(c.text.size(), buf.size() - 1));
      const bool enter = look::input_text_with_hint(
          "##befehl", "Befehl suchen", buf.data(), buf.size(), ImGuiInputTextFlags_EnterReturnsTrue);
      c.text = buf.data();
      rows = einstieg::search_commands(c.text);
      components = search_components(s.document, c.text);
      // Enter takes the first command; the first component counts only if no command matches.
      if (enter && !rows.empty())
        chosen = rows.front();
      else if (enter && !components.empty())
        jump = components.front().jump;
      if (rows.empty() && components.empty()) ImGui::TextDisabled("Kein Befehl gefunden.");
    } else {
      const einstieg::StartViewOutcome out = einstieg::show_start_view(shell.window->start_view, s);
      if (out.closed) open = false;
      if (out.choice) jump = out.choice->command;
    }
    if (c.search && ImGui::BeginChild("##liste")) {
      for (std::size_t row : rows)
        if (row_button(cat[row], row)) chosen = row;
      for (std::size_t k = 0; k < components.size(); ++k) {
        // Catalogue rows use the IDs below cat.size(), so the components count on from there.
        ImGui::PushID(int(cat.size() + k));
        if (look::selectable(components[k].label.c_str())) jump = components[k].jump;
        ImGui::PopID();
      }
    }
    // ImGui wants EndChild even when BeginChild returned false, so only the view is tested here.
    if (c.search) ImGui::EndChild();
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
      open = false;
  }
  ImGui::End();
  CommandSearch& after = shell.window->command_search;  // the start view may have switched to the search
  if (!open) after.open = false;
  // A catalogue row wins over a jump picked in the same frame.
  if (chosen) {
    choose_catalogue_row(s, shell, *chosen);
  } else if (jump) {
    after.open = false;
    handle_editor_shortcut(s, shell, *jump);
  }
  // A command may have opened the start view again or the search.
  s.session.start_dialog.open = after.open && !after.search;
}

void show_keyboard_help(app::EditorState& s, ShellState& shell) {
  if (!shell.keyboard_help_open) return;
  // The language the user last chose in the help stays for later openings; until then the project's output
  // language holds. -1: nothing chosen yet.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const int remembered = storage->GetInt(keyboard_help_language_key, -1);
  bool italian = remembered < 0 ? s.document.model.meta.lang.value == 1 : remembered == 1;
  const bool before = italian;
  bool open = true;
  const buero::KeyHelpRequests asked = buero::show_help_overlay(open, before, &italian);
  // Stored only on a change; otherwise the first frame would fix the project's language as if the
  // user had chosen it.
  if (italian != before) storage->SetInt(keyboard_help_language_key, int(italian));
  if (!open) shell.keyboard_help_open = false;
  if (asked.search) open_entry_window(shell, true);
}

}  // namespace ortval::studio
