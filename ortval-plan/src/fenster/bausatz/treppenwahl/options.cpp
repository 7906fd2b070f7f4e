/*
 * Edits a landing stair in place through ImGui rows and builds the texts its closed combo boxes
 * show. show_multiflight_stair_options lays out the whole form: a new riser count passes through
 * set_turn_risers, and the resulting count then bounds the landing field drawn after it. Bodies
 * are held by id and looked up whenever a label is needed, so a body that has gone changes the
 * text and leaves no stale pointer. The storey pair and free body boxes work apart from the form
 * and report a choice through a reference or the return value.
 */
#include "ortval-plan/src/fenster/bausatz/treppenwahl/options.hpp"
#include "ortval-plan/src/fenster/bausatz/wahl/choices.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/stair_rows.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"

namespace ortval::treppenwahl {
namespace {

using usize = std::size_t;

const ImU32 hint = look::col32(look::muted);
const ImU32 ink = look::col32(look::text_navy);

// Gives the first body with this id, or null. The pointer leads into the caller's vector and holds
// only until that vector changes.
const baukoerper::Body* body_named(const std::vector<baukoerper::Body>& bodies, const std::string& id) {
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](const baukoerper::Body& b) { return b.id == id; });
  return it == bodies.end() ? nullptr : &*it;
}

// A size of 0 keeps the window's current scale. Any size above 0 ends with the scale at 1, so a
// scale the caller had set does not survive the call.
void hint_label(const char* text, float size = 0) {
  if (size > 0) ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, hint);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text);
  ImGui::PopStyleColor();
  if (size > 0) ImGui::SetWindowFontScale(1);
}

// The value goes to ImGui as a 64-bit integer, so this relies on size_t being that wide.
// AlwaysClamp applies lo and hi to typed numbers as well as dragged ones.
bool whole_number(const char* id, usize& value, usize lo, usize hi) {
  ImGui::SetNextItemWidth(70);
  return look::drag_scalar(
      id, ImGuiDataType_U64, &value, 0.25f, &lo, &hi, "%llu", ImGuiSliderFlags_AlwaysClamp);
}

// The width is set from the label because a selectable of width 0 would fill the rest of the row
// and leave no room for the choices beside it.
bool choice(const char* label, bool chosen) {
  return look::selectable(label, chosen, 0, ImVec2(ImGui::CalcTextSize(label).x + 4, 0));
}

}  // namespace

// Clamping comes first so that the unsigned count − 3 cannot wrap: a count of 2 is taken as 6 and
// gives 3 … 3, a count of 17 gives 3 … 14.
std::pair<usize, usize> landing_riser_range(usize count) {
  const usize c = std::clamp<usize>(count, min_turn_risers, max_turn_risers);
  return {3, c - 3};
}

void set_turn_risers(baukoerper::Turn& t, usize count) {
  t.count = std::clamp<usize>(count, min_turn_risers, max_turn_risers);
  // Integer division, so 17 risers give 8. From 6 risers on, the half lies within
  // landing_riser_range: 7 gives 3 in 3 … 4.
  t.first = t.count.value / 2;
}

void rotate_landing_entry(baukoerper::Turn& t) {
  // Directions run 0 to 3 and wrap, so a turn from 3 leads back to 0.
  t.direction = (t.direction.value + 1) % 4;
}

std::string turn_target_text(const baukoerper::Turn& t, const std::vector<baukoerper::Body>& bodies) {
  const baukoerper::Body* b = body_named(bodies, t.host);
  return "Bis   ·   " + (b ? b->label : std::string());
}

std::string turn_start_text(const baukoerper::Turn& t, const std::vector<baukoerper::Body>& bodies) {
  // A missing base and an empty one both mean no start body; the options form uses the same test
  // to decide on the start level row.
  const baukoerper::Body* b = t.base && !t.base->empty() ? body_named(bodies, *t.base) : nullptr;
  return "Von   ·   " + (b ? b->label : std::string("Freie Kote"));
}

std::string storey_pair_text(const gebaeude::House& house, std::size_t lower) {
  return gebaeude::datum_storey_name(house.datum, lower) + "  →  " +
         gebaeude::datum_storey_name(house.datum, lower + 1);
}

void show_stair_storey_pair(bool enabled, const gebaeude::House& house, std::size_t& lower) {
  ImGui::BeginDisabled(!enabled);
  ImGui::SetNextItemWidth(123);
  if (look::begin_combo("##Treppenpaar", storey_pair_text(house, lower).c_str())) {
    // The disabled scope stops the pointer; a choice that still arrives (keyboard) is ignored here too.
    std::optional<std::size_t> slot = lower;
    // The list works on a copy of lower, which is written back only for a reported choice that
    // holds a slot while the box is enabled.
    if (wahl::storey_pair_choices(house, slot) && enabled && slot) lower = *slot;
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
}

std::optional<std::size_t> show_free_body_choice(const std::vector<baukoerper::Body>& bodies,
                                                 std::size_t chosen, const projekt::Book& model) {
  std::optional<std::size_t> picked;
  ImGui::SetNextItemWidth(208);
  const std::string closed = chosen < bodies.size() ? bodies[chosen].label : std::string("Körper wählen");
  if (look::begin_combo("##freier_baukoerper_auswahl", closed.c_str())) {
    for (const auto& e : gebaeude::free_body_pick_list(bodies, model)) {
      // The pushed value keeps entries apart for ImGui even when two bodies carry the same label.
      ImGui::PushID(static_cast<int>(e.value));
      if (look::selectable(e.text.c_str(), e.value == chosen) && e.value != chosen) picked = e.value;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  return picked;
}

void show_turn_form_row(baukoerper::Turn& t) {
  if (choice("L-Treppe", t.form == baukoerper::TurnForm::L)) t.form = baukoerper::TurnForm::L;
  ImGui::SameLine();
  if (choice("U-Treppe", t.form == baukoerper::TurnForm::U)) t.form = baukoerper::TurnForm::U;
  ImGui::SameLine();
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine();
  if (choice("Rechts", t.right)) t.right = true;
  ImGui::SameLine();
  if (choice("Links", !t.right)) t.right = false;
}

void show_multiflight_stair_options(baukoerper::Turn& t, bool existing, bool& remove,
                                    const std::vector<baukoerper::Body>& bodies, const projekt::Book& model) {
  ImGui::Dummy(ImVec2(300, 0));
  show_turn_form_row(t);

  const float box = std::max(ImGui::GetContentRegionAvail().x - 8, 60.0f);
  ImGui::SetNextItemWidth(box);
  if (look::begin_combo("##mehrlauf_ziel", turn_target_text(t, bodies).c_str())) {
    for (const auto& e : gebaeude::stair_target_pick_list(bodies, model)) {
      ImGui::PushID(e.value.c_str());
      if (look::selectable(e.text.c_str(), e.value == t.host)) t.host = e.value;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  ImGui::SetNextItemWidth(box);
  if (look::begin_combo("##mehrlauf_start", turn_start_text(t, bodies).c_str())) {
    int k = 0;
    // The list depends on t.host, so a target picked just above already shapes the start choices
    // in this frame.
    for (const auto& e : gebaeude::stair_start_pick_list(bodies, t.host, model)) {
      ImGui::PushID(k++);
      if (look::selectable(e.text.c_str(), e.value == t.base)) t.base = e.value;
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  if (!t.base || t.base->empty())
    rahmen::labelled_option_row("Antritt ab Projekt-Null", t.start_z, -500, 2000);

  hint_label("Steigungen");
  ImGui::SameLine();
  // The field edits a copy so that the count changes only through set_turn_risers, which moves the
  // landing with it. Going from 20 risers with the landing at 15 down to 10 sets it to 5, within 3
  // … 7; writing the count alone would leave 15.
  usize count = t.count.value;
  if (whole_number("##steigungen", count, min_turn_risers, max_turn_risers)) set_turn_risers(t, count);
  ImGui::SameLine();
  hint_label("bis Podest");
  ImGui::SameLine();
  // Read after the count field, so the range fits a count changed in this frame.
  const auto [lo, hi] = landing_riser_range(t.count);
  whole_number("##podest", t.first.value, lo, hi);

  rahmen::labelled_option_row("Auftritt", t.going, 0.11, 0.6);
  rahmen::labelled_option_row("Laufbreite", t.width, 0.4, 3.0);
  rahmen::labelled_option_row("Podesttiefe", t.landing, 0.4, 4.0);
  // The gap is shown for the U form only; switching to L hides the row and keeps the value for a
  // later switch back.
  if (t.form == baukoerper::TurnForm::U) rahmen::labelled_option_row("Laufabstand", t.gap, 0, 2.0);
  rahmen::labelled_option_row("Freiraum über Stufe", t.head, 0.5, 4.0);
  stuecke::show_guard_row(t.guard);
  ImGui::Separator();

  const auto& fonts = plattform::gui::fonts();
  if (fonts.semi) ImGui::PushFont(fonts.semi);
  // Worked out after PushFont, since the quotient needs the base size of the font now in use.
  ImGui::SetWindowFontScale(13.0f / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, ink);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted("Podesteintritt");
  ImGui::PopStyleColor();
  ImGui::SetWindowFontScale(1);
  if (fonts.semi) ImGui::PopFont();
  ImGui::SameLine();
  if (look::button("90° drehen")) rotate_landing_entry(t);
  rahmen::xy_coordinate_row(t.pivot.x, t.pivot.y);
  hint_label("Klick im Grundriss setzt die Mitte am Podesteintritt.", 12);
  // The box only sets the flag; the stair itself is not touched here.
  if (existing) look::checkbox("Treppe mit Öffnung entfernen", &remove);
}

}  // namespace ortval::treppenwahl
