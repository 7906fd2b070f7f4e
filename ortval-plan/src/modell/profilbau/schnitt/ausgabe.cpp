/*
 * Turns an evaluated link result into export text; nothing here changes the link or the result.
 * export_link_result is the gate: it checks the chosen target and the material warning before it
 * hands over to the writer of one format. The writers do not repeat those two checks, so a direct
 * caller has to make them. SVG and JSON compute their cut afresh from the target's solid at height
 * z, while OBJ and CSV cover all targets and need no cut. Coordinates are project metres, and only
 * the OBJ writer turns the y axis.
 */
#include "ortval-plan/src/modell/profilbau/schnitt/ausgabe.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Geometriekern/src/verschneiden/schnitt.hpp"
#include "Grundlage/csv/row.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/xml.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"

namespace ortval::profilbau {
namespace {

namespace json = grundlage::json;
using geometriekern::verschneiden::SolidSection;
using grundlage::fail;

// Keeps trailing zeros, so 1.5 with 3 decimals gives "1.500" and the columns of a mesh line stay
// uniform.
std::string fixed(double v, int decimals) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The shortest digits that read back as the same double, without an exponent. In fixed notation
// even the largest and the smallest double need fewer than 512 characters, so the error code of
// to_chars is not looked at.
std::string shortest(double v) {
  char buf[512];
  auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
  return std::string(buf, end);
}

// A mesh group names the face's origin: A for the target, B for the tool, then bottom, top or a
// side. Ring 0 is the outline and higher rings are holes; edges count from one. The first edge of
// the tool's first hole becomes "B_R1_K1".
std::string group_name(const geometriekern::Source& s) {
  std::string out = s.tool ? "B" : "A";
  switch (s.surface.kind) {
    case geometriekern::SurfaceKind::Bottom:
      return out + "_UK";
    case geometriekern::SurfaceKind::Top:
      return out + "_OK";
    case geometriekern::SurfaceKind::Edge:
      break;
  }
  // The edge index is widened before one is added, so the largest index of a narrower type cannot
  // wrap to 0.
  return out + "_R" + std::to_string(s.surface.ring) + "_K" +
         std::to_string(std::uint64_t(s.surface.edge) + 1);
}

// The values are assigned by position, so their order must follow the fields of TargetReport. The
// three volumes are neighbours of the same type, and swapping them would still compile.
profil::TargetReport report_of(const TargetResult& t) {
  return {
      t.target, t.name, t.storey, t.storey_index, t.volume_before, t.volume_after, t.common_volume, t.solid};
}

// Each ring keeps its own signed area beside the total of the section. The points stay in project
// axes, unlike the OBJ vertices, and a section without loops gives an empty "rings" array.
json::Value section_json(const SolidSection& s) {
  json::Array rings;
  for (const auto& loop : s.loops) {
    json::Array points;
    for (const auto& p : loop.points) points.emplace_back(json::Object{{"x", p.x}, {"y", p.y}});
    rings.emplace_back(json::Object{{"points", std::move(points)}, {"signed_area", loop.area}});
  }
  return json::Object{{"area", s.area}, {"perimeter", s.length}, {"rings", std::move(rings)}};
}

}  // namespace

std::string write_link_obj(const LinkResult& result) {
  std::string out = "# ORTVAL.plan · Nettoform\n# Einheit m · Projekt X, -Y, Z · A Ziel, B Werkzeug\n";
  // OBJ numbers vertices from one and through the whole text, not per object. If the first target
  // has 8 points, node 0 of the second target is vertex 9.
  std::uint32_t offset = 1;
  for (const TargetResult& t : result.targets) {
    out += "o Koerper_" + t.target + "\n";
    for (const auto& p : t.solid.points)
      out += "v " + fixed(p.x, 12) + " " + fixed(-p.y, 12) + " " + fixed(p.z, 12) + "\n";
    // Starts empty for each target, so the first face of every object writes a group line even if
    // the last face before it had an equal source.
    const geometriekern::Source* previous = nullptr;
    for (const auto& f : t.solid.faces) {
      // A group line appears only where the source changes from one face to the next. A source
      // that returns later opens its group again by name, which OBJ allows.
      if (!previous || !(*previous == f.source)) out += "g " + group_name(f.source) + "\n";
      previous = &f.source;
      // The negated y turns the orientation: the second and third corner swap back.
      out += "f " + std::to_string(f.nodes[0] + offset) + " " + std::to_string(f.nodes[2] + offset) + " " +
             std::to_string(f.nodes[1] + offset) + "\n";
    }
    // Must follow the faces, because they still need the offset from before this target's points.
    offset += static_cast<std::uint32_t>(t.solid.points.size());
  }
  return out;
}

std::string write_link_quantities_csv(const LinkResult& result) {
  using grundlage::text::decimal_comma;
  // The byte order mark lets spreadsheet programs recognise UTF-8; without it the umlauts and the
  // "m³" in the header may be misread.
  std::string out(grundlage::csv::kUtf8Bom);
  grundlage::csv::RowWriter writer{9, out};
  writer.formula_guard = 0b1;  // only the body key is text
  grundlage::csv::write_csv_row(writer,
                                {"Körper",
                                 "Geschossindex",
                                 "Volumen_vorher_m³",
                                 "Gemeinsam_m³",
                                 "Volumen_nachher_m³",
                                 "Differenz_m³",
                                 "Oberfläche_m²",
                                 "Hüllanzahl",
                                 "Kanten"});
  // The cells follow the header's order. The difference is after minus before, so a target cut
  // from 18 to 16 m³ shows -2,000000.
  for (const TargetResult& t : result.targets)
    grundlage::csv::write_csv_row(writer,
                                  {"K-" + t.target,
                                   std::to_string(t.storey_index),
                                   decimal_comma(t.volume_before, 6),
                                   decimal_comma(t.common_volume, 6),
                                   decimal_comma(t.volume_after, 6),
                                   decimal_comma(t.volume_after - t.volume_before, 6),
                                   decimal_comma(t.solid.area, 6),
                                   std::to_string(t.solid.shells),
                                   std::to_string(t.solid.edges.size())});
  return out;
}

grundlage::Result<std::string> write_link_section_svg(const TargetResult& t, double z) {
  auto section = geometriekern::verschneiden::compute_solid_section(t.solid, z);
  if (!section) return fail(describe_link_geometry_error(section.error()));
  if (t.solid.points.empty()) return fail("Das Ziel ist leer.");
  // The frame comes from all points of the solid, not from the cut, so cuts of the same target at
  // different heights share one scale and position.
  double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
  for (const auto& p : t.solid.points) {
    xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
  }
  const double w = xmax - xmin, h = ymax - ymin;
  // The margin is 5 percent of the longer side. A solid of 10 by 7 m gets 0.5 m all round, hence a
  // view of 11 by 8 m.
  const double m = 0.05 * (std::isnan(h) ? w : std::max(w, h));
  if (section->loops.empty()) return fail("Die Ebene schneidet kein sichtbares Material.");
  // All loops go into one path as closed subpaths. With the even-odd fill a loop inside another
  // stays open as a hole, whichever way it runs.
  std::string d;
  for (const auto& loop : section->loops) {
    for (std::size_t k = 0; k < loop.points.size(); ++k)
      d += std::string(k ? "L " : "M ") + fixed(loop.points[k].x, 12) + " " + fixed(loop.points[k].y, 12) +
           " ";
    d += "Z ";
  }
  // The pixel height follows the view's proportions so that a metre is equally long in both
  // directions: 11 by 8 m at width 1000 gives 727.273. The y values are not negated, since SVG and
  // the project both count y downwards.
  const std::string root = "width=\"1000\" height=\"" + fixed((h + 2 * m) * 1000 / (w + 2 * m), 3) +
                           "\" viewBox=\"" + shortest(xmin - m) + " " + shortest(ymin - m) + " " +
                           shortest(w + 2 * m) + " " + shortest(h + 2 * m) + "\" data-z-m=\"" + fixed(z, 12) +
                           "\" data-area-m2=\"" + fixed(section->area, 12) + "\" data-target=\"" +
                           grundlage::text::escape_xml_text(t.target) + "\"";
  // The line width is 0.04 of the margin, thus 0.2 percent of the longer side: 2 cm for a solid 10
  // m long. It scales with the drawing.
  return grundlage::svg::document(
      root,
      "<title>Schnitt bei " + format_metres(z) + " · " + format_square_metres(section->area) +
          "</title><desc>Projektmeter, X nach rechts und Y nach unten</desc>"
          "<path d=\"" +
          d + "\" fill=\"#b7e1e3\" stroke=\"#112033\" stroke-width=\"" + shortest(0.04 * m) +
          "\" fill-rule=\"evenodd\" stroke-linejoin=\"round\"/>");
}

// "tracked" is written as null when the link follows no edge, so the key is present in either
// case.
json::Value write_link_json(const LinkResult& result) {
  json::Array targets;
  for (const TargetResult& t : result.targets) targets.push_back(json::to_value(report_of(t)));
  return json::Object{{"targets", std::move(targets)},
                      {"tool", result.tool},
                      {"tool_name", result.tool_name},
                      {"tool_volume", result.tool_volume},
                      {"tracked", result.tracked ? json::to_value(*result.tracked) : json::Value{}}};
}

grundlage::Result<std::string> export_link_result(const profil::Link& link, const LinkResult& result,
                                                  std::size_t target, double z, std::string_view extension) {
  // Checked for every format, although OBJ and CSV do not use the target.
  if (target >= result.targets.size()) return fail("Ein Ziel für den Schnitt wählen.");
  if (auto warning = target_material_warning(link.operation, result)) return fail(*warning);
  if (extension == "obj") return write_link_obj(result);
  if (extension == "csv") return write_link_quantities_csv(result);
  if (extension == "svg") return write_link_section_svg(result.targets[target], z);
  // An unknown extension is refused before any section is computed.
  if (extension != "json") return fail("Bitte OBJ, CSV, SVG oder JSON wählen.");
  // A plane that misses the solid is no error here as it is for SVG; the JSON then holds a contour
  // without rings.
  auto section = geometriekern::verschneiden::compute_solid_section(result.targets[target].solid, z);
  if (!section) return fail(describe_link_geometry_error(section.error()));
  const json::Value doc = json::Object{
      {"einheit", "m"},
      {"ergebnis", write_link_json(result)},
      {"programm", "0.9.9"},
      {"schnitt",
       json::Object{{"kontur", section_json(*section)}, {"z_m", z}, {"ziel", result.targets[target].target}}},
      {"version", std::uint64_t{1}},
      {"vorgang", json::to_value(link)}};
  return json::write_pretty(doc);
}

}  // namespace ortval::profilbau
