/*
 * Builds the text of an IFC4 STEP file entity by entity. The writing functions end in
 * append_entity, which numbers an entity, adds it to the text in the shared IfcWriter and returns
 * the number for later references, so parts are written before whatever uses them. Entities with a
 * GlobalId pass through write_rooted_entity first. Colour styles, materials and the layer sets of
 * wall types are kept in the writer and reused. Walls of a shared type and the members of services
 * systems are collected there as well; write_wall_types and write_services_systems turn these
 * lists into entities and must run after the elements.
 */
#include "ortval-plan/src/daten/ifc/writer.hpp"

#include <charconv>
#include <cmath>

#include "ortval-plan/src/daten/ifc/guid.hpp"

namespace ortval::ifc {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Writes exactly `digits` hex digits from the highest down, padded with zeros: 0xE4 with 4 digits
// becomes 00E4. Bits above that width are dropped.
void append_hex(std::string& out, std::uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) out.push_back(hex_digits[(value >> (4 * i)) & 0xF]);
}

// Decodes one UTF-8 scalar at `pos`; a malformed sequence counts as U+FFFD of one byte.
std::uint32_t next_scalar(std::string_view s, std::size_t& pos) {
  auto b = static_cast<unsigned char>(s[pos]);
  auto cont = [&](std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
  };
  if (b < 0x80) {
    ++pos;
    return b;
  }
  // Lead bytes 80..C1 and F5..FF get length 0: stray continuation bytes, overlong two-byte forms
  // and values beyond U+10FFFF.
  int len = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (b >= 0xF5) len = 0;
  std::uint32_t cp = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
  for (int i = 1; i < len; ++i) {
    // The bounds test inside cont also catches a sequence cut off by the end of the text.
    if (!cont(pos + i)) {
      len = 0;
      break;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
  }
  // Rejects overlong three- and four-byte forms and the surrogate range, which UTF-8 does not
  // allow.
  bool bad = len == 0 || (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
             (len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
  if (bad) {
    // Advancing by one byte lets decoding pick up again at the next character: the bytes E2 82
    // followed by A give two U+FFFD and then A.
    ++pos;
    return 0xFFFD;
  }
  pos += len;
  return cp;
}

// Cuts after `count` scalars, not bytes, so a multi-byte character is never split; a shorter text
// comes back whole.
std::string_view prefix_scalars(std::string_view s, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < s.size(); ++n) next_scalar(s, pos);
  return s.substr(0, pos);
}

}  // namespace

// STEP reals need a decimal point but no digits after it, so stripping zeros stops at the point:
// 2.5 gives "2.5" and 3 gives "3.". Infinities and NaN have no STEP form and become "0.".
std::string step_real(double x) {
  if (!std::isfinite(x) || std::fabs(x) < 5e-11) return "0.";
  // The largest double needs 309 digits before the point, so with sign, point and ten decimals the
  // buffer is long enough.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 10);
  std::string out(buf, ec == std::errc{} ? end : buf);
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (out == "-.") return "0.";
  // A tiny negative value can round to zero at ten decimals and would leave a negative zero.
  if (out == "-0.") return "0.";
  return out;
}

// Quotes the text and encodes it in plain ASCII. Apostrophes and backslashes are doubled because
// they delimit strings and start escapes; control characters and everything beyond ASCII are
// written as hex escapes.
std::string step_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::uint32_t c = next_scalar(text, pos);
    if (c == '\'') {
      out += "''";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= 32 && c <= 126) {
      out.push_back(static_cast<char>(c));
    } else if (c <= 0xFFFF) {
      // Each character opens and closes its own escape, so Ä becomes \X2\00C4\X0\.
      out += "\\X2\\";
      append_hex(out, c, 4);
      out += "\\X0\\";
    } else {
      // Scalars above U+FFFF do not fit four hex digits and take the eight-digit form.
      out += "\\X4\\";
      append_hex(out, c, 8);
      out += "\\X0\\";
    }
  }
  out.push_back('\'');
  return out;
}

// IfcLabel allows 255 characters. The cut comes before encoding, so it cannot split an escape, and
// the encoded string may be longer than 255.
std::string step_label(std::string_view text) {
  return step_string(prefix_scalars(text, 255));
}

std::string step_identifier_value(std::string_view text) {
  return "IFCIDENTIFIER(" + step_label(text) + ")";
}

std::string step_measure(std::string_view kind, double x) {
  std::string out = "IFC";
  out += kind;
  out += "MEASURE(";
  out += step_real(x);
  out += ')';
  return out;
}

std::string ref(Id number) {
  return "#" + std::to_string(number);
}

// Gives "#3,#7" without brackets, which the callers add; an empty list gives an empty string.
std::string step_id_list(const std::vector<Id>& numbers) {
  std::string out;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i) out.push_back(',');
    out += ref(numbers[i]);
  }
  return out;
}

std::string step_boolean(bool value) {
  return value ? "IFCBOOLEAN(.T.)" : "IFCBOOLEAN(.F.)";
}

std::string two_digits(std::uint64_t number) {
  std::string s = std::to_string(number);
  return s.size() < 2 ? "0" + s : s;
}

// The counter is raised before use, so numbers are dense and grow with the text. `entity` must be
// complete STEP text without number or semicolon, since it is copied in unchanged.
Id append_entity(IfcWriter& writer, std::string_view entity) {
  Id number = ++writer.counter;
  writer.text.push_back('#');
  char buf[24];
  auto end = std::to_chars(buf, buf + sizeof buf, number).ptr;
  writer.text.append(buf, end);
  writer.text.push_back('=');
  writer.text.append(entity);
  writer.text += ";\n";
  return number;
}

// Writes the four leading attributes shared by all rooted entities (GlobalId, empty owner history,
// name, empty description) and then `rest`, which must hold the remaining attributes already
// encoded. The class takes part in deriving the GlobalId, so one key can serve a property set and
// its relation.
Id write_rooted_entity(IfcWriter& writer, std::string_view ifc_class, std::string_view key,
                       std::string_view name, std::string_view rest) {
  std::string token = identitaet::lookup_identity_key(writer.identities, key);
  std::string gid = derive_ifc_global_id(writer.project_id, ifc_class, token);
  // A repeated GlobalId is only recorded; the entity is still written, so the flag has to be read
  // after the export.
  if (!writer.global_ids.insert(gid).second) writer.duplicate = true;
  std::string e = "IFC";
  e += ifc_class;
  e += "('";
  e += gid;
  e += "',$,";
  // An empty name becomes $, an unset attribute, rather than an empty string.
  e += name.empty() ? std::string("$") : step_label(name);
  e += ",$,";
  e += rest;
  e += ')';
  return append_entity(writer, e);
}

// The point is written as given, while the y of `direction` is negated here. With a direction, the
// writer's z_direction is referenced and must already have been written.
Id write_axis_placement(IfcWriter& writer, double x, double y, double z, std::optional<Vec2> direction) {
  Id point = append_entity(
      writer, "IFCCARTESIANPOINT((" + step_real(x) + "," + step_real(y) + "," + step_real(z) + "))");
  if (direction) {
    Id dir = append_entity(
        writer, "IFCDIRECTION((" + step_real((*direction)[0]) + "," + step_real(-(*direction)[1]) + ",0.))");
    // IFC wants axis and reference direction either both given or both left out, hence the
    // explicit z axis here and the two $ below.
    return append_entity(
        writer, "IFCAXIS2PLACEMENT3D(" + ref(point) + "," + ref(writer.z_direction) + "," + ref(dir) + ")");
  }
  return append_entity(writer, "IFCAXIS2PLACEMENT3D(" + ref(point) + ",$,$)");
}

// Without `relative_to` the placement is absolute.
Id write_local_placement(IfcWriter& writer, std::optional<Id> relative_to, double x, double y, double z,
                         std::optional<Vec2> direction) {
  Id axis = write_axis_placement(writer, x, y, z, direction);
  return append_entity(
      writer,
      "IFCLOCALPLACEMENT(" + (relative_to ? ref(*relative_to) : std::string("$")) + "," + ref(axis) + ")");
}

// Writes a closed polyline in the requested winding, whichever way the points came. `points` is a
// copy, so reversing it leaves the caller's outline alone.
Id write_polyline(IfcWriter& writer, std::vector<Vec2> points, bool counter_clockwise) {
  double area2 = 0;
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    double ax = points[i][0] - points[0][0], ay = points[i][1] - points[0][1];
    double bx = points[i + 1][0] - points[0][0], by = points[i + 1][1] - points[0][1];
    // Twice the signed area, summed over triangles fanned from the first point. (0,0), (2,0),
    // (2,1) gives 2*1 - 0*2 = 2, which is positive and so counter-clockwise.
    area2 += ax * by - ay * bx;
  }
  if ((area2 > 0) != counter_clockwise) std::reverse(points.begin(), points.end());
  std::vector<Id> ids;
  ids.reserve(points.size() + 1);
  for (const auto& p : points)
    ids.push_back(
        append_entity(writer, "IFCCARTESIANPOINT((" + step_real(p[0]) + "," + step_real(p[1]) + "))"));
  // The curve is closed by naming the first point's entity again, not by writing a second point at
  // the same place.
  if (!ids.empty()) ids.push_back(ids.front());
  return append_entity(writer, "IFCPOLYLINE((" + step_id_list(ids) + "))");
}

// Negating y mirrors the plan outline and so flips its winding; write_polyline then sets the outer
// curve counter-clockwise and the void clockwise. Both y values of the rectangle are negated here
// too, so it must come in plan coordinates.
Id write_profile_def(IfcWriter& writer, const std::vector<Vec2>& plan_outline,
                     std::optional<Rect> void_rect) {
  std::vector<Vec2> outline;
  outline.reserve(plan_outline.size());
  for (const auto& p : plan_outline) outline.push_back({p[0], -p[1]});
  Id outer = write_polyline(writer, outline, true);
  if (void_rect) {
    const Rect& r = *void_rect;
    Id inner = write_polyline(writer, {{r.x0, -r.y0}, {r.x0, -r.y1}, {r.x1, -r.y1}, {r.x1, -r.y0}}, false);
    return append_entity(writer,
                         "IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$," + ref(outer) + ",(" + ref(inner) + "))");
  }
  return append_entity(writer, "IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + ref(outer) + ")");
}

// Extrudes along the z axis of `position`. Colour 0 means no style, so pure black cannot be
// requested.
Id write_extruded_solid(IfcWriter& writer, Id profile, Id position, double depth, std::uint32_t colour) {
  Id solid = append_entity(writer,
                           "IFCEXTRUDEDAREASOLID(" + ref(profile) + "," + ref(position) + "," +
                               ref(writer.z_direction) + "," + step_real(depth) + ")");
  // The styled item points at the solid and therefore follows it; the caller still gets the number
  // of the solid.
  if (colour != 0) write_colour_style(writer, solid, colour);
  return solid;
}

// The representation is declared as SweptSolid, so `items` should hold extruded solids.
// body_context must be set beforehand.
Id write_product_shape(IfcWriter& writer, const std::vector<Id>& items) {
  Id rep = append_entity(writer,
                         "IFCSHAPEREPRESENTATION(" + ref(writer.body_context) + ",'Body','SweptSolid',(" +
                             step_id_list(items) + "))");
  return append_entity(writer, "IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(rep) + "))");
}

Id write_box_solid(IfcWriter& writer, std::array<double, 3> corner, std::array<double, 3> size,
                   std::uint32_t colour) {
  // A rectangle profile is centred on its placement, so x and y move by half the size while z
  // stays at the bottom. Corner (1,2,0) with size (2,4,3) is placed at (2,4,0) and spans 1..3,
  // 2..6 and 0..3.
  Id position =
      write_axis_placement(writer, corner[0] + size[0] / 2, corner[1] + size[1] / 2, corner[2], std::nullopt);
  Id profile = append_entity(
      writer, "IFCRECTANGLEPROFILEDEF(.AREA.,$,$," + step_real(size[0]) + "," + step_real(size[1]) + ")");
  return write_extruded_solid(writer, profile, position, size[2], colour);
}

// Property values go into the text as they are and must already be typed STEP values, such as the
// result of step_boolean; names are encoded here. The ORTVAL-ID entry keeps the set from being
// empty.
void write_ifc_id_property_set(IfcWriter& writer, Id product, std::string_view key, std::string_view id_text,
                               const Properties& properties) {
  std::vector<Id> values;
  values.reserve(properties.size() + 1);
  values.push_back(append_entity(
      writer, "IFCPROPERTYSINGLEVALUE('ORTVAL-ID',$," + step_identifier_value(id_text) + ",$)"));
  for (const auto& [name, value] : properties)
    values.push_back(
        append_entity(writer, "IFCPROPERTYSINGLEVALUE(" + step_label(name) + ",$," + value + ",$)"));
  Id set = write_rooted_entity(writer, "PROPERTYSET", key, "ORTVAL", "(" + step_id_list(values) + ")");
  write_rooted_entity(writer, "RELDEFINESBYPROPERTIES", key, "", "(" + ref(product) + ")," + ref(set));
}

// An IFC aggregation needs at least one child, so an empty list writes nothing.
std::optional<Id> write_aggregation(IfcWriter& writer, std::string_view key, Id parent,
                                    const std::vector<Id>& children) {
  if (children.empty()) return std::nullopt;
  return write_rooted_entity(
      writer, "RELAGGREGATES", key, "", ref(parent) + ",(" + step_id_list(children) + ")");
}

// Returns a new styled item per call, while the style behind it is written once per colour.
Id write_colour_style(IfcWriter& writer, Id item, std::uint32_t colour) {
  Id style;
  if (auto it = writer.colour_styles.find(colour); it != writer.colour_styles.end()) {
    style = it->second;
  } else {
    // Colour is 0xRRGGBB and each channel is scaled to 0..1: 0xE0 is 224/255 = 0.8784313725.
    auto part = [&](int shift) { return step_real(((colour >> shift) & 255) / 255.0); };
    Id rgb = append_entity(writer, "IFCCOLOURRGB($," + part(16) + "," + part(8) + "," + part(0) + ")");
    // Transparency hangs on two exact colour values; a shade that differs by one step comes out
    // opaque.
    std::string transparency = colour == 0xE0F3F5 ? "0.94" : colour == 0x9DCAD3 ? "0.68" : "0.";
    Id shading = append_entity(writer, "IFCSURFACESTYLESHADING(" + ref(rgb) + "," + transparency + ")");
    style = append_entity(writer, "IFCSURFACESTYLE($,.BOTH.,(" + ref(shading) + "))");
    writer.colour_styles.emplace(colour, style);
  }
  return append_entity(writer, "IFCSTYLEDITEM(" + ref(item) + ",(" + ref(style) + "),$)");
}

namespace {

using typen::aufbau::CoreSystem;

// An explicit system wins over the concrete flag, which decides only when no system is set.
CoreSystem core_of(const detail::Spec& spec) {
  if (spec.system) return *spec.system;
  return spec.concrete ? CoreSystem::reinforced : CoreSystem::masonry;
}

// A true result also guarantees that both pointers can be dereferenced, which the callers below
// rely on.
bool typed_without_exception(const typen::Link* link, const typen::Definition* definition) {
  return link && link->local == 0 && definition && definition->assembly;
}

}  // namespace

// The returned text is written as the material category and is also the key of the material cache.
std::string_view core_category(const detail::Spec& spec) {
  switch (core_of(spec)) {
    case CoreSystem::masonry:
      return "MASONRY";
    case CoreSystem::reinforced:
      return "REINFORCED_CONCRETE";
    case CoreSystem::clt:
      return "CLT";
    case CoreSystem::steel_frame:
      return "STEEL_STUD_WALL";
    case CoreSystem::timber_composite:
      return "TIMBER_CONCRETE_COMPOSITE";
  }
  return "MASONRY";
}

std::string_view core_label(const detail::Spec& spec) {
  return typen::aufbau::core_label(core_of(spec));
}

// Gives a wall its layer set and a usage that places the layers about the wall axis. Typed walls
// with the same link->source share the layer set made from the first such wall's spec; later specs
// are not read, so these walls must agree in their layers. Other walls get a set of their own.
// Both pointers may be null.
void write_wall_material_association(IfcWriter& writer, Id wall, std::string_view wall_key,
                                     std::uint32_t wall_id, const detail::Spec& spec, double thickness,
                                     const typen::Link* link, const typen::Definition* definition) {
  bool typed = typed_without_exception(link, definition);
  Id layer_set = 0;
  // The conditional keeps `link` from being dereferenced for an untyped wall.
  if (auto it = typed ? writer.wall_types.find(link->source) : writer.wall_types.end();
      it != writer.wall_types.end()) {
    it->second.walls.push_back(wall);
    layer_set = it->second.layer_set;
  } else {
    bool envelope = spec.system &&
                    (*spec.system == CoreSystem::steel_frame || *spec.system == CoreSystem::timber_composite);
    struct Layer {
      std::string_view category, label;
      float thickness;
      bool envelope;
    };
    // The order runs from outside to inside and matches the layer direction set in the usage
    // below. All four layers are written, even with thickness 0.
    const Layer layers[] = {
        {"EXTERIOR_RENDER", "Außenputz", spec.outside, false},
        {spec.wood ? "WOOD_FIBRE" : "MINERAL_WOOL",
         spec.wood ? "Holzfaser" : "Mineralwolle",
         spec.insulation,
         false},
        {core_category(spec), core_label(spec), spec.core, envelope},
        {"INTERIOR_PLASTER", "Innenputz", spec.inside, false},
    };
    std::vector<Id> ids;
    for (const auto& l : layers) {
      Id material;
      // Materials are shared across walls by category; the label and description of the first use
      // stay.
      if (auto m = writer.materials.find(std::string(l.category)); m != writer.materials.end()) {
        material = m->second;
      } else {
        std::string description =
            l.envelope ? step_label("Assembly envelope. Individual material fractions are not specified.")
                       : "$";
        material = append_entity(
            writer,
            "IFCMATERIAL(" + step_label(l.label) + "," + description + "," + step_label(l.category) + ")");
        writer.materials.emplace(std::string(l.category), material);
      }
      // Spec thicknesses are divided by 1000, so 175 is written as 0.175.
      ids.push_back(append_entity(writer,
                                  "IFCMATERIALLAYER(" + ref(material) + "," +
                                      step_real(l.thickness / 1000.0) + ",$," + step_label(l.label) + ",$," +
                                      step_label(l.category) + ",$)"));
    }
    // An untyped wall with id 7 is named "W-07 · " plus its core label.
    std::string name =
        typed ? definition->name : "W-" + two_digits(wall_id) + " · " + std::string(core_label(spec));
    layer_set =
        append_entity(writer, "IFCMATERIALLAYERSET((" + step_id_list(ids) + ")," + step_label(name) + ",$)");
    // The first wall must be entered here, or write_wall_types would leave it out of the type
    // relation.
    if (typed) writer.wall_types.emplace(link->source, WallTypeEntry{definition->name, layer_set, {wall}});
  }
  // Layers start at half the thickness on the positive side and run in the negative direction:
  // 0.365 gives 0.1825 down to -0.1825. `thickness` is not divided by 1000 and must already be in
  // file units.
  Id usage = append_entity(writer,
                           "IFCMATERIALLAYERSETUSAGE(" + ref(layer_set) + ",.AXIS2.,.NEGATIVE.," +
                               step_real(thickness / 2) + ",$)");
  write_rooted_entity(writer, "RELASSOCIATESMATERIAL", wall_key, "", "(" + ref(wall) + ")," + ref(usage));
}

// Call after the last wall association, when the wall lists are complete. Types come out in
// ascending id, because the map is ordered.
void write_wall_types(IfcWriter& writer) {
  for (const auto& [type_id, entry] : writer.wall_types) {
    std::string key = "wall-type/" + std::to_string(type_id);
    Id type = write_rooted_entity(
        writer, "WALLTYPE", key, entry.name, "$,$,$,'W-T" + two_digits(type_id) + "',$,.NOTDEFINED.");
    // The type refers to the layer set directly; the offset from the axis belongs to the usages of
    // its walls.
    write_rooted_entity(
        writer, "RELASSOCIATESMATERIAL", key, "", "(" + ref(type) + ")," + ref(entry.layer_set));
    write_rooted_entity(
        writer, "RELDEFINESBYTYPE", key, "", "(" + step_id_list(entry.walls) + ")," + ref(type));
  }
  // Clearing makes a second call write nothing.
  writer.wall_types.clear();
}

// Writes one system per name, in name order, and ties the collected members to it. The name is
// part of the identity key, so renaming a system changes the key its identity is looked up by.
void write_services_systems(IfcWriter& writer) {
  for (const auto& [name, members] : writer.services_systems) {
    std::string key = "net-system/" + name;
    Id system = write_rooted_entity(writer, "DISTRIBUTIONSYSTEM", key, name, "$,$,.NOTDEFINED.");
    write_rooted_entity(
        writer, "RELASSIGNSTOGROUP", key, "", "(" + step_id_list(members) + "),$," + ref(system));
  }
  writer.services_systems.clear();
}

}  // namespace ortval::ifc
