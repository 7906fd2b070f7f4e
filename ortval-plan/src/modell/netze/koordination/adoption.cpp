/*
 * Turns the selected variant of a finished route search into nodes and links on a copy of the
 * network. The search state is accepted only while its inputs still match, and the variant is
 * evaluated again against the present network and model, so one with a clash left is refused.
 * Every failure returns in place of the copy, so the caller's network stays as it was.
 */
#include "ortval-plan/src/modell/netze/koordination/adoption.hpp"

#include "ortval-plan/src/modell/netze/modell/check.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/netze/modell/order.hpp"

namespace ortval::netze {

grundlage::Result<Network> apply_route_variant(const RouteSearchState& state, const Network& network,
                                               const gebaeude::Items& working, const projekt::Book& model) {
  if (route_inputs_changed(state, network, working, model))
    return grundlage::fail("Modell oder Vorgaben geändert. Wege neu berechnen.");
  if (!state.snapshot || state.selected >= state.variants.size())
    return grundlage::fail("Zuerst einen Weg wählen.");
  const RouteSpec& spec = state.spec;
  auto ends = resolve_route_ends(spec, network, model);
  if (!ends) return std::unexpected(ends.error());
  const RouteVariant& variant = state.variants[state.selected];
  const RouteEvaluation ev = evaluate_route_conflicts(variant.points, *ends, spec, network, working, model);
  if (!ev.message.empty()) return grundlage::fail(ev.message);
  if (!ev.clashes.empty()) return grundlage::fail("Weg mit Restkonflikt. Abstand oder Verlauf ändern.");

  Network copy = copy_network(network);
  if (spec.replaces_link) {
    if (variant.points.empty()) return grundlage::fail("Die direkte Strecke ist bereits vorhanden.");
    copy.links.erase(spec.link);
  }
  // Taken by value: nodes are added to the same `points` below, and the start must stay readable
  // meanwhile.
  const Node start = copy.points.at(spec.start);
  std::vector<std::uint32_t> chain{spec.start};
  // Waypoint heights are on the scale of `ends->z_a`, node heights on that of `start.z`: with z_a
  // 3.4 and start.z 0.4, a waypoint at 3.1 becomes a node at 0.1.
  for (const RouteEvaluation::Waypoint& w : ev.waypoints)
    chain.push_back(push_network_node(
        copy, start.s, start.group, PointRole::elbow, start.ix, model, w.x, w.y, w.z - ends->z_a + start.z));
  chain.push_back(spec.end);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    auto link = connect_network_points(copy, chain[i], chain[i + 1], model);
    if (!link) return std::unexpected(link.error());
    copy.links.at(*link).size = {spec.width_mm, spec.height_mm};
  }
  if (auto ok = check_network_integrity(copy); !ok) return std::unexpected(ok.error());
  // An end without an entry in `sums` is read as lying on a ring, so both ends of the new chain
  // are looked up.
  const NetworkCheck check = validate_network(copy, working, model);
  if (!check.sums.contains(spec.start) || !check.sums.contains(spec.end))
    return grundlage::fail("Die Strecke würde einen Ring erzeugen.");
  return copy;
}

std::string clash_summary_text(const std::vector<Clash>& clashes) {
  std::size_t conflicts = 0, near = 0;
  for (const Clash& c : clashes) ++(c.conflict ? conflicts : near);
  return std::to_string(conflicts) + (conflicts == 1 ? " Konflikt" : " Konflikte") + "   ·   " +
         std::to_string(near) + (near == 1 ? " Nähefall" : " Nähefälle");
}

}  // namespace ortval::netze
