/*
 * Draws and runs one ImGui frame of the route coordination tool. show_network_coordination_panel
 * brings the stored state in line with the plan, then draws the route panel on the left and the
 * side column on the right. Both edit the shared RouteSearchState directly (ends, reserves,
 * selection, dragged points), but record larger steps such as compute, apply or remove in one
 * CoordinationRequest, carried out after both are drawn. Clashes are recalculated from the current
 * state while drawing, so between frames the state keeps just an index into them, which has to be
 * brought back into range before use.
 */
#include "ortval-plan/src/fenster/tafeln/netze/dialog/coordination.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Plattform/gui/fonts.hpp"
#include "Plattform/gui/number_field.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/fenster/bausatz/felder/range.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/look/widgets.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/netz/pieces.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/card_scroll.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/pickers.hpp"
#include "ortval-plan/src/fenster/bausatz/rahmen/rows.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/forms.hpp"
#include "ortval-plan/src/fenster/bausatz/teile/eingebettet.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/order.hpp"

namespace ortval::netze {
namespace {

// Packed as 0xRRGGBB without alpha; netz::im_colour or rgba() turns them into ImGui colours at the
// point of drawing.
constexpr std::uint32_t weak_rgb = look::rgb_hex(look::muted),
                        conflict_rgb = look::rgb_hex(look::warning_red),
                        reserve_rgb = look::rgb_hex(look::pending_brown),
                        teal_rgb = look::rgb_hex(look::teal),
                        variant_b_rgb = look::rgb_hex(look::variant_b_blue),
                        marker_rgb = look::rgb_hex(look::dark_ink),
                        wall_rgb = look::rgb_hex(look::coordination_wall),
                        band_rgb = look::rgb_hex(look::teal);
// Limits the clash lines listed for the selected variant, and is the count above which the
// straight route's findings also get an index field: 40 findings show none, 41 do.
constexpr std::size_t max_finding_buttons = 40;

// Splits the packed colour into bytes and adds an alpha: 0x336699 with alpha 145 becomes red 51,
// green 102, blue 153 at a good half opacity.
ImU32 rgba(std::uint32_t rgb, int alpha) {
  return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
}

std::uint32_t finding_rgb(const Clash& c) {
  return c.conflict ? conflict_rgb : reserve_rgb;
}
// Goes by the name alone: exactly "B" is blue, and any other name, a hand-drawn variant's
// included, falls to teal.
std::uint32_t variant_rgb(const RouteVariant& v) {
  return v.name == "B" ? variant_b_rgb : teal_rgb;
}

// Push and pop both depend on the same pointer, so ImGui's font stack stays balanced when no
// semi-bold face is loaded; the text then appears in the current font.
void semi_text(const std::string& text, float size, std::uint32_t rgb) {
  ImFont* semi = plattform::gui::fonts().semi;
  if (semi) ImGui::PushFont(semi);
  netz::sized_text(text, size, rgb);
  if (semi) ImGui::PopFont();
}

// Centred text in the semi-bold face, for the numbered and lettered discs.
void disc_text(ImDrawList* draw, ImVec2 at, float size, const std::string& text) {
  ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
  // Measured with the very font and size used for drawing, since ImGui::CalcTextSize would measure
  // the current font. Wrap width 0 keeps it on one line. A text of 8 × 12 px centred on (100, 100)
  // starts at (96, 94).
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  draw->AddText(
      font, size, ImVec2(at.x - extent.x / 2, at.y - extent.y / 2), look::col32(look::white), text.c_str());
}

// Walks along the unit vector from a to b and draws one short line per dash. With length 25, dash
// 7 and gap 4 the dashes are 0–7, 11–18 and 22–25, the last one cut off at the end point.
void dashed(ImDrawList* draw, ImVec2 a, ImVec2 b, ImU32 colour, float width, float dash, float gap) {
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  // Written as a negation so that a NaN length is turned away along with zero; either would spoil
  // the division below.
  if (!(len > 0)) return;
  const float ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
  for (float s = 0; s < len; s += dash + gap) {
    const float e = std::min(s + dash, len);
    draw->AddLine(ImVec2(a.x + ux * s, a.y + uy * s), ImVec2(a.x + ux * e, a.y + uy * e), colour, width);
  }
}

// Joins a plan point with its separately held height, because route ends come as a point plus z
// while the point list prints three coordinates.
RouteEvaluation::Waypoint end_point(const gebaeude::Pt& p, double z) {
  return {p.x, p.y, z};
}

// The selected look goes through a button that takes `enabled` itself; the plain one relies on the
// surrounding BeginDisabled. Callers may act on a true result without repeating their condition,
// because a disabled button reports false.
bool choice_button(const char* label, float width, bool selected, bool enabled = true) {
  ImGui::BeginDisabled(!enabled);
  const bool clicked = selected ? stuecke::highlighted_apply_button(label, enabled, width)
                                : stuecke::plain_choice_button(label, width);
  ImGui::EndDisabled();
  return clicked && enabled;
}

}  // namespace

// Writes to `choice` on a click only, so a caller can tell "nothing clicked" by passing in a value
// that is not a RouteMode.
void show_route_mode_choice(RouteChoice& choice) {
  if (choice_button("Wege berechnen", 144, true)) choice = RouteMode::computed;
  ImGui::SameLine();
  if (choice_button("Manuell", 123, false)) choice = RouteMode::manual;
}

namespace {

// One drop-down of the side panel's point rows.
}  // namespace

bool route_point_list(std::uint32_t& chosen, const Network& network, const Node* strand_of,
                      std::uint32_t left_out) {
  bool changed = false;
  for (const auto& [id, node] : network.points) {
    // Without strand_of the whole test is skipped, left_out included. With it, both s and group
    // must match, which keeps a route's two ends in one strand.
    if (strand_of && (id == left_out || node.s != strand_of->s || node.group != strand_of->group)) continue;
    // The leading point id keeps the labels distinct; ImGui derives an entry's identity from its
    // label, and two points may share a name.
    const std::string entry = std::to_string(id) + " · " + node.name + "   " + strand_key(node.s, node.group);
    // Picking the entry that is already chosen does not count as a change, so the caller does not
    // refit the release zone and overwrite one set by hand.
    if (look::selectable(entry.c_str(), id == chosen) && id != chosen) {
      chosen = id;
      changed = true;
    }
  }
  return changed;
}

namespace {

bool point_combo(int slot, std::uint32_t& chosen, const Network& network, const Node* strand_of,
                 std::uint32_t left_out) {
  auto it = network.points.find(chosen);
  // A chosen id that is no longer in the network shows the prompt; the id itself is left as it is
  // until the user picks another.
  const std::string closed =
      it == network.points.end() ? "Punkt wählen" : std::to_string(it->first) + "  ·  " + it->second.name;
  bool changed = false;
  // `changed` is set from inside the callback that fills the list, and stays false in a frame
  // where the row does not run it.
  rahmen::show_route_endpoint_row(static_cast<std::size_t>(slot), closed, [&] {
    changed = route_point_list(chosen, network, strand_of, left_out);
  });
  return changed;
}

void finding_lines(const Clash& c, float size) {
  netz::sized_text(c.label + "   ·   " + std::string(clash_kind_text(c)), size, finding_rgb(c));
  netz::sized_text(format_point_xyz(c.x, c.y, c.z), 12, weak_rgb);
}

}  // namespace

CoordinationFit coordination_canvas_fit(const RouteSpec& spec, const RouteEnds& ends, float x0, float y0,
                                        float width, float height) {
  // The ends are included as well as the zone, so a start or end lying outside the release zone
  // still appears on the plan.
  const double x_min = std::min({spec.zone.x_min, ends.a.x, ends.b.x});
  const double x_max = std::max({spec.zone.x_max, ends.a.x, ends.b.x});
  const double y_min = std::min({spec.zone.y_min, ends.a.y, ends.b.y});
  const double y_max = std::max({spec.zone.y_max, ends.a.y, ends.b.y});
  // The margins leave 28 px left and right and 21 px above and below. The 0.5 m minimum prevents a
  // division by zero when the extent is flat along one axis. For 456 × 342 px and 10 × 5 m, kx is
  // 40 and ky is 60; the smaller one, 40 px per metre, fits both ways.
  const double kx = (width - 56) / std::max(x_max - x_min, 0.5),
               ky = (height - 42) / std::max(y_max - y_min, 0.5);
  CoordinationFit f;
  // An area narrower than the margins would give a zero or negative scale. The lower bound keeps k
  // positive, which plan_x and plan_y need because they divide by it.
  f.k = static_cast<float>(std::max(std::min(kx, ky), 0.00001));
  // Puts the middle of the extent at the middle of the area. With x0 = 0, width 456, k = 40 and x
  // from 0 to 10 m, ox is 228 − 200 = 28, so the extent runs from 28 to 428 px.
  f.ox = x0 + width / 2 - f.k * static_cast<float>((x_min + x_max) / 2);
  f.oy = y0 + height / 2 - f.k * static_cast<float>((y_min + y_max) / 2);
  f.x_min = x_min, f.y_min = y_min, f.x_max = x_max, f.y_max = y_max;
  return f;
}

// Thickness is in metres, like the plan: 0.24 at 40 px per metre gives 9.6 px, while 0.03 would
// give 1.2 and is raised to 2.
float coordination_wall_width(double thickness, float k) {
  return std::clamp(static_cast<float>(thickness) * k, 2.0f, 22.0f);
}

// The spec's sizes are millimetres, hence the division by 1000. Width 200, clearance 50 and
// reserve 30 give 180 mm to each side, 0.36 m in all, or 14.4 px at k = 40. `lo` must not exceed
// 30, as std::clamp requires ordered bounds; the callers pass 6 and 8.
float coordination_band_width(const RouteSpec& spec, float k, float lo) {
  const float w =
      static_cast<float>((spec.width_mm / 2 + spec.clearance_mm + spec.reserve_mm) / 1000) * 2 * k;
  return std::clamp(w, lo, 30.0f);
}

// Handles the pointer first and paints afterwards, so a moved or added waypoint shows in the same
// frame. The painting order is the stacking order: building, network, routes, findings, then the
// end markers on top.
void paint_coordination_canvas(RouteSearchState& state, float height, const Network& network,
                               const gebaeude::Items& working, const projekt::Book& model,
                               const RouteEnds& ends, const std::vector<Clash>& findings, bool stale) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // ImGui asserts on an InvisibleButton of zero size, so both sides are kept at 1 px or more.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  height = std::max(height, 1.0f);
  const CoordinationFit f = coordination_canvas_fit(state.spec, ends, at.x, at.y, width, height);
  const auto s = [&](double x, double y) { return ImVec2(f.screen_x(x), f.screen_y(y)); };
  const auto sp = [&](const gebaeude::Pt& p) { return s(p.x, p.y); };

  // Makes the canvas one ImGui item that captures the mouse. The IsItem… calls below refer to the
  // last submitted item, so no other widget may come between this one and them.
  ImGui::InvisibleButton("coord.canvas", ImVec2(width, height));
  const bool hovered = ImGui::IsItemHovered();
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const bool mouse_valid = ImGui::IsMousePosValid(&mouse);
  // Also the bounds check for state.selected, which indexes the variants just below. Without a
  // current, selected variant the canvas ignores presses, including clicks on findings.
  const bool editable = !stale && state.snapshot && state.selected < state.variants.size();
  if (editable && mouse_valid) {
    RouteVariant& v = state.variants[state.selected];
    if (ImGui::IsItemActivated()) {
      // The pick radius is 15 px on screen, converted to plan metres: at k = 40 that is 0.375 m.
      // The grip thus feels the same at any scale.
      if (auto hit = pick_route_waypoint(v, f.plan_x(mouse.x), f.plan_y(mouse.y), 15.0 / f.k)) {
        state.dragging = true;
        state.drag_index = *hit;
      }
    } else if (state.dragging && ImGui::IsItemActive() && hovered) {
      // Moves the point only while the pointer is over the canvas. Outside it the point rests, and
      // the drag goes on if the pointer returns with the button still held.
      drag_route_waypoint(state, f.plan_x(mouse.x), f.plan_y(mouse.y));
    }
    if (ImGui::IsItemDeactivated()) {
      // Remembered before the flag is cleared: a press that took hold of a waypoint counts as a
      // drag even if nothing moved, so its release neither adds a point nor selects a finding.
      const bool was_drag = state.dragging;
      state.dragging = false;
      if (!was_drag && hovered) {
        if (state.set_points) {
          add_route_waypoint(state, f.plan_x(mouse.x), f.plan_y(mouse.y));
        } else {
          // Among discs that overlap, the first in list order within 14 px wins.
          for (std::size_t i = 0; i < findings.size(); ++i)
            if (std::hypot(f.screen_x(findings[i].x) - mouse.x, f.screen_y(findings[i].y) - mouse.y) <= 14) {
              state.finding = i;
              break;
            }
        }
      }
    }
  }

  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(at, ImVec2(at.x + width, at.y + height), netz::im_colour(netz::canvas_colour), 6.0f);
  // The lighter panel spans the fitted extent: the release zone and both route ends.
  draw->AddRectFilled(s(f.x_min, f.y_min), s(f.x_max, f.y_max), look::col32(look::white), 3.0f);
  draw->AddRect(s(f.x_min, f.y_min), s(f.x_max, f.y_max), look::col32(look::border_grey), 3.0f, 0, 1.0f);

  // 1. The start point's storey: walls, then the openings over their hosts.
  const auto start = network.points.find(state.spec.start);
  // Falls back to 0 when the start point is not in the network.
  const std::uint64_t storey = start != network.points.end() ? start->second.ix : 0;
  // Without items for this storey, the null pointer skips walls and openings and the rest is still
  // drawn.
  if (const gebaeude::Items* items = gebaeude::model_storey_items(model, working, storey)) {
    for (const gebaeude::Item& it : *items)
      if (it.kind == gebaeude::Kind::wall)
        draw->AddLine(sp(it.a), sp(it.b), netz::im_colour(wall_rgb), coordination_wall_width(it.thick, f.k));
    // A second pass, because an opening may come before its wall in the list and would then be
    // painted over.
    for (const gebaeude::Item& it : *items) {
      if (it.kind != gebaeude::Kind::door && it.kind != gebaeude::Kind::window) continue;
      auto host = std::find_if(items->begin(), items->end(), [&](const gebaeude::Item& w) {
        return w.kind == gebaeude::Kind::wall && w.id == it.host;
      });
      // An opening whose host wall is not in this storey's items is left out, since the gap takes
      // its width from that wall. The white stroke cuts the wall open and the thin line then marks
      // the opening.
      if (host == items->end()) continue;
      draw->AddLine(sp(it.a), sp(it.b), look::col32(look::white), coordination_wall_width(host->thick, f.k));
      draw->AddLine(sp(it.a), sp(it.b), netz::im_colour(weak_rgb), 1.0f);
    }
  }
  // 2. Slab and roof outlines.
  auto outline = [&](const std::vector<gebaeude::Pt>& ring) {
    // Fewer than three points enclose no area. ImDrawFlags_Closed draws the last edge, so the ring
    // need not repeat its first point.
    if (ring.size() < 3) return;
    std::vector<ImVec2> pts;
    for (const gebaeude::Pt& p : ring) pts.push_back(sp(p));
    draw->AddPolyline(
        pts.data(), static_cast<int>(pts.size()), netz::im_colour(reserve_rgb), ImDrawFlags_Closed, 1.5f);
  };
  if (model.house) {
    // Runs over all levels, unlike the walls above, which come from the start point's storey
    // alone.
    for (const auto& floor : model.house->levels) outline(floor.plate.outline);
    outline(model.house->roof.outline);
  }
  // 3. The network on that storey, without the link being re-routed.
  for (const auto& [id, link] : network.links) {
    if (state.spec.replaces_link && id == state.spec.link) continue;
    auto a = network.points.find(link.a), b = network.points.find(link.b);
    if (a == network.points.end() || b == network.points.end()) continue;
    // One end on the storey is enough, so a link that leads to another storey is still shown here.
    if (a->second.ix != storey && b->second.ix != storey) continue;
    draw->AddLine(sp(a->second.p), sp(b->second.p), rgba(medium_colour(a->second.s), 145), 2.0f);
  }
  // 4. The straight route's reserve band.
  draw->AddLine(sp(ends.a), sp(ends.b), rgba(band_rgb, 47), coordination_band_width(state.spec, f.k, 6));
  dashed(draw, sp(ends.a), sp(ends.b), netz::im_colour(weak_rgb), 2, 7, 4);
  // 5. The variants.
  if (!stale && state.snapshot)
    for (std::size_t i = 0; i < state.variants.size(); ++i) {
      const RouteVariant& v = state.variants[i];
      const std::uint32_t c = variant_rgb(v);
      // A variant stores its inner points only; start and end are added from `ends`, so the line
      // has at least two points even when the variant has none.
      std::vector<ImVec2> poly{sp(ends.a)};
      for (const gebaeude::Pt& p : v.points) poly.push_back(sp(p));
      poly.push_back(sp(ends.b));
      if (i == state.selected) {
        // A translucent band as wide as the required space lies under the solid line, which keeps
        // the network below it visible.
        draw->AddPolyline(poly.data(),
                          static_cast<int>(poly.size()),
                          rgba(c, 33),
                          0,
                          coordination_band_width(state.spec, f.k, 8));
        draw->AddPolyline(poly.data(), static_cast<int>(poly.size()), netz::im_colour(c), 0, 3.2f);
        // Evaluated anew in each frame, so the clash rings follow a waypoint while it is being
        // dragged.
        for (const Clash& hit :
             evaluate_route_conflicts(v.points, ends, state.spec, network, working, model).clashes)
          draw->AddCircle(s(hit.x, hit.y), 8, netz::im_colour(finding_rgb(hit)), 0, 2);
        for (const gebaeude::Pt& p : v.points) {
          draw->AddCircleFilled(sp(p), 6, look::col32(look::white));
          draw->AddCircle(sp(p), 6, netz::im_colour(c), 0, 2.5f);
        }
      } else {
        // Each segment is dashed by itself, so the pattern starts again at every corner.
        for (std::size_t j = 0; j + 1 < poly.size(); ++j)
          dashed(draw, poly[j], poly[j + 1], netz::im_colour(c), 2.5f, 8, 3);
      }
      if (!v.points.empty()) {
        const ImVec2 w = sp(v.points.front());
        // Places the name on the side away from the start. Screen y grows downwards, so a larger
        // start y means the route goes up: the text then begins 25 px above the waypoint, 13 px of
        // distance plus its own 12 px height. Otherwise it begins 13 px below.
        const float dy = ends.a.y > v.points.front().y ? -13.0f - 12.0f : 13.0f;
        ImFont* font = plattform::gui::fonts().semi ? plattform::gui::fonts().semi : ImGui::GetFont();
        draw->AddText(font, 12, ImVec2(w.x + 12, w.y + dy), netz::im_colour(c), v.name.c_str());
      }
    }
  // 6. The straight route's findings, numbered.
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const ImVec2 p = s(findings[i].x, findings[i].y);
    const ImU32 c = netz::im_colour(finding_rgb(findings[i]));
    // The outer ring marks the finding that the side column describes; both go by state.finding.
    if (i == state.finding) draw->AddCircle(p, 13, c, 0, 1.5f);
    draw->AddCircleFilled(p, 9, c);
    disc_text(draw, p, 11, std::to_string(i + 1));
  }
  // 7. Start and end.
  for (const auto& [p, letter] : {std::pair{ends.a, "S"}, std::pair{ends.b, "Z"}}) {
    draw->AddCircleFilled(sp(p), 10, netz::im_colour(marker_rgb));
    disc_text(draw, sp(p), 11, letter);
  }

  if (hovered && mouse_valid) {
    auto near = std::find_if(findings.begin(), findings.end(), [&](const Clash& c) {
      return std::hypot(f.screen_x(c.x) - mouse.x, f.screen_y(c.y) - mouse.y) <= 13;
    });
    // A tooltip takes precedence over the ring that previews the grid position under the pointer
    // while points are being set.
    if (near != findings.end())
      ImGui::SetTooltip("%s   %s", near->label.c_str(), format_point_xyz(near->x, near->y, near->z).c_str());
    else if (state.set_points)
      draw->AddCircle(s(snap_route_grid(f.plan_x(mouse.x)), snap_route_grid(f.plan_y(mouse.y))),
                      5,
                      netz::im_colour(teal_rgb),
                      0,
                      1.5f);
  }
}

void route_variant_list(RouteSearchState& state, const Network& network, const gebaeude::Items& working,
                        const projekt::Book& model, const RouteEnds& ends) {
  for (std::size_t i = 0; i < state.variants.size(); ++i) {
    const RouteVariant& v = state.variants[i];
    const RouteEvaluation ev = evaluate_route_conflicts(v.points, ends, state.spec, network, working, model);
    // All rows use the label "##variant", so the index is what keeps their ImGui identities apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::BeginGroup();
    netz::sized_text(route_variant_title(v, ev), 13, variant_rgb(v));
    netz::sized_text(route_variant_line(ev, ends), 12, weak_rgb);
    ImGui::EndGroup();
    // The texts are drawn first to learn the group's size; then the cursor goes back to its corner
    // and a selectable of that size is laid over both lines, making the whole block clickable.
    const ImVec2 size = ImGui::GetItemRectSize();
    ImGui::SetCursorScreenPos(ImGui::GetItemRectMin());
    if (look::selectable("##variant", i == state.selected, ImGuiSelectableFlags_AllowItemOverlap, size)) {
      state.selected = i;
      // The drag index refers to the points of the variant selected before, so a drag must not
      // carry over to another one.
      state.dragging = false;
      state.set_points = false;
    }
    ImGui::PopID();
  }
}

// Needs state.selected to be a valid index; route_panel checks this before the call.
void route_variant_card(RouteSearchState& state, const Network& network, const gebaeude::Items& working,
                        const projekt::Book& model, const RouteEnds& ends, CoordinationRequest& request) {
  RouteVariant& v = state.variants[state.selected];
  const RouteEvaluation ev = evaluate_route_conflicts(v.points, ends, state.spec, network, working, model);
  if (!ev.message.empty())
    netz::sized_text(ev.message, 13, conflict_rgb);
  else
    netz::sized_text(route_card_line(ev, ends), 13, ev.clashes.empty() ? teal_rgb : conflict_rgb);
  // Only records the wish. The network is passed in as const here and changes after both panels
  // are drawn.
  if (netz::show_insert_route_button(route_insert_enabled(ev, state.spec)))
    request = {.kind = CoordinationRequest::Kind::apply};
  ImGui::SameLine();
  if (choice_button("Verwerfen", 110, false)) {
    // `v` refers to an element of state.variants, which discarding may alter, so the function
    // returns without touching it again.
    discard_route_variant(state);
    return;
  }
  if (v.manual) {
    ImGui::SameLine();
    // The button is disabled for an empty list and then never reports a click, which keeps
    // pop_back from running on an empty vector.
    if (choice_button("Punkt zurück", 0, false, !v.points.empty())) v.points.pop_back();
    ImGui::SameLine();
    look::checkbox("Punkte setzen", &state.set_points);
    show_route_mode_caption(state.set_points, network, state.spec.start, model);
  }
}

// `stale` means that the inputs of the route search have changed, `outdated` that the plan differs
// from the coordination snapshot. Either one replaces the card, so no variant can be inserted
// until a new calculation; `stale` also hides the variants on the plan and in the list.
void route_panel(float height, const Network& network, const projekt::Book& model,
                 const gebaeude::Items& working, RouteSearchState& state, bool stale, bool outdated,
                 CoordinationRequest& request) {
  // Resolved anew in each frame, because the points may have been moved or removed since the last
  // one.
  auto ends = resolve_route_ends(state.spec, network, model);
  if (!ends) {
    netz::sized_text("Start und Ziel wählen.", 13, weak_rgb);
    return;
  }
  const std::vector<Clash> direct = detect_network_clashes(*ends, state.spec, network, working, model);
  if (state.snapshot && !stale) route_variant_list(state, network, working, model, *ends);
  // Keeps 100 px for the status line or card below, but gives the plan at least 135 px: a height
  // of 600 leaves 500, a height of 200 still gives 135.
  paint_coordination_canvas(
      state, std::max(height - 100, 135.0f), network, working, model, *ends, direct, stale);
  if (stale || outdated)
    netz::sized_text("Modell oder Vorgaben geändert. Bitte neu berechnen.", 13, conflict_rgb);
  else if (!state.snapshot || state.selected >= state.variants.size())
    netz::sized_text(state.message.empty()
                         ? "Direktweg mit Reserven. Varianten berechnen oder einen Weg selbst zeichnen."
                         : state.message,
                     13,
                     weak_rgb);
  else
    route_variant_card(state, network, working, model, *ends, request);
}

void show_route_points_list(const RouteEvaluation::Waypoint& start, const RouteEvaluation::Waypoint& end,
                            const std::vector<RouteEvaluation::Waypoint>& inner) {
  netz::sized_text("Start   " + format_point_xyz(start.x, start.y, start.z), 12, weak_rgb);
  for (std::size_t i = 0; i < inner.size(); ++i)
    netz::sized_text(
        std::to_string(i + 1) + "   " + format_point_xyz(inner[i].x, inner[i].y, inner[i].z), 12, weak_rgb);
  netz::sized_text("Ziel   " + format_point_xyz(end.x, end.y, end.z), 12, weak_rgb);
}

// The fields write straight into the spec. The button makes the same fit_release_zone call as a
// change of start or end does, so it can replace coordinates typed in above.
void show_release_zone_editor(RouteSpec& spec, const Network& network, const gebaeude::Items& working,
                              const projekt::Book& model) {
  netz::sized_text("Koordinaten in Metern, einschließlich Reserven", 12, weak_rgb);
  felder::show_coordinate_pair("Von", spec.zone.x_min, spec.zone.y_min);
  felder::show_coordinate_pair("Bis ", spec.zone.x_max, spec.zone.y_max);
  teile::show_route_preference(spec.priority);
  if (look::button("Zone auf Grundriss setzen")) fit_release_zone(spec, network, working, model);
}

// `row` is the position in network.inquiries and serves as the ImGui id as well as the index in
// the remove request. The removal waits until drawing is over, so the caller's loop never runs
// over a list that shrinks.
void show_inquiry_row(const Inquiry& inquiry, const Network& network, const gebaeude::Items& working,
                      const projekt::Book& model, std::size_t row, CoordinationRequest& request) {
  ImGui::PushID(static_cast<int>(row));
  semi_text(inquiry.label + " · Strecke " + std::to_string(inquiry.link), 12, netz::ink_colour);
  char size[96];
  std::snprintf(size, sizeof size, "%.0f × %.0f mm", inquiry.size[0], inquiry.size[1]);
  // Checked against network and model in each frame, so the status changes as soon as the plan no
  // longer matches the request.
  const bool current = inquiry_still_current(inquiry, network, working, model);
  netz::sized_text(size, 12, weak_rgb);
  ImGui::SameLine(0, 0);
  netz::sized_text("   ·   ", 12, weak_rgb);
  ImGui::SameLine(0, 0);
  netz::sized_text(current ? "Entscheidung offen" : "Bezug geändert", 12, current ? teal_rgb : conflict_rgb);
  netz::sized_text(format_point_xyz(inquiry.p.x, inquiry.p.y, inquiry.z), 12, weak_rgb);
  if (look::button("Anfrage entfernen")) request = {.kind = CoordinationRequest::Kind::remove, .index = row};
  ImGui::PopID();
}

// Names the storey of the given point and what the pointer currently does on the plan; a point
// missing from the network leaves the storey empty.
void show_route_mode_caption(bool set_points, const Network& network, std::uint32_t point,
                             const projekt::Book& model) {
  auto p = network.points.find(point);
  const std::string storey = p != network.points.end() ? gebaeude::storey_label(model, p->second.ix) : "";
  netz::sized_text(storey + "   ·   " + (set_points ? "Punkte setzen" : "Griffe ziehen"), 12, weak_rgb);
}

void show_network_start_hint(NetworkEditor& editor) {
  stuecke::heading("Zwei Anschlüsse im selben Strang setzen", 18);
  stuecke::add_hint_text(
      "Im Grundriss Start und Ziel anlegen oder ein Beispiel öffnen. Für eine offene Verbindung die "
      "automatische Verbindung ausschalten.");
  if (look::button("Zum Grundriss")) editor.view = 0;
}

// The order matters: the ends are chosen first, then the link and zone are adjusted to them, and
// only then are the findings calculated, so everything below already shows this frame's input.
void show_coordination_view(RouteSearchState& state, CoordinationRequest& request, const Network& network,
                            const gebaeude::Items& working, const projekt::Book& model) {
  RouteSpec& spec = state.spec;
  bool moved = false;
  ImGui::PushID("coord");
  for (int slot = 0; slot < 2; ++slot) {
    if (slot == 0) {
      if (point_combo(0, spec.start, network, nullptr, 0)) {
        // A new start may lie in another strand, where the old end would not be a valid partner,
        // so the end is chosen again as well.
        spec.end = first_strand_partner(network, spec.start);
        moved = true;
      }
    } else {
      auto s = network.points.find(spec.start);
      // `|=` evaluates the call in any case; with `||` the end row would vanish for the frame in
      // which the start changed. If the start is unknown, the null pointer lets the list offer all
      // points.
      moved |=
          point_combo(1, spec.end, network, s != network.points.end() ? &s->second : nullptr, spec.start);
    }
  }
  ImGui::PopID();
  sync_route_spec_link(spec, network);
  // Refitted only after a new pick, so a zone edited by hand survives all other frames.
  if (moved) fit_release_zone(spec, network, working, model);

  auto ends = resolve_route_ends(spec, network, model);
  // What follows needs both ends. PopID has already run, so returning here leaves ImGui's id stack
  // balanced.
  if (!ends) {
    netz::sized_text("Zwei Punkte desselben Strangs wählen.", 13, conflict_rgb);
    return;
  }
  netz::sized_text(route_summary_line(spec, network, *ends), 12, weak_rgb);
  // Label and both fields share one row of the side column.
  ImGui::AlignTextToFramePadding();
  netz::sized_text("Reserve in mm", 12, weak_rgb);
  ImGui::SameLine();
  const double lo = 0, hi = 2000;
  // Half of the remaining width after one gap: 208 px with a spacing of 8 gives two fields of 100
  // px.
  const float field =
      std::max((ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2, 40.0f);
  ImGui::SetNextItemWidth(field);
  // The limits hold for dragging, but a value typed into an ImGui drag field can go past them,
  // hence the clamp afterwards.
  if (look::drag_scalar("##netz", ImGuiDataType_Double, &spec.clearance_mm, 1, &lo, &hi, "Netz %.0f"))
    spec.clearance_mm = std::clamp(spec.clearance_mm, lo, hi);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(field);
  if (look::drag_scalar("##bau", ImGuiDataType_Double, &spec.reserve_mm, 1, &lo, &hi, "Bau %.0f"))
    spec.reserve_mm = std::clamp(spec.reserve_mm, lo, hi);
  if (look::collapsing_header("Freigabezone und Priorität"))
    show_release_zone_editor(spec, network, working, model);
  // The view holds its variants, not a mode: a mode chosen in this frame starts the search in that mode.
  RouteChoice mode = RouteResultTexts{};
  // A default-constructed RouteChoice would hold its first alternative, RouteMode::computed, and
  // so request a search in every frame. Starting from RouteResultTexts means a RouteMode can only
  // come from a click.
  show_route_mode_choice(mode);
  if (const RouteMode* m = std::get_if<RouteMode>(&mode))
    request = {.kind = CoordinationRequest::Kind::compute, .manual = *m == RouteMode::manual};

  stuecke::spaced_separator(6);
  const std::vector<Clash> findings = detect_network_clashes(*ends, spec, network, working, model);
  stuecke::heading("Direkte Strecke", 15);
  netz::sized_text(clash_summary_text(findings), 12, weak_rgb);
  if (!findings.empty()) {
    // The list may have become shorter since the last frame: index 7 with three findings left
    // becomes 2. The check for an empty list has to come first, as size() − 1 would wrap around at
    // zero.
    state.finding = std::min(state.finding, findings.size() - 1);
    std::vector<rahmen::ClashChip> chips;
    for (const Clash& c : findings)
      chips.push_back({c.conflict, c.label + "   ·   " + std::string(clash_kind_text(c))});
    rahmen::conflict_chips(chips, state.finding);
    if (findings.size() > max_finding_buttons) {
      // This index counts from 0 while the discs on the plan count from 1, so index 4 belongs to
      // the disc numbered 5.
      int index = static_cast<int>(state.finding);
      ImGui::SetNextItemWidth(120);
      if (look::drag_int("##index", &index, 0.25f, 0, static_cast<int>(findings.size() - 1), "Index %d"))
        state.finding = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(findings.size() - 1)));
    }
    const Clash& chosen = findings[state.finding];
    finding_lines(chosen, 13);
    if (auto inquiry = prepare_route_inquiry(chosen, spec)) {
      netz::sized_text(route_inquiry_text(*inquiry), 12, netz::ink_colour);
      // Compares whole inquiries, so the same request cannot be noted twice, while another one for
      // the same finding still can if its values differ.
      const bool noted =
          std::find(network.inquiries.begin(), network.inquiries.end(), *inquiry) != network.inquiries.end();
      ImGui::BeginDisabled(noted);
      if (look::button("Anfrage vormerken") && !noted)
        request = {.kind = CoordinationRequest::Kind::inquiry, .inquiry = *inquiry};
      ImGui::EndDisabled();
      // ImGui does not report hovering for disabled items by default; the flag keeps the
      // explanation available once the request is noted.
      if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("Anfrage lokal vormerken. Das Bauteil bleibt unverändert.");
    } else {
      netz::sized_text(route_finding_hint(chosen, spec), 12, weak_rgb);
    }
  }

  // Asked again instead of using the result the route panel got, because the fields above may have
  // changed state.spec since. The index check protects the access below.
  if (state.snapshot && !route_inputs_changed(state, network, working, model) &&
      state.selected < state.variants.size()) {
    const RouteVariant& v = state.variants[state.selected];
    const RouteEvaluation ev = evaluate_route_conflicts(v.points, *ends, spec, network, working, model);
    if (!ev.clashes.empty()) {
      stuecke::spaced_separator(6);
      stuecke::heading("Offen im Weg " + v.name, 14);
      for (std::size_t i = 0; i < std::min(ev.clashes.size(), max_finding_buttons); ++i)
        finding_lines(ev.clashes[i], ImGui::GetFontSize());
    }
    if (look::collapsing_header("Verlauf und Höhen"))
      show_route_points_list(end_point(ends->a, ends->z_a), end_point(ends->b, ends->z_b), ev.waypoints);
  }

  if (!network.inquiries.empty()) {
    stuecke::spaced_separator(6);
    stuecke::heading("Lokale Anfragen", 14);
    for (std::size_t i = 0; i < network.inquiries.size(); ++i)
      show_inquiry_row(network.inquiries[i], network, working, model, i, request);
  }
  stuecke::spaced_separator(6);
  stuecke::add_hint_text(
      "Lokale Wegsuche mit geraden Abschnitten. Öffnungsfüllungen gelten als belegt. Fremdmodelle fließen "
      "nur "
      "über übernommene Bauteile ein.");
}

// Call once per frame. Both panels work on the editor's network; `base` is used only to take the
// first snapshot.
void show_network_coordination_panel(CoordinationState& c, NetworkEditor& editor, RouteSearchState& route,
                                     float width, float height, const gebaeude::Items& working,
                                     const projekt::Book& model, const Network& base) {
  if (!c.snapshot) take_coordination_snapshot(c, base, working, model);
  // A copy, not a reference, since the calls below may write to c.message; the comparison at the
  // end then passes on only a text that has changed.
  const std::string before = c.message;
  follow_coordination_plan(c, route, editor.network, working, model, editor.selection);
  // A route needs two points, so a smaller network gets the hint in place of both panels.
  if (editor.network.points.size() < 2) {
    show_network_start_hint(editor);
    return;
  }
  const bool outdated = route.snapshot && route_inputs_changed(route, editor.network, working, model);
  const bool plan_changed = coordination_plan_changed(c, working, model);
  // Shared by both panels and empty unless a button is pressed; the side column is drawn later, so
  // its entry would replace one from the left.
  CoordinationRequest request;
  // Takes off the 316 px column and 14 px for the space between: a width of 900 leaves 570 for the
  // route panel.
  const float left = std::max(width - 330, 1.0f);
  if (ImGui::BeginChild("coord.left", ImVec2(left, height), false))
    route_panel(height, editor.network, model, working, route, outdated, plan_changed, request);
  // ImGui requires EndChild even when BeginChild returns false, so it stands outside the
  // condition.
  ImGui::EndChild();
  ImGui::SameLine();
  // The column keeps its 316 points; the scroll area inside would take the rest of the row.
  ImGui::BeginChild("coord.side", ImVec2(316, height), false, ImGuiWindowFlags_NoScrollbar);
  rahmen::coordination_view_scroll(
      height, [&] { show_coordination_view(route, request, editor.network, working, model); });
  ImGui::EndChild();
  // Runs after both panels because it may change the network and the variants, to which they hold
  // references while drawing.
  carry_out_coordination_request(c, route, editor.network, request, working, model);
  if (c.message != before) editor.status = c.message;
}

}  // namespace ortval::netze
