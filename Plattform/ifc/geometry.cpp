#include "Plattform/ifc/geometry.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "Geometriekern/src/koerper/ear_clipping.hpp"

#include "ifcpp/IFC4/include/IfcArbitraryClosedProfileDef.h"
#include "ifcpp/IFC4/include/IfcArbitraryOpenProfileDef.h"
#include "ifcpp/IFC4/include/IfcArbitraryProfileDefWithVoids.h"
#include "ifcpp/IFC4/include/IfcArcIndex.h"
#include "ifcpp/IFC4/include/IfcAxis2Placement2D.h"
#include "ifcpp/IFC4/include/IfcAxis2Placement3D.h"
#include "ifcpp/IFC4/include/IfcBoolean.h"
#include "ifcpp/IFC4/include/IfcBuildingElementProxy.h"
#include "ifcpp/IFC4/include/IfcCartesianPoint.h"
#include "ifcpp/IFC4/include/IfcCartesianPointList2D.h"
#include "ifcpp/IFC4/include/IfcCartesianPointList3D.h"
#include "ifcpp/IFC4/include/IfcCompositeCurveSegment.h"
#include "ifcpp/IFC4/include/IfcDirection.h"
#include "ifcpp/IFC4/include/IfcElement.h"
#include "ifcpp/IFC4/include/IfcEllipse.h"
#include "ifcpp/IFC4/include/IfcFeatureElementSubtraction.h"
#include "ifcpp/IFC4/include/IfcIndexedPolyCurve.h"
#include "ifcpp/IFC4/include/IfcLengthMeasure.h"
#include "ifcpp/IFC4/include/IfcLineIndex.h"
#include "ifcpp/IFC4/include/IfcObjectPlacement.h"
#include "ifcpp/IFC4/include/IfcParameterValue.h"
#include "ifcpp/IFC4/include/IfcPolygonalBoundedHalfSpace.h"
#include "ifcpp/IFC4/include/IfcPolyline.h"
#include "ifcpp/IFC4/include/IfcPositiveLengthMeasure.h"
#include "ifcpp/IFC4/include/IfcProductRepresentation.h"
#include "ifcpp/IFC4/include/IfcProject.h"
#include "ifcpp/IFC4/include/IfcReal.h"
#include "ifcpp/IFC4/include/IfcRelAggregates.h"
#include "ifcpp/IFC4/include/IfcRelVoidsElement.h"
#include "ifcpp/IFC4/include/IfcRepresentation.h"
#include "ifcpp/IFC4/include/IfcSweptDiskSolid.h"
#include "ifcpp/IFC4/include/IfcTrimmedCurve.h"

#include <memory>
#include <unordered_map>
#include <utility>

#include "carve/mesh.hpp"

namespace plattform::ifc {
// The meshes the evaluation builds from the same points and faces again, each a copy of the first: the
// items of a representation map are meshed anew for every mapped item that places them, and building a
// mesh costs many times what copying one does. Active while a model is evaluated, on its thread.
class MeshReuse {
 public:
  using MeshSet = carve::mesh::MeshSet<3>;
  using Point = MeshSet::vertex_t::vector_t;
  struct Entry {
    std::vector<Point> points;
    std::size_t faces{};
    std::vector<int> indices;
    bool avoid_cavities{};
    int seen = 0;
    std::unique_ptr<MeshSet> first;  // as built, untouched: from the second sighting on
  };
  // The entry for this input, counted as seen once more.
  Entry& entry(const std::vector<Point>& points, std::size_t faces, const std::vector<int>& indices,
               const carve::mesh::MeshOptions& opts) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ faces ^ (std::uint64_t{opts.opt_avoid_cavities} << 63);
    auto mix = [&h](std::uint64_t w) {
      h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
      h *= 0xff51afd7ed558ccdull;
    };
    for (const Point& p : points)
      for (double c : p.v) {
        std::uint64_t bits;
        std::memcpy(&bits, &c, sizeof bits);
        mix(bits);
      }
    for (int k : indices) mix(static_cast<std::uint32_t>(k));
    auto [from, to] = entries_.equal_range(h);
    for (auto it = from; it != to; ++it) {
      Entry& e = it->second;
      if (e.faces == faces && e.avoid_cavities == opts.opt_avoid_cavities && e.indices == indices &&
          same_points(e.points, points)) {
        ++e.seen;
        return e;
      }
    }
    Entry& e =
        entries_.emplace(h, Entry{points, faces, indices, opts.opt_avoid_cavities, 1, nullptr})->second;
    return e;
  }

 private:
  // Bit for bit: a copy stands for the very same input only.
  static bool same_points(const std::vector<Point>& a, const std::vector<Point>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Point)) == 0);
  }
  std::unordered_multimap<std::uint64_t, Entry> entries_;
};
inline thread_local MeshReuse* mesh_reuse = nullptr;
}  // namespace plattform::ifc

namespace plattform::ifc {
// Old edges to new ones while a mesh is copied, in place of Carve's node-based map (most of a copy's
// time): open addressing over at least twice the edges.
class EdgeCopies {
 public:
  using Edge = carve::mesh::Edge<3>;
  explicit EdgeCopies(std::size_t edges) {
    std::size_t slots = 16;
    while (slots < 2 * edges) slots *= 2;
    slots_.assign(slots, Slot{});
    mask_ = slots - 1;
  }
  void put(const Edge* from, Edge* to) {
    for (std::size_t at = hash(from);; at = (at + 1) & mask_) {
      Slot& s = slots_[at];
      if (!s.from || s.from == from) {
        s = {from, to};
        return;
      }
    }
  }
  // None for an edge not copied (yet).
  Edge* get(const Edge* from) const {
    for (std::size_t at = hash(from);; at = (at + 1) & mask_) {
      const Slot& s = slots_[at];
      if (!s.from) return nullptr;
      if (s.from == from) return s.to;
    }
  }

 private:
  struct Slot {
    const Edge* from = nullptr;
    Edge* to = nullptr;
  };
  std::size_t hash(const Edge* e) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(e) >> 4;
    return static_cast<std::size_t>(bits * 0x9E3779B97F4A7C15ull >> 20) & mask_;
  }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};
inline thread_local EdgeCopies* edge_copies = nullptr;
}  // namespace plattform::ifc

// Carve's copy of a face, its edges looked up in the flat table while a mesh is copied.
template <>
carve::mesh::Face<3>* carve::mesh::Face<3>::clone(
    const vertex_t* old_base, vertex_t* new_base,
    std::unordered_map<const edge_t*, edge_t*>& edge_map) const {
  plattform::ifc::EdgeCopies* copies = plattform::ifc::edge_copies;
  Face* r = new Face(*this);
  edge_t* e = edge;
  edge_t* r_p = nullptr;
  edge_t* r_e = nullptr;
  do {
    r_e = new edge_t(e->vert - old_base + new_base, r);
    if (copies)
      copies->put(e, r_e);
    else
      edge_map[e] = r_e;
    if (r_p) {
      r_p->next = r_e;
      r_e->prev = r_p;
    } else {
      r->edge = r_e;
    }
    r_p = r_e;
    if (e->rev) {
      edge_t* rev = nullptr;
      if (copies) {
        rev = copies->get(e->rev);
      } else if (auto found = edge_map.find(e->rev); found != edge_map.end()) {
        rev = found->second;
      }
      if (rev) {
        r_e->rev = rev;
        rev->rev = r_e;
      }
    }
    e = e->next;
  } while (e != edge);
  r_e->next = r->edge;
  r->edge->prev = r_e;
  return r;
}

// Carve's copy of a mesh: the same faces, edges and edge lists in the same order.
template <>
carve::mesh::Mesh<3>* carve::mesh::Mesh<3>::clone(const vertex_t* old_base, vertex_t* new_base) const {
  std::size_t edges = 0;
  for (const face_t* f : faces) edges += f->n_edges;
  plattform::ifc::EdgeCopies copies(edges);
  std::unordered_map<const edge_t*, edge_t*> unused;
  std::vector<face_t*> r_faces;
  std::vector<edge_t*> r_open_edges, r_closed_edges;
  r_faces.reserve(faces.size());
  plattform::ifc::EdgeCopies* const outer = std::exchange(plattform::ifc::edge_copies, &copies);
  for (const face_t* f : faces) r_faces.push_back(f->clone(old_base, new_base, unused));
  plattform::ifc::edge_copies = outer;
  for (const edge_t* e : closed_edges) {
    r_closed_edges.push_back(copies.get(e));
    r_closed_edges.back()->rev = copies.get(e->rev);
  }
  for (const edge_t* e : open_edges) r_open_edges.push_back(copies.get(e));
  return new Mesh(r_faces, r_open_edges, r_closed_edges, is_negative);
}

// Carve's construction of a mesh set from points and faces, with the copies above. (Defined before Carve's
// input builder instantiates it.)
template <>
carve::mesh::MeshSet<3>::MeshSet(const std::vector<vertex_t::vector_t>& points, size_t n_faces,
                                 const std::vector<int>& face_indices, const MeshOptions& opts) {
  plattform::ifc::MeshReuse::Entry* reused =
      plattform::ifc::mesh_reuse ? &plattform::ifc::mesh_reuse->entry(points, n_faces, face_indices, opts)
                                 : nullptr;
  if (reused && reused->first && !reused->first->vertex_storage.empty()) {
    // As clone() copies a mesh set: the same vertices, faces and edges in the same order.
    const MeshSet& first = *reused->first;
    vertex_storage = first.vertex_storage;
    meshes.reserve(first.meshes.size());
    for (const mesh_t* m : first.meshes)
      meshes.push_back(m->clone(first.vertex_storage.data(), vertex_storage.data()));
    for (mesh_t* m : meshes) m->meshset = this;
    return;
  }
  // Carve's own construction.
  vertex_storage.reserve(points.size());
  std::vector<face_t*> faces;
  faces.reserve(n_faces);
  for (size_t i = 0; i < points.size(); ++i) vertex_storage.push_back(vertex_t(points[i]));
  std::vector<vertex_t*> v;
  size_t p = 0;
  for (size_t i = 0; i < n_faces; ++i) {
    const size_t N = static_cast<size_t>(face_indices[p++]);
    v.clear();
    v.reserve(N);
    for (size_t j = 0; j < N; ++j) v.push_back(&vertex_storage[static_cast<size_t>(face_indices[p++])]);
    faces.push_back(new face_t(v.begin(), v.end()));
  }
  mesh_t::create(faces.begin(), faces.end(), meshes, opts);
  for (size_t i = 0; i < meshes.size(); ++i) meshes[i]->meshset = this;
  if (reused && reused->seen >= 2) reused->first.reset(clone());
}

#include "carve/input.hpp"

// Carve reserves a mesh builder's face list anew for every face it adds, to the exact new size, which
// copies the whole list each time: quadratic in the faces of a face set, most of the evaluation's time for
// the face sets of our own solids. The same faces, the list grown by doubling. (Declared before the
// evaluation's converters use it; no other part of the program instantiates them.)
template <>
inline void carve::input::PolyhedronData::addFace(std::vector<int>::const_iterator begin,
                                                  std::vector<int>::const_iterator end) {
  const auto n = static_cast<std::size_t>(std::distance(begin, end));
  if (faceIndices.capacity() < faceIndices.size() + n + 1)
    faceIndices.reserve(std::max(2 * faceIndices.capacity(), faceIndices.size() + n + 1));
  faceIndices.push_back(static_cast<int>(n));
  faceIndices.insert(faceIndices.end(), begin, end);
  ++faceCount;
}

#include "ifcpp/geometry/Carve/GeometryConverter.h"
#include "ifcpp/model/BuildingModel.h"
#include "ifcpp/reader/ReaderSTEP.h"

#include "Plattform/ifc/ifc.hpp"
#include "Plattform/ifc/solids.hpp"

// IFC++'s decoding of STEP argument texts; its header does not compile as C++23.
void decodeArgumentStrings(std::vector<std::string>& entity_arguments, std::vector<std::wstring>& args_out);

namespace plattform::ifc {

struct GeometryModel::Impl {
  std::unique_lock<std::mutex> lifetime;
  MeshReuse reuse;
  shared_ptr<BuildingModel> model;
  shared_ptr<GeometryConverter> converter;
  bool uncertain = true;
  // The void relations made for decoded products: the elements hold them only weakly.
  std::vector<shared_ptr<IfcRelVoidsElement>> decoded_voids;
  std::map<int, std::string> refused;  // products whose body our own tessellation could not make
  std::size_t tessellated = 0;
  std::optional<std::string> failure;
  std::vector<OwnMesh> stand_ins;
  // The openings of each element, taken from it before the evaluation, which would cut them with its
  // Booleans; `cut_openings` cuts them instead.
  std::vector<std::pair<shared_ptr<IfcElement>, std::vector<weak_ptr<IfcRelVoidsElement>>>> openings;
  std::set<const ProductShapeData*> opened;  // the shapes cut so far
  std::size_t opening_work = 0;
  void cut_openings(GeometryConverter& converter, const std::vector<int>* products);
};

namespace {
constexpr char kFileSchema[] = "FILE_SCHEMA";
// One model at a time, for its whole life: Carve keeps its tolerance in a global.
std::mutex model_mutex;

std::array<double, 3> ratios(const shared_ptr<IfcDirection>& d, std::array<double, 3> fallback) {
  if (!d || d->m_DirectionRatios.size() < 2) return fallback;
  std::array<double, 3> v{};
  for (std::size_t k = 0; k < 3 && k < d->m_DirectionRatios.size(); ++k)
    v[k] = d->m_DirectionRatios[k] ? d->m_DirectionRatios[k]->m_value : 0.0;
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(n > 1e-12)) return fallback;
  for (double& c : v) c /= n;
  return v;
}

std::array<double, 3> location(const shared_ptr<IfcCartesianPoint>& p) {
  std::array<double, 3> v{};
  if (p)
    for (std::size_t k = 0; k < 3 && k < p->m_Coordinates.size(); ++k)
      v[k] = p->m_Coordinates[k] ? p->m_Coordinates[k]->m_value : 0.0;
  return v;
}

shared_ptr<IfcCartesianPoint> make_point(std::span<const double> coordinates) {
  auto point = std::make_shared<IfcCartesianPoint>();
  for (double c : coordinates) point->m_Coordinates.push_back(std::make_shared<IfcLengthMeasure>(c));
  return point;
}

// The axes of a placement: x from the reference direction made normal to z, y = z × x.
struct Frame {
  std::array<double, 3> origin, x, y, z;
};
Frame frame_of(const std::array<double, 3>& origin, std::array<double, 3> z, std::array<double, 3> ref) {
  double d = ref[0] * z[0] + ref[1] * z[1] + ref[2] * z[2];
  std::array<double, 3> x{ref[0] - d * z[0], ref[1] - d * z[1], ref[2] - d * z[2]};
  double n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  if (!(n > 1e-12)) {
    x = std::fabs(z[0]) < 0.9 ? std::array<double, 3>{1, 0, 0} : std::array<double, 3>{0, 1, 0};
    d = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
    x = {x[0] - d * z[0], x[1] - d * z[1], x[2] - d * z[2]};
    n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  }
  for (double& c : x) c /= n;
  std::array<double, 3> y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  return {origin, x, y, z};
}

// The evaluation draws a trimmed ellipse whole; the arc between its trims becomes a polyline basis (at least
// 64 chords a turn, as an arc carries no segment count of its own), which
// the evaluation takes as it is.
void trim_ellipses(BuildingModel& model, int vertices_per_circle) {
  double angle_factor = 1.0;
  if (auto units = model.getUnitConverter(); units && units->getAngularUnit() != UnitConverter::UNDEFINED)
    angle_factor = units->getAngleInRadiantFactor();
  for (const auto& [number, entity] : model.getMapIfcEntities()) {
    auto curve = entity_as<IfcTrimmedCurve>(entity);
    if (!curve) continue;
    auto ellipse = dynamic_pointer_cast<IfcEllipse>(curve->m_BasisCurve);
    if (!ellipse || !ellipse->m_SemiAxis1 || !ellipse->m_SemiAxis2) continue;
    const double a = ellipse->m_SemiAxis1->m_value, b = ellipse->m_SemiAxis2->m_value;
    if (!(a > 0) || !(b > 0)) continue;
    Frame f{};
    bool planar = true;
    if (auto p2 = dynamic_pointer_cast<IfcAxis2Placement2D>(ellipse->m_Position)) {
      f = frame_of(location(p2->m_Location), {0, 0, 1}, ratios(p2->m_RefDirection, {1, 0, 0}));
    } else if (auto p3 = dynamic_pointer_cast<IfcAxis2Placement3D>(ellipse->m_Position)) {
      f = frame_of(
          location(p3->m_Location), ratios(p3->m_Axis, {0, 0, 1}), ratios(p3->m_RefDirection, {1, 0, 0}));
      planar = false;
    } else {
      continue;
    }
    // A trim as the ellipse's parameter: a parameter value wins, else a point's angle in the ellipse.
    auto parameter = [&](const std::vector<shared_ptr<IfcTrimmingSelect>>& trims) -> std::optional<double> {
      for (const auto& t : trims)
        if (auto v = dynamic_pointer_cast<IfcParameterValue>(t)) return v->m_value * angle_factor;
      for (const auto& t : trims)
        if (auto p = dynamic_pointer_cast<IfcCartesianPoint>(t)) {
          const auto q = location(p);
          const double d[3] = {q[0] - f.origin[0], q[1] - f.origin[1], q[2] - f.origin[2]};
          const double u = d[0] * f.x[0] + d[1] * f.x[1] + d[2] * f.x[2];
          const double v = d[0] * f.y[0] + d[1] * f.y[1] + d[2] * f.y[2];
          return std::atan2(v / b, u / a);
        }
      return std::nullopt;
    };
    const auto t1 = parameter(curve->m_Trim1), t2 = parameter(curve->m_Trim2);
    if (!t1 || !t2) continue;
    const bool forward = !curve->m_SenseAgreement || curve->m_SenseAgreement->m_value;
    constexpr double kTurn = 2 * M_PI;
    double span = std::fmod(forward ? *t2 - *t1 : *t1 - *t2, kTurn);
    if (span < 0) span += kTurn;
    if (span <= 1e-12) span = kTurn;
    const int steps =
        std::max(2, static_cast<int>(std::ceil(span / kTurn * std::max(vertices_per_circle, 64))));
    auto polyline = std::make_shared<IfcPolyline>();
    for (int k = 0; k <= steps; ++k) {
      const double t = *t1 + (forward ? 1 : -1) * span * k / steps;
      const double u = a * std::cos(t), v = b * std::sin(t);
      double c[3];
      for (int d = 0; d < 3; ++d) c[d] = f.origin[d] + u * f.x[d] + v * f.y[d];
      polyline->m_Points.push_back(make_point(std::span<const double>(c, planar ? 2 : 3)));
    }
    curve->m_BasisCurve = polyline;
    curve->m_Trim1.clear();
    curve->m_Trim2.clear();
    curve->m_SenseAgreement.reset();
  }
}

// The evaluation knows no indexed poly curve: each becomes a polyline through its points, an arc segment
// through the circle of its three points (at least 64 chords a turn), wherever a profile, a composite
// curve, a swept disk or a polygonal bounded half-space uses one.
// The top-level commas of a record's attribute list and its closing parenthesis, as offsets into the
// record; none when the list does not close.
std::optional<std::vector<std::size_t>> attribute_breaks(std::string_view record, std::size_t open) {
  std::vector<std::size_t> breaks;
  int depth = 0;
  for (std::size_t k = open; k < record.size(); ++k) {
    const char c = record[k];
    if (c == '\'') {
      for (++k; k < record.size(); ++k)
        if (record[k] == '\'') {
          if (k + 1 < record.size() && record[k + 1] == '\'') {
            ++k;
            continue;
          }
          break;
        }
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        breaks.push_back(k);
        return breaks;
      }
    } else if (c == ',' && depth == 1) {
      breaks.push_back(k);
    }
  }
  return std::nullopt;
}

// Each record of the two classes with as many attributes gets its attribute `drop` (zero-based) written as
// `with`, or left out when `with` is empty and it is the last; `keep` decides from the attribute's text.
template <class Keep>
void rewrite_attribute(std::string& text, std::initializer_list<std::string_view> classes, std::size_t count,
                       std::size_t drop, std::string_view with, Keep keep) {
  std::string out;
  std::size_t from = 0;
  Scanner scanner(text);
  Record rec;
  while (scanner.next(rec) == Scanner::Step::record) {
    std::string upper(rec.name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::find(classes.begin(), classes.end(), upper) == classes.end()) continue;
    const std::size_t open = rec.text.find('(', rec.text.find(rec.name) + rec.name.size());
    if (open == std::string_view::npos) continue;
    const auto breaks = attribute_breaks(rec.text, open);
    if (!breaks || breaks->size() != count) continue;
    const std::size_t begin = drop == 0 ? open : (*breaks)[drop - 1], end = (*breaks)[drop];
    if (keep(rec.text.substr(begin + 1, end - begin - 1))) continue;
    const auto at = static_cast<std::size_t>(rec.text.data() - text.data());
    if (with.empty()) {
      out.append(text, from, at + begin - from);
    } else {
      out.append(text, from, at + begin + 1 - from);
      out += with;
    }
    from = at + end;
  }
  if (from == 0) return;
  out.append(text, from);
  text = std::move(out);
}

// Whether the text names the class anywhere, in any letter case: a pass over the records or entities of a
// class the text never names has nothing to do, and each costs a good part of a large file's reading.
bool mentions(std::string_view text, std::string_view upper_name) {
  // Horspool's search over letters folded to upper case, its shifts in a table by byte.
  const std::size_t m = upper_name.size();
  if (m == 0) return true;
  if (text.size() < m) return false;
  auto fold = [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
  };
  std::array<std::size_t, 256> shift;
  shift.fill(m);
  for (std::size_t k = 0; k + 1 < m; ++k) {
    const auto c = static_cast<unsigned char>(upper_name[k]);
    shift[c] = m - 1 - k;
    if (c >= 'A' && c <= 'Z') shift[c - 'A' + 'a'] = m - 1 - k;
  }
  const auto last = static_cast<unsigned char>(upper_name[m - 1]);
  for (std::size_t at = 0; at + m <= text.size();) {
    const auto c = static_cast<unsigned char>(text[at + m - 1]);
    if (fold(c) == last) {
      std::size_t k = 0;
      while (k + 1 < m &&
             fold(static_cast<unsigned char>(text[at + k])) == static_cast<unsigned char>(upper_name[k]))
        ++k;
      if (k + 1 == m) return true;
    }
    at += shift[c];
  }
  return false;
}

// IFC4X3 added TagList to the point lists; IFC++ knows them with their coordinates alone and drops a record
// with the second attribute, so the copy it reads gets them without it.
void drop_point_list_tags(std::string& text) {
  rewrite_attribute(
      text, {"IFCCARTESIANPOINTLIST2D", "IFCCARTESIANPOINTLIST3D"}, 2, 1, "", [](std::string_view) {
        return false;
      });
}

// The first IFC4 layout of a triangulated face set ends with the normals' index triples where the later one
// has the point index list; IFC++ reads the later one and drops the record. The normals play no part in
// the body.
void drop_normal_index(std::string& text) {
  rewrite_attribute(text, {"IFCTRIANGULATEDFACESET"}, 5, 4, "$", [](std::string_view attribute) {
    const auto first = attribute.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || attribute[first] != '(') return true;
    const auto second = attribute.find_first_not_of(" \t\r\n", first + 1);
    return second == std::string_view::npos || attribute[second] != '(';
  });
}

// Segments of an indexed poly curve as written: an arc's three indices or a line's two or more.
struct IndexSegment {
  bool arc{};
  std::vector<int> indices;
};
using SegmentMap = std::map<int, std::vector<IndexSegment>>;

shared_ptr<IfcPolyline> polyline_of(const shared_ptr<IfcIndexedPolyCurve>& curve,
                                    const std::vector<IndexSegment>& segments) {
  std::vector<std::vector<double>> points;
  std::size_t dimension = 2;
  if (auto list = dynamic_pointer_cast<IfcCartesianPointList2D>(curve->m_Points)) {
    for (const auto& p : list->m_CoordList) {
      auto& q = points.emplace_back();
      for (const auto& c : p) q.push_back(c ? c->m_value : 0.0);
    }
  } else if (auto list3 = dynamic_pointer_cast<IfcCartesianPointList3D>(curve->m_Points)) {
    dimension = 3;
    for (const auto& p : list3->m_CoordList) {
      auto& q = points.emplace_back();
      for (const auto& c : p) q.push_back(c ? c->m_value : 0.0);
    }
  } else {
    return nullptr;
  }
  for (auto& p : points)
    if (p.size() != dimension) return nullptr;
  using V = std::array<double, 3>;
  auto at = [&](int index) -> std::optional<V> {
    if (index < 1 || static_cast<std::size_t>(index) > points.size()) return std::nullopt;
    const auto& p = points[index - 1];
    return V{p[0], p[1], dimension == 3 ? p[2] : 0.0};
  };
  std::vector<V> out;
  auto add = [&](const V& v) {
    if (out.empty() || out.back() != v) out.push_back(v);
  };
  if (segments.empty()) {
    for (std::size_t k = 1; k <= points.size(); ++k) add(*at(static_cast<int>(k)));
  }
  for (const auto& segment : segments) {
    if (!segment.arc) {
      for (int i : segment.indices) {
        auto p = at(i);
        if (!p) return nullptr;
        add(*p);
      }
    } else {
      if (segment.indices.size() != 3) return nullptr;
      auto a = at(segment.indices[0]), b = at(segment.indices[1]), c = at(segment.indices[2]);
      if (!a || !b || !c) return nullptr;
      // The circle through a, b and c in their plane: centre a + s u + t v with u = b - a, v = c - a.
      const V u{(*b)[0] - (*a)[0], (*b)[1] - (*a)[1], (*b)[2] - (*a)[2]};
      const V v{(*c)[0] - (*a)[0], (*c)[1] - (*a)[1], (*c)[2] - (*a)[2]};
      auto dot = [](const V& x, const V& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
      const double uu = dot(u, u), vv = dot(v, v), uv = dot(u, v), det = 2 * (uu * vv - uv * uv);
      if (!(std::fabs(det) > 1e-18 * uu * vv)) {  // collinear: a straight segment
        add(*a);
        add(*b);
        add(*c);
        continue;
      }
      const double s = vv * (uu - uv) / det, t = uu * (vv - uv) / det;
      V centre{};
      for (int d = 0; d < 3; ++d) centre[d] = (*a)[d] + s * u[d] + t * v[d];
      V x{}, y{};
      for (int d = 0; d < 3; ++d) x[d] = (*a)[d] - centre[d];
      const double r = std::sqrt(dot(x, x));
      // y: in the plane, normal to x, towards b's side of the start.
      const V n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      y = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2], n[0] * x[1] - n[1] * x[0]};
      const double ny = std::sqrt(dot(y, y));
      for (int d = 0; d < 3; ++d) y[d] *= r / ny;
      auto angle = [&](const V& p) {
        const V q{p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        double w = std::atan2(dot(q, y), dot(q, x));
        return w < 0 ? w + 2 * M_PI : w;
      };
      const double end = angle(*c);  // b lies between 0 and end by the choice of y
      const int steps = std::max(2, static_cast<int>(std::ceil(end / (2 * M_PI) * 64)));
      for (int k = 0; k <= steps; ++k) {
        const double w = end * k / steps;
        V p{};
        for (int d = 0; d < 3; ++d) p[d] = centre[d] + std::cos(w) * x[d] + std::sin(w) * y[d];
        add(k == 0 ? *a : k == steps ? *c : p);
      }
    }
  }
  if (out.size() < 2) return nullptr;
  auto polyline = std::make_shared<IfcPolyline>();
  for (const V& p : out)
    polyline->m_Points.push_back(make_point(std::span<const double>(p.data(), dimension)));
  return polyline;
}

void replace_indexed_curves(BuildingModel& model, const SegmentMap& segments) {
  std::map<const IfcIndexedPolyCurve*, shared_ptr<IfcPolyline>> made;
  auto replaced = [&](auto& curve) {
    auto indexed = dynamic_pointer_cast<IfcIndexedPolyCurve>(curve);
    if (!indexed) return;
    auto [it, added] = made.try_emplace(indexed.get());
    if (added) {
      const auto found = segments.find(indexed->m_entity_id);
      it->second =
          polyline_of(indexed, found != segments.end() ? found->second : std::vector<IndexSegment>{});
    }
    if (it->second) curve = it->second;
  };
  for (const auto& [number, entity] : model.getMapIfcEntities()) {
    if (auto closed = entity_as<IfcArbitraryClosedProfileDef>(entity)) {
      replaced(closed->m_OuterCurve);
      if (auto voids = dynamic_pointer_cast<IfcArbitraryProfileDefWithVoids>(entity))
        for (auto& inner : voids->m_InnerCurves) replaced(inner);
    } else if (auto open = entity_as<IfcArbitraryOpenProfileDef>(entity)) {
      replaced(open->m_Curve);
    } else if (auto segment = entity_as<IfcCompositeCurveSegment>(entity)) {
      replaced(segment->m_ParentCurve);
    } else if (auto disk = entity_as<IfcSweptDiskSolid>(entity)) {
      replaced(disk->m_Directrix);
    } else if (auto half = entity_as<IfcPolygonalBoundedHalfSpace>(entity)) {
      replaced(half->m_PolygonalBoundary);
    }
  }
}

// IFC++ drops the segment list of an indexed poly curve (a list of typed index lists): read from the text.
SegmentMap indexed_segments(const std::string& text) {
  SegmentMap out;
  Scanner scanner(text);
  Record rec;
  while (scanner.next(rec) == Scanner::Step::record) {
    std::string upper(rec.name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != "IFCINDEXEDPOLYCURVE" || rec.number > static_cast<std::uint64_t>(INT32_MAX)) continue;
    const std::size_t open = rec.text.find('(', rec.text.find(rec.name) + rec.name.size());
    if (open == std::string_view::npos) continue;
    const auto breaks = attribute_breaks(rec.text, open);
    if (!breaks || breaks->size() < 2) continue;
    std::string list(rec.text.substr((*breaks)[0] + 1, (*breaks)[1] - (*breaks)[0] - 1));
    for (char& c : list) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<IndexSegment> segments;
    std::size_t at = 0;
    bool sound = true;
    for (;;) {
      const std::size_t arc = list.find("IFCARCINDEX(", at), line = list.find("IFCLINEINDEX(", at);
      const std::size_t next = std::min(arc, line);
      if (next == std::string::npos) break;
      IndexSegment segment{next == arc, {}};
      std::size_t k = list.find('(', next);
      int depth = 0;
      for (; k < list.size(); ++k) {
        if (list[k] == '(') ++depth;
        if (list[k] == ')' && --depth == 0) break;
        if (std::isdigit(static_cast<unsigned char>(list[k]))) {
          long value = 0;
          while (k < list.size() && std::isdigit(static_cast<unsigned char>(list[k])) && value < INT32_MAX)
            value = value * 10 + (list[k++] - '0');
          --k;
          segment.indices.push_back(static_cast<int>(std::min<long>(value, INT32_MAX)));
        }
      }
      sound = sound && depth == 0 && !segment.indices.empty();
      segments.push_back(std::move(segment));
      at = k;
    }
    if (sound && !segments.empty()) out[static_cast<int>(rec.number)] = std::move(segments);
  }
  return out;
}

// The converter, none when the text cannot be read; `uncertain` tells whether the project lacks its units,
// `refused` what our own tessellation could not make. Every product evaluated when `whole`.
shared_ptr<GeometryConverter> read_and_convert(
    shared_ptr<BuildingModel> model, std::string& text, const std::map<int, OwnMesh>& text_breps,
    bool& uncertain, OwnSolids& own, bool ifc2x3, bool whole,
    std::vector<std::pair<shared_ptr<IfcElement>, std::vector<weak_ptr<IfcRelVoidsElement>>>>& openings) {
  try {
    const bool indexed = mentions(text, "IFCINDEXEDPOLYCURVE"), ellipses = mentions(text, "IFCELLIPSE");
    // Nothing is cut where no element has openings: our solids may then go in as stand-ins.
    const bool cut = mentions(text, "IFCRELVOIDSELEMENT");
    const SegmentMap segments =
        indexed ? indexed_segments(text) : SegmentMap{};  // the reader consumes the text
    ReaderSTEP reader;
    reader.loadModelFromString(text, model);
    if (auto project = model->getIfcProject()) uncertain = !project->m_UnitsInContext;
    auto converter = std::make_shared<GeometryConverter>(model);
    if (indexed) replace_indexed_curves(*model, segments);
    const int chords = converter->getGeomSettings()->getNumVerticesPerCircle();
    if (ellipses) trim_ellipses(*model, chords);
    auto representations = converter->getRepresentationConverter();
    const double factor = representations->getUnitConverter()->getLengthInMeterFactor();
    auto evaluate = [&](const shared_ptr<IfcSolidModel>& solid) -> std::optional<PolygonSurface> {
      auto item = std::make_shared<ItemShapeData>();
      try {
        representations->getSolidConverter()->convertIfcSolidModel(solid, item);
      } catch (...) {
        return std::nullopt;
      }
      if (item->m_meshsets.size() != 1 || !item->m_meshsets_open.empty() || !(factor > 0))
        return std::nullopt;
      const auto& meshset = *item->m_meshsets[0];
      PolygonSurface surface;
      const auto* vertices = meshset.vertex_storage.data();
      for (const auto& v : meshset.vertex_storage)
        surface.points.push_back({v.v.x / factor, v.v.y / factor, v.v.z / factor});
      for (const auto* mesh : meshset.meshes)
        for (const auto* face : mesh->faces) {
          std::vector<std::uint32_t> corners;
          const auto* edge = face->edge;
          for (std::size_t k = 0; k < face->n_edges; ++k, edge = edge->next) {
            const auto at = static_cast<std::size_t>(edge->vert - vertices);
            if (at >= surface.points.size()) return std::nullopt;
            corners.push_back(static_cast<std::uint32_t>(at));
          }
          surface.faces.push_back(std::move(corners));
        }
      return surface;
    };
    own = replace_own_solids(*model,
                             *representations->getCurveConverter(),
                             evaluate,
                             {.chords_per_turn = std::max(chords, 64),
                              .pyramid_on_corner = ifc2x3,
                              .stand_ins = !cut,
                              .text_breps = &text_breps});
    if (own.too_costly) return nullptr;
    for (const auto& [number, entity] : model->getMapIfcEntities())
      if (auto element = entity_as<IfcElement>(entity); element && !element->m_HasOpenings_inverse.empty())
        openings.emplace_back(element, std::move(element->m_HasOpenings_inverse)),
            element->m_HasOpenings_inverse.clear();
    if (whole) converter->convertGeometry();
    return converter;
  } catch (...) {
    return nullptr;
  }
}
}  // namespace

namespace {
// The record numbers a piece of record text refers to, strings left out.
template <class F>
void for_each_reference(std::string_view body, F&& f) {
  for (std::size_t p = 0; p < body.size(); ++p) {
    const char c = body[p];
    if (c == '\'' || c == '"') {
      for (++p; p < body.size(); ++p)
        if (body[p] == c) {
          if (p + 1 < body.size() && body[p + 1] == c) {
            ++p;
            continue;
          }
          break;
        }
    } else if (c == '#') {
      std::uint64_t n = 0;
      std::size_t q = p + 1;
      while (q < body.size() && body[q] >= '0' && body[q] <= '9' && n < (1ull << 60))
        n = n * 10 + static_cast<std::uint64_t>(body[q++] - '0');
      if (q > p + 1) f(n);
      p = q - 1;
    }
  }
}
}  // namespace

namespace {
// Records by number: an array indexed by number where the numbers are dense, else the records sorted by
// number. False when a number stands twice (the dense index then keeps the last).
template <class R>
bool index_by_number(const std::vector<R>& records, bool& dense, std::vector<std::uint32_t>& by_number) {
  constexpr std::uint32_t none = 0xffffffffu;
  std::uint64_t highest = 0;
  for (const R& r : records) highest = std::max(highest, r.number);
  dense = highest < 4 * records.size() + 1024;
  by_number.clear();
  bool unique = true;
  if (dense) {
    by_number.assign(highest + 1, none);
    for (std::uint32_t k = 0; k < records.size(); ++k) {
      unique = unique && by_number[records[k].number] == none;
      by_number[records[k].number] = k;
    }
    return unique;
  }
  for (std::uint32_t k = 0; k < records.size(); ++k) by_number.push_back(k);
  std::sort(by_number.begin(), by_number.end(), [&](std::uint32_t a, std::uint32_t b) {
    return records[a].number < records[b].number;
  });
  for (std::size_t k = 1; k < by_number.size() && unique; ++k)
    unique = records[by_number[k]].number != records[by_number[k - 1]].number;
  return unique;
}
template <class R>
std::uint32_t find_by_number(const std::vector<R>& records, bool dense,
                             const std::vector<std::uint32_t>& by_number, std::uint64_t number) {
  if (dense) return number < by_number.size() ? by_number[number] : 0xffffffffu;
  const auto at =
      std::lower_bound(by_number.begin(), by_number.end(), number, [&](std::uint32_t k, std::uint64_t n) {
        return records[k].number < n;
      });
  return at != by_number.end() && records[*at].number == number ? *at : 0xffffffffu;
}

// The attributes of the records of a faceted boundary, read straight from their text: references, lists of
// them, reals and logicals with spaces between. Anything else (a comment, a typed value, a value unset
// where one belongs) is not read here, and the records go to the evaluation as they are.
class AttributeText {
 public:
  explicit AttributeText(std::string_view text) : text_(text) {}
  bool take(char c) {
    skip();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool done() {
    skip();
    return at_ == text_.size();
  }
  std::optional<std::uint64_t> reference() {
    if (!take('#')) return std::nullopt;
    std::uint64_t n = 0;
    std::size_t digits = 0;
    for (; at_ < text_.size() && digit(text_[at_]); ++at_, ++digits) {
      if (digits == 18) return std::nullopt;
      n = n * 10 + static_cast<std::uint64_t>(text_[at_] - '0');
    }
    if (digits == 0) return std::nullopt;
    return n;
  }
  // A list of references, each handed to `each`, which may refuse it.
  template <class F>
  bool references(F&& each) {
    if (!take('(')) return false;
    if (take(')')) return true;
    do {
      const auto r = reference();
      if (!r || !each(*r)) return false;
    } while (take(','));
    return take(')');
  }
  std::optional<double> real() {
    skip();
    if (at_ < text_.size() && text_[at_] == '+') ++at_;
    const std::size_t from = at_;
    while (at_ < text_.size() && (digit(text_[at_]) || text_[at_] == '.' || text_[at_] == '-' ||
                                  text_[at_] == '+' || text_[at_] == 'E' || text_[at_] == 'e'))
      ++at_;
    double v = 0;
    const auto [end, error] = std::from_chars(text_.data() + from, text_.data() + at_, v);
    if (at_ == from || error != std::errc() || end != text_.data() + at_) return std::nullopt;
    return v;
  }
  // .T. or .F.; unset reads as true, as the evaluation takes it.
  std::optional<bool> logical() {
    if (take('$')) return true;
    if (!take('.') || at_ + 1 >= text_.size() || text_[at_ + 1] != '.') return std::nullopt;
    const char c = text_[at_];
    if (c != 'T' && c != 'F') return std::nullopt;
    at_ += 2;
    return c == 'T';
  }

 private:
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  void skip() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
      ++at_;
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

// Triangles and corners the boundaries meshed from the text may make together, and as many records read
// for them: past it the rest go to the evaluation as they are.
constexpr std::size_t kMostTextWork = 4 * 350000;

// The faceted boundaries of poly loops meshed straight from the text, by number, and taken out of it: each
// boundary's record keeps its number and class with no shell, and the records only such boundaries use
// (shells, faces, bounds, loops, points) are left out, so that the evaluation reads a fraction of a text
// made mostly of them. A boundary whose records are not all of that form, or that makes no whole body, is
// left in the text as it is, and so is all of a text with numbers given twice.
std::map<int, OwnMesh> take_faceted_breps(std::string& text) {
  std::map<int, OwnMesh> out;
  std::vector<Record> records;
  {
    Scanner scanner(text);
    Record rec;
    Scanner::Step step;
    while ((step = scanner.next(rec)) == Scanner::Step::record) records.push_back(rec);
    if (step != Scanner::Step::end || records.empty()) return out;
    const Record& last = records.back();
    if (text.find('#', static_cast<std::size_t>(last.text.data() + last.text.size() - text.data())) !=
        std::string::npos)
      return out;
  }
  constexpr std::uint32_t none = 0xffffffffu;
  bool dense = true;
  std::vector<std::uint32_t> by_number;
  if (!index_by_number(records, dense, by_number)) return out;
  auto find = [&](std::uint64_t number) { return find_by_number(records, dense, by_number, number); };
  // The attributes after the class name.
  auto body = [&](std::uint32_t k) {
    const Record& r = records[k];
    return r.text.substr(static_cast<std::size_t>(r.name.data() + r.name.size() - r.text.data()));
  };
  std::vector<std::uint32_t> stamp(records.size(), 0);  // the boundary that last met a record
  enum : std::uint8_t { inside = 1, replaced = 2, kept = 4 };
  std::vector<std::uint8_t> state(records.size(), 0);
  std::vector<std::uint32_t> parsed(records.size(), none);  // a point's corner in `corners`
  std::vector<std::array<double, 3>> corners;
  std::vector<std::uint32_t> used;
  std::vector<TextFace> faces;
  std::vector<const TextFace*> listed;
  std::size_t work = 0;
  std::uint32_t brep_stamp = 0;
  for (std::uint32_t b = 0; b < records.size() && work <= kMostTextWork; ++b) {
    if (records[b].name != "IFCFACETEDBREP" || records[b].number > static_cast<std::uint64_t>(INT32_MAX))
      continue;
    const std::uint32_t here = ++brep_stamp;
    used.clear();
    faces.clear();
    auto use = [&](std::uint32_t k) {
      if (stamp[k] != here) stamp[k] = here, used.push_back(k);
    };
    auto point = [&](std::uint64_t number, std::vector<std::array<double, 3>>& loop) {
      const std::uint32_t k = find(number);
      if (k == none || records[k].name != "IFCCARTESIANPOINT") return false;
      ++work;
      if (parsed[k] == none) {
        AttributeText a(body(k));
        std::array<double, 3> c{};
        std::optional<double> v;
        if (!a.take('(') || !a.take('(')) return false;
        for (std::size_t d = 0; d < 3; ++d)
          if ((d > 0 && !a.take(',')) || !(v = a.real()))
            return false;
          else
            c[d] = *v;
        if (!a.take(')') || !a.take(')') || !a.done()) return false;
        parsed[k] = static_cast<std::uint32_t>(corners.size());
        corners.push_back(c);
      }
      use(k);
      loop.push_back(corners[parsed[k]]);
      return true;
    };
    auto bound = [&](std::uint64_t number, TextFace& face) {
      const std::uint32_t k = find(number);
      if (k == none) return false;
      const bool outer = records[k].name == "IFCFACEOUTERBOUND";
      if (!outer && records[k].name != "IFCFACEBOUND") return false;
      AttributeText a(body(k));
      std::optional<std::uint64_t> loop;
      std::optional<bool> forward;
      if (!a.take('(') || !(loop = a.reference()) || !a.take(',') || !(forward = a.logical()) ||
          !a.take(')') || !a.done())
        return false;
      const std::uint32_t l = find(*loop);
      if (l == none || records[l].name != "IFCPOLYLOOP") return false;
      use(k);
      use(l);
      ++work;
      TextBound& read = face.emplace_back();
      read.outer = outer;
      read.forward = *forward;
      AttributeText points(body(l));
      return points.take('(') && points.references([&](std::uint64_t p) { return point(p, read.points); }) &&
             points.take(')') && points.done();
    };
    auto face = [&](std::uint64_t number) {
      const std::uint32_t k = find(number);
      if (k == none || records[k].name != "IFCFACE") return false;
      if (stamp[k] == here) return true;  // listed again: the same face
      use(k);
      ++work;
      AttributeText a(body(k));
      TextFace& f = faces.emplace_back();
      return a.take('(') && a.references([&](std::uint64_t n) { return bound(n, f); }) && a.take(')') &&
             a.done();
    };
    AttributeText a(body(b));
    std::optional<std::uint64_t> shell_number;
    if (!a.take('(') || !(shell_number = a.reference()) || !a.take(')') || !a.done()) continue;
    const std::uint32_t shell = find(*shell_number);
    if (shell == none || records[shell].name != "IFCCLOSEDSHELL") continue;
    use(shell);
    AttributeText s(body(shell));
    if (!s.take('(') || !s.references(face) || !s.take(')') || !s.done()) continue;
    listed.clear();
    for (const TextFace& f : faces) listed.push_back(&f);
    auto mesh = faceted_mesh(listed);
    if (!mesh) continue;
    work += mesh->points.size() + mesh->triangles.size();
    if (work > kMostTextWork) break;
    out.emplace(static_cast<int>(records[b].number), std::move(*mesh));
    state[b] |= replaced;
    for (std::uint32_t k : used) state[k] |= inside;
  }
  if (out.empty()) return out;
  // A record goes only where every reference to it comes from the records that go or from a boundary
  // meshed here; what a record that stays refers to stays with it.
  std::vector<std::uint32_t> total(records.size(), 0), within(records.size(), 0);
  for (std::uint32_t k = 0; k < records.size(); ++k) {
    const bool from_inside = state[k] & (inside | replaced);
    for_each_reference(body(k), [&](std::uint64_t n) {
      const std::uint32_t t = find(n);
      if (t == none || !(state[t] & inside)) return;
      ++total[t];
      if (from_inside) ++within[t];
    });
  }
  std::vector<std::uint32_t> queue;
  for (std::uint32_t k = 0; k < records.size(); ++k)
    if ((state[k] & inside) && total[k] != within[k]) state[k] |= kept, queue.push_back(k);
  while (!queue.empty()) {
    const std::uint32_t k = queue.back();
    queue.pop_back();
    for_each_reference(body(k), [&](std::uint64_t n) {
      const std::uint32_t t = find(n);
      if (t != none && (state[t] & inside) && !(state[t] & kept)) state[t] |= kept, queue.push_back(t);
    });
  }
  std::string rewritten;
  rewritten.reserve(text.size());
  std::size_t from = 0;
  for (std::uint32_t k = 0; k < records.size(); ++k) {
    const bool gone = (state[k] & inside) && !(state[k] & kept);
    if (!gone && !(state[k] & replaced)) continue;
    const Record& r = records[k];
    const auto at = static_cast<std::size_t>(r.text.data() - text.data());
    rewritten.append(text, from, at - from);
    from = at + r.text.size();
    if (gone) {
      if (from < text.size() && text[from] == ';') ++from;
    } else {
      rewritten.append(
          r.text.substr(0, static_cast<std::size_t>(r.name.data() + r.name.size() - r.text.data())));
      rewritten.append("($)");
    }
  }
  rewritten.append(text, from);
  text = std::move(rewritten);
  return out;
}
}  // namespace

RecordGraph::RecordGraph(std::string_view text) : text_(text) {
  Scanner scanner(text);
  Record rec;
  std::vector<std::uint64_t> numbers;  // as written, resolved once every record is known
  struct Relation {
    std::uint32_t record;
    bool voids;
    std::string_view body;
  };
  std::vector<Relation> relations;
  while (scanner.next(rec) == Scanner::Step::record) {
    const auto k = static_cast<std::uint32_t>(records_.size());
    if (k == 0) data_ = static_cast<std::size_t>(rec.text.data() - text.data());
    records_.push_back({rec.number, rec.text});
    ref_start_.push_back(static_cast<std::uint32_t>(numbers.size()));
    const std::string_view body =
        rec.text.substr(static_cast<std::size_t>(rec.name.data() + rec.name.size() - rec.text.data()));
    for_each_reference(body, [&](std::uint64_t n) { numbers.push_back(n); });
    auto named = [&](std::string_view upper_name) {
      return rec.name.size() == upper_name.size() &&
             std::equal(rec.name.begin(), rec.name.end(), upper_name.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
             });
    };
    if (named("IFCPROJECT")) projects_.push_back(k);
    const bool voids = named("IFCRELVOIDSELEMENT");
    if (voids || named("IFCRELAGGREGATES")) relations.push_back({k, voids, body});
  }
  ref_start_.push_back(static_cast<std::uint32_t>(numbers.size()));
  index_by_number(records_, dense_, by_number_);  // a number given twice names its last record
  refs_.reserve(numbers.size());
  for (std::uint64_t n : numbers) refs_.push_back(find(n));
  // A relation's fifth attribute names the element voided or aggregating, its sixth the opening or parts.
  for (const auto& r : relations) {
    const auto open = r.body.find('(');
    const auto breaks = open == std::string_view::npos ? std::nullopt : attribute_breaks(r.body, open);
    if (!breaks || breaks->size() < 6) continue;
    auto attribute = [&](std::size_t a) {
      std::vector<std::uint32_t> out;
      for_each_reference(r.body.substr((*breaks)[a - 1] + 1, (*breaks)[a] - (*breaks)[a - 1] - 1),
                         [&](std::uint64_t n) {
                           if (const auto found = find(n); found != none) out.push_back(found);
                         });
      return out;
    };
    const auto element = attribute(4), others = attribute(5);
    if (element.size() != 1) continue;
    if (r.voids) {
      voids_.emplace_back(element[0], r.record);
    } else {
      for (std::uint32_t part : others) parts_.emplace_back(part, r.record);
    }
  }
  std::sort(voids_.begin(), voids_.end());
  std::sort(parts_.begin(), parts_.end());
}

std::uint32_t RecordGraph::find(std::uint64_t number) const {
  return find_by_number(records_, dense_, by_number_, number);
}

std::string RecordGraph::part(std::span<const std::uint64_t> products) const {
  if (records_.empty()) return std::string(text_);
  std::vector<bool> taken(records_.size(), false);
  std::vector<std::uint32_t> queue;
  auto take = [&](std::uint32_t k) {
    if (k != none && !taken[k]) {
      taken[k] = true;
      queue.push_back(k);
    }
  };
  auto related = [](const std::vector<std::pair<std::uint32_t, std::uint32_t>>& list, std::uint32_t k) {
    return std::equal_range(list.begin(), list.end(), std::pair{k, 0u}, [](const auto& a, const auto& b) {
      return a.first < b.first;
    });
  };
  for (std::uint64_t n : products) take(find(n));
  for (std::uint32_t k : projects_) take(k);
  while (!queue.empty()) {
    const std::uint32_t k = queue.back();
    queue.pop_back();
    for (std::uint32_t r = ref_start_[k]; r < ref_start_[k + 1]; ++r) take(refs_[r]);
    // The openings of a record taken go with it; an aggregation of it only when the aggregating element
    // has openings to cut from its parts.
    for (auto [from, to] = related(voids_, k); from != to; ++from) take(from->second);
    for (auto [from, to] = related(parts_, k); from != to; ++from) {
      const std::uint32_t relation = from->second;
      for (std::uint32_t r = ref_start_[relation]; r < ref_start_[relation + 1]; ++r)
        if (auto [v, w] = related(voids_, refs_[r]); v != w) {
          take(relation);
          break;
        }
    }
  }
  std::string out(text_.substr(0, data_));
  for (std::uint32_t k = 0; k < records_.size(); ++k)
    if (taken[k]) out.append(records_[k].text).append(";\n");
  out.append("ENDSEC;\nEND-ISO-10303-21;\n");
  return out;
}

std::vector<std::vector<std::size_t>> RecordGraph::shares(std::span<const std::uint64_t> products,
                                                          std::size_t count) const {
  count = std::max<std::size_t>(count, 1);
  // A product's records up to a bound each, and all products' up to a bound together: past it a product
  // counts its own record alone. Records every part reads (the project's) count for none.
  constexpr std::size_t kMostEach = 20'000, kMostAll = 4'000'000;
  std::vector<std::uint32_t> seen(records_.size(), 0);
  for (std::uint32_t k : projects_) seen[k] = 0xffffffffu;
  std::vector<std::uint32_t> queue;
  std::vector<std::uint64_t> weight(products.size(), 1);
  std::size_t visits = 0;
  for (std::size_t j = 0; j < products.size(); ++j) {
    const std::uint32_t first = find(products[j]);
    if (first == none) continue;
    const auto stamp = static_cast<std::uint32_t>(j + 1);
    std::uint64_t bytes = 0;
    std::size_t here = 0;
    auto take = [&](std::uint32_t k) {
      if (k == none || seen[k] == stamp || seen[k] == 0xffffffffu) return;
      seen[k] = stamp;
      bytes += records_[k].text.size();
      queue.push_back(k);
    };
    queue.clear();
    take(first);
    while (!queue.empty() && here < kMostEach && visits < kMostAll) {
      const std::uint32_t k = queue.back();
      queue.pop_back();
      ++here, ++visits;
      for (std::uint32_t r = ref_start_[k]; r < ref_start_[k + 1]; ++r) take(refs_[r]);
      const auto voids =
          std::equal_range(voids_.begin(), voids_.end(), std::pair(k, 0u), [](const auto& a, const auto& b) {
            return a.first < b.first;
          });
      for (auto v = voids.first; v != voids.second; ++v) take(v->second);
    }
    weight[j] += bytes;
  }
  // The heaviest first, each to the part with the least work so far.
  std::vector<std::size_t> order(products.size());
  for (std::size_t j = 0; j < order.size(); ++j) order[j] = j;
  std::stable_sort(
      order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weight[a] > weight[b]; });
  std::vector<std::uint64_t> load(count, 0);
  std::vector<std::vector<std::size_t>> out(count);
  for (std::size_t j : order) {
    const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    load[least] += weight[j];
    out[least].push_back(j);
  }
  for (auto& share : out) std::sort(share.begin(), share.end());
  return out;
}

std::size_t unbalanced_edges(std::span<const std::array<std::uint32_t, 3>> triangles, std::size_t corners,
                             EdgeScratch& scratch) {
  std::vector<std::uint32_t>& start = scratch.start;
  start.assign(corners + 1, 0);
  for (const auto& t : triangles)
    for (int k = 0; k < 3; ++k)
      if (t[k] != t[(k + 1) % 3]) ++start[std::min(t[k], t[(k + 1) % 3]) + 1];
  for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  // The upper corner, with the walk's sense in its lowest bit.
  std::vector<std::uint32_t>& fill = scratch.fill;
  fill.assign(start.begin(), start.end() - 1);
  std::vector<std::uint64_t>& edges = scratch.edges;
  edges.resize(start.back());
  for (const auto& t : triangles)
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = t[k], b = t[(k + 1) % 3];
      if (a != b) edges[fill[std::min(a, b)]++] = std::uint64_t{std::max(a, b)} << 1 | (a < b ? 1u : 0u);
    }
  std::size_t unbalanced = 0;
  for (std::size_t c = 0; c < corners; ++c) {
    const auto from = edges.begin() + start[c], to = edges.begin() + start[c + 1];
    std::sort(from, to);
    for (auto it = from; it != to;) {
      const std::uint64_t upper = *it >> 1;
      int balance = 0;
      for (; it != to && (*it >> 1) == upper; ++it) balance += (*it & 1) ? 1 : -1;
      unbalanced += balance != 0;
    }
  }
  return unbalanced;
}

void triangulate_face(Mesh& mesh, const std::vector<std::uint32_t>& corners) {
  const std::size_t n = corners.size();
  if (n < 3) return;
  if (n == 3) {  // its own fan
    mesh.indices.insert(mesh.indices.end(), corners.begin(), corners.end());
    return;
  }
  auto at = [&](std::size_t k) { return mesh.positions[corners[k % n]]; };
  double normal[3] = {0, 0, 0};
  for (std::size_t k = 0; k < n; ++k) {
    const auto p = at(k), q = at(k + 1);
    normal[0] += (double(p[1]) - q[1]) * (double(p[2]) + q[2]);
    normal[1] += (double(p[2]) - q[2]) * (double(p[0]) + q[0]);
    normal[2] += (double(p[0]) - q[0]) * (double(p[1]) + q[1]);
  }
  // Drop the axis the face is most nearly normal to; keep the orientation in the plane counter-clockwise.
  int drop = 0;
  for (int d = 1; d < 3; ++d)
    if (std::fabs(normal[d]) > std::fabs(normal[drop])) drop = d;
  const int u = (drop + 1) % 3, v = (drop + 2) % 3;
  const bool flip = normal[drop] < 0;
  std::vector<double> coords;
  coords.reserve(2 * n);
  for (std::size_t k = 0; k < n; ++k) {
    const auto p = at(k);
    coords.push_back(p[u]);
    coords.push_back(flip ? -double(p[v]) : double(p[v]));
  }
  bool convex = true;
  for (std::size_t k = 0; k < n && convex; ++k) {
    const std::size_t a = k, b = (k + 1) % n, c = (k + 2) % n;
    const double cross = (coords[2 * b] - coords[2 * a]) * (coords[2 * c + 1] - coords[2 * b + 1]) -
                         (coords[2 * b + 1] - coords[2 * a + 1]) * (coords[2 * c] - coords[2 * b]);
    convex = cross >= -1e-12;
  }
  if (!convex && n > 3) {
    if (auto triangles = geometriekern::koerper::ear_clip(coords, {})) {
      for (const auto& t : *triangles)
        for (std::uint32_t k : t) mesh.indices.push_back(corners[k]);
      return;
    }
  }
  for (std::size_t k = 1; k + 1 < n; ++k) {
    mesh.indices.push_back(corners[0]);
    mesh.indices.push_back(corners[k]);
    mesh.indices.push_back(corners[k + 1]);
  }
}

// The mesh copies of a model, on the thread that evaluates it, while it does.
struct ReuseScope {
  explicit ReuseScope(MeshReuse& reuse) { mesh_reuse = &reuse; }
  ~ReuseScope() { mesh_reuse = nullptr; }
};

GeometryModel::GeometryModel(std::string_view text, bool whole) : impl_(std::make_unique<Impl>()) {
  impl_->lifetime = std::unique_lock(model_mutex);
  impl_->model = std::make_shared<BuildingModel>();
  std::string copy(text);
  bool ifc2x3 = false;
  // IFC++ reads IFC4 only and refuses the later IFC4 schemas by name; their IFC4 classes keep their
  // layout, and the classes they added are decoded one by one (decode_product).
  if (auto name = header_schema(copy)) {
    const auto schema = recognise_schema(*name);
    ifc2x3 = schema == Schema::ifc2x3;
    if (schema == Schema::ifc4x1 || schema == Schema::ifc4x2 || schema == Schema::ifc4x3) {
      const auto head = std::search(
          copy.begin(), copy.end(), std::begin(kFileSchema), std::end(kFileSchema) - 1, [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == b;
          });
      const std::size_t at = copy.find("'" + *name + "'", static_cast<std::size_t>(head - copy.begin()));
      if (at != std::string::npos) copy.replace(at + 1, name->size(), "IFC4");
      if (mentions(copy, "IFCCARTESIANPOINTLIST")) drop_point_list_tags(copy);
    }
  }
  if (mentions(copy, "IFCTRIANGULATEDFACESET")) drop_normal_index(copy);
  // Most of a large file is often faceted boundaries: meshed here, the evaluation never reads them.
  const auto text_breps =
      mentions(copy, "IFCFACETEDBREP") ? take_faceted_breps(copy) : std::map<int, OwnMesh>{};
  OwnSolids own;
  {
    ReuseScope scope(impl_->reuse);
    impl_->converter = read_and_convert(
        impl_->model, copy, text_breps, impl_->uncertain, own, ifc2x3, whole, impl_->openings);
  }
  impl_->refused = std::move(own.refused);
  impl_->tessellated = own.tessellated;
  impl_->stand_ins = std::move(own.stand_ins);
  if (own.too_costly) impl_->failure = "Die Datei ist zu aufwendig für die 3D-Ansicht.";
  if (whole && impl_->converter && !impl_->failure) {
    ReuseScope scope(impl_->reuse);
    impl_->cut_openings(*impl_->converter, nullptr);
    if (impl_->failure) impl_->converter.reset();  // no body half cut
  }
}

GeometryModel::~GeometryModel() {
  auto lifetime = std::move(impl_->lifetime);
  impl_.reset();
}

double GeometryModel::length_factor() const {
  auto units = impl_->model->getUnitConverter();
  return units ? units->getLengthInMeterFactor() : 1.0;
}

bool GeometryModel::factor_uncertain() const {
  return impl_->uncertain;
}

std::optional<std::string> GeometryModel::failure() const {
  return impl_->failure;
}

std::size_t GeometryModel::tessellated_items() const {
  return impl_->tessellated;
}

void GeometryModel::convert(std::span<const std::uint64_t> products) {
  if (!impl_->converter) return;
  ReuseScope scope(impl_->reuse);
  GeometryConverter& converter = *impl_->converter;
  auto& shapes = converter.getShapeInputData();
  const auto& entities = impl_->model->getMapIfcEntities();
  // As the whole evaluation does: the tolerance follows the unit, openings are cut with their elements,
  // a product that throws keeps what it has.
  carve::setEpsilon(1.5e-05 * length_factor());
  for (std::uint64_t number : products) {
    if (number > static_cast<std::uint64_t>(INT32_MAX)) continue;
    const int id = static_cast<int>(number);
    const auto found = entities.find(id);
    if (found == entities.end() || shapes.contains(id)) continue;
    auto definition = dynamic_pointer_cast<IfcObjectDefinition>(found->second);
    if (!definition || dynamic_pointer_cast<IfcFeatureElementSubtraction>(definition)) continue;
    auto shape = std::make_shared<ProductShapeData>(id);
    shape->m_ifc_object_definition = definition;
    try {
      converter.convertIfcProductShape(shape);
    } catch (...) {
    }
    shapes[id] = shape;
  }
  std::vector<int> asked;
  for (std::uint64_t number : products)
    if (number <= static_cast<std::uint64_t>(INT32_MAX)) asked.push_back(static_cast<int>(number));
  std::sort(asked.begin(), asked.end());
  impl_->cut_openings(converter, &asked);
  if (impl_->failure) impl_->converter.reset();  // no body half cut
}

namespace {
// A mesh set as planar faces, in the coordinates its vertices have.
PolygonSurface surface_of(const carve::mesh::MeshSet<3>& meshset) {
  PolygonSurface surface;
  const auto* vertices = meshset.vertex_storage.data();
  surface.points.reserve(meshset.vertex_storage.size());
  for (const auto& v : meshset.vertex_storage) surface.points.push_back({v.v.x, v.v.y, v.v.z});
  for (const auto* mesh : meshset.meshes)
    for (const auto* face : mesh->faces) {
      auto& corners = surface.faces.emplace_back();
      const auto* edge = face->edge;
      for (std::size_t k = 0; k < face->n_edges; ++k, edge = edge->next)
        corners.push_back(static_cast<std::uint32_t>(edge->vert - vertices));
    }
  return surface;
}

shared_ptr<carve::mesh::MeshSet<3>> meshset_of(const PolygonSurface& surface) {
  std::vector<carve::geom::vector<3>> points;
  points.reserve(surface.points.size());
  for (const auto& p : surface.points) points.push_back(carve::geom::VECTOR(p[0], p[1], p[2]));
  std::vector<int> indices;
  for (const auto& face : surface.faces) {
    indices.push_back(static_cast<int>(face.size()));
    for (std::uint32_t k : face) indices.push_back(static_cast<int>(k));
  }
  return std::make_shared<carve::mesh::MeshSet<3>>(points, surface.faces.size(), indices);
}

std::size_t faces_of(const carve::mesh::MeshSet<3>& meshset) {
  std::size_t n = 0;
  for (const auto* mesh : meshset.meshes) n += mesh->faces.size();
  return n;
}

// Cutting openings visits each of the body's triangles once per plane of each opening: a few million visits
// take a second.
constexpr std::size_t kMaxOpeningWork = 40'000'000;
}  // namespace

// The openings of the elements cut from their shapes and from the shapes of the parts they aggregate, as
// the evaluation would, once each, only for `products` where given: an opening that is a convex solid
// (nearly every one) by its face planes here, so that no cut depends on where the data lies in memory;
// any other by the evaluation's Boolean.
void GeometryModel::Impl::cut_openings(GeometryConverter& converter, const std::vector<int>* products) {
  auto& shapes = converter.getShapeInputData();
  auto representations = converter.getRepresentationConverter();
  for (const auto& [element, voids] : openings) {
    std::vector<shared_ptr<ProductShapeData>> targets;
    auto add = [&](int id) {
      if (products && !std::binary_search(products->begin(), products->end(), id)) return;
      if (auto it = shapes.find(id);
          it != shapes.end() && it->second && opened.insert(it->second.get()).second)
        targets.push_back(it->second);
    };
    add(element->m_entity_id);
    for (const auto& weak : element->m_IsDecomposedBy_inverse)
      if (auto aggregates = weak.lock())
        for (const auto& part : aggregates->m_RelatedObjects)
          if (part) add(part->m_entity_id);
    if (targets.empty()) continue;
    // Each opening's meshes where it lies, as the evaluation places them.
    std::vector<shared_ptr<ProductShapeData>> placed;
    for (const auto& weak : voids) {
      auto relation = weak.lock();
      if (!relation || !relation->m_RelatedOpeningElement ||
          !relation->m_RelatedOpeningElement->m_Representation)
        continue;
      const auto& opening = relation->m_RelatedOpeningElement;
      auto shape = std::make_shared<ProductShapeData>(
          opening->m_ObjectPlacement ? opening->m_ObjectPlacement->m_entity_id : -1);
      try {
        if (opening->m_ObjectPlacement) {
          std::unordered_set<IfcObjectPlacement*> applied;
          representations->getPlacementConverter()->convertIfcObjectPlacement(
              opening->m_ObjectPlacement, shape, applied, false);
        }
        for (const auto& rep : opening->m_Representation->m_Representations) {
          auto data = std::make_shared<RepresentationData>();
          representations->convertIfcRepresentation(rep, data);
          shape->m_vec_representations.push_back(data);
        }
      } catch (...) {
      }
      placed.push_back(std::move(shape));
    }
    for (const auto& target : targets) {
      carve::math::Matrix inverse;
      try {
        GeomUtils::computeInverse(target->getTransform(),
                                  inverse,
                                  0.01 / representations->getUnitConverter()->getCustomLengthFactor());
      } catch (...) {
        continue;
      }
      // The openings in the target's own coordinates.
      std::vector<shared_ptr<carve::mesh::MeshSet<3>>> tools;
      for (const auto& opening : placed) {
        const carve::math::Matrix relative = inverse * opening->getTransform();
        for (const auto& rep : opening->m_vec_representations)
          for (const auto& item : rep->m_vec_item_data)
            for (const auto& meshset : item->m_meshsets) {
              if (!meshset || meshset->meshes.empty()) continue;
              auto copy = shared_ptr<carve::mesh::MeshSet<3>>(meshset->clone());
              for (auto& v : copy->vertex_storage) v.v = relative * v.v;
              const bool mirrored =
                  0 > carve::geom::dotcross(
                          carve::geom::VECTOR(relative.m[0][0], relative.m[1][0], relative.m[2][0]),
                          carve::geom::VECTOR(relative.m[0][1], relative.m[1][1], relative.m[2][1]),
                          carve::geom::VECTOR(relative.m[0][2], relative.m[1][2], relative.m[2][2]));
              for (auto* m : copy->meshes) {
                m->recalc();
                if (mirrored) m->invert();
              }
              tools.push_back(std::move(copy));
            }
      }
      if (tools.empty()) continue;
      for (const auto& rep : target->m_vec_representations)
        for (const auto& item : rep->m_vec_item_data)
          for (auto& body : item->m_meshsets) {
            if (!body) continue;
            double size = 0;
            for (const auto& v : body->vertex_storage)
              size = std::max({size, std::fabs(v.v.x), std::fabs(v.v.y), std::fabs(v.v.z)});
            // A hundredth of a micrometre, or the last bits of coordinates far out.
            const double tolerance = std::max(1e-8, 1e-12 * size);
            std::optional<PolygonSurface> own;  // the body as cut here, while it is
            for (auto& tool : tools) {
              bool costly = false;
              auto cut = cut_convex_tool(own ? *own : surface_of(*body),
                                         surface_of(*tool),
                                         tolerance,
                                         kMaxOpeningWork,
                                         opening_work,
                                         costly);
              if (costly) {
                failure = "Die Datei ist zu aufwendig für die 3D-Ansicht.";
                return;
              }
              if (cut) {
                own = std::move(cut);
                continue;
              }
              if (own) body = meshset_of(*own), own.reset();
              if (!CSG_Adapter::checkMeshSetValidAndClosed(body, representations.get(), element.get())) break;
              // The Boolean's work grows with both meshes, each face costing it far more than a cut here.
              opening_work += 100 * (faces_of(*body) + faces_of(*tool));
              if (opening_work > kMaxOpeningWork) {
                failure = "Die Datei ist zu aufwendig für die 3D-Ansicht.";
                return;
              }
              shared_ptr<carve::mesh::MeshSet<3>> result;
              try {
                CSG_Adapter::computeCSG(
                    body, tool, carve::csg::CSG::A_MINUS_B, result, representations.get(), element.get());
              } catch (...) {
              }
              if (result) body = result;
            }
            if (own) body = meshset_of(*own);
          }
    }
  }
}

// A stand-in's solid where the evaluation put the stand-in: its corners map each point p of the solid
// to where the evaluation puts p (the map is affine); a mirroring map turns the triangles round, as the
// evaluation turns its meshes. False when the mesh set is no stand-in.
namespace {
bool place_stand_in(const std::vector<OwnMesh>& stand_ins, const carve::mesh::MeshSet<3>& meshset,
                    const carve::math::Matrix& transform, Mesh& mesh, bool& origin_set) {
  const auto& v = meshset.vertex_storage;
  if (v.size() != kStandInCorners || meshset.meshes.size() != 1 || meshset.meshes[0]->faces.size() != 4)
    return false;
  const auto number = stand_in_of(v.data(), v.size(), [](const auto& a, const auto& b) {
    return std::memcmp(&a.v, &b.v, sizeof a.v) == 0;
  });
  if (!number || *number >= stand_ins.size()) return false;
  const OwnMesh& own = stand_ins[*number];
  const carve::geom::vector<3> o = v[0].v, x = v[1].v - o, y = v[2].v - o, z = v[3].v - o;
  const bool mirrored = carve::geom::dot(carve::geom::cross(x, y), z) < 0;
  const auto first = static_cast<std::uint32_t>(mesh.positions.size());
  for (const auto& q : own.points) {
    const carve::geom::vector<3> p = transform * (o + x * q[0] + y * q[1] + z * q[2]);
    if (!origin_set) {
      mesh.origin = {p.x, p.y, p.z};
      origin_set = true;
    }
    mesh.positions.push_back({static_cast<float>(p.x - mesh.origin[0]),
                              static_cast<float>(p.y - mesh.origin[1]),
                              static_cast<float>(p.z - mesh.origin[2])});
  }
  for (const auto& t : own.triangles) {
    mesh.indices.push_back(first + t[0]);
    mesh.indices.push_back(first + (mirrored ? t[2] : t[1]));
    mesh.indices.push_back(first + (mirrored ? t[1] : t[2]));
  }
  return true;
}
}  // namespace

std::optional<Mesh> GeometryModel::evaluate(std::uint64_t step_number) const {
  constexpr std::uint32_t kNone = 0xffffffffu;
  if (!impl_->converter || step_number > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
  auto& shapes = impl_->converter->getShapeInputData();
  auto it = shapes.find(static_cast<int>(step_number));
  if (it == shapes.end() || !it->second) return std::nullopt;
  const auto& shape = it->second;
  carve::math::Matrix transform = shape->getTransform();
  Mesh mesh;
  bool origin_set = false;
  std::vector<std::uint32_t> corners, placed;
  for (const auto& rep : shape->m_vec_representations) {
    for (const auto& item : rep->m_vec_item_data) {
      for (const auto* sets : {&item->m_meshsets, &item->m_meshsets_open}) {
        for (const auto& meshset : *sets) {
          const auto* vertices = meshset->vertex_storage.data();
          const std::size_t count = meshset->vertex_storage.size();
          if (place_stand_in(impl_->stand_ins, *meshset, transform, mesh, origin_set)) continue;
          // A vertex the faces of a mesh set share is one corner, placed once: where each face repeated
          // it, the same coordinates went over to the reader many times over.
          placed.assign(count, kNone);
          for (auto* m : meshset->meshes) {
            for (auto* face : m->faces) {
              corners.clear();
              auto* edge = face->edge;
              for (std::size_t k = 0; k < face->n_edges; ++k, edge = edge->next) {
                const std::uintptr_t offset =
                    reinterpret_cast<std::uintptr_t>(edge->vert) - reinterpret_cast<std::uintptr_t>(vertices);
                const std::size_t at = offset / sizeof(*vertices);
                const bool shared = offset % sizeof(*vertices) == 0 && at < count;
                if (shared && placed[at] != kNone) {
                  corners.push_back(placed[at]);
                  continue;
                }
                carve::geom::vector<3> p = transform * edge->vert->v;
                if (!origin_set) {
                  mesh.origin = {p.x, p.y, p.z};
                  origin_set = true;
                }
                corners.push_back(static_cast<std::uint32_t>(mesh.positions.size()));
                if (shared) placed[at] = corners.back();
                mesh.positions.push_back({static_cast<float>(p.x - mesh.origin[0]),
                                          static_cast<float>(p.y - mesh.origin[1]),
                                          static_cast<float>(p.z - mesh.origin[2])});
              }
              triangulate_face(mesh, corners);
            }
          }
        }
      }
    }
  }
  // Corners beyond single precision would reach the reader as infinities: the product goes without a
  // body, with its reason, and the others keep theirs.
  bool finite =
      std::isfinite(mesh.origin[0]) && std::isfinite(mesh.origin[1]) && std::isfinite(mesh.origin[2]);
  for (const auto& p : mesh.positions)
    finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  if (!finite) {
    impl_->refused.try_emplace(static_cast<int>(step_number), "Koordinaten zu groß für die Darstellung");
    return std::nullopt;
  }
  return mesh;
}

std::optional<std::string> GeometryModel::refusal(std::uint64_t step_number) const {
  if (step_number > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
  const auto found = impl_->refused.find(static_cast<int>(step_number));
  if (found == impl_->refused.end()) return std::nullopt;
  return found->second;
}

bool GeometryModel::holds(std::uint64_t step_number) const {
  if (step_number > static_cast<std::uint64_t>(INT32_MAX)) return false;
  return impl_->model->getMapIfcEntities().contains(static_cast<int>(step_number));
}

std::optional<std::string> GeometryModel::decode_product(std::uint64_t step_number,
                                                         std::span<const std::string> attributes,
                                                         std::span<const std::uint64_t> openings) {
  const std::string unreadable = "STEP-Eintrag #" + std::to_string(step_number) + " ist unlesbar.";
  if (!impl_->converter || step_number > static_cast<std::uint64_t>(INT32_MAX) || attributes.size() < 7 ||
      holds(step_number))
    return unreadable;
  const bool done = [&] {
    try {
      // IfcProduct's seven attributes lead every product; Tag and PredefinedType stay unset.
      std::vector<std::string> args(attributes.begin(), attributes.begin() + 7);
      args.push_back("$");
      args.push_back("$");
      std::vector<std::wstring> wide;
      decodeArgumentStrings(args, wide);
      auto element = std::make_shared<IfcBuildingElementProxy>(static_cast<int>(step_number));
      const auto& entities = impl_->model->getMapIfcEntities();
      element->readStepArguments(wide, entities);
      if (!element->m_Representation) return false;
      for (std::uint64_t number : openings) {
        auto found = number <= static_cast<std::uint64_t>(INT32_MAX) ? entities.find(static_cast<int>(number))
                                                                     : entities.end();
        if (found == entities.end()) continue;
        auto opening = dynamic_pointer_cast<IfcFeatureElementSubtraction>(found->second);
        // The conversion dereferences an opening's placement unchecked.
        if (!opening || !opening->m_Representation || !opening->m_ObjectPlacement) continue;
        auto voids = std::make_shared<IfcRelVoidsElement>();
        voids->m_RelatingBuildingElement = element;
        voids->m_RelatedOpeningElement = opening;
        element->m_HasOpenings_inverse.push_back(voids);
        impl_->decoded_voids.push_back(voids);
      }
      impl_->model->insertEntity(element, false, false);
      auto shape = std::make_shared<ProductShapeData>(static_cast<int>(step_number));
      shape->m_ifc_object_definition = element;
      impl_->converter->convertIfcProductShape(shape);
      impl_->converter->getShapeInputData()[static_cast<int>(step_number)] = shape;
      return true;
    } catch (...) {
      return false;
    }
  }();
  if (!done) return unreadable;
  return std::nullopt;
}

}  // namespace plattform::ifc
