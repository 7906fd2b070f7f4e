/*
 * Turns the segments of each strand into sections, works out velocity, friction and loss for both
 * cases, and then adds the losses up along the branches. The work runs group by group and shares
 * nothing but the seven inputs, so a group that cannot be computed keeps its message under its own
 * key while the others still get results. Within a group the sections must all succeed before the
 * summing starts, because the sums build on the section losses.
 */
#include "ortval-plan/src/modell/analyse/stroemung/stroemung.hpp"

#include <cmath>
#include <deque>
#include <map>
#include <numbers>
#include <set>

#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/netze/listen/lists.hpp"
#include "ortval-plan/src/modell/netze/modell/flows.hpp"

namespace ortval::analyse {

// Works in metres, m² and m³/s throughout. For an air duct of 200 × 100 mm at 360 m³/h and factor
// 1: area 0.02 m², hydraulic diameter 2 · 0.02 / 0.3 = 0.133 m, flow 0.1 m³/s, velocity 5 m/s.
grundlage::Result<SectionFlow> section_pressure_loss(const FlowSection& s, double f,
                                                     const NetworkInputs& in) {
  // Written as a negated conjunction so that NaN is refused as well as zero and negative values.
  if (!(s.length_m > 0 && f > 0 && s.design > 0)) return grundlage::fail("Länge oder Last fehlt.");
  double area = 0, diameter = 0, flow = 0, density = 0, viscosity = 0;
  if (s.air) {
    const double a = s.size_mm[0] * 0.001 * f, b = s.size_mm[1] * 0.001 * f;
    area = a * b;
    diameter = 2 * a * b / (a + b);
    flow = s.design / 3600;
    density = in[0];
    viscosity = in[1];
  } else {
    diameter = s.size_mm[0] * 0.001 * f;
    area = std::numbers::pi * diameter * diameter / 4;
    // Liquid design flows are in litres per hour, hence the extra factor 1000 compared with air.
    flow = s.design / 3'600'000;
    density = in[2];
    viscosity = in[3];
  }
  const double velocity = flow / area;
  const double reynolds = velocity * diameter / (viscosity * 1e-6);
  const double relative = in[4] * 0.001 / diameter;
  // Also catches a section without size: a zero dimension leaves Reynolds number and relative
  // roughness without a finite value.
  if (!(std::isfinite(reynolds) && reynolds > 0 && relative >= 0 && relative <= 0.1))
    return grundlage::fail("Reynoldszahl oder Rauheit außerhalb des Modells.");
  double friction = 0;
  if (reynolds < 2300) {
    friction = 64 / reynolds;
  } else if (reynolds < 4000) {
    return grundlage::fail("Übergangsströmung. Keine eindeutige Reibungszahl.");
  } else {
    // y stands for 1/√friction, which lets Colebrook–White be solved by inserting the last value
    // again. The start 7 corresponds to a friction of about 0.02.
    double y = 7;
    bool converged = false;
    for (int i = 0; i < 50; ++i) {
      const double next = -2 * std::log10(2.51 * y / reynolds + relative / 3.7);
      const bool close = std::abs(next - y) < 1e-10;
      // Taken over before the loop is left, so the friction comes from the newest value.
      y = next;
      if (close) {
        converged = true;
        break;
      }
    }
    if (!converged) return grundlage::fail("Rohrreibung konvergiert nicht.");
    friction = 1 / (y * y);
  }
  // Single loss and pipe friction share one dynamic pressure. With ζ 1, friction 0.02, 10 m
  // length, 0.133 m diameter, density 1.2 and 5 m/s: (1 + 1.5) · 1.2 · 25 / 2 = 37.5 Pa.
  const double loss = density * (in[5] + friction * s.length_m / diameter) * velocity * velocity / 2;
  if (!std::isfinite(loss)) return grundlage::fail("Kein endlicher Wert.");
  return SectionFlow{diameter, velocity, reynolds, friction, loss, loss};
}

// Computes every section on its own first, then walks from the roots and raises each path_pa by
// the loss upstream. Sections 1→2 with 40 Pa and 2→3 with 25 Pa end with path sums of 40 and 65
// Pa. One failing section fails the group.
std::pair<std::string, FlowGroupResult> flow_paths_of_group(const std::string& key, const FlowSections& group,
                                                            const NetworkInputs& in) {
  auto failed = [&](std::string text) {
    return std::pair{key, FlowGroupResult(grundlage::fail(std::move(text)))};
  };
  if (!group) return {key, std::unexpected(group.error())};
  std::vector<FlowPath> paths;
  // Both maps hold positions rather than pointers, since `paths` may reallocate while it grows.
  std::map<std::uint32_t, std::size_t> ending;                // child node → section position
  std::map<std::uint32_t, std::vector<std::size_t>> leaving;  // parent node → section positions
  for (const FlowSection& s : *group) {
    FlowPath path{s, {}};
    // The percentage applies to each dimension, not to the area: 120 gives factor 1.2 and 1.44
    // times the area.
    const double factors[2] = {1.0, in[6] / 100};
    for (std::size_t c = 0; c < 2; ++c) {
      auto r = section_pressure_loss(s, factors[c], in);
      if (!r) return failed("Strecke " + std::to_string(s.id) + " · " + r.error().text);
      path.computed[c] = *r;
    }
    // A node may be fed by one section at most, otherwise the loss up to that node would depend on
    // the way taken.
    if (!ending.emplace(s.child, paths.size()).second) return failed("Mehrere Zuleitungen.");
    leaving[s.parent].push_back(paths.size());
    paths.push_back(std::move(path));
  }
  if (paths.empty()) return failed("Keine verbundenen Strecken.");
  // The walk starts at the nodes where sections leave but none ends.
  std::deque<std::uint32_t> queue;
  for (const auto& [node, sections] : leaving)
    if (!ending.contains(node)) queue.push_back(node);
  std::vector<bool> seen(paths.size());
  std::size_t visited = 0;
  while (!queue.empty()) {
    const std::uint32_t node = queue.front();
    queue.pop_front();
    // Stays zero at a root. Elsewhere the feeding section already has its full sum, because its
    // child node is queued after that sum is complete.
    std::array<double, 2> base{};
    if (auto e = ending.find(node); e != ending.end())
      base = {paths[e->second].computed[0].path_pa, paths[e->second].computed[1].path_pa};
    auto l = leaving.find(node);
    if (l == leaving.end()) continue;
    for (std::size_t i : l->second) {
      if (seen[i]) continue;
      seen[i] = true;
      ++visited;
      paths[i].computed[0].path_pa += base[0];
      paths[i].computed[1].path_pa += base[1];
      queue.push_back(paths[i].model.child);
    }
  }
  // Sections on a closed loop are not reached: with 5→6 and 6→5 both nodes have a feeder, so
  // neither enters the queue.
  if (visited < paths.size()) return failed("Kein eindeutiger Flussweg.");
  return {key, std::move(paths)};
}

namespace {

// A strand holding a message instead of segments becomes a failed group, which flow_paths_of_group
// hands on unchanged.
FlowSections sections_of(const netze::StrandFlow& strand) {
  if (const auto* message = std::get_if<std::string>(&strand)) return grundlage::fail(*message);
  std::vector<FlowSection> sections;
  for (const netze::SegmentFlow& s : std::get<std::vector<netze::SegmentFlow>>(strand))
    sections.push_back({s.segment, s.from, s.to, s.air, s.size, s.length, s.sum, s.projected, s.unit});
  return sections;
}

}  // namespace

grundlage::Result<FlowGroups> analyse_flow(const Settings& settings, const gebaeude::Items& working,
                                           const projekt::Book& model) {
  const auto strands = netze::network_flow_analysis_input(working, model, settings);
  if (!strands) return std::unexpected(strands.error());
  const NetworkInputs inputs = *seven_input_numbers(settings, 4);
  FlowGroups out;
  for (const auto& [key, strand] : *strands)
    out.insert(flow_paths_of_group(key, sections_of(strand), inputs));
  return out;
}

}  // namespace ortval::analyse
