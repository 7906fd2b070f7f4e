/*
 * Draws the window for trimming and joining two walls or lines: a parameter column, a plan field
 * with a live preview, a text row for the local model, and a footer with the verdict.
 * `show_wall_join_window` runs the frame, and `tool.command` is the state shared by its parts:
 * combos, buttons and plan clicks edit it, and `compute_wall_join` turns it into the result that
 * the preview and footer read. The parameter column must run before the plan field, because the
 * field paints the result the column returns. Clicks in the field take effect after it is painted,
 * so their join shows one frame later. Nothing here writes to the plan's items; `adopt` and
 * `close` are handed to the button helpers.
 */
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/text_field.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/plan_editing.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/panel_rows.hpp"
#include "ortval-plan/src/fenster/tafeln/verbinden/dialog/auftrag.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::verbinden {
namespace {

using plan::ScreenPt;

// The colours carry meaning throughout: teal marks the first component and added length, blue the
// second component and openings, brick removed length.
constexpr std::uint32_t teal = look::col32(look::teal), blue = look::col32(look::link_blue),
                        brick = look::col32(look::link_brick), cyan = look::col32(look::light_teal),
                        navy = look::col32(look::text_navy), slate = look::col32(look::muted),
                        alarm = look::col32(look::warning_red), white = look::col32(look::white);

ImVec4 colour(std::uint32_t c) {
  return ImGui::ColorConvertU32ToFloat4(c);
}

// In metres, the unit of plan coordinates; the ends (0, 0) and (3, 4) give 5.
double segment_length(const Item& it) {
  return std::hypot(it.b.x - it.a.x, it.b.y - it.a.y);
}

// The pointer refers into `items` and lasts only as long as that list is left alone. An id that is
// no longer in the list gives null, so callers test before use.
const Item* find_item(const app::Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return &it;
  return nullptr;
}

// Gate for the combo entries, the field's extent and the hit test. `find_item` does not apply it,
// so an id found there may still belong to another kind.
bool joinable(const Item& it) {
  return it.kind == Kind::wall || it.kind == Kind::line;
}

// Scale and origin apply equally to both axes with no flip, so a direction in the plan is the same
// direction on screen. With origin 100 and scale 50, x = 2 m lands at 200. The sum is formed in
// double and narrowed only at the end.
ScreenPt to_screen(const JoinFieldFit& f, Pt p) {
  return {float(double(f.origin_x) + p.x * double(f.scale)),
          float(double(f.origin_y) + p.y * double(f.scale))};
}

// Wrapped at `wrap_x` (a window-local x), or at the window's right edge when it is 0.
void small_text(float size, const std::string& text, std::uint32_t c, ImFont* font = nullptr,
                float wrap_x = 0) {
  // The font goes on first because the scale below is worked out from the current font's own size.
  if (font) ImGui::PushFont(font);
  // Size 12 with a font of 16 gives a scale of 0.75.
  ImGui::SetWindowFontScale(size / ImGui::GetFont()->FontSize);
  ImGui::PushStyleColor(ImGuiCol_Text, colour(c));
  ImGui::PushTextWrapPos(wrap_x);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  // The scale belongs to the whole window and goes back to 1, not to an earlier value, so a
  // caller's own scale does not survive this call.
  ImGui::SetWindowFontScale(1);
  if (font) ImGui::PopFont();
}

// Text vertically centred on `at`; align 0 puts its left edge there, 0.5 its middle, 1 its right edge.
void field_text(ImDrawList* p, ImFont* font, float size, ImVec2 at, float align, std::uint32_t c,
                const std::string& text) {
  // An infinite width limit and a wrap width of 0 keep the text on one line, so the measured width
  // is the one the alignment needs.
  const ImVec2 ts = font->CalcTextSizeA(size, INFINITY, 0, text.c_str());
  p->AddText(font, size, ImVec2(at.x - ts.x * align, at.y - ts.y / 2), c, text.c_str());
}

std::string component_text(const app::Items& items, std::uint32_t id) {
  const Item* it = find_item(items, id);
  // A missing id and a component of another kind both read as an open choice.
  if (!it || !joinable(*it)) return "Wählen";
  std::string text = format_item_label(it->kind, it->id);
  if (it->kind == Kind::wall) {
    char mm[32];
    // Thickness is held in metres: 0.24 becomes "240 mm".
    std::snprintf(mm, sizeof mm, "%.0f mm", it->thick * 1000);
    text += "   ·   ";
    text += mm;
  }
  return text;
}

bool choice(const char* label, bool selected, float width, bool enabled = true) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = look::semi_choice_button(width, label, selected).clicked;
  ImGui::EndDisabled();
  return clicked && enabled;
}

// Handle boxes of the hold points: centre 18 points beyond each end along the axis.
struct Handle {
  ScreenPt centre;
  KeptEnd end;
};
// The 18 points are measured on screen, so the handles keep their distance at every zoom. A
// horizontal item drawn from x = 100 to x = 300 gets handles at 82 and 318. The lower bound on the
// length avoids a division by zero; an item with coinciding ends gets direction (0, 0) and both
// handles on the same spot.
std::array<Handle, 2> handles_of(const Item& it, const JoinFieldFit& f) {
  const double l = std::max(segment_length(it), 1e-8);
  const float ux = float((it.b.x - it.a.x) / l), uy = float((it.b.y - it.a.y) / l);
  const ScreenPt a = to_screen(f, it.a), b = to_screen(f, it.b);
  return {Handle{{a.x - 18 * ux, a.y - 18 * uy}, KeptEnd::a},
          Handle{{b.x + 18 * ux, b.y + 18 * uy}, KeptEnd::b}};
}

// Edits `tool.command` in place through the widgets and computes the join only afterwards, so the
// returned result belongs to the settings as they stand when the column is done. A failed join
// shows no lengths here; its text reaches the user through `join_footer`.
grundlage::Result<JoinResult> show_join_parameters(const app::Items& items, WallJoinState& tool) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(5, 5));
  Command& c = tool.command;
  // Two gaps of 5 points lie between three buttons: a width of 280 leaves 90 for each.
  const float full = ImGui::GetContentRegionAvail().x, third = (full - 10) / 3;
  const std::pair<JoinShape, const char*> shapes[] = {
      {JoinShape::corner, "L · Ecke"}, {JoinShape::tee, "T · Stoß"}, {JoinShape::cross, "X · Kreuz"}};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i) ImGui::SameLine();
    // A click on the shape already chosen is ignored, since it would otherwise throw away the
    // chosen face.
    if (choice(shapes[i].second, c.shape == shapes[i].first, third) && c.shape != shapes[i].first) {
      c.shape = shapes[i].first;
      c.face = JoinFace::axis;
    }
  }
  for (std::uint8_t slot = 0; slot < 2; ++slot) {
    // `id` and `kept` are references into the command. They stay valid when `c` is assigned as a
    // whole below, because the object itself stays in place.
    std::uint32_t& id = slot == 0 ? c.first : c.second;
    KeptEnd& kept = slot == 0 ? c.keep_first : c.keep_second;
    const std::string caption = std::to_string(slot + 1) + ". Bauteil";
    // Chooses which slot the next click on a new component in the plan field fills.
    if (look::selectable(caption.c_str(), tool.pick_slot == slot, 0, ImVec2(80, 0))) tool.pick_slot = slot;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Anschließend im Plan anklicken");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    const std::string combo = "##bauteil" + std::to_string(slot);
    if (look::begin_combo(combo.c_str(), component_text(items, id).c_str())) {
      for (const Item& it : items) {
        if (!joinable(it)) continue;
        const std::string entry = component_text(items, it.id) + "##" + std::to_string(it.id);
        if (look::selectable(entry.c_str(), it.id == id)) {
          id = it.id;
          // The new id must already be in the command, because the kept ends are chosen from the
          // pair as it now stands.
          c = choose_kept_ends(c, items);
          // The face belongs to the second component, and a line offers no front or back, so only
          // the axis remains.
          if (slot == 1 && it.kind == Kind::line) c.face = JoinFace::axis;
          tool.pick_slot = slot == 0 ? 1 : 0;
        }
      }
      ImGui::EndCombo();
    }
    // In a T join the first component ends at the second, so the second has no end to hold and its
    // two buttons are left out. The field leaves its handles unlit for the same reason.
    if (slot == 1 && c.shape == JoinShape::tee) continue;
    small_text(12, "Halten", slate);
    ImGui::SameLine();
    const std::string la = std::to_string(slot + 1) + "A##halten",
                      lb = std::to_string(slot + 1) + "B##halten";
    if (choice(la.c_str(), kept == KeptEnd::a, 60)) kept = KeptEnd::a;
    ImGui::SameLine();
    if (choice(lb.c_str(), kept == KeptEnd::b, 60)) kept = KeptEnd::b;
  }
  // Ids and kept ends swap together, so each component keeps its own held end: 4 held at A and 7
  // held at B become 7 held at B and 4 held at A. The face returns to the axis because it referred
  // to the component that was second until now.
  if (look::button("Tauschen", ImVec2((full - 5) / 2, 0))) {
    std::swap(c.first, c.second);
    std::swap(c.keep_first, c.keep_second);
    c.face = JoinFace::axis;
  }
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Reihenfolge tauschen");
  ImGui::SameLine();
  if (look::button("Seiten automatisch", ImVec2((full - 5) / 2, 0))) c = choose_kept_ends(c, items);
  ImGui::Dummy(ImVec2(0, 6));
  switch (c.shape) {
    case JoinShape::tee: {
      small_text(12, "Bauteil 1 endet an Bauteil 2", slate);
      const Item* second = find_item(items, c.second);
      // Front and back can be chosen only while the second component is a wall; with a line or an
      // empty slot just the axis stays available.
      const bool wall = second && second->kind == Kind::wall;
      if (choice("Vorne", c.face == JoinFace::near, third, wall)) c.face = JoinFace::near;
      ImGui::SameLine();
      if (choice("Achse", c.face == JoinFace::axis, third)) c.face = JoinFace::axis;
      ImGui::SameLine();
      if (choice("Hinten", c.face == JoinFace::far, third, wall)) c.face = JoinFace::far;
      break;
    }
    case JoinShape::corner:
      small_text(12, "Beide Achsen enden im Schnittpunkt. Die markierten Enden bleiben stehen.", slate);
      break;
    case JoinShape::cross: {
      small_text(12, "Mindestüberstand ab gegenüberliegender Fläche", slate);
      // The slider works on a signed int while the command holds an unsigned value, so the result
      // is clamped to 1 to 100000 before the cast; a negative number would otherwise wrap to a
      // huge one.
      int run = int(c.run_mm);
      ImGui::SetNextItemWidth(-1);
      if (look::drag_int("##ueberstand", &run, 5, 1, 100000, "%d mm", ImGuiSliderFlags_AlwaysClamp))
        c.run_mm = std::uint32_t(std::clamp(run, 1, 100000));
      break;
    }
    case JoinShape::unclear:
      break;
  }
  // Runs after the last widget that can change the command. Moving it up would return a join for
  // settings that a click in this same frame has replaced.
  auto result = compute_wall_join(c, items);
  if (result) {
    ImGui::Dummy(ImVec2(0, 6));
    for (const WallChange& ch : result->changes) {
      small_text(12.5f, format_item_label(ch.after.kind, ch.after.id), navy);
      ImGui::SameLine();
      small_text(12,
                 format_metres_comma(segment_length(ch.before)) + " → " +
                     format_metres_comma(segment_length(ch.after)) + " m",
                 slate);
      ImGui::SameLine();
      join_length_change_label(ch);
    }
    std::string openings;
    for (std::uint32_t id : result->affected_openings) {
      const Item* p = find_item(items, id);
      if (!openings.empty()) openings += ", ";
      // The fallback kind only shapes the label of an opening whose id is not in the list.
      openings += format_item_label(p ? p->kind : Kind::window, id);
    }
    small_text(12, openings.empty() ? "Keine Öffnungen am Anschluss" : "Öffnungen   " + openings, slate);
  }
  // The comparison runs on every frame, so setting the values back by hand to those of the
  // proposal brings the "Lokaler Vorschlag" label back.
  if (tool.proposed_command) {
    small_text(12,
               c == *tool.proposed_command ? "Lokaler Vorschlag" : "Von Hand angepasst",
               c == *tool.proposed_command ? teal : slate);
    if (look::collapsing_header("Ursprünglicher Befehl")) {
      std::string json;
      agent::write_command_indented(tool.proposed_command, json);
      stuecke::monospace_text(json, stuecke::kMonospaceSize, look::text_navy);
    }
  }
  ImGui::PopStyleVar();
  return result;
}

}  // namespace

std::string format_metres_comma(double v) {
  return grundlage::text::decimal_comma(v, 3);
}

std::string join_length_change_text(const WallChange& c) {
  // Not clamped: a shortening that rounds to nothing still reads as one.
  char text[64];
  // The sign is always written: 2.5 m growing to 2.615 m gives "+0,115 m", and 4 m cut to 3.75 m
  // gives "-0,250 m".
  std::snprintf(text, sizeof text, "%+.3f", segment_length(c.after) - segment_length(c.before));
  std::string out = text;
  std::replace(out.begin(), out.end(), '.', ',');
  return out + " m";
}

// The colour follows the unrounded lengths, not the printed text; an unchanged length counts as
// teal.
void join_length_change_label(const WallChange& change) {
  small_text(12,
             join_length_change_text(change),
             segment_length(change.after) < segment_length(change.before) ? brick : teal,
             plattform::gui::fonts().semi);
}

// Finds one scale and origin that centre all joinable items and the previewed result in the field.
// For a field of 684 by 408 and a box from (0, 0) to (6, 4), the usable area is 600 by 300, the
// scale is min(100, 75) = 75, and the origin lies at left + 117 and top + 54. It depends on the
// preview, so the view can shift when the settings change.
JoinFieldFit fit_join_field(const app::Items& items, const std::optional<JoinResult>& preview, float left,
                            float top, float width, float height) {
  // The bounds start inverted so that the first point sets all four; if none arrives they stay
  // inverted, which the test further down recognises.
  double lo_x = INFINITY, lo_y = INFINITY, hi_x = -INFINITY, hi_y = -INFINITY;
  auto add = [&](Pt p) {
    // A point with one unusable coordinate is dropped whole, so it cannot stretch the box along
    // the other axis.
    if (std::isnan(p.x) || std::isnan(p.y)) return;
    lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x), lo_y = std::min(lo_y, p.y),
    hi_y = std::max(hi_y, p.y);
  };
  for (const Item& it : items)
    if (joinable(it)) add(it.a), add(it.b);
  // The changed ends and the joint may lie outside the present items, for instance after a
  // lengthening, and must still be in view.
  if (preview) {
    for (const WallChange& c : preview->changes) add(c.after.a), add(c.after.b);
    add(preview->point);
  }
  // Without any point the field shows 4 by 3 m around the plan's origin.
  if (!(lo_x <= hi_x)) lo_x = -2, hi_x = 2, lo_y = -1.5, hi_y = 1.5;
  // A single horizontal wall has no height; the minimum of 0.5 m keeps the division below finite.
  const double bw = std::max(hi_x - lo_x, 0.5), bh = std::max(hi_y - lo_y, 0.5);
  // Leaves at least 42 points at the left and right and 54 above and below. A handle reaches 18 +
  // 13 = 31 points past an end, so it still fits beside the outermost component.
  const double aw = double(width) - 84, ah = double(height) - 108;
  // A field smaller than its margins makes `aw` or `ah` negative; the floor keeps the scale
  // positive.
  const double scale = std::max(std::min(aw / bw, ah / bh), 0.0001);
  const double cx = (lo_x + hi_x) / 2, cy = (lo_y + hi_y) / 2;
  return {float(double(left) + double(width) / 2 - cx * scale),
          float(double(top) + double(height) / 2 - cy * scale),
          float(scale)};
}

// Finds the component and end under the pointer in two passes: first the nearest axis within
// reach, then the handles of the chosen pair, which override it. Null means that nothing is close
// enough.
std::optional<JoinTarget> join_target_at(const app::Items& items, const WallJoinState& tool,
                                         const JoinFieldFit& fit, ScreenPt m) {
  std::optional<JoinTarget> target;
  double best = std::numeric_limits<double>::infinity();
  for (const Item& it : items) {
    if (!joinable(it)) continue;
    const ScreenPt a = to_screen(fit, it.a), b = to_screen(fit, it.b);
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Position of the nearest point along the axis, from 0 at A to 1 at B. The clamp keeps it on
    // the segment, and the lower bound on the divisor covers coinciding ends.
    const double t =
        std::clamp(((m.x - a.x) * dx + (m.y - a.y) * dy) / std::max(dx * dx + dy * dy, 0.000001), 0.0, 1.0);
    const double d = std::hypot(m.x - (a.x + t * dx), m.y - (a.y + t * dy));
    // Half the drawn thickness plus 9 points of tolerance: a wall of 0.24 m at scale 75 is caught
    // up to 18 points from its axis, a line up to 9.
    const double reach = (it.kind == Kind::wall ? it.thick * fit.scale / 2 : 0) + 9;
    // At equal distance the earlier item in the list stays. The half of the axis that was hit
    // decides the end, with the exact middle counting as A.
    if (d <= reach && d < best) {
      best = d;
      target = JoinTarget{it.id, t > 0.5 ? KeptEnd::b : KeptEnd::a};
    }
  }
  // Handles come last so that they win even where another component lies beneath. Where handles of
  // both components overlap, the second one's wins. The 13 and 9 must match the boxes painted in
  // `show_wall_join_tool`, or clicks would miss what is visible.
  for (std::uint32_t id : {tool.command.first, tool.command.second})
    if (const Item* it = find_item(items, id))
      for (const Handle& h : handles_of(*it, fit))
        if (std::abs(m.x - h.centre.x) <= 13 && std::abs(m.y - h.centre.y) <= 9)
          target = JoinTarget{id, h.end};
  return target;
}

// Applies a click to the command. A component already in the pair only changes its held end,
// whichever slot is active, so a click never puts the same component into both slots; a new one
// fills the active slot. In each case the other slot is active next.
void pick_join_target(WallJoinState& tool, const app::Items& items, const JoinTarget& t) {
  Command& c = tool.command;
  if (t.id == c.first) {
    c.keep_first = t.side;
    tool.pick_slot = 1;
    return;
  }
  if (t.id == c.second) {
    c.keep_second = t.side;
    tool.pick_slot = 0;
    return;
  }
  // The order matters: the automatic choice needs the new id and may set either end, so the end
  // that was clicked is written after it. Clicking item 9 near B with slot 2 active gives second =
  // 9, held at B, and slot 1 next.
  const bool second = tool.pick_slot == 1;
  (second ? c.second : c.first) = t.id;
  c = choose_kept_ends(c, items);
  (second ? c.keep_second : c.keep_first) = t.side;
  if (const Item* s = find_item(items, c.second); s && s->kind == Kind::line) c.face = JoinFace::axis;
  tool.pick_slot = second ? 0 : 1;
}

// Decides whether the join may be adopted, and in which words. A standing notice comes first and
// skips the checks; otherwise the plan must be unchanged, the join must have succeeded and the
// joined item list must build. The first failure supplies the text.
JoinFooter join_footer(const WallJoinState& tool, const app::EditorState& s, const app::Items& items,
                       const grundlage::Result<JoinResult>& join) {
  std::optional<std::string> unchanged;
  if (tool.notice.empty()) {
    grundlage::Result<void> check = check_join_plan_unchanged(tool, s);
    if (check && !join) check = grundlage::fail(join.error().text);
    // `check` holds here only if `join` has a value, which is what makes the dereference valid.
    if (check)
      if (auto list = build_joined_item_list(*join, s, items); !list)
        check = grundlage::fail(list.error().text);
    if (!check) unchanged = check.error().text;
  }
  const auto lines =
      zeilen::junction_proposal_status(false, tool.notice, unchanged, !s.document.items.empty());
  JoinFooter f;
  f.status = lines[0].text;
  f.hint = lines[1].text;
  f.checked = tool.notice.empty() && !unchanged;
  return f;
}

// Paints the field and takes its clicks. Hit test and handles work on the present `items`, while
// the painted plan may already show the joined ones, so a previewed extension cannot itself be
// clicked.
void show_wall_join_tool(const app::Items& items, WallJoinState& tool,
                         const grundlage::Result<JoinResult>& join, float height) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  // Reserves the area and receives the mouse; everything after it is painted over this rectangle
  // through the draw list. The lower bounds matter because ImGui does not accept a button of size
  // zero.
  ImGui::InvisibleButton("##vorschau", ImVec2(width, std::max(1.0f, height)));
  const bool hovered = ImGui::IsItemHovered(), clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left),
             active = ImGui::IsItemActive();
  ImDrawList* p = ImGui::GetWindowDrawList();
  ImFont* semi = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  p->AddRectFilled(at, ImVec2(at.x + width, at.y + height), look::col32(look::pale_grey_blue), 7);
  std::optional<JoinResult> preview;
  if (join) preview = *join;
  const JoinFieldFit fit = fit_join_field(items, preview, at.x, at.y, width, height);
  // Works on a copy, so the preview never reaches the caller's list. A join that carries a note
  // leaves the components drawn as they are.
  app::Items shown = items;
  if (preview && !preview->note)
    for (Item& it : shown)
      for (const WallChange& c : preview->changes)
        if (it.id == c.before.id) it = c.after;
  const std::uint32_t chosen[] = {tool.command.first, tool.command.second};
  p->PushClipRect(at, ImVec2(at.x + width, at.y + height), true);
  plan::paint_plan_without_model(
      p, shown, fit.origin_x, fit.origin_y, fit.scale, std::nullopt, chosen, std::nullopt);
  std::optional<JoinTarget> target;
  // The pointer counts while it hovers the field or holds a press that began in it.
  if (hovered || active) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    target = join_target_at(items, tool, fit, {m.x, m.y});
    if (target)
      if (const Item* t = find_item(items, target->id)) {
        const ScreenPt a = to_screen(fit, t->a), b = to_screen(fit, t->b);
        p->AddLine(ImVec2(a.x, a.y), ImVec2(b.x, b.y), cyan, 3);
      }
  }
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  if (preview) {
    for (const WallChange& c : preview->changes) {
      const double before = segment_length(c.before), after = segment_length(c.after);
      // Written as a negation so that a length that is not a number is skipped too, not only an
      // unchanged one.
      if (!(std::abs(after - before) >= 1e-8)) continue;
      const bool shorter = after < before;
      // The end opposite the held one is the one that moves: held at B, the strip runs from the
      // old A to the new A.
      const bool moved_a = c.kept == KeptEnd::b;
      const ScreenPt from = to_screen(fit, moved_a ? c.before.a : c.before.b),
                     to = to_screen(fit, moved_a ? c.after.a : c.after.b);
      const std::uint32_t col = shorter ? brick : teal;
      // The strip is as wide as the wall but at least 5 points: 0.24 m at scale 75 gives 18, while
      // 0.05 m would give 3.75 and is raised to 5.
      const float w = c.after.kind == Kind::wall ? std::max(float(c.after.thick) * fit.scale, 5.0f) : 5.0f;
      // The painter blends straight alpha: the colour keeps its channels and takes alpha 59 of 255.
      p->AddLine(ImVec2(from.x, from.y),
                 ImVec2(to.x, to.y),
                 (col & ~IM_COL32_A_MASK) | (59u << IM_COL32_A_SHIFT),
                 w);
      if (shorter)
        plan::paint_dashed_segment(p, from, to, brick, 6, 4, 2.6f);
      else
        p->AddLine(ImVec2(from.x, from.y), ImVec2(to.x, to.y), cyan, 3);
      p->AddCircleFilled(ImVec2(from.x, from.y), 3, white);
      p->AddCircle(ImVec2(from.x, from.y), 3, col, 0, 1.7f);
    }
    // Each affected opening is ringed at its midpoint, in the warning colour when the join carries
    // a note.
    for (std::uint32_t id : preview->affected_openings)
      if (const Item* o = find_item(items, id)) {
        const ScreenPt m = to_screen(fit, Pt{(o->a.x + o->b.x) / 2, (o->a.y + o->b.y) / 2});
        p->AddCircleFilled(ImVec2(m.x, m.y), 4.2f, white);
        p->AddCircle(ImVec2(m.x, m.y), 4.2f, preview->note ? alarm : blue, 0, 1.9f);
      }
    const ScreenPt s = to_screen(fit, preview->point);
    p->AddCircleFilled(ImVec2(s.x, s.y), 6, white);
    p->AddCircle(ImVec2(s.x, s.y), 6, navy, 0, 1.8f);
    p->AddLine(ImVec2(s.x - 10, s.y), ImVec2(s.x + 10, s.y), navy, 1.3f);
    p->AddLine(ImVec2(s.x, s.y - 10), ImVec2(s.x, s.y + 10), navy, 1.3f);
  }
  for (std::uint8_t n = 0; n < 2; ++n) {
    const Item* it = find_item(items, n == 0 ? tool.command.first : tool.command.second);
    if (!it) continue;
    const std::uint32_t col = n == 0 ? teal : blue;
    const KeptEnd kept = n == 0 ? tool.command.keep_first : tool.command.keep_second;
    for (const Handle& h : handles_of(*it, fit)) {
      // Only the held end is filled; in a T join neither handle of the second component is.
      const bool lit = h.end == kept && (n == 0 || tool.command.shape != JoinShape::tee);
      const ImVec2 lo(h.centre.x - 13, h.centre.y - 9), hi(h.centre.x + 13, h.centre.y + 9);
      p->AddRectFilled(lo, hi, lit ? col : white, 4);
      p->AddRect(lo, hi, col, 4, 0, 1);
      const std::string label = std::to_string(n + 1) + (h.end == KeptEnd::a ? "A" : "B");
      field_text(p, semi, 11, {h.centre.x, h.centre.y}, 0.5f, lit ? white : col, label);
    }
  }
  const bool second = tool.pick_slot == 1;
  field_text(p,
             semi,
             12,
             {at.x + 12, at.y + 15},
             0,
             second ? blue : teal,
             second ? "2. Bauteil im Plan wählen" : "1. Bauteil im Plan wählen");
  if (preview)
    field_text(p,
               semi,
               11.5f,
               {at.x + width - 12, at.y + 15},
               1,
               slate,
               "S   " + format_metres_comma(preview->point.x) + " / " +
                   format_metres_comma(preview->point.y) + " m");
  ImFont* body = ImGui::GetFont();
  const float ly = at.y + height - 15;
  p->AddLine(ImVec2(at.x + 15, ly), ImVec2(at.x + 27, ly), teal, 3);
  field_text(p, body, 11.5f, {at.x + 34, ly}, 0, slate, "Verlängerung");
  p->AddLine(ImVec2(at.x + 135, ly), ImVec2(at.x + 147, ly), brick, 3);
  field_text(p, body, 11.5f, {at.x + 154, ly}, 0, slate, "Entfällt");
  p->AddCircleFilled(ImVec2(at.x + 229, ly), 3.8f, white);
  p->AddCircle(ImVec2(at.x + 229, ly), 3.8f, blue, 0, 1.6f);
  field_text(p, body, 11.5f, {at.x + 243, ly}, 0, slate, "Öffnungen");
  p->PopClipRect();
  // Comes last because it changes the command: everything above was painted for the settings that
  // `join` was computed from.
  if (clicked && target) pick_join_target(tool, items, *target);
}

void show_wall_join_window(app::EditorState& s, WallJoinState& tool, const app::Items& items, bool& close,
                           bool& adopt) {
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6, 5));
  const auto& fonts = plattform::gui::fonts();
  small_text(20, "Trimmen und verbinden", navy, fonts.semi);
  ImGui::SameLine();
  small_text(12,
             s.document.items.empty() ? "Zwei neue Wände zur Vorschau"
                                      : "Bauteile oder Haltepunkte im Plan anklicken",
             slate);
  ImGui::SameLine();
  stuecke::trim_join_close_button(close);
  stuecke::separator_item(6);
  // The header, the footer and both separators share the 113 points that the body leaves of the panel.
  const float body = std::max(120.0f, ImGui::GetWindowHeight() - 113);
  const float left_width = std::max(100.0f, ImGui::GetContentRegionAvail().x - 288 - 16);
  // Kept for the comparison after both columns, which tells whether anything in this frame changed
  // the command.
  const Command before = tool.command;
  // Only a placeholder; both branches below replace it.
  grundlage::Result<JoinResult> join = grundlage::fail("");
  // The parameter column is drawn first so that the preview shows this frame's join.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + left_width + 16);
  // The column on the right is laid out first, so the top edge is remembered and the plan field
  // can start at the same height.
  const float body_top = ImGui::GetCursorPosY();
  // When the column is not visible its widgets are skipped, but the join is still computed, so the
  // field and footer never work with the placeholder. `EndChild` is due in either case.
  if (ImGui::BeginChild("##parameter", ImVec2(288, body), false))
    join = show_join_parameters(items, tool);
  else
    join = compute_wall_join(tool.command, items);
  ImGui::EndChild();
  // Taken between the two columns, since a click in the plan field may change the command after
  // `join` was computed.
  const Command computed = tool.command;
  ImGui::SetCursorPosY(body_top);
  if (ImGui::BeginChild("##plan", ImVec2(left_width, body), false)) {
    show_wall_join_tool(items, tool, join, std::max(60.0f, body - 69));
    teile::show_joining_model_box(tool.request_text, tool.notice, tool.proposed_command);
    ImGui::SetNextItemWidth(std::max(60.0f, ImGui::GetContentRegionAvail().x - 113));
    plattform::gui::text_field("##auftrag", tool.request_text, "Anschluss für dieses Paar beschreiben …");
    ImGui::SameLine();
    // One place serves both buttons, so no second order can be started from here while one is
    // running.
    if (tool.pending_order) {
      if (look::button("Abbrechen")) cancel_join_order(tool);
    } else if (look::button("Vorschlagen")) {
      if (auto ok = start_join_order(tool, s, items); !ok) tool.notice = ok.error().text;
    }
  }
  ImGui::EndChild();
  // A notice refers to the settings it was given for and goes once they change. This must come
  // before `join_footer`, which skips its checks while a notice stands.
  if (!(tool.command == before)) tool.notice.clear();
  JoinFooter footer = join_footer(tool, s, items, join);
  // A running order overrides the verdict, so even a valid join cannot be adopted until the order
  // has ended or been dropped.
  if (tool.pending_order) {
    footer.status = zeilen::junction_proposal_status(true, {}, std::nullopt, false).front().text;
    footer.hint.clear();
    footer.checked = false;
  }
  stuecke::separator_item(6);
  const float footer_width = ImGui::GetContentRegionAvail().x;
  ImGui::BeginGroup();
  // The text wraps 305 points before the right edge to leave room for the buttons beside it.
  const float wrap = ImGui::GetCursorPosX() + std::max(100.0f, footer_width - 305);
  small_text(13, footer.status, footer.checked ? teal : navy, nullptr, wrap);
  small_text(12, footer.hint, slate, nullptr, wrap);
  ImGui::EndGroup();
  ImGui::SameLine(std::max(0.0f, footer_width - stuecke::trim_join_apply_discard_width()));
  // The preview counts as this frame's only when the join checked out for the settings it was computed from.
  stuecke::trim_join_apply_discard_row(false,
                                       tool.notice,
                                       tool.pending_order.has_value(),
                                       footer.checked && tool.command == computed,
                                       adopt,
                                       close);
  ImGui::PopStyleVar();
}

}  // namespace ortval::verbinden
