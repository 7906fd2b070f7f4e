/*
 * Appends a wall to the scene's flat lists of blocks, panes, lines and ground areas. The wall's
 * layers come first, then each opening's frame, sill board or leaf with handles, built in a local
 * frame of distance along the wall, distance across it and height. List sizes noted before each
 * part give the index ranges used to name the new entries and to record openings and the wall's
 * span. Those ranges hold only while entries are appended and neither removed nor reordered.
 */
#include "ortval-plan/src/modell/raum/wall_scene.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ortval::raum {

using gebaeude::Item;
using gebaeude::Kind;

// Adding 0.5 before truncation rounds to nearest: 100 towards 200 at 0.64 gives 164. Clamping
// comes before the cast because converting an out-of-range value is undefined; a NaN keeps the
// first colour.
Rgb lerp_colour(Rgb a, Rgb b, double t) {
  auto ch = [t](std::uint8_t x, std::uint8_t y) {
    double v = double(x) + (double(y) - double(x)) * t + 0.5;
    return std::isnan(v) ? x : std::uint8_t(std::clamp(v, 0.0, 255.0));
  };
  return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b)};
}

// Kinds without a case, such as 4, fall back to plaster; alternate matters for kind 6 only.
Rgb layer_colour(std::uint8_t kind, bool alternate) {
  switch (kind) {
    case 1:
      return {230, 199, 139};
    case 2:
      return {164, 180, 189};
    case 3:
      return {247, 248, 244};
    case 5:
      return {155, 166, 175};
    case 6:
      return alternate ? Rgb{187, 197, 196} : colours::plaster;
    case 7:
      return {212, 184, 139};
    default:
      return colours::plaster;
  }
}

// The name list may be shorter than the index asked for; 0 then stands for no name.
std::uint32_t symbol_name(const SceneSource& scene, std::size_t i) {
  return i < scene.point_names.size() ? scene.point_names[i] : 0;
}

namespace {

constexpr float tiny = 0.0001f;

// Local to scene coordinates: a runs along u, c along n. z is taken as given, and o.z plays no
// part.
Vec3 at(Vec3 o, std::array<float, 2> u, std::array<float, 2> n, float a, float c, float z) {
  return {o.x + a * u[0] + c * n[0], o.y + a * u[1] + c * n[1], z};
}

// FNV-1a over the same bytes the key is defined on; only equality of keys matters.
struct KeyHash {
  std::uint64_t h = 0xcbf29ce484222325ull;
  void bytes(const void* p, std::size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= c[i];
      h *= 0x100000001b3ull;
    }
  }
  void byte(bool b) {
    unsigned char c = b ? 1 : 0;
    bytes(&c, 1);
  }
  void integer(std::int64_t v) {
    unsigned char le[8];
    // Bytes are taken lowest first by shifting, so the hash does not depend on the machine's byte
    // order.
    for (int i = 0; i < 8; ++i) le[i] = static_cast<unsigned char>(std::uint64_t(v) >> (8 * i));
    bytes(le, 8);
  }
};

// Metres to whole tenths of a millimetre: 1.00004 becomes 10000, 1.00006 becomes 10001.
std::int64_t tenth_mm(double v) {
  return std::int64_t(std::llround(10000.0 * v));
}

}  // namespace

void add_frame_block(SceneSource& scene, Vec3 o, std::array<float, 2> u, std::array<float, 2> n,
                     std::array<float, 2> ur, std::array<float, 2> nr, std::array<float, 2> zr, Rgb colour) {
  // Reversed and NaN ranges are dropped too, so callers must pass the smaller bound first.
  if (!(ur[1] - ur[0] > tiny) || !(nr[1] - nr[0] > tiny) || !(zr[1] - zr[0] > tiny)) return;
  BlockItem b;
  b.corners = {at(o, u, n, ur[0], nr[0], zr[0]),
               at(o, u, n, ur[1], nr[0], zr[0]),
               at(o, u, n, ur[1], nr[1], zr[0]),
               at(o, u, n, ur[0], nr[1], zr[0])};
  b.top = zr[1];
  b.colour = colour;
  b.plain = colour == colours::plaster;
  scene.blocks.push_back(b);
}

std::uint64_t opening_shape_key(const Item& opening, double half_thickness,
                                const std::optional<OpeningDetail>& detail) {
  KeyHash k;
  k.byte(opening.kind == Kind::window);
  // Only whether the sill exceeds 4 cm enters the key, not its height: equal windows at 0.9 and
  // 1.1 m share a key.
  k.byte(opening.sill > 0.04);
  k.integer(3);
  k.integer(tenth_mm(std::hypot(opening.b.x - opening.a.x, opening.b.y - opening.a.y)));
  k.integer(tenth_mm(opening.height));
  k.integer(tenth_mm(half_thickness));
  k.integer(detail ? 1 : 0);
  if (detail) {
    k.integer(5);
    for (double v : *detail) k.integer(tenth_mm(v));
  }
  return k.h;
}

void add_wall_to_scene(SceneSource& scene, const Item& wall, const std::vector<const Item*>& openings,
                       double origin_x, double origin_y, Marking marking, const WallLayerBuildUp& build_up) {
  const float sx = float(wall.a.x - origin_x), sy = float(wall.a.y - origin_y);
  const float ex = float(wall.b.x - origin_x), ey = float(wall.b.y - origin_y);
  const float L = std::hypot(ex - sx, ey - sy);
  // A wall this short adds nothing, not even a ground area.
  if (!(L >= tiny)) return;
  const std::array<float, 2> u{(ex - sx) / L, (ey - sy) / L};
  const std::array<float, 2> n{-u[1], u[0]};
  // A minimum half thickness of 0.5 mm keeps the footprint from collapsing to a line.
  const float h = std::max(float(wall.thick) / 2, 0.0005f);
  const auto first_block = std::uint32_t(scene.blocks.size()),
             first_opening = std::uint32_t(scene.openings.size()),
             first_pane = std::uint32_t(scene.panes.size()), first_line = std::uint32_t(scene.lines.size());

  scene.ground_areas.push_back({{Vec3{sx - h * n[0], sy - h * n[1], 0},
                                 Vec3{ex - h * n[0], ey - h * n[1], 0},
                                 Vec3{ex + h * n[0], ey + h * n[1], 0},
                                 Vec3{sx + h * n[0], sy + h * n[1], 0}}});

  const bool wall_marked = marking.marks(wall.id);
  for (const LayerPiece& p : build_up.pieces) {
    BlockItem b;
    // The origin is subtracted in double before narrowing; at 500000 m a float can only step by
    // about 3 cm.
    for (std::size_t i = 0; i < 4; ++i)
      b.corners[i] = {float(p.corners[i][0] - origin_x), float(p.corners[i][1] - origin_y), float(p.bottom)};
    b.top = float(p.top);
    b.name = wall.id;
    b.plain = true;
    b.colour = layer_colour(p.kind, build_up.alternate);
    // Mixing only part of the way to the mark colour keeps the layers of a marked wall
    // distinguishable.
    if (wall_marked) b.colour = lerp_colour(b.colour, colours::mark, 0.64);
    scene.blocks.push_back(b);
  }
  // A wall without openings ends here and gets no wall_spans entry.
  if (openings.empty()) return;

  const float wall_height = std::max(float(wall.height), 0.001f);
  for (const Item* op : openings) {
    // Positions of the opening's ends along the wall; pb below pa means it was drawn against the
    // wall's direction.
    const float pa = (float(op->a.x - origin_x) - sx) * u[0] + (float(op->a.y - origin_y) - sy) * u[1];
    const float pb = (float(op->b.x - origin_x) - sx) * u[0] + (float(op->b.y - origin_y) - sy) * u[1];
    const float lo = std::max(0.0f, std::min(pa, pb)), hi = std::min(L, std::max(pa, pb));
    const float bottom0 = std::max(float(op->sill), 0.0f);
    const float top0 = std::min(bottom0 + float(op->height), wall_height);
    // Clamping can leave nothing: a sill at 2.6 in a 2.5 m wall puts the top below the bottom, and
    // the opening is skipped.
    if (!(top0 - bottom0 > tiny) || !(hi - lo > tiny)) continue;

    auto found = build_up.details.find(op->id);
    std::optional<OpeningDetail> detail;
    if (found != build_up.details.end()) detail = found->second;
    // Without a detail the frame sits on the wall axis, at most 5.5 cm deep to either side and
    // never beyond the wall's faces, with no inset.
    const float F = detail ? float((*detail)[0]) : 0.0f;
    const float d = detail ? float((*detail)[1]) : std::min(h, 0.055f);
    const float inset = detail ? float((*detail)[2]) : 0.0f;

    const float left = lo + inset, right = hi - inset, bottom = bottom0 + inset, top = top0 - inset;
    // Frame width, scaled down for small openings: 1 m by 1.2 m gives the full 0.065, while 0.2 by
    // 0.2 gives 0.038.
    const float w = std::min({0.19f * (top - bottom), 0.2f * (right - left), 0.065f});
    const Vec3 o{sx + F * n[0], sy + F * n[1], 0};
    const bool marked = marking.marks(op->id);
    const bool window = op->kind == Kind::window;
    const Rgb frame = marked ? colours::mark : window ? colours::window_frame : colours::door_frame;
    const auto op_block = std::uint32_t(scene.blocks.size());
    const auto op_line = scene.lines.size(), op_pane = scene.panes.size();
    auto block = [&](float ua, float ub, float na, float nb, float za, float zb, Rgb c) {
      add_frame_block(scene, o, u, n, {ua, ub}, {na, nb}, {za, zb}, c);
    };

    block(left, left + w, -d, d, bottom, top, frame);
    block(right - w, right, -d, d, bottom, top, frame);
    // The head fits between the jambs, so the frame pieces touch without overlapping.
    block(left + w, right - w, -d, d, top - w, top, frame);
    if (window) {
      block(left + w, right - w, -d, d, bottom, bottom + w, frame);
      // Windows reaching down to the floor get no sill board. With a detail, subtracting F undoes
      // the shift of o, so the board is measured from the wall axis: F 0.1 and h 0.2 give 0.136
      // here, 0.236 from the axis.
      if (bottom > 0.04f) {
        if (!detail)
          block(left, right, -h - 0.036f, -h, bottom - 0.035f, bottom, colours::sill_board);
        else
          block(lo + float((*detail)[4]),
                hi - float((*detail)[4]),
                -h - float((*detail)[3]) - F,
                h + 0.036f - F,
                bottom0,
                bottom,
                colours::sill_board);
      }
      // Number of glazing fields, each at most 1.3 m wide until the cap of 20: a width of 2.8
      // gives 3 fields and two bars.
      const int k = std::clamp(int(std::ceil((right - left) / 1.3f)), 1, 20);
      const float inner = (right - w) - (left + w);
      for (int j = 1; j < k; ++j) {
        float c = (left + w) + float(j) * inner / float(k);
        block(c - 0.43f * w, c + 0.43f * w, -d, d, bottom + w, top - w, frame);
      }
      GlassPane pane;
      pane.corners = {at(o, u, n, left + w, 0, bottom + w),
                      at(o, u, n, right - w, 0, bottom + w),
                      at(o, u, n, right - w, 0, top - w),
                      at(o, u, n, left + w, 0, top - w)};
      pane.marked = marked;
      scene.panes.push_back(pane);
    } else {
      const float dl = std::min(h, 0.024f);
      const Rgb leaf = marked ? colours::door_leaf_marked : colours::door_leaf;
      block(left + w, right - w, -dl, dl, bottom, top - w, leaf);
      // The handle sits at 49% of the leaf height, of which at most 2 m count, so at most 0.98 m
      // above the leaf's lower edge.
      const float zh = bottom + 0.49f * std::min(top - w - bottom, 2.0f);
      const float W = (right - w) - (left + w);
      const bool reversed = pb < pa;
      // The handle is a tenth of the leaf width in from one side; drawing the door the other way
      // moves it to the opposite side. The lever points towards the middle of the leaf in both
      // cases.
      const float ul = reversed ? (left + w) + 0.1f * W : (right - w) - 0.1f * W;
      const float reach = 0.18f * std::min(W, 0.74f);
      const std::array<float, 2> lever = reversed ? std::array<float, 2>{ul - 0.02f, ul + reach}
                                                  : std::array<float, 2>{ul - reach, ul + 0.02f};
      const Rgb line_colour = lerp_colour(leaf, colours::shade_target, 0.17);
      for (float sigma : {-1.0f, 1.0f}) {
        // Lines lie 1 mm in front of the leaf, so they do not coincide with its surface.
        const float f = sigma * (dl + 0.001f);
        for (int j = 1; j <= 4; ++j) {
          float along = (left + w) + float(j) * W / 5;
          LineItem line;
          line.start = at(o, u, n, along, f, bottom);
          line.end = at(o, u, n, along, f, top - w);
          line.width = 0.72f;
          line.colour = line_colour;
          scene.lines.push_back(line);
        }
        const float g = f + 0.04f * sigma;
        // On the negative side g is below f; without min and max the block would be dropped as a
        // reversed range.
        block(ul - 0.018f,
              ul + 0.018f,
              std::min(f, g),
              std::max(f, g),
              zh - 0.025f,
              zh + 0.025f,
              colours::handle);
        block(lever[0], lever[1], g - 0.012f, g + 0.012f, zh - 0.014f, zh + 0.014f, colours::handle);
      }
    }
    // The helpers leave names unset, so the opening's id is written over its whole range once it
    // is complete.
    for (std::size_t i = op_block; i < scene.blocks.size(); ++i) scene.blocks[i].name = op->id;
    for (std::size_t i = op_line; i < scene.lines.size(); ++i) scene.lines[i].name = op->id;
    for (std::size_t i = op_pane; i < scene.panes.size(); ++i) scene.panes[i].name = op->id;
    // The shape key does not include marking, so a marked opening, coloured differently, must not
    // be recorded under the key of an unmarked one.
    if (scene.blocks.size() > op_block && !marked) {
      OpeningRef ref;
      ref.axis_x = u[0];
      ref.axis_y = u[1];
      ref.shape = opening_shape_key(*op, h, detail);
      // Flips the key's top bit, since a door drawn in reverse has its handle on the other side
      // and differs in shape.
      if (op->kind == Kind::door && pb < pa) ref.shape -= 0x8000000000000000ull;
      ref.first = op_block;
      ref.end = std::uint32_t(scene.blocks.size());
      ref.name = op->id;
      scene.openings.push_back(ref);
    }
  }
  // Half-open index ranges from the counts taken at the start; the block range includes the wall's
  // layers.
  scene.wall_spans.push_back({first_block,
                              first_opening,
                              first_pane,
                              first_line,
                              std::uint32_t(scene.blocks.size()),
                              std::uint32_t(scene.openings.size()),
                              std::uint32_t(scene.panes.size()),
                              std::uint32_t(scene.lines.size()),
                              wall.id});
}

}  // namespace ortval::raum
