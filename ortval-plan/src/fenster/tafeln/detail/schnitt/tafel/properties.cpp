/*
 * Builds the pieces of the section properties panel, mostly as pairs: one function derives a text
 * or a trial result from the model and the order queue, another draws it and reports the click.
 * The drawing functions change no building item; the caller acts on the returned click. Only the
 * line heading writes state, through the enlarge toggle it draws in its row.
 */
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/tafel/properties.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/schnitt/tafel/vergroessern.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"

namespace ortval::detail {
namespace {

namespace pieces = stuecke;
using gebaeude::Kind;

// Pads to at least two digits: 3 gives "03", 120 stays "120".
std::string padded(std::uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", n);
  return buf;
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

}  // namespace

std::string cut_part_label(const Item& item) {
  return std::string(gebaeude::kind_word(item.kind)) + "  " + padded(item.id);
}

// The order of the checks is the priority: a result hides a running order for the same item, which
// in turn hides a place in the queue. The wall number or thickness appears only when no order
// concerns the item.
CutPartStatus cut_part_status(const Item& item, const detail::auftrag::DetailOrderQueue& q) {
  if (auto r = q.results.find(item.id); r != q.results.end())
    return {r->second.message.empty() && !r->second.conflict ? "Prüfen" : "Rückfrage", true};
  if (q.running && q.running->item == item.id) return {"KI arbeitet", false};
  if (std::find(q.queue.begin(), q.queue.end(), item.id) != q.queue.end()) return {"Vorgemerkt", false};
  if (is_opening(item.kind)) return {"Wand " + padded(item.host), false};
  char mm[32];
  // Item lengths are in metres, so 0.175 is shown as "175 mm".
  std::snprintf(mm, sizeof mm, "%.0f mm", item.thick * 1000);
  return {mm, false};
}

bool cut_part_row(const Item& item, bool selected, const CutPartStatus& status) {
  // The button below has the same label in each row, so the item id must be on the ID stack to
  // keep the rows apart.
  ImGui::PushID(static_cast<int>(item.id));
  // Taken before the button, which moves the cursor on; icon, label and status are painted over
  // the button from this corner.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The lower bound keeps the width positive in a very narrow panel, as an invisible button needs
  // a size above zero.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 60.0f);
  const bool clicked = ImGui::InvisibleButton("##teil", ImVec2(width, 34));
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  const ImU32 ink = selected ? look::col32(look::teal) : look::col32(look::text_navy);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const char* icon = item.kind == Kind::window ? "window" : item.kind == Kind::door ? "door" : "wall";
  symbole::paint_icon(dl, at.x + 18, at.y + 17, icon, ink);
  // Name and status in the semi-bold face; the body face stands in where that face is not loaded.
  ImFont* semi = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  const std::string label = cut_part_label(item);
  const float line = ImGui::GetFontSize();
  dl->AddText(semi, line, ImVec2(at.x + 37, at.y + (34 - line) / 2), ink, label.c_str());
  const ImU32 status_ink = status.accent ? look::col32(look::teal) : look::col32(look::muted);
  // Measured in the face it is drawn with, so that the text ends 11 points before the row's right
  // edge.
  const float status_width = semi->CalcTextSizeA(line, FLT_MAX, 0, status.text.c_str()).x;
  dl->AddText(semi,
              line,
              ImVec2(at.x + width - 11 - status_width, at.y + (34 - line) / 2),
              status_ink,
              status.text.c_str());
  ImGui::PopID();
  return clicked;
}

// The edit runs as a single set operation through the dependent geometry; the list passed in stays
// as it is, and the caller gets either the new list or the failure.
grundlage::Result<Items> try_part_heights(const Items& items, const Item& edit) {
  return umformen::update_dependent_geometry(items, {kern::SetOp{edit}}, true);
}

std::string format_length_text(double metres) {
  return grundlage::text::decimal_comma(metres, 2) + " m";
}

// The line vanishes as soon as the edit differs from the stored item. The head is sill plus
// height: 0.90 and 1.20 give "+2,10 m".
std::optional<std::string> head_height_line(const Item& edit, const Item& stored) {
  if (!(edit == stored) || !is_opening(edit.kind)) return std::nullopt;
  return "Oberkante   +" + format_length_text(edit.sill + edit.height) + " über Fertigfußboden";
}

// The measures of a detail are already in millimetres, unlike those of an item, so nothing is
// scaled here. The temporary strings live until snprintf returns, and a text longer than the
// buffer is cut, not overrun.
std::string stored_detail_line(const detail::Spec& spec) {
  char buf[160];
  std::snprintf(buf,
                sizeof buf,
                "%s %.0f mm   ·   %s %.0f mm",
                std::string(detail::core_material_text(spec)).c_str(),
                double(spec.core),
                std::string(detail::insulation_material_name(spec)).c_str(),
                double(spec.insulation));
  return buf;
}

// The 98 passed to the heading is the width of the toggle, which is drawn even while the group is
// closed.
bool section_line_heading(schnitt_ui::SectionViewState& view) {
  const bool open = pieces::heading_group("Schnittführung", 16, 98);
  enlarge_toggle_button(view);
  return open;
}

bool cut_parts_heading(const std::vector<std::uint32_t>& cut) {
  const std::string count = std::to_string(cut.size());
  const bool open =
      pieces::heading_group("Geschnittene Bauteile", 16, ImGui::CalcTextSize(count.c_str()).x + 8);
  pieces::cut_parts_count(cut.size());
  return open;
}

// Reset stays available when the trial failed, so refused heights can still be taken back.
PartHeightsClick section_part_apply_row(const grundlage::Result<Items>& trial) {
  PartHeightsClick click = PartHeightsClick::none;
  if (pieces::highlighted_apply_button("Höhen anwenden", trial.has_value())) click = PartHeightsClick::apply;
  ImGui::SameLine();
  if (pieces::plain_choice_button("Zurücksetzen")) click = PartHeightsClick::reset;
  return click;
}

}  // namespace ortval::detail
