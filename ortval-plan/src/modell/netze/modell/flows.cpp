/*
 * Runs the network check once and turns its result into a table per strand. The first pass over
 * the points creates the entries and replaces an entry by a message where a point has a finding.
 * The second pass adds the segments and can still turn a strand into a message. A strand holding a
 * message takes no more segments.
 */
#include "ortval-plan/src/modell/netze/modell/flows.hpp"

#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/netze/modell/check.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"

namespace ortval::netze {

std::map<std::string, StrandFlow> compute_strand_flows(const gebaeude::Items& working,
                                                       const projekt::Book& model) {
  const Network& network = model.network;
  const NetworkCheck check = validate_network(network, working, model);
  std::map<std::string, StrandFlow> out;
  for (const auto& [id, node] : network.points) {
    if (node.s == Medium::power || node.s == Medium::drain) continue;
    StrandFlow& entry = out.try_emplace(strand_key(node.s, node.group)).first->second;
    if (auto f = check.findings.find(id); f != check.findings.end() && !f->second.empty())
      entry = "Punkt " + std::to_string(id) + " · " + f->second.front();
  }
  for (const auto& [id, link] : network.links) {
    // link_flow_ends and the at() calls below need both points, so a segment with a missing end
    // has to be passed over first.
    if (!network.points.contains(link.a) || !network.points.contains(link.b)) continue;
    const auto [from, to] = link_flow_ends(network, link);
    const Node& to_node = network.points.at(to);
    auto e = out.find(strand_key(to_node.s, to_node.group));
    // Power and waste-water strands have no entry from the first pass and drop out here.
    if (e == out.end() || std::holds_alternative<std::string>(e->second)) continue;
    if (auto f = check.findings.find(id); f != check.findings.end() && !f->second.empty()) {
      e->second = "Strecke " + std::to_string(id) + " · " + f->second.front();
      continue;
    }
    // A segment carries what lies beyond its far end, so the sum at `to` is its flow. One missing
    // load below, or a projected flow of 0, blocks the strand, and the segments gathered so far
    // are discarded.
    auto s = check.sums.find(to);
    if (s == check.sums.end() || s->second.missing != 0 || !(s->second.projected > 0)) {
      e->second = "Strecke " + std::to_string(id) + " · Volumenstrom fehlt.";
      continue;
    }
    std::get<std::vector<SegmentFlow>>(e->second).push_back(
        {.segment = id,
         .from = from,
         .to = to,
         .size = link.size,
         .length = network_segment_length(network, link, model),
         .sum = s->second.sum,
         .projected = s->second.projected,
         .unit = std::string(medium_unit(to_node.s)),
         .air = is_air_medium(to_node.s)});
  }
  return out;
}

}  // namespace ortval::netze
