#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/ifc/geometry.hpp"
#include "Plattform/ifc/ifc.hpp"
#include "Plattform/ifcprozess/child.hpp"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/ifc/modell/references.hpp"

namespace ortval::ifc {
namespace {

using grundlage::fail;

constexpr std::size_t max_products = 15000;
constexpr std::size_t max_indices = 1050000;
constexpr std::uint64_t max_triangles = 350000;
static_assert(plattform::ifc::ChildLimits{}.triangles == max_triangles && 3 * max_triangles == max_indices);

// The subtypes of IfcSimpleProperty.
bool simple_property(std::string_view upper) {
  return upper == "IFCPROPERTYSINGLEVALUE" || upper == "IFCPROPERTYENUMERATEDVALUE" ||
         upper == "IFCPROPERTYBOUNDEDVALUE" || upper == "IFCPROPERTYLISTVALUE" ||
         upper == "IFCPROPERTYREFERENCEVALUE" || upper == "IFCPROPERTYTABLEVALUE";
}

// IFC++ drops every attribute of a record it cannot read whole, and then reads the property's name
// unchecked: a name, a text or no description, at least the four attributes every simple property has in
// each schema and no more than IFC4 knows (IFC2X3 has fewer) keep it readable.
bool readable_property(const plattform::ifc::ClassInfo& info, const std::vector<StepValue>& a) {
  return a.size() >= 4 && a.size() <= info.attributes && a[0].kind == StepValue::Kind::text &&
         (a[1].kind == StepValue::Kind::text || a[1].kind == StepValue::Kind::null);
}

// Welded corners by the cell of the welding grid they fall in, each cell's corners in the order they came:
// open addressing over a power of two of slots, a cell's corners chained through `next`.
class CellTable {
 public:
  using Cell = std::array<std::int64_t, 3>;
  // Empty, with room for this many corners. The slots of earlier meshes are used again: those not stamped
  // with the present mesh are empty.
  void reset(std::size_t corners) {
    std::size_t slots = 16;
    while (slots < 2 * corners) slots *= 2;
    if (slots > slots_.size() || ++stamp_ == 0) {
      slots_.assign(std::max(slots, slots_.size()), Slot{});
      stamp_ = 1;
    }
    next_.clear();
    mask_ = slots - 1;
  }
  // The first welded corner of the cell, `none` for an empty one.
  std::uint32_t first(const Cell& c) const {
    for (std::size_t at = hash(c) & mask_;; at = (at + 1) & mask_) {
      const Slot& s = slots_[at];
      if (s.stamp != stamp_) return none;
      if (s.cell == c) return s.head;
    }
  }
  std::uint32_t next(std::uint32_t w) const { return next_[w]; }
  // Appends the welded corner `w` (the next one in order) to its cell.
  void add(const Cell& c, std::uint32_t w) {
    next_.push_back(none);
    for (std::size_t at = hash(c) & mask_;; at = (at + 1) & mask_) {
      Slot& s = slots_[at];
      if (s.stamp != stamp_) {
        s = {c, w, w, stamp_};
        return;
      }
      if (s.cell == c) {
        next_[s.tail] = w;
        s.tail = w;
        return;
      }
    }
  }
  static constexpr std::uint32_t none = 0xffffffffu;

 private:
  struct Slot {
    Cell cell{};
    std::uint32_t head = none, tail = none, stamp = 0;
  };
  static std::size_t hash(const Cell& c) {
    std::uint64_t h = static_cast<std::uint64_t>(c[0]) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c[1]) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
    h ^= static_cast<std::uint64_t>(c[2]) * 0x165667B19E3779F9ull + (h >> 32);
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> next_;
  std::size_t mask_ = 0;
  std::uint32_t stamp_ = 0;
};

// The storage of the welding, kept from mesh to mesh of one reading.
struct WeldStorage {
  CellTable cells;
  std::vector<Corner> welded;
  std::vector<std::uint32_t> id;
  std::vector<std::array<std::uint32_t, 3>> triangles;  // over the welded corners
  plattform::ifc::EdgeScratch edges;
};

// The enclosed volume of a mesh whose every edge is walked as often forwards as backwards, none for a mesh
// that leaves a gap. Corners within a millionth of the mesh's extent are one: writers repeat a seam's
// points with the last bits of a coordinate changed. Each corner takes the first welded corner within
// reach, looking through the neighbouring cells in a fixed order.
std::optional<double> closed_volume(const std::vector<Corner>& corners,
                                    const std::vector<std::uint32_t>& indices, WeldStorage& storage) {
  Corner low = corners.front(), high = corners.front();
  for (const Corner& c : corners)
    for (int d = 0; d < 3; ++d) low[d] = std::min(low[d], c[d]), high[d] = std::max(high[d], c[d]);
  const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  const double tolerance = 1e-6 * extent + 1e-12, cell = 2 * tolerance;
  CellTable& cells = storage.cells;
  cells.reset(corners.size());
  std::vector<Corner>& welded = storage.welded;
  welded.clear();
  std::vector<std::uint32_t>& id = storage.id;
  id.resize(corners.size());
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const Corner& p = corners[k];
    CellTable::Cell home;
    // A corner within reach lies at most half a cell away: a neighbour on one side only can hold one.
    // The margin covers the rounding of the cell coordinates.
    int from[3], to[3];
    for (int d = 0; d < 3; ++d) {
      const double t = (p[d] - low[d]) / cell, h = std::floor(t), f = t - h;
      home[d] = static_cast<std::int64_t>(h);
      const double margin = 1e-6 + 1e-14 * ((std::fabs(p[d]) + std::fabs(low[d])) / cell + std::fabs(t));
      from[d] = f < 0.5 + margin ? -1 : 0;
      to[d] = f > 0.5 - margin ? 1 : 0;
    }
    std::uint32_t found = CellTable::none;
    for (int dx = from[0]; dx <= to[0] && found == CellTable::none; ++dx)
      for (int dy = from[1]; dy <= to[1] && found == CellTable::none; ++dy)
        for (int dz = from[2]; dz <= to[2] && found == CellTable::none; ++dz)
          for (std::uint32_t w = cells.first({home[0] + dx, home[1] + dy, home[2] + dz});
               w != CellTable::none;
               w = cells.next(w))
            if (std::fabs(welded[w][0] - p[0]) <= tolerance && std::fabs(welded[w][1] - p[1]) <= tolerance &&
                std::fabs(welded[w][2] - p[2]) <= tolerance) {
              found = w;
              break;
            }
    if (found == CellTable::none) {
      found = static_cast<std::uint32_t>(welded.size());
      welded.push_back(p);
      cells.add(home, found);
    }
    id[k] = found;
  }
  // Closed when every edge is walked as often one way as the other.
  std::vector<std::array<std::uint32_t, 3>>& triangles = storage.triangles;
  triangles.resize(indices.size() / 3);
  for (std::size_t k = 0; k < triangles.size(); ++k)
    triangles[k] = {id[indices[3 * k]], id[indices[3 * k + 1]], id[indices[3 * k + 2]]};
  if (plattform::ifc::unbalanced_edges(triangles, welded.size(), storage.edges) != 0) return std::nullopt;
  // Signed tetrahedra from the first corner, which keeps the sums small far from the world origin.
  const Corner& o = corners.front();
  double volume = 0;
  for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
    const Corner &p = corners[indices[k]], &q = corners[indices[k + 1]], &r = corners[indices[k + 2]];
    const double a[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]},
                 b[3] = {q[0] - o[0], q[1] - o[1], q[2] - o[2]},
                 c[3] = {r[0] - o[0], r[1] - o[1], r[2] - o[2]};
    volume += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
              a[2] * (b[0] * c[1] - b[1] * c[0]);
  }
  return volume / 6;
}

struct ProductEntry {
  std::string class_, global_id, name;
  std::uint64_t step_id{};
};

// Building element → its opening elements, by STEP number, from the void relations.
using OpeningMap = std::unordered_map<std::uint64_t, std::vector<std::uint64_t>>;

std::string four(double v) {
  return grundlage::text::decimal_comma(v, 4);
}

std::optional<std::string> implausible(const IfcBody& b) {
  double dx = b.max[0] - b.min[0], dy = b.max[1] - b.min[1], dz = b.max[2] - b.min[2];
  const std::string& c = b.class_;
  bool ok = true;
  if (c == "IFCWALL" || c == "IFCWALLSTANDARDCASE" || c == "IFCWALLELEMENTEDCASE")
    ok = dz >= 0.025 && dz <= 200;
  else if (c == "IFCDOOR" || c == "IFCWINDOW" || c == "IFCSPACE")
    ok = dz >= 0.015 && dz <= 200;
  else if (c == "IFCSLAB")
    ok = dz >= 0.001 && dz <= 50;
  double largest = std::max({dx, dy, dz});
  ok = ok && largest >= 0.002 && largest <= 2000;
  if (ok) return std::nullopt;
  return "Maßstab prüfen · #" + std::to_string(b.step_id) + " misst " + four(dx) + " × " + four(dy) + " × " +
         four(dz) + " m. Stimmen m und mm? Wandübernahme gesperrt.";
}

// The value written back as STEP text; false for a number the record could not represent.
bool append_step_text(const StepValue& v, std::string& out) {
  switch (v.kind) {
    case StepValue::Kind::null:
      out += '$';
      return true;
    case StepValue::Kind::derived:
      out += '*';
      return true;
    case StepValue::Kind::integer:
      out += std::to_string(v.integer);
      return true;
    case StepValue::Kind::real: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17G", v.real);
      out += buf;
      if (!std::strpbrk(buf, ".EN")) out += '.';
      return true;
    }
    case StepValue::Kind::text:
      out.append("'").append(v.raw).append("'");
      return true;
    case StepValue::Kind::binary:
      out.append("\"").append(v.raw).append("\"");
      return true;
    case StepValue::Kind::enumeration:
      out.append(".").append(v.raw).append(".");
      return true;
    case StepValue::Kind::reference:
      out += '#' + std::to_string(v.reference);
      return true;
    case StepValue::Kind::typed:
    case StepValue::Kind::list: {
      if (v.kind == StepValue::Kind::typed) out += v.raw;
      out += '(';
      for (std::size_t k = 0; k < v.items.size(); ++k) {
        if (k) out += ',';
        if (!append_step_text(v.items[k], out)) return false;
      }
      out += ')';
      return true;
    }
    case StepValue::Kind::unrepresentable:
      return false;
  }
  return false;
}

// A product's attributes in the form the reader decodes its entity record from: STEP texts, none when
// one cannot be written back.
std::vector<std::string> decode_product_entity(const std::vector<StepValue>& attributes) {
  std::vector<std::string> texts;
  texts.reserve(attributes.size());
  for (const StepValue& v : attributes)
    if (!append_step_text(v, texts.emplace_back())) return {};
  return texts;
}

}  // namespace

std::string short_attribute_text(const StepValue* value) {
  return clipped_attribute_text(value, 96);
}

std::string clipped_attribute_text(const StepValue* value, std::size_t limit) {
  std::string text = attribute_text(value);
  std::string out;
  std::size_t kept = 0, i = 0;
  while (i < text.size() && kept < limit) {
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    std::uint32_t cp = b;
    if (len == 2 && i + 1 < text.size())
      cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
    bool control = cp < 32 || (cp >= 127 && cp <= 159);
    if (!control) {
      out.append(text, i, len);
      ++kept;
    }
    i += len;
  }
  return out;
}

void note_missing_geometry(IfcModel& model, std::uint64_t step_id, std::string_view class_name,
                           std::string_view reason) {
  ++model.skipped_count;
  if (model.problems.size() < 8)
    model.problems.push_back("#" + std::to_string(step_id) + " " + std::string(class_name) + " · " +
                             std::string(reason));
}

std::optional<std::string> skipped_summary(const IfcModel& model) {
  if (model.problems.empty()) return std::nullopt;
  return "Teilmodell · " + std::to_string(model.skipped_count) + " ausgelassen. " + model.problems.front();
}

namespace {
// A product's body from the child's mesh: none when the mesh is missing or unreadable (`too_many` when it
// is over the triangle limit).
struct Shaped {
  std::optional<IfcBody> body;
  bool too_many = false;
};

// A body of this many corner indices on, shaped alone, has its triangles laid out beside its weld.
constexpr std::size_t kLaidOutBeside = 3 * 8192;

Shaped shape_body(plattform::ifc::ChildBody& answer, WeldStorage& weld, std::vector<Corner>& corners,
                  bool alone) {
  std::optional<plattform::ifc::Mesh>& mesh = answer.mesh;
  Shaped out;
  out.too_many = answer.too_many || (mesh && mesh->indices.size() > max_indices);
  bool readable = mesh && mesh->indices.size() % 3 == 0 && !out.too_many;
  if (!readable) return out;
  corners.clear();
  corners.reserve(mesh->positions.size());
  for (const auto& p : mesh->positions) {
    Corner c{p[0] + mesh->origin[0], p[1] + mesh->origin[1], p[2] + mesh->origin[2]};
    for (double v : c) readable = readable && std::isfinite(v) && std::fabs(v) < 1e9;
    corners.push_back(c);
  }
  for (std::uint32_t idx : mesh->indices) readable = readable && idx < corners.size();
  if (!readable) return out;
  IfcBody& body = out.body.emplace();
  auto lay_out = [&] {
    body.min = {INFINITY, INFINITY, INFINITY};
    body.max = {-INFINITY, -INFINITY, -INFINITY};
    body.triangles.reserve(mesh->indices.size() / 3);
    for (std::size_t k = 0; k + 2 < mesh->indices.size(); k += 3) {
      Triangle t{corners[mesh->indices[k]], corners[mesh->indices[k + 1]], corners[mesh->indices[k + 2]]};
      double ux = t[1][0] - t[0][0], uy = t[1][1] - t[0][1], uz = t[1][2] - t[0][2];
      double vx = t[2][0] - t[0][0], vy = t[2][1] - t[0][1], vz = t[2][2] - t[0][2];
      double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
      if (cx * cx + cy * cy + cz * cz < 1e-22) continue;
      for (const Corner& c : t)
        for (int d = 0; d < 3; ++d) {
          body.min[d] = std::min(body.min[d], c[d]);
          body.max[d] = std::max(body.max[d], c[d]);
        }
      body.triangles.push_back(t);
    }
  };
  std::optional<double> volume;
  if (alone && mesh->indices.size() >= kLaidOutBeside) {
    std::thread beside(lay_out);
    volume = closed_volume(corners, mesh->indices, weld);
    beside.join();
  } else {
    if (!corners.empty()) volume = closed_volume(corners, mesh->indices, weld);
    lay_out();
  }
  // Any readable triangles are a body; only a closed one encloses a volume, and it is turned outwards:
  // a closed surface turned inwards throughout is the same body walked the other way.
  if (volume && !(std::fabs(*volume) > 1e-12)) volume.reset();
  if (volume && *volume < 0)
    for (Triangle& t : body.triangles) std::swap(t[1], t[2]);
  if (volume) body.volume = std::fabs(*volume);
  mesh.reset();  // its memory goes while the others are shaped
  return out;
}
}  // namespace

grundlage::Result<IfcModel> build_ifc_reference_bodies(std::string_view bytes,
                                                       const grundlage::CancelFlag& cancel,
                                                       const plattform::ifc::ChildLimits& limits) {
  if (bytes.size() > max_inventory_bytes) return fail("Die Referenz ist größer als 64 MiB.");
  if (!grundlage::text::valid_utf8(bytes)) return fail("3D benötigt IFC-STEP in ASCII oder UTF-8.");
  auto schema_name = plattform::ifc::header_schema(bytes);
  if (!schema_name) return fail("Kein IFC-STEP-Dateikopf.");
  auto schema = plattform::ifc::recognise_schema(*schema_name);
  auto cancelled = [&] { return cancel && cancel->cancelled.load(std::memory_order_acquire); };
  // IFC++ evaluates every record, also those skipped below, and trusts their form: a record it cannot
  // parse or a property without its name crashes the evaluation, so the whole file passes the inventory.
  // The checks run beside the scan and the evaluation, which ends as soon as they refuse the file; their
  // reason is the answer then, as if they had run first.
  struct Checks {
    std::atomic<bool> refused{false};
    // The file check's and the reference check's, each on a thread of its own: the file check's refusal
    // comes first, as if they ran one after the other.
    std::optional<grundlage::Message> refusal[2];
    std::exception_ptr thrown[2];
    std::thread threads[2];
    ~Checks() {
      for (auto& t : threads)
        if (t.joinable()) t.join();
    }
    // The checks' reason once they are done, none when the file passes.
    std::optional<grundlage::Message> finish() {
      for (auto& t : threads)
        if (t.joinable()) t.join();
      for (auto& e : thrown)
        if (e) std::rethrow_exception(std::exchange(e, nullptr));
      return refusal[0] ? refusal[0] : refusal[1];
    }
    void start(std::size_t k, std::function<grundlage::Result<void>()> check) {
      threads[k] = std::thread([this, k, check = std::move(check)] {
        try {
          if (auto done = check(); !done) refusal[k] = done.error();
        } catch (...) {
          thrown[k] = std::current_exception();
        }
        if (refusal[k]) refused.store(true, std::memory_order_release);
      });
    }
  } checks;
  if (schema) {
    checks.start(0, [bytes]() -> grundlage::Result<void> {
      if (auto inventory = check_ifc_file(bytes); !inventory) return std::unexpected(inventory.error());
      return {};
    });
    checks.start(1, [bytes] { return check_geometry_references(bytes); });
  }
  // A refusal of the scan or the evaluation gives way to the checks'.
  auto refused_or = [&](std::unexpected<grundlage::Message> reason) -> std::unexpected<grundlage::Message> {
    if (auto refusal = checks.finish()) return std::unexpected(std::move(*refusal));
    return reason;
  };

  // A property the reader cannot read is no part of any body: the evaluation gets a readable one with an
  // empty name in its place. They are found first, so that the children read the text they evaluate once.
  std::string blanked;
  if (schema) {
    std::size_t from = 0;
    plattform::ifc::Scanner scanner(bytes);
    plattform::ifc::Record rec;
    std::string upper;
    while (scanner.next(rec) == plattform::ifc::Scanner::Step::record) {
      if (cancelled() || checks.refused.load(std::memory_order_acquire))
        return refused_or(fail("Abgebrochen."));
      // Every simple property's class name is this long and starts "IFCPR": most records are passed over
      // here.
      if (rec.name.size() < 20 || (rec.name[3] | 0x20) != 'p' || (rec.name[4] | 0x20) != 'r') continue;
      upper.clear();
      for (char c : rec.name) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      if (!simple_property(upper)) continue;
      const auto* info = plattform::ifc::lookup_class(*schema, upper);
      if (!info) continue;
      auto entity = parse_step_entity(rec.text);
      if (entity && readable_property(*info, entity->attributes)) continue;
      const auto at = static_cast<std::size_t>(rec.text.data() - bytes.data());
      blanked.append(bytes.substr(from, at - from));
      blanked += "#" + std::to_string(rec.number) + "=IFCPROPERTYSINGLEVALUE('',$,$,$)";
      from = at + rec.text.size();
    }
    if (!blanked.empty()) blanked.append(bytes.substr(from));
  }

  // The evaluation runs in child processes of their own: whatever the file does to them costs a message.
  // They read the text while the scan below gathers the products.
  std::optional<plattform::ifc::ChildReading> reading(
      std::in_place, blanked.empty() ? bytes : std::string_view(blanked), limits);

  IfcModel model;
  UnitScan scan;
  OpeningMap openings;
  // What IFC++ dereferences unchecked when it cuts an opening: its placement and the representations of
  // its shape, which must be records of those classes.
  std::unordered_map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>>
      opening_forms;  // placement, shape
  std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> shapes;
  std::unordered_set<std::uint64_t> placements, representations;
  std::vector<ProductEntry> entries;
  // By STEP number: the attributes as STEP texts, for a product whose class the evaluation's schema lacks.
  std::unordered_map<std::uint64_t, std::vector<std::string>> product_attributes;
  plattform::ifc::Scanner scanner(bytes);
  plattform::ifc::Record rec;
  std::optional<plattform::ifc::ClassLookup> classes;
  if (schema) classes.emplace(*schema);
  while (scanner.next(rec) == plattform::ifc::Scanner::Step::record) {
    if (cancelled()) return refused_or(fail("Abgebrochen."));
    // Once the checks refuse, their reason is the answer: the scan reads no further record.
    if (checks.refused.load(std::memory_order_acquire)) return refused_or(fail("Abgebrochen."));
    if (!schema) continue;  // an unknown schema knows no class
    const auto found = classes->find(rec.name);
    const auto* info = found.info;
    const std::string_view upper = found.upper;
    if (!info) continue;
    if (upper == "IFCLOCALPLACEMENT" || upper == "IFCGRIDPLACEMENT") placements.insert(rec.number);
    if (upper == "IFCSHAPEREPRESENTATION" || upper == "IFCTOPOLOGYREPRESENTATION" ||
        upper == "IFCSTYLEDREPRESENTATION")
      representations.insert(rec.number);
    if (upper == "IFCPRODUCTDEFINITIONSHAPE") {
      auto entity = parse_step_entity(rec.text);
      if (!entity) return refused_or(fail("STEP-Eintrag #" + std::to_string(rec.number) + " ist unlesbar."));
      auto& list = shapes[rec.number];
      if (entity->attributes.size() >= 3 && entity->attributes[2].kind == StepValue::Kind::list)
        for (const auto& v : entity->attributes[2].items)
          list.push_back(v.kind == StepValue::Kind::reference ? v.reference : 0);
      continue;
    }
    if (simple_property(upper)) continue;  // found above
    bool voids = upper == "IFCRELVOIDSELEMENT";
    bool unit = is_unit_or_structure_entity(upper);
    if (!voids && !unit && !info->product) continue;
    auto entity = parse_step_entity(rec.text);
    if (!entity) return refused_or(fail("STEP-Eintrag #" + std::to_string(rec.number) + " ist unlesbar."));
    collect_unit_and_structure(scan, *schema, rec.number, upper, entity->attributes);
    if (unit) continue;
    if (voids) {
      const auto& a = entity->attributes;
      if (a.size() < 6 || a[4].kind != StepValue::Kind::reference || a[5].kind != StepValue::Kind::reference)
        return refused_or(fail("Öffnungsbezug #" + std::to_string(rec.number) + " ist unvollständig."));
      openings[a[4].reference].push_back(a[5].reference);
      continue;
    }
    if (info->subtraction) {  // openings only count for the element they void
      const auto& a = entity->attributes;
      auto ref = [&](std::size_t k) {
        return a.size() > k && a[k].kind == StepValue::Kind::reference ? a[k].reference : 0;
      };
      opening_forms[rec.number] = {ref(5), ref(6)};
      continue;
    }
    const auto& a = entity->attributes;
    if (a.size() <= 6 || a[6].kind != StepValue::Kind::reference) continue;
    if (entries.size() >= max_products)
      return refused_or(
          fail("3D unterstützt maximal 15.000 Produkte mit Darstellung. Die Liste bleibt verfügbar."));
    std::string cls;
    for (char c : info->name) cls.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    entries.push_back(
        {cls, short_attribute_text(&a[0]), short_attribute_text(a.size() > 2 ? &a[2] : nullptr), rec.number});
    product_attributes[rec.number] = decode_product_entity(a);
  }

  for (const auto& [element, list] : openings)
    for (std::uint64_t o : list) {
      auto form = opening_forms.find(o);
      if (form == opening_forms.end()) continue;  // IFC++ skips a void without opening
      bool sound = placements.contains(form->second.first);
      if (auto shape = shapes.find(form->second.second); sound && shape != shapes.end())
        for (std::uint64_t r : shape->second) sound = sound && representations.contains(r);
      if (!sound) return refused_or(fail("Öffnung #" + std::to_string(o) + " ist unvollständig."));
    }

  auto unit = resolve_length_unit(scan);
  if (!unit) return refused_or(std::unexpected(unit.error()));
  std::vector<plattform::ifc::ChildProduct> asked;
  asked.reserve(entries.size());
  for (const ProductEntry& e : entries) {
    auto& p = asked.emplace_back();
    p.number = e.step_id;
    p.attributes = std::move(product_attributes.at(e.step_id));
    if (auto o = openings.find(e.step_id); o != openings.end()) p.openings = o->second;
  }
  product_attributes.clear();
  auto geometry = reading->finish(asked, cancel ? &cancel->cancelled : nullptr, &checks.refused);
  if (auto refusal = checks.finish()) return std::unexpected(std::move(*refusal));
  if (!geometry) return fail(geometry.error());
  // The scale is told before the size: the child gives its length factor when its meshes ran over too.
  if (geometry->factor_uncertain || std::fabs(geometry->length_factor - unit->scale) > 1e-10)
    return fail("Maßstab unklar. Die Geometrieauswertung stimmt nicht mit der Projektangabe " + unit->label +
                " überein.");
  if (geometry->over_triangles)
    return fail("Mehr als 350.000 Dreiecke. Für diese Datei bitte die Liste verwenden.");
  // The evaluation orders what it builds by address: without its fixed layout the bodies may change from
  // reading to reading, which the reading then says.
  if (!geometry->fixed_layout)
    model.layout_note =
        "Ohne feste Speicheranordnung ausgewertet: dieselbe Datei kann beim nächsten Lesen etwas andere "
        "Dreiecke ergeben.";
  for (const auto& [number, name] : scan.without_representation)
    if (!scan.containers.contains(number)) note_missing_geometry(model, number, name, "Geometrie fehlt");

  // Each body on its own, several at a time (each depends on its mesh alone, so the result does not
  // depend on how they are shared out); then in the products' order.
  std::vector<Shaped> shaped(entries.size());
  {
    std::atomic<std::size_t> next{0};
    const std::size_t helpers =
        entries.size() < 16 ? 0 : std::min<std::size_t>(3, std::thread::hardware_concurrency() / 2);
    const bool alone = helpers == 0;  // then a large body takes a second thread of its own
    auto work = [&] {
      WeldStorage weld;
      std::vector<Corner> corners;
      for (std::size_t n; (n = next.fetch_add(1)) < entries.size() && !cancelled();)
        shaped[n] = shape_body(geometry->bodies[n], weld, corners, alone);
    };
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < helpers; ++k) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
  }
  for (std::size_t n = 0; n < entries.size(); ++n) {
    if (cancelled()) return fail("Abgebrochen.");
    const ProductEntry& e = entries[n];
    Shaped& here = shaped[n];
    if (!here.body || here.body->triangles.empty()) {
      // The reader's own reason, where it has one, follows in brackets.
      const auto why = here.too_many ? std::optional<std::string>("mehr als 350.000 Dreiecke")
                                     : geometry->bodies[n].refusal;
      note_missing_geometry(model,
                            e.step_id,
                            e.class_,
                            why ? "kein lesbares Dreiecksnetz (" + *why + ")" : "kein lesbares Dreiecksnetz");
      continue;
    }
    IfcBody& body = *here.body;
    body.class_ = e.class_;
    body.global_id = e.global_id;
    body.name = e.name;
    body.step_id = static_cast<std::uint32_t>(e.step_id);
    body.opening_count = asked[n].openings.size();
    model.triangle_count += body.triangles.size();
    if (model.triangle_count > max_triangles)
      return fail("Mehr als 350.000 Dreiecke. Für diese Datei bitte die Liste verwenden.");
    if (!model.scale_warning) model.scale_warning = implausible(body);
    model.bodies.push_back(std::move(body));
  }
  if (model.bodies.empty()) {
    auto summary = skipped_summary(model);
    return fail("Keine darstellbaren 3D-Körper. " +
                (summary
                     ? *summary
                     : std::string("Die Datei enthält keine unterstützten Produkte mit 3D-Darstellung.")));
  }
  model.unit_label = unit->label;
  model.unit_scale = unit->scale;
  return model;
}

}  // namespace ortval::ifc
