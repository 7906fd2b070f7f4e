/*
 * Pairs the elements of two reference models by key and turns each pair's differences into a row
 * of flags, notes and an offset. Shapes come first, compared relative to each element's own centre
 * and axes, so a body that was merely moved still counts as the same. Positions follow, each side
 * mapped through the alignment of its own source slot, and the shape result decides which points
 * the offset is measured between. Type and listed properties come last. One tolerance in metres
 * serves the geometric tests and the length comparison.
 */
#include "ortval-plan/src/daten/referenzen/vergleich/comparison.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <unordered_map>

#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/referenzen/lage.hpp"

namespace ortval::referenzen {
namespace {

double distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}
double norm(const Vec3& v) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
Vec3 sub(const Vec3& a, const Vec3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Decimal comma in every number of the notes.
std::string fixed(double v, int decimals, bool sign = false) {
  return grundlage::text::decimal_comma(v, decimals, grundlage::text::Zeros::keep, sign);
}

std::string size_text(const Vec3& s) {
  return fixed(s[0] * 1000, 1) + " × " + fixed(s[1] * 1000, 1) + " × " + fixed(s[2] * 1000, 1) + " mm";
}

std::string value_text_of(const PropertyValue* v) {
  if (!v) return "–";
  switch (v->kind) {
    case PropertyValue::Kind::length:
      return fixed(v->number * 1000, 2) + " mm";
    case PropertyValue::Kind::number:
      return fixed(v->number, 5);
    case PropertyValue::Kind::text:
      return v->text;
  }
  return {};
}

// Values of different kinds never match, even when their numbers agree. Only lengths use t: at 1
// mm, 2.5 m and 2.5008 m are equal, while the plain numbers 0.24 and 0.2401 differ because their
// limit is fixed.
bool values_equal(const PropertyValue& a, const PropertyValue& b, double t) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case PropertyValue::Kind::length:
      return std::fabs(a.number - b.number) <= t;
    case PropertyValue::Kind::number:
      return std::fabs(a.number - b.number) <= 1e-8;
    case PropertyValue::Kind::text:
      return a.text == b.text;
  }
  return false;
}

// Index of the grid cell of width t that holds v; t must be above zero. Casting a double beyond
// the 64-bit range is undefined, so far values are pinned to the end cells. NaN goes to cell 0,
// where the later distance test still rejects it.
std::int64_t cell_of(double v, double t) {
  double c = std::floor(v / t);
  if (std::isnan(c)) return 0;
  if (c >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (c <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(c);
}

// Multiplying after each xor makes the order of the indices count. A collision costs only time, as
// the map still compares the whole triple.
struct CellHash {
  std::size_t operator()(const std::array<std::int64_t, 3>& c) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int64_t v : c) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

// Moves to a neighbouring cell without signed overflow: an outward step from a pinned end cell
// stays there, and that cell is merely searched again.
std::int64_t step(std::int64_t c, int d) {
  if (d > 0 && c == std::numeric_limits<std::int64_t>::max()) return c;
  if (d < 0 && c == std::numeric_limits<std::int64_t>::min()) return c;
  return c + d;
}

// When the projection a + v·ab + w·ac falls inside the triangle, the distance to the plane counts,
// otherwise the distance to the nearest edge; a triangle with almost no area has only its edges.
// For a (0, 0, 0), b (1, 0, 0), c (0, 1, 0) and p (0.25, 0.25, 0.5), v and w are 0.25 and the
// result is 0.5.
double point_triangle_distance(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  Vec3 n = cross(ab, ac);
  double nn = dot(n, n);
  if (nn > 1e-22) {
    // Barycentric parameters of the projection.
    double d00 = dot(ab, ab), d01 = dot(ab, ac), d11 = dot(ac, ac), d20 = dot(ap, ab), d21 = dot(ap, ac);
    double den = d00 * d11 - d01 * d01;
    if (den != 0) {
      double v = (d11 * d20 - d01 * d21) / den, w = (d00 * d21 - d01 * d20) / den;
      if (v >= 0 && w >= 0 && v + w <= 1) return std::fabs(dot(ap, n)) / std::sqrt(nn);
    }
  }
  auto edge = [&](const Vec3& s, const Vec3& e) {
    Vec3 se = sub(e, s);
    // The lower bound avoids a division by zero on an edge of no length; u is then 0 and the
    // distance runs to s.
    double len2 = std::max(dot(se, se), 1e-24);
    double u = std::clamp(dot(sub(p, s), se) / len2, 0.0, 1.0);
    return distance(p, {s[0] + u * se[0], s[1] + u * se[1], s[2] + u * se[2]});
  };
  return std::min({edge(a, b), edge(b, c), edge(c, a)});
}

// Expresses a point in model coordinates relative to the element's centre and axes.
// surface_covered converts triangles this way but takes the vertices as they are, since it treats
// them as local already.
Vec3 to_local(const ReferenceElement& e, const Vec3& q) {
  ElementFrame f = e.placement.value_or(ElementFrame{});
  Vec3 d = sub(q, e.centre);
  return {dot(d, f.x_axis), dot(d, f.y_axis), dot(d, f.z_axis)};
}

// Every test point of e (vertices, then triangle centroids) within t of f's surface.
bool surface_covered(const ReferenceElement& e, const ReferenceElement& f, double t) {
  if (f.triangles.empty()) return e.vertices.empty() && e.triangles.empty();
  std::vector<std::array<Vec3, 3>> local;
  local.reserve(f.triangles.size());
  for (const auto& tri : f.triangles)
    local.push_back({to_local(f, tri[0]), to_local(f, tri[1]), to_local(f, tri[2])});
  auto near = [&](const Vec3& p) {
    for (const auto& tri : local)
      if (point_triangle_distance(p, tri[0], tri[1], tri[2]) <= t) return true;
    return false;
  };
  for (const Vec3& v : e.vertices)
    if (!near(v)) return false;
  // Corners alone miss a face that spans a notch in f while its vertices lie on f; the centroid
  // can reveal it.
  for (const auto& tri : e.triangles) {
    Vec3 c;
    for (int k = 0; k < 3; ++k) c[k] = (tri[0][k] + tri[1][k] + tri[2][k]) / 3;
    if (!near(to_local(e, c))) return false;
  }
  return true;
}

// Size, volume and area can only rule a match out; vertices and then surfaces can confirm it.
// Limits are written as !(x <= limit) so that NaN counts as a difference.
bool same_shape(const ReferenceElement& a, const ReferenceElement& b, double t) {
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(a.size[k] - b.size[k]) <= t)) return false;
  // A closed body and an open one are not the same shape; two open ones are compared by their surfaces.
  if (a.volume.has_value() != b.volume.has_value()) return false;
  // Moving the whole surface by t changes the volume by about area times t: 10 m² at 1 mm allow
  // 0.01 m³.
  if (a.volume && !(std::fabs(*a.volume - *b.volume) <= std::max(a.area, b.area) * t)) return false;
  if (!(std::fabs(a.area - b.area) <= std::max(norm(a.size), norm(b.size)) * 8 * t)) return false;
  if (a.vertices.size() == b.vertices.size()) {
    bool pairwise = true;
    for (std::size_t i = 0; pairwise && i < a.vertices.size(); ++i)
      pairwise = distance(a.vertices[i], b.vertices[i]) <= t;
    if (pairwise) return true;
  }
  if (points_covered(a.vertices, b.vertices, t) && points_covered(b.vertices, a.vertices, t)) return true;
  // Above a million triangle pairs the costly surface test is left out and the shape counts as
  // changed: 1000 × 1000 is still tested, 1001 × 1000 is not.
  if (static_cast<double>(a.triangles.size()) * static_cast<double>(b.triangles.size()) > 1e6) return false;
  return surface_covered(a, b, t) && surface_covered(b, a, t);
}

// Axes are directions, so the origin is cleared and only the turn of the alignment acts on them.
Vec3 turned(const Alignment& al, const Vec3& v) {
  Alignment turn = al;
  turn.origin = {0, 0, 0};
  return place_in_project(turn, v);
}

bool bodiless_structure(const std::string& cls) {
  return cls == "IFCBUILDINGSTOREY" || cls == "IFCOPENINGELEMENT" || cls == "IFCBUILDING" || cls == "IFCSITE";
}

// Sort key, lowest first. The first matching test wins, so Moved with NoMesh (0x44) gives 0, New
// with NoMesh (0x41) gives 2, NoMesh alone 3 and an unchanged row 4.
int rank(ChangeFlags c) {
  using namespace change;
  if (c & Moved) return 0;
  if (c & (Reshaped | Retyped | Revalued)) return 1;
  if (c & (New | Removed)) return 2;
  if (c) return 3;
  return 4;
}

}  // namespace

std::string property_value_text(const PropertyValue* value) {
  return value_text_of(value);
}

std::string difference_label(DifferenceFlags changes) {
  // The index is the bit number of the flag in namespace change, so both must keep the same order:
  // 0x0C gives "Lage · Form".
  static constexpr const char* labels[] = {"Neu", "Entfallen", "Lage", "Form", "Typ", "Werte", "Ohne Netz"};
  std::string out;
  for (int bit = 0; bit < 7; ++bit)
    if (changes & (1u << bit)) out += (out.empty() ? "" : " · ") + std::string(labels[bit]);
  return out.empty() ? "Gleich" : out;
}

bool points_covered(const std::vector<Vec3>& p, const std::vector<Vec3>& q, double t) {
  if (p.empty()) return true;
  if (q.empty()) return false;
  std::unordered_map<std::array<std::int64_t, 3>, std::vector<std::size_t>, CellHash> grid;
  grid.reserve(q.size());
  for (std::size_t i = 0; i < q.size(); ++i)
    grid[{cell_of(q[i][0], t), cell_of(q[i][1], t), cell_of(q[i][2], t)}].push_back(i);
  for (const Vec3& v : p) {
    std::array<std::int64_t, 3> c{cell_of(v[0], t), cell_of(v[1], t), cell_of(v[2], t)};
    bool covered = false;
    // Points within t of each other differ by at most one cell per axis, so 27 cells suffice. With
    // t at 1 mm, x 0.0029 lies in cell 2 and x 0.0031 in cell 3; searching v's own cell alone
    // would miss the pair.
    for (int dx = -1; dx <= 1 && !covered; ++dx)
      for (int dy = -1; dy <= 1 && !covered; ++dy)
        for (int dz = -1; dz <= 1 && !covered; ++dz) {
          auto it = grid.find({step(c[0], dx), step(c[1], dy), step(c[2], dz)});
          if (it == grid.end()) continue;
          for (std::size_t i : it->second)
            if (distance(v, q[i]) <= t) {
              covered = true;
              break;
            }
        }
    if (!covered) return false;
  }
  return true;
}

std::vector<ComparisonRow> compare_reference_models(const ReferenceModel& ma, const ReferenceModel& mb,
                                                    const References& references) {
  // The extra 1e-8 lets a difference exactly at the tolerance pass despite rounding, and keeps t
  // above zero at a tolerance of 0, since cell_of divides by it.
  const double t = references.tolerance_mm / 1000 + 1e-8;
  const Alignment align_a = source_alignment(references, 0), align_b = source_alignment(references, 1);
  std::set<std::string> keys;
  for (const auto& [k, e] : ma.elements) keys.insert(k);
  for (const auto& [k, e] : mb.elements) keys.insert(k);
  std::vector<ComparisonRow> rows;
  rows.reserve(keys.size());
  for (const std::string& key : keys) {
    auto ia = ma.elements.find(key), ib = mb.elements.find(key);
    const ReferenceElement* a = ia == ma.elements.end() ? nullptr : &ia->second;
    const ReferenceElement* b = ib == mb.elements.end() ? nullptr : &ib->second;
    ComparisonRow row;
    row.key = key;
    const ReferenceElement* named = b ? b : a;
    row.label = named->name.empty() ? named->ifc_class : named->name;
    if (!a || !b) {
      row.changes = !a ? change::New : change::Removed;
      if (named->triangles.empty()) row.changes |= change::NoMesh;
      rows.push_back(std::move(row));
      continue;
    }
    bool bodies = !a->triangles.empty() && !b->triangles.empty();
    bool shape_same = false;
    // Storeys, openings and the like without a mesh on either side get no flag; the class is taken
    // from B.
    if (a->triangles.empty() && b->triangles.empty() && bodiless_structure(b->ifc_class)) {
    } else if (!bodies) {
      row.changes |= change::NoMesh;
      row.notes.push_back("Formvergleich unvollständig. Mindestens ein Körper fehlt.");
    } else {
      shape_same = same_shape(*a, *b, t);
      if (!shape_same) {
        row.changes |= change::Reshaped;
        row.notes.push_back("Form    " + size_text(a->size) + " → " + size_text(b->size));
      }
    }
    bool rotated = false;
    Vec3 d{0, 0, 0};
    if (a->placement && b->placement) {
      double diag = std::max(1.0, norm(a->size));
      const Vec3 ElementFrame::*axes[] = {
          &ElementFrame::x_axis, &ElementFrame::y_axis, &ElementFrame::z_axis};
      for (auto axis : axes) {
        // The gap between matching axes times the diagonal (at least 1 m) estimates how far the
        // element's end swings. For 5 m at 1 mm tolerance, a turn of 0.01° gives about 0.9 mm and
        // passes, 0.02° gives 1.7 mm and counts as turned.
        double e = distance(turned(align_a, (*a->placement).*axis), turned(align_b, (*b->placement).*axis));
        if (diag * e > t) {
          rotated = true;
          break;
        }
      }
      d = sub(place_in_project(align_b, b->placement->origin),
              place_in_project(align_a, a->placement->origin));
    }
    // For an unchanged, unturned body the centres replace the placement origins, because the
    // origin may sit elsewhere in a body that has not moved. This also gives an offset to pairs
    // without placements.
    if (bodies && shape_same && !rotated)
      d = sub(place_in_project(align_b, b->centre), place_in_project(align_a, a->centre));
    if (norm(d) > t || rotated) {
      row.changes |= change::Moved;
      row.notes.push_back("Δ XYZ   " + fixed(d[0] * 1000, 2, true) + " / " + fixed(d[1] * 1000, 2, true) +
                          " / " + fixed(d[2] * 1000, 2, true) + " mm" + (rotated ? " · gedreht" : ""));
    }
    row.offset = d;
    if (a->ifc_class != b->ifc_class || a->predefined_type != b->predefined_type) {
      row.changes |= change::Retyped;
      row.notes.push_back("Typ   " + a->ifc_class + " " + a->predefined_type + " → " + b->ifc_class + " " +
                          b->predefined_type);
    }
    for (const std::string& name : references.properties) {
      auto pa = a->properties.find(name), pb = b->properties.find(name);
      const PropertyValue* va = pa == a->properties.end() ? nullptr : &pa->second;
      const PropertyValue* vb = pb == b->properties.end() ? nullptr : &pb->second;
      if (!va && !vb) continue;
      if (va && vb && values_equal(*va, *vb, t)) continue;
      row.changes |= change::Revalued;
      row.notes.push_back(name + "   " + value_text_of(va) + " → " + value_text_of(vb));
    }
    rows.push_back(std::move(row));
  }
  // Being stable, the sort leaves rows of equal rank in the key order of the set.
  std::stable_sort(rows.begin(), rows.end(), [](const ComparisonRow& x, const ComparisonRow& y) {
    return rank(x.changes) < rank(y.changes);
  });
  return rows;
}

void refresh_comparison(const References& references,
                        const std::array<std::optional<ReferenceModel>, 2>& models,
                        std::vector<ComparisonRow>& rows, std::string& selected_key, bool& isolate) {
  rows = models[0] && models[1] ? compare_reference_models(*models[0], *models[1], references)
                                : std::vector<ComparisonRow>{};
  // Either model having the key is enough, even when the other is not loaded and the rows are
  // empty.
  for (const auto& m : models)
    if (m && m->elements.contains(selected_key)) return;
  selected_key = rows.empty() ? std::string() : rows.front().key;
  isolate = false;
}

}  // namespace ortval::referenzen
