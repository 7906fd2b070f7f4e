/*
 * Writes the entities everything else in the export hangs on: units, geometric contexts, project,
 * site and building. Survey data, when present, is turned into the grid position of the plan
 * origin, which feeds both the map conversion and the project's property set. The contexts stay in
 * the writer for later shapes, and the building's placement goes back to the caller as the parent
 * of the storeys.
 */
#include <cmath>
#include <numbers>

#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace ortval::ifc {
namespace {

// Indexed by the language number, like the building names; both need an entry for each of 0 to 3.
constexpr const char* site_names[] = {"Grundstück", "Lotto", "Site", "Site"};
constexpr const char* building_names[] = {"Gebäude", "Edificio", "Building", "Bâtiment"};

}  // namespace

// Returns the ids in the order given, which callers may rely on to find a unit again. LENGTH with
// METRE becomes IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.).
std::vector<Id> write_si_units(IfcWriter& w, const std::vector<SiUnit>& units) {
  std::vector<Id> ids;
  ids.reserve(units.size());
  for (const auto& u : units)
    ids.push_back(append_entity(w, "IFCSIUNIT(*,." + u.kind + "UNIT.,$,." + u.name + ".)"));
  return ids;
}

BuildingFrame write_ifc_context_and_site(IfcWriter& w, const ausgabe::Meta& meta,
                                         const vermessung::System* system) {
  // A language number of 4 or more falls back to 0, which keeps the name lookups in range.
  std::size_t lang = meta.lang < 4 ? std::size_t{meta.lang} : std::size_t{0};
  std::vector<Id> si = write_si_units(
      w,
      {{"LENGTH", "METRE"}, {"AREA", "SQUARE_METRE"}, {"VOLUME", "CUBIC_METRE"}, {"PLANEANGLE", "RADIAN"}});
  // Relies on LENGTH standing first in the list above; the projected reference system names this
  // unit as its own.
  Id metre = si.front();
  Id units = append_entity(w, "IFCUNITASSIGNMENT((" + step_id_list(si) + "))");
  w.z_direction = append_entity(w, "IFCDIRECTION((0.,0.,1.))");
  Id world = write_axis_placement(w, 0, 0, 0, std::nullopt);

  std::string north = "$";
  // Without a convergence the direction stays "$". The angle is measured from the y axis towards
  // x: 0 degrees gives (0, 1), 90 degrees gives (1, 0).
  if (system && system->convergence) {
    double a = (*system->convergence + system->placement.angle) * std::numbers::pi / 180.0;
    north = ref(
        append_entity(w, "IFCDIRECTION((" + step_real(std::sin(a)) + "," + step_real(std::cos(a)) + "))"));
  }
  Id context = append_entity(
      w, "IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-7," + ref(world) + "," + north + ")");

  double e = 0, n = 0, h = 0, theta = 0, s = 1;
  if (system) {
    const auto& p = system->placement;
    theta = p.angle * std::numbers::pi / 180.0;
    s = p.scale;
    double x = p.local[0], y = p.local[1], z = p.local[2];
    // Moves from the survey reference point back to the plan origin, with plan y running against
    // northing. With angle 0, scale 1, local point (10, 20) and grid point (1000, 2000), the
    // origin lies at 990 east and 2020 north. The scale acts on the horizontal offset only, not on
    // the height.
    e = p.grid[0] + s * (std::cos(theta) * -x + std::sin(theta) * -y);
    n = p.grid[1] + s * (std::sin(theta) * -x - std::cos(theta) * -y);
    h = p.grid[2] - z;
  }
  // The conversion is written with a fixed scale of 1, so it appears only if the survey scale
  // equals 1 within 1e-12.
  bool map_conversion = system && std::fabs(s - 1) <= 1e-12;
  if (map_conversion) {
    Id crs = append_entity(w,
                           "IFCPROJECTEDCRS(" + step_string(system->crs) + ",$,$," +
                               step_string(system->height) + ",$,$," + ref(metre) + ")");
    append_entity(w,
                  "IFCMAPCONVERSION(" + ref(context) + "," + ref(crs) + "," + step_real(e) + "," +
                      step_real(n) + "," + step_real(h) + "," + step_real(std::cos(theta)) + "," +
                      step_real(std::sin(theta)) + ",1.)");
  }
  w.body_context = append_entity(
      w,
      "IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*," + ref(context) + ",$,.MODEL_VIEW.,$)");
  w.axis_context = append_entity(
      w,
      "IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Axis','Model',*,*,*,*," + ref(context) + ",$,.GRAPH_VIEW.,$)");

  Id project = write_rooted_entity(
      w, "PROJECT", "project", meta.project, "$,$,$,(" + ref(context) + ")," + ref(units));
  Properties props = {
      {"ProjectCode", step_identifier_value(meta.code)},
      {"Revision", step_identifier_value(meta.revision)},
      {"Author", "IFCTEXT(" + step_string(meta.author) + ")"},
      {"Date", "IFCTEXT(" + step_string(meta.date) + ")"},
  };
  // Written even when there is no map conversion, so origin, rotation and factor stay readable;
  // ORTVAL_MapTransform tells which case applies.
  if (system) {
    props.push_back({"ORTVAL_CRS", "IFCTEXT(" + step_string(system->crs) + ")"});
    props.push_back({"ORTVAL_HeightDatum", "IFCTEXT(" + step_string(system->height) + ")"});
    props.push_back({"ORTVAL_Easting", step_measure("LENGTH", e)});
    props.push_back({"ORTVAL_Northing", step_measure("LENGTH", n)});
    props.push_back({"ORTVAL_OrthogonalHeight", step_measure("LENGTH", h)});
    props.push_back({"ORTVAL_RotationDegreesCCW", "IFCREAL(" + step_real(system->placement.angle) + ")"});
    props.push_back({"ORTVAL_HorizontalFactor", "IFCREAL(" + step_real(s) + ")"});
    props.push_back({"ORTVAL_MapTransform",
                     step_identifier_value(map_conversion ? "IfcMapConversion" : "LOCAL_ONLY_XY_SCALE")});
  }
  write_ifc_id_property_set(w, project, "project", meta.uid, props);

  Id site_placement = write_local_placement(w, std::nullopt, 0, 0, 0, std::nullopt);
  Id site = write_rooted_entity(
      w, "SITE", "site", site_names[lang], "$," + ref(site_placement) + ",$,$,.ELEMENT.,$,$,$,$,$");
  write_aggregation(w, "project", project, {site});
  // The building sits relative to the site, and storeys relative to the building, so a shift of
  // the site placement carries all of them along.
  Id building_placement = write_local_placement(w, site_placement, 0, 0, 0, std::nullopt);
  Id building = write_rooted_entity(w,
                                    "BUILDING",
                                    "building",
                                    building_names[lang],
                                    "$," + ref(building_placement) + ",$,$,.ELEMENT.,$,$,$");
  write_aggregation(w, "site", site, {building});
  return {building, building_placement};
}

}  // namespace ortval::ifc
