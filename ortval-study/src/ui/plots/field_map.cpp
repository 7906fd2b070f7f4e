/*
 * Colours a grid of optional values as cells on an ImGui card and cuts such grids out of 3D
 * fields. A section starts in bridge_field_slice, which supplies a value per linear cell index;
 * grid_field_slice picks the plane's cells through section_cell_index, and show_field_slice hands
 * them to show_field_map to draw. Cells run row by row with row 0 at the bottom, so row · columns
 * + column is the index for drawing, picking and isotherms alike. The caller owns slice and
 * selection: both are brought back into the grid when a slice is filled, and the selection is
 * rewritten when a cell is pressed.
 */
#include "ortval-study/src/ui/plots/field_map.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Plattform/fenster/window.hpp"
#include "ortval-study/src/engine/thermal/heat_bridge.hpp"
#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/style/style.hpp"
#include "ortval-study/src/ui/style/views.hpp"

namespace studie::ui {

namespace {

constexpr int stops[6][3] = {
    {29, 60, 108}, {18, 126, 153}, {91, 193, 191}, {239, 218, 138}, {231, 140, 69}, {167, 56, 42}};
constexpr ImU32 empty_cell = rgb(235, 241, 245);

// Corner positions of the cells along one axis, from the node coordinates when they fit.
std::vector<float> edges(std::size_t n, float from, float to, const std::vector<double>* nodes) {
  std::vector<float> e(n + 1);
  // True coordinates need at least n + 1 nodes and a non-zero extent, since the extent is the
  // divisor below; anything else falls back to even steps. With nodes 0, 1, 4 and n = 2 the shares
  // are 0, 0.25 and 1.
  const bool fitted = nodes && nodes->size() > n && (*nodes)[n] != (*nodes)[0];
  for (std::size_t i = 0; i <= n; ++i) {
    const double share =
        fitted ? ((*nodes)[i] - (*nodes)[0]) / ((*nodes)[n] - (*nodes)[0]) : double(i) / double(n);
    // from may exceed to: show_field_map passes the bottom edge as from for the rows, which puts
    // row 0 at the bottom.
    e[i] = from + (to - from) * float(share);
  }
  return e;
}

}  // namespace

ImVec2 cell_centre_on_screen(ImVec2 min, ImVec2 max, const std::vector<double>& x,
                             const std::vector<double>& y, std::size_t i, std::size_t j) {
  // Needs i + 1 and j + 1 to be valid node indices and both axes to have a non-zero extent. For x
  // = 0, 1, 4 the centre of cell 1 is 2.5, a share of 0.625 of the width.
  const double cx = (x[i] + x[i + 1]) / 2, cy = (y[j] + y[j + 1]) / 2;
  return ImVec2(min.x + float((cx - x.front()) / (x.back() - x.front())) * (max.x - min.x),
                max.y - float((cy - y.front()) / (y.back() - y.front())) * (max.y - min.y));
}

std::vector<IsoSegment> isotherm_segments(ImVec2 min, ImVec2 max,
                                          const std::vector<std::optional<double>>& cells,
                                          const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<IsoSegment> out;
  if (x.size() < 2 || y.size() < 2 || max.x <= min.x || max.y <= min.y) return out;
  if (!(x.back() != x.front()) || !(y.back() != y.front())) return out;
  const std::size_t columns = x.size() - 1, rows = y.size() - 1;
  // A cell beyond the list, without a value or not finite reads as missing, so it neither widens
  // the range nor carries a crossing.
  auto value = [&](std::size_t i, std::size_t j) -> std::optional<double> {
    const std::size_t k = j * columns + i;
    if (k >= cells.size() || !cells[k] || !std::isfinite(*cells[k])) return std::nullopt;
    return cells[k];
  };
  double lo = 0, hi = 0;
  bool any = false;
  for (std::size_t j = 0; j < rows; ++j)
    for (std::size_t i = 0; i < columns; ++i)
      if (const auto v = value(i, j)) {
        lo = any ? std::min(lo, *v) : *v;
        hi = any ? std::max(hi, *v) : *v;
        any = true;
      }
  if (!any || hi - lo < 1e-8) return out;
  for (int m = 1; m <= 6; ++m) {
    // The minimum and maximum themselves are left out: from 0 to 14 the levels are 2, 4, 6, 8, 10
    // and 12.
    const double level = lo + m * (hi - lo) / 7;
    // Squares span four neighbouring cell centres, so the lines stop half a cell inside the plot's
    // border and a single row or column gives none.
    for (std::size_t j = 0; j + 1 < rows; ++j)
      for (std::size_t i = 0; i + 1 < columns; ++i) {
        // The square's corners in order; each edge runs from one corner to the next.
        const std::size_t ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
        ImVec2 cross[4];
        int found = 0;
        for (int e = 0; e < 4; ++e) {
          const auto a = value(ci[e], cj[e]), b = value(ci[(e + 1) % 4], cj[(e + 1) % 4]);
          // A value equal to the level counts as above it, so an edge crosses once or not at all,
          // and the two ends of a crossing edge differ, which keeps the divisor below from being
          // zero.
          if (!a || !b || (*a >= level) == (*b >= level)) continue;
          const float f = float((level - *a) / (*b - *a));
          const ImVec2 p = cell_centre_on_screen(min, max, x, y, ci[e], cj[e]);
          const ImVec2 q = cell_centre_on_screen(min, max, x, y, ci[(e + 1) % 4], cj[(e + 1) % 4]);
          cross[found++] = ImVec2(p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f);
        }
        // Four present corners give zero, two or four crossings. Four mean a saddle, joined in
        // edge order: bottom with right, top with left. A missing corner removes its two edges,
        // and a single crossing left over draws nothing.
        for (int k = 0; k + 1 < found; k += 2) out.push_back({cross[k], cross[k + 1], m});
      }
  }
  return out;
}

void draw_isotherms(ImDrawList* painter, ImVec2 min, ImVec2 max,
                    const std::vector<std::optional<double>>& cells, const std::vector<double>& x,
                    const std::vector<double>& y) {
  // Takes the card's rect, not the plot's, and applies the same insets as show_field_map; the two
  // must change together or the lines slip off the cells.
  const ImVec2 p0(min.x + 21, min.y + 52), p1(max.x - 21, max.y - 48);
  const auto segments = isotherm_segments(p0, p1, cells, x, y);
  // Each segment with a dark halo under its white line, so it reads on light and dark cells alike.
  for (const IsoSegment& seg : segments) {
    painter->AddLine(seg.a, seg.b, IM_COL32(0, 0, 0, 80), 1.9f);
    painter->AddLine(seg.a, seg.b, IM_COL32_WHITE, 1.0f);
  }
}

ImU32 field_map_colour(double t) {
  if (!(t >= 0)) t = 0;  // also not-a-number
  // Five intervals lie between six stops. The cap just below 5 keeps a at 4 or less, so stops[a +
  // 1] exists at t = 1. For t = 0.5, s is 2.5 and the blend lies midway between stops 2 and 3:
  // 165, 205, 164 after truncation.
  const double s = std::min(t, 1.0) * 5 > 4.999999 ? 4.999999 : std::min(t, 1.0) * 5;
  const int a = int(s);
  const double f = s - a;
  int c[3];
  for (int k = 0; k < 3; ++k)
    c[k] = int(std::clamp(stops[a][k] + (stops[a + 1][k] - stops[a][k]) * f, 0.0, 255.0));
  return IM_COL32(c[0], c[1], c[2], 255);
}

std::size_t section_cell_index(std::size_t nx, std::size_t ny, std::size_t nz, int plane, std::size_t slice,
                               std::size_t m) {
  const std::size_t counts[3] = {nx, ny, nz};
  const int axes[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};  // columns, rows, slices
  const int* a = axes[plane >= 0 && plane <= 2 ? plane : 0];
  const std::size_t nu = std::max<std::size_t>(counts[a[0]], 1), nv = std::max<std::size_t>(counts[a[1]], 1);
  const std::size_t ns = std::max<std::size_t>(counts[a[2]], 1);
  std::size_t at[3];
  at[a[0]] = m % nu;
  at[a[1]] = std::min(m / nu, nv - 1);
  at[a[2]] = std::min(slice, ns - 1);
  // x runs fastest, then y, then z. With 4 × 3 × 2 cells, plane 1, slice 2 and m = 5, the column
  // is x = 1, the row z = 1 and the slice y = 2, so the index is (3 · 1 + 2) · 4 + 1 = 21.
  return (ny * at[2] + at[1]) * nx + at[0];
}

void show_field_map(ImVec2 min, ImVec2 max, const std::vector<std::optional<double>>& cells,
                    std::size_t columns, std::size_t rows, std::uint64_t& selected, bool italian,
                    std::string_view title, std::string_view unit, int decimals, const char* id,
                    const MapGeometry* geometry) {
  (void)italian;
  ImDrawList* painter = ImGui::GetWindowDrawList();
  const ViewCard card(painter, min, max);
  const std::size_t n = std::min(cells.size(), columns * rows);
  double lo = 0, hi = 0;
  bool any = false;
  for (std::size_t j = 0; j < n; ++j)
    if (cells[j]) {
      lo = any ? std::min(lo, *cells[j]) : *cells[j];
      hi = any ? std::max(hi, *cells[j]) : *cells[j];
      any = true;
    }
  // Leaves before n − 1 could wrap around; the card stays without title and selected is untouched.
  if (n == 0 || columns == 0 || rows == 0) return;
  const std::size_t shown = std::min<std::uint64_t>(selected, n - 1);
  auto value_text = [&](std::optional<double> v) {
    return v ? model::format_decimal(*v, decimals) + (unit.empty() ? "" : " " + std::string(unit))
             : std::string("–");
  };

  ImFont* semi = semi_font() ? semi_font() : ImGui::GetFont();
  ImFont* body = ImGui::GetFont();
  painter->AddText(semi,
                   14,
                   ImVec2(min.x + 18, min.y + 12),
                   ink,
                   fit_text(semi, 14, title, std::max(max.x - min.x - 150, 0.f)).c_str());
  const std::string readout = value_text(cells[shown]);
  const ImVec2 rs = semi->CalcTextSizeA(16, FLT_MAX, 0, readout.c_str());
  painter->AddText(semi, 16, ImVec2(max.x - 17 - rs.x, min.y + 24 - rs.y / 2), accent, readout.c_str());

  const ImVec2 p0(min.x + 21, min.y + 52), p1(max.x - 21, max.y - 48);
  // Below 12 points either way only the title and read-out are drawn, and no button of zero or
  // negative size is submitted.
  if (p1.x - p0.x < 12 || p1.y - p0.y < 12) return;
  ImGui::SetCursorScreenPos(p0);
  // The button comes before the hover and press queries because those refer to the last item
  // submitted. It stays active while the mouse button is held, so dragging moves the selection.
  ImGui::InvisibleButton(id, ImVec2(p1.x - p0.x, p1.y - p0.y));
  const bool hovered = ImGui::IsItemHovered();
  const bool pressed = ImGui::IsItemActive();
  if (hovered) plattform::fenster::show_crosshair_cursor();

  const auto xs = edges(columns, p0.x, p1.x, geometry ? &geometry->x : nullptr);
  const auto ys = edges(rows, p1.y, p0.y, geometry ? &geometry->y : nullptr);
  auto rect_of = [&](std::size_t j, ImVec2& a, ImVec2& b) {
    const std::size_t c = j % columns, k = j / columns;
    a = ImVec2(xs[c], ys[k + 1]);
    b = ImVec2(xs[c + 1], ys[k]);
  };
  auto t_of = [&](double v) { return hi - lo <= 1e-8 ? 0.5 : (v - lo) / (hi - lo); };
  struct Label {
    ImVec2 at;
    std::string text;
    bool light;
    ImU32 fill;
  };
  // Collected during the cell loop and painted after the isotherms, so that no line crosses the
  // text.
  std::vector<Label> labels;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  std::optional<std::size_t> under;
  for (std::size_t j = 0; j < n; ++j) {
    ImVec2 a, b;
    rect_of(j, a, b);
    const float w = b.x - a.x, h = b.y - a.y;
    if (!cells[j]) {
      painter->AddRectFilled(a, b, empty_cell);
      // Empty cells skip the hover test as well, so they can be neither inspected nor selected.
      continue;
    }
    const double t = t_of(*cells[j]);
    const float shrink = std::min(w, h) > 12 ? 0.55f : 0;
    painter->AddRectFilled(ImVec2(a.x + shrink, a.y + shrink),
                           ImVec2(b.x - shrink, b.y - shrink),
                           field_map_colour(t),
                           w > 12 ? 2.f : 0.f);
    if (columns <= 12 && w > 51 && h > 24)
      labels.push_back({ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2),
                        model::format_decimal(*cells[j], decimals),
                        t > 0.85 || t < 0.24,
                        field_map_colour(t)});
    if (hovered && mouse.x >= a.x && mouse.x < b.x && mouse.y >= a.y && mouse.y < b.y) under = j;
  }
  const bool isolines = geometry && geometry->isolines;
  if (isolines) {
    // The cell corners as node lists: the true coordinates where they fit, else even steps.
    auto nodes = [](const std::vector<double>& given, std::size_t n) {
      if (given.size() > n && given[n] != given[0])
        return std::vector<double>(given.begin(), given.begin() + long(n) + 1);
      std::vector<double> even(n + 1);
      for (std::size_t i = 0; i <= n; ++i) even[i] = double(i);
      return even;
    };
    std::vector<std::optional<double>> present(cells.begin(), cells.begin() + long(n));
    painter->PushClipRect(p0, p1, true);
    // Gets the card's rect, as draw_isotherms insets it itself; passing p0 and p1 would inset
    // twice.
    draw_isotherms(painter, min, max, present, nodes(geometry->x, columns), nodes(geometry->y, rows));
    painter->PopClipRect();
  }
  for (const Label& l : labels) {
    const ImVec2 size = body->CalcTextSizeA(12, FLT_MAX, 0, l.text.c_str());
    if (isolines)
      painter->AddRectFilled(ImVec2(l.at.x - size.x / 2 - 4, l.at.y - size.y / 2 - 2),
                             ImVec2(l.at.x + size.x / 2 + 4, l.at.y + size.y / 2 + 2),
                             l.fill,
                             2);
    painter->AddText(body,
                     12,
                     ImVec2(l.at.x - size.x / 2, l.at.y - size.y / 2),
                     l.light ? IM_COL32_WHITE : ink,
                     l.text.c_str());
  }
  if (cells[shown]) {
    ImVec2 a, b;
    rect_of(shown, a, b);
    painter->AddRect(a, b, IM_COL32_WHITE, 2, 0, 3);
    painter->AddRect(a, b, ink, 2, 0, 1.25f);
    if (b.x - a.x > 24 && b.y - a.y > 22) {
      painter->AddCircleFilled(ImVec2(a.x + 7, a.y + 7), 3, IM_COL32_WHITE);
      painter->AddCircle(ImVec2(a.x + 7, a.y + 7), 3, ink, 0, 1);
    }
  }
  if (under) {
    ImVec2 a, b;
    rect_of(*under, a, b);
    painter->AddRect(a, b, IM_COL32_WHITE, 1, 0, 1);
    // Shows in the next frame, as the read-out and the selection frame above already used the old
    // value.
    if (pressed) selected = *under;
    hover_card("X " + std::to_string(*under % columns + 1) + "   Y " + std::to_string(*under / columns + 1) +
               "  ·  " + value_text(cells[*under]));
  }

  const float y = max.y - 24;
  const std::string low = model::format_decimal(lo, decimals), high = model::format_decimal(hi, decimals);
  const ImVec2 low_size = body->CalcTextSizeA(12, FLT_MAX, 0, low.c_str());
  const ImVec2 high_size = body->CalcTextSizeA(12, FLT_MAX, 0, high.c_str());
  painter->AddText(body, 12, ImVec2(p0.x, y - low_size.y / 2), muted, low.c_str());
  painter->AddText(body, 12, ImVec2(p1.x - high_size.x, y - high_size.y / 2), muted, high.c_str());
  // The bar is 100 strips between the two labels, with 55 points kept free at each end; a plot 310
  // wide gives strips of 2. On a plot of 110 or less it is left out.
  const float step = (p1.x - p0.x - 110) / 100;
  if (step > 0)
    for (int q = 0; q < 100; ++q) {
      const float x = p0.x + 55 + float(q) * step;
      // Each strip overlaps the next by 0.65 to leave no seams, and q / 99 lets the last one reach
      // t = 1 exactly.
      painter->AddRectFilled(ImVec2(x, y - 3), ImVec2(x + step + 0.65f, y + 4), field_map_colour(q / 99.0));
    }
}

FieldSlice grid_field_slice(const std::array<std::vector<double>, 3>& nodes,
                            const std::function<std::optional<double>(std::size_t)>& value, int plane,
                            std::uint64_t& slice, std::uint64_t& selected) {
  FieldSlice out;
  // Must match the table in section_cell_index, which picks the cells for the shape set here.
  const int axes[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
  const int* a = axes[plane >= 0 && plane <= 2 ? plane : 0];
  std::size_t counts[3];
  for (int k = 0; k < 3; ++k) counts[k] = nodes[k].size() > 1 ? nodes[k].size() - 1 : 0;
  out.columns = counts[a[0]];
  out.rows = counts[a[1]];
  out.slices = counts[a[2]];
  out.axis = "XYZ"[a[2]];
  out.geometry = {nodes[a[0]], nodes[a[1]]};
  // Leaves with the shape alone and before slice and selected are written, so a field without
  // values keeps the caller's position.
  if (!value || counts[0] * counts[1] * counts[2] == 0) return out;
  if (slice >= out.slices) slice = out.slices / 2;
  const std::size_t plane_cells = out.columns * out.rows;
  if (selected >= plane_cells) selected = plane_cells / 2;
  out.cells.resize(plane_cells);
  for (std::size_t m = 0; m < plane_cells; ++m)
    out.cells[m] = value(section_cell_index(counts[0], counts[1], counts[2], plane, slice, m));
  return out;
}

FieldSlice bridge_field_slice(const records::Field3& field, const records::Fabric& fabric,
                              BridgeQuantity quantity, int plane, std::uint64_t& slice,
                              std::uint64_t& selected) {
  std::size_t total = 1;
  for (const auto& axis : field.axes) total *= axis.size() > 1 ? axis.size() - 1 : 0;
  // Both lists must match the grid exactly before either is indexed, whichever quantity is shown;
  // otherwise only the shape is returned.
  const bool whole = field.t.size() == total && field.conductivity.size() == total;
  const auto value = [&](std::size_t j) -> std::optional<double> {
    switch (quantity) {
      case BridgeQuantity::temperature:
        return field.t[j];
      case BridgeQuantity::conductivity:
        return field.conductivity[j];
      case BridgeQuantity::heat_flux:
        break;
    }
    return engine::cell_heat_flux(field, j, 0, fabric.inside, fabric.outside, fabric.rsi, fabric.rse);
  };
  return grid_field_slice(field.axes,
                          whole ? std::function<std::optional<double>(std::size_t)>(value) : nullptr,
                          plane,
                          slice,
                          selected);
}

void show_field_slice(ImVec2 min, ImVec2 max, bool italian, FieldSlice slice_cells, std::uint64_t slice,
                      std::uint64_t& selected, std::string_view title, std::string_view unit, int decimals,
                      bool isolines) {
  slice_cells.geometry.isolines = isolines;
  // slice is shown counted from 1 and is expected to lie within the grid already, as the slice
  // functions leave it.
  const std::string heading = std::string(title) + " · " + slice_cells.axis + " " +
                              std::to_string(slice + 1) + " / " + std::to_string(slice_cells.slices);
  show_field_map(min,
                 max,
                 slice_cells.cells,
                 slice_cells.columns,
                 slice_cells.rows,
                 selected,
                 italian,
                 heading,
                 unit,
                 decimals,
                 "section",
                 &slice_cells.geometry);
}

void show_field_section(ImVec2 min, ImVec2 max, bool italian, const records::Field3& field,
                        const records::Fabric& fabric, BridgeQuantity quantity, int plane,
                        std::uint64_t& slice, std::uint64_t& selected, std::string_view title,
                        std::string_view unit, int decimals, bool isolines) {
  // Cutting comes first because it corrects slice and selected, which the heading and the map then
  // read.
  FieldSlice s = bridge_field_slice(field, fabric, quantity, plane, slice, selected);
  show_field_slice(min, max, italian, std::move(s), slice, selected, title, unit, decimals, isolines);
}

}  // namespace studie::ui
