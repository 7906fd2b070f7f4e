/*
 * Paints a building model as an oblique parallel projection into an ImGui draw list and finds what
 * lies under the pointer. fit_model turns view angles, zoom and rectangle into a ModelProjection,
 * through which the later steps map plan metres to pixels. draw_model_walls has to run before
 * draw_model_roofs_and_labels, since it fills the ModelLabels that the second call turns into
 * callouts. There is no depth buffer, so painting order alone decides what covers what. Both calls
 * write the same hover pick, and a later hit replaces an earlier one, so the pick follows the
 * shape painted last.
 */
#include "ortval-study/src/ui/building/model_view.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <compare>

#include "ortval-study/src/model/building.hpp"
#include "ortval-study/src/ui/building/polygon.hpp"

namespace studie::ui {

using study::BuildingPick;

namespace {

constexpr ImU32 black(int alpha) {
  return IM_COL32(0, 0, 0, alpha);
}

// Usable on points that are already projected: a parallel projection keeps ratios along a line, so
// 0.46 of a screen edge is also 0.46 of the real edge.
ImVec2 lerp(ImVec2 a, ImVec2 b, float t) {
  return ImVec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

records::Pt lerp(records::Pt a, records::Pt b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

std::string two_digits(std::uint64_t n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

// Chooses the scale at which the turned building fits the rectangle, then multiplies it by the
// zoom. For a 10 × 8 m plan 6 m high at yaw 0 and pitch 30° in 800 × 600 pixels, w is 10 and h is
// 8 · 0.5 + 6 · 0.866 = 9.2. Width would allow 800 · 0.83 / 10 = 66.4 pixels per metre and height
// 600 · 0.78 / 9.2 = 50.9, so the smaller 50.9 is used.
ModelProjection fit_model(const ModelExtents& e, ImVec2 min, ImVec2 max, const study::VolumeView& v) {
  ModelProjection p;
  p.sy = std::sin(v.yaw), p.cy = std::cos(v.yaw), p.sp = std::sin(v.pitch), p.cp = std::cos(v.pitch);
  p.cx = (e.min_x + e.max_x) / 2, p.cyy = (e.min_y + e.max_y) / 2;
  const double ex = e.max_x - e.min_x, ey = e.max_y - e.min_y;
  // Width and depth of the turned bounding box on screen. The absolute values make the fit the
  // same in every quadrant of yaw.
  const double w = ex * std::abs(p.cy) + ey * std::abs(p.sy);
  const double h = (ex * std::abs(p.sy) + ey * std::abs(p.cy)) * p.sp + e.top * p.cp;
  const double width = max.x - min.x, height = max.y - min.y;
  const double f = width <= 650 ? 0.87 : 0.83;
  // The lower bounds on w and h keep a model without extent from dividing by zero.
  const double by_width = width * f / std::max(w, 0.01), by_height = height * 0.78 / std::max(h, 0.1);
  p.scale = v.zoom * (std::isnan(by_height) ? by_width : std::min(by_width, by_height));
  p.ox = (min.x + max.x) / 2.0;
  // Moves the ground plane down by half the projected building height, so that the point halfway
  // up above the plan centre lands in the middle of the rectangle.
  p.oy = (min.y + max.y) / 2.0 + p.scale * e.top * p.cp / 2;
  return p;
}

// Turns the point about the plan centre by yaw, then flattens the depth by the sine of pitch.
// Height is subtracted because screen y grows downwards. There is no perspective division, so
// parallel edges stay parallel.
ImVec2 project_model_point(const ModelProjection& p, double x, double y, double z) {
  const double dx = x - p.cx, dy = y - p.cyy;
  return ImVec2(static_cast<float>((dx * p.cy - dy * p.sy) * p.scale + p.ox),
                static_cast<float>(((dx * p.sy + dy * p.cy) * p.sp - z * p.cp) * p.scale + p.oy));
}

std::vector<const records::Face*> visible_walls(const records::Model& m, double yaw) {
  const double sy = std::sin(yaw), cy = std::cos(yaw);
  std::vector<const records::Face*> out;
  for (const records::Face& f : m.faces)
    if (!f.to && f.from < m.zones.size() && f.outward.x * sy + f.outward.y * cy > 0.001) out.push_back(&f);
  std::stable_sort(out.begin(), out.end(), [&](const records::Face* a, const records::Face* b) {
    // strong_order gives a total order for every double, NaN included, so the comparator stays
    // valid for the sort. Equal keys keep the model's own order, which stops walls from swapping
    // between frames.
    return std::strong_order(model_depth_key(m, *a, yaw), model_depth_key(m, *b, yaw)) < 0;
  });
  return out;
}

// The factor ten lets the storey outweigh the depth in plan: at yaw 0 a wall at z = 3 with its
// middle at y = 4 gets 34, while a ground wall at y = 9 gets 9 and is painted first. f.from must
// be a valid zone index.
double model_depth_key(const records::Model& m, const records::Face& f, double yaw) {
  return m.zones[f.from].z * 10 + ((f.a.x + f.b.x) / 2) * std::sin(yaw) +
         ((f.a.y + f.b.y) / 2) * std::cos(yaw);
}

std::vector<ImVec2> project_roof_points(const ModelProjection& p, std::span<const records::Pt> outline,
                                        double top) {
  std::vector<ImVec2> pts;
  pts.reserve(outline.size());
  for (const records::Pt& q : outline) pts.push_back(project_model_point(p, q.x, q.y, top + 0.02));
  return pts;
}

std::vector<ImVec2> project_ground_points(const ModelProjection& p, std::span<const records::Pt> outline,
                                          float t) {
  std::vector<ImVec2> pts;
  pts.reserve(outline.size());
  for (const records::Pt& q : outline) {
    const ImVec2 s = project_model_point(p, q.x, q.y, 0);
    // The shift is added after projection, so the shadow keeps its pixel length at any zoom.
    pts.emplace_back(s.x + 48 * t, s.y + 6 * t);
  }
  return pts;
}

// Compares the normal with the screen's horizontal direction: walls turned to the left count as
// lit, as do those almost square to the viewer. At yaw 0 a normal of (-1, 0) gives 1 and (0, 1)
// gives 0, both lit, while (1, 0) gives -1 and is shaded.
bool wall_is_lit(const records::Face& f, double yaw) {
  return f.outward.y * std::sin(yaw) - f.outward.x * std::cos(yaw) > -0.1;
}

// Paints from the ground up and from far to near. hover is written only on a hit, so the caller's
// value stays when the pointer is over nothing.
void draw_model_walls(ImDrawList* painter, const records::Model& m, const study::VolumeView& v,
                      const ModelExtents& e, const ModelProjection& p, ImVec2 pointer, BuildingPick& hover,
                      ModelLabels& labels) {
  const auto M = [&](records::Pt q, double z) { return project_model_point(p, q.x, q.y, z); };
  const double ex = e.max_x - e.min_x, ey = e.max_y - e.min_y;

  // The grid reaches eight cells to each side of the plan centre, so for a 12 m building the cells
  // are 1 m and the grid is 16 m wide. Small buildings keep cells of at least 0.5 m.
  const double g = std::max(std::max(ex, ey) / 12, 0.5);
  const ImU32 grid = IM_COL32(225, 232, 238, 255);
  for (int j = -8; j <= 8; ++j) {
    painter->AddLine(M({p.cx + j * g, p.cyy - 8 * g}, 0), M({p.cx + j * g, p.cyy + 8 * g}, 0), grid, 0.7f);
    painter->AddLine(M({p.cx + 8 * g, p.cyy + j * g}, 0), M({p.cx - 8 * g, p.cyy + j * g}, 0), grid, 0.7f);
  }
  const ImU32 shadow = IM_COL32(25, 60, 78, 4);
  // Sixteen faint copies of each ground-floor outline, shifted from 48 pixels down to 3. They
  // overlap most beside the building, so the shadow is darkest there and fades outwards.
  for (int k = 16; k >= 1; --k) {
    const float t = k / 16.0f;
    for (const records::Zone& z : m.zones) {
      if (z.floor != 0) continue;
      const auto outline = zone_outline(z);
      fill_polygon(painter, project_ground_points(p, outline, t), shadow);
    }
  }

  const ImU32 edge = IM_COL32(76, 99, 112, 255);
  for (const records::Face* f : visible_walls(m, v.yaw)) {
    const records::Zone& zone = m.zones[f->from];
    const double z0 = zone.z, h = zone.height;
    const bool lit = wall_is_lit(*f, v.yaw);
    // Compares wall numbers rather than faces, so all visible faces that carry the selected number
    // are highlighted together.
    const bool selected =
        v.selection.kind == study::pick_wall && v.selection.id == static_cast<std::int32_t>(f->wall);
    const bool ground = zone.floor == 0;
    const ImU32 face = selected ? IM_COL32(181, 225, 230, 255)
                       : ground ? (lit ? IM_COL32(241, 241, 231, 255) : IM_COL32(187, 203, 209, 255))
                                : (lit ? IM_COL32(206, 168, 132, 255) : IM_COL32(161, 134, 108, 255));
    // Corner order is bottom a, bottom b, top b, top a. The edge lines, the band and the side
    // lines below rely on these indices.
    const ImVec2 quad[] = {M(f->a, z0), M(f->b, z0), M(f->b, z0 + h), M(f->a, z0 + h)};
    painter->AddQuadFilled(quad[0], quad[1], quad[2], quad[3], face);
    painter->AddQuad(quad[0], quad[1], quad[2], quad[3], face, 0.9f);
    // Runs for each wall in painting order, so where walls overlap on screen the nearer one keeps
    // the pick.
    if (point_in_outline(std::span<const ImVec2>(quad), pointer.x, pointer.y))
      hover = {study::pick_wall, static_cast<std::int32_t>(f->wall), 0};

    const double length = std::hypot(f->b.x - f->a.x, f->b.y - f->a.y);
    const double d = ground ? 8 : 4;
    // Number of texture columns, one per 8 pixels on the ground floor and one per 4 above,
    // measured on the unforeshortened length. A 5 m wall at 40 pixels per metre gets 25 or 50. The
    // cap of 500 bounds the work at high zoom, and with n = 1 the loop draws nothing.
    const int n = static_cast<int>(std::min(std::max(p.scale * length / d, 1.0), 500.0));
    for (int i = 1; n >= 2 && i < n; ++i) {
      const records::Pt q = lerp(f->a, f->b, static_cast<double>(i) / n);
      if (!ground) {
        const ImVec2 lo = M(q, z0), hi = M(q, z0 + h);
        painter->AddLine(lo, hi, black(50), 0.8f);
        painter->AddLine(ImVec2(lo.x + 1, lo.y), ImVec2(hi.x + 1, hi.y), IM_COL32(255, 255, 255, 62), 0.75f);
      } else {
        for (int l = 0; l <= 12; ++l) {
          // A fixed scatter computed from the column and row, so the dots don't flicker between
          // frames. For i = 1 and l = 0, s is 71 and 71 % 47 = 24, which puts the dot at 0.51 / 13
          // of the height. The fraction stays below 1, so the topmost dot stays below the wall's
          // top.
          const int s = 71 * i + 53 * l;
          painter->AddCircleFilled(M(q, z0 + h * (l + (s % 47) / 47.0) / 13), 0.7f, black(15));
        }
      }
    }
    painter->AddLine(quad[0], quad[1], edge, 1);
    painter->AddLine(quad[2], quad[3], edge, 1);
    // Vertical edge lines are drawn only where a wall end lies on the plan's smallest or largest
    // x. Ends elsewhere, such as joints along a façade, get none.
    const auto at_side = [&](double x) {
      return std::abs(x - e.min_x) <= 0.01 || std::abs(x - e.max_x) <= 0.01;
    };
    if (at_side(f->a.x)) painter->AddLine(quad[0], quad[3], edge, 1);
    if (at_side(f->b.x)) painter->AddLine(quad[1], quad[2], edge, 1);
    // Upper storeys get a band reaching 0.33 m below their floor. It overlaps the top of the wall
    // underneath, which the sort normally paints earlier.
    if (!ground) {
      const ImVec2 band0 = M(f->a, z0 - 0.33), band1 = M(f->b, z0 - 0.33);
      painter->AddQuadFilled(band0, band1, quad[1], quad[0], IM_COL32(219, 225, 226, 255));
      painter->AddQuad(band0, band1, quad[1], quad[0], edge, 0.9f);
      painter->AddLine(ImVec2(quad[0].x, quad[0].y + 2),
                       ImVec2(quad[1].x, quad[1].y + 2),
                       IM_COL32(255, 255, 255, 255),
                       1.8f);
    }
    if (f->wall == 5 || selected)
      labels.wall = ModelLabel{"W-" + two_digits(f->wall),
                               static_cast<std::int64_t>(f->wall),
                               M(lerp(f->a, f->b, 0.05), z0 + 0.8)};

    for (const records::Opening& o : f->openings) {
      // The sill counts from the zone's floor: floor 3.0, sill 0.9 and height 1.4 give an opening
      // from 3.9 to 5.3.
      const double z1 = z0 + o.sill, z2 = z1 + o.height;
      const ImVec2 q[] = {M(o.a, z1), M(o.b, z1), M(o.b, z2), M(o.a, z2)};
      // Tested after the wall that holds the opening, so the opening wins over its own wall. A
      // nearer wall painted later can still replace it.
      if (point_in_outline(std::span<const ImVec2>(q), pointer.x, pointer.y))
        hover = {study::pick_opening, static_cast<std::int32_t>(o.id), 0};
      const bool sel =
          v.selection.kind == study::pick_opening && v.selection.id == static_cast<std::int32_t>(o.id);
      const bool window = o.kind == "window";
      const ImU32 outline = sel ? IM_COL32(0, 120, 140, 255) : IM_COL32(65, 84, 93, 255);
      const ImU32 fill = sel      ? IM_COL32(57, 188, 203, 255)
                         : window ? (lit ? IM_COL32(164, 189, 198, 255) : IM_COL32(135, 163, 175, 255))
                                  : IM_COL32(120, 105, 91, 255);
      painter->AddQuadFilled(q[0], q[1], q[2], q[3], fill);
      painter->AddQuad(q[0], q[1], q[2], q[3], outline, 0.9f);
      if (window) {
        // Two slanted lighter areas over the pane imitate a reflection. They are given as
        // fractions of the side edges, so they follow any window size and view angle.
        const ImVec2 r1[] = {q[0], q[1], lerp(q[1], q[2], 0.46f), lerp(q[0], q[3], 0.36f)};
        fill_polygon(painter,
                     r1,
                     sel   ? IM_COL32(100, 205, 217, 255)
                     : lit ? IM_COL32(197, 215, 220, 255)
                           : IM_COL32(163, 188, 198, 255));
        const ImVec2 r2[] = {lerp(q[0], q[3], 0.13f),
                             lerp(q[1], q[2], 0.18f),
                             lerp(q[1], q[2], 0.34f),
                             lerp(q[0], q[3], 0.21f)};
        fill_polygon(painter,
                     r2,
                     sel   ? IM_COL32(124, 220, 229, 255)
                     : lit ? IM_COL32(215, 228, 231, 255)
                           : IM_COL32(188, 209, 214, 255));
        const float x = q[3].x + (lit ? 3.0f : -3.0f);
        painter->AddLine(ImVec2(x, q[3].y + 4), ImVec2(x, q[0].y), black(65), 2.1f);
        if (sel)
          painter->AddLine(
              lerp(q[0], q[3], 0.94f), lerp(q[1], q[2], 0.94f), IM_COL32(67, 213, 230, 255), 1.2f);
        const double width = std::hypot(o.b.x - o.a.x, o.b.y - o.a.y);
        // Bars divide wide windows into equal parts: 0.9 m has none, 1.2 m one in the middle, and
        // 3.0 m two at the thirds.
        if (width > 0.95) {
          const int parts = width > 2.7 ? 3 : 2;
          for (int k = 1; k < parts; ++k) {
            const records::Pt at = lerp(o.a, o.b, static_cast<double>(k) / parts);
            painter->AddLine(M(at, z1), M(at, z2), outline, 2.3f);
          }
        }
        // Only one window is labelled. The first one painted takes the label, number 21 may
        // replace it, and the selected one replaces either and is then kept, because its label
        // carries the selected flag.
        const bool keeps_selected = labels.opening && labels.opening->selected;
        if (sel || (!keeps_selected && (!labels.opening || o.id == 21)))
          labels.opening = ModelLabel{"F-" + std::to_string(o.id),
                                      static_cast<std::int64_t>(o.id),
                                      M(lerp(o.a, o.b, 0.5), z1 + o.height / 2),
                                      sel};
      }
      const float frame = sel ? 3.0f : 1.3f;
      for (int k = 0; k < 4; ++k) painter->AddLine(q[k], q[(k + 1) % 4], outline, frame);
      painter->AddLine(ImVec2(q[2].x, q[2].y + 4), ImVec2(q[3].x, q[3].y + 4), black(42), 4);
      painter->AddLine(
          ImVec2(q[0].x, q[0].y - 2), ImVec2(q[1].x, q[1].y - 2), IM_COL32(255, 255, 255, 255), 1.7f);
      painter->AddLine(ImVec2(q[0].x, q[0].y + 2), ImVec2(q[1].x, q[1].y + 2), black(43), 1.2f);
    }
  }
}

// Paints over what draw_model_walls left and has to receive the labels which that call filled.
void draw_model_roofs_and_labels(ImDrawList* painter, const records::Study& s, const records::Model& m,
                                 const study::VolumeView& v, const ModelExtents& e, const ModelProjection& p,
                                 ImVec2 min, ImVec2 max, ImVec2 pointer, BuildingPick& hover,
                                 const ModelLabels& labels) {
  const auto M = [&](records::Pt q, double z) { return project_model_point(p, q.x, q.y, z); };
  // Maps the full 32-bit range to 0 through 1, both ends included.
  const auto fraction = [](std::uint32_t u) { return static_cast<double>(u) / 4294967295.0; };
  const bool roof_selected = v.selection.kind == study::pick_roof;
  std::optional<ImVec2> roof_anchor;
  for (std::size_t i = 0; i < m.zones.size(); ++i) {
    const records::Zone& z = m.zones[i];
    const double t = z.z + z.height, r = t + 0.02;
    // A zone reaching the model's top always gets a roof, and so does every zone when the model
    // lists no decks. Lower zones are skipped once a deck leads from them to another zone above.
    if (t < e.top - 0.001 && !m.horizontal.empty()) {
      bool covered = false;
      for (const records::Deck& d : m.horizontal) covered = covered || (d.from == i && d.to && d.top);
      if (covered) continue;
    }
    const auto outline = zone_outline(z);
    const std::vector<ImVec2> roof = project_roof_points(p, outline, t);
    fill_polygon(painter, roof, roof_selected ? IM_COL32(160, 218, 222, 255) : IM_COL32(210, 220, 218, 255));
    if (!roof_selected && outline.size() < 128) {
      double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
      for (const records::Pt& q : outline)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      // Gravel cell size, which limits the grid to roughly 94 cells along the longer side. A roof
      // 10 m long uses the minimum of 0.19 m and so has 53 cells.
      const double step = std::max(std::max(x1 - x0, y1 - y0) / 94, 0.19);
      // The seed depends only on the zone's index and the dots are placed in plan coordinates, so
      // the gravel is the same in each frame and turns with the building.
      std::uint32_t state = static_cast<std::uint32_t>(197 * i + 1209);
      // Each grid line as min + k·q, so the pattern does not drift with a running sum.
      for (std::uint64_t gx = 0; x0 + gx * step < x1; ++gx)
        for (std::uint64_t gy = 0; y0 + gy * step < y1; ++gy) {
          const double x = x0 + gx * step, y = y0 + gy * step;
          const std::uint32_t u1 = next_gravel(state), u2 = next_gravel(u1);
          const records::Pt c{x + step * fraction(u1), y + step * fraction(u2)};
          // The cell may lie inside the bounding box but outside a concave roof, so the scattered
          // point itself is tested. A point inside uses four numbers of the sequence and one
          // outside uses two, and state always continues from the last one.
          if (!outline.empty() && point_in_outline(outline, c.x, c.y)) {
            const double radius = 0.32 + 0.42 * fraction(next_gravel(u2));
            const std::uint32_t u4 = next_gravel(next_gravel(u2));
            // The painter blends straight alpha: the light dots are white itself at alpha 24.
            painter->AddCircleFilled(M(c, r),
                                     static_cast<float>(radius),
                                     fraction(u4) > 0.51 ? black(17) : IM_COL32(255, 255, 255, 24));
            state = u4;
          } else {
            state = u2;
          }
        }
      // Seams run at constant x, a tenth of the building's width apart but never closer than 0.65
      // m. They are counted from the building's edge, not the zone's, so they line up across
      // neighbouring roofs.
      const double sigma = std::max((e.max_x - e.min_x) / 10, 0.65);
      for (std::uint64_t line = 1; e.min_x + line * sigma < e.max_x; ++line) {
        const double X = e.min_x + line * sigma;
        std::vector<double> ys;
        for (std::size_t k = 0; k < outline.size(); ++k) {
          const records::Pt a = outline[k], b = outline[(k + 1) % outline.size()];
          // The half-open comparison counts a corner lying exactly on X once, so the crossings
          // come in pairs. An edge with equal x at both ends never passes, which keeps the
          // division away from zero.
          if ((X >= a.x) != (X >= b.x)) ys.push_back(a.y + (b.y - a.y) * (X - a.x) / (b.x - a.x));
        }
        std::sort(ys.begin(), ys.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
        // After sorting, each pair of crossings bounds one stretch inside the outline, so a
        // concave roof gets separate pieces of seam.
        for (std::size_t k = 0; k + 1 < ys.size(); k += 2) {
          const ImVec2 a = M({X, ys[k]}, r), b = M({X, ys[k + 1]}, r);
          painter->AddLine(a, b, black(35), 0.8f);
          painter->AddLine(ImVec2(a.x + 1, a.y), ImVec2(b.x + 1, b.y), IM_COL32(255, 255, 255, 48), 1.0f);
        }
      }
    }
    // All roofs share the id 0 and act as one object for picking and selection.
    if (point_in_outline(std::span<const ImVec2>(roof), pointer.x, pointer.y))
      hover = {study::pick_roof, 0, 0};
    // Trims the roof along all exterior faces of the zone, including those turned away from the
    // viewer. The narrower white line over the dark one leaves a thin dark border on both sides.
    for (const records::Face& f : m.faces)
      if (!f.to && f.from == i) {
        painter->AddLine(M(f.a, r), M(f.b, r), IM_COL32(76, 99, 112, 255), 5);
        painter->AddLine(M(f.a, r), M(f.b, r), IM_COL32(255, 255, 255, 255), 3.2f);
      }
    // The first painted roof carries the label unless the study's current zone has a painted roof
    // too.
    if (!roof_anchor || i == s.zone) roof_anchor = M(label_point(z), r);
  }

  const float width = max.x - min.x, height = max.y - min.y;
  if (width > 610 && height > 378) {
    const auto dimension = [&](ImVec2 at, double metres) {
      at.y += 24;
      // A text too close to the border is left out rather than cut off.
      if (at.x < min.x + 18 || at.x > max.x - 18 || at.y < min.y + 18 || at.y > max.y - 18) return;
      const std::string text = model::format_decimal(metres, 2) + " m";
      const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(11.5f, FLT_MAX, 0, text.c_str());
      painter->AddText(ImGui::GetFont(),
                       11.5f,
                       ImVec2(at.x - extent.x / 2, at.y - extent.y / 2),
                       view_slate,
                       text.c_str());
    };
    dimension(M({p.cx, e.max_y}, 0), e.max_x - e.min_x);
    dimension(M({e.max_x, p.cyy}, 0), e.max_y - e.min_y);
  }

  struct Entry {
    std::string text;
    std::int32_t kind;
    std::int32_t id;
    ImVec2 anchor, offset;
  };
  std::vector<Entry> entries;
  if (labels.opening)
    entries.push_back({labels.opening->text,
                       study::pick_opening,
                       static_cast<std::int32_t>(labels.opening->id),
                       labels.opening->anchor,
                       ImVec2(-62, 84)});
  if (labels.wall)
    entries.push_back({labels.wall->text,
                       study::pick_wall,
                       static_cast<std::int32_t>(labels.wall->id),
                       labels.wall->anchor,
                       ImVec2(14, 88)});
  if (roof_anchor)
    entries.push_back({s.lang == records::Lang::it ? "Tetto" : "Dach",
                       study::pick_roof,
                       0,
                       *roof_anchor,
                       ImVec2(75, -108)});
  // Scales the callout offsets with the view: 400 pixels give 0.6, 800 give 1 and 1200 give 1.25.
  const float f = std::clamp(width / 800, 0.6f, 1.25f);
  for (const Entry& en : entries) {
    // An object scrolled out of the rectangle gets no callout, so no leader line points outside.
    if (en.anchor.x < min.x || en.anchor.x > max.x || en.anchor.y < min.y || en.anchor.y > max.y) continue;
    // A view too small for the clamp keeps the box at its lower bound.
    const ImVec2 centre(std::max(std::min(en.anchor.x + f * en.offset.x, max.x - 38), min.x + 38),
                        std::max(std::min(en.anchor.y + f * en.offset.y, max.y - 19), min.y + 19));
    const bool selected =
        en.kind == v.selection.kind && (en.kind == study::pick_roof || en.id == v.selection.id);
    const BoxRect box = draw_callout(painter, en.anchor, centre, en.text, selected);
    // Tested last, so a callout wins the pick over whatever it covers.
    if (pointer.x >= box.min.x && pointer.x <= box.max.x && pointer.y >= box.min.y && pointer.y <= box.max.y)
      hover = {en.kind, en.id, 0};
  }
}

}  // namespace studie::ui
