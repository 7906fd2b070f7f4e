/*
 * Creates points and segments, answers questions about their geometry and flow direction, and
 * keeps points bound to drawn items. Points and segments take their numbers from one shared
 * counter, so a number names one element of the network. References to storeys and items are
 * stored as an index or number together with an identity token, and the look-ups compare the two
 * before trusting the reference. After items change, bound points are moved through
 * find_anchored_item, which decides whether a binding still holds.
 */
#include "ortval-plan/src/modell/netze/modell/editing.hpp"

#include <cmath>
#include <cstdio>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/helpers.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"

namespace ortval::netze {

// Nothing is checked here: the caller supplies a storey index that exists. The new point has no
// load and no anchor set, and its simultaneity factor is 1, so a load entered later counts in
// full.
std::uint32_t push_network_node(Network& network, Medium medium, std::uint16_t group, PointRole role,
                                std::uint64_t ix, const projekt::Book& model, double x, double y, double z) {
  const std::uint32_t id = ++network.counter;
  Node node;
  node.id = id;
  const std::string_view label =
      role == PointRole::source && medium == Medium::power ? std::string_view("Verteiler") : role_label(role);
  node.name = std::string(label) + " " + std::to_string(id);
  node.s = medium;
  node.group = group;
  node.role = role;
  node.ix = ix;
  // Records which storey the index meant at this moment; node_storey_key compares against it
  // later.
  node.level = identitaet::identity_token_u64(model.identities, "storey", ix);
  node.p = {x, y};
  node.z = z;
  node.factor = 1.0;
  network.points.insert_or_assign(id, std::move(node));
  return id;
}

double node_absolute_height(const Node& node, const projekt::Book& model) {
  return bezug::node_elevation(node.z, static_cast<std::size_t>(node.ix), model.house);
}

grundlage::Result<void> check_link_ends(const Network& network, std::uint32_t first, std::uint32_t second,
                                        const projekt::Book& model) {
  // Existence is checked first because the later tests read both points.
  auto p = network.points.find(first);
  auto q = network.points.find(second);
  if (p == network.points.end() || q == network.points.end()) return grundlage::fail("Zwei Punkte wählen.");
  if (p->second.s != q->second.s || p->second.group != q->second.group)
    return grundlage::fail("Zwei Anschlüsse im selben Strang wählen.");
  const double d = std::hypot(p->second.p.x - q->second.p.x, p->second.p.y - q->second.p.y);
  const double h = node_absolute_height(q->second, model) - node_absolute_height(p->second, model);
  // Plan distance and height difference count together, so a vertical riser with 0 m in plan and
  // 2.7 m in height is accepted. The negated form also refuses a distance that is not a number.
  if (!(std::hypot(d, h) >= 0.001)) return grundlage::fail("Die Anschlüsse liegen übereinander.");
  // Both directions are compared, since return media are stored with their ends swapped.
  for (const auto& [k, l] : network.links)
    if ((l.a == first && l.b == second) || (l.a == second && l.b == first))
      return grundlage::fail("Doppelte Verbindung " + std::to_string(first) + " und " +
                             std::to_string(second) + ".");
  return {};
}

grundlage::Result<std::uint32_t> connect_network_points(Network& network, std::uint32_t first,
                                                        std::uint32_t second, const projekt::Book& model) {
  // Runs before the counter is raised, so a refused segment uses up no number.
  if (auto ok = check_link_ends(network, first, second, model); !ok) return std::unexpected(ok.error());
  auto p = network.points.find(first);
  const std::uint32_t id = ++network.counter;
  Link link{.id = id, .a = first, .b = second, .size = {}};
  // For a return medium with first 3 and second 7 this stores a = 7 and b = 3.
  if (is_return_medium(p->second.s)) std::swap(link.a, link.b);
  link.size = default_link_size(network.points.at(link.a).s);
  network.links.insert_or_assign(id, link);
  return id;
}

// Undoes the swap made on connecting: a return segment stored as 7 to 3 gives {3, 7}. The medium
// is read from point a.
std::pair<std::uint32_t, std::uint32_t> link_flow_ends(const Network& network, const Link& link) {
  if (is_return_medium(network.points.at(link.a).s)) return {link.b, link.a};
  return {link.a, link.b};
}

// The range test comes first, so no token is requested for an index outside the building.
bool node_storey_key(const Node& node, const projekt::Book& model) {
  if (node.ix >= gebaeude::storey_count(model)) return false;
  return identitaet::identity_token_u64(model.identities, "storey", node.ix) == node.level;
}

const gebaeude::Item* find_anchored_item(const Node& node, const Items& working, const projekt::Book& model) {
  if (!node.anchor) return nullptr;
  // Item numbers may be given to another item; the token tells whether the number still means the
  // one the point was bound to.
  if (identitaet::identity_token_u32(model.identities, "item", node.anchor->first) != node.anchor->second)
    return nullptr;
  const Items* items = gebaeude::model_storey_items(model, working, static_cast<std::size_t>(node.ix));
  if (!items) return nullptr;
  for (const gebaeude::Item& item : *items) {
    if (item.id != node.anchor->first) continue;
    if (item.kind == gebaeude::Kind::light && node.s == Medium::power) return &item;
    if (item.kind == gebaeude::Kind::air && is_air_medium(node.s)) return &item;
    // The number was found but the kind does not fit the medium, for example a light for an air
    // strand. The binding counts as broken and the search ends.
    return nullptr;
  }
  return nullptr;
}

void sync_anchored_points(Network& network, const Items& working, const projekt::Book& model) {
  // Only the plan position follows the item; height, storey and anchor stay as they are.
  for (auto& [k, node] : network.points)
    if (const gebaeude::Item* item = find_anchored_item(node, working, model)) node.p = item->a;
}

// Must run once the model holds the new identities, while the earlier ones are still passed in
// separately: the old token is compared with those before, the new one is read from the model.
void carry_renamed_anchors(projekt::Book& model, const std::map<std::uint32_t, std::uint32_t>& renamed,
                           std::size_t storey, const identitaet::Identities& identities_before,
                           const Items& working) {
  if (renamed.empty()) return;
  for (auto& [k, node] : model.network.points) {
    if (!node.anchor || node.ix != storey) continue;
    const auto r = renamed.find(node.anchor->first);
    if (r == renamed.end()) continue;
    // With 4 renamed to 9, a point that names 4 under an older token was already detached from
    // that item and must not be attached to 9.
    if (identitaet::identity_token_u32(identities_before, "item", r->first) != node.anchor->second) continue;
    node.anchor = {{r->second, identitaet::identity_token_u32(model.identities, "item", r->second)}};
    // Looked up through the new anchor. If the item is not found or does not fit, the point keeps
    // its position although the anchor has been renamed.
    if (const gebaeude::Item* item = find_anchored_item(node, working, model)) node.p = item->a;
  }
}

void rebuild_network_positions(const Items& new_items, projekt::Book& model) {
  if (!model.network.points.empty()) sync_anchored_points(model.network, new_items, model);
}

double network_segment_length(const Network& network, const Link& link, const projekt::Book& model) {
  const Node& a = network.points.at(link.a);
  const Node& b = network.points.at(link.b);
  return gebaeude::sloped_length(a.p, b.p, node_absolute_height(a, model), node_absolute_height(b, model));
}

// The numeric value of the medium selects its label, so the order of the enumeration matters here.
std::string strand_key(Medium medium, std::uint16_t group) {
  return bezug::strand_label(static_cast<std::size_t>(medium), group);
}

}  // namespace ortval::netze
