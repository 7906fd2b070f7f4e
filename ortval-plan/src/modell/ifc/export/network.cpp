// The storey writer's services-network step: the prepared network elements of one storey.
#include <cmath>

#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace ortval::ifc {

// Writes the network elements of storey n: a segment becomes a rectangular bar extruded along its
// own direction, any other element a flat symbolic box. Each one gets its placement, its property
// list, its solid and then its rooted entity. The id ends up in two lists: contained serves the
// storey's containment relation, while services_systems on the writer gathers ids by strand and is
// not cleared here. Elements of other storeys are skipped, so the same full list can be passed for
// each storey.
void write_ifc_network_elements(IfcWriter& w, const std::vector<netze::NetworkEntity>& network,
                                Id storey_placement, std::size_t n, std::vector<Id>& contained) {
  for (const netze::NetworkEntity& e : network) {
    if (e.storey != n) continue;
    const Id placement = write_local_placement(w, storey_placement, e.x, e.y, e.z, std::nullopt);
    Properties props{{"System", step_identifier_value(e.strand)},
                     {"Status", step_identifier_value(e.status)}};
    // An unknown load leaves both properties out, so it cannot be mistaken for a load of 0.
    if (e.load_known) {
      props.emplace_back("DesignInput", "IFCREAL(" + step_real(e.load) + ")");
      props.emplace_back("InputUnit", step_identifier_value(e.unit));
    }
    Id solid{};
    if (e.segment) {
      // l is the length in space and serves as extrusion depth, h the length in plan. With dx 3,
      // dy 4, dz 0 both are 5, the axis is (0.6, 0.8, 0) and the reference (-0.8, 0.6, 0).
      const double l = std::sqrt(e.dx * e.dx + e.dy * e.dy + e.dz * e.dz);
      const double h = std::hypot(e.dx, e.dy);
      const Id origin = append_entity(w, "IFCCARTESIANPOINT((0.,0.,0.))");
      const Id axis = append_entity(w,
                                    "IFCDIRECTION((" + step_real(e.dx / l) + "," + step_real(e.dy / l) + "," +
                                        step_real(e.dz / l) + "))");
      // The reference lies level and square to the axis, which keeps size1 horizontal. A vertical
      // segment has h near 0 and would divide by it, so the x axis is taken instead.
      const Id reference =
          h < 1e-8 ? append_entity(w, "IFCDIRECTION((1.,0.,0.))")
                   : append_entity(
                         w, "IFCDIRECTION((" + step_real(-e.dy / h) + "," + step_real(e.dx / h) + ",0.))");
      const Id position = append_entity(
          w, "IFCAXIS2PLACEMENT3D(" + ref(origin) + "," + ref(axis) + "," + ref(reference) + ")");
      const Id profile = append_entity(
          w, "IFCRECTANGLEPROFILEDEF(.AREA.,$,$," + step_real(e.size1) + "," + step_real(e.size2) + " )");
      props.emplace_back("Length", step_measure("LENGTH", l));
      props.emplace_back("Width", step_measure("LENGTH", e.size1));
      props.emplace_back("Height", step_measure("LENGTH", e.size2));
      // Node number 0 means no node at that end.
      if (e.from != 0) props.emplace_back("FromNode", step_identifier_value("N-" + std::to_string(e.from)));
      if (e.to != 0) props.emplace_back("ToNode", step_identifier_value("N-" + std::to_string(e.to)));
      solid = write_extruded_solid(w, profile, position, l, e.colour);
    } else {
      props.emplace_back("Symbolic", "IFCBOOLEAN(.T.)");
      if (e.source_item)
        props.emplace_back("SourceItem", step_identifier_value(std::to_string(*e.source_item)));
      // The box is centred on the placement in height too, from -0.025 to 0.025.
      solid = write_box_solid(w, {-e.size1 / 2, -e.size2 / 2, -0.025}, {e.size1, e.size2, 0.05}, e.colour);
    }
    const Id shape = write_product_shape(w, {solid});
    const Id element = write_rooted_entity(
        w,
        e.ifc_class,
        e.key,
        e.name,
        "$," + ref(placement) + "," + ref(shape) + "," + step_label(e.tag) + ",.NOTDEFINED.");
    write_ifc_id_property_set(w, element, e.key, e.tag, props);
    w.services_systems[e.strand].push_back(element);
    contained.push_back(element);
  }
}

}  // namespace ortval::ifc
