#pragma once
// The whole-network check against the building: findings per point and segment, the strand trees from the
// central units, the downstream sums, the room of every point and the network length. Findings are never
// errors; the network is left unchanged.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/netze/network.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::netze {

struct FlowSum {
  double sum{};
  double projected{};  // each load times its point's simultaneity factor
  std::uint64_t missing{};
  friend bool operator==(const FlowSum&, const FlowSum&) = default;
};

struct NetworkCheck {
  std::vector<std::uint32_t> sources;
  std::map<std::uint32_t, std::vector<std::string>> findings;  // points and segments share the numbers
  std::map<std::uint32_t, FlowSum> sums;                       // only where the tree below is unambiguous
  std::map<std::uint32_t, std::vector<std::uint32_t>> children;
  std::map<std::uint32_t, std::uint32_t> parents;
  std::map<std::uint32_t, std::string> rooms;
  double length_m{};
  friend bool operator==(const NetworkCheck&, const NetworkCheck&) = default;
};

// Appends the text to the element's findings, opening its list when the number is new.
void note_finding(std::map<std::uint32_t, std::vector<std::string>>& findings, std::uint32_t id,
                  std::string text);

NetworkCheck validate_network(const Network& network, const gebaeude::Items& working,
                              const projekt::Book& model);

// Even-odd rule over the closed outline.
bool point_in_outline(double x, double y, const std::vector<gebaeude::Pt>& outline);

}  // namespace ortval::netze
