/*
 * Filters the recorded measurements by the search text, paints the matches as two-line rows and
 * turns a click into a new current entry. A click is kept in a local until the loop has ended and
 * then goes through pick_field_book_entry, which may refuse it, so the highlight follows the same
 * state for the whole pass. The search text has to arrive normalised, because just the entry's
 * text is normalised here.
 */
#include "ortval-plan/src/fenster/bausatz/zeilen/field_book_list.hpp"

#include <imgui.h>

#include <algorithm>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/paint.hpp"

namespace ortval::zeilen {

bool field_book_entry_matches(const FieldBookEntry& entry, std::string_view normalised_search) {
  if (normalised_search.empty()) return true;
  const std::string text = aufmass::normalize_key(entry.title + " " + entry.second + " " + entry.third);
  return text.find(normalised_search) != std::string::npos;
}

std::pair<std::string, std::string> field_book_entry_lines(const FieldBookEntry& entry, std::uint8_t check) {
  const bool flagged = check >= 2 && check <= 11;
  return {(flagged ? "!   " : "") + entry.title,
          entry.second + "  ·  " + technik::format_fixed_comma(entry.value_mm, 1) + " mm"};
}

std::string_view field_book_list_empty_text(std::size_t entries) {
  return entries == 0 ? "Noch keine Messung. Beginne mit einem bekannten Maß." : "Kein Treffer";
}

void pick_field_book_entry(FieldBookListState& state, const std::string& id, bool form_at_start) {
  // With input typed for a new measurement, the click changes nothing but the message; the current
  // entry and the input mode stay.
  if (state.entering_new && !form_at_start) {
    state.message = "Neue Messung vormerken oder mit Zurück verwerfen.";
    return;
  }
  state.current = id;
  state.entering_new = false;
  state.message.clear();
  state.pending = false;
}

void show_field_book_list(std::span<const FieldBookEntry> entries, std::span<const std::uint8_t> checks,
                          std::string_view normalised_search, bool form_at_start, FieldBookListState& state) {
  const std::size_t n = std::min(entries.size(), checks.size());
  bool shown = false;
  std::optional<std::string> clicked;
  for (std::size_t i = 0; i < n; ++i) {
    const FieldBookEntry& e = entries[i];
    if (!field_book_entry_matches(e, normalised_search)) continue;
    shown = true;
    // No row is highlighted while a new measurement is being entered, even if `current` still
    // holds an id.
    const bool current = !state.entering_new && state.current == e.id;
    const auto [first, second] = field_book_entry_lines(e, checks[i]);
    // The buttons share the label "entry", so the index has to keep their ImGui IDs apart.
    ImGui::PushID(static_cast<int>(i));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    // The invisible button takes the click and advances the layout; background and texts are then
    // painted over it from the position saved before.
    if (ImGui::InvisibleButton("entry", ImVec2(width, 54))) clicked = e.id;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (current) draw->AddRectFilled(at, ImVec2(at.x + width, at.y + 54), look::col32(look::pale_teal), 6);
    const ImU32 ink = netz::im_colour(current ? netz::selection_colour : netz::ink_colour);
    draw->AddText(ImGui::GetFont(), 13, ImVec2(at.x + 10, at.y + 9), ink, first.c_str());
    draw->AddText(ImGui::GetFont(), 13, ImVec2(at.x + 10, at.y + 30), ink, second.c_str());
    ImGui::PopID();
  }
  if (clicked) pick_field_book_entry(state, *clicked, form_at_start);
  if (!shown) {
    ImGui::Dummy(ImVec2(0, 15));
    // Passing n and not the number of matches tells an empty book from a search without a hit.
    netz::sized_text(std::string(field_book_list_empty_text(n)), 12, netz::secondary_colour);
  }
}

}  // namespace ortval::zeilen
