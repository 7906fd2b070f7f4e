/*
 * Flattens the strand trees of a network check into a visiting order and turns an element's
 * findings into one status text. The order depends on the check belonging to the same network,
 * because the child lists come from the check and the remaining points from the network.
 */
#include "ortval-plan/src/modell/netze/modell/order.hpp"

#include <ranges>
#include <set>

namespace ortval::netze {

Network copy_network(const Network& network) {
  return network;
}

std::vector<std::pair<std::uint32_t, std::uint64_t>> network_tree_order(const NetworkCheck& check,
                                                                        const Network& network) {
  std::vector<std::uint32_t> starts = check.sources;
  // All points follow as further starts, so unreached ones appear too; those already visited are
  // skipped.
  for (const auto& [id, node] : network.points) starts.push_back(id);
  std::set<std::uint32_t> visited;
  std::vector<std::pair<std::uint32_t, std::uint64_t>> out;
  out.reserve(network.points.size());
  std::vector<std::pair<std::uint32_t, std::uint64_t>> stack;
  for (std::uint32_t start : starts) {
    stack.assign(1, {start, 0});
    while (!stack.empty()) {
      const auto [m, depth] = stack.back();
      stack.pop_back();
      // Ends the walk on rings and on points fed twice, which would otherwise repeat.
      if (!visited.insert(m).second) continue;
      out.emplace_back(m, depth);
      // Children are pushed in reverse because the stack hands out the last one first: for
      // children 4 and 6, 4 is visited with its whole branch before 6.
      if (auto ch = check.children.find(m); ch != check.children.end())
        for (std::uint32_t child : std::views::reverse(ch->second)) stack.emplace_back(child, depth + 1);
    }
  }
  return out;
}

std::string element_status_text(const NetworkCheck& check, std::uint32_t id) {
  auto f = check.findings.find(id);
  if (f == check.findings.end() || f->second.empty()) return "Entwurf";
  std::string out;
  for (const std::string& t : f->second) {
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

}  // namespace ortval::netze
