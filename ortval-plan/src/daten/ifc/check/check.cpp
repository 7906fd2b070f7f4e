/*
 * Reads a STEP text record by record and turns it into an inventory, or refuses it with the first
 * error met. check_ifc_file drives everything: it tests size, header and end marker, then in one
 * pass checks brackets, parses each record, notes references and GlobalIds, and feeds unit and
 * structure records into a UnitScan. Records may refer to later ones, so whatever needs the whole
 * model waits until the loop is over: the project count, dangling references, the length unit and
 * elements without geometry. Those last two only add warnings and never refuse the file.
 */
#include "ortval-plan/src/daten/ifc/check/check.hpp"

#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "Grundlage/text/typed_name.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::ifc {
namespace {

using grundlage::fail;
using plattform::ifc::Schema;

// Limits the text of one record, in bytes.
constexpr std::size_t max_entity_bytes = 4000000;
// Caps two sets separately: the defined record numbers and the distinct referenced numbers.
constexpr std::size_t max_numbers = 700000;

// Used for warning texts only; the inventory itself keeps the schema name as the header spells it.
std::string schema_label(Schema s) {
  switch (s) {
    case Schema::ifc2x3:
      return "IFC2X3";
    case Schema::ifc4:
      return "IFC4";
    case Schema::ifc4x1:
      return "IFC4X1";
    case Schema::ifc4x2:
      return "IFC4X2";
    case Schema::ifc4x3:
      return "IFC4X3";
  }
  // Reached only by a value outside the enumeration; it keeps every path returning.
  return "IFC4";
}

// The name must be given in capitals, because only the file's side is folded: "milli" in the file
// matches "MILLI", but a lower-case name would match nothing. A null pointer or another kind of
// value gives false.
bool enum_is(const StepValue* v, std::string_view name) {
  if (!v || v->kind != StepValue::Kind::enumeration || v->raw.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(v->raw[i])) != name[i]) return false;
  return true;
}

// Counts from 1, as the IFC schema numbers attributes, so 3 reads a[2]. A record that is too short
// gives null, which enum_is and attribute_text accept.
const StepValue* attr(const std::vector<StepValue>& a, std::size_t one_based) {
  return one_based <= a.size() ? &a[one_based - 1] : nullptr;
}

// 0: fine, 1: unbalanced or open, 2: too deep.
int bracket_scan(std::string_view t) {
  int depth = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '\'' || c == '"') {
      std::size_t q = i + 1;
      while (true) {
        if (q >= t.size()) return 1;
        if (t[q] == c) {
          // A doubled apostrophe is an escaped one and does not end the text: in 'a''(b' the
          // bracket stays inside the string and is not counted. Double quotes have no such escape
          // here.
          if (c == '\'' && q + 1 < t.size() && t[q + 1] == '\'') {
            q += 2;
            continue;
          }
          break;
        }
        ++q;
      }
      // Rests on the closing quote; the loop's own increment then steps past it.
      i = q;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      auto e = t.find("*/", i + 2);
      if (e == std::string_view::npos) return 1;
      // Rests on the slash that ends the comment, so brackets inside comments are not counted
      // either.
      i = e + 1;
    } else if (c == '(') {
      if (++depth > max_step_depth) return 2;
    } else if (c == ')') {
      // A closing bracket too many fails at once; otherwise ")(" would end at depth 0 and pass.
      if (depth == 0) return 1;
      --depth;
    }
  }
  return depth == 0 ? 0 : 1;
}

// A GlobalId packs 128 bits into 22 characters of 6 bits each. 21 of them hold 126 bits, which
// leaves 2 for the first, hence 0 to 3. The length is tested first, so g[0] is never read from an
// empty text.
bool valid_global_id(std::string_view g) {
  if (g.size() != 22 || g[0] < '0' || g[0] > '3') return false;
  for (char c : g)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
  return true;
}

// Looks backwards from the end, ignoring case. The marker may start at most 4111 bytes before the
// end, so up to 4095 bytes of line breaks or padding may follow its 16 characters.
bool has_end_marker(std::string_view bytes) {
  if (bytes.size() < 16) return false;
  for (std::size_t back = 16; back <= 4111 && back <= bytes.size(); ++back) {
    std::string_view at = bytes.substr(bytes.size() - back, 16);
    static constexpr std::string_view marker = "END-ISO-10303-21";
    bool same = true;
    for (std::size_t i = 0; i < 16 && same; ++i)
      same = std::toupper(static_cast<unsigned char>(at[i])) == marker[i];
    if (same) return true;
  }
  return false;
}

// An outside name as a message shows it: malformed bytes as U+FFFD, control characters as blanks, at most
// 40 code points.
std::string shown_name(std::string_view raw) {
  std::string text = grundlage::text::replace_malformed_utf8(raw);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  std::string_view cut = grundlage::text::prefix_code_points(text, 40);
  return cut.size() < text.size() ? std::string(cut) + "…" : text;
}

}  // namespace

// Lets the non-product records through to collect_unit_and_structure. A class handled there that
// is neither a product nor named here would never reach it. The name must be in capitals.
bool is_unit_or_structure_entity(std::string_view n) {
  return n == "IFCSIUNIT" || n == "IFCPROJECT" || n == "IFCRELNESTS" || n == "IFCRELAGGREGATES" ||
         n == "IFCUNITASSIGNMENT" || n == "IFCCONVERSIONBASEDUNIT" || n == "IFCCONTEXTDEPENDENTUNIT" ||
         n == "IFCCONVERSIONBASEDUNITWITHOFFSET";
}

// Sorts one record into the scan without judging it, since the records it relates to may come
// later. Records with too few attributes or other kinds of value are mostly passed over without an
// error.
void collect_unit_and_structure(UnitScan& scan, Schema schema, std::uint64_t number, std::string_view n,
                                const std::vector<StepValue>& a) {
  if (n == "IFCSIUNIT" || n == "IFCCONVERSIONBASEDUNIT" || n == "IFCCONVERSIONBASEDUNITWITHOFFSET" ||
      n == "IFCCONTEXTDEPENDENTUNIT") {
    // Area, volume, angle and other units leave no entry, so resolve_length_unit skips them when
    // it meets them in an assignment.
    if (!enum_is(attr(a, 2), "LENGTHUNIT")) return;
    std::optional<LengthUnit> unit;
    if (n == "IFCSIUNIT" && a.size() >= 4 && enum_is(attr(a, 4), "METRE")) {
      const StepValue* prefix = attr(a, 3);
      // A null prefix means the plain metre. A prefix not listed here leaves the unit empty.
      if (prefix->kind == StepValue::Kind::null)
        unit = LengthUnit{"m", 1.0};
      else if (enum_is(prefix, "MILLI"))
        unit = LengthUnit{"mm", 0.001};
      else if (enum_is(prefix, "CENTI"))
        unit = LengthUnit{"cm", 0.01};
      else if (enum_is(prefix, "DECI"))
        unit = LengthUnit{"dm", 0.1};
      else if (enum_is(prefix, "KILO"))
        unit = LengthUnit{"km", 1000.0};
    }
    // Stored even when empty: an entry without value means "a length unit, but not supported",
    // which later gives a different message from no entry at all.
    scan.length_units[number] = unit;
  } else if (n == "IFCPROJECT") {
    // The ninth attribute of the project refers to its unit assignment.
    if (a.size() >= 9 && a[8].kind == StepValue::Kind::reference) scan.project_units = a[8].reference;
  } else if (n == "IFCUNITASSIGNMENT") {
    if (!a.empty() && a[0].kind == StepValue::Kind::list) {
      auto& list = scan.unit_assignments[number];
      for (const auto& v : a[0].items)
        if (v.kind == StepValue::Kind::reference) list.push_back(v.reference);
    }
  } else if (n == "IFCRELAGGREGATES" || n == "IFCRELNESTS") {
    // The fifth attribute is the whole, the sixth the list of its parts. A whole with at least one
    // part may lack a shape of its own, because the parts carry it.
    if (a.size() >= 6 && a[4].kind == StepValue::Kind::reference && a[5].kind == StepValue::Kind::list &&
        !a[5].items.empty())
      scan.containers.insert(a[4].reference);
  } else {
    // The seventh attribute of a product is its shape representation. Without a reference there,
    // the record is noted if its class counts as an element, so spatial products that are not
    // elements raise no warning.
    if (a.size() >= 7 && a[6].kind == StepValue::Kind::reference) return;
    std::string upper(n);
    auto info = plattform::ifc::lookup_class(schema, upper);
    if (info && info->element) scan.without_representation[number] = upper;
  }
}

// Follows project, unit assignment and units by number, so it needs the finished scan. Exactly one
// length unit must turn up; even the same one listed twice counts as ambiguous.
grundlage::Result<LengthUnit> resolve_length_unit(const UnitScan& scan) {
  static const char* missing = "Längeneinheit im IFC-Projekt fehlt. Der Maßstab lässt sich nicht prüfen.";
  if (!scan.project_units) return fail(missing);
  auto assignment = scan.unit_assignments.find(*scan.project_units);
  if (assignment == scan.unit_assignments.end()) return fail(missing);
  // Two levels of absence: a null pointer means no length unit was found, a pointer to an empty
  // optional means one was found that is not supported.
  const std::optional<LengthUnit>* found = nullptr;
  for (std::uint64_t u : assignment->second) {
    auto it = scan.length_units.find(u);
    if (it == scan.length_units.end()) continue;
    if (found) return fail("Mehrere Längeneinheiten im IFC-Projekt. Der Maßstab ist nicht eindeutig.");
    found = &it->second;
  }
  if (!found) return fail(missing);
  if (!*found) return fail("Die Längeneinheit ist nicht unterstützt. Für 3D bitte in m oder mm exportieren.");
  return **found;
}

std::string attribute_text(const StepValue* value) {
  if (!value || value->kind != StepValue::Kind::text) return {};
  std::string folded;
  folded.reserve(value->raw.size());
  for (std::size_t i = 0; i < value->raw.size(); ++i) {
    folded.push_back(value->raw[i]);
    // Doubled apostrophes become one before decoding, so d''Or reads d'Or. Folding afterwards
    // could also merge two apostrophes that came from escape sequences.
    if (value->raw[i] == '\'' && i + 1 < value->raw.size() && value->raw[i + 1] == '\'') ++i;
  }
  // A shown name must not reorder what is drawn beside it.
  return grundlage::text::without_bidi_controls(plattform::ifc::decode_step_string(folded));
}

// Containers are left out here and not while collecting, because the relation naming an element as
// a whole may stand after the element itself.
std::size_t count_elements_without_geometry(const UnitScan& scan) {
  std::size_t n = 0;
  for (const auto& [number, name] : scan.without_representation)
    if (!scan.containers.contains(number)) ++n;
  return n;
}

// The map is ordered by number, so this is the lowest STEP number, wherever it stands in the file.
// It skips the same containers as the count and thus has a value whenever the count is above 0.
std::optional<std::pair<std::uint64_t, std::string>> first_element_without_geometry(const UnitScan& scan) {
  for (const auto& [number, name] : scan.without_representation)
    if (!scan.containers.contains(number)) return std::pair{number, name};
  return std::nullopt;
}

// A GlobalId present in both with a different class counts in both rests. With 5 new and 4 old
// products, 3 of them the same, the rests are 2 and 1. Neither subtraction can go below zero, as
// each match is a key of both maps.
ProductComparison compare_ifc_products(const IfcInventory& fresh, const IfcInventory& old) {
  ProductComparison c;
  for (const auto& [guid, type] : fresh.products)
    if (auto it = old.products.find(guid); it != old.products.end() && it->second == type) ++c.same;
  c.new_rest = fresh.products.size() - c.same;
  c.old_rest = old.products.size() - c.same;
  return c;
}

// Adds to the caller's set across all records, so the limit holds for the file as a whole. After a
// failure the set keeps what was added so far.
grundlage::Result<void> walk_attribute_references(const std::vector<StepValue>& values,
                                                  std::unordered_set<std::uint64_t>& referenced) {
  for (const auto& v : values) {
    if (v.kind == StepValue::Kind::reference) {
      referenced.insert(v.reference);
      if (referenced.size() > max_numbers)
        return grundlage::fail("Zu viele unterschiedliche STEP-Verweise für die lokale Inventur.");
    } else if (v.kind == StepValue::Kind::unrepresentable) {
      return grundlage::fail("Nicht darstellbare IFC-Koordinate.");
    } else if (v.kind == StepValue::Kind::list || v.kind == StepValue::Kind::typed) {
      // One call per nesting level; check_ifc_file runs bracket_scan first, which bounds this
      // depth.
      if (auto inner = walk_attribute_references(v.items, referenced); !inner) return inner;
    }
  }
  return {};
}

void push_warning(std::vector<std::string>& warnings, std::string text) {
  warnings.push_back(std::move(text));
}

void insert_warning_first(std::vector<std::string>& warnings, std::string text) {
  warnings.insert(warnings.begin(), std::move(text));
}

grundlage::Result<IfcInventory> check_ifc_file(std::string_view bytes) {
  if (bytes.size() > max_inventory_bytes) return fail("Die Inventur unterstützt IFC-Dateien bis 64 MiB.");
  auto schema_name = plattform::ifc::header_schema(bytes);
  if (!schema_name) return fail("Kein IFC-STEP-Dateikopf gefunden.");
  auto schema = plattform::ifc::recognise_schema(*schema_name);
  if (!schema) return fail("Schema " + shown_name(*schema_name) + " wird nicht unterstützt.");
  if (!has_end_marker(bytes)) return fail("IFC-Dateiende fehlt.");

  IfcInventory inv;
  inv.schema = *schema_name;
  UnitScan scan;
  std::unordered_set<std::uint64_t> defined, referenced;
  std::unordered_map<std::string, std::uint64_t> global_ids;
  // Sized for the file up front: a record takes at least a few dozen bytes.
  defined.reserve(std::min<std::size_t>(bytes.size() / 32, max_numbers + 1));
  referenced.reserve(std::min<std::size_t>(bytes.size() / 32, max_numbers + 1));
  // One slot per 128 bytes, as only rooted records carry a GlobalId.
  global_ids.reserve(std::min<std::size_t>(bytes.size() / 128, max_numbers + 1));
  plattform::ifc::ClassLookup classes(*schema);
  std::uint64_t projects = 0;
  plattform::ifc::Scanner scanner(bytes);
  plattform::ifc::Record rec;
  while (true) {
    auto step = scanner.next(rec);
    if (step == plattform::ifc::Scanner::Step::end) break;
    if (step == plattform::ifc::Scanner::Step::malformed)
      return fail("STEP-Eintrag nach #" + std::to_string(scanner.last_number()) +
                  " konnte nicht gelesen werden.");
    auto num_text = [&] { return std::to_string(rec.number); };
    // A repeated number would make references to it ambiguous, so the file is refused.
    if (!defined.insert(rec.number).second) return fail("Doppelte STEP-Kennung #" + num_text() + ".");
    if (rec.text.size() > max_entity_bytes || defined.size() > max_numbers)
      return fail("Modell für die lokale Inventur zu groß.");
    // Must come before parsing and walking, which then only see balanced text of limited depth.
    if (int b = bracket_scan(rec.text); b != 0) {
      std::string num = num_text();
      return fail(b == 2
                      ? "STEP-Eintrag #" + num + " ist zu tief verschachtelt. Maximal 32 Ebenen sind möglich."
                      : "STEP-Eintrag #" + num + " ist unvollständig oder fehlerhaft geklammert.");
    }
    auto entity = parse_step_entity(rec.text);
    if (!entity) return fail("STEP-Eintrag #" + num_text() + " konnte nicht gelesen werden.");
    // The scanner and the parser each read the number; the error texts and the scan rely on both
    // agreeing.
    if (entity->number != rec.number) return fail("STEP-Kennung widersprüchlich.");
    if (auto walked = walk_attribute_references(entity->attributes, referenced); !walked)
      return fail(walked.error().text);

    const auto found = classes.find(entity->name);
    const auto* info = found.info;
    const std::string_view upper = found.upper;
    bool product = info && info->product;
    if (product || is_unit_or_structure_entity(upper))
      collect_unit_and_structure(scan, *schema, rec.number, upper, entity->attributes);
    // Each record adds at most one warning, so the loop stops at ten. The unit and geometry
    // warnings come after it and are not held back, which makes twelve the largest possible list.
    if (inv.warnings.size() <= 9) {
      if (!info)
        push_warning(inv.warnings,
                     "#" + num_text() + " · " + std::string(upper) + " ist in " + schema_label(*schema) +
                         " unbekannt.");
      else if (entity->attributes.size() != info->attributes)
        push_warning(inv.warnings,
                     "#" + num_text() + " " + info->name + " · " + std::to_string(entity->attributes.size()) +
                         " statt " + std::to_string(info->attributes) + " Attribute");
    }
    if (upper == "IFCPROJECT") {
      ++projects;
      inv.project_name = attribute_text(attr(entity->attributes, 3));
    }
    if (info && info->root) {
      // The first attribute of every rooted class is its GlobalId.
      std::string gid = attribute_text(attr(entity->attributes, 1));
      if (!valid_global_id(gid))
        return fail("STEP-Eintrag #" + num_text() + " (" + info->name +
                    ") hat keine gültige GlobalId. Erwartet werden 22 IFC-Zeichen mit 0 bis 3 am Anfang.");
      // On a duplicate the map keeps the first record's number, which the message names beside the
      // current one.
      auto [it, fresh] = global_ids.emplace(gid, rec.number);
      if (!fresh)
        return fail("Doppelte GlobalId " + gid + " in den STEP-Einträgen #" + std::to_string(it->second) +
                    " und #" + num_text() + ". Der Vergleich wäre mehrdeutig.");
      if (product) {
        inv.products[gid] = info->name;
        ++inv.class_counts[std::string(upper)];
      }
    }
    // Openings and their fillings are relations, not products. They are counted by class but have
    // no entry in products, so the class counts can add up to more than the number of products.
    if (upper == "IFCRELVOIDSELEMENT" || upper == "IFCRELFILLSELEMENT")
      ++inv.class_counts[std::string(upper)];
  }
  // Also refuses a file without any project.
  if (projects != 1)
    return fail(std::to_string(projects) + " Projekte erkannt. Für den Vergleich wird genau eines erwartet.");
  // Only possible now, since a reference may point forward. The set has no order, so with several
  // missing targets it is open which one the message names.
  for (std::uint64_t r : referenced)
    if (!defined.contains(r)) return fail("IFC-Referenz #" + std::to_string(r) + " fehlt.");
  inv.entity_count = defined.size();
  // A missing, ambiguous or unsupported unit does not refuse the file: length_unit stays empty and
  // the reason is put ahead of the warnings gathered so far.
  if (auto unit = resolve_length_unit(scan); !unit)
    insert_warning_first(inv.warnings, unit.error().text + " Die 3D-Ansicht bleibt gesperrt.");
  else
    inv.length_unit = *unit;
  if (std::size_t n = count_elements_without_geometry(scan); n > 0) {
    auto [k, c] = *first_element_without_geometry(scan);
    if (n == 1)
      push_warning(
          inv.warnings,
          "#" + std::to_string(k) + " (" + c + ") hat keine Geometrie und wird nur in der Liste gezählt.");
    else
      push_warning(inv.warnings,
                   std::to_string(n) +
                       " Bauteile ohne Geometrie werden nur in der Liste gezählt, darunter #" +
                       std::to_string(k) + " (" + c + ").");
  }
  return inv;
}

}  // namespace ortval::ifc
