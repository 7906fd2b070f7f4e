/*
 * Turns a plan drawing and its profile sketches into DXF text. Small helpers append alternating
 * group codes and values to one string, and write_plan_dxf calls them in file order: tables,
 * blocks, entities, objects. Handles tie these parts together: the structure has fixed ones,
 * entities count up from hexadecimal 100, and the header is built last because it needs the next
 * free one. Plan Y points down and DXF Y points up, so Y is negated on writing, and angles and arc
 * direction follow suit. Lines end in LF until a last pass adds the CR.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "ortval-plan/src/daten/profil/export/export.hpp"
#include "ortval-plan/src/dienste/export/drawing.hpp"

namespace ortval::ausgabe_export {
namespace {

// Items alternate between a group code and its value. A list may end on a bare code when the next
// call to line() supplies a computed value; one item too many or too few shifts every later pair.
void lines(std::string& out, std::initializer_list<const char*> items) {
  for (const char* item : items) {
    out += item;
    out += '\n';
  }
}

void line(std::string& out, const std::string& text) {
  out += text;
  out += '\n';
}

std::string hex(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", value);
  return buffer;
}

// Direction of p seen from c in the DXF frame (Y up), degrees in [0, 360).
double dxf_angle(double cx, double cy, double px, double py) {
  // Using cy - py does the flip to Y up. A point straight below the centre on screen, c (0, 0) and
  // p (0, 1), gives atan2(-1, 0) = -90 and, after wrapping, 270.
  double a = std::fmod(std::atan2(cy - py, px - cx) * 180.0 / M_PI, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

// The comma belongs only in the visible label, where 3.5 becomes "3,5 m"; coordinates and angles
// must keep the point.
std::string comma_metres(double value) {
  std::string text = format_plan_number(value);
  std::replace(text.begin(), text.end(), '.', ',');
  return text + " m";
}

}  // namespace

// Sign of the cross product of centre-to-start and centre-to-end. Centre (0, 0), start (1, 0), end
// (0, 1) gives 1: from the right to the bottom, clockwise. Zero, when both directions coincide or
// are opposite, counts as counter-clockwise.
bool arc_runs_clockwise(const PlanPrimitive& arc) {
  const auto& v = arc.v;
  return (v[2] - v[0]) * (v[5] - v[1]) - (v[3] - v[1]) * (v[4] - v[0]) > 0;
}

std::string format_plan_number(double x) {
  // Without this, -1e-7 would print as -0.000000 and be trimmed to "-0".
  if (std::abs(x) < 5e-7) return "0";
  char buffer[400];
  // to_chars ignores the locale, so the separator is a point. The largest double needs 309 digits
  // plus sign, point and six decimals, 317 characters, so the buffer holds every value.
  std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6).ptr);
  // Infinity and NaN have no point and stay as they are. 1.500000 becomes 1.5; 2.000000 becomes
  // "2." and then 2.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

PlanBounds plan_bounds(const PlanDrawing& drawing, const PlanSketches& sketches) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // The box starts inverted: the first usable coordinate sets both limits of its axis, and an axis
  // that gets none stays inverted, which the final test detects.
  PlanBounds b{inf, inf, -inf, -inf};
  bool any = false;
  auto widen = [&](double x, double y) {
    // Each axis is tested alone, so a NaN in x does not discard a usable y.
    if (!std::isnan(x)) {
      b.min_x = std::min(b.min_x, x);
      b.max_x = std::max(b.max_x, x);
    }
    if (!std::isnan(y)) {
      b.min_y = std::min(b.min_y, y);
      b.max_y = std::max(b.max_y, y);
    }
  };
  for (const auto& list : drawing)
    for (const PlanPrimitive& p : list) {
      any = true;
      const auto& v = p.v;
      switch (p.kind) {
        case PrimitiveKind::line:
          widen(v[0], v[1]);
          widen(v[2], v[3]);
          break;
        case PrimitiveKind::circle:
          widen(v[1] - v[0], v[2] - v[0]);
          widen(v[1] + v[0], v[2] + v[0]);
          break;
        case PrimitiveKind::arc: {
          // Takes the full circle, not the swept part, so the box may be larger than the arc but
          // does not cut it off.
          const double r = std::hypot(v[2] - v[0], v[3] - v[1]);
          widen(v[0] - r, v[1] - r);
          widen(v[0] + r, v[1] + r);
          break;
        }
        case PrimitiveKind::text:
          widen(v[2] - 0.85, v[3] - 0.85);
          widen(v[2] + 0.85, v[3] + 0.85);
          break;
      }
    }
  for (const profil::Drawing* sketch : sketches) {
    any = true;
    // A sketch the kernel cannot measure draws nothing either.
    auto properties = geometriekern::profil::compute_profile_properties(sketch->shape);
    if (!properties) continue;
    for (const geometriekern::profil::RingStats& ring : properties->rings) {
      widen(ring.bounds.min_x, ring.bounds.min_y);
      widen(ring.bounds.max_x, ring.bounds.max_y);
    }
  }
  // The box is still inverted if an axis received only NaN or if nothing but unmeasurable sketches
  // came in. Otherwise the margin applies: a line from (0, 0) to (4, 3) gives (-0.25, -0.25, 4.25,
  // 3.25).
  if (!any || !(b.min_x <= b.max_x) || !(b.min_y <= b.max_y)) return {0, 0, 10, 7};
  return {b.min_x - 0.25, b.min_y - 0.25, b.max_x + 0.25, b.max_y + 0.25};
}

// Callers pass plan coordinates unchanged; negating Y beforehand would mirror the point. k = 1
// with (2, 3) writes 11/2, 21/-3, 31/0.
void write_dxf_point(std::string& out, int k, double x, double y) {
  line(out, std::to_string(10 + k));
  line(out, format_plan_number(x));
  line(out, std::to_string(20 + k));
  line(out, format_plan_number(-y));
  line(out, std::to_string(30 + k));
  line(out, "0");
}

std::vector<DxfLayer> dxf_layer_list(const PlanDrawing& drawing) {
  std::vector<DxfLayer> out;
  // Relies on the order of Layer: the entries before treppe_unten are listed even when empty. Any
  // layer that holds primitives is listed too, so no plan entity names an undeclared layer.
  for (std::size_t i = 0; i < layer_count; ++i)
    if (i < treppe_unten || !drawing[i].empty()) out.push_back({plan_layers[i].name, plan_layers[i].aci});
  return out;
}

// Fixed handles of the structure around the entities. The line-type table (1, 2) and the layer table (3,
// layers from 10) keep their numbers; the rest lies below 100, where the entities start.
namespace {
namespace handles {
// These must not collide with the layer records, which reach at most 1E: layer 0, twelve plan
// layers and two sketch layers make fifteen, counted from 10. Only 1F is free before
// ltype_byblock.
constexpr unsigned vport_table = 0x4, vport = 0x5, style_table = 0x6, style = 0x7, view_table = 0x8,
                   ucs_table = 0x9, appid_table = 0xA, appid = 0xB, dimstyle_table = 0xC, dimstyle = 0xD,
                   block_record_table = 0xE, ltype_byblock = 0x20, ltype_bylayer = 0x21, model_space = 0x22,
                   paper_space = 0x23, model_block = 0x24, model_end = 0x25, paper_block = 0x26,
                   paper_end = 0x27, root_dictionary = 0x28, group_dictionary = 0x29, first_entity = 0x100;
}  // namespace handles

// Type, handle and owner (0 for none) of every object the file declares.
void object_head(std::string& out, const char* type, unsigned handle, unsigned owner,
                 const char* handle_code = "5") {
  lines(out, {"0", type, handle_code});
  line(out, hex(handle));
  lines(out, {"330"});
  line(out, hex(owner));
}

// Table head with its name before its handle, owned by no one, and the record count.
void table_head(std::string& out, const char* name, unsigned handle, std::size_t count) {
  // Opens a table; the caller then writes count records and closes it with ENDTAB.
  lines(out, {"0", "TABLE", "2", name, "5"});
  line(out, hex(handle));
  lines(out, {"330", "0", "100", "AcDbSymbolTable", "70"});
  line(out, std::to_string(count));
}

// Record head: type, handle, owning table and the two subclass markers.
void record_head(std::string& out, const char* type, unsigned handle, unsigned table, const char* subclass,
                 const char* handle_code = "5") {
  object_head(out, type, handle, table, handle_code);
  lines(out, {"100", "AcDbSymbolTableRecord", "100", subclass});
}

// Owner 1 is the LTYPE table itself. Layers refer to a line type by name, so the spelling of
// CONTINUOUS must match in both tables.
void line_type(std::string& out, unsigned handle, const char* name, const char* description) {
  record_head(out, "LTYPE", handle, 1, "AcDbLinetypeTableRecord");
  lines(out, {"2", name, "70", "0", "3", description, "72", "65", "73", "0", "40", "0"});
}

// BLOCK and ENDBLK are both owned by the block record, so record must be the handle of the
// BLOCK_RECORD with the same name. Group 67 puts the pair in paper space.
void block(std::string& out, unsigned begin, unsigned end, unsigned record, const char* name, bool paper) {
  const auto entity = [&](const char* type, unsigned handle) {
    object_head(out, type, handle, record);
    lines(out, {"100", "AcDbEntity"});
    if (paper) lines(out, {"67", "1"});
    lines(out, {"8", "0"});
  };
  entity("BLOCK", begin);
  lines(out,
        {"100", "AcDbBlockBegin", "2", name, "70", "0", "10", "0", "20", "0", "30", "0", "3", name, "1", ""});
  entity("ENDBLK", end);
  lines(out, {"100", "AcDbBlockEnd"});
}

void entity_head(std::string& out, const char* type, unsigned handle, const char* layer) {
  object_head(out, type, handle, handles::model_space);
  lines(out, {"100", "AcDbEntity", "8", layer});
}

// Without an entry the dictionary is empty. With one, child is only a reference: the caller must
// also write the object with that handle and this dictionary as its owner.
void dictionary(std::string& out, unsigned handle, unsigned owner, const char* entry = nullptr,
                unsigned child = 0) {
  object_head(out, "DICTIONARY", handle, owner);
  lines(out, {"100", "AcDbDictionary", "281", "1"});
  if (!entry) return;
  lines(out, {"3", entry, "350"});
  line(out, hex(child));
}

}  // namespace

std::string write_plan_dxf(const PlanDrawing& drawing, const PlanSketches& sketches) {
  const PlanBounds b = plan_bounds(drawing, sketches);
  std::size_t primitives = 0;
  for (const auto& list : drawing) primitives += list.size();
  // Everything after the header first: the header's $HANDSEED must lie above the last handle given out.
  std::string out;
  out.reserve(8192 + 180 * primitives);
  lines(out, {"0", "SECTION", "2", "CLASSES", "0", "ENDSEC", "0", "SECTION", "2", "TABLES"});

  table_head(out, "VPORT", handles::vport_table, 1);
  record_head(out, "VPORT", handles::vport, handles::vport_table, "AcDbViewportTableRecord");
  // The view frames the whole plan. The default box gives centre (5, -3.5), height 7 and ratio
  // 1.428571. Y is negated by hand because these values bypass write_dxf_point.
  lines(out, {"2", "*Active", "70", "0", "10", "0", "20", "0", "11", "1", "21", "1", "12"});
  line(out, format_plan_number((b.min_x + b.max_x) / 2));
  lines(out, {"22"});
  line(out, format_plan_number(-(b.min_y + b.max_y) / 2));
  lines(out, {"13", "0",  "23", "0",  "14", "1",  "24", "1",  "15", "0",  "25", "0", "16",
              "0",  "26", "0",  "36", "1",  "17", "0",  "27", "0",  "37", "0",  "40"});
  line(out, format_plan_number(b.max_y - b.min_y));
  lines(out, {"41"});
  line(out, format_plan_number((b.max_x - b.min_x) / std::max(b.max_y - b.min_y, 1e-9)));
  lines(out, {"42",  "50", "43", "0",  "44", "0",  "50", "0",  "51", "0",  "71", "0",  "72",
              "100", "73", "1",  "74", "3",  "75", "0",  "76", "0",  "77", "0",  "78", "0"});
  lines(out, {"0", "ENDTAB"});

  table_head(out, "LTYPE", 1, 3);
  line_type(out, 2, "CONTINUOUS", "Solid");
  line_type(out, handles::ltype_byblock, "BYBLOCK", "");
  line_type(out, handles::ltype_bylayer, "BYLAYER", "");
  lines(out, {"0", "ENDTAB"});

  std::vector<DxfLayer> layers{{"0", 7}};
  for (DxfLayer& layer : dxf_layer_list(drawing)) layers.push_back(std::move(layer));
  if (!sketches.empty()) {
    layers.push_back({"ORTVAL_PROFILE", 4});
    layers.push_back({"ORTVAL_CUT", 5});
  }
  table_head(out, "LAYER", 3, layers.size());
  // Handles follow list position, so they shift when stair layers appear. Entities name their
  // layer by text and are unaffected.
  unsigned layer_handle = 0x10;
  for (const DxfLayer& layer : layers) {
    record_head(out, "LAYER", layer_handle++, 3, "AcDbLayerTableRecord");
    lines(out, {"2"});
    line(out, layer.name);
    lines(out, {"70", "0", "62"});
    line(out, std::to_string(layer.aci));
    lines(out, {"6", "CONTINUOUS"});
  }
  lines(out, {"0", "ENDTAB"});

  table_head(out, "STYLE", handles::style_table, 1);
  record_head(out, "STYLE", handles::style, handles::style_table, "AcDbTextStyleTableRecord");
  lines(out, {"2",  "Standard", "70", "0",    "40", "0",   "41", "1", "50", "0",
              "71", "0",        "42", "0.15", "3",  "txt", "4",  "",  "0",  "ENDTAB"});
  table_head(out, "VIEW", handles::view_table, 0);
  lines(out, {"0", "ENDTAB"});
  table_head(out, "UCS", handles::ucs_table, 0);
  lines(out, {"0", "ENDTAB"});
  table_head(out, "APPID", handles::appid_table, 1);
  record_head(out, "APPID", handles::appid, handles::appid_table, "AcDbRegAppTableRecord");
  lines(out, {"2", "ACAD", "70", "0", "0", "ENDTAB"});
  table_head(out, "DIMSTYLE", handles::dimstyle_table, 1);
  // This table adds its own subclass marker and a reference to its single record, so these lines
  // must stay between the table head and that record.
  lines(out, {"100", "AcDbDimStyleTable", "71", "1", "340"});
  line(out, hex(handles::dimstyle));
  record_head(out, "DIMSTYLE", handles::dimstyle, handles::dimstyle_table, "AcDbDimStyleTableRecord", "105");
  lines(out, {"2", "Standard", "70", "0", "0", "ENDTAB"});
  table_head(out, "BLOCK_RECORD", handles::block_record_table, 2);
  record_head(out, "BLOCK_RECORD", handles::model_space, handles::block_record_table, "AcDbBlockTableRecord");
  lines(out, {"2", "*Model_Space"});
  record_head(out, "BLOCK_RECORD", handles::paper_space, handles::block_record_table, "AcDbBlockTableRecord");
  lines(out, {"2", "*Paper_Space"});
  lines(out, {"0", "ENDTAB", "0", "ENDSEC"});

  lines(out, {"0", "SECTION", "2", "BLOCKS"});
  block(out, handles::model_block, handles::model_end, handles::model_space, "*Model_Space", false);
  block(out, handles::paper_block, handles::paper_end, handles::paper_space, "*Paper_Space", true);
  lines(out, {"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"});

  // Always the next free handle: three primitives take 100 to 102 and leave 103.
  unsigned handle = handles::first_entity;
  // Indexed by the value of PrimitiveKind, so the order must follow that enum.
  static constexpr const char* names[] = {"LINE", "CIRCLE", "ARC", "TEXT"};
  for (std::size_t i = 0; i < layer_count; ++i)
    for (const PlanPrimitive& p : drawing[i]) {
      entity_head(out, names[static_cast<int>(p.kind)], handle++, plan_layers[i].name);
      const auto& v = p.v;
      switch (p.kind) {
        case PrimitiveKind::line:
          lines(out, {"100", "AcDbLine"});
          write_dxf_point(out, 0, v[0], v[1]);
          write_dxf_point(out, 1, v[2], v[3]);
          break;
        case PrimitiveKind::circle:
          lines(out, {"100", "AcDbCircle"});
          write_dxf_point(out, 0, v[1], v[2]);
          lines(out, {"40"});
          line(out, format_plan_number(v[0]));
          break;
        case PrimitiveKind::arc: {
          lines(out, {"100", "AcDbCircle"});
          write_dxf_point(out, 0, v[0], v[1]);
          lines(out, {"40"});
          line(out, format_plan_number(std::hypot(v[2] - v[0], v[3] - v[1])));
          // Flipping Y keeps the picture's turning sense, and a DXF arc turns counter-clockwise: an arc
          // that turns clockwise on screen is written from its end to its start.
          const double start = dxf_angle(v[0], v[1], v[2], v[3]), end = dxf_angle(v[0], v[1], v[4], v[5]);
          // With centre (0, 0), start (1, 0) and end (0, 1) the angles are 0 and 270. The arc is
          // clockwise, so 270 to 0 is written, a quarter turn; 0 to 270 would draw the other three
          // quarters.
          const bool clockwise = arc_runs_clockwise(p);
          lines(out, {"100", "AcDbArc", "50"});
          line(out, format_plan_number(clockwise ? end : start));
          lines(out, {"51"});
          line(out, format_plan_number(clockwise ? start : end));
          break;
        }
        case PrimitiveKind::text:
          lines(out, {"100", "AcDbText"});
          write_dxf_point(out, 0, v[2], v[3]);
          lines(out, {"40", "0.15", "1"});
          line(out, comma_metres(v[1]));
          lines(out, {"50"});
          // Mirroring Y reverses rotation, so a label at 30 degrees is written as -30.
          line(out, format_plan_number(-v[0]));
          // Centred text is placed by the second point, so both points get the same position.
          // Group 73 has to follow the second AcDbText marker.
          lines(out, {"72", "1"});
          write_dxf_point(out, 1, v[2], v[3]);
          lines(out, {"100", "AcDbText", "73", "2"});
          break;
      }
    }
  for (const profil::Drawing* sketch : sketches) {
    // The sketch writer gets the running counter, and the value it leaves is taken back, so the
    // next sketch and $HANDSEED continue from there.
    std::uint32_t shared = handle;
    profil::write_profile_dxf(out, *sketch, shared, hex(handles::model_space));
    handle = shared;
  }
  lines(out, {"0", "ENDSEC", "0", "SECTION", "2", "OBJECTS"});
  dictionary(out, handles::root_dictionary, 0, "ACAD_GROUP", handles::group_dictionary);
  dictionary(out, handles::group_dictionary, handles::root_dictionary);
  lines(out, {"0", "ENDSEC", "0", "EOF"});

  std::string head;
  lines(head, {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$HANDSEED", "5"});
  line(head, hex(handle));
  lines(head, {"9", "$INSUNITS", "70", "6", "9", "$MEASUREMENT", "70", "1", "9", "$EXTMIN"});
  // The negated max_y is the lowest DXF Y, so it belongs to the minimum corner. The default box
  // gives (0, -7) and (10, 0).
  write_dxf_point(head, 0, b.min_x, b.max_y);
  lines(head, {"9", "$EXTMAX"});
  write_dxf_point(head, 0, b.max_x, b.min_y);
  lines(head, {"0", "ENDSEC"});

  std::string crlf;
  // Reserves room for one CR per three characters; the string still grows if lines are shorter.
  crlf.reserve((head.size() + out.size()) * 4 / 3);
  for (const std::string* part : {&head, &out})
    for (const char c : *part) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
  return crlf;
}

}  // namespace ortval::ausgabe_export
