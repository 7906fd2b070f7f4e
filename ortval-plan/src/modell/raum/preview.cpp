#include "ortval-plan/src/modell/raum/preview.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace ortval::raum {

namespace {

std::uint8_t towards(double c, double t, double k) {
  const double v = c + (t - c) * k + 0.5;
  return std::isnan(v) ? std::uint8_t(c) : std::uint8_t(std::clamp(v, 0.0, 255.0));
}
inline Rgb shade(Rgb c, Rgb t, double k) {
  return {towards(c.r, t.r, k), towards(c.g, t.g, k), towards(c.b, t.b, k)};
}

std::array<Vec3, 4> bottom_ring(const BlockItem& b) {
  return b.corners;
}
std::array<Vec3, 4> top_ring(const BlockItem& b) {
  std::array<Vec3, 4> r = b.corners;
  for (std::size_t k = 0; k < 4; ++k) r[k].z = (k == 1 || k == 2) ? b.top : b.top - b.drop;
  return r;
}

ScreenQuad projected(const std::array<Vec3, 4>& pts, const OrthoView& v) {
  return {project(v, pts[0]), project(v, pts[1]), project(v, pts[2]), project(v, pts[3])};
}

float len3(Vec3 a, Vec3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

ScreenQuad project_ground_quad(const std::array<Vec3, 4>& pts, const OrthoView& v, float g,
                               std::uint64_t factor) {
  ScreenQuad q;
  for (std::size_t k = 0; k < 4; ++k) {
    ScreenPoint s = project(v, {pts[k].x, pts[k].y, g});
    q[k] = {s.x / float(factor), s.y / float(factor), 0};
  }
  return q;
}

ScreenQuad project_shadow_quad(const std::array<Vec3, 4>& pts, const OrthoView& v, float g,
                               std::uint64_t factor) {
  std::array<Vec3, 4> moved;
  for (std::size_t k = 0; k < 4; ++k)
    moved[k] = {pts[k].x + 0.35f * (pts[k].z - g), pts[k].y - 0.46f * (pts[k].z - g), g};
  return project_ground_quad(moved, v, g, factor);
}

void fill_mask_quad(const ScreenQuad& q, std::vector<std::uint8_t>& mask, std::uint64_t w, std::uint64_t h,
                    std::uint8_t value) {
  for_each_span(q, w, h, [&](std::uint64_t i, std::uint64_t a, std::uint64_t b) {
    std::fill(mask.begin() + std::ptrdiff_t(i * w + a), mask.begin() + std::ptrdiff_t(i * w + b), value);
  });
}

void blur_mask(std::vector<std::uint8_t>& mask, std::uint64_t w, std::uint64_t h, int r) {
  if (w == 0 || h == 0 || r <= 0) return;
  std::vector<std::uint8_t> tmp(mask.size());
  const std::uint64_t div = std::uint64_t(2 * r + 1);
  auto pass = [&](const std::vector<std::uint8_t>& from,
                  std::vector<std::uint8_t>& to,
                  std::uint64_t lines,
                  std::uint64_t length,
                  std::uint64_t line_step,
                  std::uint64_t step) {
    tbb::parallel_for(tbb::blocked_range<std::uint64_t>(0, lines, 16), [&](const auto& range) {
      for (std::uint64_t l = range.begin(); l != range.end(); ++l) {
        std::uint64_t sum = 0;
        const std::uint64_t base = l * line_step;
        for (std::uint64_t k = 0; k < std::min<std::uint64_t>(std::uint64_t(r), length); ++k)
          sum += from[base + k * step];
        for (std::uint64_t k = 0; k < length; ++k) {
          if (k + std::uint64_t(r) < length) sum += from[base + (k + r) * step];
          if (k >= std::uint64_t(r) + 1) sum -= from[base + (k - r - 1) * step];
          to[base + k * step] = std::uint8_t(sum / div);
        }
      }
    });
  };
  pass(mask, tmp, h, w, w, 1);
  pass(tmp, mask, w, h, 1, w);
}

GroundMasks build_ground_masks(const OrthoView& v, const SceneSource& scene, std::uint64_t W, std::uint64_t H,
                               std::uint64_t factor) {
  GroundMasks m;
  m.width = W / factor;
  m.height = H / factor;
  m.factor = factor;
  const std::size_t n = std::size_t(m.width * m.height);
  m.region.assign(n, 0);
  m.shadow.assign(n, 0);
  m.contact.assign(n, 0);
  const float g = scene.slabs.empty() ? 0.0f : scene.slabs[0].bottom;
  m.ground = g;
  for (const GroundArea& a : scene.ground_areas)
    fill_mask_quad(project_ground_quad(a.corners, v, g, factor), m.region, m.width, m.height, 1);
  if (scene.ground_areas.empty()) {
    std::fill(m.region.begin(), m.region.end(), 2);
  } else if (n > 0) {
    m.region[0] = 2;
    std::vector<std::size_t> stack{0};
    while (!stack.empty()) {
      const std::size_t p = stack.back();
      stack.pop_back();
      const std::uint64_t x = p % m.width, y = p / m.width;
      auto visit = [&](std::size_t q) {
        if (m.region[q] == 0) {
          m.region[q] = 2;
          stack.push_back(q);
        }
      };
      if (x > 0) visit(p - 1);
      if (x + 1 < m.width) visit(p + 1);
      if (y > 0) visit(p - std::size_t(m.width));
      if (y + 1 < m.height) visit(p + std::size_t(m.width));
    }
  }
  if (!scene.slabs.empty())
    for (const auto& t : scene.slabs[0].triangles) {
      std::array<Vec3, 4> tri{t[0], t[1], t[2], t[2]};
      fill_mask_quad(project_ground_quad(tri, v, g, factor), m.contact, m.width, m.height, 255);
      for (auto& p : tri) p.x += 0.42f, p.y -= 0.56f;
      fill_mask_quad(project_ground_quad(tri, v, g, factor), m.shadow, m.width, m.height, 255);
    }
  // Every block fill sets 255, so the workers may fill in any order; the stores are atomic so that two of
  // them may meet on one pixel.
  auto fill_shared = [&](const ScreenQuad& q, std::vector<std::uint8_t>& mask) {
    for_each_span(q, m.width, m.height, [&](std::uint64_t i, std::uint64_t a, std::uint64_t b) {
      for (std::uint64_t p = i * m.width + a, end = i * m.width + b; p < end; ++p)
        std::atomic_ref<std::uint8_t>(mask[std::size_t(p)]).store(255, std::memory_order_relaxed);
    });
  };
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, scene.blocks.size(), 1024), [&](const auto& range) {
    for (std::size_t i = range.begin(); i != range.end(); ++i) {
      const BlockItem& b = scene.blocks[i];
      if (!scene.slabs.empty() && !(b.corners[0].z <= scene.slabs[0].top + 0.01f)) continue;
      if (b.corners[0].z <= g + 0.01f) fill_shared(project_ground_quad(b.corners, v, g, factor), m.contact);
      const auto lo = bottom_ring(b), hi = top_ring(b);
      fill_shared(project_shadow_quad(lo, v, g, factor), m.shadow);
      fill_shared(project_shadow_quad(hi, v, g, factor), m.shadow);
      for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t k1 = (k + 1) % 4;
        fill_shared(project_shadow_quad({lo[k], lo[k1], hi[k1], hi[k]}, v, g, factor), m.shadow);
      }
    }
  });
  if (!scene.blocks.empty() || !scene.slabs.empty()) {
    const double radius = std::round(double(v.scale) / double(factor) * 0.06);
    const int r = std::isnan(radius) ? 1 : int(std::clamp(radius, 1.0, 9.0));
    blur_mask(m.shadow, m.width, m.height, r);
    blur_mask(m.shadow, m.width, m.height, r);
    blur_mask(m.contact, m.width, m.height, 3 * r);
  }
  return m;
}

CpuFrame paint_background(std::uint64_t W, std::uint64_t H, std::uint64_t factor, const OrthoView& v,
                          const GroundMasks& m) {
  CpuFrame f;
  f.width = W;
  f.height = H;
  f.factor = factor;
  f.scale = v.scale;
  f.hide_below_tops = true;
  f.colour.assign(std::size_t(W * H * 3), 0);
  f.depth.assign(std::size_t(W * H), -std::numeric_limits<float>::infinity());
  f.klass.assign(std::size_t(W * H), 0);
  const float g = m.ground;
  const bool grid = !(v.scale * v.depth.z < 6);
  tbb::parallel_for(std::uint64_t{0}, m.height, [&](std::uint64_t row) {
    const std::uint64_t y = row * factor;
    const double C = std::min(double(y) / double(H), 1.0);
    const Rgb gradient{towards(229, 229 + 19, C), towards(236, 236 + 14, C), towards(241, 241 + 10, C)};
    for (std::uint64_t col = 0; col < m.width; ++col) {
      const std::uint64_t x = col * factor;
      const std::size_t p = std::size_t(row * m.width + col);
      Rgb base{238, 232, 218};
      if (m.region[p] == 2) {
        double k = 0;
        if (grid) {
          const double b = (double(y) + 0.5 - v.cy - g * v.down.z * v.scale) / (double(v.scale) * v.depth.z);
          const double a = (double(x) + 0.5 - v.cx) / v.scale;
          const double X = v.right.x * a - v.right.y * b, Y = v.right.y * a + v.right.x * b;
          const double d = std::min(std::abs(X - std::round(X)), std::abs(Y - std::round(Y)));
          k = std::clamp(1 - d * v.scale * v.depth.z / double(factor), 0.0, 1.0) * 0.21;
        }
        base = shade(gradient, {143, 165, 180}, k);
      }
      const double a = std::min(m.contact[p] / 255.0 * 0.53 + m.shadow[p] / 255.0 * 0.21, 1.0);
      const Rgb c = shade(base, {47, 72, 93}, a);
      for (std::uint64_t dy = 0; dy < factor; ++dy)
        for (std::uint64_t dx = 0; dx < factor; ++dx) {
          const std::size_t q = std::size_t((y + dy) * W + x + dx) * 3;
          f.colour[q] = c.r, f.colour[q + 1] = c.g, f.colour[q + 2] = c.b;
        }
    }
  });
  return f;
}

namespace {

// What a slab draws, in drawing order: its top triangles, the darkening of its top along the wall feet, and
// its edge faces with the accent lines.
template <class Face, class Foot, class Line>
void slab_pieces(const SlabItem& s, const OrthoView& v, Face&& face, Foot&& foot, Line&& line) {
  if (s.triangles.empty() || s.outline.size() < 3) return;
  const Rgb top = s.muted ? colours::slab_top_muted : s.accent ? colours::slab_top_accent : colours::slab_top;
  const Rgb lower = s.muted    ? colours::slab_structure_muted
                    : s.accent ? colours::slab_structure_accent
                               : colours::slab_structure;
  const Rgb upper = s.muted    ? colours::slab_finish_muted
                    : s.accent ? colours::slab_finish_accent
                               : colours::slab_finish;
  for (const auto& t : s.triangles) {
    const ScreenPoint a = project(v, {t[0].x, t[0].y, s.top}), b = project(v, {t[1].x, t[1].y, s.top}),
                      c = project(v, {t[2].x, t[2].y, s.top});
    face(ScreenQuad{a, b, c, c}, top, std::uint8_t(255));
  }
  for (const auto& base : s.wall_bases) {
    const float L = std::max(len3(base[1], base[0]), 0.0001f);
    const float nx = -(base[1].y - base[0].y) / L, ny = (base[1].x - base[0].x) / L;
    for (float d : {0.19f, 0.095f, 0.04f}) {
      const std::array<Vec3, 4> q{Vec3{base[0].x - d * nx, base[0].y - d * ny, s.top},
                                  Vec3{base[1].x - d * nx, base[1].y - d * ny, s.top},
                                  Vec3{base[2].x + d * nx, base[2].y + d * ny, s.top},
                                  Vec3{base[3].x + d * nx, base[3].y + d * ny, s.top}};
      foot(projected(q, v), s.top);
    }
  }
  auto ring = [&](const Vec3* pts, std::size_t n, bool outline) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
      sum += double(pts[i].x) * pts[(i + 1) % n].y - double(pts[i].y) * pts[(i + 1) % n].x;
    float sigma = sum >= 0 ? 1.0f : -1.0f;
    if (outline) sigma = -sigma;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 q = pts[i], p = pts[(i + 1) % n];
      const float length = len3(p, q);
      if (!(length >= 0.00001f)) continue;
      const float nx = sigma * -(p.y - q.y) / length, ny = sigma * (p.x - q.x) / length;
      if (!(v.depth.x * nx + v.depth.y * ny > 0.00001f)) continue;
      const std::uint8_t k = orientation_class(nx, ny);
      const double sh = std::min(std::max((nx * -0.49 + ny * 0.81) * -0.16 + 0.22, 0.0), 1.0);
      auto tone_band = [&](float z0, float z1, Rgb c) {
        if (!(z0 < z1)) return;
        face(ScreenQuad{project(v, {q.x, q.y, z0}),
                        project(v, {p.x, p.y, z0}),
                        project(v, {p.x, p.y, z1}),
                        project(v, {q.x, q.y, z1})},
             shade(c, colours::shade_target, sh),
             k);
      };
      tone_band(s.bottom, s.middle, lower);
      tone_band(s.middle, s.top, upper);
      if (s.accent) line(LineItem{0, {q.x, q.y, s.top}, {p.x, p.y, s.top}, 1.55f, colours::accent_outline});
    }
  };
  ring(s.outline.data(), s.outline.size(), true);
  if (s.opening_present) ring(s.opening.data(), 4, false);
}

// Darkens the pixels of a slab top (class 255, at the top plane's depth) that the projected quad covers.
void darken_wall_foot(CpuFrame& f, const ScreenQuad& quad, float top, const OrthoView& v, RowBand band) {
  for_each_span(
      quad,
      f.width,
      f.height,
      [&](std::uint64_t i, std::uint64_t a, std::uint64_t b) {
        const float plane = (top - ((float(i) + 0.5f - v.cy) / v.scale) * v.down.z) / v.depth.z;
        for (std::uint64_t j = a; j < b; ++j) {
          const std::size_t p = std::size_t(i * f.width + j);
          if (f.klass[p] != 255 || !(std::abs(f.depth[p] - plane) < 0.008f)) continue;
          for (std::size_t c = 0; c < 3; ++c)
            f.colour[3 * p + c] = towards(f.colour[3 * p + c], std::array<double, 3>{46, 67, 82}[c], 0.083);
        }
      },
      band);
}

}  // namespace

void draw_slab(CpuFrame& f, const SlabItem& s, const OrthoView& v, RowBand band) {
  slab_pieces(
      s,
      v,
      [&](const ScreenQuad& q, Rgb colour, std::uint8_t klass) {
        fill_quad(f, q, colour, klass, false, band);
      },
      [&](const ScreenQuad& q, float top) { darken_wall_foot(f, q, top, v, band); },
      [&](const LineItem& line) { draw_line(f, line, v, band); });
}

namespace {

// hypot(dx, dy) without the library call for finite values: the squares and their sum in double precision,
// rounded once to float, as the library computes it.
inline float plan_length(float dx, float dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return std::hypot(dx, dy);
  return float(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
}

// The line along the axis of a block that is thin on screen, so that it never disappears; none for others.
std::optional<LineItem> block_axis_line(const BlockItem& b, const OrthoView& v, std::uint64_t frame_factor) {
  const float a = len3(b.corners[1], b.corners[0]), c = len3(b.corners[3], b.corners[0]);
  const float factor = float(frame_factor);
  if (!((std::min(a, c) + b.top - b.corners[0].z) * v.scale < 1.6f * factor)) return std::nullopt;
  const Vec3 e = a > c ? Vec3{b.corners[1].x - b.corners[0].x,
                              b.corners[1].y - b.corners[0].y,
                              b.corners[1].z - b.corners[0].z}
                       : Vec3{b.corners[3].x - b.corners[0].x,
                              b.corners[3].y - b.corners[0].y,
                              b.corners[3].z - b.corners[0].z};
  const Vec3 shorter = a > c ? Vec3{b.corners[3].x - b.corners[0].x, b.corners[3].y - b.corners[0].y, 0}
                             : Vec3{b.corners[1].x - b.corners[0].x, b.corners[1].y - b.corners[0].y, 0};
  const float de = v.depth.x * e.x + v.depth.y * e.y + v.depth.z * e.z;
  const Vec3 screen{e.x - v.depth.x * de, e.y - v.depth.y * de, e.z - v.depth.z * de};
  if (!(std::sqrt(screen.x * screen.x + screen.y * screen.y + screen.z * screen.z) * v.scale > 2 * factor))
    return std::nullopt;
  const Vec3 start{b.corners[0].x + shorter.x / 2, b.corners[0].y + shorter.y / 2, b.top};
  return LineItem{0,
                  start,
                  {start.x + e.x, start.y + e.y, start.z + e.z},
                  1.55f,
                  b.colour == colours::plaster ? colours::shade_target : b.colour};
}

// What a block draws, in drawing order: its lit sides facing the viewer, its top, and its axis line.
template <class Face, class Line>
void block_pieces(const BlockItem& b, const OrthoView& v, std::uint64_t frame_factor, Face&& face,
                  Line&& line) {
  const auto lo = bottom_ring(b), hi = top_ring(b);
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t k1 = (k + 1) % 4;
    const float dx = lo[k1].x - lo[k].x, dy = lo[k1].y - lo[k].y, l = std::max(plan_length(dx, dy), 0.00001f);
    const float nx = dy / l, ny = -dx / l;
    if (!(v.depth.x * nx + v.depth.y * ny > 0.00001f)) continue;
    const double s = std::clamp(0.255 - 0.176 * (nx * -0.49 + ny * 0.81), 0.0, 1.0);
    face(ScreenQuad{project(v, lo[k]), project(v, lo[k1]), project(v, hi[k1]), project(v, hi[k])},
         shade(b.colour, {58, 82, 106}, s),
         orientation_class(nx, ny));
  }
  face(projected(hi, v), b.colour, std::uint8_t(255));
  if (const auto axis = block_axis_line(b, v, frame_factor)) line(*axis);
}

// The rows a block may draw into: those of its eight corners, and with an axis line all the line may reach.
std::pair<std::uint32_t, std::uint32_t> block_rows(const BlockItem& b, const OrthoView& v,
                                                   std::uint64_t factor, std::uint64_t height) {
  float y0 = std::numeric_limits<float>::infinity(), y1 = -y0;
  bool nan = false;
  auto take = [&](float y) {
    nan = nan || y != y;
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  };
  for (const Vec3& p : b.corners) take(project(v, p).y);
  for (const Vec3& p : top_ring(b)) take(project(v, p).y);
  if (const auto axis = block_axis_line(b, v, factor)) {
    const float r = std::max(float(factor) * axis->width * 0.5f, 0.55f) + 2;
    take(project(v, axis->start).y - r);
    take(project(v, axis->start).y + r);
    take(project(v, axis->end).y - r);
    take(project(v, axis->end).y + r);
  }
  // A corner that is not a number leaves the coverage to the fills themselves.
  if (nan) return {0, std::uint32_t(height)};
  const std::uint64_t first = std::min(pixel_index(y0), height), last = pixel_index(y1);
  return {std::uint32_t(first), std::uint32_t(last >= height ? height : last + 1)};
}

// A free triangle lit by its own normal.
template <class Face>
void triangle_piece(const TriangleItem& t, const OrthoView& view, Face&& face) {
  Vec3 u{t.b.x - t.a.x, t.b.y - t.a.y, t.b.z - t.a.z}, w{t.c.x - t.a.x, t.c.y - t.a.y, t.c.z - t.a.z};
  Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
  const float l = std::max(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 0.00000001f);
  n = {n.x / l, n.y / l, n.z / l};
  const double s = std::min(std::max((n.x * -0.49 + n.y * 0.53 + n.z * 0.69) * -0.2 + 0.17, 0.0), 0.4);
  const std::uint8_t k = std::abs(n.z) > 0.995f ? 254 : orientation_class(n.x, n.y);
  const ScreenPoint a = project(view, t.a), b = project(view, t.b), c = project(view, t.c);
  face(ScreenQuad{a, b, c, c}, shade(t.colour, colours::shade_target, s), k);
}

}  // namespace

void draw_block(CpuFrame& f, const BlockItem& b, const OrthoView& v, RowBand band) {
  block_pieces(
      b,
      v,
      f.factor,
      [&](const ScreenQuad& q, Rgb colour, std::uint8_t klass) {
        fill_quad(f, q, colour, klass, false, band);
      },
      [&](const LineItem& line) { draw_line(f, line, v, band); });
}

namespace {

// One opaque piece of a block or free triangle as the frame will fill it, with the rows it covers; a line
// piece points into its group's lines instead.
enum class PieceKind : std::uint8_t { face, line, wall_foot };
struct Piece {
  ScreenQuad quad;
  float top{};  // a wall foot: the slab top it darkens
  Rgb colour;
  std::uint8_t klass{};
  PieceKind kind{};
  std::uint32_t first_row{}, end_row{}, line_index{};
};

// The pieces of a run of consecutive items, in drawing order, with the rows they cover together.
struct PieceGroup {
  std::vector<Piece> pieces;
  std::vector<LineItem> lines;
  std::uint64_t first_row = std::numeric_limits<std::uint64_t>::max(), end_row = 0;
};

// Sets the rows the piece's quad fill covers; false when it draws nothing.
bool set_piece_rows(Piece& p, std::uint64_t height) {
  const RowBand rows = quad_rows(p.quad, height);
  p.first_row = std::uint32_t(rows.begin);
  p.end_row = std::uint32_t(rows.end);
  return rows.end > rows.begin;
}

constexpr std::size_t group_items = 256;
constexpr std::uint64_t default_band_rows = 32;

// Projects and lights `count` items once, on all workers, group by group in list order.
template <class Make>
std::vector<PieceGroup> piece_groups(std::size_t count, const CpuFrame& frame, Make&& make) {
  std::vector<PieceGroup> groups((count + group_items - 1) / group_items);
  tbb::parallel_for(std::size_t{0}, groups.size(), [&](std::size_t g) {
    PieceGroup& group = groups[g];
    auto add = [&](Piece p) {
      if (!set_piece_rows(p, frame.height)) return;
      group.first_row = std::min<std::uint64_t>(group.first_row, p.first_row);
      group.end_row = std::max<std::uint64_t>(group.end_row, p.end_row);
      group.pieces.push_back(p);
    };
    auto face = [&](const ScreenQuad& q, Rgb colour, std::uint8_t klass) {
      add(Piece{q, 0, colour, klass, PieceKind::face});
    };
    auto foot = [&](const ScreenQuad& q, float top) { add(Piece{q, top, {}, 0, PieceKind::wall_foot}); };
    auto line = [&](const LineItem& l) {
      // The line finds its own rows; it may reach any band.
      group.pieces.push_back(Piece{
          {}, 0, {}, 0, PieceKind::line, 0, std::uint32_t(frame.height), std::uint32_t(group.lines.size())});
      group.lines.push_back(l);
      group.first_row = 0;
      group.end_row = frame.height;
    };
    for (std::size_t i = g * group_items, end = std::min(count, (g + 1) * group_items); i < end; ++i)
      make(i, face, foot, line);
  });
  return groups;
}

void draw_pieces(CpuFrame& frame, const std::vector<PieceGroup>& groups, const OrthoView& view,
                 RowBand band) {
  for (const PieceGroup& group : groups) {
    if (group.end_row <= band.begin || group.first_row >= band.end) continue;
    for (const Piece& p : group.pieces) {
      if (p.end_row <= band.begin || p.first_row >= band.end) continue;
      switch (p.kind) {
        case PieceKind::face:
          fill_quad(frame, p.quad, p.colour, p.klass, false, band);
          break;
        case PieceKind::line:
          draw_line(frame, group.lines[p.line_index], view, band);
          break;
        case PieceKind::wall_foot:
          darken_wall_foot(frame, p.quad, p.top, view, band);
          break;
      }
    }
  }
}

// The rows each block may draw into, and per run of blocks the rows of them all: a band draws only the
// blocks that reach it, each from scratch.
struct BlockRows {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> rows, groups;
};
BlockRows block_rows(const SceneSource& scene, const OrthoView& view, const CpuFrame& frame) {
  BlockRows out;
  out.rows.resize(scene.blocks.size());
  out.groups.resize((scene.blocks.size() + group_items - 1) / group_items);
  tbb::parallel_for(std::size_t{0}, out.groups.size(), [&](std::size_t g) {
    std::uint32_t first = std::numeric_limits<std::uint32_t>::max(), end = 0;
    for (std::size_t i = g * group_items, n = std::min(scene.blocks.size(), (g + 1) * group_items); i < n;
         ++i) {
      out.rows[i] = block_rows(scene.blocks[i], view, frame.factor, frame.height);
      if (out.rows[i].second <= out.rows[i].first) continue;
      first = std::min(first, out.rows[i].first);
      end = std::max(end, out.rows[i].second);
    }
    out.groups[g] = {first, end};
  });
  return out;
}

// Runs draw(band) for every band of rows on all workers. A pixel only ever depends on primitives drawn into
// it and on its own earlier values, so bands drawn side by side give the picture of one pass.
template <class Draw>
void for_each_band(const CpuFrame& frame, std::uint64_t band_rows, Draw&& draw) {
  if (band_rows == 0 || band_rows > frame.height) band_rows = std::max<std::uint64_t>(frame.height, 1);
  const std::uint64_t bands = (frame.height + band_rows - 1) / band_rows;
  tbb::parallel_for(std::uint64_t{0}, bands, [&](std::uint64_t k) {
    draw(RowBand{k * band_rows, std::min(frame.height, (k + 1) * band_rows)});
  });
}

}  // namespace

RgbImage render_preview_in_bands(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                                 std::uint64_t height, float zoom, float pan_x, float pan_y,
                                 bool hide_below_tops, std::uint64_t band_rows) {
  RgbImage out;
  out.width = width;
  out.height = height;
  if (width == 0 || height == 0) return out;
  const std::uint64_t factor =
      (height <= std::numeric_limits<std::uint64_t>::max() / width && width * height <= 1100000) ? 2 : 1;
  const std::uint64_t W = width * factor, H = height * factor;
  OrthoView view = fit_view_bounds(scene, yaw, pitch, W, H);
  apply_view_zoom_pan(view, float(W), float(H), zoom, pan_x, pan_y);
  CpuFrame frame;
  {
    const GroundMasks masks = build_ground_masks(view, scene, W, H, factor);
    frame = paint_background(W, H, factor, view, masks);
  }
  frame.hide_below_tops = hide_below_tops;
  const std::vector<PieceGroup> slabs =
      piece_groups(scene.slabs.size(), frame, [&](std::size_t i, auto& face, auto& foot, auto& line) {
        slab_pieces(scene.slabs[i], view, face, foot, line);
      });
  const BlockRows blocks = block_rows(scene, view, frame);
  const std::vector<PieceGroup> triangles =
      piece_groups(scene.triangles.size(), frame, [&](std::size_t i, auto& face, auto&, auto&) {
        triangle_piece(scene.triangles[i], view, face);
      });
  // Slabs, blocks and triangles; the edge pass reads the rows beside its band, so it waits for all of them.
  for_each_band(frame, band_rows, [&](RowBand band) {
    draw_pieces(frame, slabs, view, band);
    for (std::size_t g = 0; g < blocks.groups.size(); ++g) {
      if (blocks.groups[g].second <= band.begin || blocks.groups[g].first >= band.end) continue;
      for (std::size_t i = g * group_items, n = std::min(scene.blocks.size(), (g + 1) * group_items); i < n;
           ++i)
        if (blocks.rows[i].second > band.begin && blocks.rows[i].first < band.end)
          draw_block(frame, scene.blocks[i], view, band);
    }
    draw_pieces(frame, triangles, view, band);
  });
  for_each_band(frame, band_rows, [&](RowBand band) { mark_edges(frame, band); });
  std::vector<const GlassPane*> panes;
  panes.reserve(scene.panes.size());
  for (const GlassPane& p : scene.panes) panes.push_back(&p);
  auto depth_of = [&](Vec3 p) { return view.depth.x * p.x + view.depth.y * p.y + view.depth.z * p.z; };
  auto pane_key = [&](const GlassPane* p) {
    const Vec3 a = p->corners[0], c = p->corners[2];
    return depth_of({a.x + c.x, a.y + c.y, a.z + c.z});
  };
  std::stable_sort(panes.begin(), panes.end(), [&](const GlassPane* a, const GlassPane* b) {
    return std::strong_order(pane_key(a), pane_key(b)) < 0;
  });
  std::vector<const SymbolItem*> symbols;
  symbols.reserve(scene.symbols.size());
  for (const SymbolItem& s : scene.symbols) symbols.push_back(&s);
  const bool has_slabs = !scene.slabs.empty();
  if (has_slabs)
    std::stable_sort(symbols.begin(), symbols.end(), [&](const SymbolItem* a, const SymbolItem* b) {
      return std::strong_order(depth_of(a->position), depth_of(b->position)) < 0;
    });
  std::vector<Piece> glass(panes.size());
  tbb::parallel_for(std::size_t{0}, panes.size(), [&](std::size_t k) {
    Piece& p = glass[k];
    p.quad = projected(panes[k]->corners, view);
    p.colour = panes[k]->marked ? Rgb{30, 179, 197} : Rgb{87, 162, 193};
    if (!set_piece_rows(p, frame.height)) p.first_row = p.end_row = 0;
  });
  for_each_band(frame, band_rows, [&](RowBand band) {
    for (const LineItem& l : scene.lines) draw_line(frame, l, view, band);
    for (const Piece& p : glass)
      if (p.end_row > band.begin && p.first_row < band.end) fill_quad(frame, p.quad, p.colour, 0, true, band);
    for (const SymbolItem* s : symbols)
      draw_symbol(frame, s->position, s->kind, s->marked, view, has_slabs, band);
  });
  return finish_frame(frame);
}

RgbImage render_cpu_preview(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                            std::uint64_t height, float zoom, float pan_x, float pan_y) {
  return render_preview_in_bands(
      scene, yaw, pitch, width, height, zoom, pan_x, pan_y, true, default_band_rows);
}

RgbImage render_check_preview(const SceneSource& scene, float yaw, float pitch, std::uint64_t width,
                              std::uint64_t height, float zoom, float pan_x, float pan_y) {
  return render_preview_in_bands(
      scene, yaw, pitch, width, height, zoom, pan_x, pan_y, false, default_band_rows);
}

}  // namespace ortval::raum
