/*
 * Draws the pane's section box button and its settings window and turns the settings into the
 * values the 3D picture is drawn with. All state lives in the SceneWindow: the window's body edits
 * `section` and `treatment` in place, and update_scene_uniform copies them into the uniform.
 * Limits are kept in model coordinates and are shifted to the scene origin only on the way into
 * the uniform. A missing limit is a NaN, which the comparisons here have to allow for. An edit,
 * like a changed uniform, drops a pending pick, because that pick belongs to the previous picture.
 */
#include "ortval-plan/src/fenster/bausatz/raumansicht/section_box.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/fenster/bausatz/eingabezeilen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/rich_text.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::raumansicht {

namespace {

bool gpu_scene_ready(const SceneWindow& p) {
  return !p.failed && !p.cpu_mode && p.built && p.built->handle;
}

// Null also when an item is selected but its id is not among the shown items, so callers need only
// one test.
const gebaeude::Item* selected_item(const app::EditorState& s) {
  if (!s.project_view.selection.item) return nullptr;
  for (const gebaeude::Item& it : app::shown_items(s))
    if (it.id == *s.project_view.selection.item) return &it;
  return nullptr;
}

bool is_component(const gebaeude::Item& it) {
  return it.kind == gebaeude::Kind::wall || it.kind == gebaeude::Kind::door ||
         it.kind == gebaeude::Kind::window;
}

// The active storey's floor as the 3D view lifts it: its elevation plus the spread per storey index.
double active_base(const app::EditorState& s) {
  // Example: storey index 1 at elevation 3.0 with a spread of 2 gives 3.0 + 2 * 1 = 5.0. A
  // negative spread counts as 0, and without a house the base is 0.
  if (!s.document.model.house) return 0;
  const std::size_t n = s.document.model.house->active;
  return bezug::storey_elevation(*s.document.model.house, n) +
         std::max(double(storey_spread(s.view)), 0.0) * double(n);
}

// A stored limit outside the model widens the shown range on its side; a missing one shows the bound.
void show_axis_rows(SectionBox& box, const ModelBox& model) {
  const char* names[3] = {"X", "Y", "Z"};
  // NaN is unequal even to itself, so a plain != would report an edit in each frame for a missing
  // limit and switch the box on without the user touching it.
  const auto differs = [](double a, double b) {
    return std::isnan(a) != std::isnan(b) || (!std::isnan(a) && a != b);
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const double lo = box.lo[k], hi = box.hi[k];
    // Example: a model from 0 to 10 with a stored low limit of -3 gives a row from -3 to 10, so
    // the stored value stays reachable.
    const double from = std::isnan(lo) ? model.lo[k] : std::min(model.lo[k], lo);
    const double to = std::isnan(hi) ? model.hi[k] : std::max(model.hi[k], hi);
    // The row works on copies. Only a real change is written back, so drawing the row leaves the
    // limits as they are and the box switched off if it was off.
    double min_copy = lo, max_copy = hi;
    eingabezeilen::show_axis_range_row(names[k], box.active, from, to, to - from, min_copy, max_copy);
    if (differs(min_copy, lo) || differs(max_copy, hi)) {
      box.active = true;
      box.lo[k] = min_copy;
      box.hi[k] = max_copy;
    }
  }
}

void show_section_box_options(SceneWindow& p, const ModelBox& model, const app::EditorState& s,
                              const gebaeude::Item* selected) {
  SectionBox& box = p.section;
  ImFont* small = plattform::gui::fonts().small;  // 12 points
  // Push and pop hang on the same pointer, which does not change in between; the font stack stays
  // balanced even without a small font.
  if (small) ImGui::PushFont(small);
  look::checkbox("Aktiv", &box.active);
  if (small) ImGui::PopFont();
  ImGui::SameLine();
  if (look::small_button("Gesamt")) place_box_on_model(box, model);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Box um das ganze Modell legen");
  ImGui::SameLine();
  ImGui::BeginDisabled(!s.document.model.house);
  if (look::small_button("Geschoss")) place_box_on_storey(box, model, s);
  ImGui::EndDisabled();
  // ImGui reports a disabled item as not hovered unless this flag is given, and the tooltip is
  // most useful while the button is greyed out.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Aktives Geschoss bei 1,35 m schneiden");
  ImGui::SameLine();
  ImGui::BeginDisabled(selected == nullptr);
  // The result can be dropped: `selected` is set only for a wall, door or window, so the button is
  // disabled in the cases where the placement would refuse.
  if (look::small_button("Auswahl")) place_box_on_item(box, model, s);
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("Den gewählten Einbau mit Rand zeigen");
}

// Hides the selected component or shows it see-through.
void show_selected_element_actions(SceneWindow& p, const app::EditorState& s) {
  if (look::button("Ausblenden")) mark_selected_in_3d(p, s, false);
  ImGui::SameLine();
  if (look::button("Transparent")) mark_selected_in_3d(p, s, true);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Bauteil sichtbar lassen und dahinter wählen");
}

void show_section_box_display_toggles(bool& edges, bool& shading) {
  zeilen::show_render_toggles(edges, shading);
}

void slate_note(const char* text) {
  look::RichText note{text, "", 12, look::muted};
  look::show_rich_text(note);
}

void show_visibility_tab(SceneWindow& p, const app::EditorState& s, const gebaeude::Item* selected) {
  ImGui::Separator();
  if (selected) {
    look::show_rich_text(look::semibold_ink_text(
        std::string(gebaeude::kind_word(selected->kind)) + " #" + std::to_string(selected->id), 14));
  } else if (!p.treatment) {
    // A hidden part's line below already says what to do next.
    ImGui::TextUnformatted(std::string(section_select_hint).c_str());
  }
  // What is treated now, then what the selection can be given.
  if (p.treatment) {
    look::RichText line = look::semibold_ink_text(
        p.treatment->label + " · " + (p.treatment->kind == 1 ? "transparent" : "ausgeblendet"), 12);
    line.colour = look::teal;
    look::show_rich_text(line);
    // The row may clear the treatment, so it comes after the label and kind have been read.
    show_hidden_element_row(p.treatment);
  }
  if (selected) show_selected_element_actions(p, s);
  ImGui::Separator();
  show_section_box_display_toggles(p.section.edges, p.section.shading);
}

}  // namespace

ModelBox model_box_from_scene(const SceneWindow& p) {
  ModelBox box;
  if (!p.built) return box;
  const raum::SceneSource& source = p.built->source;
  // The bounds start inside out. Without points lo stays above hi, and the test after the loop
  // returns the box still not valid.
  double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  bool finite = true;
  for (const raum::SymbolItem& point : p.built->navigation.preview.symbols) {
    // Symbol positions are relative to the scene origin in x and y, so the origin is added back; z
    // is stored without an offset.
    const double v[3] = {double(point.position.x) + source.origin_x,
                         double(point.position.y) + source.origin_y,
                         double(point.position.z)};
    for (int k = 0; k < 3; ++k) {
      // std::min and std::max called in this order keep the old bound when the new value is NaN,
      // so a bad point would vanish from the extremes. The flag remembers it.
      finite = finite && std::isfinite(v[k]);
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
    }
  }
  if (!(lo[0] <= hi[0]) || !finite) return box;
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(lo[k]) || !std::isfinite(hi[k])) return box;
    // Example: points from 1.23 to 4.56 give 1.2 - 0.2 = 1.0 and 4.6 + 0.2 = 4.8. Even a flat
    // model gets about 0.4 m of thickness, which clamp_box_to_model needs for its 5 mm.
    box.lo[std::size_t(k)] = std::floor(lo[k] * 10) / 10 - 0.2;
    box.hi[std::size_t(k)] = std::ceil(hi[k] * 10) / 10 + 0.2;
  }
  box.valid = true;
  box.revision = p.revision;
  return box;
}

void clamp_box_to_model(SectionBox& b, const ModelBox& m) {
  for (std::size_t k = 0; k < 3; ++k) {
    // The low limit goes first, since the high one is held against the new low. Example: a box
    // from 12 to 15 on a model from 0 to 10 becomes 9.995 to 10. The std::max keeps the upper
    // bound of the second clamp from falling below its lower one by rounding, which std::clamp
    // does not allow.
    b.lo[k] = std::clamp(b.lo[k], m.lo[k], m.hi[k] - 0.005);
    b.hi[k] = std::clamp(b.hi[k], b.lo[k] + 0.005, std::max(m.hi[k], b.lo[k] + 0.005));
  }
}

// show_section_box_panel compares this text with "Schnittbox" to choose the button's width and
// colours, so a changed wording has to be changed there too.
std::string_view section_button_label(const SceneWindow& p) {
  if (p.section.active) return "Schnittbox · aktiv";
  if (!p.treatment && p.section.edges && p.section.shading) return "Schnittbox";
  return "Sicht · geändert";
}

void place_box_on_model(SectionBox& b, const ModelBox& m) {
  b.lo = m.lo;
  b.hi = m.hi;
  b.active = true;
}

bool place_box_on_storey(SectionBox& b, const ModelBox& m, const app::EditorState& s) {
  if (!s.document.model.house) return false;
  b.lo = m.lo;
  b.hi = m.hi;
  const double base = active_base(s);
  // Starts 1 cm below the storey's base so that the floor level itself lies inside the box.
  // Example: base 3.0 and clear height 2.5 give 2.99 to 4.35; a clear height of 1.2 ends at 4.2
  // instead.
  b.lo[2] = base - 0.01;
  b.hi[2] = base + std::min(gebaeude::active_clear_height(s.document.model), 1.35);
  // An invalid model box has no usable bounds to clamp against, so the placement then stays as
  // computed.
  if (m.valid) clamp_box_to_model(b, m);
  b.active = true;
  return true;
}

bool place_box_on_item(SectionBox& b, const ModelBox& m, const app::EditorState& s) {
  const gebaeude::Item* it = selected_item(s);
  if (!it || !is_component(*it)) return false;
  // Half the thickness plus 0.3 m around the axis: a 0.24 m wall gets 0.42 m. The end points may
  // come in either order, hence the min and max below. Vertically, sill 0.9 and height 1.2 on base
  // 0 give 0.75 to 2.25.
  const double base = active_base(s), w = it->thick * 0.5 + 0.3;
  b.lo = {std::min(it->a.x, it->b.x) - w, std::min(it->a.y, it->b.y) - w, base + it->sill - 0.15};
  b.hi = {
      std::max(it->a.x, it->b.x) + w, std::max(it->a.y, it->b.y) + w, base + it->sill + it->height + 0.15};
  if (m.valid) clamp_box_to_model(b, m);
  b.active = true;
  return true;
}

void mark_selected_in_3d(SceneWindow& p, const app::EditorState& s, bool transparent) {
  const gebaeude::Item* it = selected_item(s);
  if (!it) return;
  PartTreatment t;
  t.label = std::string(gebaeude::kind_word(it->kind)) + " #" + std::to_string(it->id);
  // The token is stored beside the id so that fill_section_uniform can tell later whether the id
  // still means the same component.
  t.token = identitaet::identity_token_u32(s.document.model.identities, "item", it->id);
  t.id = it->id;
  t.kind = transparent ? 1 : 0;
  p.treatment = std::move(t);
}

// The section box, the treated part and the section window's switches in the pane's uniform.
static void fill_section_uniform(SceneWindow& p, const app::Document& s, SceneUniform& u) {
  // While the box is off, both corners keep the uniform's default values.
  if (p.section.active) std::tie(u.lo, u.hi) = section_box_in_scene(p.section, p.built->source);
  if (p.treatment) {
    // A component whose identity moved on is no longer the one the user treated.
    if (identitaet::identity_token_u32(s.model.identities, "item", p.treatment->id) == p.treatment->token) {
      u.keys[1] = p.treatment->id;
      // Shifted by one so that a treated part never writes 0: hidden gives 1, see-through gives 2.
      u.keys[2] = std::uint32_t(p.treatment->kind) + 1;
    } else {
      p.treatment.reset();
    }
  }
  // One bit per switch: edges 1, shading 2, both 3.
  u.keys[3] = (p.section.edges ? 1u : 0u) + (p.section.shading ? 2u : 0u);
}

void show_hidden_element_row(std::optional<PartTreatment>& hidden) {
  slate_note("Klick wählt dahinter.");
  ImGui::SameLine();
  if (look::button("Wieder zeigen")) hidden.reset();
}

void show_section_box_body(SceneWindow& p, const app::EditorState& s, const ModelBox& model) {
  const gebaeude::Item* selected = selected_item(s);
  if (selected && !is_component(*selected)) selected = nullptr;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {5, 5});
  // ImGui adds the vertical padding above and below the text, so rows come out 26 points high: a
  // 14 point font gets 6 on each side. A font above 26 gets none.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      {ImGui::GetStyle().FramePadding.x, std::max(0.0f, (26 - ImGui::GetFontSize()) / 2)});
  int page = p.section.tab;
  // "Alles zurück": no limits, no component taken out of the way, edges and shading on again.
  stuecke::view_panel_tabs(page, [&p] {
    p.section.active = false;
    p.treatment.reset();
    p.section.edges = p.section.shading = true;
  });
  p.section.tab = static_cast<std::uint8_t>(page);
  if (p.section.tab == 1) {
    show_visibility_tab(p, s, selected);
  } else {
    show_section_box_options(p, model, s, selected);
    slate_note(storey_spread(s.view) > 0 ? "In m · mit Geschossabstand" : "Von und bis · Projektachsen in m");
    show_axis_rows(p.section, model);
  }
  ImGui::PopStyleVar(2);
}

std::pair<std::array<float, 4>, std::array<float, 4>> section_box_in_scene(const SectionBox& box,
                                                                           const raum::SceneSource& scene) {
  // The origin is subtracted in double before narrowing. Near 5000003.5 a float moves in steps of
  // 0.5, while the difference to an origin of 5000000 is an exact 3.5.
  const double ox = scene.origin_x, oy = scene.origin_y;
  return {{float(box.lo[0] - ox), float(box.lo[1] - oy), float(box.lo[2]), 1},
          {float(box.hi[0] - ox), float(box.hi[1] - oy), float(box.hi[2]), 0}};
}

void update_scene_uniform(SceneWindow& p, const app::EditorState& s, bool interactive) {
  SceneUniform u;
  if (gpu_scene_ready(p)) {
    if (p.inputs && p.inputs->selection_independent)
      u.keys[0] = s.project_view.selection.item ? *s.project_view.selection.item : 0;
    // A treatment whose component is gone is dropped in here too, so that happens only for an
    // interactive view with a finished scene.
    if (interactive && !p.provisional) fill_section_uniform(p, s.document, u);
  }
  // An unchanged uniform keeps the frame stamp and leaves a pending pick alone.
  if (u == p.uniform) return;
  // The stamp skips 0: where adding one wraps round, it goes on with 1.
  p.frame_stamp = p.frame_stamp + 1 == 0 ? 1 : p.frame_stamp + 1;
  p.uniform = u;
  cancel_3d_pick(p);
}

void show_section_box_panel(SceneWindow& p, const app::EditorState& s, const std::array<float, 4>& rect) {
  if (!gpu_scene_ready(p) || p.provisional) return;
  const float width = rect[2] - rect[0], height = rect[3] - rect[1];
  // A pane this small shows neither button nor window, but panel_open is kept, so the window
  // returns once there is room.
  if (width < 182 || height < 160) return;
  const std::string_view label = section_button_label(p);
  const bool plain = label == "Schnittbox";
  const float bw = plain ? 112 : 147, bh = 34;
  const ImVec2 b0(rect[2] - 14 - bw, rect[3] - 48), b1(rect[2] - 14, rect[3] - 48 + bh);
  ImGui::SetCursorScreenPos(b0);
  ImGui::PushID("plan/schnittbox/knopf");
  const bool clicked = ImGui::InvisibleButton("##schnittbox", ImVec2(bw, bh));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  ImU32 fill, stroke, text;
  if (!plain) {
    fill = stroke = look::col32(look::teal);
    text = look::col32(look::white);
  } else {
    fill = p.section.panel_open ? look::col32(look::pale_teal) : look::col32(look::white);
    stroke = look::col32(look::border_grey);
    text = p.section.panel_open ? look::col32(look::teal) : look::col32(look::dark_ink);
  }
  draw->AddRectFilled(b0, b1, fill, 4);
  draw->AddRect(b0, b1, stroke, 4, 0, 1);
  const std::string text_label(label);
  const ImVec2 size = ImGui::CalcTextSize(text_label.c_str());
  // The text is measured at the current font size and scaled to 12 points. Example: 80 wide at
  // size 16 becomes 60, which starts 26 from the left edge of the 112 wide button.
  const float font = 12, k = font / ImGui::GetFontSize();
  draw->AddText(
      nullptr, font, ImVec2(b0.x + (bw - size.x * k) / 2, b0.y + (bh - font) / 2), text, text_label.c_str());
  if (hovered) ImGui::SetTooltip("%s", std::string(section_hint_text).c_str());
  if (clicked) p.section.panel_open = !p.section.panel_open;
  if (!p.section.panel_open) return;

  // The model box is kept until the scene's revision changes, so the points are not walked through
  // in each frame.
  if (!(p.section.model.valid && p.section.model.revision == p.revision)) {
    const ModelBox model = model_box_from_scene(p);
    if (!model.valid) return;
    // A box that is off follows the new model; one that is on keeps the user's limits.
    if (!p.section.active) {
      p.section.lo = model.lo;
      p.section.hi = model.hi;
    }
    p.section.model = model;
    p.section.model.revision = p.revision;
  }
  // Taken after the refill above, so that a new model does not count as an edit.
  const SectionBox before = p.section;
  const std::optional<PartTreatment> treated_before = p.treatment;

  ImGui::SetNextWindowPos(ImVec2(rect[0] + 14, rect[1] + 58));
  const float ww = std::clamp(width - 40, 264.0f, 292.0f);
  const float screen = ImGui::GetIO().DisplaySize.y;
  // Example: a pane 280 high gives 280 - 113 = 167. The height stays at 185 or less, and the
  // display limit applies last, even below 155.
  const float wh = std::min({185.0f, std::max(height - 113, 155.0f), screen - 110});
  ImGui::SetNextWindowSize(ImVec2(ww, wh));
  bool open = true;
  if (ImGui::Begin(
          "Schnittbox###plan/schnittbox",
          &open,
          ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::SetNextWindowContentSize({ImGui::GetContentRegionAvail().x, 0});
    if (ImGui::BeginChild("##schnittbox-inhalt", {0, ImGui::GetContentRegionAvail().y}))
      show_section_box_body(p, s, p.section.model);
    ImGui::EndChild();
  }
  // ImGui wants End and EndChild called whatever Begin and BeginChild returned, so both stand
  // outside their conditions.
  ImGui::End();
  if (!open) p.section.panel_open = false;
  const SectionBox& now = p.section;
  if (now.lo != before.lo || now.hi != before.hi || now.active != before.active ||
      now.edges != before.edges || now.shading != before.shading || p.treatment != treated_before) {
    cancel_3d_pick(p);
    plattform::fenster::request_repaint_after(std::chrono::seconds(0));
  }
}

}  // namespace ortval::raumansicht
