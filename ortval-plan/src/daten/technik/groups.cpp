/*
 * Maintains one flat node list in which the order of nodes is also the sequence within each group.
 * Assigning appends to that list, collecting walks it to build routes and sums, and renumbering
 * returns the map by which the nodes are then moved to the new item numbers. The remaining
 * functions turn numbers into labels and decimal-comma texts, and read a length back.
 */
#include "ortval-plan/src/daten/technik/groups.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "Grundlage/text/decimal.hpp"
#include "Grundlage/text/utf8.hpp"

namespace ortval::technik {

void assign_service_point(std::vector<Node>& nodes, std::uint32_t id, bool air, std::uint8_t group) {
  auto first = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.id == id; });
  // Choosing the same group again must change nothing; going on would move the point to the end of
  // its group and reset its bend and via point.
  if (first != nodes.end() && first->air == air && first->group == group) return;
  // The starting value for a point not yet assigned as this kind; an existing node of the same
  // kind hands its own value on, so changing the group keeps it.
  double value = air ? 30.0 : 18.0;
  for (const Node& n : nodes)
    if (n.id == id && n.air == air) {
      value = n.value;
      break;
    }
  // Erases by number alone, whatever the kind, so at most one node per item remains. The value has
  // to be read before this.
  std::erase_if(nodes, [&](const Node& n) { return n.id == id; });
  if (group != 0)
    nodes.push_back(
        {.id = id, .air = air, .group = group, .value = value, .bend = Bend::across, .via = std::nullopt});
}

std::map<std::uint8_t, ServiceGroup> collect_service_groups(const std::vector<Node>& nodes,
                                                            const std::vector<gebaeude::Item>& items,
                                                            bool air) {
  // Positions of this storey's items of the wanted kind. Nodes whose item is not among them are
  // skipped below, so a group's route runs straight on to its next member here.
  std::unordered_map<std::uint32_t, gebaeude::Pt> at;
  const gebaeude::Kind kind = air ? gebaeude::Kind::air : gebaeude::Kind::light;
  for (const gebaeude::Item& it : items)
    if (it.kind == kind) at[it.id] = it.a;
  std::map<std::uint8_t, ServiceGroup> out;
  std::map<std::uint8_t, gebaeude::Pt> last;
  for (const Node& n : nodes) {
    if (n.air != air) continue;
    auto p = at.find(n.id);
    if (p == at.end()) continue;
    // Creates the group on first use, hence only after the node has matched an item; no group in
    // the result is without members.
    ServiceGroup& g = out[n.group];
    std::vector<gebaeude::Pt> route;
    // The first member has no predecessor, so its route is one point of length 0. Later ones start
    // at `last`, which was set in the same pass as the group's first member, so `at` cannot throw.
    if (g.member_ids.empty())
      route = {p->second};
    else
      route = route_points(last.at(n.group), p->second, n);
    const double length = route_length(route);
    g.value_sum += n.value;
    g.length_sum += length;
    g.member_ids.push_back(n.id);
    g.routes.push_back(std::move(route));
    last[n.group] = p->second;
  }
  return out;
}

// Every storey of `house` with a plan counts as another one. If such a plan still held these same
// items, all of them would be taken for conflicts and renamed.
ItemRenames renumber_conflicting_item_ids(const gebaeude::House& house, std::vector<gebaeude::Item>& items) {
  std::unordered_set<std::uint32_t> others;
  for (const gebaeude::Floor& f : house.levels)
    if (f.plan)
      for (const gebaeude::Item& it : f.plan->items) others.insert(it.id);
  if (std::none_of(
          items.begin(), items.end(), [&](const gebaeude::Item& it) { return others.contains(it.id); }))
    return {};
  // New numbers must avoid the working items' own numbers as well, so both sets feed `all` and the
  // maximum. With 1, 2, 5 elsewhere and 2, 7 here, the search starts at 7 and item 2 becomes 8.
  std::unordered_set<std::uint32_t> all = others;
  std::uint32_t n = 0;
  for (std::uint32_t id : others) n = std::max(n, id);
  for (const gebaeude::Item& it : items) {
    all.insert(it.id);
    n = std::max(n, it.id);
  }
  std::unordered_map<std::uint32_t, std::uint32_t> renamed;
  for (gebaeude::Item& it : items) {
    if (!others.contains(it.id)) continue;
    do {
      // After the wrap, 0 is skipped and the search climbs from 1 to the first free number.
      ++n;  // wraps at 2^32
    } while (n == 0 || all.contains(n));
    all.insert(n);
    renamed.emplace(it.id, n);
    it.id = n;
  }
  // A separate pass, because an item can stand in the list before its host, whose new number is
  // known only once all are assigned.
  for (gebaeude::Item& it : items)
    if (auto r = renamed.find(it.host); r != renamed.end()) it.host = r->second;
  return ItemRenames(renamed.begin(), renamed.end());
}

// Run this after the renumbering: `items` must already bear the new numbers, since
// `renamed_serves` looks them up by those.
void carry_renamed_item_nodes(std::vector<Node>& nodes, const ItemRenames& renamed,
                              const gebaeude::House& house, const std::vector<gebaeude::Item>& items) {
  if (renamed.empty() || nodes.empty()) return;
  const auto serves = [](const gebaeude::Item& it, bool air) {
    return it.kind == (air ? gebaeude::Kind::air : gebaeude::Kind::light);
  };
  const auto held_elsewhere = [&](std::uint32_t id, bool air) {
    for (const gebaeude::Floor& f : house.levels)
      if (f.plan)
        for (const gebaeude::Item& it : f.plan->items)
          if (it.id == id && serves(it, air)) return true;
    return false;
  };
  const auto renamed_serves = [&](std::uint32_t id, bool air) {
    return std::any_of(
        items.begin(), items.end(), [&](const gebaeude::Item& it) { return it.id == id && serves(it, air); });
  };
  std::vector<Node> out;
  out.reserve(nodes.size());
  for (const Node& n : nodes) {
    const auto r = renamed.find(n.id);
    // The kind decides whose node it is. If light 2 became 8, a light node 2 moves to 8, while an
    // air node 2 stays with the other storey's outlet.
    if (r == renamed.end() || !renamed_serves(r->second, n.air)) {
      out.push_back(n);
      continue;
    }
    Node moved = n;
    moved.id = r->second;
    if (held_elsewhere(n.id, n.air)) out.push_back(n);
    out.push_back(std::move(moved));
  }
  nodes = std::move(out);
}

namespace {
// Two digits are a minimum: 7 gives "07" and 120 stays "120". The buffer holds the ten digits of
// the largest number.
std::string padded(std::string_view prefix, std::uint32_t number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", number);
  return std::string(prefix) + "-" + buf;
}
}  // namespace

std::string group_label(bool air, std::uint32_t group) {
  return padded(air ? "L" : "E", group);
}
std::string point_label(bool air, std::uint32_t id) {
  return padded(air ? "A" : "L", id);
}

std::string format_fixed_comma(double value, std::uint16_t decimals) {
  return grundlage::text::decimal_comma(value, decimals);
}

std::string format_compact_decimal(double value) {
  return grundlage::text::decimal_comma(value, 2, grundlage::text::Zeros::trim);
}

std::string format_service_value(double value, bool air) {
  return format_compact_decimal(value) + (air ? " m³/h" : " W");
}

std::string format_length_m(double value) {
  return format_fixed_comma(value, 2) + " m";
}

std::optional<double> parse_metre_text(std::string_view text) {
  // Unicode white space: a no-break space before the unit, as German texts set it, is white space too.
  text = grundlage::text::trim_white_space(text);
  while (!text.empty() && text.back() == 'm') text.remove_suffix(1);
  // The second trim removes the space between number and unit: "2,50 m" is now "2,50" and is read
  // as 2.5.
  text = grundlage::text::trim_white_space(text);
  std::string s(text);
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty()) return std::nullopt;
  const char* begin = s.data();
  if (*begin == '+' && s.size() > 1 && s[1] != '-')
    ++begin;  // from_chars takes no plus sign; "+-2" stays refused
  double v{};
  // The whole text must be consumed. "1.234,5" has become "1.234.5", where reading stops at the
  // second point, so it is refused.
  auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan", which are no decimal numbers.
  if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace ortval::technik
