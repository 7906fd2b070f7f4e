#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Geometriekern/src/profil/eigenschaften.hpp"
#include "ortval-plan/src/dienste/export/drawing.hpp"
#include "ortval-plan/src/daten/profil/export/export.hpp"

namespace ortval::ausgabe_export {
namespace {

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
  double a = std::fmod(std::atan2(cy - py, px - cx) * 180.0 / M_PI, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

std::string comma_metres(double value) {
  std::string text = format_plan_number(value);
  std::replace(text.begin(), text.end(), '.', ',');
  return text + " m";
}

}  // namespace

std::string format_plan_number(double x) {
  if (std::abs(x) < 5e-7) return "0";
  char buffer[400];
  std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6).ptr);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

PlanBounds plan_bounds(const PlanDrawing& drawing, const PlanSketches& sketches) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  PlanBounds b{inf, inf, -inf, -inf};
  bool any = false;
  auto widen = [&](double x, double y) {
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
  if (!any || !(b.min_x <= b.max_x) || !(b.min_y <= b.max_y)) return {0, 0, 10, 7};
  return {b.min_x - 0.25, b.min_y - 0.25, b.max_x + 0.25, b.max_y + 0.25};
}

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
  for (std::size_t i = 0; i < layer_count; ++i)
    if (i < treppe_unten || !drawing[i].empty()) out.push_back({plan_layers[i].name, plan_layers[i].aci});
  return out;
}

std::string write_plan_dxf(const PlanDrawing& drawing, const PlanSketches& sketches) {
  const PlanBounds b = plan_bounds(drawing, sketches);
  std::size_t primitives = 0;
  for (const auto& list : drawing) primitives += list.size();
  std::string out;
  out.reserve(4096 + 160 * primitives);
  lines(out, {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "9", "$INSUNITS", "70", "6", "9",
              "$MEASUREMENT", "70", "1", "9", "$EXTMIN"});
  write_dxf_point(out, 0, b.min_x, b.max_y);
  lines(out, {"9", "$EXTMAX"});
  write_dxf_point(out, 0, b.max_x, b.min_y);
  lines(out, {"0", "ENDSEC", "0", "SECTION", "2", "TABLES"});
  lines(out, {"0", "TABLE", "2", "LTYPE", "5", "1", "100", "AcDbSymbolTable", "70", "1", "0", "LTYPE", "5", "2",
              "100", "AcDbSymbolTableRecord", "100", "AcDbLinetypeTableRecord", "2", "CONTINUOUS", "70", "0", "3",
              "Solid", "72", "65", "73", "0", "40", "0", "0", "ENDTAB"});
  std::vector<DxfLayer> layers{{"0", 7}};
  for (DxfLayer& layer : dxf_layer_list(drawing)) layers.push_back(std::move(layer));
  if (!sketches.empty()) {
    layers.push_back({"ORTVAL_PROFILE", 4});
    layers.push_back({"ORTVAL_CUT", 5});
  }
  lines(out, {"0", "TABLE", "2", "LAYER", "5", "3", "100", "AcDbSymbolTable", "70"});
  line(out, std::to_string(layers.size()));
  unsigned layer_handle = 0x10;
  for (const DxfLayer& layer : layers) {
    lines(out, {"0", "LAYER", "5"});
    line(out, hex(layer_handle++));
    lines(out, {"100", "AcDbSymbolTableRecord", "100", "AcDbLayerTableRecord", "2"});
    line(out, layer.name);
    lines(out, {"70", "0", "62"});
    line(out, std::to_string(layer.aci));
    lines(out, {"6", "CONTINUOUS"});
  }
  lines(out, {"0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"});
  unsigned handle = 0x100;
  static constexpr const char* names[] = {"LINE", "CIRCLE", "ARC", "TEXT"};
  for (std::size_t i = 0; i < layer_count; ++i)
    for (const PlanPrimitive& p : drawing[i]) {
      lines(out, {"0", names[static_cast<int>(p.kind)], "5"});
      line(out, hex(handle++));
      lines(out, {"100", "AcDbEntity", "8", plan_layers[i].name});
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
        case PrimitiveKind::arc:
          lines(out, {"100", "AcDbCircle"});
          write_dxf_point(out, 0, v[0], v[1]);
          lines(out, {"40"});
          line(out, format_plan_number(std::hypot(v[2] - v[0], v[3] - v[1])));
          lines(out, {"100", "AcDbArc", "50"});
          line(out, format_plan_number(dxf_angle(v[0], v[1], v[4], v[5])));
          lines(out, {"51"});
          line(out, format_plan_number(dxf_angle(v[0], v[1], v[2], v[3])));
          break;
        case PrimitiveKind::text:
          lines(out, {"100", "AcDbText"});
          write_dxf_point(out, 0, v[2], v[3]);
          lines(out, {"40", "0.15", "1"});
          line(out, comma_metres(v[1]));
          lines(out, {"50"});
          line(out, format_plan_number(-v[0]));
          lines(out, {"72", "1"});
          write_dxf_point(out, 1, v[2], v[3]);
          lines(out, {"100", "AcDbText", "73", "2"});
          break;
      }
    }
  for (const profil::Drawing* sketch : sketches) {
    std::uint32_t shared = handle;
    profil::write_profile_dxf(out, *sketch, shared);
    handle = shared;
  }
  lines(out, {"0", "ENDSEC", "0", "EOF"});
  std::string crlf;
  crlf.reserve(out.size() + out.size() / 3);
  for (const char c : out) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace ortval::ausgabe_export
