/*
 * Draws the correction of one opening hint anew each frame and returns what the user chose. The
 * entered value goes through `correct_opening` on every call, so the dialog state holds just the
 * hint and the value, while the proposal lives for one frame. Either the refusal text or the
 * preview of the result is shown, and the button row then decides whether that frame's proposal is
 * handed to the caller. The working items and the model are read here, not changed; carrying out
 * the returned action is left to the caller.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/korrektur/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ortval-plan/src/fenster/bausatz/eingabezeilen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/closures.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/opening_preview.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/discard_rows.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::ausgabe {

namespace {

using gebaeude::Item;
using gebaeude::Kind;

const ImU32 grey = look::col32(look::muted);
const ImU32 teal = look::col32(look::teal);
const ImVec4 warning_red = look::vec4(look::warning_red);

// Linear search by id. The result points into `items`, so it holds only as long as that list is
// neither changed nor destroyed; null means no item has the id.
const Item* find_item(const gebaeude::Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// A model without a house has just storey 0, and that is the working list itself; a higher index
// gives null. With a house the choice is left to `storey_items_of`. Callers must test for null.
const gebaeude::Items* hint_list(const projekt::Book& model, const gebaeude::Items& working,
                                 std::size_t storey) {
  if (!model.house) return storey == 0 ? &working : nullptr;
  return gebaeude::storey_items_of(*model.house, working, storey);
}

// The host wall and the corrected opening, fitted into a small field.
void small_plan(const gebaeude::Items& items, const Item& opening) {
  const ImVec2 size(260, 90);
  const ImVec2 o = ImGui::GetCursorScreenPos();
  ImGui::Dummy(size);
  const Item* wall = find_item(items, opening.host);
  // When the host wall is not in the list, the opening's own extent sets the frame and the wall
  // line is left out.
  const Item& frame_of = wall ? *wall : opening;
  const double min_x = std::min(frame_of.a.x, frame_of.b.x), max_x = std::max(frame_of.a.x, frame_of.b.x);
  const double min_y = std::min(frame_of.a.y, frame_of.b.y), max_y = std::max(frame_of.a.y, frame_of.b.y);
  // Ten pixels stay free on each side. The floor of 0.5 avoids a division by zero for a wall along
  // one axis: with extents 4 by 0 the candidates are 240 / 4 = 60 and 70 / 0.5 = 140, so the scale
  // is 60.
  const double scale =
      std::min((size.x - 20) / std::max(max_x - min_x, 0.5), (size.y - 20) / std::max(max_y - min_y, 0.5));
  auto at = [&](gebaeude::Pt p) {
    return ImVec2(o.x + 10 + float((p.x - min_x) * scale), o.y + 10 + float((p.y - min_y) * scale));
  };
  ImDrawList* dl = ImGui::GetWindowDrawList();
  if (wall) dl->AddLine(at(wall->a), at(wall->b), grey, std::max(2.0f, float(wall->thick * scale)));
  dl->AddLine(at(opening.a), at(opening.b), teal, 4.0f);
}

}  // namespace

const char* correction_rule(bool door) {
  return door ? "Die Türmitte bleibt fest. Beide Laibungen verschieben sich gleich weit."
              : "Der Sturz bleibt fest. Das Fenster wird niedriger. Die Sohlbank wandert nach oben.";
}

CorrectionFrame correction_dialog(CorrectionDialog& d, const gebaeude::Items& working,
                                  const projekt::Book& model) {
  CorrectionFrame out;
  const gebaeude::Items* list = hint_list(model, working, d.hint.storey);
  // A vanished item or storey leaves `item` null; `door` is then false, so the window rule and the
  // sill target apply.
  const Item* item = list ? find_item(*list, d.hint.id) : nullptr;
  const bool door = item && item->kind == Kind::door;
  ImGui::TextUnformatted((gebaeude::storey_label(model, d.hint.storey) + "    /    " + d.hint.text).c_str());
  ImGui::TextWrapped("%s", correction_rule(door));
  const std::uint32_t target = door ? model.meta.door_mm : model.meta.sill_mm;
  eingabezeilen::show_opening_target_row(
      door, d.value_mm, korrektur::format_mm_text(target / 1000.0) + " mm", target);
  auto proposal = korrektur::correct_opening(working, model, d.hint, d.value_mm);
  const Item* corrected = nullptr;
  if (!proposal) {
    ImGui::TextColored(warning_red, "%s", proposal.error().text.c_str());
  } else {
    // The list is taken from the proposal's own model and items, so the plan shows the state after
    // adoption. `after` and `corrected` may point into the proposal and are therefore used up
    // before it is moved from further down.
    const gebaeude::Items* after = hint_list(proposal->model, proposal->items, d.hint.storey);
    corrected = after ? find_item(*after, d.hint.id) : nullptr;
    if (corrected) small_plan(*after, *corrected);
    ImGui::TextWrapped("%s", proposal->summary.c_str());
    const auto hints = korrektur::opening_target_hints(proposal->items, proposal->model);
    ImGui::TextWrapped("%s",
                       (std::to_string(hints.size()) +
                        " Hinweise nach Übernahme. Grundriss, Mengen und Modell ändern sich gemeinsam.")
                           .c_str());
    // A target of 0 suppresses the note. With a target of 900 a value of 850 shows it, while 900
    // itself does not.
    if (target > 0 && d.value_mm < target)
      ImGui::TextUnformatted("Dieses Maß liegt weiterhin unter dem Projektziel.");
    if (item && corrected) stuecke::draw_opening_preview(*item, *corrected);
  }
  // Stays empty after a refusal, so the button row receives no proposal to hand over.
  std::optional<korrektur::CorrectionProposal> computed;
  if (proposal) computed = std::move(*proposal);
  bool discard = false;
  zeilen::correction_discard_row(discard, computed, out.proposal, [] {
    return knoepfe::enabled_choice_button(true, knoepfe::ClosureButton::opening_correction).clicked;
  });
  // Discarding wins if both results arrive in the same frame.
  if (discard)
    out.action = CorrectionAction::discard;
  else if (out.proposal)
    out.action = CorrectionAction::adopt;
  return out;
}

}  // namespace ortval::ausgabe
