/*
 * Chooses how much detail a frame shows from the projected size of small parts. build_level_table
 * runs once per packed scene and turns each family's parts of class 1 to 3 into boxes, one set per
 * distinct instance axis. choose_detail_levels then measures those boxes for a view and passes the
 * largest size of each class to box_level. The previous levels of the slot feed the hysteresis and
 * are read and replaced under its lock.
 */
#include "ortval-plan/src/modell/raum/gpu/detail.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "ortval-plan/src/modell/raum/families.hpp"

namespace ortval::raum::gpu {

// Later tests override earlier ones, so the highest class that reaches its threshold wins, even if
// a lower one does not. With a = 2, b = 0.4 and c = 0.1, previous level 2 stays 2, while previous
// level 1 stays 1.
std::uint64_t box_level(float a, float b, float c, std::uint64_t previous) {
  auto reaches = [](float v, float threshold) { return !(v < threshold); };  // NaN and infinity reach
  std::uint64_t level = 0;
  if (reaches(a, previous == 0 ? 0.56f : 0.38f)) level = 1;
  if (reaches(b, previous >= 2 ? 0.38f : 0.56f)) level = 2;
  if (reaches(c, previous == 3 ? 0.38f : 0.56f)) level = 3;
  return level;
}

namespace {

using Edge = std::array<float, 3>;

Edge minus(const Edge& p, const Edge& q) {
  return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}
float length(const Edge& e) {
  return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}

// The pixel size of a part box: its narrowest projected width plus its slack.
float part_box_pixels(const PartBox& box, const float sx[3], const float sy[3], float s) {
  const Edge* edges[3] = {&box.a, &box.b, &box.c};
  float p[3][2];
  for (int i = 0; i < 3; ++i) {
    const Edge& e = *edges[i];
    p[i][0] = e[0] * sx[0] + e[1] * sx[1] + e[2] * sx[2];
    p[i][1] = e[0] * sy[0] + e[1] * sy[1] + e[2] * sy[2];
  }
  constexpr float inf = std::numeric_limits<float>::infinity();
  float narrowest = inf;
  // The outline of a projected parallelepiped has sides parallel to its projected edges, so its
  // narrowest width lies across one of them. Cross products divided by the edge length give that
  // width: edges (10, 0), (0, 2) and (0, 0) give 20 / 10 = 2 and 20 / 2 = 10, so 2.
  for (int i = 0; i < 3; ++i) {
    const float li = std::hypot(p[i][0], p[i][1]);
    // An edge seen end-on has no direction to measure across. If no edge is left, the infinite
    // result counts as large enough to draw.
    if (!(li > 1e-10f)) continue;
    float sum = 0;
    for (int j = 0; j < 3; ++j) sum += std::abs(p[i][0] * p[j][1] - p[i][1] * p[j][0]);
    if (!std::isfinite(sum)) return inf;
    narrowest = std::min(narrowest, sum / li);
  }
  return narrowest == inf ? inf : narrowest + box.slack * s;
}

}  // namespace

LevelTable build_level_table(const PackedScene& packed) {
  LevelTable table;
  if (!packed.families) return table;
  const FamilySet& set = *packed.families;
  std::size_t budget = part_box_budget;
  for (const OpeningFamily& family : set.families) {
    const FamilyHeader& h = family.header;
    // Added before any test, so entry i belongs to family i even when it stays unusable.
    FamilyLevelEntry& entry = table.families.emplace_back();
    std::vector<std::pair<float, float>> axes;
    bool too_many = false;
    for (std::uint32_t n = 0; n < h.instances; ++n) {
      const std::size_t at = std::size_t(h.first_instance) + n;
      if (at >= set.instances.size()) break;
      const std::pair<float, float> axis{set.instances[at].axis[0], set.instances[at].axis[1]};
      // Axes are compared exactly; nearly equal directions each take one of the eight places.
      if (std::find(axes.begin(), axes.end(), axis) != axes.end()) continue;
      if (axes.size() == 8) {
        too_many = true;
        break;
      }
      axes.push_back(axis);
    }
    // Parts before end0 have class 0 and do not steer the level. Six parts with end0 = 2 and three
    // axes need 4 × 3 = 12 boxes.
    const std::size_t parts = h.parts > h.end0 ? h.parts - h.end0 : 0;
    const std::size_t n = parts * axes.size();
    if (too_many || n > budget ||
        std::size_t(h.first_vertex) + 8 * std::size_t(h.parts) > set.vertices.size())
      continue;
    budget -= n;
    entry.parts.reserve(n);
    for (const auto& [ax, ay] : axes) {
      for (std::uint32_t k = h.end0; k < h.parts; ++k) {
        Edge q[8];
        for (std::size_t i = 0; i < 8; ++i) {
          const auto& l = set.vertices[std::size_t(h.first_vertex) + 8 * std::size_t(k) + i].local;
          // Turned into the plan but not moved: the box keeps edge vectors only, so it serves
          // every instance with this axis.
          q[i] = {l[0] * ax - l[1] * ay, l[1] * ax + l[0] * ay, l[2]};
        }
        PartBox box;
        box.detail_class = k < h.end1 ? 1 : k < h.end2 ? 2 : 3;
        box.a = minus(q[1], q[0]);
        box.b = minus(q[3], q[0]);
        box.c = minus(q[4], q[0]);
        const Edge ab{box.a[0] + box.b[0], box.a[1] + box.b[1], box.a[2] + box.b[2]};
        const Edge ac{box.a[0] + box.c[0], box.a[1] + box.c[1], box.a[2] + box.c[2]};
        const Edge bc{box.b[0] + box.c[0], box.b[1] + box.c[1], box.b[2] + box.c[2]};
        const Edge abc{ab[0] + box.c[0], ab[1] + box.c[1], ab[2] + box.c[2]};
        // Corners 2, 5, 6 and 7 would lie at a + b, a + c, a + b + c and b + c in an exact
        // parallelepiped. A flat box with a drop of 0.1 leaves corners 5 and 6 off by 0.1, giving
        // a slack of 0.2005.
        const float deviation = std::max({length(minus(minus(q[2], q[0]), ab)),
                                          length(minus(minus(q[5], q[0]), ac)),
                                          length(minus(minus(q[6], q[0]), abc)),
                                          length(minus(minus(q[7], q[0]), bc))});
        // Doubled because corners may stick out on both sides of a width.
        box.slack = 2 * deviation + 0.0005f;
        entry.parts.push_back(box);
      }
    }
    entry.usable = true;
  }
  return table;
}

DetailLevels choose_detail_levels(LevelTable& table, const View& v, float width, float height,
                                  std::size_t slot, bool full_detail) {
  // Half the picture size turns the view's −1 … 1 range into pixels, so s is in pixels per metre.
  const float sx[3] = {v.right[0] * width / 2, v.right[1] * width / 2, v.right[2] * width / 2};
  const float sy[3] = {v.up[0] * height / 2, v.up[1] * height / 2, v.up[2] * height / 2};
  const float lx = std::sqrt(sx[0] * sx[0] + sx[1] * sx[1] + sx[2] * sx[2]);
  const float ly = std::sqrt(sy[0] * sy[0] + sy[1] * sy[1] + sy[2] * sy[2]);
  const float s = std::isnan(ly) ? lx : std::max(lx, ly);
  if (slot > 1) {
    // Only the two views that can show a scene at once keep a hysteresis state.
    std::fputs("Detailstufen: Ansicht außerhalb 0 … 1\n", stderr);
    std::abort();
  }
  LevelTable::Slot& state = table.slots[slot];
  if (full_detail || s == 0 || !std::isfinite(s) || s >= 38.0f) {
    DetailLevels full;
    full.families.fill(3);
    full.zoom = s;
    // Full detail on request is not stored, so the hysteresis later resumes from the last
    // zoom-based levels.
    if (!full_detail) {
      std::lock_guard lock(state.mutex);
      state.last = full;
    }
    return full;
  }
  std::lock_guard lock(state.mutex);
  const DetailLevels& previous = state.last;
  DetailLevels out;
  // At s = 4 the sizes are about 0.85, 0.36 and 0.18 pixels, which gives level 1 from any previous
  // level.
  out.boxes = box_level(s * 0.15f * 1.415f, s * 0.063f * 1.415f, s * 0.032f * 1.415f, previous.boxes);
  // Symbols leave level 0 at 2.6 and return below 2.08; they reach level 2 at 9 and leave it below
  // 7.2. At s = 8 the previous level 1 or 2 is kept.
  const float up = previous.symbols == 0 ? 2.6f : 2.08f, down = previous.symbols == 2 ? 7.2f : 9.0f;
  out.symbols = 1 + (s >= up ? 1 : 0) - (s < down ? 1 : 0);
  out.families.fill(3);
  for (std::size_t i = 0; i < std::min<std::size_t>(table.families.size(), out.families.size()); ++i) {
    const FamilyLevelEntry& entry = table.families[i];
    if (!entry.usable) continue;
    float w[4] = {0, 0, 0, 0};
    for (const PartBox& box : entry.parts) {
      const float size = part_box_pixels(box, sx, sy, s);
      float& slot_w = w[std::min<std::uint64_t>(box.detail_class, 3)];
      // The largest part of a class decides for the class; a class without parts stays at 0 and
      // never reaches a threshold.
      if (!(size <= slot_w)) slot_w = size;
    }
    out.families[i] = std::uint8_t(box_level(w[1], w[2], w[3], previous.families[i]));
  }
  out.zoom = s;
  // `previous` refers to state.last, so this must follow its last use.
  state.last = out;
  return out;
}

}  // namespace ortval::raum::gpu
