/*
 * Reads an IFC file into a model of elements keyed by GlobalId, with placement, simple box, mesh
 * figures, relations and properties. The file is first checked and its bodies are built; then one
 * pass over the STEP records fills Tables, keyed by instance number, and a second step resolves
 * the products from them. The split is needed because a STEP entity may refer to one that comes
 * later. The meshes are joined to the elements last. What can be left out without spoiling the
 * rest ends up as a note on the model, while unreadable records and exceeded limits refuse the
 * file.
 */
#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <compare>
#include <set>

#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/ifc/ifc.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/referenzen/fingerabdruck/fingerprint.hpp"

namespace ortval::referenzen {
namespace {

using grundlage::fail;
using ifc::StepValue;
using Kind = StepValue::Kind;
using Number = std::uint64_t;

// Bounds the properties attached to elements, not those in the file: a set shared by 1000 walls
// counts 1000 times.
constexpr std::size_t max_properties = 250000;
constexpr std::size_t text_limit = 200;

// Instance numbers of the point and the two directions. An absent axis means (0, 0, 1) and an
// absent ref (1, 0, 0).
struct AxisPlacement {
  Number location{};
  std::optional<Number> axis, ref;
};
// Without a parent the placement is relative to the world.
struct LocalPlacement {
  std::optional<Number> parent;
  Number relative{};
};
// The first three are instance numbers; depth is still in file units.
struct ExtrudedSolid {
  Number profile{}, position{}, direction{};
  double depth{};
};
struct PropertySet {
  std::string name;
  std::vector<Number> properties;
};
struct SingleValue {
  std::string name;
  PropertyValue value;
  std::string measure;
};
struct TypeObject {
  std::string label;
  std::vector<Number> property_sets;
};
struct Product {
  std::string gid;
  std::optional<Number> placement, representation;
  std::string ifc_class, name, predefined;
};

// Coordinates, profiles and depths stay in file units and are multiplied by f when they are
// resolved. Length properties are the exception: they are scaled while being read, so f has to be
// set before the pass. relations leads from wall to opening and from opening to window;
// containment, assigned_sets and assigned_type lead from the element to what it belongs to.
struct Tables {
  std::map<Number, Vec3> directions, points;
  std::map<Number, LocalPlacement> locals;
  std::map<Number, AxisPlacement> axes;
  std::map<Number, ExtrudedSolid> solids;
  std::map<Number, std::pair<double, double>> rectangles;
  std::map<Number, std::vector<Number>> bodies, shapes;
  std::map<Number, PropertySet> property_sets;
  std::map<Number, SingleValue> singles;
  std::map<Number, std::vector<Number>> relations, containment;
  std::map<Number, std::set<Number>> assigned_sets;
  std::map<Number, Number> assigned_type;
  std::map<Number, TypeObject> types;
  std::map<Number, Product> products;
  std::size_t own_unit_values{};
  double f{1};
};

// Null for a missing attribute. The checks below accept null, so short attribute lists need no
// separate test.
const StepValue* at(const std::vector<StepValue>& a, std::size_t k) {
  return k < a.size() ? &a[k] : nullptr;
}
bool is_ref(const StepValue* v) {
  return v && v->kind == Kind::reference;
}
bool is_numeric(const StepValue* v) {
  return v && (v->kind == Kind::integer || v->kind == Kind::real);
}
// Only meaningful after is_numeric has accepted the value.
double numeric(const StepValue& v) {
  return v.kind == Kind::integer ? static_cast<double>(v.integer) : v.real;
}
std::optional<Number> ref_or_none(const StepValue* v) {
  return is_ref(v) ? std::optional<Number>(v->reference) : std::nullopt;
}
// Items that are not references are skipped, and anything but a list gives an empty result.
std::vector<Number> references_in(const StepValue* v) {
  std::vector<Number> out;
  if (v && v->kind == Kind::list)
    for (const auto& item : v->items)
      if (item.kind == Kind::reference) out.push_back(item.reference);
  return out;
}

// Strings decoded, control characters dropped, at most 200 characters; enumerations as written.
std::string text_of(const StepValue* v) {
  if (v && v->kind == Kind::enumeration) return std::string(v->raw);
  return ifc::clipped_attribute_text(v, text_limit);
}

// Folds ASCII letters only and does not depend on the locale.
bool equal_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

// Needs two numbers. A missing or non-numeric third becomes 0, so a flat direction (1., 0.) reads
// as (1, 0, 0).
std::optional<Vec3> coordinates(const std::vector<StepValue>& a) {
  const StepValue* list = at(a, 0);
  if (!list || list->kind != Kind::list || list->items.size() < 2) return std::nullopt;
  const auto& e = list->items;
  if (!is_numeric(&e[0]) || !is_numeric(&e[1])) return std::nullopt;
  return Vec3{numeric(e[0]), numeric(e[1]), e.size() > 2 && is_numeric(&e[2]) ? numeric(e[2]) : 0.0};
}

// Takes values that rely on the file's units. One that names its own unit is counted for a note
// and left out, because only the file's length scale is known here and the number would be
// compared in the wrong unit.
void take_single_value(Tables& t, Number number, const std::vector<StepValue>& a) {
  if (a.size() != 3 && !(a.size() > 3 && a[3].kind == Kind::null)) {
    ++t.own_unit_values;
    return;
  }
  const StepValue* nominal = at(a, 2);
  if (!nominal) return;
  const StepValue* inner = nominal;
  std::string measure;
  // A typed value carries its measure around the plain one: IFCLABEL('R60') gives the measure
  // IFCLABEL and the text R60.
  if (nominal->kind == Kind::typed) {
    if (nominal->items.empty()) return;
    measure = grundlage::text::replace_malformed_utf8(nominal->raw);
    inner = &nominal->items.front();
  }
  PropertyValue value;
  if (inner->kind == Kind::text || inner->kind == Kind::enumeration) {
    value.text = text_of(inner);
  } else if (is_numeric(inner)) {
    double x = numeric(*inner);
    // The suffix also covers variants such as IFCPOSITIVELENGTHMEASURE, so 365 in a millimetre
    // file becomes 0.365 m. Other measures, areas and volumes included, keep the number from the
    // file.
    bool length = measure.size() >= 13 && measure.ends_with("LENGTHMEASURE");
    value.kind = length ? PropertyValue::Kind::length : PropertyValue::Kind::number;
    value.number = length ? x * t.f : x;
  } else {
    return;
  }
  t.singles[number] = {text_of(at(a, 0)), std::move(value), std::move(measure)};
}

// The entity pass's class table; false sends the entity to the generic path.
bool take_listed(Tables& t, Number number, std::string_view cls, const std::vector<StepValue>& a) {
  // A quick way out for most classes: IFCDIRECTION has 12 characters, the shortest name below, and
  // IFCRELCONTAINEDINSPATIALSTRUCTURE has 33, the longest. A class added here with a name outside
  // that range needs the bounds widened. A listed class with unusable attributes still returns
  // true and is simply not recorded.
  if (cls.size() < 12 || cls.size() > 33) return false;
  if (cls == "IFCDIRECTION" || cls == "IFCCARTESIANPOINT") {
    if (auto c = coordinates(a)) (cls == "IFCDIRECTION" ? t.directions : t.points)[number] = *c;
  } else if (cls == "IFCLOCALPLACEMENT") {
    if (a.size() >= 2 && is_ref(&a[1])) t.locals[number] = {ref_or_none(&a[0]), a[1].reference};
  } else if (cls == "IFCAXIS2PLACEMENT3D") {
    if (is_ref(at(a, 0))) t.axes[number] = {a[0].reference, ref_or_none(at(a, 1)), ref_or_none(at(a, 2))};
  } else if (cls == "IFCEXTRUDEDAREASOLID") {
    if (a.size() >= 4 && is_ref(&a[0]) && is_ref(&a[1]) && is_ref(&a[2]) && is_numeric(&a[3]))
      t.solids[number] = {a[0].reference, a[1].reference, a[2].reference, numeric(a[3])};
  } else if (cls == "IFCRECTANGLEPROFILEDEF") {
    // A profile with a position of its own is not recorded, since extruded_box places the
    // rectangle by the solid's position alone.
    if (at(a, 2) && a[2].kind == Kind::null && is_numeric(at(a, 3)) && is_numeric(at(a, 4)))
      t.rectangles[number] = {numeric(a[3]), numeric(a[4])};
  } else if (cls == "IFCSHAPEREPRESENTATION") {
    // Keeps other representations, such as axis lines, out of the box search.
    if (equal_nocase(text_of(at(a, 1)), "body")) t.bodies[number] = references_in(at(a, 3));
  } else if (cls == "IFCPRODUCTDEFINITIONSHAPE") {
    t.shapes[number] = references_in(at(a, 2));
  } else if (cls == "IFCPROPERTYSET") {
    t.property_sets[number] = {text_of(at(a, 2)),
                               a.size() >= 5 ? references_in(&a[4]) : std::vector<Number>{}};
  } else if (cls == "IFCPROPERTYSINGLEVALUE") {
    take_single_value(t, number, a);
  } else if (cls == "IFCRELVOIDSELEMENT" || cls == "IFCRELFILLSELEMENT") {
    if (a.size() >= 6 && is_ref(&a[4]) && is_ref(&a[5]))
      t.relations[a[4].reference].push_back(a[5].reference);
  } else if (cls == "IFCRELCONTAINEDINSPATIALSTRUCTURE") {
    if (a.size() >= 6 && is_ref(&a[5]))
      for (Number e : references_in(&a[4])) t.containment[e].push_back(a[5].reference);
  } else if (cls == "IFCRELDEFINESBYTYPE") {
    // An element has one type here; a later relation replaces an earlier one.
    if (a.size() >= 6 && is_ref(&a[5]))
      for (Number e : references_in(&a[4])) t.assigned_type[e] = a[5].reference;
  } else if (cls == "IFCRELDEFINESBYPROPERTIES") {
    if (a.size() >= 6 && is_ref(&a[5]))
      for (Number e : references_in(&a[4])) t.assigned_sets[e].insert(a[5].reference);
  } else {
    return false;
  }
  return true;
}

// Handles products and type objects, both recognised by a GlobalId of 22 characters in the first
// attribute. The products known to the file check decide what is an element, so new product
// classes need no entry here. The fixed positions 5 and 6 are placement and representation of a
// product; for a type, 5 holds its property sets.
void take_generic(Tables& t, plattform::ifc::Schema schema, Number number, const std::string& cls,
                  const std::vector<StepValue>& a, const std::map<std::string, std::string>& product_ids) {
  std::string gid = text_of(at(a, 0));
  if (gid.size() != 22) return;
  std::string predefined;
  // The position of the predefined type differs from class to class and comes from the schema.
  if (const auto* info = plattform::ifc::lookup_class(schema, cls); info && info->predefined_type)
    predefined = text_of(at(a, *info->predefined_type));
  if (product_ids.contains(gid)) {
    Product p;
    p.gid = std::move(gid);
    if (a.size() >= 6) p.placement = ref_or_none(&a[5]);
    if (a.size() >= 7) p.representation = ref_or_none(&a[6]);
    p.ifc_class = cls;
    p.name = text_of(at(a, 2));
    p.predefined = std::move(predefined);
    t.products[number] = std::move(p);
  } else if (cls.ends_with("TYPE") || cls.ends_with("STYLE")) {
    t.types[number] = {
        cls + " " + gid + " " + predefined,
        a.size() >= 6 && a[5].kind == Kind::list ? references_in(&a[5]) : std::vector<Number>{}};
  }
}

double length(const Vec3& v) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 scaled(const Vec3& v, double s) {
  return {v[0] * s, v[1] * s, v[2] * s};
}
// Turns a vector from the frame's axes into the outer ones. The origin is not added, so it serves
// directions as well as points.
Vec3 through(const ElementFrame& p, const Vec3& v) {
  Vec3 out;
  for (int k = 0; k < 3; ++k) out[k] = v[0] * p.x_axis[k] + v[1] * p.y_axis[k] + v[2] * p.z_axis[k];
  return out;
}
// None for a vector too short to have a direction. The negated comparison also catches NaN.
std::optional<Vec3> unit(const Vec3& v) {
  double n = length(v);
  if (!(n > 1e-12) || !std::isfinite(n)) return std::nullopt;
  return scaled(v, 1 / n);
}

// Gives the placement in world coordinates and metres, with parent already resolved. Any missing
// entity or degenerate direction yields none rather than a guessed frame.
std::optional<ElementFrame> resolve_axis_placement(const Tables& t, Number number,
                                                   const ElementFrame& parent) {
  auto ap = t.axes.find(number);
  if (ap == t.axes.end()) return std::nullopt;
  auto loc = t.points.find(ap->second.location);
  if (loc == t.points.end()) return std::nullopt;
  Vec3 a{0, 0, 1}, r{1, 0, 0};
  for (auto [named, out] : {std::pair{ap->second.axis, &a}, std::pair{ap->second.ref, &r}}) {
    if (!named) continue;
    auto d = t.directions.find(*named);
    if (d == t.directions.end()) return std::nullopt;
    *out = d->second;
  }
  auto z = unit(a);
  if (!z) return std::nullopt;
  // The ref direction need not be perpendicular to the axis, as only its part across z survives,
  // but parallel to it there is no result. With z = (0, 0, 1) and ref (0.8, 0.6, 0), y becomes
  // (-0.6, 0.8, 0) and x = y × z gives (0.8, 0.6, 0) back, already of unit length.
  auto y = unit(cross(*z, r));
  if (!y) return std::nullopt;
  Vec3 x = cross(*y, *z);
  Vec3 l = scaled(loc->second, t.f);
  ElementFrame out;
  Vec3 moved = through(parent, l);
  for (int k = 0; k < 3; ++k) {
    out.origin[k] = parent.origin[k] + moved[k];
    // Also refuses NaN, which fails every comparison.
    if (!(std::fabs(out.origin[k]) < 1e10)) return std::nullopt;
  }
  out.x_axis = through(parent, x);
  out.y_axis = through(parent, *y);
  out.z_axis = through(parent, *z);
  return out;
}

// Resolves the parents first, from the outermost inwards. One broken link makes the whole chain
// unresolved, as a partial sum would put the element in a wrong place.
std::optional<ElementFrame> resolve_local_placement(const Tables& t, Number number, int depth) {
  // Ends chains that lead back to themselves.
  if (depth > 64) return std::nullopt;
  auto lp = t.locals.find(number);
  if (lp == t.locals.end()) return std::nullopt;
  ElementFrame parent;
  if (lp->second.parent) {
    auto p = resolve_local_placement(t, *lp->second.parent, depth + 1);
    if (!p) return std::nullopt;
    parent = *p;
  }
  return resolve_axis_placement(t, lp->second.relative, parent);
}

// True for upward vectors only; one pointing down is 2 away from (0, 0, 1).
bool near_up(const Vec3& v) {
  Vec3 d{v[0], v[1], v[2] - 1};
  return length(d) <= 1e-8;
}

// Recognises one simple form: a single body made of a single rectangle extruded straight up in the
// world. The sizes come from the profile, so openings cut into a wall do not change them. The
// frame's origin is the middle of the base, because the rectangle is centred on it; the south wall
// of the first fixture gives 6, 0.2 and 2.8 m.
std::optional<ExtrudedBox> extruded_box(const Tables& t, const Product& p,
                                        const std::optional<ElementFrame>& placement) {
  if (!p.representation || !placement) return std::nullopt;
  auto shape = t.shapes.find(*p.representation);
  if (shape == t.shapes.end()) return std::nullopt;
  const std::vector<Number>* items = nullptr;
  std::size_t found = 0;
  for (Number r : shape->second)
    if (auto b = t.bodies.find(r); b != t.bodies.end()) {
      ++found;
      items = &b->second;
    }
  // With several bodies or solids none could stand for the whole element.
  if (found != 1 || items->size() != 1) return std::nullopt;
  auto solid = t.solids.find(items->front());
  if (solid == t.solids.end()) return std::nullopt;
  auto rect = t.rectangles.find(solid->second.profile);
  if (rect == t.rectangles.end()) return std::nullopt;
  auto frame = resolve_axis_placement(t, solid->second.position, *placement);
  if (!frame) return std::nullopt;
  auto dir = t.directions.find(solid->second.direction);
  if (dir == t.directions.end()) return std::nullopt;
  auto d = unit(dir->second);
  if (!d || !near_up(*d) || !near_up(frame->z_axis)) return std::nullopt;
  double sx = rect->second.first * t.f, sy = rect->second.second * t.f, h = solid->second.depth * t.f;
  // From 1 mm to 500 m, both included; NaN fails too.
  for (double v : {sx, sy, h})
    if (!(v >= 0.001 && v <= 500)) return std::nullopt;
  return ExtrudedBox{*frame, sx, sy, h};
}

// Derives area, volume, size, centre and corner list from the triangles, measured along the
// element's own axes so that a turned wall keeps its length and thickness. Without a placement the
// world axes serve. The triangles must not be empty, or the bounds stay infinite.
void shape_figures(ReferenceElement& e, bool closed) {
  ElementFrame frame = e.placement.value_or(ElementFrame{});
  auto local = [&](const ifc::Corner& p) {
    Vec3 d{p[0] - frame.origin[0], p[1] - frame.origin[1], p[2] - frame.origin[2]};
    return Vec3{dot(frame.x_axis, d), dot(frame.y_axis, d), dot(frame.z_axis, d)};
  };
  Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  double signed_volume = 0;
  e.vertices.reserve(e.triangles.size() * 3);
  for (const Triangle& tri : e.triangles) {
    Vec3 a = local(tri[0]), b = local(tri[1]), c = local(tri[2]);
    Vec3 ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, ac{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    e.area += 0.5 * length(cross(ab, ac));
    // Each triangle spans a tetrahedron with the frame's origin. Over a closed surface the parts
    // outside cancel, and the sign only tells which way the faces are wound.
    signed_volume += dot(a, cross(b, c)) / 6;
    for (const Vec3& p : {a, b, c}) {
      for (int k = 0; k < 3; ++k)
        if (!std::isnan(p[k])) {
          lo[k] = std::min(lo[k], p[k]);
          hi[k] = std::max(hi[k], p[k]);
        }
      e.vertices.push_back(p);
    }
  }
  // An open mesh encloses nothing, whatever its triangles sum to.
  if (closed) e.volume = std::fabs(signed_volume);
  Vec3 m;
  for (int k = 0; k < 3; ++k) {
    e.size[k] = hi[k] - lo[k];
    m[k] = (lo[k] + hi[k]) / 2;
  }
  // The middle of the bounds goes back to world coordinates, while the corners below are taken
  // relative to it, so the corner list does not depend on where the element stands.
  Vec3 moved = through(frame, m);
  for (int k = 0; k < 3; ++k) e.centre[k] = frame.origin[k] + moved[k];
  for (Vec3& v : e.vertices)
    for (int k = 0; k < 3; ++k) v[k] -= m[k];
  // A plain less-than would break the sort's ordering rule if a coordinate were NaN; strong_order
  // ranks every value. The sorted list no longer depends on the order of the triangles.
  std::sort(e.vertices.begin(), e.vertices.end(), [](const Vec3& a, const Vec3& b) {
    for (int k = 0; k < 3; ++k)
      if (auto o = std::strong_order(a[k], b[k]); o != 0) return o < 0;
    return false;
  });
  // Neighbouring triangles repeat their corners: a box of 12 triangles brings 36 entries and keeps
  // 8 when the shared corners are exactly equal. No tolerance is applied.
  e.vertices.erase(
      std::unique(e.vertices.begin(),
                  e.vertices.end(),
                  [](const Vec3& a, const Vec3& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }),
      e.vertices.end());
}

// Keeps the given order and drops numbers that are not products.
std::vector<std::string> product_ids(const Tables& t, const std::vector<Number>& numbers) {
  std::vector<std::string> out;
  for (Number n : numbers)
    if (auto p = t.products.find(n); p != t.products.end()) out.push_back(p->second.gid);
  return out;
}

}  // namespace

// Hands back the element itself when it is a wall and null otherwise, so a lookup that found
// nothing can be passed straight in.
const ReferenceElement* is_wall_class(const ReferenceElement* element) {
  if (!element) return nullptr;
  const std::string& c = element->ifc_class;
  return c == "IFCWALL" || c == "IFCWALLSTANDARDCASE" || c == "IFCWALLELEMENTEDCASE" ? element : nullptr;
}

// The file check comes first because it supplies the schema and the product ids the later pass
// depends on. The bytes have to stay valid during the call, as the scanner works on them directly.
grundlage::Result<ReferenceModel> read_reference_ifc(std::string_view bytes,
                                                     const grundlage::CancelFlag& cancel) {
  auto inventory = ifc::check_ifc_file(bytes);
  if (!inventory) return std::unexpected(inventory.error());
  auto schema = plattform::ifc::recognise_schema(inventory->schema);
  if (!schema) return fail("Kein IFC-STEP-Dateikopf.");  // the file check admits known schemas only
  ReferenceModel model;
  model.schema = inventory->schema;
  model.fingerprint = sha256_hex(bytes);
  auto bodies = ifc::build_ifc_reference_bodies(std::string(bytes), cancel);
  if (!bodies) return std::unexpected(bodies.error());
  model.length_unit = bodies->unit_label;
  if (auto skipped = ifc::skipped_summary(*bodies)) model.notes.push_back(*skipped);
  if (bodies->scale_warning) model.notes.push_back(*bodies->scale_warning);
  if (bodies->layout_note) model.notes.push_back(*bodies->layout_note);

  Tables t;
  // Has to precede the pass below, which already scales length properties.
  t.f = bodies->unit_scale;
  auto cancelled = [&] { return cancel && cancel->cancelled.load(std::memory_order_acquire); };
  plattform::ifc::Scanner scanner(bytes);
  plattform::ifc::Record rec;
  std::string cls;
  while (scanner.next(rec) == plattform::ifc::Scanner::Step::record) {
    if (cancelled()) return fail("Abgebrochen.");
    auto entity = ifc::parse_step_entity(rec.text);
    if (!entity) return fail("STEP #" + std::to_string(rec.number) + " unlesbar.");
    cls.clear();
    // Class names are compared in capitals throughout, so names written in small letters are
    // folded first.
    for (char c : rec.name) cls.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    if (!take_listed(t, rec.number, cls, entity->attributes))
      take_generic(t, *schema, rec.number, cls, entity->attributes, inventory->products);
  }

  std::size_t unresolved = 0, attached = 0;
  // All tables are complete from here on, so references in any direction can be followed.
  for (const auto& [number, p] : t.products) {
    ReferenceElement e;
    if (p.placement) {
      e.placement = resolve_local_placement(t, *p.placement, 0);
      // Counts placements that are named but cannot be resolved; a product without a placement is
      // no problem to report.
      if (!e.placement) ++unresolved;
    }
    e.box = extruded_box(t, p, e.placement);
    if (auto r = t.relations.find(number); r != t.relations.end()) {
      e.related = product_ids(t, r->second);
      // Makes the list independent of the order of the relations in the file.
      std::sort(e.related.begin(), e.related.end());
    }
    if (auto c = t.containment.find(number); c != t.containment.end())
      e.containers = product_ids(t, c->second);
    e.predefined_type = p.predefined;
    // Collects the element's own sets and those of its type. A set reached both ways is attached
    // once and counted once.
    std::set<Number> sets;
    if (auto s = t.assigned_sets.find(number); s != t.assigned_sets.end()) sets = s->second;
    if (auto type = t.assigned_type.find(number); type != t.assigned_type.end())
      if (auto obj = t.types.find(type->second); obj != t.types.end()) {
        e.predefined_type += " · " + obj->second.label;
        sets.insert(obj->second.property_sets.begin(), obj->second.property_sets.end());
      }
    for (Number s : sets) {
      auto set = t.property_sets.find(s);
      if (set == t.property_sets.end()) continue;
      for (Number v : set->second.properties) {
        auto single = t.singles.find(v);
        if (single == t.singles.end()) continue;
        if (++attached > max_properties) return fail("Zu viele IFC-Eigenschaften für den Vergleich.");
        // Keys look like Pset_WallCommon.FireRating. When two sets yield the same key, the one
        // with the higher instance number stays, since the sets are visited in ascending order.
        std::string key = set->second.name + "." + single->second.name;
        e.properties[key] = single->second.value;
        e.measure_types[key] = single->second.measure;
      }
    }
    e.ifc_class = p.ifc_class;
    e.name = p.name;
    // The id is unique in the map, so of two products sharing one the later instance number
    // remains.
    model.elements[p.gid] = std::move(e);
  }
  // Bodies are matched by GlobalId and those without an element are passed over. Whether the
  // builder gave a volume serves only as the sign of a closed mesh; the figure itself is computed
  // here.
  for (auto& body : bodies->bodies) {
    auto it = model.elements.find(body.global_id);
    if (it == model.elements.end()) continue;
    it->second.triangles = std::move(body.triangles);
    if (!it->second.triangles.empty()) shape_figures(it->second, body.volume.has_value());
  }
  if (unresolved > 0)
    model.notes.push_back(std::to_string(unresolved) +
                          " Platzierungen nicht auflösbar. Bei Körpern wird die Mitte verglichen.");
  if (t.own_unit_values > 0)
    model.notes.push_back(std::to_string(t.own_unit_values) +
                          " Einzelwerte mit eigener Einheit ausgelassen.");
  return model;
}

// Accepts absolute local paths only, turns failures of the file system into messages for the user
// and leaves the content to read_reference_ifc.
grundlage::Result<ReferenceModel> load_reference_file(const std::string& path,
                                                      const grundlage::CancelFlag& cancel) {
  auto refuse = [] { return fail("Eine lokale IFC-Datei auswählen."); };
  // Two leading slashes or backslashes would denote a network share.
  if (path.empty() || path[0] != '/' || path.starts_with("//") || path.starts_with("\\\\")) return refuse();
  std::string lower;
  for (char c : path) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  if (!lower.ends_with(".ifc")) return refuse();
  // A pipe under an IFC name cannot hold the job; only regular files are read, a picked link followed.
  using Reason = plattform::ReadFailure::Reason;
  // The bound itself is excluded, so the largest size allowed is one byte less.
  auto bytes = plattform::read_regular_file(path, reference_read_bound - 1, plattform::LastLink::followed);
  if (!bytes) {
    switch (bytes.error().reason) {
      // A file that grew during reading is reported like one that was too large from the start.
      case Reason::too_large:
      case Reason::grew:
        return fail("Die Inventur unterstützt IFC-Dateien bis 64 MiB.");
      // Shares the general message below with files that could not be opened.
      case Reason::not_regular:
        break;
      case Reason::system:
        // A file that opened but whose reading failed, whatever the system's reason.
        if (bytes.error().opened) return fail("Datei konnte nicht vollständig gelesen werden.");
        break;
    }
    return fail("Quelle nicht erreichbar. Eigenes Modell bleibt verfügbar.");
  }
  return read_reference_ifc(*bytes, cancel);
}

}  // namespace ortval::referenzen
