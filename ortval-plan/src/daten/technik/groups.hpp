#pragma once
// Electric circuits and air systems: assigning a drawn light or air outlet to a group, the groups of one
// storey with their routes and sums, unique item numbers across storeys, and the decimal-comma texts of
// the services views.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/house.hpp"
#include "ortval-plan/src/daten/technik/systems.hpp"

namespace ortval::technik {

struct ServiceGroup {
  std::vector<std::uint32_t> member_ids;          // in sequence order
  std::vector<std::vector<gebaeude::Pt>> routes;  // one per member; the first is its point alone
  double value_sum{};
  double length_sum{};  // plan lengths, metres
  friend bool operator==(const ServiceGroup&, const ServiceGroup&) = default;
};

// Group 0 removes the assignment; a new group makes the point its last member.
void assign_service_point(std::vector<Node>& nodes, std::uint32_t id, bool air, std::uint8_t group);

// The groups of one kind among one storey's items, by ascending group number.
std::map<std::uint8_t, ServiceGroup> collect_service_groups(const std::vector<Node>& nodes,
                                                            const std::vector<gebaeude::Item>& items,
                                                            bool air);

// Old number → new number of the items a renumbering renamed.
using ItemRenames = std::map<std::uint32_t, std::uint32_t>;

// Gives the working items that share a number with another storey fresh numbers, hosts carried along;
// what it renamed.
ItemRenames renumber_conflicting_item_ids(const gebaeude::House& house, std::vector<gebaeude::Item>& items);

// The assignments of renamed working items follow them. A node whose old number now names a renamed item
// of its kind takes the new number; when another storey's item under the old number is of that kind as
// well, the node stays for it and a copy right after it (same group, next in sequence) serves the renamed
// one. Nodes of another kind keep naming the other storey's item.
void carry_renamed_item_nodes(std::vector<Node>& nodes, const ItemRenames& renamed,
                              const gebaeude::House& house, const std::vector<gebaeude::Item>& items);

// "E-01" for a circuit, "L-07" for an air system; "L-05" for a light, "A-12" for an air outlet.
std::string group_label(bool air, std::uint32_t group);
std::string point_label(bool air, std::uint32_t id);

std::string format_fixed_comma(double value, std::uint16_t decimals);
std::string format_compact_decimal(double value);
std::string format_service_value(double value, bool air);
std::string format_length_m(double value);
std::optional<double> parse_metre_text(std::string_view text);

}  // namespace ortval::technik
