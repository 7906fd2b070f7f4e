/*
 * Draws one row of the opening offset table and derives the texts it shows. The row keeps its
 * number and offset as typed text, which is parsed again wherever a value is needed, so half-typed
 * input is a normal state and shows as a prompt or a dash. The number can be typed or picked from
 * a list that the typed digits filter. Edits go directly into the row and pass through touch,
 * which tells the caller which row was used and drops the last check result.
 */
#include "ortval-plan/src/fenster/tafeln/journal/versatz/fenster/row.hpp"

#include <imgui.h>

#include <cstdio>

#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/zustand/journal/dialog/texts.hpp"

namespace ortval::journal {
namespace {

const ImU32 accent = look::col32(look::teal);
const ImU32 hint = look::col32(look::muted);

// Both targets are optional. The check is cleared because it was made for the input before this
// edit.
void touch(const OffsetRowContext& c) {
  if (c.current_row) *c.current_row = c.index;
  if (c.last_check) c.last_check->clear();
}

// Strips outer blanks and then leading hash signs, so " #12 " filters by "12". Blank text or hash
// signs alone give an empty filter, which lets every number through.
std::string typed_filter(const std::string& number) {
  std::size_t a = number.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  std::size_t b = number.find_last_not_of(" \t");
  std::string t = number.substr(a, b - a + 1);
  std::size_t hashes = t.find_first_not_of('#');
  return hashes == std::string::npos ? std::string() : t.substr(hashes);
}

void hint_text(const char* text) {
  ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, hint);
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
}

// A one-line field on the row's text; true on a change or when it loses the focus.
bool row_field(const char* id, const char* hint_text, std::string& text, ImVec2 size) {
  // The field's height is the font size plus twice this padding, so the padding is what brings it
  // to size.y.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, (size.y - ImGui::GetFontSize()) / 2));
  ImGui::SetNextItemWidth(size.x);
  const bool changed = plattform::gui::text_field(id, text, hint_text);
  ImGui::PopStyleVar();
  // IsItemDeactivated refers to the last item drawn, so no other item may come between the field
  // and this line. Leaving the field counts even if its text is unchanged.
  return changed || ImGui::IsItemDeactivated();
}

}  // namespace

// Null when the number does not parse, is 0 or is not in the table. The pointer leads into the
// table itself, so it must not outlive the table or the entry.
const OpeningPlace* named_opening(const MoveRow& row, const OpeningTable& openings) {
  auto n = parse_opening_number(row);
  if (!n || *n == 0) return nullptr;
  auto it = openings.find(*n);
  return it == openings.end() ? nullptr : &it->second;
}

std::string opening_closed_text(const MoveRow& row, const OpeningTable& openings,
                                const projekt::Book& model) {
  const OpeningPlace* p = named_opening(row, openings);
  if (!p) return "Öffnung wählen";
  return gebaeude::storey_label(model, p->storey) + " · " + std::string(gebaeude::kind_word(p->item.kind)) +
         " · W" + std::to_string(p->item.host);
}

std::string opening_offset_preview(const MoveRow& row, const OpeningTable& openings) {
  const OpeningPlace* p = named_opening(row, openings);
  if (!p) return "–";
  std::string text = format_mm(p->position) + " → ";
  // An unmarked row takes the failure branch without parsing its offset, so it ends in the same
  // dash as an unreadable one.
  auto offset = row.marked ? parse_offset_mm(row) : grundlage::Result<double>(grundlage::fail(""));
  return text + (offset ? format_mm(p->position + *offset) : std::string("–"));
}

PickList opening_pick_numbers(const MoveRow& row, const OpeningTable& openings) {
  const std::string filter = typed_filter(row.number);
  PickList out;
  for (const auto& [number, place] : openings) {
    // Matches anywhere in the number: "2" keeps 2, 12 and 20.
    if (!filter.empty() && std::to_string(number).find(filter) == std::string::npos) continue;
    // Tested only once a further match turns up, so a list that is exactly full does not claim
    // there is more.
    if (out.numbers.size() == max_pick_entries) {
      out.more = true;
      break;
    }
    out.numbers.push_back(number);
  }
  return out;
}

std::string opening_pick_text(std::uint32_t number, const OpeningPlace& place, const projekt::Book& model) {
  return "#" + std::to_string(number) + "   ·   " + gebaeude::storey_label(model, place.storey) + "   ·   " +
         std::string(gebaeude::kind_word(place.item.kind)) + "   ·   Wand #" +
         std::to_string(place.item.host);
}

// The openings and model pointers must be set here, unlike the optional targets in touch. The list
// and the marked number are worked out before the loop, so a pick that rewrites row.number does
// not disturb the entries still to be drawn.
void show_opening_pick_list(MoveRow& row, const OffsetRowContext& c) {
  const PickList list = opening_pick_numbers(row, *c.openings);
  const std::optional<std::uint32_t> chosen = parse_opening_number(row);
  for (std::uint32_t number : list.numbers) {
    ImGui::PushID(static_cast<int>(number));
    const bool picked = look::selectable(opening_pick_text(number, c.openings->at(number), *c.model).c_str(),
                                         chosen == number);
    ImGui::PopID();
    if (picked) {
      row.number = std::to_string(number);
      touch(c);
    }
  }
  if (list.more)
    hint_text("Nummer eingeben, um zu filtern.");
  else if (list.numbers.empty())
    hint_text("Nummer korrigieren oder leeren.");
}

void show_opening_offset_row(MoveRow& row, const OffsetRowContext& c) {
  ImGui::PushID(static_cast<int>(c.index));
  // Remembered to measure the row's height at the end.
  const float top = ImGui::GetCursorPosY();
  ImGui::BeginGroup();
  if (look::checkbox("##dabei", &row.marked)) touch(c);
  ImGui::SameLine();
  if (row_field("##nummer", "#", row.number, ImVec2(79, 29))) touch(c);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(c.opening_width);
  const std::string box = "##Öffnung" + std::to_string(c.index);
  if (look::begin_combo(box.c_str(), opening_closed_text(row, *c.openings, *c.model).c_str())) {
    show_opening_pick_list(row, c);
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  if (row_field("##versatz", "± mm", row.offset, ImVec2(107, 29))) touch(c);
  ImGui::SameLine();
  // Built after the fields, so it already reflects what was typed in this frame.
  const std::string preview = opening_offset_preview(row, *c.openings);
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Text added to the draw list takes no room in the layout; the dummy reserves it, and the
  // position has to be read before it.
  ImGui::Dummy(ImVec2(c.preview_width, 25));
  ImGui::GetWindowDrawList()->AddText(
      ImGui::GetFont(), 13, ImVec2(at.x, at.y + 6), row.marked ? accent : hint, preview.c_str());
  ImGui::SameLine();
  // Only records the index. The row is not erased here, as it is still in use while being drawn.
  if (look::button("×") && c.remove_request) *c.remove_request = c.index;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Zeile entfernen");
  ImGui::EndGroup();
  // Fills the row up to 38: if the cursor has moved 33, a dummy 5 high is added.
  if (ImGui::GetCursorPosY() - top < 38) ImGui::Dummy(ImVec2(0, 38 - (ImGui::GetCursorPosY() - top)));
  ImGui::PopID();
}

}  // namespace ortval::journal
