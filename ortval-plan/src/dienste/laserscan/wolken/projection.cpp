/*
 * Places cloud points on the screen by a parallel projection and finds the point under a screen
 * position again. The fit derives axes, centre and scale from camera, bounds and rectangle;
 * drawing positions and picking then go through the same mapping. A picked point is handed to the
 * measuring pair as A or B, and the two points end up in the CSV text with their distances. No
 * state is kept between calls: the projection and the pair belong to the caller.
 */
#include "ortval-plan/src/dienste/laserscan/wolken/projection.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace ortval::laserscan {
namespace {

double dot(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

std::array<double, 3> minus(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The shortest text that reads back to the same value, never in exponent form.
void append_shortest(std::string& out, double v) {
  // Fixed notation can need more than 300 characters, 309 digits for 1e308 or as many zeros after
  // the point for tiny values.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

}  // namespace

CloudProjection fit_cloud_projection(const ViewCamera& camera, const CloudBounds& bounds,
                                     const ScreenRect& rect) {
  CloudProjection p;
  p.rect = rect;
  p.bounds = bounds;
  std::array<double, 3> e{};
  for (int a = 0; a < 3; ++a) {
    p.centre[a] = (bounds.min[a] + bounds.max[a]) * 0.5;
    e[a] = bounds.max[a] - bounds.min[a];
  }
  const double cy = std::cos(camera.yaw), sy = std::sin(camera.yaw);
  const double cp = std::cos(camera.pitch), sp = std::sin(camera.pitch);
  // The three axes are unit vectors at right angles. With yaw and pitch 0 the view runs along +y
  // with z up; with pitch at 90° up is +y and depth is +z, a plan seen from above.
  p.right = {cy, -sy, 0};
  p.up = {sy * sp, cy * sp, cp};
  p.depth = {-sy * cp, -cy * cp, sp};
  p.screen_x = (rect.min_x + rect.max_x) * 0.5f + camera.pan_x;
  p.screen_y = (rect.min_y + rect.max_y) * 0.5f + camera.pan_y;
  // Absolute factors give the full width and height of the turned box: 10 m by 10 m at a yaw of
  // 45° is about 14.1 m wide.
  const double ex = std::fabs(cy) * e[0] + std::fabs(sy) * e[1];
  const double ey = std::fabs(sy * sp) * e[0] + std::fabs(cy * sp) * e[1] + std::fabs(cp) * e[2];
  // The floor of 0.001 keeps a cloud without extent in this direction from dividing by zero.
  const double kx = static_cast<double>(rect.max_x - rect.min_x) / std::max(ex, 0.001);
  const double ky = static_cast<double>(rect.max_y - rect.min_y) / std::max(ey, 0.001);
  const double k = std::isnan(ky) ? kx : std::min(kx, ky);
  // The smaller scale lets both directions fit, and 0.88 leaves a margin at zoom 1. A box 10 m
  // wide and 5 m high on 1000 by 800 pixels gives 100 and 160, so the scale is 88.
  p.scale = k * 0.88 * camera.zoom;
  return p;
}

std::pair<float, float> cloud_point_to_screen(const CloudProjection& pr, const std::array<double, 3>& p) {
  const auto d = minus(p, pr.centre);
  const float x = static_cast<float>(dot(d, pr.right) * pr.scale) + pr.screen_x;
  // Subtracted because screen y grows downwards while `up` points upwards.
  const float y = pr.screen_y - static_cast<float>(dot(d, pr.up) * pr.scale);
  return {x, y};
}

std::optional<ScanPoint> pick_screen_point(const CloudProjection& pr,
                                           const std::vector<const std::vector<ScanPoint>*>& tiles,
                                           const std::vector<ScanPoint>& further, float px, float py,
                                           float radius) {
  const ScreenRect& r = pr.rect;
  if (px < r.min_x || px > r.max_x || py < r.min_y || py > r.max_y) return std::nullopt;
  const float rr = std::max(radius, 1.0f);
  constexpr double lowest = -std::numeric_limits<double>::infinity();
  bool best_inside = false;
  double best_first = lowest, best_second = lowest;
  std::optional<ScanPoint> best;
  auto offer = [&](const ScanPoint& point) {
    const std::array<double, 3> p{point.x, point.y, point.z};
    const auto [u, v] = cloud_point_to_screen(pr, p);
    // Written as a negation so that a NaN position is refused as well.
    if (!(u >= r.min_x && u <= r.max_x && v >= r.min_y && v <= r.max_y)) return;
    const float l = (py - v) * (py - v) + (px - u) * (px - u);
    // 64 is 8 pixels squared; the limit also holds for a radius larger than that.
    if (!(l <= 64.0f)) return;
    const double t = dot(minus(p, pr.centre), pr.depth);
    const bool inside = rr * rr >= l;
    // Inside the radius depth ranks first and pixel distance second, outside it is the reverse.
    // With radius 3, a point 2 pixels away at depth 1 beats one 1 pixel away at depth 0.5. On
    // equal keys the point offered first stays.
    const double first = inside ? t : -static_cast<double>(l);
    const double second = inside ? -static_cast<double>(l) : static_cast<double>(static_cast<float>(t));
    // NaN keys compare false and never replace.
    const bool replace = (inside && !best_inside) || (inside == best_inside && first > best_first) ||
                         (first == best_first && second > best_second);
    if (!replace) return;
    best = point;
    best_inside = inside;
    best_first = first;
    best_second = second;
  };
  for (const auto* tile : tiles)
    if (tile)
      for (const ScanPoint& p : *tile) offer(p);
  for (const ScanPoint& p : further) offer(p);
  return best;
}

// Picks fill A, then B, and a further one starts a new pair with A. A miss or A's own record
// number leaves the pair as it is and sets only the status text.
void choose_measuring_point(MeasuringPair& s, const std::optional<ScanPoint>& pick) {
  s.status.clear();
  s.error = false;
  if (!pick) {
    s.status = "Kein Messpunkt getroffen. Näher heranzoomen und erneut wählen.";
  } else if (!s.a || s.b) {
    s.a = pick;
    s.b.reset();
  } else if (pick->record == s.a->record) {
    s.status = "Für B einen anderen Messpunkt wählen.";
  } else {
    s.b = pick;
  }
}

// Both rows repeat the pair's distances, and the height difference is B minus A with its sign. A
// at (0, 0, 0) and B at (3, 4, 12) give 13, 5 and 12.
std::string write_measuring_points_csv(const std::string& hash, const ScanPoint& a, const ScanPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  const double plan = std::hypot(dx, dy);
  std::string out = "Punkt;Quelle_SHA256;Station;Quellnummer;X_m;Y_m;Z_m;Abstand_m;Grundriss_m;Delta_Z_m\r\n";
  for (const auto& [name, p] : {std::pair{"A", &a}, std::pair{"B", &b}}) {
    out += name;
    // Stations are counted from 0 in the point and from 1 in the file.
    out += ';' + hash + ';' + std::to_string(p->station + 1u) + ';' + std::to_string(p->record);
    for (double v : {p->x, p->y, p->z, distance, plan, dz}) {
      out += ';';
      append_shortest(out, v);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace ortval::laserscan
