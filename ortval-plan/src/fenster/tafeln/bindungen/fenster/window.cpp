/*
 * Runs the bindings window: it edits a pending binding, shows the outcome as a preview and commits
 * it on accept. After the header, a frame obtains the preview for the pending binding, then draws
 * plan, list, side panel and status from it. Input in those parts changes the pending binding, so
 * its effect appears one frame later, and show_bindings_window asks for that frame. Buttons set
 * request flags in BindingsWindow for the caller to act on. Accepting compares the plan with the
 * snapshot taken on opening and builds the preview afresh before the commit.
 */
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/window.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/auswahl/auswahl.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/bindung.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"
#include "ortval-plan/src/fenster/tafeln/bindungen/fenster/slot_row.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/studio/werkzeug/werkzeug.hpp"

namespace ortval::bindungen {
namespace {

using gebaeude::Kind;

// A keeps colour_a and B colour_b in the markers and the caption of the plan; colour_existing
// belongs to the dashed old position of changed walls.
const ImU32 colour_a = look::col32(look::binding_a);
const ImU32 colour_b = look::col32(look::teal);
const ImU32 colour_existing = look::col32(look::binding_existing);
const ImVec4 secondary = look::vec4(look::muted);
const ImVec4 error_red = look::vec4(look::warning_red);
const ImVec4 accent_b = look::vec4(look::teal);

// The kinds that can fill a slot at all. Doors and windows are restricted further by the mode, so
// callers must also test distance_mode for them.
bool pickable(Kind k) {
  return k == Kind::wall || k == Kind::line || k == Kind::door || k == Kind::window;
}
// Dimensions cannot be picked but count for the framing, so that their lines stay inside the
// canvas.
bool shown_in_box(Kind k) {
  return pickable(k) || k == Kind::dim;
}
// These two modes work with a length, the others with a direction. The answer decides whether
// openings can be picked, features chosen and a distance shown.
bool distance_mode(BindingMode m) {
  return m == BindingMode::read || m == BindingMode::fixed;
}

const Item* find(const Items& items, std::uint32_t id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// The window font scale is relative to the font's own size: size 12 with a 16-point font gives
// 0.75. It is set back to 1 because it would otherwise apply to the text that follows in the
// window.
void sized_text(float size, const std::string& text, const ImVec4& colour) {
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::TextColored(colour, "%s", text.c_str());
  ImGui::SetWindowFontScale(1.0f);
}

// Sets the target in millimetres from the measured metres, without the sign: -1.25 becomes 1250.
// When the binding cannot be measured the old target stays.
void remeasure(PendingBinding& p, const Items& items, const projekt::Book& model) {
  if (auto m = measure_pending_binding(p, items, model)) p.target = std::abs(m->d) * 1000.0;
}

void draw_binding_canvas(BindingsWindow& w, const Items& working, const projekt::Book& model,
                         const BindingPreview* preview, float height) {
  // ImGui does not accept an invisible button of zero size, hence the minimum of 1 in both
  // directions.
  const ImVec2 size(std::max(ImGui::GetContentRegionAvail().x, 1.0f), std::max(height, 1.0f));
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::InvisibleButton("plan", size);
  // Refers to the button just submitted, so it must be read before another item follows. The click
  // is acted on at the end, once the item under the pointer is known.
  const bool clicked = ImGui::IsItemClicked();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), look::col32(look::white));
  const Items& shown = preview ? preview->working : working;

  // The bounds cover the present plan and the preview together, so an old wall position and its
  // new one both fit. Without a preview the two lists are the same.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Items* list : {&working, &shown})
    for (const Item& it : *list)
      if (shown_in_box(it.kind))
        for (gebaeude::Pt p : {it.a, it.b}) {
          x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
  // With nothing to show, x0 is still plus infinity and x1 minus infinity, so the comparison fails
  // and the hint is drawn instead of a plan.
  if (!(x0 <= x1)) {
    const char* text = "Zuerst Wände oder Linien zeichnen.";
    ImGui::SetWindowFontScale(14.0f / ImGui::GetFont()->FontSize);
    const ImVec2 ts = ImGui::CalcTextSize(text);
    draw->AddText(ImGui::GetFont(),
                  14,
                  ImVec2(at.x + (size.x - ts.x) / 2, at.y + (size.y - ts.y) / 2),
                  ImGui::GetColorU32(secondary),
                  text);
    ImGui::SetWindowFontScale(1.0f);
    return;
  }
  // Pixels per metre, the smaller of the two fits after the margins. A canvas of 800 by 600 with a
  // plan of 10 by 6 m gives min(728 / 10, 521 / 6) = 72.8. The span of at least 0.5 avoids a
  // division by zero for a single straight wall, and the lower limit keeps the scale positive when
  // the canvas is smaller than its margins.
  const double scale = std::max(
      std::min((size.x - 72) / std::max(x1 - x0, 0.5), (size.y - 79) / std::max(y1 - y0, 0.5)), 0.0001);
  // The offsets put the middle of the bounds on the middle of the canvas. The y axis is not
  // flipped: larger plan values lie further down.
  const float ox = float(at.x + size.x / 2 - (x0 + x1) / 2 * scale);
  const float oy = float(at.y + size.y / 2 - (y0 + y1) / 2 * scale);
  auto screen = [&](gebaeude::Pt p) { return ImVec2(float(ox + p.x * scale), float(oy + p.y * scale)); };

  std::optional<std::uint32_t> hovered;
  if (ImGui::IsItemHovered()) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    double best = INFINITY;
    for (const Item& it : shown) {
      if (!pickable(it.kind)) continue;
      const bool opening = it.kind == Kind::door || it.kind == Kind::window;
      // Same rule as binding_item_offered, so the plan and the combo box offer the same kinds.
      if (opening && !distance_mode(w.pending.mode)) continue;
      const ImVec2 a = screen(it.a), b = screen(it.b);
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      // Position of the nearest point along the axis, held between its ends. An item of zero
      // length is treated as the point a.
      const double t = len2 > 0 ? std::clamp(((m.x - a.x) * dx + (m.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
      const double dist = std::hypot(m.x - (a.x + t * dx), m.y - (a.y + t * dy));
      // The pointer may be half the item's thickness plus 8 pixels away: a wall of 0.24 m at 72.8
      // pixels per metre is hit within about 16.7 pixels.
      if (!(dist < it.thick * scale / 2 + 8)) continue;
      // The 3 pixels added for walls and lines let an opening win over the wall it sits in. With
      // the pointer 5 pixels from both axes the door scores 5 and the wall 8.
      const double score = dist + (opening ? 0.0 : 3.0);
      if (score < best) best = score, hovered = it.id;
    }
  }
  const std::span<const std::uint32_t> changed =
      preview ? std::span<const std::uint32_t>(preview->changed) : std::span<const std::uint32_t>();
  plan::paint_plan_image(draw, shown, &model, ox, oy, float(scale), std::nullopt, changed, hovered);

  if (preview)
    for (std::uint32_t id : preview->changed) {
      // The old position comes from working, not from the preview. Walls that are new in the
      // preview have none and are skipped.
      const Item* old = find(working, id);
      if (!old || old->kind != Kind::wall) continue;
      const ImVec2 a = screen(old->a), b = screen(old->b);
      const float len = std::hypot(b.x - a.x, b.y - a.y);
      // Dashes of 4 pixels with gaps of 4; the last one is cut at the wall's end, so a length of
      // 10 gives 0 to 4 and 8 to 10. A zero length never enters the loop, which also keeps the
      // divisions by len valid.
      for (float s = 0; s < len; s += 8) {
        const float e = std::min(s + 4, len);
        draw->AddLine(ImVec2(a.x + (b.x - a.x) * s / len, a.y + (b.y - a.y) * s / len),
                      ImVec2(a.x + (b.x - a.x) * e / len, a.y + (b.y - a.y) * e / len),
                      colour_existing,
                      1.25f);
      }
    }

  // A dimension id of 0 means that the preview has no dimension.
  const Item* dim = preview && preview->dim ? find(preview->working, preview->dim) : nullptr;
  // The pick letters and the caption are set in the semibold family.
  ImFont* const semibold = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  // Draws the mark for one slot: a short line along the anchor's direction, a ring and the letter.
  // An empty slot, or a feature without geometry in the shown plan, draws nothing.
  auto marker = [&](std::uint32_t id, AnchorFeature feature, bool is_a) {
    const Item* it = find(shown, id);
    if (!it || !pickable(it->kind)) return;
    Anchor anchor{it->id, {}, it->kind, it->host, feature};
    auto g = anchor_geometry(anchor, shown);
    if (!g) return;
    gebaeude::Pt p = g->p;
    // With a dimension in the preview the marks sit on its two ends, A on a and B on b, instead of
    // on the anchors' own points.
    if (dim) p = is_a ? dim->a : dim->b;
    const ImVec2 s = screen(p);
    const ImVec2 d(float(g->d.x), float(g->d.y));
    const ImU32 c = is_a ? colour_a : colour_b;
    draw->AddLine(ImVec2(s.x - 10 * d.x, s.y - 10 * d.y), ImVec2(s.x + 10 * d.x, s.y + 10 * d.y), c, 2.2f);
    draw->AddCircleFilled(s, 3, look::col32(look::white));
    draw->AddCircle(s, 3, c, 0, 1.6f);
    // Puts the letters on opposite sides of the direction. For d = (1, 0) A stands 19 right and 13
    // up from its point, B 19 right and 13 down.
    const float side = is_a ? -1.0f : 1.0f;
    draw->AddText(semibold,
                  11.5f,
                  ImVec2(s.x + 19 * d.x + 13 * side * -d.y, s.y + 19 * d.y + 13 * side * d.x),
                  c,
                  is_a ? "A" : "B");
  };
  marker(w.pending.a_item, w.pending.a_feature, true);
  marker(w.pending.b_item, w.pending.b_feature, false);

  const bool next_a = w.next == NextPick::a;
  draw->AddText(semibold,
                12,
                ImVec2(at.x + 12, at.y + 15),
                next_a ? colour_a : colour_b,
                next_a ? "A · Bezug wählen" : "B · Folgebauteil wählen");
  if (preview) {
    const std::string summary = change_summary(*preview);
    draw->AddText(
        ImGui::GetFont(), 11.5f, ImVec2(at.x + 12, at.y + size.y - 14 - 11.5f), colour_b, summary.c_str());
  }
  // The hovered id comes from the shown plan, but the pick needs the item as it stands in working;
  // an id found only in the preview is ignored. Picking last keeps this frame's marks and caption
  // on one state.
  if (clicked && hovered)
    if (const Item* it = find(working, *hovered))
      pick_item_for_binding(w.pending, w.next, *it, working, model);
}

// feature must refer to a_feature or b_feature of the same p, because remeasure reads the new
// choice through p. The direction modes show no choice here.
void feature_selector(const char* id, std::uint32_t item, AnchorFeature& feature, PendingBinding& p,
                      const Items& working, const projekt::Book& model) {
  const Item* it = find(working, item);
  if (!it || !distance_mode(p.mode)) return;
  ImGui::PushID(id);
  for (AnchorFeature f : {AnchorFeature::axis,
                          AnchorFeature::minus,
                          AnchorFeature::plus,
                          AnchorFeature::start,
                          AnchorFeature::end}) {
    if (!feature_offered(it->kind, f)) continue;
    const std::string label(feature_label(it->kind, f));
    if (look::selectable(label.c_str(), feature == f, 0, ImVec2(ImGui::CalcTextSize(label.c_str()).x, 0))) {
      feature = f;
      // A new feature changes the measured length, so the target starts again from it and a value
      // typed before is replaced.
      remeasure(p, working, model);
    }
    ImGui::SameLine();
  }
  // Ends the line that the last SameLine left open.
  ImGui::NewLine();
  ImGui::PopID();
}

void draw_binding_panel(BindingsWindow& w, const Items& working, const projekt::Book& model) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 5));
  PendingBinding& p = w.pending;
  for (BindingMode m : {BindingMode::read, BindingMode::fixed, BindingMode::parallel, BindingMode::square}) {
    const std::string label(mode_label(m));
    // The second condition ignores a click on the mode already in force, which would otherwise
    // measure again and overwrite a typed target.
    if (look::selectable(
            label.c_str(), p.mode == m, 0, ImVec2(ImGui::CalcTextSize(label.c_str()).x + 6, 0)) &&
        p.mode != m) {
      p.mode = m;
      // The direction modes have no feature choice, so an earlier edge or end must not stay set
      // unseen.
      if (!distance_mode(m)) p.a_feature = p.b_feature = AnchorFeature::axis;
      remeasure(p, working, model);
    }
    ImGui::SameLine();
  }
  ImGui::NewLine();
  show_binding_slot_row({NextPick::a, "A · Bezug", distance_mode(p.mode)}, w, working, model);
  // Reads a_item after the row above has run, so an item just chosen there already determines the
  // features offered.
  feature_selector("a", p.a_item, p.a_feature, p, working, model);
  show_binding_slot_row({NextPick::b, "B · Folgebauteil", distance_mode(p.mode)}, w, working, model);
  feature_selector("b", p.b_item, p.b_feature, p, working, model);
  teile::show_binding_swap(p, w.next, working, model);
  stuecke::spaced_separator(6);
  if (distance_mode(p.mode)) {
    if (auto m = measure_pending_binding(p, working, model))
      ImGui::TextColored(secondary, "%s", ("Ist  " + format_length_m(std::abs(m->d))).c_str());
    if (p.mode == BindingMode::fixed) {
      sized_text(13, "Soll", accent_b);
      ImGui::SameLine();
      // The target is held between 1 and 100000000 mm; AlwaysClamp applies this to typed values as
      // well as to dragging.
      const double lo = 1, hi = 100000000;
      ImGui::SetNextItemWidth(140);
      look::drag_scalar(
          "##soll", ImGuiDataType_Double, &p.target, 2.0f, &lo, &hi, "%.0f mm", ImGuiSliderFlags_AlwaysClamp);
    }
    teile::show_binding_dimension_line(p);
    ImGui::PushStyleColor(ImGuiCol_Text, secondary);
    ImGui::TextWrapped("%s",
                       p.mode == BindingMode::fixed
                           ? "A bleibt Bezug. B folgt dem Sollmaß mit Türen und angeschlossenen Wänden."
                           : "Das Maß folgt beiden Bezügen. Die Geometrie bleibt unverändert.");
    ImGui::PopStyleColor();
  } else {
    ImGui::PushStyleColor(ImGuiCol_Text, secondary);
    ImGui::TextWrapped(
        "B dreht sich um seinen Anfang. Seine Länge bleibt erhalten. Verbundene Endpunkte folgen.");
    ImGui::PopStyleColor();
  }
  if (p.editing) {
    stuecke::spaced_separator(6);
    if (distance_mode(p.mode) && look::button("Maßkette ab B fortsetzen")) {
      // p refers to w.pending, so the whole pending binding is replaced by the continued one, and
      // B is the slot left to pick.
      p = continue_chain_from_b(p, working, model);
      w.next = NextPick::b;
    }
    look::checkbox("Bindung und Maß entfernen", &p.remove);
  }
  ImGui::PopStyleVar();
}

}  // namespace

std::string binding_list_label(const Link& link, const Items& items) {
  std::string text = gebaeude::binding_label(link) + "   ·   " + std::string(mode_label(link.mode));
  if (distance_mode(link.mode)) {
    auto m = measure_binding(link, items);
    text += "   ·   " + format_length_m(m ? std::abs(m->s) : 0.0);
  }
  return text;
}

BindingsWindow open_bindings_window(const Items& working, const projekt::Book& model) {
  BindingsWindow w;
  // Keeps the plan as it is on opening. accept_bindings_window compares against it to notice
  // changes made to the plan in the meantime.
  w.snapshot = BindingSnapshot{working, gebaeude::clone_model(model)};
  return w;
}

std::vector<const Link*> active_storey_bindings(const Items& working, const projekt::Book& model) {
  // Bindings that cannot be grouped give an empty list, and the window then shows its hint in
  // place of the rows.
  auto groups = group_bindings_by_storey(model, working);
  if (!groups) return {};
  // Stays empty for a model without a house, and the search below then looks for a group without a
  // storey.
  std::optional<std::size_t> storey;
  if (model.house) storey = projekt::active_storey(model);
  for (const StoreyLinks& g : *groups)
    if (g.storey == storey) return g.links;
  return {};
}

std::string change_summary(const BindingPreview& preview) {
  std::vector<std::string> labels;
  // Changed ids missing from the preview's items and changed dimensions are left out, so a step
  // that moves nothing but a dimension reads "Bauteile unverändert".
  for (std::uint32_t id : preview.changed)
    if (const Item* it = find(preview.working, id); it && it->kind != Kind::dim)
      labels.push_back(item_short_label(*it));
  if (labels.empty()) return "Bauteile unverändert";
  // Up to six items are named; from the seventh on the count replaces the names.
  if (labels.size() > 6) return std::to_string(labels.size()) + " Bauteile geändert";
  std::string text = "Geändert";
  for (const std::string& l : labels) text += "   " + l;
  return text;
}

// Compares just the coordinates listed here, within link_tolerance. The far end of wall 7 and the
// end height of wall 8 are not tested. The two starts lie 4.75 - 3.25 = 1.50 m apart in y, the
// first figure on the button.
bool sample_shortcut_offered(const Items& working) {
  const Item* w7 = find(working, 7);
  const Item* w8 = find(working, 8);
  auto near = [](double a, double b) { return std::abs(a - b) <= link_tolerance; };
  return w7 && w7->kind == Kind::wall && near(w7->a.x, 8) && near(w7->a.y, 3.25) && w8 &&
         w8->kind == Kind::wall && near(w8->a.x, 0) && near(w8->b.x, 7.2) && near(w8->a.y, 4.75);
}

namespace {

void take_sample_shortcut(PendingBinding& pending, NextPick& next, const projekt::Book& model) {
  PendingBinding p;
  p.a_item = 7;
  p.b_item = 8;
  // In millimetres, the 1,60 m on the button.
  p.target = 1600;
  p.offset = -2000;
  p.mode = BindingMode::fixed;
  // If a fixed binding from the axis of 7 to the axis of 8 exists, it is edited under its own
  // number instead of a second one being proposed. The same pair with A and B exchanged does not
  // count as a match.
  for (const Link& l : model.constraints)
    if (l.mode == BindingMode::fixed && l.a.id == 7 && l.a.feature == AnchorFeature::axis && l.b.id == 8 &&
        l.b.feature == AnchorFeature::axis) {
      p.editing = true;
      p.number = l.no;
      break;
    }
  // Replaces the pending binding as a whole, so nothing of an earlier draft, such as its removal
  // mark, carries over.
  pending = p;
  next = NextPick::b;
}

}  // namespace

void take_sample_shortcut(BindingsWindow& w, const projekt::Book& model) {
  take_sample_shortcut(w.pending, w.next, model);
}

void draw_bindings_header_actions(bool& close, const Items& working, PendingBinding& pending, NextPick& next,
                                  const projekt::Book& model) {
  if (look::button("Schließen")) close = true;
  if (sample_shortcut_offered(working)) {
    ImGui::SameLine();
    if (look::button("Flur  1,50 → 1,60 m")) take_sample_shortcut(pending, next, model);
  }
}

void show_binding_list_rows(const std::vector<const Link*>& listed, const Items& working,
                            const projekt::Book& model, PendingBinding& pending, NextPick& next) {
  for (const Link* l : listed)
    teile::show_binding_row(*l, binding_list_label(*l, working), pending, next, working, model);
}

void binding_status_card(const std::string& status, const grundlage::Result<BindingPreview>& preview,
                         bool possible, BindingMode mode, bool remove) {
  zeilen::BindingProposal p;
  // The order matters: a status message hides even a valid preview, and preview.error() may be
  // read only where the preview has failed.
  if (!status.empty()) {
    p.error = status;
  } else if (!preview) {
    p.refused_note = preview.error().text;
  } else {
    p.number = preview->number;
    // The mode is passed on as a bare number, so the rows that read kind depend on the order of
    // the BindingMode values.
    p.kind = static_cast<std::uint8_t>(mode);
    p.checked = possible;
    p.removed = remove;
  }
  zeilen::show_status_lines(zeilen::binding_proposal_status(p));
}

void bindings_bottom_row(float width, const PendingBinding& pending, const std::string& status,
                         const grundlage::Result<BindingPreview>& preview, bool possible,
                         const PendingBinding& at_start, bool& accept, bool& close) {
  // 302 points are kept for the buttons: a width of 800 leaves 498 for the card, while a width of
  // 300 falls back to the minimum of 60.
  ImGui::BeginChild("status", ImVec2(std::max(width - 302, 60.0f), 60));
  binding_status_card(status, preview, possible, pending.mode, pending.remove);
  ImGui::EndChild();
  ImGui::SameLine();
  stuecke::binding_apply_discard_row(possible, pending == at_start, accept, close);
}

void show_bindings_window(BindingsWindow& w, const Items& working, const projekt::Book& model) {
  // Copied before the header is drawn, because the sample shortcut there can already change the
  // pending binding.
  const PendingBinding at_start = w.pending;
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 5));
  felder::show_bindings_header(
      model,
      [&] { draw_bindings_header_actions(w.close_requested, working, w.pending, w.next, model); },
      240);
  stuecke::spaced_separator(6);

  // Obtained after the header, so the sample shortcut takes effect in this frame, and before the
  // canvas and panel, whose changes wait for the next one.
  const auto& preview = frame_binding_preview(w.snapshot, w.cache, w.pending, working, model);
  const BindingPreview* shown = preview ? &*preview : nullptr;

  const std::vector<const Link*> listed = active_storey_bindings(working, model);
  // One row needs 37 points, two 66 and three 95; from four on the height stays at 99 and the list
  // scrolls. An empty list leaves 30 for the hint.
  const float list_height =
      listed.empty() ? 30.0f : std::min(99.0f, 29.0f * static_cast<float>(listed.size()) + 8.0f);
  // 95 points stay free below for the status row, and 307 beside the canvas for the side panel.
  // With 600 points available and two bindings, main_height is 505 and the canvas gets 439 of it.
  const float main_height = std::max(ImGui::GetContentRegionAvail().y - 95, 120.0f);
  const float canvas_width = std::max(ImGui::GetContentRegionAvail().x - 307, 120.0f);
  ImGui::BeginChild("plan-bereich", ImVec2(canvas_width, main_height));
  draw_binding_canvas(w, working, model, shown, main_height - list_height);
  if (listed.empty()) {
    ImGui::SetWindowFontScale(12.0f / ImGui::GetFont()->FontSize);
    ImGui::PushStyleColor(ImGuiCol_Text, secondary);
    ImGui::TextWrapped(
        "Bauteile im Plan anklicken oder rechts wählen. Die gestrichelte Linie zeigt den Bestand.");
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1.0f);
  } else {
    ImGui::BeginChild("bindungsliste", ImVec2(0, list_height));
    show_binding_list_rows(listed, working, model, w.pending, w.next);
    ImGui::EndChild();
  }
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("seitenleiste", ImVec2(0, main_height));
  draw_binding_panel(w, working, model);
  ImGui::EndChild();

  // A valid preview that changes nothing cannot be accepted. Items and model are both compared,
  // since a change may lie in the model alone.
  const bool possible = shown && (!gebaeude::same_items(shown->working, working) ||
                                  !gebaeude::models_equal(shown->model, model));
  // The canvas and panel may have changed w.pending since the preview was obtained. The row
  // therefore gets at_start as well and can tell an edited binding from an unchanged one.
  bindings_bottom_row(ImGui::GetContentRegionAvail().x,
                      w.pending,
                      w.status,
                      preview,
                      possible,
                      at_start,
                      w.accept_requested,
                      w.close_requested);
  ImGui::PopStyleVar();
  // The program waits for input between frames: a binding changed in this frame gets its preview and its
  // enabled "Übernehmen" in the next one at once, not on the next pointer move.
  if (!(w.pending == at_start)) plattform::fenster::request_repaint_after(std::chrono::seconds(0));
}

bool accept_bindings_window(BindingsWindow& w, app::EditorState& state, const app::WindowCalls& calls) {
  // Cleared before the checks, so that a refused request is not repeated in the next frame.
  w.accept_requested = false;
  // A proposal or a running floor-plan order would be overtaken by the commit.
  const bool order_open = state.project_view.open_proposal || state.project_view.assistant_order;
  // The missing snapshot is tested first because the comparisons after it dereference it.
  if (!w.snapshot || order_open || !gebaeude::same_items(w.snapshot->working, state.document.items) ||
      !gebaeude::models_equal(w.snapshot->model, state.document.model)) {
    w.status = plan_changed_message;
    return false;
  }
  // Built from the pending binding and the document as they are now; the preview last drawn may be
  // older than the last input.
  auto preview = build_binding_preview(w.pending, state.document.items, state.document.model);
  if (!preview) {
    w.status = preview.error().text;
    return false;
  }
  // Stops before the commit, so a binding without effect adds no step to undo.
  if (gebaeude::same_items(preview->working, state.document.items) &&
      gebaeude::models_equal(preview->model, state.document.model)) {
    w.status = "Noch keine Änderung.";
    return false;
  }
  // Follows the comparison above, so differences in derived parts alone do not count as a change,
  // and precedes the commit, so they become part of the same step.
  app::refresh_derived_parts(preview->model, preview->working);
  // The binding's dimension, or the item picked as B when the dimension went with the binding.
  const bool dim_kept = std::any_of(preview->working.begin(),
                                    preview->working.end(),
                                    [&](const app::Item& i) { return preview->dim && i.id == preview->dim; });
  // Must be settled before the commit, which moves the preview's items away.
  const std::uint32_t pick = dim_kept ? preview->dim : w.pending.b_item;
  // On failure the preview has been given up and only the error text is used. The window keeps its
  // pending binding, so the input is not lost.
  if (auto ok = app::commit_model_change(state, std::move(preview->working), std::move(preview->model), true);
      !ok) {
    w.status = ok.error().text;
    return false;
  }
  w.status.clear();
  studio::switch_editor_tool(state, calls, app::EditorTool::Select);
  state.project_view.plan_interaction = {};
  // The selection comes last, on the committed plan and after the tool switch and the reset of the
  // plan interaction.
  auswahl::select_plan_element(state, pick);
  app::show_status_notice(state,
                          w.pending.remove ? "Bindung und zugehöriges Maß entfernt."
                                           : "Maßbindungen aktualisiert. Strg+Z nimmt den Schritt zurück.",
                          0);
  return true;
}

}  // namespace ortval::bindungen
