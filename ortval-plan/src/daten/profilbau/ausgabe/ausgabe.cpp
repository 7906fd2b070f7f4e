/*
 * Turns a profile body into the text of an OBJ, CSV, SVG or JSON file and writes such a text to
 * disk. prepare_profile_body_export comes first: it builds the solid, cuts it horizontally and
 * gathers what the writers need in one ProfileBodyExport, so write_profile_body_quantities can
 * pick a writer without the drawings. Heights in that record count from the storey floor, and each
 * writer adds the elevation itself. OBJ and JSON mesh the solid anew, while CSV and SVG use the
 * stored quantities and contours.
 */
#include "ortval-plan/src/daten/profilbau/ausgabe/ausgabe.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "Geometriekern/src/schnitt/schnitt.hpp"
#include "Grundlage/csv/row.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/svg/document.hpp"
#include "Grundlage/text/decimal.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/profil/export/export.hpp"
#include "ortval-plan/src/daten/profil/pfad.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"

namespace ortval::profilbau {
namespace {

namespace json = grundlage::json;
using geometriekern::koerper::MeshPartKind;
using grundlage::fail;
using profil::skizze::format_trimmed_decimal;

std::string fixed(double v, int places) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", places, v);
  return buf;
}

grundlage::Result<geometriekern::koerper::Mesh> export_mesh(const ProfileBodyExport& e) {
  auto mesh = geometriekern::koerper::mesh_form(e.solid.checked, e.tolerance, kExportPieceLimit);
  if (!mesh) return fail(describe_geometry_error(mesh.error()));
  return std::move(*mesh);
}

// A list like the project's other lists: a byte-order mark, German headers and six decimals.
std::string csv(const ProfileBodyExport& e) {
  const auto& q = e.solid.checked.quantities;
  // E goes onto the three heights only, since lengths, areas and volumes don't depend on the
  // storey. With z0 = 0.2 and E = 3 the lower edge is listed as 3.2 m.
  const double E = e.elevation;
  const std::pair<const char*, std::pair<double, const char*>> rows[] = {
      {"Unterkante_Projekt", {q.z0 + E, "m"}},
      {"Oberkante_Projekt", {q.z1 + E, "m"}},
      {"Profil_brutto", {q.full_area, "m²"}},
      {"Profil_netto", {q.section_area, "m²"}},
      {"Umfang_inkl_Löcher", {q.section_perimeter, "m"}},
      {"Weg", {q.travel, "m"}},
      {"Wirksame_Länge", {q.effective_length, "m"}},
      {"Brutto", {q.gross, "m³"}},
      {"Abzug", {q.deduction, "m³"}},
      {"Netto", {q.volume, "m³"}},
      {"Schnitthöhe_Projekt", {e.cut_z + E, "m"}},
      {"Schnittfläche", {e.cut_area, "m²"}},
  };
  std::string out(grundlage::csv::kUtf8Bom);
  grundlage::csv::RowWriter writer{3, out};
  // Bits 0 and 2 guard the name and unit columns; bit 1 stays clear so that a negative value
  // remains a number.
  writer.formula_guard = 0b101;  // the values are numbers, possibly negative
  grundlage::csv::write_csv_row(writer, {"Größe", "Wert", "Einheit"});
  for (const auto& [name, row] : rows)
    grundlage::csv::write_csv_row(writer, {name, grundlage::text::decimal_comma(row.first, 6), row.second});
  return out;
}

// Without a precision, to_chars gives the fewest digits that read back to the same double. In
// fixed notation a tiny value can need over 300 zeros after the point, hence the 400 characters.
std::string shortest(double v) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

grundlage::Result<std::string> section_svg(const ProfileBodyExport& e) {
  if (e.contours.empty()) return fail("An dieser Höhe entsteht keine geschlossene Schnittfläche.");
  geometriekern::Bounds box{};
  std::string groups;
  for (std::size_t n = 0; n < e.contours.size(); ++n) {
    auto props = geometriekern::profil::compute_profile_properties(e.contours[n]);
    if (!props) return fail(profil::skizze::describe_profile_error(props.error()));
    const auto& b = props->bounds;
    // The first contour sets the box; merged with the initial value instead, it could take in
    // space that no contour occupies.
    if (n == 0) box = b;
    box = {std::min(box.min_x, b.min_x),
           std::min(box.min_y, b.min_y),
           std::max(box.max_x, b.max_x),
           std::max(box.max_y, b.max_y)};
    profil::Drawing cut{e.sketch.title + " · Schnitt " + std::to_string(n + 1),
                        e.sketch.floor,
                        e.cut_z,
                        e.contours[n],
                        std::nullopt};
    profil::write_profile_svg(groups, cut);
  }
  const double w = box.max_x - box.min_x;
  const double h = box.max_y - box.min_y;
  const double d = std::max(w, h);
  // Margin and stroke follow the longer side, so small and large sections look alike. A 4 m × 2 m
  // section gets a 0.28 m margin and a 0.01 m stroke, hence a view of 4.56 × 2.56 and, at width
  // 1000, a height of 561.404.
  const double m = 0.07 * d;
  const double stroke = 0.0025 * d;
  const double vw = w + 2 * m;
  const double vh = h + 2 * m;
  const std::string root = "viewBox=\"" + shortest(box.min_x - m) + " " + shortest(box.min_y - m) + " " +
                           shortest(vw) + " " + shortest(vh) + "\" width=\"1000\" height=\"" +
                           fixed(vh * 1000 / vw, 3) + "\"";
  return grundlage::svg::document(root,
                                  "<title>Schnitt bei " + format_metres(e.cut_z + e.elevation) + " · " +
                                      format_square_metres(e.cut_area) +
                                      "</title><desc>Lokale Projektachsen in Metern. X nach rechts, Y nach "
                                      "unten.</desc><style>.ORTVAL_PROFILE "
                                      "path{stroke-width:" +
                                      shortest(stroke) + "}</style>" + groups);
}

// Puts inputs and results side by side: "ansicht" describes the faceted mesh, "mengen" holds the
// quantities of the checked form, so the two volumes can differ on curved bodies.
grundlage::Result<std::string> calculation_path(const ProfileBodyExport& e) {
  auto mesh = export_mesh(e);
  if (!mesh) return std::unexpected(mesh.error());
  json::Array contours;
  for (const auto& c : e.contours) contours.push_back(json::to_value(c));
  json::Object tree{
      {"ansicht",
       json::Object{{"flaechen", std::uint64_t{mesh->triangles.size()}},
                    {"geschlossen", geometriekern::koerper::check_mesh(*mesh)},
                    {"punkte", std::uint64_t{mesh->vertices.size()}},
                    {"toleranz_m", e.tolerance},
                    {"volumen_m3", geometriekern::koerper::compute_mesh_volume(*mesh)}}},
      {"bauteil", json::to_value(e.body)},
      {"einheit", "m"},
      {"format", 1},
      {"geschosshoehe_m", e.elevation},
      {"leitweg", e.guide ? json::to_value(*e.guide) : json::Value(nullptr)},
      {"mengen", json::to_value(e.solid.checked.quantities)},
      {"profil", json::to_value(e.sketch)},
      {"programm", "0.9.9"},
      {"schnitt",
       json::Object{{"flaeche_m2", e.cut_area},
                    {"konturen", std::move(contours)},
                    {"z_projekt_m", e.elevation + e.cut_z},
                    {"z_relativ_m", e.cut_z}}},
  };
  return json::write_pretty(json::Value(std::move(tree)));
}

}  // namespace

grundlage::Result<BodyCut> cut_profile_body(const BodySolid& solid, double f) {
  const auto& q = solid.checked.quantities;
  BodyCut cut;
  // The top is taken from z1 itself, because height * 1 + z0 may round to a neighbouring value and
  // miss it. Otherwise f scales the height: z0 = 0.2, height 3 and f = 0.5 cut at 1.7.
  cut.cut_z = f == 1 ? q.z1 : q.height * f + q.z0;
  auto profiles = geometriekern::schnitt::section_profiles_at(solid.checked, cut.cut_z);
  if (!profiles) return fail(describe_geometry_error(profiles.error()));
  // Areas add up over separate contours. With no contour the area stays 0 and the cut still
  // succeeds; of the four writers only section_svg refuses it.
  for (auto& p : *profiles) {
    auto props = geometriekern::profil::compute_profile_properties(p);
    if (!props) return fail(profil::skizze::describe_profile_error(props.error()));
    cut.cut_area += props->area;
    cut.contours.push_back(std::move(p));
  }
  return cut;
}

grundlage::Result<ProfileBodyExport> prepare_profile_body_export(const profil::Body& body,
                                                                 const Sketches& drawings,
                                                                 const SketchElevation& elevation_of,
                                                                 double f, double tolerance) {
  const auto sketch = find_body_sketch(body, drawings);
  if (!sketch) return std::unexpected(sketch.error());
  auto solid = build_body_solid(body, drawings);
  if (!solid) return std::unexpected(solid.error());
  const auto elevation = elevation_of(**sketch);
  if (!elevation) return std::unexpected(elevation.error());
  auto cut = cut_profile_body(*solid, f);
  if (!cut) return std::unexpected(cut.error());
  // The cut is taken before the solid moves into the record. The move hands over the shared
  // profile without relocating it, so the checked form's pointer stays valid. Body and drawings
  // are copied, which frees the record from the maps.
  ProfileBodyExport e{std::move(*solid),
                      std::move(cut->contours),
                      cut->cut_z,
                      cut->cut_area,
                      body,
                      **sketch,
                      std::nullopt,
                      tolerance,
                      *elevation};
  if (body.guide)
    if (const auto g = drawings.find(*body.guide); g != drawings.end()) e.guide = g->second;
  return e;
}

std::string write_profile_body_obj(const geometriekern::koerper::Mesh& mesh, double elevation,
                                   double tolerance) {
  std::string out = "# ORTVAL.plan · Profilkörper\n# Einheit m · Projekt X, -Y, Z · Sehnenabweichung " +
                    fixed(tolerance, 9) + " m\no Profilkoerper\n";
  // Y changes sign because the project's Y points down in plan, while the exported one points up.
  for (const auto& v : mesh.vertices)
    out += "v " + fixed(v.x, 12) + " " + fixed(-v.y, 12) + " " + fixed(v.z + elevation, 12) + "\n";
  std::optional<geometriekern::koerper::MeshPart> group;
  for (const auto& t : mesh.triangles) {
    // A group line appears only where the part changes from one triangle to the next. The
    // triangles keep the mesh's order, so a part that returns later gets its line again.
    if (!group || !(*group == t.part)) {
      switch (t.part.kind) {
        case MeshPartKind::Start:
          out += "g Beginn\n";
          break;
        case MeshPartKind::End:
          out += "g Ende\n";
          break;
        case MeshPartKind::Outside:
          out += "g Mantel\n";
          break;
        case MeshPartKind::Hole:
          out += "g Innen_" + std::to_string(std::uint64_t{t.part.hole} + 1) + "\n";
          break;
      }
      group = t.part;
    }
    // OBJ counts vertices from 1. Negating Y mirrors the body and would turn its faces inside out,
    // so b and c change places: triangle 0, 1, 2 is written as 1 3 2.
    out += "f " + std::to_string(std::uint64_t{t.a} + 1) + " " + std::to_string(std::uint64_t{t.c} + 1) +
           " " + std::to_string(std::uint64_t{t.b} + 1) + "\n";
  }
  return out;
}

grundlage::Result<std::string> write_profile_body_quantities(const ProfileBodyExport& e,
                                                             std::string_view extension) {
  // The comparison is exact, so the extension comes without a point. Only OBJ and JSON can fail on
  // the piece limit, since the other two build no mesh.
  if (extension == "obj") {
    auto mesh = export_mesh(e);
    if (!mesh) return std::unexpected(mesh.error());
    return write_profile_body_obj(*mesh, e.elevation, e.tolerance);
  }
  if (extension == "csv") return csv(e);
  if (extension == "svg") return section_svg(e);
  if (extension == "json") return calculation_path(e);
  return fail("Bitte .obj, .svg, .csv oder .json wählen.");
}

grundlage::Result<void> write_export_file(const std::string& path, std::string_view bytes,
                                          std::string_view exists) {
  if (auto ok = plattform::write_new_file(path, bytes, exists); !ok) return fail(ok.error());
  return {};
}

}  // namespace ortval::profilbau
