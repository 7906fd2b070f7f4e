/*
 * Draws a three-dimensional grid of cell values as a box seen from above, cut open at a chosen
 * layer and turned by dragging. Two adapters bring heat fields and moisture frames into the common
 * VolumeGrid, in which x runs fastest, then y, then z. paint_volume clamps the selection, finds
 * the value range, handles the mouse, then paints the faces from volume_faces in their given
 * order. Faces and wire outline use the same projection and so fit together. Layer, cell, hover
 * and yaw belong to the caller and are updated through references.
 */
#include "ortval-study/src/ui/volume/volume_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "ortval-study/src/engine/thermal/heat_bridge.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/plots/field_map.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

namespace {

// Cosine and sine of one viewing angle, 0.56 rad or about 32 degrees above the horizontal. They
// must be changed together, as their squares have to add up to 1.
constexpr double cos_elevation = 0.8472551, sin_elevation = 0.5311862;
constexpr ImU32 empty_cell = rgb(235, 240, 245);

// A parallel projection: turn about the vertical axis by the yaw, whose sine and cosine are s and
// c, then tilt. S is pixels per model unit. At yaw 0 and S = 10, one unit of x goes 10 pixels
// right, one of y 5.3 down and one of z 8.5 up, since screen y grows downwards.
struct Projection {
  float cx{}, cy{};
  double S{}, s{}, c{};
  double x0{}, y0{}, z0{};  // the grid's centre
  ImVec2 operator()(double x, double y, double z) const {
    x -= x0, y -= y0, z -= z0;
    return ImVec2(float(cx + S * (x * c - y * s)),
                  float(cy + S * (sin_elevation * (x * s + y * c) - cos_elevation * z)));
  }
};

// Finds the largest scale at which the whole box fits the plot area at this yaw. An axis without
// cells, or a scale that is not positive and finite, gives no projection, and callers must test
// for that.
std::optional<Projection> projection(ImVec2 min, ImVec2 max, const VolumeGrid& g, double yaw) {
  if (g.cells(0) == 0 || g.cells(1) == 0 || g.cells(2) == 0) return std::nullopt;
  const auto& X = g.nodes[0];
  const auto& Y = g.nodes[1];
  const auto& Z = g.nodes[2];
  const double ex = X.back() - X.front(), ey = Y.back() - Y.front(), ez = Z.back() - Z.front();
  // The same margins as the mouse area in paint_volume; both must change together.
  const ImVec2 p0(min.x + 15, min.y + 43), p1(max.x - 15, max.y - 50);
  const double w = p1.x - p0.x, h = p1.y - p0.y;
  Projection p;
  p.s = std::sin(yaw), p.c = std::cos(yaw);
  // The denominator is the width of the turned box. A card 400 wide leaves 370, less 71 is 299; a
  // box 2 long at yaw 0 then gets 149.5 pixels per unit. The lower limits of 60 and 40 keep the
  // scale positive on tiny cards.
  const double across = std::max(w - 71, 60.0) / (std::abs(p.c) * ex + std::abs(p.s) * ey);
  const double up = std::max(h - 26, 40.0) /
                    (cos_elevation * ez + sin_elevation * (std::abs(p.s) * ex + std::abs(p.c) * ey));
  p.S = std::isnan(up) ? across : std::min(across, up);
  // Written as a negated comparison so that NaN is refused along with zero and negative scales.
  if (!(p.S > 0) || !std::isfinite(p.S)) return std::nullopt;
  p.cx = (p0.x + p1.x) / 2, p.cy = (p0.y + p1.y) / 2;
  p.x0 = X.front() + ex / 2, p.y0 = Y.front() + ey / 2, p.z0 = Z.front() + ez / 2;
  return p;
}

// Multiplies all four channels, so a face gets darker as well as more transparent: at 0.9 a
// channel of 200 becomes 180. The opacity must stay within 0 to 1, or a channel would spill into
// its neighbour.
ImU32 scaled(ImU32 colour, float opacity) {
  auto ch = [&](int shift) { return ImU32(std::lround(float((colour >> shift) & 0xFF) * opacity)) << shift; };
  return ch(IM_COL32_R_SHIFT) | ch(IM_COL32_G_SHIFT) | ch(IM_COL32_B_SHIFT) | ch(IM_COL32_A_SHIFT);
}

// Writes the point as q[0] plus u times one edge plus v times the other; inside means both lie in
// 0 to 1. q[2] is not used, which is right only because a parallel projection turns rectangles
// into parallelograms. A face seen edge-on has almost no determinant and is not hit.
bool inside_parallelogram(const std::array<ImVec2, 4>& q, ImVec2 p) {
  const float ax = q[1].x - q[0].x, ay = q[1].y - q[0].y, bx = q[3].x - q[0].x, by = q[3].y - q[0].y;
  const float det = ax * by - ay * bx;
  if (std::abs(det) < 1e-9f) return false;
  const float px = p.x - q[0].x, py = p.y - q[0].y;
  const float u = (px * by - py * bx) / det, v = (ax * py - ay * px) / det;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

}  // namespace

void paint_volume_face(const VolumeFace& f, VolumeFaceContext& c) {
  const auto& v = c.grid.values[f.cell];
  // A field with practically one value gets the middle colour, which avoids dividing by zero.
  // Otherwise, with low 10 and spread 8, a value of 12 is painted at 0.25.
  const ImU32 fill = !v ? empty_cell : field_map_colour(c.spread <= 1e-10 ? 0.5 : (*v - c.low) / c.spread);
  const auto& q = f.quad;
  c.painter->AddQuadFilled(q[0], q[1], q[2], q[3], scaled(fill, f.opacity));
  c.painter->AddQuad(q[0], q[1], q[2], q[3], IM_COL32(255, 255, 255, 92), 0.55f);
  if (!f.pickable || !c.area_hovered || !inside_parallelogram(q, c.pointer)) return;
  // Turns the index in the whole grid into one within the layer. This cannot go below zero, as
  // volume_faces marks only cells of the shown layer as pickable.
  const std::size_t m = f.cell - c.layer_start;
  c.hover = VolumeHover{m, v};
  if (c.released) c.cell = m;
}

VolumeGrid field_volume_grid(const records::Field3& field, const records::Fabric& fabric, int quantity) {
  VolumeGrid g;
  g.nodes = field.axes;
  const std::size_t n = g.cells(0) * g.cells(1) * g.cells(2);
  // A field whose arrays do not match its axes yields a grid without nodes, which paint_volume
  // shows as an empty card.
  if (field.t.size() != n || field.conductivity.size() != n) {
    g.nodes = {};
    return g;
  }
  g.values.resize(n);
  for (std::size_t j = 0; j < n; ++j)
    g.values[j] = quantity == 0   ? field.t[j]
                  : quantity == 1 ? field.conductivity[j]
                                  : engine::cell_heat_flux(
                                        field, j, 0, fabric.inside, fabric.outside, fabric.rsi, fabric.rse);
  return g;
}

// Cells for which the frame has no data stay empty, as do cells past its end. An unknown quantity
// leaves all of them empty but keeps the nodes.
VolumeGrid hygro_volume_grid(std::array<std::vector<double>, 3> nodes, const records::Frame& frame,
                             int quantity) {
  VolumeGrid g;
  g.nodes = std::move(nodes);
  const std::size_t n = g.cells(0) * g.cells(1) * g.cells(2);
  g.values.resize(n);
  if (quantity < 0 || quantity > 2) return g;
  for (std::size_t j = 0; j < n && j < frame.fields.size(); ++j)
    if (const auto& f = frame.fields[j])
      g.values[j] = quantity == 0 ? f->t : quantity == 1 ? f->rh : f->water;
  return g;
}

// One pixel of drag turns by 0.01 rad, and the result is kept from 0 up to but not including a
// full turn: 0.1 with a drag of -30 gives -0.2, which becomes about 6.08. The last line catches a
// tiny negative angle that rounds up to the full turn.
double orbit_yaw(double yaw, float dx) {
  const double turn = 2 * std::numbers::pi;
  double y = std::fmod(yaw + 0.01 * double(dx), turn);
  if (y < 0) y += turn;
  return y >= turn ? 0 : y;
}

// Returns the two side walls first and the top last. The order matters, since the faces are
// painted as listed and later ones cover earlier ones.
std::vector<VolumeFace> volume_faces(ImVec2 min, ImVec2 max, const VolumeGrid& g, std::size_t layer,
                                     double yaw) {
  std::vector<VolumeFace> out;
  const auto P = projection(min, max, g, yaw);
  if (!P) return out;
  const std::size_t nx = g.cells(0), ny = g.cells(1), nz = g.cells(2);
  const std::size_t k = std::min(layer, nz - 1);
  const auto& X = g.nodes[0];
  const auto& Y = g.nodes[1];
  const auto& Z = g.nodes[2];
  // Chooses the sides turned to the viewer. A larger x·s + y·c lies lower on the screen and so
  // nearer, hence the last row of y when the cosine is not negative and the first one otherwise; x
  // goes by the sine.
  const std::size_t jb = P->c >= 0 ? ny - 1 : 0, ib = P->s >= 0 ? nx - 1 : 0;
  const double yb = P->c >= 0 ? Y.back() : Y.front(), xb = P->s >= 0 ? X.back() : X.front();
  for (std::size_t kk = 0; kk <= k; ++kk)
    for (std::size_t i = 0; i < nx; ++i)
      out.push_back({{(*P)(X[i], yb, Z[kk]),
                      (*P)(X[i + 1], yb, Z[kk]),
                      (*P)(X[i + 1], yb, Z[kk + 1]),
                      (*P)(X[i], yb, Z[kk + 1])},
                     i + nx * (jb + ny * kk),
                     0.9f,
                     false});
  for (std::size_t kk = 0; kk <= k; ++kk)
    for (std::size_t j = 0; j < ny; ++j)
      out.push_back({{(*P)(xb, Y[j], Z[kk]),
                      (*P)(xb, Y[j + 1], Z[kk]),
                      (*P)(xb, Y[j + 1], Z[kk + 1]),
                      (*P)(xb, Y[j], Z[kk + 1])},
                     ib + nx * (j + ny * kk),
                     0.78f,
                     false});
  // The top of layer k lies at node k + 1, while its colours come from the cells of layer k
  // itself.
  const double top = Z[k + 1];
  for (std::size_t j = 0; j < ny; ++j)
    for (std::size_t i = 0; i < nx; ++i)
      out.push_back({{(*P)(X[i], Y[j], top),
                      (*P)(X[i + 1], Y[j], top),
                      (*P)(X[i + 1], Y[j + 1], top),
                      (*P)(X[i], Y[j + 1], top)},
                     i + nx * (j + ny * k),
                     1.0f,
                     true});
  return out;
}

// Takes indices from 0 and shows them from 1; a cell without a value gets a dash.
std::string volume_hover_text(std::size_t i, std::size_t j, std::size_t k, std::optional<double> value,
                              int decimals, std::string_view unit) {
  std::string t = "X " + std::to_string(i + 1) + " · Y " + std::to_string(j + 1) + " · Z " +
                  std::to_string(k + 1) + "   ";
  t += value ? model::format_decimal(*value, decimals) : "–";
  t += " ";
  t += unit;
  return t;
}

void paint_volume(ImVec2 min, ImVec2 max, const VolumeGrid& g, std::uint64_t& layer, std::uint64_t& cell,
                  std::optional<VolumeHover>& hover, double& yaw, std::string_view title,
                  std::string_view unit, int decimals) {
  hover.reset();
  const std::size_t nx = g.cells(0), ny = g.cells(1), nz = g.cells(2);
  // The caller's choice may come from a larger grid, so it is clamped before anything is indexed
  // with it. cell counts within one layer.
  if (nz > 0) layer = std::min<std::uint64_t>(layer, nz - 1);
  if (nx * ny > 0) cell = std::min<std::uint64_t>(cell, nx * ny - 1);
  ImDrawList* painter = ImGui::GetWindowDrawList();
  begin_view_card(painter, min, max);

  // The range covers the whole grid, not just the shown layer, so a colour means the same value
  // while paging through the layers.
  double lo = 0, hi = 0;
  bool any = false;
  for (const auto& v : g.values)
    if (v) {
      lo = any ? std::min(lo, *v) : *v;
      hi = any ? std::max(hi, *v) : *v;
      any = true;
    }
  // Must come before layer_value is used, which indexes without a check. The card that was begun
  // is closed on this way out too.
  if (!any || nx * ny * nz == 0 || g.values.size() != nx * ny * nz) {
    end_view_card(painter);
    return;
  }
  const std::size_t k = layer;
  auto layer_value = [&](std::uint64_t m) { return g.values[m + nx * ny * k]; };

  ImFont* semi = semi_font();
  const std::string heading =
      fit_text(semi,
               14,
               std::string(title) + " · Z " + std::to_string(k + 1) + " / " + std::to_string(nz),
               std::max(max.x - min.x - 170, 0.f));
  painter->AddText(semi, 14, ImVec2(min.x + 18, min.y + 10), ink, heading.c_str());
  if (const auto v = layer_value(cell)) {
    const std::string text = model::format_decimal(*v, decimals) + " " + std::string(unit);
    ImFont* body = ImGui::GetFont();
    const ImVec2 size = body->CalcTextSizeA(15, FLT_MAX, 0, text.c_str());
    painter->AddText(body, 15, ImVec2(max.x - 18 - size.x, min.y + 23 - size.y / 2), accent, text.c_str());
  }

  // The plot area turns the box: a drag turns it, a double click sets it back, a click picks a top face.
  const ImVec2 p0(min.x + 15, min.y + 43), p1(max.x - 15, max.y - 50);
  bool area_hovered = false, released = false;
  // ImGui does not accept an invisible button of zero size, so a card too small for the plot gets
  // no mouse handling.
  if (p1.x - p0.x > 1 && p1.y - p0.y > 1) {
    ImGui::SetCursorScreenPos(p0);
    ImGui::InvisibleButton("volume", ImVec2(p1.x - p0.x, p1.y - p0.y));
    area_hovered = ImGui::IsItemHovered();
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActive() && io.MouseDelta.x != 0) yaw = orbit_yaw(yaw, io.MouseDelta.x);
    if (area_hovered && ImGui::IsMouseDoubleClicked(0)) yaw = default_volume_yaw;
    // The drag distance is squared: less than 16 means the pointer strayed under 4 pixels while
    // pressed. That separates a click, which picks a cell, from a drag, which turns the box.
    released = ImGui::IsItemDeactivated() && io.MouseDragMaxDistanceSqr[0] < 16;
  }

  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const double spread = hi - lo;
  const std::vector<VolumeFace> faces = volume_faces(min, max, g, k, yaw);
  VolumeFaceContext context{painter, g, lo, spread, nx * ny * k, cell, hover, area_hovered, released, mouse};
  const VolumeFace* selected = nullptr;
  for (const VolumeFace& f : faces) {
    if (f.pickable && f.cell - context.layer_start == cell) selected = &f;
    paint_volume_face(f, context);
  }
  cell = context.cell;
  // Drawn after all faces so that no neighbouring cell covers the frame and the dot.
  if (selected) {
    const auto& q = selected->quad;
    painter->AddQuad(q[0], q[1], q[2], q[3], IM_COL32_WHITE, 1.7f);
    const ImVec2 centre((q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2);
    painter->AddCircleFilled(centre, 6, IM_COL32_WHITE);
    painter->AddCircleFilled(centre, 4, ink);
  }

  // Layers above the cut are not filled; their outline shows how much of the body has been taken
  // off. On the topmost layer nothing is left to outline.
  if (k + 1 < nz) {
    const auto P = projection(min, max, g, yaw);
    const auto& X = g.nodes[0];
    const auto& Y = g.nodes[1];
    const auto& Z = g.nodes[2];
    // Keeps the accent's colour but replaces its alpha with 135 of 255.
    const ImU32 wire = (accent & ~IM_COL32_A_MASK) | (ImU32(135) << IM_COL32_A_SHIFT);
    const double xs[4] = {X.front(), X.back(), X.back(), X.front()},
                 ys[4] = {Y.front(), Y.front(), Y.back(), Y.back()};
    // Draws one upright and one top edge per corner; the remainder by 4 joins the last corner to
    // the first.
    for (int c = 0; c < 4; ++c) {
      painter->AddLine((*P)(xs[c], ys[c], Z[k + 1]), (*P)(xs[c], ys[c], Z.back()), wire, 1);
      painter->AddLine(
          (*P)(xs[c], ys[c], Z.back()), (*P)(xs[(c + 1) % 4], ys[(c + 1) % 4], Z.back()), wire, 1);
    }
  }

  // Splits the layer index into column and row: with nx = 5, cell 12 is column 2 and row 2, shown
  // as X 3 · Y 3.
  if (hover)
    hover_card(volume_hover_text(hover->cell % nx, hover->cell / nx, k, hover->value, decimals, unit));

  ImFont* body = ImGui::GetFont();
  const float y = max.y - 24;
  const std::string low = model::format_decimal(lo, decimals), high = model::format_decimal(hi, decimals);
  const float text_h = body->CalcTextSizeA(12, FLT_MAX, 0, "0").y;
  painter->AddText(body, 12, ImVec2(min.x + 21, y - text_h / 2), muted, low.c_str());
  painter->AddText(body,
                   12,
                   ImVec2(max.x - 21 - body->CalcTextSizeA(12, FLT_MAX, 0, high.c_str()).x, y - text_h / 2),
                   muted,
                   high.c_str());
  // The colour bar keeps 79 pixels free on each side for the two numbers. Its 100 strips overlap
  // by 0.65 pixel so that no gaps show, and q / 99 makes the last one reach exactly 1.
  const float step = (max.x - min.x - 158) / 100;
  if (step > 0)
    for (int q = 0; q < 100; ++q) {
      const float x = min.x + 79 + float(q) * step;
      painter->AddRectFilled(ImVec2(x, y - 3), ImVec2(x + step + 0.65f, y + 4), field_map_colour(q / 99.0));
    }
  end_view_card(painter);
}

void paint_field_volume(ImVec2 min, ImVec2 max, const records::Field3& field, const records::Fabric& fabric,
                        std::uint64_t& layer, std::uint64_t& cell, std::optional<VolumeHover>& hover,
                        double& yaw, std::string_view title, std::string_view unit, int decimals,
                        int quantity) {
  paint_volume(
      min, max, field_volume_grid(field, fabric, quantity), layer, cell, hover, yaw, title, unit, decimals);
}

void paint_hygro_volume(ImVec2 min, ImVec2 max, std::array<std::vector<double>, 3> nodes,
                        const records::Frame& frame, std::uint64_t& layer, std::uint64_t& cell,
                        std::optional<VolumeHover>& hover, double& yaw, std::string_view title,
                        std::string_view unit, int decimals, int quantity) {
  paint_volume(min,
               max,
               hygro_volume_grid(std::move(nodes), frame, quantity),
               layer,
               cell,
               hover,
               yaw,
               title,
               unit,
               decimals);
}

}  // namespace studie::ui
