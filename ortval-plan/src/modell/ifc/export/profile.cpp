/*
 * Turns the project's profile bodies into closed triangle meshes and writes those of one storey as
 * tessellated products. The preparation checks the whole project, meshes the bodies that no link
 * names, then evaluates each link and takes the net forms of its targets; the first failure ends
 * it with that error. Its records carry mesh, storey and properties, so the writing step needs no
 * access to the project. Vertices keep the project's y direction in the records and are mirrored
 * only when written.
 */
#include <algorithm>
#include <set>

#include "Geometriekern/src/koerper/mesh.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/daten/profilbau/texte.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/verknuepfung.hpp"
#include "ortval-plan/src/modell/raeume/skizzen/sketch_check.hpp"

namespace ortval::ifc {
using grundlage::fail;
namespace {

constexpr std::uint32_t kProfileBody = 0x71B5BC;
// The same value steers the meshing and goes out as MaxChordDeviation, so changing it alters the
// mesh and the stated tolerance together.
constexpr double kChord = 0.002;
constexpr std::size_t kPieces = 120'000;

const char* operation_text(profil::Operation op) {
  switch (op) {
    case profil::Operation::difference:
      return "DIFFERENCE";
    case profil::Operation::union_:
      return "UNION";
    case profil::Operation::intersection:
      return "INTERSECTION";
  }
  // Taken by a value that matches no case above, so that every path returns a text.
  return "DIFFERENCE";
}

}  // namespace

// Follows the chain from body to sketch to storey, with a separate message for each missing link.
// The result points into the maps of the model, so it must not outlive the model or the removal of
// these entries.
grundlage::Result<ResolvedProfileBody> resolve_profile_body(const projekt::Book& model,
                                                            const std::string& name) {
  const auto body = model.solids.find(name);
  if (body == model.solids.end()) return fail("Der Profilkörper fehlt.");
  const auto sketch = model.sketches.find(body->second.sketch);
  if (sketch == model.sketches.end()) return fail("Der Querschnitt fehlt.");
  const auto storey = profilbau::find_drawing_storey(sketch->second, model);
  if (!storey) return fail("Ein Profilkörper hat keinen Geschossbezug.");
  return ResolvedProfileBody{name, &body->second, &sketch->second, *storey};
}

grundlage::Result<std::vector<ProfileBodyExport>> prepare_profile_bodies(const projekt::Book& model) {
  std::vector<ProfileBodyExport> out;
  // A project without bodies and links is no error: it gives an empty list and skips the checks.
  if (model.solids.empty() && model.cuts.empty()) return out;
  if (auto ok = raeume::check_profile_sketches(model.sketches, model); !ok)
    return std::unexpected(ok.error());
  if (auto ok = profilbau::check_profile_bodies(model.solids, model.sketches); !ok)
    return std::unexpected(ok.error());
  if (auto ok = profilbau::check_link_face_budget(model); !ok) return std::unexpected(ok.error());

  // Names used by a link, as tool or as target, are kept out of the plain loop below. With tool B
  // and targets A and C, the link supplies the net forms of A and C, and B itself gets no product
  // unless another link has it as a target; B still appears as ToolID.
  std::set<std::string> linked;
  for (const auto& [_, link] : model.cuts) {
    linked.insert(link.tool);
    linked.insert(link.targets.begin(), link.targets.end());
  }
  auto start_record = [](const ResolvedProfileBody& r) {
    ProfileBodyExport e;
    e.name = r.name;
    e.body = *r.body;
    e.sketch = r.body->sketch;
    e.storey = r.storey;
    return e;
  };

  for (const auto& [name, _] : model.solids) {
    if (linked.contains(name)) continue;
    auto resolved = resolve_profile_body(model, name);
    if (!resolved) return std::unexpected(resolved.error());
    auto solid = profilbau::build_body_solid(*resolved->body, model.sketches);
    if (!solid) return std::unexpected(solid.error());
    auto mesh = geometriekern::koerper::mesh_form(solid->checked, kChord, kPieces);
    if (!mesh) return fail(profilbau::describe_geometry_error(mesh.error()));
    // The writer declares each face set closed, so an open mesh has to stop the export here.
    if (!geometriekern::koerper::check_mesh(*mesh))
      return fail(resolved->body->name + " · Die Hülle des Profilkörpers ist offen.");
    ProfileBodyExport e = start_record(*resolved);
    e.vertices.reserve(mesh->vertices.size());
    for (const auto& v : mesh->vertices) e.vertices.push_back({v.x, v.y, v.z});
    e.triangles.reserve(mesh->triangles.size());
    for (const auto& t : mesh->triangles) e.triangles.push_back({t.a, t.b, t.c});
    // NetVolume comes from the solid's own quantities and MeshVolume from the triangles, so the
    // two can differ by what the chords cut off curved faces.
    const auto& q = solid->checked.quantities;
    e.properties = {
        {"GrossVolume", step_measure("VOLUME", q.gross)},
        {"NetVolume", step_measure("VOLUME", q.volume)},
        {"MeshVolume", step_measure("VOLUME", geometriekern::koerper::compute_mesh_volume(*mesh))},
        {"MaxChordDeviation", step_measure("LENGTH", kChord)},
        {"Construction", step_identifier_value("PROFILE")}};
    out.push_back(std::move(e));
  }

  for (const auto& [key, link] : model.cuts) {
    const char* op = operation_text(link.operation);
    // One evaluation serves all targets of the link; the tool volume is therefore the same in each
    // of their records.
    auto result = profilbau::evaluate_body_link(link, model);
    if (!result) return std::unexpected(result.error());
    for (const profilbau::TargetResult& t : result->targets) {
      auto resolved = resolve_profile_body(model, t.target);
      if (!resolved) return std::unexpected(resolved.error());
      // The writer places the mesh at the storey's origin, so the storey elevation is taken off
      // each z below: at elevation 2.8 a vertex at 3.1 becomes 0.3. Without a house nothing is
      // taken off.
      const double h = model.house ? bezug::storey_elevation(*model.house, resolved->storey) : 0.0;
      // The net solid as a mesh: closed means no directed edge twice and every one walked back. A sliver
      // the operation leaves in a closed net form is no reason to refuse the export.
      geometriekern::koerper::Mesh net;
      net.vertices = t.solid.points;
      for (const auto& f : t.solid.faces) net.triangles.push_back({{}, f.nodes[0], f.nodes[1], f.nodes[2]});
      // The empty case needs its own test, because a mesh without edges breaks neither of the two
      // edge rules above.
      if (net.triangles.empty() || !geometriekern::koerper::mesh_is_closed(net))
        return fail("Leere oder offene Nettoform im Austausch.");
      ProfileBodyExport e = start_record(*resolved);
      e.vertices.reserve(net.vertices.size());
      for (const auto& v : net.vertices) e.vertices.push_back({v.x, v.y, v.z - h});
      e.triangles.reserve(net.triangles.size());
      for (const auto& tri : net.triangles) e.triangles.push_back({tri.a, tri.b, tri.c});
      // OffsetY changes sign to match the mirrored y of the written vertices: an offset of 2 goes
      // out as -2.
      e.properties = {{"Construction", step_identifier_value(op)},
                      {"CombinationID", step_identifier_value(link.name)},
                      {"ToolID", step_identifier_value(link.tool)},
                      {"BeforeVolume", step_measure("VOLUME", t.volume_before)},
                      {"OverlapVolume", step_measure("VOLUME", t.common_volume)},
                      {"ToolVolume", step_measure("VOLUME", result->tool_volume)},
                      {"NetVolume", step_measure("VOLUME", t.volume_after)},
                      {"SurfaceArea", step_measure("AREA", t.solid.area)},
                      {"OffsetX", step_measure("LENGTH", link.offset[0])},
                      {"OffsetY", step_measure("LENGTH", -link.offset[1])},
                      {"OffsetZ", step_measure("LENGTH", link.offset[2])}};
      out.push_back(std::move(e));
    }
  }
  return out;
}

// Expects the records of the whole project and picks those of storey n. The ids are added to
// contained, which the caller ties to the storey.
void write_ifc_profile_bodies(IfcWriter& w, const std::vector<ProfileBodyExport>& bodies, std::size_t n,
                              Id storey_placement, std::vector<Id>& contained) {
  for (const ProfileBodyExport& e : bodies) {
    if (e.storey != n) continue;
    std::string points, faces;
    for (const auto& v : e.vertices) {
      if (!points.empty()) points += ',';
      points += "(" + step_real(v[0]) + "," + step_real(-v[1]) + "," + step_real(v[2]) + ")";
    }
    // The face set counts its points from 1, the mesh from 0. Together with the swap, the triangle
    // 0, 1, 2 is written as (1,3,2).
    for (const auto& t : e.triangles) {
      if (!faces.empty()) faces += ',';
      // Second and third swapped: negating y mirrors the mesh, and the faces must still point outwards.
      faces += "(" + std::to_string(t[0] + 1) + "," + std::to_string(t[2] + 1) + "," +
               std::to_string(t[1] + 1) + ")";
    }
    Id point_list = append_entity(w, "IFCCARTESIANPOINTLIST3D((" + points + "))");
    // The .T. declares the set closed, which prepare_profile_bodies has tested for plain bodies
    // and link targets alike.
    Id face_set = append_entity(w, "IFCTRIANGULATEDFACESET(" + ref(point_list) + ",$,.T.,(" + faces + "),$)");
    write_colour_style(w, face_set, kProfileBody);
    Id representation = append_entity(
        w,
        "IFCSHAPEREPRESENTATION(" + ref(w.body_context) + ",'Body','Tessellation',(" + ref(face_set) + "))");
    Id shape = append_entity(w, "IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(representation) + "))");
    Id placement = write_local_placement(w, storey_placement, 0, 0, 0, std::nullopt);
    // The purpose decides the class and the predefined type together: SLAB with FLOOR, or the
    // proxy with NOTDEFINED. Both choices below must stay in step.
    const bool floor = e.body.purpose == profil::Purpose::floor;
    // The key rests on the name under which the book holds the body, not on its display name, so a
    // new display name leaves the key as it is.
    const std::string key = "profile-body/" + e.name;
    Id product = write_rooted_entity(w,
                                     floor ? "SLAB" : "BUILDINGELEMENTPROXY",
                                     key,
                                     e.body.name,
                                     "$," + ref(placement) + "," + ref(shape) + "," + step_label(e.name) +
                                         ",." + (floor ? "FLOOR" : "NOTDEFINED") + ".");
    // The records are read only here, so ProfileID is added to a copy.
    Properties properties = e.properties;
    properties.push_back({"ProfileID", step_identifier_value(e.sketch)});
    write_ifc_id_property_set(w, product, key, e.name, properties);
    contained.push_back(product);
  }
}

}  // namespace ortval::ifc
