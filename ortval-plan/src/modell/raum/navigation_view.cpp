/*
 * Draws a NavigationScene into an RGB picture on the CPU, one sample per pixel.
 * render_navigation_view fits the view to the preview points, then paints slabs, blocks,
 * triangles, lines, panes and symbols into one CpuFrame whose colour, depth and class planes the
 * stages share. Depth grows towards the viewer, so the depth plane starts at minus infinity. The
 * order of the stages matters: symbols drawn as dots are tested against the depth and class left
 * by what came before.
 */
#include "ortval-plan/src/modell/raum/navigation_view.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include "ortval-plan/src/modell/raum/preview.hpp"

namespace ortval::raum {

namespace {

std::uint8_t row_channel(double base, double span, double c) {
  // The 0.5 makes the cast round: halfway down the picture 229 + 19 * 0.5 + 0.5 gives 239.
  return std::uint8_t(std::clamp(base + span * c + 0.5, 0.0, 255.0));
}

ScreenQuad projected(const std::array<Vec3, 4>& pts, const OrthoView& v) {
  return {project(v, pts[0]), project(v, pts[1]), project(v, pts[2]), project(v, pts[3])};
}

// Projects the box centre and compares it with the box's half size on screen plus 2 pixels: at 40
// pixels per metre a half extent of 3 m along right gives 122, so a centre at x = -130 is off. NaN
// fails the negated tests and counts as off screen.
bool group_off_screen(const NavGroup& g, const OrthoView& v, float W, float H) {
  const float cx = (g.box[0] + g.box[3]) / 2, cy = (g.box[1] + g.box[4]) / 2, cz = (g.box[2] + g.box[5]) / 2;
  const float ex = (g.box[3] - g.box[0]) / 2, ey = (g.box[4] - g.box[1]) / 2, ez = (g.box[5] - g.box[2]) / 2;
  const float sx = (v.right.x * cx + v.right.y * cy + v.right.z * cz) * v.scale + v.cx;
  const float rx = v.scale * (ex * std::abs(v.right.x) + ey * std::abs(v.right.y)) + 2;
  if (!(sx >= -rx && sx <= W + rx)) return true;
  const float sy = (v.down.x * cx + v.down.y * cy + v.down.z * cz) * v.scale + v.cy;
  const float ry =
      v.scale * (ex * std::abs(v.down.x) + ey * std::abs(v.down.y) + ez * std::abs(v.down.z)) + 2;
  return !(sy >= -ry && sy <= H + ry);
}

// The box swept along the view direction up to the cover stays inside the cover rectangle.
bool group_covered(const NavGroup& g, const OrthoView& v) {
  if (!g.covered) return false;
  const float h = g.cover[2];
  // The sweep climbs to the cover only in a view from above; near level the divisions below would
  // blow up.
  if (!(h > g.box[5] + 0.001f) || !(v.depth.z > 0.01f)) return false;
  // Climbing from z to h along the view direction shifts a point by depth.x * (h - z) / depth.z.
  // That is linear in z, so the box's top and bottom give the extremes. With depth (0.6, 0, 0.8),
  // a cover at 3 and a box from 0 to 2.8 the shifts are 0.15 and 2.25.
  const float top_x = v.depth.x * (h - g.box[5]) / v.depth.z,
              bottom_x = v.depth.x * (h - g.box[2]) / v.depth.z;
  const float top_y = v.depth.y * (h - g.box[5]) / v.depth.z,
              bottom_y = v.depth.y * (h - g.box[2]) / v.depth.z;
  return g.box[0] + std::min(top_x, bottom_x) > g.cover[0] + 0.002f &&
         g.box[3] + std::max(top_x, bottom_x) < g.cover[3] - 0.002f &&
         g.box[1] + std::min(top_y, bottom_y) > g.cover[1] + 0.002f &&
         g.box[4] + std::max(top_y, bottom_y) < g.cover[4] - 0.002f;
}

void draw_nav_block(CpuFrame& f, const NavBlock& n, const OrthoView& v) {
  const BlockItem& b = n.block;
  std::array<Vec3, 4> top = b.corners;
  // With a drop, corners 1 and 2 stand at top and 0 and 3 lower; without one, the top runs
  // parallel to the bottom, so a sloping base gives a sloping top.
  for (std::size_t k = 0; k < 4; ++k)
    top[k].z = b.drop != 0 ? ((k == 1 || k == 2) ? b.top : b.top - b.drop)
                           : b.corners[k].z + (b.top - b.corners[0].z);
  const ScreenQuad lo = projected(b.corners, v), hi = projected(top, v);
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t k1 = (k + 1) % 4;
    // A side is drawn only where its lower edge runs right to left on screen. Other sides, edge-on
    // ones included, are skipped, which relies on the winding of the corners.
    if (!(lo[k1].x < lo[k].x)) continue;
    const auto& s = n.sides[k];
    fill_quad(f, {lo[k], lo[k1], hi[k1], hi[k]}, Rgb{s[0], s[1], s[2]}, s[3], false);
  }
  fill_quad(f, hi, b.colour, 255, false);
}

float stored_height(const CpuFrame& f, const OrthoView& v, std::size_t i, float yc) {
  // Rebuilds world z from its parts along the depth and down axes. The right axis adds nothing as
  // long as it is level.
  return f.depth[i] * v.depth.z + ((yc - v.cy) / v.scale) * v.down.z;
}

}  // namespace

std::pair<std::uint64_t, std::uint64_t> navigation_image_size(double width, double height) {
  // A 1440 by 900 pane gives 0.5 and so 720 by 450; the 1.0 keeps small panes from being enlarged.
  const double f = std::min({720 / width, 540 / height, 1.0});
  auto side = [&](double v) {
    return std::max<std::uint64_t>(std::uint64_t(std::max(std::round(v * f), 0.0)), 1);
  };
  return {side(width), side(height)};
}

RgbImage render_navigation_view(const NavigationScene& scene, float yaw, float pitch, std::uint64_t W,
                                std::uint64_t H, float zoom, float pan_x, float pan_y) {
  RgbImage out;
  out.width = W;
  out.height = H;
  if (W == 0 || H == 0) return out;
  OrthoView v = fit_view_bounds(scene.preview, yaw, pitch, W, H);
  apply_view_zoom_pan(v, float(W), float(H), zoom, pan_x, pan_y);
  CpuFrame f;
  f.width = W;
  f.height = H;
  f.factor = 1;
  f.scale = v.scale;
  f.hide_below_tops = true;
  f.colour.resize(std::size_t(W * H * 3));
  f.depth.assign(std::size_t(W * H), -std::numeric_limits<float>::infinity());
  f.klass.assign(std::size_t(W * H), 0);
  for (std::uint64_t i = 0; i < H; ++i) {
    const double c = std::min(double(i) / double(H), 1.0);
    const std::uint8_t rgb[3]{row_channel(229, 19, c), row_channel(236, 14, c), row_channel(241, 10, c)};
    for (std::uint64_t j = 0; j < W; ++j)
      std::copy_n(rgb, 3, f.colour.begin() + std::ptrdiff_t((i * W + j) * 3));
  }

  for (const SlabItem& s : scene.slabs) draw_slab(f, s, v);
  for (const NavGroup& g : scene.groups) {
    if (group_off_screen(g, v, float(W), float(H)) || group_covered(g, v)) continue;
    const std::uint64_t end = std::min<std::uint64_t>(g.end, scene.blocks.size());
    for (std::uint64_t k = g.first; k < end; ++k)
      if (!(scene.blocks[k].min_scale > v.scale)) draw_nav_block(f, scene.blocks[k], v);
  }
  for (const TriangleItem& t : scene.triangles) {
    const ScreenPoint a = project(v, t.a), b = project(v, t.b), c = project(v, t.c);
    fill_quad(f, {a, b, c, c}, t.colour, t.klass, false);
  }
  // Runs before lines, panes and symbols, so it works on the solid surfaces alone.
  mark_edges(f);
  for (const LineItem& l : scene.lines) draw_line(f, l, v);

  struct Pane {
    ScreenQuad q;
    float key{};
    bool marked{};
  };
  std::vector<Pane> panes;
  const bool many_panes = scene.panes.size() >= 257;
  for (const GlassPane& p : scene.panes) {
    const ScreenQuad q = projected(p.corners, v);
    auto all = [&](auto&& test) { return std::all_of(q.begin(), q.end(), test); };
    if (all([](const ScreenPoint& s) { return s.x < 0; }) ||
        all([&](const ScreenPoint& s) { return s.x >= float(W); }) ||
        all([](const ScreenPoint& s) { return s.y < 0; }) ||
        all([&](const ScreenPoint& s) { return s.y >= float(H); }))
      continue;
    // In a crowd, an unmarked pane under 60 square pixels, say 10 by 5, is filled at once and
    // takes no part in the sorting.
    if (many_panes && !p.marked && std::abs((q[1].x - q[0].x) * (q[3].y - q[0].y)) < 60) {
      fill_quad(f, q, Rgb{121, 181, 205}, 0, false);
      continue;
    }
    panes.push_back({q, q[0].z + q[2].z, p.marked});
  }
  // The key is twice the pane's centre depth, so ascending order paints far panes first and near
  // ones after them; ties keep scene order.
  std::stable_sort(panes.begin(), panes.end(), [](const Pane& a, const Pane& b) {
    return std::strong_order(a.key, b.key) < 0;
  });
  for (const Pane& p : panes) fill_quad(f, p.q, p.marked ? Rgb{30, 179, 197} : Rgb{87, 162, 193}, 0, true);

  const bool dots = scene.symbols.size() >= 1201 && v.scale < 14;
  const bool has_slabs = !scene.slabs.empty();
  for (const SymbolItem& s : scene.symbols) {
    if (s.marked) continue;
    const ScreenPoint p = project(v, s.position);
    if (p.x < -16 || p.x >= float(W) + 16 || p.y < -16 || p.y >= float(H) + 16) continue;
    if (!dots) {
      draw_symbol(f, s.position, s.kind, false, v, has_slabs);
      continue;
    }
    // The pixel the position truncates to, so a point just left of or above the frame lands in its first
    // column or row.
    const float tx = std::trunc(p.x), ty = std::trunc(p.y);
    if (!(tx >= 0 && ty >= 0 && tx < float(W) && ty < float(H))) continue;
    const std::uint64_t x = std::uint64_t(tx), y = std::uint64_t(ty);
    const std::size_t i = std::size_t(y * W + x);
    if (!(p.z >= f.depth[i])) continue;
    // The symbol has passed the depth test but lies more than 1 mm below the block top stored in
    // this pixel, so it stays hidden.
    if (f.klass[i] == 255 && stored_height(f, v, i, float(y) + 0.5f) > s.position.z + 0.001f) continue;
    f.depth[i] = p.z;
    const Rgb c = s.kind == 6 ? Rgb{165, 85, 11} : Rgb{11, 100, 121};
    f.colour[3 * i] = c.r, f.colour[3 * i + 1] = c.g, f.colour[3 * i + 2] = c.b;
  }
  // Marked symbols come last, in full even when the others are dots, so no unmarked symbol is
  // painted after them.
  for (const SymbolItem& s : scene.symbols)
    if (s.marked) draw_symbol(f, s.position, s.kind, true, v, false);
  out.rgb = std::move(f.colour);
  return out;
}

}  // namespace ortval::raum
