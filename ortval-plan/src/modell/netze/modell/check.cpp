/*
 * Checks a network against the building in passes that build on one another. Points come first,
 * with their storey, anchor, room and load, then segments, whose two ends become edges pointing
 * away from the central unit. From these edges come a parent per point and a child list, and loads
 * are then added up from the leaves towards the central units. Points and segments are handled by
 * dense index during the run and turned back into numbers when the result maps are filled.
 * Findings are collected unsorted and sorted by number just before they go into the result.
 */
#include "ortval-plan/src/modell/netze/modell/check.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"

#include "ortval-plan/src/daten/netze/kinds.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/netze/modell/editing.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/modell/raeume/raumdaten/room_data.hpp"

namespace ortval::netze {
namespace {

// A room reduced to what the point check needs: the outline to test against and the text that is
// reported as the point's room.
struct StoreyRoom {
  std::vector<gebaeude::Pt> outline;
  std::string label;
};

// Builds the label from number and name, so number "1.02" with name "Bad" gives "1.02 · Bad",
// while an empty name leaves the number alone. The outlines are moved out of the entries, which
// are not used again.
std::vector<StoreyRoom> storey_rooms(std::size_t ix, const gebaeude::Items& items,
                                     const projekt::Book& model) {
  std::vector<StoreyRoom> out;
  const gebaeude::House* house = model.house ? &*model.house : nullptr;
  for (raeume::RoomEntry& e :
       raeume::room_entries_of_storey(raeume::storey_rooms(items, house, ix), model, ix)) {
    std::string label = e.info.number;
    if (!e.info.name.empty()) label += " · " + e.info.name;
    out.push_back({std::move(e.room.outline), std::move(label)});
  }
  return out;
}

}  // namespace

// Counts how often a ray from the point towards larger x crosses the outline; an odd count means
// inside. In a square from 0 to 4, the point (1, 2) crosses only the side at x = 4, so it is
// inside. An empty outline gives false.
bool point_in_outline(double x, double y, const std::vector<gebaeude::Pt>& outline) {
  bool inside = false;
  const std::size_t n = outline.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const gebaeude::Pt& pi = outline[i];
    const gebaeude::Pt& pj = outline[j];
    // The half-open comparison counts a corner shared by two edges once and skips horizontal
    // edges, so the division by pj.y - pi.y cannot be by zero.
    if ((y < pi.y) != (y < pj.y) && x < (y - pi.y) * (pj.x - pi.x) / (pj.y - pi.y) + pi.x) inside = !inside;
  }
  return inside;
}

NetworkCheck validate_network(const Network& network, const gebaeude::Items& working,
                              const projekt::Book& model) {
  NetworkCheck c;
  // The run works on dense point indices (the points in ascending number) and fills the result's ordered
  // maps once at the end, in ascending order; on large networks the map look-ups dominated otherwise.
  const std::size_t count = network.points.size();
  std::vector<std::uint32_t> ids;
  std::vector<const Node*> nodes;
  ids.reserve(count);
  nodes.reserve(count);
  for (const auto& [id, node] : network.points) {
    ids.push_back(id);
    nodes.push_back(&node);
  }
  // Returns the position of the first number not below `id`, which is not proof that `id` exists.
  // With the numbers 2, 5, 9 a search for 6 gives index 2, and a search for 12 gives 3, the count.
  // Callers must therefore check both the bound and the number found.
  auto index_of = [&ids](std::uint32_t id) {
    return static_cast<std::size_t>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
  };
  // (number, text) in the order the checks produce them; sorted stably by number at the end.
  std::vector<std::pair<std::uint32_t, const char*>> found;
  found.reserve(count);
  // Only the pointer is stored, so the text must outlive the run; string literals do.
  auto add = [&found](std::uint32_t id, const char* text) { found.emplace_back(id, text); };

  std::map<std::size_t, std::vector<StoreyRoom>> room_cache;
  // Storey tokens and elevations once per run: the per-point look-ups dominate on large networks.
  const std::size_t storeys = gebaeude::storey_count(model);
  std::vector<std::string> tokens(storeys);
  std::vector<double> elevations(storeys);
  for (std::size_t n = 0; n < storeys; ++n) {
    tokens[n] = identitaet::identity_token_u64(model.identities, "storey", n);
    elevations[n] = model.house ? bezug::storey_elevation(*model.house, n) : 0.0;
  }
  // The index alone is not enough: after storeys are inserted or removed it may name a different
  // storey, which the stored token reveals.
  auto storey_holds = [&](const Node& node) { return node.ix < storeys && tokens[node.ix] == node.level; };
  auto height = [&](const Node& node) {
    return node.z + (storeys == 0 ? 0.0 : elevations[std::min<std::uint64_t>(node.ix, storeys - 1)]);
  };

  constexpr std::size_t none = static_cast<std::size_t>(-1);
  // Points into the labels held by room_cache. Map entries keep their address when others are
  // added and the cached lists are not changed afterwards, so the pointers hold until the labels
  // are copied into the result.
  std::vector<const std::string*> room_of(count, nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t id = ids[i];
    const Node& node = *nodes[i];
    // A point without a valid storey gets this one finding from the loop. It is not listed as a
    // source and has no room, because its position cannot be related to a storey.
    if (!storey_holds(node)) {
      add(id, "Geschoss fehlt.");
      continue;
    }
    if (node.anchor && !find_anchored_item(node, working, model))
      add(id, "Zeichenpunkt fehlt oder wurde ersetzt.");
    const auto ix = static_cast<std::size_t>(node.ix);
    auto cached = room_cache.find(ix);
    // Rooms are derived once per storey. A storey without items is cached as an empty list, so it
    // is not looked up again for its next point.
    if (cached == room_cache.end()) {
      const gebaeude::Items* items = gebaeude::model_storey_items(model, working, ix);
      cached =
          room_cache.emplace(ix, items ? storey_rooms(ix, *items, model) : std::vector<StoreyRoom>{}).first;
    }
    for (const StoreyRoom& r : cached->second)
      if (point_in_outline(node.p.x, node.p.y, r.outline)) {
        room_of[i] = &r.label;
        break;
      }
    if (node.role == PointRole::source) c.sources.push_back(id);
    if (node.role == PointRole::open) add(id, "Offenes Ende.");
    // Only an unset load is missing; a load of 0 counts as given.
    if (carries_load(node.role) && !node.load) add(id, "Anschlusswert fehlt.");
    if (carries_load(node.role) && !room_of[i]) add(id, "Raumbezug offen.");
  }

  // Tree edges (from, to) in ascending segment number; the last feed of a point is its parent.
  std::vector<std::pair<std::size_t, std::size_t>> edges;
  edges.reserve(network.links.size());
  std::vector<std::size_t> parent(count, none);
  std::vector<std::uint64_t> outgoing(count, 0);
  for (const auto& [id, link] : network.links) {
    const std::size_t ia = index_of(link.a);
    const std::size_t ib = index_of(link.b);
    // A hand-edited file may name a point that is not there; such a segment takes no part in the tree.
    if (ia == count || ids[ia] != link.a || ib == count || ids[ib] != link.b) {
      add(id, "Endpunkt fehlt.");
      continue;
    }
    const Node& na = *nodes[ia];
    const Node& nb = *nodes[ib];
    // Return media are stored in flow direction, towards the central unit. Turning them here lets
    // parent mean the end nearer the central unit for supply and return alike: a return segment
    // stored as 7 to 3 becomes the edge 3 to 7.
    const bool reversed = is_return_medium(na.s);
    const std::size_t from = reversed ? ib : ia;
    const std::size_t to = reversed ? ia : ib;
    // Without valid storeys the heights mean nothing, so the segment adds neither to the length
    // nor to the tree.
    if (!storey_holds(na) || !storey_holds(nb)) {
      add(id, "Ungültiger Höhenbezug.");
      continue;
    }
    const double plan = std::hypot(na.p.x - nb.p.x, na.p.y - nb.p.y);
    // The length is taken in space: 3 m in plan with a rise of 4 m gives 5 m.
    const double rise = height(nb) - height(na);
    const double length = std::sqrt(plan * plan + rise * rise);
    c.length_m += length;
    if (length < 0.001) add(id, "Strecke ohne Länge.");
    // Waste water has to fall strictly from a to b; equal heights are a finding too.
    if (na.s == Medium::drain && !(height(na) > height(nb)))
      add(id, "Gegengefälle oder waagerechte Abwasserstrecke.");
    if (nodes[to]->role == PointRole::source || is_end_role(nodes[from]->role))
      add(id, "Flussrichtung prüfen.");
    edges.emplace_back(from, to);
    // The later segment wins as parent, but the earlier feeder keeps its outgoing count. If 1 and
    // then 2 feed point 5, only 2 is told when 5 is summed, so 1 and the points above it stay
    // without a sum.
    if (parent[to] != none) add(ids[to], "Mehrere Zuleitungen. Strang prüfen.");
    parent[to] = from;
    ++outgoing[from];
  }

  // Children of each point as one block per point, in segment order.
  std::vector<std::size_t> first_child(count + 1, 0);
  for (const auto& [from, to] : edges) ++first_child[from + 1];
  for (std::size_t i = 0; i < count; ++i) first_child[i + 1] += first_child[i];
  std::vector<std::size_t> child_list(edges.size());
  {
    // A moving copy of the block starts, since first_child itself is still needed to read the
    // blocks.
    std::vector<std::size_t> fill(first_child.begin(), first_child.end() - 1);
    for (const auto& [from, to] : edges) child_list[fill[from]++] = to;
  }

  // First in, first out: a list read from `head` on.
  std::vector<std::size_t> queue;
  queue.reserve(2 * count);
  std::size_t head = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t id = ids[i];
    const Node& node = *nodes[i];
    if (parent[i] == none && node.role != PointRole::source) add(id, "Anschluss zur Zentrale fehlt.");
    // Points that feed nothing start the summing, including points without any segment.
    if (outgoing[i] == 0) {
      if (is_distribution_role(node.role)) add(id, "Offener Abgang.");
      queue.push_back(i);
    }
    // A heating or cooling end needs a return end of the same strand and storey less than 0.5 m
    // away in plan. An offset of 0.3 m in both x and y, about 0.42 m, still counts.
    if (node.role == PointRole::end && (node.s == Medium::heat || node.s == Medium::cold)) {
      const Medium partner_medium = node.s == Medium::heat ? Medium::return_ : Medium::cooling_return;
      bool found_partner = false;
      for (const Node* other : nodes)
        if (other->s == partner_medium && other->group == node.group && other->ix == node.ix &&
            other->role == PointRole::end && std::hypot(other->p.x - node.p.x, other->p.y - node.p.y) < 0.5) {
          found_partner = true;
          break;
        }
      if (!found_partner) add(id, "Rücklauf fehlt.");
    }
  }

  // Every point enters the queue once as a leaf and once per child that names it; the bound only guards
  // against a file whose trees the editing operations could never have produced.
  std::vector<FlowSum> sums(count);
  std::vector<char> summed(count, 0);
  std::size_t budget = 2 * (network.points.size() + network.links.size()) + 16;
  while (head < queue.size() && budget-- > 0) {
    const std::size_t i = queue[head++];
    const Node& node = *nodes[i];
    FlowSum s;
    // Only load-carrying roles contribute a load of their own. A missing one is counted instead of
    // taken as zero, so that a sum can be recognised as incomplete further up.
    if (carries_load(node.role)) {
      if (node.load) {
        s.sum = *node.load;
        s.projected = *node.load * node.factor;
      } else {
        s.missing = 1;
      }
    }
    for (std::size_t k = first_child[i]; k < first_child[i + 1]; ++k)
      if (const std::size_t child = child_list[k]; summed[child]) {
        s.sum += sums[child].sum;
        s.projected += sums[child].projected;
        s.missing += sums[child].missing;
      }
    sums[i] = s;
    summed[i] = 1;
    // The parent is queued when its last outstanding child reports, so its children's sums are
    // ready when it is read.
    if (const std::size_t up = parent[i]; up != none) {
      std::uint64_t& left = outgoing[up];
      const std::uint64_t before = left;
      if (left > 0) --left;
      if (before <= 1) queue.push_back(up);
    }
  }

  // The points of a ring wait for one another and are never queued. The same finding reaches
  // points above a doubly fed one.
  for (std::size_t i = 0; i < count; ++i)
    if (!summed[i]) add(ids[i], "Ring oder mehrdeutiger Flussweg. Keine Summenfreigabe.");

  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t id = ids[i];
    // The index runs in ascending number, so inserting at the end hint avoids a search per entry.
    if (summed[i]) c.sums.emplace_hint(c.sums.end(), id, sums[i]);
    if (parent[i] != none) c.parents.emplace_hint(c.parents.end(), id, ids[parent[i]]);
    if (room_of[i]) c.rooms.emplace_hint(c.rooms.end(), id, *room_of[i]);
    if (first_child[i] != first_child[i + 1]) {
      std::vector<std::uint32_t> below;
      below.reserve(first_child[i + 1] - first_child[i]);
      for (std::size_t k = first_child[i]; k < first_child[i + 1]; ++k) below.push_back(ids[child_list[k]]);
      c.children.emplace_hint(c.children.end(), id, std::move(below));
    }
  }
  // Stability keeps the order of the checks within one number. Strand flows show the first finding
  // of an element, so reordering the checks changes what is displayed there.
  std::stable_sort(
      found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [id, text] : found) note_finding(c.findings, id, text);
  return c;
}

// Works for numbers in any order: an existing list is found and extended. The emptiness test must
// come first, because an empty map has no last entry.
void note_finding(std::map<std::uint32_t, std::vector<std::string>>& findings, std::uint32_t id,
                  std::string text) {
  // Findings arrive in ascending number, so the last list is usually the one to extend.
  auto at = findings.empty() || std::prev(findings.end())->first != id ? findings.try_emplace(id).first
                                                                       : std::prev(findings.end());
  at->second.push_back(std::move(text));
}

}  // namespace ortval::netze
