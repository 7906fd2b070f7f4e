/*
 * Draws the plan and the layers of the plan field. paint_plan_field stacks the grid, the plan
 * image and the overlays; paint_plan_image draws the items by group and state. Two kinds of data
 * outlive a frame: a cache of wall data in model metres, replaced when walls, doors, windows or
 * the model's wall and window sections change, and a scratch of screen positions, renewed when the
 * cache build or the transform changes. Both belong to the UI thread. Much geometry is written
 * straight into the draw list, where reserved and written counts must agree exactly.
 */
#include "ortval-plan/src/fenster/bausatz/plan/malen.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

#include "Grundlage/numbers/total_order.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/gui/fonts.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/overlay.hpp"
#include "ortval-plan/src/fenster/bausatz/knoepfe/paint.hpp"
#include "ortval-plan/src/fenster/bausatz/look/look.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/baender.hpp"
#include "ortval-plan/src/fenster/bausatz/plan/rahmen/rahmen.hpp"
#include "ortval-plan/src/fenster/bausatz/raumstempel/stamps.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/evaluation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/stair.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::plan {
namespace {

using gebaeude::Kind;
using grundlage::numbers::total_less;

ImVec2 iv(ScreenPt p) {
  return {p.x, p.y};
}
ScreenPt operator+(ScreenPt a, ScreenPt b) {
  return {a.x + b.x, a.y + b.y};
}
ScreenPt operator-(ScreenPt a, ScreenPt b) {
  return {a.x - b.x, a.y - b.y};
}
ScreenPt operator*(ScreenPt a, float s) {
  return {a.x * s, a.y * s};
}
float length(ScreenPt a) {
  return std::sqrt(a.x * a.x + a.y * a.y);
}

constexpr std::uint32_t halo(unsigned alpha) {
  return look::col32(look::halo_cyan, alpha);
}

// Falls back to the toolkit's current font when this one is not loaded, so callers get a font
// either way.
const ImFont* semi_font() {
  const ImFont* f = plattform::gui::fonts().semi;
  return f ? f : ImGui::GetFont();
}
const ImFont* body_font() {
  const ImFont* f = plattform::gui::fonts().body;
  return f ? f : ImGui::GetFont();
}

// The end pointer is passed because a string_view need not end in a zero. The huge width and the
// wrap width 0 keep the text on one line.
ImVec2 text_size(const ImFont* font, float size, std::string_view text) {
  return font->CalcTextSizeA(
      size, std::numeric_limits<float>::max(), 0, text.data(), text.data() + text.size());
}

void add_text(ImDrawList* p, const ImFont* font, float size, ImVec2 pos, std::uint32_t colour,
              std::string_view text) {
  p->AddText(font, size, pos, colour, text.data(), text.data() + text.size());
}

void segment(ImDrawList* p, ScreenPt a, ScreenPt b, std::uint32_t colour, float width) {
  p->AddLine(iv(a), iv(b), colour, width);
}

Rect clip_of(const ImDrawList* p) {
  ImVec2 lo = p->GetClipRectMin(), hi = p->GetClipRectMax();
  return Rect{lo.x, lo.y, hi.x, hi.y};
}

// Stroke and width factor of lines, circles and dimensions by state.
struct Style {
  std::uint32_t stroke, dimension;
  float w;
  unsigned halo_alpha;  // 0: no halo
};
Style style_of(ItemState s) {
  switch (s) {
    case ItemState::normal:
      return {look::col32(look::plan_slate), look::col32(look::plan_slate_light), 1.0f, 0};
    case ItemState::hovered:
      return {look::col32(look::plan_hover), look::col32(look::plan_hover), 1.23f, 25};
    case ItemState::selected:
    // Selected and active items share one look here; the active one is told apart by the handles
    // that paint_plan_image adds at the end.
    case ItemState::active:
      return {accent_teal, accent_teal, 1.5f, 49};
    case ItemState::preview:
      return {look::col32(look::plan_selected), look::col32(look::plan_selected), 1.5f, 70};
  }
  return {};
}

// The screen position of a model point: products in double, narrowed afterwards.
ScreenPt to_screen(const PlanTransform& t, gebaeude::Pt p) {
  return {float(double(t.origin_x) + p.x * double(t.scale)),
          float(double(t.origin_y) + p.y * double(t.scale))};
}

// Boxes that share just an edge count as touching.
bool boxes_touch(const LabelRect& a, const LabelRect& b) {
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

// Draws the line with its end marks, then looks for a free place for the label beside the middle
// of the line. The label's box goes into `labels`, so that dimensions painted later keep clear of
// it.
void paint_dimension(ImDrawList* p, const PlanTransform& t, const Item& item, ItemState state,
                     LabelList& labels) {
  const Style st = style_of(state);
  const double metres = std::hypot(item.a.x - item.b.x, item.a.y - item.b.y);
  ScreenPt A = to_screen(t, item.a), B = to_screen(t, item.b);
  float d = length(B - A);
  // Two points this close give no direction, so neither line nor label is drawn.
  if (!(d >= 0.001f)) return;
  ScreenPt u = (B - A) * (1 / d);
  // Turns the direction so that the label reads from left to right. A vertical line gets (0, −1),
  // which runs up the screen, and its text reads upwards.
  if (u.x < 0 || (u.x == 0 && u.y > 0)) u = u * -1.0f;
  ScreenPt n{-u.y, u.x};
  segment(p, A, B, st.dimension, st.w);
  // The direction turned by 45° and √2 long: for u = (1, 0) it is (1, −1), a slash rising to the
  // right.
  ScreenPt tick{u.x + u.y, u.y - u.x};
  for (ScreenPt P : {A, B}) {
    segment(p, P - n * 6, P + n * 6, st.dimension, 0.9f * st.w);
    segment(p, P - tick * 4, P + tick * 4, st.dimension, 1.5f * st.w);
  }
  std::string text = dimension_label(metres);
  const ImFont* font = body_font();
  ImVec2 size = text_size(font, 13, text);
  float tw = size.x, th = size.y;
  ScreenPt M = (A + B) * 0.5f;
  Rect clip = clip_of(p);
  // Half the size of the upright box around the turned text. A text of 40 by 13 gives 22 by 7.5 on
  // a level line and 8.5 by 21 on a vertical one.
  float half_w = (std::abs(u.x) * tw + std::abs(u.y) * th + 4) / 2;
  float half_h = (std::abs(u.x) * th + std::abs(u.y) * tw + 2) / 2;
  // The sign of k picks the side of the line and its amount the row. With a text height of 13 on a
  // level line, slot 1 lies 10.5 points above, slot 2 25.5 above and slot −1 10.5 below.
  auto slot = [&](int k) {
    float s = float(k > 0 ? 1 : -1) * ((float(std::abs(k)) - 1) * (th + 2) + th / 2 + 4);
    ScreenPt c = M + ScreenPt{u.y, -u.x} * s;
    return std::pair{c, LabelRect{c.x - half_w, c.y - half_h, c.x + half_w, c.y + half_h}};
  };
  // A place fits when its box lies fully inside the clip rectangle and touches none of the latest
  // 64 labels. Older labels are not looked at, which bounds the work per dimension.
  auto fits = [&](const LabelRect& box) {
    if (box.min_x < clip.min_x || box.min_y < clip.min_y || box.max_x > clip.max_x || box.max_y > clip.max_y)
      return false;
    std::size_t checked = 0;
    for (auto it = labels.rbegin(); it != labels.rend() && checked < 64; ++it, ++checked)
      if (boxes_touch(*it, box)) return false;
    return true;
  };
  // If no place fits, the label stays in slot 1 and may overlap something.
  auto chosen = slot(1);
  for (int k : {1, 2, -1, 3, -2})
    if (auto candidate = slot(k); fits(candidate.second)) {
      chosen = candidate;
      break;
    }
  const auto& [C, box] = chosen;
  // A label wholly out of view is not drawn and takes no room in the list.
  if (!boxes_touch(box, LabelRect{clip.min_x, clip.min_y, clip.max_x, clip.max_y})) return;
  labels.push_back(box);
  std::uint32_t back = state == ItemState::normal || state == ItemState::hovered
                           ? look::col32(look::tag_white, 241)
                           : look::col32(look::plan_handle_fill);
  paint_band(p, C - u * (tw / 2 + 2.7f), C + u * (tw / 2 + 2.7f), n * (th / 2 + 0.7f), back);
  // The text is laid out level around C and then turned about C into the line's direction.
  int first = p->VtxBuffer.Size;
  add_text(p, font, 13, ImVec2(C.x - tw / 2, C.y - th / 2), st.dimension, text);
  // Turns the vertices added since `first` about C, with u as cosine and sine. For u = (0, −1) an
  // offset of (10, 0) becomes (0, −10). A level line needs no turn.
  if (u.x != 1.0f) {
    for (int i = first; i < p->VtxBuffer.Size; ++i) {
      ImVec2& v = p->VtxBuffer[i].pos;
      float x = v.x - C.x, y = v.y - C.y;
      v = ImVec2(C.x + x * u.x - y * u.y, C.y + x * u.y + y * u.x);
    }
  }
}

void paint_symbol(ImDrawList* p, ScreenPt A, float scale, Kind kind, ItemState state) {
  const bool light = kind == Kind::light;
  // H is the symbol's half size: it grows with the scale but does not fall below 7 points. At 40
  // points per metre a light would have 4.8 and is drawn with 7.
  const float H = std::max(scale * (light ? 0.12f : 0.15f), 7.0f);
  std::uint32_t k = light ? look::col32(look::plan_light_mark) : look::col32(look::plan_dark_mark);
  float J = 1;
  unsigned halo_alpha = style_of(state).halo_alpha;
  if (state != ItemState::normal) {
    k = style_of(state).stroke;
    J = style_of(state).w;
  }
  if (halo_alpha) p->AddCircleFilled(iv(A), H + 5, halo(halo_alpha));
  const bool plain = state == ItemState::normal || state == ItemState::hovered;
  if (light) {
    p->AddCircleFilled(
        iv(A), H, plain ? look::col32(look::plan_plain_handle) : look::col32(look::plan_handle_fill));
    p->AddCircle(iv(A), H, k, 0, 1.75f * J);
    // With 0.707 of the radius in x and y the ends of the cross lie on the circle.
    float q = 0.707f * H;
    segment(p, {A.x - q, A.y + q}, {A.x + q, A.y - q}, k, 1.37f * J);
    segment(p, {A.x - q, A.y - q}, {A.x + q, A.y + q}, k, 1.37f * J);
    return;
  }
  p->AddRectFilled(ImVec2(A.x - H, A.y - H), ImVec2(A.x + H, A.y + H), look::col32(look::plan_handle_fill));
  p->AddRect(ImVec2(A.x - H, A.y - H), ImVec2(A.x + H, A.y + H), k, 0, 0, 1.58f * J);
  segment(p, {A.x - H, A.y + H}, {A.x + H, A.y - H}, k, 1.02f * J);
  segment(p, {A.x - H, A.y - H}, {A.x + H, A.y + H}, k, 1.02f * J);
  float s = 0.44f * H;
  p->AddRectFilled(ImVec2(A.x - s, A.y - s), ImVec2(A.x + s, A.y + s), look::col32(look::white));
  p->AddRect(ImVec2(A.x - s, A.y - s), ImVec2(A.x + s, A.y + s), k, 0, 0, 1.22f * J);
}

// ---- The plan image's derived wall data, kept while walls, doors and windows stay the same ----

using PointKey = std::pair<std::int64_t, std::int64_t>;

// Rounds to hundredths of a millimetre, so wall ends at 2.5 and 2.500001 share the key 250000 and
// count as one point. NaN and values beyond the integer range are handled first, because
// converting them would be undefined.
std::int64_t round_key(double metres) {
  double v = std::round(metres * 100000.0);
  if (std::isnan(v)) return 0;
  if (v >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(v);
}

// A layer span in plan: corners in model metres in outline order; codes 0 … 4 are painted.
struct LayerQuad {
  std::array<gebaeude::Pt, 4> corners{};
  std::uint8_t code{};
  bool thin_outline{};
};
// Frame placement in metres, the offset across the host wall for the wall's own direction.
struct FrameMetres {
  double offset{}, half_thickness{}, inset{};
};
// Holds model metres, so it stays valid at any zoom. The frames are keyed by the id of the
// opening.
struct WallLayerGeometry {
  std::vector<LayerQuad> quads;
  std::unordered_map<std::uint32_t, FrameMetres> frames;
};

// Built once and then read through pointers to const. Wall k owns the ends 2k (at a) and 2k + 1
// (at b), so `end ^ 1` is the other end of the same wall; the arrays over ends, the links and
// find_faces rest on this numbering.
struct PlanImageCache {
  std::uint64_t generation = 0;  // a new number for every build
  bool with_model = false;
  std::map<std::uint32_t, detail::Spec> walls, windows;           // the model's sections at build time
  Items item_copy;                                                // walls, doors and windows in list order
  std::unordered_map<std::uint32_t, std::size_t> position_by_id;  // a later duplicate wins
  std::vector<std::size_t> wall_positions;                        // position in item_copy of wall k
  // Of wall k: its unit direction (the axis itself when it has no length) and whether it has layers,
  // whose spans are layer_quads[quad_start[k]] up to layer_quads[quad_start[k + 1]], in one run for painting.
  std::vector<std::pair<float, float>> wall_directions;
  std::vector<bool> layered;
  std::vector<std::uint32_t> quad_start;
  std::vector<LayerQuad> layer_quads;
  // The ends at each rounded point, points in key order: point k holds ends_at_point[point_start[k]] up to
  // ends_at_point[point_start[k + 1]].
  std::vector<std::uint32_t> ends_at_point, point_start;
  // For each end, the number of the point it lies at.
  std::vector<std::uint32_t> point_of_end;
  // For each end, the end from which a walk round a face goes on after running along this wall to
  // its far side. The entries that lead into a junction stay 0 here and are set by find_faces.
  std::vector<std::uint64_t> end_links;
  std::vector<std::uint32_t> junction_points;  // points with three or more ends
  std::unordered_map<std::uint32_t, std::shared_ptr<const WallLayerGeometry>>
      wall_layers;  // shared by rebuilds
};

// Changes to other kinds of item leave the cache valid, so moving a light or a dimension does not
// rebuild the walls.
bool takes_part(Kind k) {
  return k == Kind::wall || k == Kind::door || k == Kind::window;
}

// Compares the items one by one in list order. Order matters as well as content, because walls are
// addressed by their running number.
bool cache_fits(const PlanImageCache& c, const Items& items, const projekt::Book* model) {
  if (c.with_model != (model != nullptr)) return false;
  if (model && (c.walls != model->walls || c.windows != model->windows)) return false;
  std::size_t n = 0;
  for (const Item& it : items) {
    if (!takes_part(it.kind)) continue;
    // Reaching the end of the copy means the list has gained an item; this is tested first so that
    // the index stays in range.
    if (n == c.item_copy.size() || !(c.item_copy[n] == it)) return false;
    ++n;
  }
  // A smaller count means an item has gone.
  return n == c.item_copy.size();
}

// Keeps the pieces that show in plan and drops the rest of the solid. Render and plaster are
// marked for the thinner outline.
std::shared_ptr<const WallLayerGeometry> plan_geometry(const schichten::WallLayerSolids& solids) {
  auto shared = std::make_shared<WallLayerGeometry>();
  WallLayerGeometry& g = *shared;
  for (const schichten::LayerPiece& piece : solids.pieces) {
    if (!piece.in_plan) continue;
    const bool thin = piece.kind == schichten::LayerKind::outside_render ||
                      piece.kind == schichten::LayerKind::inside_plaster;
    g.quads.push_back({piece.corners, std::uint8_t(piece.kind), thin});
  }
  for (const auto& [opening, fit] : solids.window_fits)
    g.frames[opening] = {fit.centre, fit.half_depth, fit.joint};
  return shared;
}

struct Box {
  double min_x, min_y, max_x, max_y;
  bool touches(const Box& o) const {
    return min_x <= o.max_x && o.min_x <= max_x && min_y <= o.max_y && o.min_y <= max_y;
  }
};
// Coordinates that are not finite give no box. The callers then do more work instead of less: a
// full build, or a new evaluation of that wall.
std::optional<Box> grown_box(const Item& it, double grow) {
  Box b{std::min(it.a.x, it.b.x) - grow,
        std::min(it.a.y, it.b.y) - grow,
        std::max(it.a.x, it.b.x) + grow,
        std::max(it.a.y, it.b.y) + grow};
  if (!std::isfinite(b.min_x) || !std::isfinite(b.min_y) || !std::isfinite(b.max_x) ||
      !std::isfinite(b.max_y))
    return std::nullopt;
  return b;
}

// The items whose change can bear on a wall's layers, grown so that everything a wall can join with is
// caught; none when the change is too wide to be worth a partial rebuild.
std::optional<std::vector<Box>> changed_boxes(const PlanImageCache& c, const PlanImageCache& previous) {
  // The margin is the greatest thickness found in either build, at least 1 cm, so that walls which
  // met the old or the new state of an item are reached.
  double grow = 0.01;
  for (const Item& it : c.item_copy)
    if (std::isfinite(it.thick)) grow = std::max(grow, std::abs(it.thick));
  for (const Item& it : previous.item_copy)
    if (std::isfinite(it.thick)) grow = std::max(grow, std::abs(it.thick));
  std::vector<Box> boxes;
  // Returns false for an item without a box and from the 65th box on; either one makes the caller
  // evaluate the whole plan.
  auto add = [&](const Item& it) {
    auto b = grown_box(it, grow);
    if (!b) return false;
    boxes.push_back(*b);
    return boxes.size() <= 64;
  };
  for (const Item& it : c.item_copy) {
    auto old = previous.position_by_id.find(it.id);
    if (old == previous.position_by_id.end()) {
      if (!add(it)) return std::nullopt;
    } else if (!(previous.item_copy[old->second] == it)) {
      // A changed item counts at both its old and its new place, because the walls it has left
      // need new layers too.
      if (!add(it) || !add(previous.item_copy[old->second])) return std::nullopt;
    }
  }
  for (const Item& it : previous.item_copy)
    if (!c.position_by_id.contains(it.id) && !add(it)) return std::nullopt;
  // An empty list is a valid answer, meaning that no item differs and each wall can keep its
  // geometry. It is not the same as nullopt.
  return boxes;
}

// The layer spans seen in plan and the window frames of every wall, from the same layer solids the 3D view
// and the schedules use. Only the walls and windows sections of the model bear on them. After a small
// change only the walls near it are evaluated again; the others keep the previous build's geometry.
void add_wall_layers(PlanImageCache& c, const projekt::Book* model, const PlanImageCache* previous) {
  projekt::Book book;
  if (model) book.walls = model->walls, book.windows = model->windows;
  std::optional<std::vector<Box>> changed;
  // Parts can be kept only if the model's wall and window sections are the same as before, since a
  // change there can alter walls anywhere in the plan.
  if (previous && previous->with_model == c.with_model && previous->walls == c.walls &&
      previous->windows == c.windows)
    changed = changed_boxes(c, *previous);
  if (!changed) {
    for (auto& [id, solids] : schichten::layer_solids_all(c.item_copy, book))
      c.wall_layers[id] = plan_geometry(solids);
    return;
  }
  const schichten::OpeningsMap hosted = schichten::openings_by_host(c.item_copy);
  static const std::vector<const Item*> none;
  for (std::size_t pos = 0; pos < c.item_copy.size(); ++pos) {
    const Item& w = c.item_copy[pos];
    // The id is present because build_cache enters each copied item in position_by_id before it
    // calls this function.
    if (w.kind != Kind::wall || c.position_by_id.at(w.id) != pos) continue;  // a later duplicate wins
    // No growth here: the boxes of the changes already carry the margin.
    const auto box = grown_box(w, 0);
    const bool near_change =
        !box || std::any_of(changed->begin(), changed->end(), [&](const Box& b) { return b.touches(*box); });
    if (!near_change) {
      // The geometry is shared with the previous build and not copied. A wall without an entry
      // there had no layers and stays without.
      if (auto kept = previous->wall_layers.find(w.id); kept != previous->wall_layers.end())
        c.wall_layers[w.id] = kept->second;
      continue;
    }
    auto h = hosted.find(w.id);
    // A wall for which no solids come back gets no entry and is later drawn as a plain body.
    if (auto solids =
            schichten::wall_layer_solids_of_item(c.item_copy, book, w, h == hosted.end() ? none : h->second))
      c.wall_layers[w.id] = plan_geometry(*solids);
  }
}

// Copies the items that matter, groups the wall ends by rounded point, links them for the walk
// round the faces, and then derives the layers. `previous` may be null; it serves to take over the
// geometry of unchanged walls.
std::shared_ptr<const PlanImageCache> build_cache(const Items& items, const projekt::Book* model,
                                                  const PlanImageCache* previous) {
  static std::uint64_t builds = 0;
  auto c = std::make_shared<PlanImageCache>();
  // Numbers start at 1 and are not reused, so the scratch, which starts at 0, notices each new
  // build, including a switch between the slots with and without a model.
  c->generation = ++builds;
  c->with_model = model != nullptr;
  if (model) c->walls = model->walls, c->windows = model->windows;
  for (const Item& it : items)
    if (takes_part(it.kind)) c->item_copy.push_back(it);
  std::map<PointKey, std::vector<std::uint32_t>> at_point;
  for (std::size_t pos = 0; pos < c->item_copy.size(); ++pos) {
    const Item& it = c->item_copy[pos];
    c->position_by_id[it.id] = pos;
    if (it.kind != Kind::wall) continue;
    std::uint32_t k = std::uint32_t(c->wall_positions.size());
    c->wall_positions.push_back(pos);
    at_point[{round_key(it.a.x), round_key(it.a.y)}].push_back(2 * k);
    at_point[{round_key(it.b.x), round_key(it.b.y)}].push_back(2 * k + 1);
    c->end_links.push_back(0);
    c->end_links.push_back(0);
  }
  c->point_of_end.resize(c->end_links.size());
  for (auto& [key, ends] : at_point) {
    std::uint32_t index = std::uint32_t(c->point_start.size());
    c->point_start.push_back(std::uint32_t(c->ends_at_point.size()));
    for (std::uint32_t e : ends) c->point_of_end[e] = index;
    // Where two ends meet, a walk that arrives along one wall goes on along the other. If end 1 of
    // wall 0 meets end 2 of wall 1, the links are 0 → 2 and 3 → 1.
    if (ends.size() == 2) {
      c->end_links[ends[0] ^ 1] = ends[1];
      c->end_links[ends[1] ^ 1] = ends[0];
    } else if (ends.size() == 1) {
      // At a free end the walk turns round and comes back along the same wall.
      c->end_links[ends[0] ^ 1] = ends[0];
    } else {
      // With three or more ends the way on depends on the angles between the walls, which
      // find_faces sorts out.
      c->junction_points.push_back(index);
    }
    c->ends_at_point.insert(c->ends_at_point.end(), ends.begin(), ends.end());
  }
  // A closing entry, so that the range of the last point also ends at point_start[k + 1].
  c->point_start.push_back(std::uint32_t(c->ends_at_point.size()));
  // Needs item_copy and position_by_id complete, and must run before the loop below, which gathers
  // the spans of each wall.
  add_wall_layers(*c, model, previous);
  for (std::size_t pos : c->wall_positions) {
    const Item& w = c->item_copy[pos];
    const double l = std::hypot(w.b.x - w.a.x, w.b.y - w.a.y);
    float dx = float(w.b.x - w.a.x), dy = float(w.b.y - w.a.y);
    if (l > 0) dx = float((w.b.x - w.a.x) / l), dy = float((w.b.y - w.a.y) / l);
    c->wall_directions.emplace_back(dx, dy);
    // The lookup goes by id, so two walls with the same id both show the geometry stored under it.
    auto g = c->wall_layers.find(w.id);
    c->layered.push_back(g != c->wall_layers.end());
    c->quad_start.push_back(std::uint32_t(c->layer_quads.size()));
    if (g != c->wall_layers.end())
      c->layer_quads.insert(c->layer_quads.end(), g->second->quads.begin(), g->second->quads.end());
  }
  c->quad_start.push_back(std::uint32_t(c->layer_quads.size()));
  return c;
}

// One entry with and one without a model; UI thread only.
std::shared_ptr<const PlanImageCache>& cache_slot(bool with_model) {
  static std::array<std::shared_ptr<const PlanImageCache>, 2> slots;
  return slots[with_model ? 1 : 0];
}

// A wall end on the screen. The direction points from this end into the wall, so the two ends of a
// wall carry opposite ones.
struct WallEnd {
  float x{}, y{}, dx{}, dy{}, half_width{};
};

// Screen ends, half thickness and wall number of every item; walls take their ends from the wall ends.
struct Placed {
  ScreenPt a, b;
  float half{};
  std::int32_t wall = -1;
};
// A layer span on the screen: corners, their box, and the fixed corner normals of the toolkit's fill.
struct ScreenQuad {
  ImVec2 q[4];
  ImVec2 dm[4];
  float min_x, min_y, max_x, max_y;
};
// The faces between the wall axes on the screen that turn counter-clockwise, each closed by its first point,
// with its box.
struct FaceRing {
  std::vector<ScreenPt> points;
  float x0, y0, x1, y1;
};

struct PlanScratch {
  // The wall ends, layer spans and faces on the screen, kept while the cache build and the transform stay.
  std::uint64_t generation = 0;
  PlanTransform transform;
  std::vector<WallEnd> ends;
  std::vector<ScreenQuad> quads;
  std::vector<FaceRing> faces;
  std::vector<Placed> placed;
  std::array<std::array<std::vector<std::uint32_t>, 4>, 5> lists;  // item positions by group and state
};
// UI thread only, as the cache slots.
PlanScratch& plan_scratch() {
  static PlanScratch scratch;
  return scratch;
}

// The largest half width of the ends at the same point that meet the wall at a right angle.
std::span<const std::uint32_t> ends_at(const PlanImageCache& c, std::uint32_t point) {
  return std::span(c.ends_at_point)
      .subspan(c.point_start[point], c.point_start[point + 1] - c.point_start[point]);
}

// Lengthens a wall at this end so that a right-angled corner is filled. Where walls of half width
// 12 and 8 meet, the first grows by 8 and the second by 12. Walls meeting at other angles add
// nothing.
float end_extension(const PlanImageCache& c, const std::vector<WallEnd>& ends, std::uint32_t end) {
  float e = 0;
  const WallEnd& self = ends[end];
  for (std::uint32_t other : ends_at(c, c.point_of_end[end])) {
    if (other == end) continue;
    const WallEnd& o = ends[other];
    // Both directions have unit length, so the product is the cosine of the angle; the limit
    // allows less than 0.01° off a right angle.
    if (std::abs(self.dx * o.dx + self.dy * o.dy) < 0.0001f) e = std::max(e, o.half_width);
  }
  return e;
}

// The ends at a junction by the angle of their direction into the wall, ties in list order.
void order_junction_ends(std::vector<std::uint32_t>& at, const std::vector<WallEnd>& ends) {
  std::stable_sort(at.begin(), at.end(), [&](std::uint32_t a, std::uint32_t b) {
    return total_less(std::atan2(ends[a].dy, ends[a].dx), std::atan2(ends[b].dy, ends[b].dx));
  });
}

// Follows the links from each end not yet visited until the ring closes. A wall is walked once
// from each of its ends, so it can border a face on either side.
void find_faces(std::vector<FaceRing>& faces, const PlanImageCache& c, const std::vector<WallEnd>& ends) {
  faces.clear();
  // Only junctions change the links; without them the cache's own serve.
  std::vector<std::uint64_t> relinked;
  // The cache is shared and const, so the links are copied before the junctions fill in theirs.
  if (!c.junction_points.empty()) relinked = c.end_links;
  const std::vector<std::uint64_t>& link = c.junction_points.empty() ? c.end_links : relinked;
  for (std::uint32_t point : c.junction_points) {
    auto at = ends_at(c, point);
    std::vector<std::uint32_t> sorted(at.begin(), at.end());
    order_junction_ends(sorted, ends);
    // Arriving along one wall, the walk leaves by the neighbour with the next smaller angle, and
    // the first one wraps to the last. This tightest turn keeps a ring to a single face and stops
    // it from cutting across the junction.
    for (std::size_t k = 0; k < sorted.size(); ++k)
      relinked[sorted[k] ^ 1] = sorted[k == 0 ? sorted.size() - 1 : k - 1];
  }
  std::vector<bool> visited(ends.size(), false);
  std::vector<ScreenPt> ring;
  for (std::size_t s = 0; s < ends.size(); ++s) {
    if (visited[s]) continue;
    ring.clear();
    float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (std::uint64_t e = s; e < ends.size() && !visited[e]; e = link[e]) {
      visited[e] = true;
      ring.push_back({ends[e].x, ends[e].y});
      x0 = std::min(x0, ends[e].x), y0 = std::min(y0, ends[e].y);
      x1 = std::max(x1, ends[e].x), y1 = std::max(y1, ends[e].y);
    }
    // A wall standing alone gives a ring of two points, there and back, which encloses nothing.
    if (ring.size() < 3) continue;
    ring.push_back(ring.front());
    float twice = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
      twice += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
    // The sign tells the inside from the outside. Four walls round a square of 10 by 10 points
    // give one ring with +200 and one, round the outside, with −200, which is dropped together
    // with slivers.
    if (twice > 0.5f) faces.push_back({ring, x0, y0, x1, y1});
  }
}

void fill_faces(ImDrawList* p, std::span<const FaceRing> faces, const Rect& clip) {
  FillMesh mesh;
  for (const FaceRing& f : faces)
    if (!(f.x1 < clip.min_x || f.x0 > clip.max_x || f.y1 < clip.min_y || f.y0 > clip.max_y))
      fill_polygon_rings(mesh, std::span(&f.points, 1), clip);
  // Four vertices per trapezoid, added in pieces so that 16-bit indices never overflow.
  for (std::size_t v = 0; v < mesh.vertices.size(); v += 4) {
    p->PrimReserve(6, 4);
    ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // Read after PrimReserve, which may start a new vertex offset and set the running index back.
    ImDrawIdx base = ImDrawIdx(p->_VtxCurrentIdx);
    for (int i = 0; i < 4; ++i) p->PrimWriteVtx(iv(mesh.vertices[v + i]), uv, look::col32(look::white));
    for (int i : {0, 1, 2, 0, 2, 3}) p->PrimWriteIdx(ImDrawIdx(base + i));
  }
}

void paint_handle(ImDrawList* p, ScreenPt at) {
  p->AddCircleFilled(iv(at), 6, look::col32(look::white));
  p->AddCircleFilled(iv(at), 4.35f, look::col32(look::white));
  p->AddCircle(iv(at), 4.35f, accent_teal, 0, 2.15f);
}

// The group is also the painting order: walls lie at the bottom, then openings, lines and circles,
// symbols, and dimensions on top.
int group_of(Kind k) {
  switch (k) {
    case Kind::wall:
      return 0;
    case Kind::door:
    case Kind::window:
      return 1;
    case Kind::line:
    case Kind::circle:
      return 2;
    case Kind::light:
    case Kind::air:
      return 3;
    case Kind::dim:
      return 4;
  }
  return 4;
}

// A convex quad as the toolkit fills polygons (a fringe of one point when anti-aliased), written directly.
void fill_quad(ImDrawList* p, const ImVec2 (&q)[4], std::uint32_t col) {
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  if (!(p->Flags & ImDrawListFlags_AntiAliasedFill)) {
    p->PrimReserve(6, 4);
    p->PrimQuadUV(q[0], q[1], q[2], q[3], uv, uv, uv, uv, col);
    return;
  }
  float twice = 0;
  for (int i = 0; i < 4; ++i) twice += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
  // The corners may run either way round; the sign of the area turns the edge normals outwards in
  // both cases.
  const float outward = twice >= 0 ? 1.0f : -1.0f;
  ImVec2 normal[4];
  for (int i = 0; i < 4; ++i) {
    ImVec2 d(q[(i + 1) % 4].x - q[i].x, q[(i + 1) % 4].y - q[i].y);
    float l2 = d.x * d.x + d.y * d.y;
    float inv = l2 > 0 ? outward / std::sqrt(l2) : 0;
    normal[i] = ImVec2(d.y * inv, -d.x * inv);
  }
  const float half_fringe = p->_FringeScale * 0.5f;
  // The same colour with alpha 0, so that the fringe fades out without changing its hue.
  const std::uint32_t clear = col & ~IM_COL32_A_MASK;
  // 6 indices for the inner quad and 24 for the four fringe strips. Even vertices are the solid
  // inner corners, odd ones the clear outer corners.
  p->PrimReserve(6 + 24, 8);
  const auto base = ImDrawIdx(p->_VtxCurrentIdx);
  for (int i = 0; i < 4; ++i) {
    const ImVec2& n0 = normal[(i + 3) % 4];
    const ImVec2& n1 = normal[i];
    // The mean of two edge normals divided by its squared length moves the corner equally far from
    // both edges. For (1, 0) and (0, 1) the mean (0.5, 0.5) becomes (1, 1). The factor is capped
    // at 100 so that a sharp corner does not shoot out.
    float dx = (n0.x + n1.x) * 0.5f, dy = (n0.y + n1.y) * 0.5f;
    float d2 = dx * dx + dy * dy;
    if (d2 > 0.000001f) {
      float inv = std::min(1.0f / d2, 100.0f);
      dx *= inv, dy *= inv;
    }
    p->PrimWriteVtx(ImVec2(q[i].x - dx * half_fringe, q[i].y - dy * half_fringe), uv, col);
    p->PrimWriteVtx(ImVec2(q[i].x + dx * half_fringe, q[i].y + dy * half_fringe), uv, clear);
  }
  for (int i : {0, 2, 4, 0, 4, 6}) p->PrimWriteIdx(ImDrawIdx(base + i));
  for (int i = 0; i < 4; ++i) {
    const int i0 = 2 * ((i + 3) % 4), i1 = 2 * i;
    for (int k : {i1, i0, i0 + 1, i0 + 1, i1 + 1, i1}) p->PrimWriteIdx(ImDrawIdx(base + k));
  }
}

// A band whose offset lies across it, the hot path of every wall: the fringe offsets at its corners follow
// from the two unit directions.
void fill_band(ImDrawList* p, ScreenPt a, ScreenPt b, ScreenPt o, std::uint32_t col) {
  const ScreenPt d = b - a;
  const float ld = length(d), lo = length(o);
  // Without length, without width, or with an offset that is not at a right angle, the corner
  // formula below does not hold, so the general fill takes over.
  if (!(ld > 0) || !(lo > 0) || std::abs(d.x * o.x + d.y * o.y) > 0.0001f * ld * lo) {
    const ImVec2 pts[4] = {iv(a - o), iv(b - o), iv(b + o), iv(a + o)};
    return fill_quad(p, pts, col);
  }
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  const ScreenPt q[4] = {a - o, b - o, b + o, a + o};
  if (!(p->Flags & ImDrawListFlags_AntiAliasedFill)) {
    p->PrimReserve(6, 4);
    p->PrimQuadUV(iv(q[0]), iv(q[1]), iv(q[2]), iv(q[3]), uv, uv, uv, uv, col);
    return;
  }
  const float hf = p->_FringeScale * 0.5f;
  const ScreenPt u = d * (hf / ld), n = o * (hf / lo);
  // In the order of q. At a right angle the fringe offset of a corner is just half a fringe along
  // the band plus half a fringe across it, so no normals need to be averaged.
  const ScreenPt corner[4] = {u * -1.0f - n, u - n, u + n, n - u};
  const std::uint32_t clear = col & ~IM_COL32_A_MASK;
  p->PrimReserve(6 + 24, 8);
  const auto base = ImDrawIdx(p->_VtxCurrentIdx);
  for (int i = 0; i < 4; ++i) {
    p->PrimWriteVtx(iv(q[i] - corner[i]), uv, col);
    p->PrimWriteVtx(iv(q[i] + corner[i]), uv, clear);
  }
  for (int i : {0, 2, 4, 0, 4, 6}) p->PrimWriteIdx(ImDrawIdx(base + i));
  for (int i = 0; i < 4; ++i) {
    const int i0 = 2 * ((i + 3) % 4), i1 = 2 * i;
    for (int k : {i1, i0, i0 + 1, i0 + 1, i1 + 1, i1}) p->PrimWriteIdx(ImDrawIdx(base + k));
  }
}

// A straight stroke as the toolkit draws a thick anti-aliased line, written directly.
void stroke(ImDrawList* p, ScreenPt a, ScreenPt b, std::uint32_t col, float thickness) {
  const float fringe = p->_FringeScale;
  const ScreenPt d = b - a;
  const float l2 = d.x * d.x + d.y * d.y;
  // Strokes no wider than the fringe have no solid core, so the toolkit draws them, as it does
  // without anti-aliasing.
  if (!(p->Flags & ImDrawListFlags_AntiAliasedLines) || thickness <= fringe || !(l2 > 0))
    return segment(p, a, b, col, thickness);
  // The toolkit's AddLine moves its points by half a point; the same shift here keeps both ways of
  // drawing on the same pixels.
  const ScreenPt shift{0.5f, 0.5f};
  a = a + shift, b = b + shift;
  // For a thickness of 5 and a fringe of 1 the colour is solid up to 2 points from the axis and
  // has faded out at 3.
  const float inner = (thickness - fringe) * 0.5f, outer = inner + fringe;
  const ScreenPt n = ScreenPt{d.y, -d.x} * (1 / std::sqrt(l2));
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  const std::uint32_t clear = col & ~IM_COL32_A_MASK;
  p->PrimReserve(18, 8);
  const auto base = ImDrawIdx(p->_VtxCurrentIdx);
  for (ScreenPt c : {a, b}) {
    p->PrimWriteVtx(iv(c + n * outer), uv, clear);
    p->PrimWriteVtx(iv(c + n * inner), uv, col);
    p->PrimWriteVtx(iv(c - n * inner), uv, col);
    p->PrimWriteVtx(iv(c - n * outer), uv, clear);
  }
  // Three strips of two triangles each: the solid core, then the fringe on either side. Vertices 0
  // to 3 lie at a and 4 to 7 at b.
  for (int k : {5, 1, 2, 2, 6, 5, 5, 1, 0, 0, 4, 5, 6, 2, 3, 3, 7, 6}) p->PrimWriteIdx(ImDrawIdx(base + k));
}

// Indices of the quad's fill (vertices 0 … 7: inner and outer corner by turn) and of its outline (8 … 15:
// left and right edge by corner), in the toolkit's order.
constexpr std::array<ImDrawIdx, 54> quad_indices = {
    0,  2, 4, 0,  4, 6,                                                                         // fan
    0,  6, 7, 7,  1, 0,  2,  0,  1,  1,  3,  2,  4,  2,  3,  3,  5,  4,  6, 4,  5,  5, 7,  6,   // fringe
    10, 8, 9, 11, 9, 10, 12, 10, 11, 13, 11, 12, 14, 12, 13, 15, 13, 14, 8, 14, 15, 9, 15, 8};  // outline

// offsets[0 … n) + base to `out`, n at least one vector's lanes, the last vector overlapping the one before.
void write_indices(ImDrawIdx* out, const ImDrawIdx* offsets, std::size_t n, unsigned base) {
  typedef ImDrawIdx Lanes __attribute__((vector_size(16)));
  constexpr std::size_t lanes = 16 / sizeof(ImDrawIdx);
  const Lanes add = Lanes{} + ImDrawIdx(base);
  for (std::size_t k = 0;; k += lanes) {
    // Steps back so that the last vector ends exactly at n. With 8 lanes and n = 30 the steps
    // begin at 0, 8, 16 and 22; entries 22 and 23 are written twice with the same values. A
    // smaller n than the number of lanes would wrap round here.
    if (k + lanes > n) k = n - lanes;
    Lanes v;
    // Copied through memcpy because neither pointer need be aligned for a vector.
    std::memcpy(&v, offsets + k, sizeof v);
    v += add;
    std::memcpy(out + k, &v, sizeof v);
    if (k + lanes == n) return;
  }
}

// The vertices of a quad's anti-aliased fill and of its closed textured outline, with the toolkit's own
// arithmetic (its inverse square root and normal fix), so that they match what its convex fill and
// polyline write; `dm` holds the fixed normal at each corner. The indices are written beforehand.
void write_fill(ImDrawList* p, const ImVec2 (&q)[4], const ImVec2 (&dm)[4], std::uint32_t col) {
  const ImVec2 uv = p->_Data->TexUvWhitePixel;
  const float hf = p->_FringeScale * 0.5f;
  const std::uint32_t clear = col & ~IM_COL32_A_MASK;
  const auto base = p->_VtxCurrentIdx;
  ImDrawVert* v = p->_VtxWritePtr;
  for (int i = 0; i < 4; ++i) {
    const float dx = dm[i].x * hf, dy = dm[i].y * hf;
    v[2 * i] = {ImVec2(q[i].x - dx, q[i].y - dy), uv, col};
    v[2 * i + 1] = {ImVec2(q[i].x + dx, q[i].y + dy), uv, clear};
  }
  // The writes go past the toolkit's own helpers, so pointer and running index are moved on by
  // hand, by the 8 vertices the caller has reserved.
  p->_VtxWritePtr = v + 8;
  p->_VtxCurrentIdx = base + 8;
}

void write_textured_outline(ImDrawList* p, const ImVec2 (&q)[4], const ImVec2 (&dm)[4], std::uint32_t col) {
  const ImVec4 uvs = p->_Data->TexUvLines[1];
  // One texture coordinate for each side of the outline; the soft edge comes from the texture, so
  // no separate fringe vertices are needed.
  const ImVec2 uv0(uvs.x, uvs.y), uv1(uvs.z, uvs.w);
  const float half = 1.0f * 0.5f + 1;  // one point wide plus the texture's fringe
  const auto base = p->_VtxCurrentIdx;
  ImDrawVert* v = p->_VtxWritePtr;
  for (int i = 0; i < 4; ++i) {
    const float dx = dm[i].x * half, dy = dm[i].y * half;
    v[2 * i] = {ImVec2(q[i].x + dx, q[i].y + dy), uv0, col};
    v[2 * i + 1] = {ImVec2(q[i].x - dx, q[i].y - dy), uv1, col};
  }
  p->_VtxWritePtr = v + 8;
  p->_VtxCurrentIdx = base + 8;
}

// Whether the quad's fill and outline are written here; otherwise the toolkit draws them. Thinner outlines
// are drawn one point wide; the texture path needs a fringe of exactly one point.
bool quad_written_directly(const ImDrawList* p, float outline_width) {
  return (p->Flags & ImDrawListFlags_AntiAliasedFill) &&
         (!(outline_width > 0) || ((p->Flags & ImDrawListFlags_AntiAliasedLines) &&
                                   (p->Flags & ImDrawListFlags_AntiAliasedLinesUseTex) &&
                                   p->_FringeScale == 1.0f && outline_width <= 1.0f));
}

void toolkit_quad(ImDrawList* p, const ImVec2 (&q)[4], std::uint32_t fill, float outline_width,
                  std::uint32_t outline) {
  p->AddConvexPolyFilled(q, 4, fill);
  if (outline_width > 0) p->AddPolyline(q, 4, outline, ImDrawFlags_Closed, outline_width);
}

// Gives the same kind of corner offset as fill_quad but does not look at which way the corners
// turn, so the side on which the fringe falls follows from their order.
void corner_normals(const ImVec2 (&q)[4], ImVec2 (&out)[4]) {
  ImVec2 n[4];
  for (int i = 0; i < 4; ++i) {
    float dx = q[(i + 1) & 3].x - q[i].x, dy = q[(i + 1) & 3].y - q[i].y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > 0.0f) {
      const float inv = ImRsqrt(d2);
      dx *= inv, dy *= inv;
    }
    n[i] = ImVec2(dy, -dx);
  }
  for (int i = 0; i < 4; ++i) {
    float x = (n[(i + 3) & 3].x + n[i].x) * 0.5f, y = (n[(i + 3) & 3].y + n[i].y) * 0.5f;
    const float d2 = x * x + y * y;
    if (d2 > 0.000001f) {
      const float inv = std::min(1.0f / d2, 100.0f);
      x *= inv, y *= inv;
    }
    out[i] = ImVec2(x, y);
  }
}

// Reserves, writes the indices, then the vertices. The indices must come first, because write_fill
// moves the running index on by 8.
void write_quad(ImDrawList* p, const ImVec2 (&q)[4], const ImVec2 (&dm)[4], std::uint32_t fill,
                float outline_width, std::uint32_t outline) {
  const bool with_outline = outline_width > 0;
  // One reservation for both unless the draw list would start a new vertex offset between them.
  const bool split_between = sizeof(ImDrawIdx) == 2 && (p->Flags & ImDrawListFlags_AllowVtxOffset) &&
                             p->_VtxCurrentIdx + 8 < (1u << 16) && p->_VtxCurrentIdx + 16 >= (1u << 16);
  // Example with 16-bit indices: at running index 65524 the 8 vertices of the fill still fit, but
  // 16 do not. The fill is then reserved alone, and the outline starts after the toolkit's change
  // of offset.
  if (!with_outline || split_between) {
    p->PrimReserve(30, 8);
    write_indices(p->_IdxWritePtr, quad_indices.data(), 30, p->_VtxCurrentIdx);
    p->_IdxWritePtr += 30;
    write_fill(p, q, dm, fill);
    if (!with_outline) return;
    p->PrimReserve(24, 8);
    // The outline's indices in the table count from 8, while its vertices start here at the
    // running index, hence the minus 8. If that index is 0, the subtraction wraps and the addition
    // in write_indices wraps back.
    write_indices(p->_IdxWritePtr, quad_indices.data() + 30, 24, p->_VtxCurrentIdx - 8);
    p->_IdxWritePtr += 24;
  } else {
    p->PrimReserve(54, 16);
    write_indices(p->_IdxWritePtr, quad_indices.data(), 54, p->_VtxCurrentIdx);
    p->_IdxWritePtr += 54;
    write_fill(p, q, dm, fill);
  }
  write_textured_outline(p, q, dm, outline);
}

}  // namespace

namespace {

// The layer spans of one painting on the screen.
void place_layer_quads(std::vector<ScreenQuad>& out, const PlanTransform& t,
                       std::span<const LayerQuad> quads) {
  // out[i] belongs to quads[i], so the ranges in quad_start serve for both lists.
  out.resize(quads.size());
  for (std::size_t i = 0; i < quads.size(); ++i) {
    ScreenQuad& sq = out[i];
    float min_x = INFINITY, min_y = INFINITY, max_x = -INFINITY, max_y = -INFINITY;
    for (std::size_t k = 0; k < 4; ++k) {
      const ScreenPt s = to_screen(t, quads[i].corners[k]);
      sq.q[k] = iv(s);
      min_x = std::min(min_x, s.x), max_x = std::max(max_x, s.x);
      min_y = std::min(min_y, s.y), max_y = std::max(max_y, s.y);
    }
    sq.min_x = min_x, sq.min_y = min_y, sq.max_x = max_x, sq.max_y = max_y;
    corner_normals(sq.q, sq.dm);
  }
}

// The wall's layer spans: fills by layer code, structural layers and thin walls in the state colour,
// outlines by state, and a translucent halo over a highlighted wall.
void paint_layer_quads(ImDrawList* p, std::span<const LayerQuad> quads, std::span<const ScreenQuad> placed,
                       float h, ItemState state, const Rect& clip) {
  const std::uint32_t state_colour = state == ItemState::normal    ? look::col32(look::plan_wall)
                                     : state == ItemState::hovered ? look::col32(look::plan_hover)
                                                                   : accent_teal;
  const float width_factor = state == ItemState::normal ? 1.0f : state == ItemState::hovered ? 1.23f : 1.5f;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const LayerQuad& q = quads[i];
    // Spans with a code above 4 have no fill in the table and are not painted.
    if (q.code > 4) continue;
    const ScreenQuad& sq = placed[i];
    if (sq.max_x < clip.min_x - 8 || sq.min_x > clip.max_x + 8 || sq.max_y < clip.min_y - 8 ||
        sq.min_y > clip.max_y + 8)
      continue;
    std::uint32_t fill = look::col32(look::layer_code_fills[q.code]);
    float base;
    // Below 6 points of wall thickness the layers cannot be told apart, so the whole wall takes
    // one colour with a hair-thin outline.
    if (h < 3) {
      fill = state_colour, base = 0.25f;
    } else {
      // On a highlighted wall just these two codes change to the state colour; the other layers
      // keep their own fill and show the state through outline and halo.
      if ((q.code == 2 || q.code == 4) && state != ItemState::normal) fill = state_colour;
      base = q.thin_outline ? 0.44f : 0.67f;
    }
    const float width = base * width_factor;
    if (quad_written_directly(p, width))
      write_quad(p, sq.q, sq.dm, fill, width, state_colour);
    else
      toolkit_quad(p, sq.q, fill, width, state_colour);
    if (state != ItemState::normal)
      p->AddConvexPolyFilled(
          sq.q,
          4,
          ImGui::GetColorU32(look::vec4(look::halo_cyan, (state == ItemState::hovered ? 25 : 49) / 255.0f)));
  }
}

bool host_layered(const PlanImageCache& c, const Item& opening) {
  // Host 0 stands for no host and is not looked up.
  auto host = opening.host != 0 ? c.position_by_id.find(opening.host) : c.position_by_id.end();
  return host != c.position_by_id.end() && c.wall_layers.contains(c.item_copy[host->second].id);
}

// The frame of a window in a layered host, converted to the screen; none when the host or its frame is
// unknown.
std::optional<OpeningFrame> framed_placement(const PlanImageCache& c, const Item& opening, float scale) {
  auto host = c.position_by_id.find(opening.host);
  if (host == c.position_by_id.end()) return std::nullopt;
  const Item& wall = c.item_copy[host->second];
  auto g = c.wall_layers.find(wall.id);
  if (g == c.wall_layers.end()) return std::nullopt;
  auto f = g->second->frames.find(opening.id);
  if (f == g->second->frames.end()) return std::nullopt;
  const double dot = (opening.b.x - opening.a.x) * (wall.b.x - wall.a.x) +
                     (opening.b.y - opening.a.y) * (wall.b.y - wall.a.y);
  // The offset is stored for the wall's own direction, but the symbol is drawn along the
  // opening's. A window from x = 3 to x = 2 in a wall from 0 to 5 runs against it, the product is
  // −5, and the offset changes sign.
  const double sigma = std::signbit(dot) ? -1.0 : 1.0;
  return OpeningFrame{float(f->second.offset * sigma * scale),
                      float(f->second.half_thickness * scale),
                      float(f->second.inset * scale)};
}

}  // namespace

// ---- Field overlays ----

float grid_spacing(double grid_step, float zoom) {
  // 0 means that no grid is drawn; the negated tests cover NaN as well.
  if (!(grid_step > 0) || !(zoom > 0) || !std::isfinite(zoom)) return 0;
  float e = float(grid_step * double(zoom));
  while (e < 10) {
    // Widens by 2 and by 2.5 in turn until the dots are at least 10 points apart, which gives
    // steps of 2, 5, 10, 20 and so on. A step of 0.1 m at zoom 20 starts at 2 points and goes
    // through 4 to 10.
    e *= 2;
    if (e < 10) e *= 2.5f;
  }
  return e;
}

void paint_plan_grid(ImDrawList* p, const Rect& field, float ox, float oy, float zoom, double grid_step) {
  p->AddRectFilled(
      ImVec2(field.min_x, field.min_y), ImVec2(field.max_x, field.max_y), look::col32(look::pale_grey_blue));
  if (float e = grid_spacing(grid_step, zoom); e > 0 && std::isfinite(e)) {
    // The dots are numbered from the model's origin, so they move with the plan when it is
    // shifted. With the field from 0, the origin at −25 and a spacing of 10, the first column is
    // number 3, at x = 5.
    const double i0 = std::ceil((field.min_x - ox) / e), i1 = std::floor((field.max_x - ox) / e);
    const double j0 = std::ceil((field.min_y - oy) / e), j1 = std::floor((field.max_y - oy) / e);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (double j = j0; j <= j1; ++j) {
      const float y = float(oy + j * e);
      // A dot is major when both its row and its column are multiples of 5, counted from the
      // origin; this holds for negative numbers too.
      const bool major_row = std::fmod(j, 5.0) == 0;
      const int count = i1 >= i0 ? int(i1 - i0) + 1 : 0;
      if (count == 0) continue;
      // Reserves one row at a time. The count must equal the passes of the loop below, since each
      // writes one rectangle of 4 vertices and 6 indices.
      p->PrimReserve(6 * count, 4 * count);
      for (double i = i0; i <= i1; ++i) {
        const float x = float(ox + i * e);
        const bool major = major_row && std::fmod(i, 5.0) == 0;
        const float h = major ? 0.9f : 0.5f;
        p->PrimRectUV(ImVec2(x - h, y - h),
                      ImVec2(x + h, y + h),
                      uv,
                      uv,
                      major ? look::col32(look::grid_major) : look::col32(look::grid_minor));
      }
    }
  }
  if (ox >= field.min_x && ox <= field.max_x && oy >= field.min_y && oy <= field.max_y) {
    p->AddLine(ImVec2(ox - 7, oy), ImVec2(ox + 7, oy), accent_teal, 1.3f);
    p->AddLine(ImVec2(ox, oy - 7), ImVec2(ox, oy + 7), accent_teal, 1.3f);
  }
}

void paint_label_box(ImDrawList* p, const Rect& field, float x, float y, std::string_view text,
                     std::uint32_t colour) {
  const ImFont* font = semi_font();
  ImVec2 size = text_size(font, 12, text);
  float w = size.x + 16, h = size.y + 10;
  // The right and lower limits are applied first and the left and upper ones last, so a box too
  // large for the field keeps its beginning in view. In a field from 0 to 200 a box 80 wide asked
  // for at 150 lands at 115.
  x = std::max(std::min(x, field.max_x - 5 - w), field.min_x + 3);
  y = std::max(std::min(y, field.max_y - 5 - h), field.min_y + 3);
  p->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), colour, 5);
  add_text(p, font, 12, ImVec2(x + 8, y + 5), look::col32(look::white), text);
}

// ---- Primitives ----

void paint_band(ImDrawList* p, ScreenPt a, ScreenPt b, ScreenPt o, std::uint32_t fill, float outline_width,
                std::uint32_t outline) {
  // o reaches from the axis to one edge, so the band is twice as wide as o is long.
  fill_band(p, a, b, o, fill);
  if (outline_width > 0 && outline != 0) {
    const ImVec2 pts[4] = {iv(a - o), iv(b - o), iv(b + o), iv(a + o)};
    p->AddPolyline(pts, 4, outline, ImDrawFlags_Closed, outline_width);
  }
}

// Cuts the line to the clip rectangle, 4 points wider on each side, before making dashes, so the
// number of dashes depends on the visible part and not on the zoom. The pattern begins where the
// visible part begins, not at a.
void paint_dashed_segment(ImDrawList* p, ScreenPt a, ScreenPt b, std::uint32_t colour, float dash, float gap,
                          float width) {
  ScreenPt d = b - a;
  if (d.x * d.x + d.y * d.y < 0.00001f) return;
  Rect c = clip_of(p);
  float lo = 0, hi = 1;
  auto narrow = [&](float start, float delta, float min, float max) {
    // A line running along this axis's limits does not cross them; it is either between them or
    // out of view.
    if (std::abs(delta) < 0.000001f) return start >= min && start <= max;
    float t0 = (min - start) / delta, t1 = (max - start) / delta;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    return true;
  };
  if (!narrow(a.x, d.x, c.min_x - 4, c.max_x + 4) || !narrow(a.y, d.y, c.min_y - 4, c.max_y + 4)) return;
  // Each axis alone may leave a part while both together leave none, as when the line passes
  // outside a corner.
  if (!(hi > lo)) return;
  const float total = length(d);
  const ScreenPt u = d * (1 / total);
  const ScreenPt start = a + d * lo;
  const float run = (hi - lo) * total;
  // dash + gap must be positive, or the loop would not end.
  for (float s = 0; s < run; s += dash + gap)
    segment(p, start + u * s, start + u * std::min(s + dash, run), colour, width);
}

void paint_wall_body(ImDrawList* p, ScreenPt a, ScreenPt b, float h, ItemState state) {
  ScreenPt d = b - a;
  float l2 = d.x * d.x + d.y * d.y;
  if (l2 < 0.0001f) return;
  ScreenPt u = d * (1 / std::sqrt(l2));
  // A wall stays at least 1.7 points wide, however small the scale.
  float v = std::max(h, 0.85f);
  ScreenPt n{-u.y, u.x};
  std::uint32_t colour = look::col32(look::plan_wall);
  // Every highlighted state, the preview included, lies on its halo.
  if (state != ItemState::normal) paint_band(p, a, b, n * (3 + v), halo(style_of(state).halo_alpha));
  // The preview is a translucent band with an outline and a dashed axis, and takes none of the
  // solid fill below.
  if (state == ItemState::preview) {
    paint_band(p, a, b, n * v, halo(70), 1.3f, look::col32(look::plan_selected));
    paint_dashed_segment(p, a, b, look::col32(look::plan_selected));
    return;
  }
  if (state != ItemState::normal)
    colour = state == ItemState::hovered ? look::col32(look::plan_hover) : accent_teal;
  paint_band(p, a, b, n * v, colour);
  // Below 4 points in width the wall is drawn once more as a stroke of the same width, which
  // strengthens its soft edges.
  if (v < 2) stroke(p, a, b, colour, 2 * v);
}

// Draws a window when `framed` is set and otherwise a door with its leaf and swing, hinged at A.
// `frame` places a window in a layered wall; without it the window sits on the wall's axis.
void paint_opening_symbol(ImDrawList* p, ScreenPt A, ScreenPt B, float half_width, bool framed, bool flip,
                          ItemState state, const std::optional<OpeningFrame>& frame) {
  float len = length(B - A);
  if (!(len >= 0.01f)) return;
  ScreenPt u = (B - A) * (1 / len);
  // n decides the side to which the door opens and the side to which a frame's offset counts.
  ScreenPt n = flip ? ScreenPt{u.y, -u.x} : ScreenPt{-u.y, u.x};
  float hw = std::max(half_width, 1.4f);
  Style st = style_of(state);
  std::uint32_t c = state == ItemState::normal
                        ? (framed ? look::col32(look::plan_framed) : look::col32(look::plan_slate))
                        : st.stroke;
  std::uint32_t arc = state == ItemState::normal ? look::col32(look::plan_arc) : st.stroke;
  float v = st.w;
  // Blanks out the wall under the opening. With a frame placement this is left out, so the layers
  // painted before stay visible.
  if (!frame) paint_band(p, A, B, n * (0.65f + hw), look::col32(look::white));
  if (st.halo_alpha) paint_band(p, A, B, n * (2 + hw), halo(st.halo_alpha));
  if (framed) {
    // Without a placement the frame is centred, 0.44 of the half width deep on each side, and runs
    // the full length of the opening.
    float F = frame ? frame->offset : 0, G = frame ? frame->half_thickness : 0.44f * hw,
          H = frame ? frame->inset : 0;
    float fw = std::max(G, 1.55f);
    ScreenPt I = A + n * F + u * H, L = B + n * F - u * H;
    paint_band(p,
               I,
               L,
               n * fw,
               state == ItemState::normal ? look::col32(look::plan_opening_fill)
                                          : look::col32(look::plan_handle_fill),
               1.12f * v,
               c);
    segment(p, A - n * hw, B - n * hw, c, 0.84f);
    segment(p, A + n * hw, B + n * hw, c, 0.84f);
    // The glass line and the end posts need a frame more than 8 points deep; in a thinner one they
    // would run together.
    if (fw > 4) {
      segment(p, I, L, c, 0.85f);
      segment(p, I - n * fw, I + n * fw, c, 2.25f * v);
      segment(p, L - n * fw, L + n * fw, c, 2.25f * v);
    }
    if (len > 42) {
      ScreenPt P = (I + L) * 0.5f;
      segment(p, P - n * fw, P + n * fw, c, 1.6f * v);
    }
  } else {
    // The arc gets more pieces as it grows, between 16 and 90. A door of 100 points gives √62,
    // rounded down to 7, and so 21 pieces.
    int k = 3 * int(std::floor(std::sqrt(0.62f * len)));
    int count = k < 17 ? 16 : std::min(k, 90);
    std::vector<ImVec2> pts(std::size_t(count) + 1);
    for (int i = 0; i <= count; ++i) {
      // A quarter circle round A, from the closed position at B to the open leaf at A + n · len.
      float th = float(i) * (3.14159265358979f / 2) / float(count);
      pts[std::size_t(i)] = iv(A + (u * std::cos(th) + n * std::sin(th)) * len);
    }
    if (st.halo_alpha) p->AddPolyline(pts.data(), count + 1, halo(st.halo_alpha), ImDrawFlags_None, 5);
    p->AddPolyline(pts.data(), count + 1, arc, ImDrawFlags_None, v);
    float t = std::clamp(len * 0.026f, 1.0f, 3.8f);
    paint_band(p, A, A + n * len, u * t, look::col32(look::white), 1.22f * v, c);
    p->AddCircleFilled(iv(A), 2.1f, c);
  }
  segment(p, A - n * hw, A + n * hw, c, 1.45f * v);
  segment(p, B - n * hw, B + n * hw, c, 1.45f * v);
}

// Whole centimetres show two decimals, anything finer three: 2.5 m gets two and 1.235 m three. The
// tolerance is there because 100 times a decimal length is rarely a whole number in binary.
std::string dimension_label(double metres) {
  const double cm = 100 * metres;
  return grundlage::text::decimal_comma(metres, std::abs(cm - std::round(cm)) < 0.00001 ? 2 : 3) + " m";
}

// Draws one item in one state. half_width is read for walls and openings; other kinds take their
// size from the scale or from their two points. `labels` is used by dimensions alone.
void paint_plan_item(ImDrawList* p, const PlanTransform& t, const Item& item, float half_width,
                     ItemState state, LabelList& labels) {
  const Style st = style_of(state);
  ScreenPt A = to_screen(t, item.a), B = to_screen(t, item.b);
  switch (item.kind) {
    case Kind::wall:
      return paint_wall_body(p, A, B, half_width, state);
    case Kind::line:
      if (st.halo_alpha) segment(p, A, B, halo(st.halo_alpha), 6);
      if (state == ItemState::preview) return paint_dashed_segment(p, A, B, st.stroke);
      return segment(p, A, B, st.stroke, 1.65f * st.w);
    case Kind::circle: {
      // The circle's radius is the distance from its centre a to the point b.
      float r = float(std::hypot(item.a.x - item.b.x, item.a.y - item.b.y) * double(t.scale));
      if (r < 0.009999999310821295f) return;
      if (st.halo_alpha) p->AddCircle(iv(A), r, halo(st.halo_alpha), 0, 6);
      if (state == ItemState::active || state == ItemState::preview) paint_dashed_segment(p, A, B, st.stroke);
      p->AddCircle(iv(A), r, st.stroke, 0, 1.55f * st.w);
      if (r > 15.000000476837158f) {
        segment(p, {A.x - 3.6f, A.y}, {A.x + 3.6f, A.y}, st.stroke, 1);
        segment(p, {A.x, A.y - 3.6f}, {A.x, A.y + 3.6f}, st.stroke, 1);
      }
      return;
    }
    case Kind::dim:
      return paint_dimension(p, t, item, state, labels);
    case Kind::light:
    case Kind::air:
      return paint_symbol(p, A, t.scale, item.kind, state);
    case Kind::door:
    case Kind::window:
      return paint_opening_symbol(
          p, A, B, half_width, item.kind == Kind::window, item.back_swing, state, std::nullopt);
  }
}

void paint_item_preview(ImDrawList* p, const Item& item, float ox, float oy, float scale) {
  if (!std::isfinite(scale) || !(scale > 0)) return;
  // A fresh list, so the label of a previewed dimension takes no account of the labels already in
  // the plan.
  LabelList labels;
  paint_plan_item(
      p, PlanTransform{ox, oy, scale}, item, float(item.thick) * scale * 0.5f, ItemState::preview, labels);
}

// ---- Area fill ----

std::optional<EdgeRecord> clip_edge(ScreenPt p, ScreenPt q, const Rect& clip) {
  // Drops level edges, which bound no area in a scan by rows, and edges wholly above or below the
  // clip. Edges to the left or right stay, because the pairing of crossings in fill_polygon_rings
  // counts them.
  float y_min = std::min(p.y, q.y), y_max = std::max(p.y, q.y);
  if (y_max - y_min < 0.00001f || y_min >= clip.max_y || y_max <= clip.min_y) return std::nullopt;
  ScreenPt upper = p.y >= q.y ? q : p, lower = p.y >= q.y ? p : q;
  return EdgeRecord{upper.x, y_min, lower.x, y_max};
}

// A ring must repeat its first point at the end; no closing edge is added here.
std::vector<EdgeRecord> ring_edges(std::span<const std::vector<ScreenPt>> rings, const Rect& clip) {
  std::vector<EdgeRecord> edges;
  for (const auto& ring : rings)
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
      if (auto e = clip_edge(ring[i], ring[i + 1], clip)) edges.push_back(*e);
  return edges;
}

// Cuts the area at the height of each edge end. Within one such strip no edge begins or ends, so
// sorted crossings taken in pairs bound plain trapezoids. Rings passed together count together,
// and a ring inside another one leaves a hole.
void fill_polygon_rings(FillMesh& mesh, std::span<const std::vector<ScreenPt>> rings, const Rect& clip) {
  std::vector<EdgeRecord> edges = ring_edges(rings, clip);
  if (edges.empty()) return;
  std::vector<float> bounds;
  for (const EdgeRecord& e : edges) {
    bounds.push_back(std::clamp(e.y_upper, clip.min_y, clip.max_y));
    bounds.push_back(std::clamp(e.y_lower, clip.min_y, clip.max_y));
  }
  std::stable_sort(bounds.begin(), bounds.end(), [](float a, float b) { return total_less(a, b); });
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  // Sorted downwards, so that the next edge to begin is at the back and can be popped cheaply.
  std::stable_sort(edges.begin(), edges.end(), [](const EdgeRecord& a, const EdgeRecord& b) {
    return a.y_upper > b.y_upper;
  });
  std::vector<EdgeRecord> active;
  std::vector<std::pair<float, float>> crossings;
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    const float y0 = bounds[k], y1 = bounds[k + 1];
    // Edges that ended at or above the top of the strip leave before new ones enter.
    std::erase_if(active, [&](const EdgeRecord& e) { return !(y0 < e.y_lower); });
    while (!edges.empty() && edges.back().y_upper <= y0) {
      active.push_back(edges.back());
      edges.pop_back();
    }
    crossings.clear();
    for (const EdgeRecord& e : active) {
      auto x_at = [&](float y) {
        // The division holds because clip_edge has dropped edges with almost no height.
        return e.x_upper + (y - e.y_upper) * (e.x_lower - e.x_upper) / (e.y_lower - e.y_upper);
      };
      crossings.emplace_back(x_at(y0), x_at(y1));
    }
    // Ordered by the sum of the upper and lower x, in effect by the middle of the strip, so edges
    // that meet in one point at its top or bottom still sort correctly.
    std::stable_sort(crossings.begin(), crossings.end(), [](const auto& a, const auto& b) {
      return total_less(a.first + a.second, b.first + b.second);
    });
    // Odd to even is inside, even to odd outside. An outer ring from 0 to 10 with a hole from 4 to
    // 6 has the crossings 0, 4, 6 and 10 and fills 0–4 and 6–10.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const auto [l0, l1] = crossings[i];
      const auto [r0, r1] = crossings[i + 1];
      if (std::min(l0, l1) > clip.max_x || std::max(r0, r1) < clip.min_x) continue;
      std::uint32_t base = std::uint32_t(mesh.vertices.size());
      mesh.vertices.insert(mesh.vertices.end(), {{l0, y0}, {r0, y0}, {r1, y1}, {l1, y1}});
      for (std::uint32_t j : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + j);
    }
  }
}

// ---- Plan image ----

void paint_plan_image(ImDrawList* p, const Items& items, const projekt::Book* model, float ox, float oy,
                      float scale, std::optional<std::uint32_t> active,
                      std::span<const std::uint32_t> selected, std::optional<std::uint32_t> hovered) {
  if (items.empty() || !std::isfinite(scale) || !(scale > 0)) return;
  const bool with_model = model != nullptr;
  auto& slot = cache_slot(with_model);
  // The old cache is handed to the build, which takes over the layers of walls away from the
  // change. The shared pointer below keeps the chosen build alive for this call.
  if (!slot || !cache_fits(*slot, items, model)) slot = build_cache(items, model, slot.get());
  const std::shared_ptr<const PlanImageCache> cache = slot;
  const PlanImageCache& c = *cache;
  const PlanTransform t{ox, oy, scale};

  // The lists of one painting keep their room for the next: a large storey is painted every frame.
  PlanScratch& scratch = plan_scratch();
  std::vector<WallEnd>& ends = scratch.ends;
  // Compares the bits and not the values, so a NaN equals itself and does not force the positions
  // to be worked out again each frame.
  const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (scratch.generation != c.generation || !same(scratch.transform.origin_x, ox) ||
      !same(scratch.transform.origin_y, oy) || !same(scratch.transform.scale, scale)) {
    ends.resize(c.end_links.size());
    for (std::size_t k = 0; k < c.wall_positions.size(); ++k) {
      const Item& w = c.item_copy[c.wall_positions[k]];
      const ScreenPt A = to_screen(t, w.a), B = to_screen(t, w.b);
      const auto [dx, dy] = c.wall_directions[k];
      // The same lower limit as in paint_wall_body, so that corners are lengthened by the width
      // really drawn.
      const float hw = std::max(float(w.thick) * scale * 0.5f, 0.85f);
      ends[2 * k] = {A.x, A.y, dx, dy, hw};
      // The end at b looks back along the wall, hence the reversed direction.
      ends[2 * k + 1] = {B.x, B.y, -dx, -dy, hw};
    }
    place_layer_quads(scratch.quads, t, c.layer_quads);
    scratch.faces.clear();
    // Fewer than three walls, that is six ends, cannot enclose a face.
    if (ends.size() > 5) find_faces(scratch.faces, c, ends);
    // Noted last, once ends, spans and faces belong to this build and transform.
    scratch.generation = c.generation;
    scratch.transform = t;
  }

  std::vector<std::uint32_t> chosen(selected.begin(), selected.end());
  // Sorted for the binary search in the loop below.
  std::sort(chosen.begin(), chosen.end());
  const Rect clip = clip_of(p);
  auto& lists = scratch.lists;
  for (auto& group : lists)
    for (auto& list : group) list.clear();
  std::vector<Placed>& placed = scratch.placed;
  placed.assign(items.size(), Placed{});
  std::optional<std::size_t> active_item;
  std::int32_t walls_seen = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    Placed& at = placed[i];
    // Noted before items out of view are skipped, so the handles do not depend on that test. With
    // a doubled id the last item gets them.
    if (active && *active == it.id) active_item = i;
    if (it.kind == Kind::wall) {
      // Counts each wall, even one that is skipped below, because the number must match wall k of
      // the cache. cache_fits ensures that both lists hold the same walls in the same order.
      at.wall = walls_seen++;
      const WallEnd &ea = ends[2 * std::size_t(at.wall)], &eb = ends[2 * std::size_t(at.wall) + 1];
      at.a = {ea.x, ea.y}, at.b = {eb.x, eb.y};
    } else {
      at.a = to_screen(t, it.a), at.b = to_screen(t, it.b);
    }
    const ScreenPt A = at.a, B = at.b;
    double thick = it.thick;
    // An opening takes the thickness of its host, so that its symbol spans the wall it sits in.
    if (it.host != 0)
      if (auto h = c.position_by_id.find(it.host); h != c.position_by_id.end())
        thick = c.item_copy[h->second].thick;
    const float h = float(thick) * scale * 0.5f;
    at.half = h;
    float m;
    switch (it.kind) {
      case Kind::circle:
      case Kind::door:
        // A door's leaf and a circle reach as far from A as B does, in directions the box of A and
        // B does not cover.
        m = h + length(B - A);
        break;
      case Kind::light:
      case Kind::air:
        m = std::max(0.16f * scale, 10.0f);
        break;
      case Kind::dim:
        // A dimension's label stands beside its line, so it gets a fixed margin of 90 points.
        m = 90;
        break;
      default:
        m = 2 * h + 4;
    }
    if (std::max(A.x, B.x) + m < clip.min_x - 8 || std::min(A.x, B.x) - m > clip.max_x + 8 ||
        std::max(A.y, B.y) + m < clip.min_y - 8 || std::min(A.y, B.y) - m > clip.max_y + 8)
      continue;
    // Active goes before selected and selected before hovered. The number is later cast to
    // ItemState, so it must follow the order of that enumeration.
    int state = 0;
    if (active && *active == it.id)
      state = 3;
    else if (std::binary_search(chosen.begin(), chosen.end(), it.id))
      state = 2;
    else if (hovered && *hovered == it.id)
      state = 1;
    lists[std::size_t(group_of(it.kind))][std::size_t(state)].push_back(std::uint32_t(i));
  }

  // The white faces come first, so that the items lie on top of them.
  fill_faces(p, scratch.faces, clip);

  // In a large plan seen from far off, ordinary items are drawn in a simpler form; highlighted
  // ones keep their full symbol.
  const bool lite = items.size() > 1000 && scale < 9;
  LabelList labels;
  // Groups go before states: a selected wall covers its unselected neighbours but still lies under
  // the doors and windows.
  for (std::size_t g = 0; g < lists.size(); ++g)
    for (std::size_t s = 0; s < 4; ++s)
      for (std::uint32_t i : lists[g][s]) {
        const Item& it = items[i];
        const ItemState state = ItemState(s);
        const ScreenPt A = placed[i].a, B = placed[i].b;
        const float h = placed[i].half, T = 2 * h;
        if (it.kind == Kind::wall) {
          // Layered walls are drawn from their spans, which need no lengthening at the corners.
          if (const auto k = std::size_t(placed[i].wall); c.layered[k]) {
            const std::size_t first = c.quad_start[k], count = c.quad_start[k + 1] - first;
            paint_layer_quads(p,
                              std::span(c.layer_quads).subspan(first, count),
                              std::span(scratch.quads).subspan(first, count),
                              h,
                              state,
                              clip);
            continue;
          }
          const auto k = std::uint32_t(placed[i].wall);
          ScreenPt d = B - A;
          float l = length(d);
          // A wall without length has no direction and is not lengthened.
          ScreenPt u = l > 0 ? d * (1 / l) : ScreenPt{};
          ScreenPt from = A - u * end_extension(c, ends, 2 * k),
                   to = B + u * end_extension(c, ends, 2 * k + 1);
          if (lite && state == ItemState::normal && T < 3) {
            stroke(p, from, to, look::col32(look::plan_wall), std::max(T, 1.15f));
          } else {
            paint_wall_body(p, from, to, h, state);
          }
          continue;
        }
        if (lite && state == ItemState::normal) {
          // The short form serves small openings in plain walls. In a layered wall they go on to
          // the full symbol, and a window there to its frame.
          if ((it.kind == Kind::door || it.kind == Kind::window) && T < 4 && length(B - A) < 22 &&
              !host_layered(c, it)) {
            segment(p, A, B, look::col32(look::white), std::max(T, 1.15f) + 0.9f);
            if (it.kind == Kind::window) {
              segment(p, A, B, look::col32(look::plan_framed), 1.35f);
            } else {
              float sgn = it.back_swing ? -1.0f : 1.0f;
              ScreenPt d = B - A;
              // The door leaf as a single line from A, as long as the opening is wide, on the side
              // that back_swing selects.
              segment(p, A, A + ScreenPt{-d.y, d.x} * sgn, look::col32(look::plan_slate), 1.0f);
            }
            continue;
          }
          if (it.kind == Kind::light) {
            p->AddCircleFilled(
                iv(A), std::min(std::max(0.32f * scale, 0.9f), 2.4f), look::col32(look::plan_light_mark));
            continue;
          }
          if (it.kind == Kind::air) {
            float q = std::min(std::max(0.65f * scale, 1.8f), 5.0f) * 0.5f;
            p->AddRectFilled(
                ImVec2(A.x - q, A.y - q), ImVec2(A.x + q, A.y + q), look::col32(look::plan_dark_mark));
            continue;
          }
        }
        const bool opening = it.kind == Kind::door || it.kind == Kind::window;
        if (opening && it.host != 0) {
          // A frame is found just for openings listed in the host's layer geometry; without one,
          // the opening is drawn by paint_plan_item on the wall's axis.
          if (auto frame = framed_placement(c, it, t.scale)) {
            paint_opening_symbol(p, A, B, h, true, false, state, frame);
            continue;
          }
        }
        paint_plan_item(p, t, it, opening ? h : 0, state, labels);
      }

  // The handles come after the lists and lie on top. A circle has one on its rim and none at its
  // centre; lights and air symbols have none.
  if (active_item) {
    const Item& it = items[*active_item];
    if (it.kind != Kind::light && it.kind != Kind::air) {
      if (it.kind != Kind::circle) paint_handle(p, to_screen(t, it.a));
      paint_handle(p, to_screen(t, it.b));
    }
  }
}

void paint_plan_without_model(ImDrawList* p, const Items& items, float ox, float oy, float scale,
                              std::optional<std::uint32_t> active, std::span<const std::uint32_t> selected,
                              std::optional<std::uint32_t> hovered) {
  paint_plan_image(p, items, nullptr, ox, oy, scale, active, selected, hovered);
}

// ---- The field's layers ----

std::vector<std::uint32_t> changed_item_ids(const Items& shown, const Items& other) {
  std::map<std::uint32_t, Item> reference;
  for (const Item& it : other) reference.emplace(it.id, it);  // the first of a doubled id counts
  std::vector<std::uint32_t> ids;
  // Runs over the shown items, so an item that exists only in the other list is not reported.
  for (const Item& it : shown)
    if (item_differs_from_reference(reference, it)) ids.push_back(it.id);
  return ids;
}

// Adds the stairs of the active storey as obstacles for the room stamps. The result refers to
// `painted` when there are none and otherwise to `out`, so both must outlive its use.
const Items& stamp_obstacle_items(const Items& painted, const gebaeude::House* house, Items& out) {
  const auto on_storey = [&](const stufen::Stair& st) {
    return st.lower == house->active || st.lower + 1 == house->active;
  };
  // The test for a missing house must come first, because on_storey reads through the pointer.
  if (!house || std::none_of(house->stairs.begin(), house->stairs.end(), on_storey)) return painted;
  out = painted;
  for (const stufen::Stair& st : house->stairs) {
    if (!on_storey(st)) continue;
    gebaeude::Pt a, b;
    if (st.lower == house->active) {
      const gebaeude::Pt n = bezug::stair_normal(st);
      // Takes two opposite corners of the run. From (0, 0) to (3, 0), with width 1 and normal (0,
      // 1), the line goes from (0, −0.5) to (3, 0.5), and its box is the whole stair.
      a = {st.start.x - n.x * st.width / 2, st.start.y - n.y * st.width / 2};
      b = {st.end.x + n.x * st.width / 2, st.end.y + n.y * st.width / 2};
    } else {
      const bezug::Box box = bezug::stair_opening_rect(st);
      a = {box.min_x, box.min_y};
      b = {box.max_x, box.max_y};
    }
    // A line's obstacle is its box: the diagonal covers the whole stair.
    out.push_back(Item{.a = a, .b = b, .thick = 0.24, .height = 3.0, .kind = gebaeude::Kind::line});
  }
  return out;
}

// Paints the field from the bottom up within one clip rectangle and returns the storey index from
// stair_at_point for a stair under the pointer. The result is empty while dragging, with an open
// proposal or during an offset input.
std::optional<std::size_t> paint_plan_field(ImDrawList* p, const app::EditorState& s, const FieldPaint& f) {
  const Rect& field = f.field;
  p->PushClipRect(ImVec2(field.min_x, field.min_y), ImVec2(field.max_x, field.max_y), true);
  paint_plan_grid(p, field, f.origin_x, f.origin_y, f.zoom, f.grid_step);
  knoepfe::paint_plan_bodies_and_turns(p, s.document.model, f.origin_x, f.origin_y, f.zoom);
  const gebaeude::House* house = s.document.model.house ? &*s.document.model.house : nullptr;
  // The active index is checked against the storeys before it is used. The outline appears while
  // the plan has no items, or when it is asked for.
  if (house && house->active < house->levels.size() &&
      (s.document.items.empty() || s.view.show_storey_outline)) {
    const auto& outline = house->levels[house->active].plate.outline;
    if (outline.size() >= 3) {
      std::vector<ImVec2> pts;
      for (const gebaeude::Pt& q : outline)
        pts.push_back(ImVec2(float(f.origin_x + q.x * f.zoom), float(f.origin_y + q.y * f.zoom)));
      p->AddPolyline(pts.data(), int(pts.size()), accent_teal, ImDrawFlags_Closed, 1.65f);
    }
  }
  const Items& shown = app::shown_items(s);
  const bool offset_input = f.offset_moved != nullptr;
  std::vector<std::uint32_t> highlight;
  // The highlight has one source at a time: with an open proposal the items that differ from the
  // other version, during an offset input the items it moves, otherwise the selection.
  if (s.project_view.open_proposal) {
    highlight = changed_item_ids(
        shown, s.project_view.show_before ? s.project_view.open_proposal->items : s.document.items);
  } else if (offset_input) {
    highlight.assign(f.offset_ids.begin(), f.offset_ids.end());
  } else {
    highlight.assign(f.selected_objects.begin(), f.selected_objects.end());
  }
  // An offset result goes before a drag result, and both stand in for the shown items; the
  // networks, bands and stamps below follow the same list.
  const Items& painted = offset_input ? *f.offset_moved : f.drag_result ? *f.drag_result : shown;
  const bool window_or_offset = f.selection_window_open || offset_input;
  // While a selection window or an offset input is open, no item is active or hovered, so no
  // handles appear.
  std::optional<std::uint32_t> active = window_or_offset ? std::nullopt : f.selected;
  std::optional<std::uint32_t> hovered =
      f.select_tool && !window_or_offset ? f.hovered : std::optional<std::uint32_t>{};
  paint_plan_with_sketches(
      p, painted, s.document.model, f.origin_x, f.origin_y, f.zoom, active, highlight, hovered);
  if (f.networks.electric || f.networks.air)
    paint_plan_networks(p,
                        plan_network_routes(s.document.model.tech.nodes, painted, f.networks),
                        f.origin_x,
                        f.origin_y,
                        f.zoom);
  if (f.move_copies)
    for (const Item& it : *f.move_copies) paint_item_preview(p, it, f.origin_x, f.origin_y, f.zoom);

  std::optional<std::size_t> stair;
  // Overlays that would describe an unfinished state are held back during a drag, a proposal or an
  // offset input.
  const bool quiet = !f.drag_result && !s.project_view.open_proposal && !offset_input;
  if (quiet) {
    // The pointer is in model metres here, like the stairs it is compared with.
    if (f.select_tool && f.field_hovered && f.pointer)
      stair = stair_at_point(s.document.model, f.pointer->x, f.pointer->y);
    if (s.view.show_wall_layers)
      paint_wall_layer_bands(p, s.document.model, painted, f.origin_x, f.origin_y, f.zoom);
    const std::size_t storey = projekt::active_storey(s.document.model);
    // Must live until the stamps are painted, as the obstacle list may refer to it.
    Items sides;
    if (f.room_areas_shown)
      raumstempel::paint_room_stamps(p,
                                     raeume::storey_rooms_remembered(painted, house, storey),
                                     stamp_obstacle_items(painted, house, sides),
                                     s.document.model,
                                     f.origin_x,
                                     f.origin_y,
                                     f.zoom);
  }
  // The straight runs leaving the active storey, and those arriving from below inside their opening.
  if (house)
    for (const stufen::Stair& st : house->stairs) {
      const bool arriving = st.lower + 1 == house->active;
      if (st.lower == house->active || arriving)
        knoepfe::paint_stair_run_plan(p, f.origin_x, f.origin_y, f.zoom, st, arriving, false);
    }
  if (quiet && s.document.model.section && f.section_view_exists && f.select_tool && f.section_line_shown) {
    const auto& line = *s.document.model.section;
    ScreenPt a{float(f.origin_x + line.a.x * f.zoom), float(f.origin_y + line.a.y * f.zoom)};
    ScreenPt b{float(f.origin_x + line.b.x * f.zoom), float(f.origin_y + line.b.y * f.zoom)};
    // 255 matches none of the handle modes 0, 1 and 2, so the section line is drawn emphasised but
    // without handles.
    paint_section_marker_within_limit(p, field, a, b, true, 255);
  }
  // The hint on how to begin needs an empty plan without a house, and no tool or proposal in use
  // that could already be filling it.
  if (s.document.items.empty() && !house && !f.drawing_step_open && !s.project_view.open_proposal &&
      f.select_tool) {
    const float cx = (field.min_x + field.max_x) / 2, cy = (field.min_y + field.max_y) / 2;
    auto centred =
        [&](const ImFont* font, float size, float centre_y, std::uint32_t colour, std::string_view text) {
          ImVec2 ts = text_size(font, size, text);
          add_text(p, font, size, ImVec2(cx - ts.x / 2, centre_y - ts.y / 2), colour, text);
        };
    centred(semi_font(), 19, cy - 46, look::col32(look::text_navy), "Wie soll der Grundriss beginnen?");
    centred(body_font(),
            14,
            cy - 14,
            look::col32(look::muted),
            "W für eine Wand    ·    R für vier Wände    ·    oder unten die KI beauftragen");
  }
  // Matches the PushClipRect at the top. A return placed between the two would leave the field's
  // clip on the draw list.
  p->PopClipRect();
  return stair;
}

void paint_filled_rings(ImDrawList* painter, std::vector<std::vector<ScreenPt>> rings, const Rect& clip,
                        std::uint32_t colour) {
  // Closes open rings, as ring_edges expects the first point repeated. The rings come by value, so
  // the caller's lists stay as they are.
  for (auto& ring : rings)
    if (!ring.empty() && !(ring.front().x == ring.back().x && ring.front().y == ring.back().y))
      ring.push_back(ring.front());
  FillMesh mesh;
  fill_polygon_rings(mesh, rings, clip);
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    // Each triangle gets three vertices of its own. The indices written are thus counted from the
    // draw list's running index, and the mesh may hold more vertices than a 16-bit index could
    // address.
    painter->PrimReserve(3, 3);
    const ImDrawIdx base = ImDrawIdx(painter->_VtxCurrentIdx);
    for (int k = 0; k < 3; ++k) {
      const ScreenPt v = mesh.vertices[mesh.indices[i + k]];
      painter->PrimWriteVtx({v.x, v.y}, uv, colour);
    }
    painter->PrimWriteIdx(base);
    painter->PrimWriteIdx(ImDrawIdx(base + 1));
    painter->PrimWriteIdx(ImDrawIdx(base + 2));
  }
}

}  // namespace ortval::plan
