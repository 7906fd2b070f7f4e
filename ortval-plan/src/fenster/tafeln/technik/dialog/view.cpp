/*
 * Draws the plan of the services workspace and handles the pointer on it, anew in each frame. The
 * wheel is applied first, then extent, zoom and pan give one Transform that places everything in
 * the plan area and leads pointer positions back to plan metres. Points and labels leave hit boxes
 * while they are drawn, and the pointer is judged against these afterwards, so a click or a drag
 * shows in the next frame. Selecting changes the view state, while placing a point and dragging a
 * bend edit the working lists. The returned text is the reason why a point was refused.
 */
#include "ortval-plan/src/fenster/tafeln/technik/dialog/view.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Plattform/fenster/window.hpp"
#include "Plattform/gui/wheel.hpp"
#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"
#include "ortval-plan/src/fenster/bausatz/symbole/icons.hpp"
#include "ortval-plan/src/fenster/bausatz/zeilen/option_rows.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/kern/items.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"

namespace ortval::technik {

namespace {

using gebaeude::Kind;
using gebaeude::Pt;

constexpr ImU32 grey = look::col32(look::muted), dark = look::col32(look::text_navy),
                rule = look::col32(look::border_grey), white = look::col32(look::white);
// In screen points, so independent of the zoom. Both reach further than the drawing: the circles
// have a radius of 12 to 16, the diamond extends 8 from its centre.
constexpr float hit_half = 17, diamond_reach = 13;
// Compared with the number of hit boxes, to which each placed label adds one.
constexpr std::size_t label_box_limit = 450;

bool is_service(Kind k) {
  return k == Kind::light || k == Kind::air;
}
Kind kind_of(bool air) {
  return air ? Kind::air : Kind::light;
}

// Clears the old alpha before setting the new one, as or-ing alone would mix the two. The alpha
// runs from 0 to 255; 173 is about 68 percent.
ImU32 with_alpha(ImU32 colour, unsigned alpha) {
  return (colour & ~IM_COL32_A_MASK) | (ImU32(alpha) << IM_COL32_A_SHIFT);
}

// Plan metres to screen points and back; scale must not be zero. With ox 100 and scale 50, x = 3
// lands at 250, and 250 leads back to 3.
struct Transform {
  float ox, oy, scale;
  ImVec2 at(Pt p) const { return ImVec2(ox + float(p.x) * scale, oy + float(p.y) * scale); }
  Pt plan(ImVec2 s) const { return {(s.x - ox) / scale, (s.y - oy) / scale}; }
};

// The area of a point's symbol or of its label, in screen points; both select the same id.
struct HitBox {
  ImVec2 min, max;
  std::uint32_t id;
  bool air;
};

// A label waiting for its place. All are gathered before the first is placed, so that they can be
// sorted by importance and can avoid every symbol.
struct Label {
  std::string text;
  ImVec2 point;
  ImU32 colour;
  std::uint32_t id;
  bool air, selected, focus;
};

// Boxes closer than the gap count as overlapping, exactly the gap apart is free. With gap 2, a box
// ending at 10 clashes with one starting at 11 but not with one starting at 12.
bool overlaps(ImVec2 a0, ImVec2 a1, ImVec2 b0, ImVec2 b1, float gap) {
  return a0.x < b1.x + gap && b0.x < a1.x + gap && a0.y < b1.y + gap && b0.y < a1.y + gap;
}

void text_at(ImDrawList* dl, ImVec2 at, float size, ImU32 colour, const std::string& text) {
  dl->AddText(ImGui::GetFont(), size, at, colour, text.c_str());
}

ImVec2 text_size(float size, const std::string& text) {
  return ImGui::GetFont()->CalcTextSizeA(size, std::numeric_limits<float>::max(), 0, text.c_str());
}

void show_key_figures(const ServicesViewState& view, const ServicesWorkState& work) {
  const auto groups = collect_service_groups(work.nodes, work.items, view.air);
  const auto it = groups.find(view.current_group);
  // Stands in when the current group has no entry, so the strip still shows its label with an
  // empty group's figures. It must outlive the reference bound to it.
  const ServiceGroup none;
  const ServiceGroup& g = it == groups.end() ? none : it->second;
  const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  const ImVec2 p0 = ImGui::GetCursorScreenPos(), p1(p0.x + w, p0.y + 61);
  // Reserves the strip in the layout; drawing through the draw list does not move the cursor, and
  // the plan would otherwise start on top of it.
  ImGui::Dummy(ImVec2(w, 61));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(p0, p1, white, 7);
  dl->AddRect(p0, p1, rule, 7);
  const bool air = view.air;
  const std::string captions[4] = {air ? "Luftsystem" : "Stromkreis",
                                   air ? "Auslässe" : "Leuchten",
                                   air ? "Volumenstrom" : "Leistung",
                                   "Trassenlänge"};
  const std::string values[4] = {group_label(air, view.current_group),
                                 std::to_string(g.member_ids.size()),
                                 format_service_value(g.value_sum, air),
                                 format_length_m(g.length_sum)};
  const float column = w / 4, value_size = w > 580 ? 19.0f : 16.0f;
  for (int c = 0; c < 4; ++c) {
    const float x = p0.x + c * column;
    if (c > 0) dl->AddLine(ImVec2(x, p0.y + 12), ImVec2(x, p1.y - 12), rule);
    text_at(dl, ImVec2(x + 14, p0.y + 10), 11.5f, grey, captions[c]);
    text_at(dl,
            ImVec2(x + 14, p0.y + 27),
            value_size,
            c == 0 ? ImU32(service_kind_colour(air)) : dark,
            values[c]);
  }
}

// Null without a house or without levels. An active index past the end falls back to the last
// level. The pointer leads into the model and is good only while its levels stay unchanged.
const gebaeude::Floor* active_floor(const projekt::Book& model) {
  if (!model.house || model.house->levels.empty()) return nullptr;
  const std::size_t active = std::min<std::size_t>(model.house->active.value, model.house->levels.size() - 1);
  return &model.house->levels[active];
}

}  // namespace

ServicesExtent services_view_extent(const std::vector<Pt>& slab, const std::vector<gebaeude::Item>& adopted) {
  // An inside-out box: the first finite point sets all four sides. If none comes, the minimum
  // stays above the maximum and the 12 by 8 default is returned.
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  const auto take = [&](Pt p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  };
  for (Pt p : slab) take(p);
  for (const gebaeude::Item& i : adopted) {
    if (i.kind == Kind::dim) continue;
    take(i.a);
    // A light or air outlet counts with its point a alone, other items with both ends.
    if (!is_service(i.kind)) take(i.b);
  }
  if (!(x0 <= x1) || !(y0 <= y1)) return {{0, 0}, {12, 8}};
  return {{x0, y0}, {x1, y1}};
}

float services_view_scale(float width, float height, const ServicesExtent& e, float zoom) {
  const double ew = std::max(e.max.x - e.min.x, 4.0), eh = std::max(e.max.y - e.min.y, 3.0);
  const double fit = std::min((height - 94) / eh, (width - 90) / ew);
  return float(std::max(fit, 0.001) * zoom);
}

// Doubles or halves the size of one metre until dots are 24 to 70 apart: 10 becomes 40, 150
// becomes 37.5. Halving stops at 35 or more, so it never undoes the doubling.
float services_grid_step(float scale) {
  float step = scale;
  // Doubling zero would never end, nor would halving infinity.
  if (!(step > 0) || !std::isfinite(step)) return 24;
  while (step < 24) step *= 2;
  while (step > 70) step /= 2;
  return step;
}

void zoom_services_view(ServicesViewState& view, float wheel, std::array<float, 2> centre,
                        std::optional<std::array<float, 2>> pointer) {
  if (wheel == 0 || !std::isfinite(wheel)) return;
  const float old_zoom = view.zoom;
  // Exponential, so equal wheel steps change the zoom by equal factors: 100 points give about
  // 1.42, and 100 back undo it unless a limit was reached.
  const float zoom = std::clamp(old_zoom * std::exp(0.0035f * wheel), 0.25f, 12.0f);
  // Taken from the clamped zoom, so at a limit the factor is 1 and the pan stays put. The old zoom
  // must not be zero.
  const float r = zoom / old_zoom;
  const std::array<float, 2> p = pointer.value_or(centre);
  for (int k = 0; k < 2; ++k) {
    const float d = p[k] - centre[k];
    // Keeps the plan point under the pointer in place. With the pointer 100 right of the centre,
    // no pan and factor 2, the pan becomes -100: the plan's middle was 100 from the pointer and is
    // now 200. This relies on the scale being proportional to the zoom.
    view.pan[k] = d - (d - view.pan[k]) * r;
  }
  view.zoom = zoom;
}

// Rounds to a grid of 5 cm: 3.27 is 65.4 steps, becomes 65 and gives 3.25.
Pt snap_services_point(Pt p) {
  return {std::round(p.x / 0.05) * 0.05, std::round(p.y / 0.05) * 0.05};
}

// Where the handle for a section's bend sits: on the intermediate point if there is one, else in
// the middle of the longest leg. A route of fewer than two points has none.
std::optional<Pt> section_diamond(const std::vector<Pt>& route, const Node& node) {
  if (route.size() < 2) return std::nullopt;
  if (node.via) return *node.via;
  std::size_t best = 0;
  double longest = -1;
  for (std::size_t k = 0; k + 1 < route.size(); ++k) {
    const double l = std::hypot(route[k + 1].x - route[k].x, route[k + 1].y - route[k].y);
    // Of equally long legs the last wins: (0,0), (3,0), (3,3) puts the diamond at (3, 1.5).
    // Starting from -1 lets even a leg of length zero qualify.
    if (l >= longest) longest = l, best = k;
  }
  return Pt{(route[best].x + route[best + 1].x) / 2, (route[best].y + route[best + 1].y) / 2};
}

// Adds a point of the kind in focus to the working items and to the current group, and selects it.
// Returns the reason if it is refused. Placing stays on, so several points can be set in a row.
std::optional<std::string> add_service_point(ServicesViewState& view, ServicesWorkState& work,
                                             const projekt::Book& model, Pt at) {
  const Pt p = snap_services_point(at);
  gebaeude::Item item;
  item.a = item.b = p;
  item.thick = 0.24;
  item.height = 3.0;
  item.kind = kind_of(view.air);
  // Works towards a separate list; the working items stay untouched until all checks have passed.
  auto added =
      kern::apply_item_ops(work.items, {kern::AddOp{item}}, gebaeude::highest_item_id(model.house, {}));
  if (!added) return added.error().text;
  // Ids another storey holds keep their number in the work; the adoption renumbers them with their nodes.
  if (model.house)
    if (auto ok = app::check_house_as_numbered(*model.house, *added); !ok) return ok.error().text;
  if (added->empty()) return "Punkt fehlt.";
  // The new item is taken to be the last of the resulting list.
  const std::uint32_t id = added->back().id;
  // Nodes and items change together and only here, after the last return with an error, so a
  // refused point leaves no node without an item.
  assign_service_point(work.nodes, id, view.air, view.current_group);
  work.items = std::move(*added);
  view.selected_item = id;
  return std::nullopt;
}

std::optional<std::string> show_services_view(ServicesViewState& view, ServicesWorkState& work,
                                              const projekt::Book& model) {
  std::optional<std::string> message;
  // Gives each kind its own widget ids, so a press begun in one is not carried on in the other.
  ImGui::PushID(view.air ? "technik-luft" : "technik-elektro");
  show_key_figures(view, work);

  // Plan area.
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  // Leaves 32 points for the row of hints underneath, but keeps at least 60 for the plan.
  const float height = std::max(ImGui::GetContentRegionAvail().y - 32, 60.0f);
  const ImVec2 a0 = ImGui::GetCursorScreenPos(), a1(a0.x + width, a0.y + height);
  // One invisible item covers the plan and takes both mouse buttons. Its states are read at once,
  // since ImGui answers for the item submitted last.
  ImGui::InvisibleButton("##technikplan",
                         ImVec2(width, height),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  const bool activated = ImGui::IsItemActivated(), released = ImGui::IsItemDeactivated();
  const bool right_click = ImGui::IsItemClicked(ImGuiMouseButton_Right);
  ImGuiIO& io = ImGui::GetIO();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(a0, a1, true);
  dl->AddRectFilled(a0, a1, white, 7);
  dl->AddRect(a0, a1, rule, 7);

  const gebaeude::Floor* floor = active_floor(model);
  // Static, so the reference to the outline stays valid when there is no floor.
  static const std::vector<Pt> no_outline;
  const std::vector<Pt>& slab = floor ? floor->plate.outline : no_outline;
  // Measured on the adopted items, so setting a point in the work does not shift or rescale the
  // plan under the pointer.
  const ServicesExtent extent = services_view_extent(slab, work.adopted_items);
  const ImVec2 centre((a0.x + a1.x) / 2, (a0.y + a1.y) / 2);
  // Comes before the scale and the transform are computed, so the new zoom and pan already hold
  // for this frame's drawing and hit tests.
  if (hovered && io.MouseWheel != 0) {
    std::optional<std::array<float, 2>> pointer;
    if (ImGui::IsMousePosValid()) pointer = std::array<float, 2>{io.MousePos.x, io.MousePos.y};
    zoom_services_view(view, plattform::gui::wheel_points(io.MouseWheel), {centre.x, centre.y}, pointer);
  }
  const float scale = services_view_scale(width, height, extent, view.zoom);
  // Puts the middle of the extent at the middle of the area, moved by the pan.
  const Transform t{centre.x + view.pan[0] - float((extent.min.x + extent.max.x) / 2) * scale,
                    centre.y + view.pan[1] - float((extent.min.y + extent.max.y) / 2) * scale,
                    scale};

  // Grid dots aligned with the plan origin.
  const float step = services_grid_step(scale);
  // The last grid position at or before the area's edge, counted from the origin in whole steps:
  // origin at 130, edge at 0 and step 40 give 130 - 4 · 40 = -30.
  const float gx0 = t.ox - std::ceil((t.ox - a0.x) / step) * step,
              gy0 = t.oy - std::ceil((t.oy - a0.y) / step) * step;
  for (float x = gx0; x <= a1.x; x += step)
    for (float y = gy0; y <= a1.y; y += step) dl->AddCircleFilled(ImVec2(x, y), 0.8f, rule, 4);

  // Background plan: slab, drawn items, the stairs of this storey and of the one below; then the veil.
  if (slab.size() > 2) {
    std::vector<ImVec2> pts;
    for (Pt p : slab) pts.push_back(t.at(p));
    dl->AddPolyline(pts.data(), int(pts.size()), grey, ImDrawFlags_Closed, 1.2f);
  }
  gebaeude::Items background;
  for (const gebaeude::Item& i : work.adopted_items)
    if (!is_service(i.kind) && i.kind != Kind::dim) background.push_back(i);
  plan::paint_plan_image(dl, background, &model, t.ox, t.oy, t.scale, std::nullopt, {}, std::nullopt);
  if (model.house) {
    const std::size_t storey = model.house->active.value;
    for (const stufen::Stair& st : model.house->stairs)
      if (st.lower.value == storey || st.lower.value + 1 == storey)
        knoepfe::paint_stair_run_plan(dl, t.ox, t.oy, t.scale, st, st.lower.value + 1 == storey, false);
  }
  // Has to follow the background and precede the routes, so that only the background fades.
  dl->AddRectFilled(ImVec2(a0.x + 1, a0.y + 1), ImVec2(a1.x - 1, a1.y - 1), look::col32(look::white, 66), 6);

  // Routes: the other kind first, then the kind in focus.
  std::vector<bool> kinds;
  // The order decides what lies on top: the kind in focus is drawn last, and its hit boxes come
  // later in the list and win over those of the other kind.
  if (!view.only_current_kind) kinds.push_back(!view.air);
  kinds.push_back(view.air);
  std::optional<Pt> diamond;
  // Points into the working nodes and is used for dragging the bend further down. Nothing may add
  // or remove nodes before that; selecting and placing come after its last use.
  Node* selected_node = nullptr;
  for (bool air : kinds) {
    const ImU32 colour = service_kind_colour(air);
    for (const auto& [number, group] : collect_service_groups(work.nodes, work.items, air)) {
      // Route m leads to member m; the loop ends with the shorter of the two lists.
      for (std::size_t m = 0; m < group.member_ids.size() && m < group.routes.size(); ++m) {
        const std::vector<Pt>& route = group.routes[m];
        if (route.size() < 2) continue;
        const bool chosen = air == view.air && view.selected_item == group.member_ids[m];
        std::vector<ImVec2> pts;
        for (Pt p : route) pts.push_back(t.at(p));
        // A wider white band under the coloured line sets crossing routes apart: 6 under 2 leaves
        // 2 points on each side.
        dl->AddPolyline(pts.data(), int(pts.size()), white, 0, chosen ? 8.0f : 6.0f);
        const bool current = air == view.air && number == view.current_group;
        dl->AddPolyline(pts.data(),
                        int(pts.size()),
                        current || chosen ? colour : with_alpha(colour, 173),
                        0,
                        chosen    ? 3.8f
                        : current ? 2.8f
                                  : 2.0f);
        if (chosen) {
          // Looks up the working node itself, because a bend drag must write to it. Id and kind
          // both have to match.
          auto it = std::find_if(work.nodes.begin(), work.nodes.end(), [&](const Node& n) {
            return n.id == group.member_ids[m] && n.air == air;
          });
          if (it != work.nodes.end()) {
            selected_node = &*it;
            diamond = section_diamond(route, *it);
          }
        }
      }
    }
  }

  // Points, then their labels.
  std::vector<HitBox> boxes;
  std::vector<Label> labels;
  for (bool air : kinds) {
    const ImU32 colour = service_kind_colour(air);
    const Kind kind = kind_of(air);
    for (const gebaeude::Item& i : work.items) {
      if (i.kind != kind) continue;
      const ImVec2 s = t.at(i.a);
      // A point more than 20 outside the area gets neither symbol, hit box nor label.
      if (s.x < a0.x - 20 || s.x > a1.x + 20 || s.y < a0.y - 20 || s.y > a1.y + 20) continue;
      // A point without a node belongs to no group: it is drawn grey and labelled "offen".
      const Node* node = service_node(work.nodes, i.id, air);
      const ImU32 c = node ? colour : grey;
      const bool chosen = air == view.air && view.selected_item == i.id;
      const float r = chosen ? 16.0f : air == view.air ? 14.0f : 12.0f;
      if (chosen) dl->AddCircleFilled(s, 23, with_alpha(c, 46));
      dl->AddCircleFilled(s, r + 1.6f, white);
      dl->AddCircleFilled(s, r, chosen ? c : white);
      dl->AddCircle(s, r, c, 0, 2);
      symbole::paint_icon(dl, s.x, s.y, air ? "air" : "light", chosen ? white : c);
      boxes.push_back(
          {ImVec2(s.x - hit_half, s.y - hit_half), ImVec2(s.x + hit_half, s.y + hit_half), i.id, air});
      labels.push_back(
          {point_label(air, i.id) + "   ·   " + (node ? format_service_value(node->value, air) : "offen"),
           s,
           c,
           i.id,
           air,
           chosen,
           air == view.air});
    }
  }
  std::optional<ImVec2> diamond_at;
  if (diamond) diamond_at = t.at(*diamond);
  // False sorts before true, so the selected label comes first, then the kind in focus, then the
  // rest. Earlier labels get the free places; equal ones keep their order.
  std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
    return std::pair(!a.selected, !a.focus) < std::pair(!b.selected, !b.focus);
  });
  std::vector<std::pair<ImVec2, ImVec2>> placed;
  const ImVec2 inner0(a0.x + 3, a0.y + 3), inner1(a1.x - 3, a1.y - 3);
  for (const Label& l : labels) {
    // Keeps crowded plans readable and the clash tests few. With 300 points, 151 labels find a
    // place before the count exceeds 450 and the loop ends. The selected label was sorted to the
    // front and is not lost.
    if (boxes.size() > label_box_limit && !l.selected) break;
    const float size = l.focus ? 12.0f : 11.0f;
    const ImVec2 ts = text_size(size, l.text), box(ts.x + 16, ts.y + 9);
    // Tried in turn: above, below, right, left. The distance of 23 clears the point's own hit box,
    // which needs 17 plus the gap of 2. If no place is free, the label is left out.
    const ImVec2 offsets[4] = {
        {0, -(23 + box.y / 2)}, {0, 23 + box.y / 2}, {24 + box.x / 2, 0}, {-(24 + box.x / 2), 0}};
    for (const ImVec2& o : offsets) {
      const ImVec2 c(l.point.x + o.x, l.point.y + o.y);
      const ImVec2 b0(c.x - box.x / 2, c.y - box.y / 2), b1(c.x + box.x / 2, c.y + box.y / 2);
      if (b0.x < inner0.x || b0.y < inner0.y || b1.x > inner1.x || b1.y > inner1.y) continue;
      // A place must keep clear of the hit boxes, the labels already placed and, with a wider gap
      // of 10, the diamond, which has to stay easy to grab.
      const bool clashes =
          std::any_of(boxes.begin(),
                      boxes.end(),
                      [&](const HitBox& h) { return overlaps(b0, b1, h.min, h.max, 2); }) ||
          std::any_of(placed.begin(),
                      placed.end(),
                      [&](const auto& p) { return overlaps(b0, b1, p.first, p.second, 2); }) ||
          (diamond_at && overlaps(b0,
                                  b1,
                                  ImVec2(diamond_at->x - 8, diamond_at->y - 8),
                                  ImVec2(diamond_at->x + 8, diamond_at->y + 8),
                                  10));
      if (clashes) continue;
      dl->AddRectFilled(b0, b1, l.selected ? l.colour : white, 5);
      if (!l.selected) dl->AddRect(b0, b1, rule, 5);
      text_at(dl, ImVec2(b0.x + 8, b0.y + 4.5f), size, l.selected ? white : l.colour, l.text);
      placed.emplace_back(b0, b1);
      // Makes the label clickable as well and keeps later labels away from it.
      boxes.push_back({b0, b1, l.id, l.air});
      break;
    }
  }
  if (diamond_at) {
    const ImVec2 d = *diamond_at;
    const ImVec2 q[4] = {{d.x - 8, d.y}, {d.x, d.y - 8}, {d.x + 8, d.y}, {d.x, d.y + 8}};
    dl->AddQuadFilled(q[0], q[1], q[2], q[3], white);
    dl->AddQuad(q[0], q[1], q[2], q[3], service_kind_colour(view.air), 2.4f);
  }

  // Pointer: the last hit box under it, the diamond within reach.
  const ImVec2 mouse = io.MousePos;
  // Points into the hit boxes, so none may be added from here on. The last match wins, which is
  // the one drawn on top among the symbols.
  const HitBox* under = nullptr;
  if (hovered || active)
    for (const HitBox& h : boxes)
      if (mouse.x >= h.min.x && mouse.x <= h.max.x && mouse.y >= h.min.y && mouse.y <= h.max.y) under = &h;
  // The diamond has priority over a hit box under it, both for the cursor and when a press begins
  // a drag.
  const bool near_diamond =
      diamond_at && std::hypot(mouse.x - diamond_at->x, mouse.y - diamond_at->y) <= diamond_reach;
  if (hovered) {
    if (near_diamond)
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    else if (under)
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    else if (view.placing)
      plattform::fenster::show_crosshair_cursor();
    else
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
    // Previews the new point with the same snapping that placing uses, so the ring stands where a
    // click would put it.
    if (view.placing && !under) {
      const Pt p = snap_services_point(t.plan(mouse));
      const ImVec2 s = t.at(p);
      const ImU32 c = service_kind_colour(view.air);
      dl->AddCircle(s, 15, c, 0, 1.5f);
      text_at(dl,
              ImVec2(s.x + 20, s.y + 20),
              12,
              c,
              format_fixed_comma(p.x, 2) + "  ·  " + format_fixed_comma(p.y, 2) + " m");
    }
  }
  dl->PopClipRect();

  // Drags and clicks.
  if (activated && ImGui::IsMouseDown(ImGuiMouseButton_Left))
    view.dragging_via = near_diamond && selected_node;
  const float threshold = io.MouseDragThreshold;
  // Uses the farthest distance since the press, so a drag that returns to its start does not count
  // as a click.
  const bool dragged = io.MouseDragMaxDistanceSqr[0] >= threshold * threshold;
  if (active && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
    if (view.dragging_via) {
      // Moves the bend in the working node directly; the diamond follows in the next frame, as an
      // existing intermediate point fixes its place.
      if (selected_node) selected_node->via = snap_services_point(t.plan(mouse));
    } else {
      view.pan[0] += io.MouseDelta.x;
      view.pan[1] += io.MouseDelta.y;
    }
  }
  if (right_click) view.placing = false;
  if (released) {
    // Remembered before it is cleared, so letting go of a bend is not also taken as a click on the
    // plan.
    const bool was_via = view.dragging_via;
    view.dragging_via = false;
    // The item also ends its press with the right button, which must neither select nor place.
    if (!dragged && !was_via && ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
      if (under) {
        // A point or label under the pointer is selected even while placing, so a click there sets
        // no second point on top.
        select_service_point(view, work, under->id);
      } else if (view.placing && !near_diamond) {
        message = add_service_point(view, work, model, t.plan(mouse));
      }
    }
  }

  zeilen::show_network_view_hints(view.air, view.only_current_kind, view.placing, width);
  ImGui::PopID();
  return message;
}

}  // namespace ortval::technik
