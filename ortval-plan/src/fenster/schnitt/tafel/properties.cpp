/*
 * Runs the section panel anew in every call: the line gives the cut ids, the ids give clickable
 * rows, a click fills the edit buffer, and a changed buffer is tried on the storey's items. The
 * item lists are only read. Line and edit changes go into the panel state, while enlarging,
 * applying heights and opening a junction leave as requests for the caller. Parts are remembered
 * by id and looked up again in each call, so no item pointer outlives it.
 */
#include "ortval-plan/src/fenster/schnitt/tafel/properties.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/dialog/pieces/forms.hpp"
#include "ortval-plan/src/fenster/dialog/pieces/plan_editing.hpp"
#include "ortval-plan/src/fenster/raeume/felder/range.hpp"
#include "ortval-plan/src/fenster/symbole/icons.hpp"
#include "ortval-plan/src/fenster/treppen/ui/bild/fields.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/schnitt/linie/line_cut.hpp"
#include "ortval-plan/src/modell/umformen/folge/folge.hpp"

namespace ortval::schnitt {
namespace {

namespace pieces = dialog_pieces;
using gebaeude::Kind;

// The pointer leads into the given list and is null when the id is not in it.
const Item* find_item(const Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// Pads to two digits but never cuts: 7 becomes "07", 123 stays "123".
std::string padded(std::uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", n);
  return buf;
}

bool is_opening(Kind k) {
  return k == Kind::door || k == Kind::window;
}

// One full-width row of 34 points: icon, label, status; true on a click.
bool cut_part_row(const Item& item, bool selected, const CutPartStatus& status) {
  // The rows share the label "##teil"; the item id keeps their ImGui ids apart.
  ImGui::PushID(static_cast<int>(item.id));
  // Taken before the button, which moves the cursor on. Icon and texts are then painted relative
  // to this corner through the draw list and take no layout space of their own.
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = std::max(ImGui::GetContentRegionAvail().x, 60.0f);
  const bool clicked = ImGui::InvisibleButton("##teil", ImVec2(width, 34));
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  const ImU32 ink = selected ? IM_COL32(0, 120, 140, 255) : IM_COL32(17, 32, 51, 255);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const char* icon = item.kind == Kind::window ? "window" : item.kind == Kind::door ? "door" : "wall";
  symbole::paint_icon(dl, at.x + 18, at.y + 17, icon, ink);
  const std::string label = cut_part_label(item);
  const float line = ImGui::GetFontSize();
  dl->AddText(ImVec2(at.x + 37, at.y + (34 - line) / 2), ink, label.c_str());
  const ImU32 status_ink = status.accent ? IM_COL32(0, 120, 140, 255) : IM_COL32(80, 101, 123, 255);
  const float status_width = ImGui::CalcTextSize(status.text.c_str()).x;
  // Right-aligned: the measured text width is subtracted so that the status ends 11 before the
  // row's edge.
  dl->AddText(
      ImVec2(at.x + width - 11 - status_width, at.y + (34 - line) / 2), status_ink, status.text.c_str());
  ImGui::PopID();
  return clicked;
}

}  // namespace

SectionLine default_section_line(const Items& items) {
  // The box starts inverted, so the first wall end sets all four bounds. Walls spanning (0, 0) to
  // (10, 6) give the line (−1, 3) to (11, 3).
  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const Item& i : items) {
    if (i.kind != Kind::wall) continue;
    for (const gebaeude::Pt& p : {i.a, i.b}) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  }
  // Without a wall x0 is still +infinity and x1 −infinity, so the test fails. The substitute box
  // then yields the line (−1, 4) to (13, 4).
  if (!(x0 <= x1)) x0 = 0, x1 = 12, y0 = 0, y1 = 8;
  const double y = (y0 + y1) / 2;
  return {x0 - 1, y, x1 + 1, y};
}

SectionLine shown_section_line(const SectionPanelState& s, const Items& items) {
  if (s.line) return *s.line;
  if (s.remembered) return *s.remembered;
  return default_section_line(items);
}

std::vector<std::uint32_t> cut_part_ids(const Items& items, const SectionLine& line) {
  const kontrolle::SectionCut cut =
      kontrolle::compute_section_cut(items, {line.x1, line.y1}, {line.x2, line.y2});
  std::vector<std::uint32_t> ids;
  for (const kontrolle::CutWall& s : cut.walls) {
    // A piece inside an opening counts for the opening, not for its wall. Pieces of wall 3,
    // opening 7 and wall 3 again therefore give 3, 7.
    const std::uint32_t id = s.kind == kontrolle::CutKind::opening ? s.opening : s.wall;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

std::string cut_part_label(const Item& item) {
  return std::string(gebaeude::kind_word(item.kind)) + "  " + padded(item.id);
}

CutPartStatus cut_part_status(const Item& item, const detail_auftrag::DetailOrderQueue& q,
                              const std::function<bool(std::uint32_t)>& proposal_is_current) {
  // The order of the checks is the priority: a result hides a running or queued order for the same
  // item, and a running one hides its queue entry.
  if (auto r = q.results.find(item.id); r != q.results.end()) {
    // An empty callback counts as "not current", so the result then reads "Rückfrage".
    const bool current = proposal_is_current && proposal_is_current(item.id);
    return {r->second.message.empty() && current ? "Prüfen" : "Rückfrage", true};
  }
  if (q.running && q.running->item == item.id) return {"KI arbeitet", false};
  if (std::find(q.queue.begin(), q.queue.end(), item.id) != q.queue.end()) return {"Vorgemerkt", false};
  if (is_opening(item.kind)) return {"Wand " + padded(item.host), false};
  char mm[32];
  // The thickness is stored in metres: 0.175 prints as "175 mm".
  std::snprintf(mm, sizeof mm, "%.0f mm", item.thick * 1000);
  return {mm, false};
}

std::string_view core_material_name(std::optional<int> core, bool concrete_when_unknown) {
  // The flag matters only when no core is given. A given 0 or an unlisted number ends in
  // "Mauerwerk" whatever the flag says.
  if (!core) return concrete_when_unknown ? "Stahlbeton" : "Mauerwerk";
  switch (*core) {
    case 1:
      return "Stahlbeton";
    case 2:
      return "Brettsperrholz";
    case 3:
      return "Stahlständer";
    case 4:
      return "Holz-Beton-Verbund";
    default:
      return "Mauerwerk";
  }
}

std::string_view insulation_name(bool wood_fibre) {
  return wood_fibre ? "Holzfaser" : "Mineralwolle";
}

void select_cut_part(SectionPanelState& s, std::uint32_t id, const Items& shown) {
  // Cleared before the lookup, so an id missing from `shown` leaves no part of the old selection
  // behind.
  s.edit.reset();
  s.part_selected = false;
  s.selected.reset();
  if (const Item* item = find_item(shown, id)) {
    // The copy comes from `shown`, but the panel compares it with the item in the active list.
    // When a proposal's values differ from the stored ones, the apply row therefore appears
    // without any typing.
    s.edit = *item;
    s.part_selected = true;
    s.selected = item->id;
  }
}

grundlage::Result<Items> try_part_heights(const Items& items, const Item& edit) {
  // The edit goes in as a single SetOp. The given list is const, so the tried list exists only in
  // the result until it is raised as a request.
  return umformen::update_dependent_geometry(items, {kern::SetOp{edit}}, true);
}

std::optional<std::string> head_height_line(const Item& edit, const Item& stored) {
  // Any difference from the stored item suppresses the line, not just a changed height. A sill of
  // 0.90 and a height of 1.20 give an upper edge of 2.10.
  if (!(edit == stored) || !is_opening(edit.kind)) return std::nullopt;
  return "Oberkante   +" + raeume::felder::format_length_text(edit.sill + edit.height) +
         " über Fertigfußboden";
}

std::string stored_detail_line(const detail::Spec& spec) {
  const std::optional<int> core =
      spec.system ? std::optional<int>(static_cast<int>(*spec.system)) : std::nullopt;
  char buf[160];
  // The names are string views, which need not end in a null character as %s requires, so they are
  // copied into strings; these temporaries live until the call is over. A longer text would be cut
  // to the buffer size.
  std::snprintf(buf,
                sizeof buf,
                "%s %.0f mm   ·   %s %.0f mm",
                std::string(core_material_name(core, spec.concrete)).c_str(),
                double(spec.core),
                std::string(insulation_name(spec.wood)).c_str(),
                double(spec.insulation));
  return buf;
}

void section_line_heading(const SectionPanelState& s, SectionPanelRequests& requests) {
  pieces::heading("Schnittführung", 16);
  ImGui::SameLine();
  // The state is const here: the caption changes once the caller has acted on the request.
  if (ImGui::SmallButton(s.enlarged ? "Zurück" : "Größer")) requests.toggle_enlarged = true;
}

void cut_parts_heading(const std::vector<std::uint32_t>& cut) {
  pieces::cut_parts_count(cut.size());
}

void section_part_apply_row(Item& edit, const Item& stored, const grundlage::Result<Items>& trial,
                            SectionPanelRequests& requests) {
  // `*trial` is read without a further check, so this relies on the button reporting no click
  // while it is disabled.
  if (pieces::highlighted_apply_button("Höhen anwenden", trial.has_value())) requests.apply_heights = *trial;
  ImGui::SameLine();
  // After this the edit equals the stored item, so the next call no longer shows this row.
  if (pieces::plain_choice_button("Zurücksetzen")) edit = stored;
}

void section_part_fields(Item& e) {
  const double lo = 0, hi = 100;
  ImGui::SetNextItemWidth(110);
  ImGui::DragScalar("Brüstung", ImGuiDataType_Double, &e.sill, 0.01f, &lo, &hi, "%.3f m");
  ImGui::SetNextItemWidth(110);
  if (is_opening(e.kind)) {
    // An opening's width is the distance of its end points; it changes about the centre.
    const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y, length = std::hypot(dx, dy);
    double width = length;
    // A zero length has no direction to widen along and would be a zero divisor below, so the
    // change is ignored then.
    if (ImGui::DragScalar("Breite", ImGuiDataType_Double, &width, 0.005f, &lo, &hi, "%.3f m") && length > 0) {
      // k scales the old span to half the new width. From x = 1 to x = 2 with width 1.2, the
      // centre is 1.5 and k is 0.6, so the ends move to 0.9 and 2.1.
      const double cx = (e.a.x + e.b.x) / 2, cy = (e.a.y + e.b.y) / 2, k = width / length / 2;
      e.a = {cx - dx * k, cy - dy * k};
      e.b = {cx + dx * k, cy + dy * k};
    }
  } else {
    ImGui::DragScalar("Dicke", ImGuiDataType_Double, &e.thick, 0.005f, &lo, &hi, "%.3f m");
  }
  ImGui::SetNextItemWidth(110);
  ImGui::DragScalar("Höhe", ImGuiDataType_Double, &e.height, 0.01f, &lo, &hi, "%.3f m");
}

void show_section_properties(SectionPanelState& s, const gebaeude::Model& model, const Items& items,
                             const Items& shown, const detail_auftrag::DetailOrderQueue& queue,
                             const std::function<bool(std::uint32_t)>& proposal_is_current,
                             SectionPanelRequests& requests) {
  section_line_heading(s, requests);
  if (s.enlarged)
    pieces::add_hint_text(
        "Die rote Linie bestimmt Schnitt und Blickrichtung. Verschiebe sie als Ganzes oder ziehe die "
        "Endpunkte.");
  else
    pieces::add_hint_text("Linie oder Endpunkte ziehen   ·   Shift für 90°");

  SectionLine line = shown_section_line(s, items);
  treppen_ui::SectionCoordinates typed{line.x1, line.y1, line.x2, line.y2};
  std::optional<gebaeude::Axis> pending;
  pieces::framed_group([&] { treppen_ui::section_line_coordinates(typed, pending); });
  // The local line is updated along with the state so that the cut list below already follows the
  // new line. Without `pending`, the state stays untouched and a default line is not stored.
  if (pending) s.line = line = SectionLine{pending->a.x, pending->a.y, pending->b.x, pending->b.y};
  ImGui::Dummy(ImVec2(0, 6));

  const std::vector<std::uint32_t> cut = cut_part_ids(items, line);
  cut_parts_heading(cut);
  if (cut.empty()) pieces::secondary_label("Die Linie trifft keine Wand.");
  // The click is acted on after the loop, so all rows of this pass are drawn with the same
  // selection.
  std::optional<std::uint32_t> clicked;
  for (std::uint32_t id : cut) {
    const Item* item = find_item(items, id);
    if (!item) continue;
    if (cut_part_row(
            *item, s.part_selected && s.selected == id, cut_part_status(*item, queue, proposal_is_current)))
      clicked = id;
  }
  if (clicked) select_cut_part(s, *clicked, shown);

  // Looked up in the active list, not among the cut ids: a selected part keeps its fields when the
  // line moves off it, and loses them when it leaves the list.
  const Item* stored = s.part_selected && s.selected ? find_item(items, *s.selected) : nullptr;
  if (!stored) return;
  ImGui::Dummy(ImVec2(0, 6));
  pieces::heading(std::string(gebaeude::kind_word(stored->kind)) + " " + padded(stored->id), 14);
  if (s.edit) {
    Item& e = *s.edit;
    section_part_fields(e);
    // Three cases follow: an unchanged opening shows its upper edge, a changed part of any kind
    // gets the trial and the apply row, and an unchanged wall shows nothing.
    if (auto head = head_height_line(e, *stored)) {
      pieces::secondary_label(*head);
    } else if (!(e == *stored)) {
      // Tried again in every call while the edit differs, so message and button match the current
      // values.
      const grundlage::Result<Items> trial = try_part_heights(items, e);
      if (!trial) pieces::coloured_text(trial.error().text, 12, pieces::kWarning);
      section_part_apply_row(e, *stored, trial, requests);
    }
  }
  // Based on the stored item, so unapplied edits do not affect it. Without figures the junction
  // button below is not reached; a door ends here without a hint.
  const std::optional<detail::Basis> construction = gebaeude::wall_figures(items, stored->id);
  if (!construction) {
    if (stored->kind != Kind::door)
      pieces::secondary_label("Für diesen Aufbau ist keine passende Vorlage hinterlegt.");
    return;
  }
  ImGui::Dummy(ImVec2(0, 4));
  const auto proposal = queue.results.find(stored->id);
  if (proposal != queue.results.end())
    pieces::heading(proposal->second.ai ? "KI-Vorschlag" : "Eigener Entwurf", 13, pieces::kAccent);
  else
    pieces::secondary_label(stored_detail_line(detail::lookup_detail_record(model, *construction)));
  // Both buttons raise the same request; a proposal only changes caption and style.
  if (proposal != queue.results.end()
          ? pieces::highlighted_apply_button("Änderungen prüfen", true, ImGui::GetContentRegionAvail().x)
          : pieces::plain_choice_button("Anschluss bearbeiten", ImGui::GetContentRegionAvail().x))
    requests.open_junction = stored->id;
}

}  // namespace ortval::schnitt
