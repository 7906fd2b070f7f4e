/*
 * Lists the bodies of a read IFC model, shows the selected one in detail and offers to adopt a
 * simple wall into the plan. Rows and detail share the camera's selection, an index into the
 * model's bodies, and the flag adoption_confirm. plan_wall_adoption works out the stage from the
 * current document without changing it; show_ifc_element_detail calls it each frame and draws the
 * matching texts and buttons. Only the final button leads to adopt_planned_wall, which commits the
 * item list prepared by that plan. Changing the selection clears the flag, so a confirmation does
 * not carry over to another body.
 */
#include "ortval-plan/src/fenster/tafeln/ausgabe/ifc/modell/tafel/tafel.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/ifc/modell/candidate.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::ausgabe {
namespace {

constexpr look::Rgb secondary = look::muted, header_colour = look::teal, ink = look::text_navy,
                    new_wall_colour = look::new_wall_teal, error_colour = look::warning_red,
                    hover_fill = look::pale_teal;

ImU32 u32(look::Rgb c) {
  return IM_COL32(c.r, c.g, c.b, 255);
}

// Ids, counts and sentences: 12-point text, wrapped at the panel's edge.
void secondary_text(const std::string& text, look::Rgb colour = secondary) {
  stuecke::coloured_text(text, 12, colour);
}

// A 12-point grid cell, never wrapped: its column takes the width of its text.
void secondary_cell(const std::string& text) {
  // The window scale multiplies the font's own size, so a 16-point font needs 0.75 to give 12. It
  // is set back to 1 afterwards, or later texts of the window would shrink too.
  ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
  // The text goes through "%s", so a percent sign in it is not read as a format.
  ImGui::TextColored(look::vec4(secondary), "%s", text.c_str());
  ImGui::SetWindowFontScale(1);
}

void semibold(std::string text, float size, look::Rgb colour = ink) {
  look::RichText rich = look::semibold_ink_text(std::move(text), size);
  rich.colour = colour;
  look::show_rich_text(rich);
}

std::string fixed3(double v) {
  return grundlage::text::decimal_comma(v, 3);
}

bool is_adoptable_wall_class(const std::string& cls) {
  // Exact comparison: the class name must be in capitals, and other kinds of wall are not offered.
  return cls == "IFCWALL" || cls == "IFCWALLSTANDARDCASE" || cls == "IFCWALLELEMENTEDCASE";
}

std::string body_label(const ifc::IfcBody& body) {
  return body.name.empty() ? body.class_ : body.name;
}

}  // namespace

// Each entry pairs a body's index in the model with a pointer to it, so a selection stays right
// whatever the filter leaves out. The pointers hold only as long as the model's body list is
// neither changed nor replaced.
std::vector<ElementEntry> listed_ifc_elements(const ifc::IfcModel& model, unsigned filter) {
  std::vector<ElementEntry> out;
  for (std::size_t i = 0; i < model.bodies.size(); ++i)
    if (ifc::body_in_filter(model.bodies[i].class_, filter)) out.emplace_back(i, &model.bodies[i]);
  return out;
}

void draw_ifc_element_rows(std::size_t first, std::size_t last, const std::vector<ElementEntry>& entries,
                           ReferenceViewState& state) {
  // Rows run from `first` up to but not including `last`; a `last` beyond the list is cut, so a
  // caller may pass a rounded-up range.
  last = std::min(last, entries.size());
  ImFont* font = ImGui::GetFont();
  for (std::size_t r = first; r < last; ++r) {
    const auto& [index, body] = entries[r];
    // All rows use the label "##zeile"; the pushed row number keeps their ImGui ids apart.
    ImGui::PushID(int(r));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const bool clicked = ImGui::InvisibleButton("##zeile", ImVec2(width, 22));
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (ImGui::IsItemHovered()) {
      list->AddRectFilled(at, ImVec2(at.x + width, at.y + 22), u32(hover_fill), 4);
      ImGui::SetTooltip("%s   ·   %s", body->class_.c_str(), body_label(*body).c_str());
    }
    const std::string number = "#" + std::to_string(body->step_id);
    // The text is centred in the row of 22 points: size 11 starts 5.5 below the top. Labels begin
    // at a fixed 62, so they line up whatever the length of the number.
    list->AddText(font, 11, ImVec2(at.x + 4, at.y + (22 - 11) / 2.0f), u32(secondary), number.c_str());
    const std::string label = body_label(*body);
    list->AddText(font, 12, ImVec2(at.x + 62, at.y + (22 - 12) / 2.0f), u32(ink), label.c_str());
    if (clicked) {
      // Stores the index in the model, not the row number `r`, which changes with the filter.
      state.camera.selected = index;
      state.adoption_confirm = false;
    }
    ImGui::PopID();
  }
}

void draw_element_detail_header(const ifc::IfcBody& body) {
  semibold("#" + std::to_string(body.step_id) + "   " + body.class_, 14, header_colour);
}

// Measures existing walls in the candidate's own frame: `offset` is the signed distance from its
// axis, `along` the position on it. For a candidate from (0, 0) to (4, 0), 0.2 thick, a wall from
// (3, 0.1) to (6, 0.1), 0.3 thick, lies 0.1 off, below the limit of 0.2499, and overlaps by 4 − 3
// = 1, so it is found.
bool find_parallel_wall(const gebaeude::Items& items, const gebaeude::Item& candidate) {
  const double ex = candidate.b.x - candidate.a.x, ey = candidate.b.y - candidate.a.y;
  const double length = std::hypot(ex, ey);
  // Written as a negation so that a length that is not a number is rejected along with zero; the
  // division below needs a positive one.
  if (!(length > 0)) return false;
  const double dx = ex / length, dy = ey / length;
  auto offset = [&](const gebaeude::Pt& p) {
    return dx * (p.y - candidate.a.y) - dy * (p.x - candidate.a.x);
  };
  auto along = [&](const gebaeude::Pt& p) { return dx * (p.x - candidate.a.x) + dy * (p.y - candidate.a.y); };
  for (const gebaeude::Item& it : items) {
    if (it.kind != gebaeude::Kind::wall) continue;
    const double sp = offset(it.a), sq = offset(it.b);
    // Parallel means that both ends have the same distance from the axis to within 0.0005. A
    // distance that is not a number fails the test and skips the wall.
    if (!(std::fabs(sp - sq) <= 5e-4)) continue;
    // The bodies must overlap across the axis by at least 0.0001, so walls that merely touch face
    // to face do not count.
    if (!(std::fabs(sp) <= (it.thick + candidate.thick) / 2 - 1e-4)) continue;
    double tp = along(it.a), tq = along(it.b);
    // With one end undefined the other stands for both; the wall shrinks to a point, its overlap
    // is at most zero and it is not reported.
    if (std::isnan(tp)) tp = tq;
    if (std::isnan(tq)) tq = tp;
    // The shared stretch is cut to the candidate's length. A wall that begins just where the
    // candidate ends gives 0, and one further off gives a negative value.
    const double overlap = std::min(std::max(tp, tq), length) - std::max(std::min(tp, tq), 0.0);
    if (overlap > 5e-4) return true;
  }
  return false;
}

WallAdoption plan_wall_adoption(const app::EditorState& state, const ifc::IfcModel& model,
                                const ifc::IfcBody& body, bool confirming) {
  using Stage = WallAdoption::Stage;
  WallAdoption out;
  if (!is_adoptable_wall_class(body.class_)) return out;
  // Asked before the shape, because with a doubtful unit no measure of the body can be relied on.
  if (model.scale_warning) {
    out.stage = Stage::unit_warning;
    out.text = "Bitte die Längeneinheit in der Quelldatei prüfen.";
    return out;
  }
  const auto candidate = ifc::find_wall_candidate(body);
  if (!candidate) {
    out.stage = Stage::not_simple;
    out.text = "Nur gerade, rechteckige Vollwände ohne Öffnungen sind übernehmbar.";
    return out;
  }
  const gebaeude::Item wall = gebaeude::item_from_input(*candidate);
  out.measures = "L " + fixed3(std::hypot(wall.b.x - wall.a.x, wall.b.y - wall.a.y)) + "   ·   B " +
                 fixed3(wall.thick) + "   ·   H " + fixed3(wall.height) + " m";
  const auto& house = state.document.model.house;
  const std::size_t storey = projekt::active_storey(state.document.model);
  const double elevation = bezug::active_storey_elevation(house);
  out.storey = gebaeude::storey_label(state.document.model, storey);

  // Set ahead for the next three checks, which then only need to add their text.
  out.stage = Stage::guarded;
  if (state.project_view.open_proposal || state.project_view.assistant_order) {
    out.text = "Bitte zuerst den laufenden Entwurf abschließen.";
    return out;
  }
  // The body's lowest Z must meet the active storey to within 0.0001: at a storey height of 2.8 an
  // underside of 2.80005 passes, while 2.801 does not.
  if (!(std::fabs(body.min[2] - elevation) <= 1e-4)) {
    out.text = "Unterkante stimmt nicht mit dem aktiven Geschoss überein.";
    return out;
  }
  if (find_parallel_wall(state.document.items, wall)) {
    out.text = "Hier steht bereits eine parallele Wand.";
    return out;
  }
  // The trial insertion below runs only once the user has asked for the confirmation.
  if (!confirming) {
    out.stage = Stage::offer;
    return out;
  }
  // The highest id in use goes in so that the new wall gets one of its own. The result is a
  // separate list; the document stays as it is until adopt_planned_wall.
  auto added = kern::apply_item_ops(
      state.document.items, {kern::AddOp{wall}}, gebaeude::highest_item_id(house, state.document.items));
  if (added) {
    // The validated list replaces the trial list, and a refusal is put into the same variable, so
    // one branch below reports either error.
    if (auto checked = app::validate_object_list(state, std::move(*added)))
      added = std::move(*checked);
    else
      added = std::unexpected(checked.error());
  }
  if (!added) {
    out.stage = Stage::refused;
    out.text = added.error().text;
    return out;
  }
  out.stage = Stage::confirm;
  // The new wall is taken to be the last item, as adopt_planned_wall does too; insertion and
  // validation must keep it there. The reference is used up before the list is moved away.
  const gebaeude::Item& made = added->back();
  out.axis = "Achse (" + fixed3(made.a.x) + " / " + fixed3(made.a.y) + ") bis (" + fixed3(made.b.x) + " / " +
             fixed3(made.b.y) + ") m. IFC-Y ist gespiegelt. Neue ID, ohne Materialien oder Verknüpfung.";
  out.items = std::move(*added);
  return out;
}

bool apply_adopted_items(app::EditorState& state, gebaeude::Items items) {
  // A refused commit shows its message as a notice, and false tells the caller to skip the
  // selection and the success notice.
  if (auto ok = app::apply_checked_change(state, std::move(items)); !ok) {
    app::show_status_notice(state, ok.error().text, 1);
    return false;
  }
  return true;
}

bool adopt_planned_wall(app::EditorState& state, const WallAdoption& adoption) {
  // Only a plan in the confirm stage carries a checked list; other stages are turned away before
  // the document is touched.
  if (adoption.stage != WallAdoption::Stage::confirm || adoption.items.empty()) return false;
  // Read beforehand, but selected only after the commit, when the document contains that id.
  const std::uint32_t id = adoption.items.back().id;
  if (!apply_adopted_items(state, adoption.items)) return false;
  // Committing refreshes the plan field and its cached picture.
  auswahl::select_plan_element(state, id);
  app::show_status_notice(state, "Wand in " + adoption.storey + " übernommen. Rückgängig mit Strg+Z.", 0);
  return true;
}

void show_ifc_element_detail(app::EditorState& state, ReferenceViewState& view, float width) {
  // The index is checked against the current model before it is used, so a selection without a
  // matching body draws nothing.
  if (!view.model || !view.camera.selected || *view.camera.selected >= view.model->bodies.size()) return;
  const ifc::IfcModel& model = *view.model;
  const ifc::IfcBody& body = model.bodies[*view.camera.selected];
  ImGui::PushItemWidth(width);
  draw_element_detail_header(body);
  if (!body.name.empty()) semibold(body.name, 13);
  secondary_text(body.global_id);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("IFC GlobalId");
  secondary_text(std::to_string(body.triangles.size()) + " Dreiecke  ·  " +
                 std::to_string(body.opening_count) + " Öffnungen");
  stuecke::spaced_separator(6);
  semibold("Weltgrenzen in m", 12);
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(13 / 2.0f, 2));
  // EndTable belongs inside the branch: ImGui expects it only when BeginTable returned true.
  if (ImGui::BeginTable("##grenzen", 3, ImGuiTableFlags_SizingFixedFit)) {
    for (const char* head : {"Achse", "Von", "Bis"}) {
      ImGui::TableNextColumn();
      secondary_cell(head);
    }
    const char* axes[] = {"X", "Y", "Z"};
    for (int d = 0; d < 3; ++d) {
      // No call starts a row: after the third column TableNextColumn wraps to the next one.
      ImGui::TableNextColumn();
      semibold(axes[d], 12);
      ImGui::TableNextColumn();
      secondary_cell(fixed3(body.min[d]));
      ImGui::TableNextColumn();
      secondary_cell(fixed3(body.max[d]));
    }
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
  stuecke::spaced_separator(6);
  if (look::button("Zur Bauteilliste")) {
    view.camera.selected.reset();
    view.adoption_confirm = false;
    // This early return needs its own pop, or the item width would stay on ImGui's stack.
    ImGui::PopItemWidth();
    return;
  }

  using Stage = WallAdoption::Stage;
  // Planned anew each frame, so the stage follows changes in the document. Once a wall is adopted,
  // the next frame normally finds it as the parallel wall and shows that text instead of the
  // offer.
  const WallAdoption adoption = plan_wall_adoption(state, model, body, view.adoption_confirm);
  switch (adoption.stage) {
    case Stage::not_a_wall:
      break;
    case Stage::unit_warning:
      secondary_text(adoption.text, error_colour);
      view.adoption_confirm = false;
      break;
    case Stage::not_simple:
      secondary_text(adoption.text);
      break;
    // Covers guarded, offer, refused and confirm, which all have measures to show.
    default: {
      ImGui::Dummy(ImVec2(0, 5));
      semibold("Wand im Grundriss", 13);
      secondary_text(adoption.measures);
      if (adoption.stage == Stage::guarded) {
        secondary_text(adoption.text);
        // Clearing the flag means that, once the obstacle is gone, the user starts again at the
        // offer and not in an open confirmation.
        view.adoption_confirm = false;
        break;
      }
      if (adoption.stage == Stage::offer) {
        if (look::button("Übernahme prüfen …")) view.adoption_confirm = true;
        break;
      }
      if (adoption.stage == Stage::refused) {
        secondary_text(adoption.text, error_colour);
      } else {
        semibold(adoption.storey + "  ·  Eine neue Wand", 12, new_wall_colour);
        secondary_text(adoption.axis);
        ImGui::PushStyleColor(ImGuiCol_Button, look::vec4(new_wall_colour));
        ImGui::PushStyleColor(ImGuiCol_Text, look::vec4(look::white));
        ImFont* semi = plattform::gui::fonts().semi;
        if (semi) ImGui::PushFont(semi);
        // Set after the push, because GetFont then returns the semibold font and the scale must
        // fit its size.
        ImGui::SetWindowFontScale(12 / ImGui::GetFont()->FontSize);
        const bool adopt = look::button("Wand übernehmen");
        ImGui::SetWindowFontScale(1);
        if (semi) ImGui::PopFont();
        ImGui::PopStyleColor(2);
        if (adopt) {
          // The result is not needed: a failure has already shown its notice, and the confirmation
          // ends either way.
          adopt_planned_wall(state, adoption);
          view.adoption_confirm = false;
        }
      }
      // Reached only from refused and confirm, as guarded and offer leave the switch earlier.
      if (look::button("Abbrechen")) view.adoption_confirm = false;
    }
  }
  ImGui::PopItemWidth();
}

}  // namespace ortval::ausgabe
