/*
 * Draws the bodies in software with a parallel projection, giving an RGBA picture and, for each
 * pixel, the index of the body seen there. render_reference_model fits the projection to the
 * bodies passing the filter, rasterises their triangles against a depth buffer, fills the
 * background and finally darkens outlines. The outlines come last because they scale finished
 * colours and read the completed index and depth buffers. render_mesh_image runs the same renderer
 * without a selection and converts the index for its callers.
 */
#include "ortval-plan/src/daten/ifc/modell/view.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ortval::ifc {
namespace {

using Rgb = std::array<double, 3>;

constexpr Rgb kSelection{8, 169, 181};
constexpr Rgb kOtherClass{177, 195, 202};
// Of unit length, so its product with a unit normal stays within -1 and 1.
constexpr Corner kLight{-0.4647740285118601, -0.37662723000099013, 0.8013345319170003};

bool is_one_of(std::string_view c, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), c) != names.end();
}

bool is_wall(std::string_view c) {
  return is_one_of(c, {"IFCWALL", "IFCWALLSTANDARDCASE", "IFCWALLELEMENTEDCASE"});
}

Rgb class_colour(std::string_view c) {
  if (is_wall(c)) return {252, 249, 237};
  if (is_one_of(c, {"IFCDOOR", "IFCDOORSTANDARDCASE", "IFCSTAIR", "IFCSTAIRFLIGHT"})) return {224, 174, 118};
  if (is_one_of(c, {"IFCWINDOW", "IFCWINDOWSTANDARDCASE", "IFCCURTAINWALL"})) return {115, 180, 204};
  if (is_one_of(c, {"IFCSLAB", "IFCSLABSTANDARDCASE", "IFCROOF", "IFCBEAM"})) return {192, 205, 216};
  if (c == "IFCSPACE") return {136, 207, 204};
  if (c == "IFCCOVERING") return {226, 216, 197};
  if (is_one_of(c, {"IFCAIRTERMINAL", "IFCLIGHTFIXTURE"})) return {215, 142, 49};
  return kOtherClass;
}

double dot(const Corner& a, const Corner& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Corner minus(const Corner& a, const Corner& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// Clamps before the cast, since converting an out-of-range double is undefined; fractions are cut
// off, not rounded.
std::uint8_t channel(double v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

}  // namespace

// Gives x and y in pixels and a depth that grows towards the viewer. The depth carries the same
// scale, so depth differences are in pixels too.
Corner project_reference_point(const Corner& p, const ReferenceProjection& s) {
  const Corner d = minus(p, s.centre);
  return {dot(s.right, d) * s.scale + s.offset_x,
          dot(s.down, d) * s.scale + s.offset_y,
          dot(s.towards, d) * s.scale};
}

// Spaces appear under filter 3 alone, as they would otherwise hide what stands in them. Any value
// without a case shows everything but spaces.
bool body_in_filter(std::string_view c, unsigned filter) {
  switch (filter) {
    case 1:
      return !is_one_of(c, {"IFCSLAB", "IFCSLABSTANDARDCASE", "IFCROOF", "IFCCOVERING", "IFCSPACE"});
    case 2:
      return is_wall(c);
    case 3:
      return c == "IFCSPACE";
    default:
      return c != "IFCSPACE";
  }
}

ReferenceRender render_reference_model(const IfcModel& model, const ReferenceCamera& cam, std::size_t width,
                                       std::size_t height,
                                       const std::vector<std::array<double, 3>>& colours) {
  ReferenceRender out;
  out.width = width;
  out.height = height;
  const double cy = std::cos(cam.yaw), sy = std::sin(cam.yaw), cp = std::cos(cam.pitch),
               sp = std::sin(cam.pitch);
  // Three perpendicular unit vectors. Yaw 0 and pitch 0 give right (1, 0, 0), down (0, 0, -1) and
  // towards (0, -1, 0), a front view from negative Y; a pitch of 90 degrees gives towards (0, 0,
  // 1), the view from above.
  ReferenceProjection s;
  s.right = {cy, sy, 0};
  s.down = {sy * sp, -cy * sp, -cp};
  s.towards = {sy * cp, -cy * cp, sp};

  bool any = false;
  for (const IfcBody& b : model.bodies) {
    if (!body_in_filter(b.class_, cam.filter)) continue;
    ++out.drawn_count;
    for (int k = 0; k < 3; ++k) {
      // The first body sets the bounds, so that the origin does not slip into them.
      out.min[k] = any ? std::min(out.min[k], b.min[k]) : b.min[k];
      out.max[k] = any ? std::max(out.max[k], b.max[k]) : b.max[k];
    }
    any = true;
  }
  const double W = double(width), H = double(height);
  const Corner e = minus(out.max, out.min);
  s.centre = {(out.min[0] + out.max[0]) / 2, (out.min[1] + out.max[1]) / 2, (out.min[2] + out.max[2]) / 2};
  // Width of the bounding box as seen on screen. The lower bound keeps the division below defined
  // for flat or empty extents.
  const double projected_w = std::max(std::abs(e[0] * cy) + std::abs(e[1] * sy), 0.001);
  const double projected_h =
      std::max(std::abs(e[0] * s.down[0]) + std::abs(e[1] * s.down[1]) + std::abs(e[2] * s.down[2]), 0.001);
  // At zoom 1 the tighter direction fills 84 percent of the picture. A front view 10 m wide and 3
  // m high in 1000 by 600 pixels gets min(100, 200) * 0.84 = 84 pixels per metre.
  s.scale = std::min(W / projected_w, H / projected_h) * 0.84 * cam.zoom;
  // Pan is a fraction of the picture size: 0 centres the model, 0.25 moves it right by a quarter
  // of the width.
  s.offset_x = (double(cam.pan_x) + 0.5) * W;
  s.offset_y = (double(cam.pan_y) + 0.5) * H;

  const std::size_t pixels = width * height;
  // Larger is nearer, so minus infinity lets the first finite depth win.
  std::vector<float> depth(pixels, -std::numeric_limits<float>::infinity());
  out.index.assign(pixels, -1);
  out.picture.assign(pixels * 4, 0);

  for (std::size_t i = 0; i < model.bodies.size(); ++i) {
    const IfcBody& b = model.bodies[i];
    if (!body_in_filter(b.class_, cam.filter)) continue;
    // Selection goes before a given colour, and that before the class colour. `colours` is indexed
    // like model.bodies, hidden bodies included, and may be shorter.
    const Rgb base = cam.selected == i    ? kSelection
                     : i < colours.size() ? colours[i]
                                          : class_colour(b.class_);
    for (const Triangle& t : b.triangles) {
      const Corner q0 = project_reference_point(t[0], s), q1 = project_reference_point(t[1], s),
                   q2 = project_reference_point(t[2], s);
      const double lo_x = std::min({q0[0], q1[0], q2[0]}), hi_x = std::max({q0[0], q1[0], q2[0]});
      const double lo_y = std::min({q0[1], q1[1], q2[1]}), hi_y = std::max({q0[1], q1[1], q2[1]});
      if (!(hi_x >= 0 && hi_y >= 0 && lo_x <= W && lo_y <= H)) continue;  // also drops NaN corners
      // Clamped to the picture before the cast, as a negative double has no valid conversion to
      // size_t. The ranges are half open.
      const auto x0 = static_cast<std::size_t>(std::max(std::floor(lo_x), 0.0));
      const auto x1 = static_cast<std::size_t>(std::min(std::ceil(hi_x), W));
      const auto y0 = static_cast<std::size_t>(std::max(std::floor(lo_y), 0.0));
      const auto y1 = static_cast<std::size_t>(std::min(std::ceil(hi_y), H));
      if (x0 >= x1 || y0 >= y1) continue;
      // Twice the signed area on screen. The sign cancels in u and v, so both windings are drawn;
      // triangles seen edge-on are dropped before the division.
      const double area = (q1[0] - q0[0]) * (q2[1] - q0[1]) - (q1[1] - q0[1]) * (q2[0] - q0[0]);
      if (std::abs(area) < 1e-8) continue;

      const Corner a = minus(t[1], t[0]), c = minus(t[2], t[0]);
      Corner n{a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]};
      const double len = std::max(std::sqrt(dot(n, n)), 1e-14);
      for (double& v : n) v /= len;
      // Turned towards the viewer, so shading does not depend on the winding.
      if (dot(n, s.towards) < 0)
        for (double& v : n) v = -v;
      // An upward face reaches 0.2 * 0.801 + 0.79 + 0.055 = 1.005 and is clamped to 1; a vertical
      // one facing negative X gets about 0.883.
      const double bright = std::clamp(0.2 * dot(n, kLight) + 0.79 + 0.055 * n[2], 0.56, 1.0);
      const std::uint8_t r = channel(base[0] * bright), g = channel(base[1] * bright),
                         bl = channel(base[2] * bright);

      // u (weight of corner 1) and v (corner 2) are linear in the pixel position: step them along the row.
      const double du = (q2[1] - q0[1]) / area, dv = -(q1[1] - q0[1]) / area;
      const double z1 = q1[2] - q0[2], z2 = q2[2] - q0[2];
      for (std::size_t y = y0; y < y1; ++y) {
        // Sampled at pixel centres. Starting u and v afresh in each row keeps the rounding of the
        // steps from building up over the triangle.
        const double py = double(y) + 0.5 - q0[1], px0 = double(x0) + 0.5 - q0[0];
        double u = (px0 * (q2[1] - q0[1]) - py * (q2[0] - q0[0])) / area;
        double v = ((q1[0] - q0[0]) * py - (q1[1] - q0[1]) * px0) / area;
        for (std::size_t x = x0; x < x1; ++x, u += du, v += dv) {
          // The small tolerance keeps pixels on an edge shared by two triangles from falling
          // through both.
          if (u < -1e-8 || v < -1e-8 || u + v > 1.00000001) continue;
          const auto z = static_cast<float>(q0[2] + u * z1 + v * z2);
          const std::size_t at = y * width + x;
          // Strictly nearer: at equal depth the body drawn first keeps the pixel.
          if (!(z > depth[at])) continue;
          depth[at] = z;
          out.index[at] = static_cast<std::int32_t>(i);
          std::uint8_t* px = &out.picture[at * 4];
          px[0] = r, px[1] = g, px[2] = bl;
        }
      }
    }
  }

  for (std::size_t y = 0; y < height; ++y) {
    // Runs from 0 in the top row to at most 9, darkening the background slightly downwards.
    const auto k = static_cast<std::uint8_t>(std::floor(10.0 * double(y) / H));
    for (std::size_t x = 0; x < width; ++x) {
      std::uint8_t* px = &out.picture[(y * width + x) * 4];
      px[3] = 255;
      if (out.index[y * width + x] >= 0) continue;
      px[0] = static_cast<std::uint8_t>(246 - k), px[1] = static_cast<std::uint8_t>(249 - k),
      px[2] = static_cast<std::uint8_t>(252 - k);
    }
  }
  // Outlines: decided on the index and depth buffers, which this pass does not change.
  for (std::size_t y = 1; y + 1 < height; ++y)
    for (std::size_t x = 1; x + 1 < width; ++x) {
      // The outermost rows and columns are left out, so all four neighbours exist.
      const std::size_t at = y * width + x;
      const std::int32_t id = out.index[at];
      if (id < 0) continue;
      bool edge = false, step = false;
      for (std::size_t nb : {at - 1, at + 1, at - width, at + width}) {
        // An edge borders another body, the background or a part of the same body more than 7
        // pixels farther back. A step is the far side of such a jump and is darkened less; where
        // both apply, the edge wins.
        if (out.index[nb] != id || depth[nb] < depth[at] - 7)
          edge = true;
        else if (depth[nb] > depth[at] + 7)
          step = true;
      }
      if (!edge && !step) continue;
      const double f = edge ? 0.61 : 0.82;
      std::uint8_t* px = &out.picture[at * 4];
      for (int k = 0; k < 3; ++k) px[k] = channel(double(px[k]) * f);
    }
  return out;
}

MeshImage render_mesh_image(const IfcModel& model, double yaw, double pitch, double zoom, float pan_x,
                            float pan_y, std::size_t width, std::size_t height,
                            const std::vector<std::array<double, 3>>& colours) {
  const ReferenceCamera camera{
      .selected = std::nullopt, .yaw = yaw, .pitch = pitch, .zoom = zoom, .pan_x = pan_x, .pan_y = pan_y};
  ReferenceRender r = render_reference_model(model, camera, width, height, colours);
  MeshImage out{width, height, std::move(r.picture), {}};
  out.index.reserve(r.index.size());
  // The picture has been moved out of `r` by now, but its index is still intact. Negative entries
  // become the unsigned background mark.
  for (std::int32_t i : r.index) out.index.push_back(i < 0 ? kMeshBackground : static_cast<std::uint32_t>(i));
  return out;
}

}  // namespace ortval::ifc
