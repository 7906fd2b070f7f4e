#pragma once
// The flow each segment of an air or water strand carries, or the first problem that keeps the strand from
// being dimensioned. Electric and waste-water strands are not part of the table.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::netze {

struct SegmentFlow {
  std::uint32_t segment{};
  std::uint32_t from{};
  std::uint32_t to{};
  std::array<double, 2> size{};
  double length{};
  double sum{};
  double projected{};  // what the segment is dimensioned for
  std::string unit;
  bool air{};
  friend bool operator==(const SegmentFlow&, const SegmentFlow&) = default;
};

// The segments in ascending number, or the blocking message.
using StrandFlow = std::variant<std::vector<SegmentFlow>, std::string>;

// By strand key ("Zuluft 01"), byte order; on the project's network.
std::map<std::string, StrandFlow> compute_strand_flows(const gebaeude::Items& working,
                                                       const projekt::Book& model);

}  // namespace ortval::netze
