#include "ortval-plan/src/netze_modell/check.hpp"

#include <cmath>
#include <deque>
#include <optional>

#include "ortval-plan/src/gebaeude_bezug/elevation.hpp"
#include "ortval-plan/src/identitaet/identity.hpp"

#include "ortval-plan/src/netze/kinds.hpp"
#include "ortval-plan/src/netze_modell/editing.hpp"
#include "ortval-plan/src/raeume_abgleich/room_sync.hpp"
#include "ortval-plan/src/raeume_raumdaten/room_data.hpp"

namespace ortval::netze {
namespace {

struct StoreyRoom {
  std::vector<gebaeude::Pt> outline;
  std::string label;
};

std::vector<StoreyRoom> storey_rooms(std::size_t ix, const gebaeude::Items& items, const gebaeude::Model& model) {
  std::vector<StoreyRoom> out;
  const gebaeude::House* house = model.house ? &*model.house : nullptr;
  for (raeume::RoomEntry& e : raeume::storey_room_entries(raeume::rooms_of_storey(items, house, ix), model, ix)) {
    std::string label = e.info.number;
    if (!e.info.name.empty()) label += " · " + e.info.name;
    out.push_back({std::move(e.room.outline), std::move(label)});
  }
  return out;
}

}  // namespace

bool point_in_outline(double x, double y, const std::vector<gebaeude::Pt>& outline) {
  bool inside = false;
  const std::size_t n = outline.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const gebaeude::Pt& pi = outline[i];
    const gebaeude::Pt& pj = outline[j];
    if ((y < pi.y) != (y < pj.y) && x < (y - pi.y) * (pj.x - pi.x) / (pj.y - pi.y) + pi.x) inside = !inside;
  }
  return inside;
}

NetworkCheck validate_network(const Network& network, const gebaeude::Items& working,
                              const gebaeude::Model& model) {
  NetworkCheck c;
  auto add = [&c](std::uint32_t id, const char* text) { c.findings[id].emplace_back(text); };
  std::map<std::size_t, std::vector<StoreyRoom>> room_cache;
  // Storey tokens and elevations once per run: the per-point look-ups dominate on large networks.
  const std::size_t storeys = gebaeude::storey_count(model);
  std::vector<std::string> tokens(storeys);
  std::vector<double> elevations(storeys);
  for (std::size_t n = 0; n < storeys; ++n) {
    tokens[n] = identitaet::identity_token_u64(model.identities, "storey", n);
    elevations[n] = model.house ? bezug::storey_elevation(*model.house, n) : 0.0;
  }
  auto storey_holds = [&](const Node& node) { return node.ix < storeys && tokens[node.ix] == node.level; };
  auto height = [&](const Node& node) {
    return node.z + (storeys == 0 ? 0.0 : elevations[std::min<std::uint64_t>(node.ix, storeys - 1)]);
  };

  for (const auto& [id, node] : network.points) {
    if (!storey_holds(node)) {
      add(id, "Geschoss fehlt.");
      continue;
    }
    if (node.anchor && !find_anchored_item(node, working, model))
      add(id, "Zeichenpunkt fehlt oder wurde ersetzt.");
    const auto ix = static_cast<std::size_t>(node.ix);
    auto cached = room_cache.find(ix);
    if (cached == room_cache.end()) {
      const gebaeude::Items* items = gebaeude::model_storey_items(model, working, ix);
      cached = room_cache.emplace(ix, items ? storey_rooms(ix, *items, model) : std::vector<StoreyRoom>{}).first;
    }
    for (const StoreyRoom& r : cached->second)
      if (point_in_outline(node.p.x, node.p.y, r.outline)) {
        c.rooms.emplace(id, r.label);
        break;
      }
    if (node.role == Role::source) c.sources.push_back(id);
    if (node.role == Role::open) add(id, "Offenes Ende.");
    if (carries_load(node.role) && !node.load) add(id, "Anschlusswert fehlt.");
    if (carries_load(node.role) && !c.rooms.contains(id)) add(id, "Raumbezug offen.");
  }

  std::map<std::uint32_t, std::uint64_t> outgoing;
  for (const auto& [id, link] : network.links) {
    auto pa = network.points.find(link.a);
    auto pb = network.points.find(link.b);
    // A hand-edited file may name a point that is not there; such a segment takes no part in the tree.
    if (pa == network.points.end() || pb == network.points.end()) {
      add(id, "Endpunkt fehlt.");
      continue;
    }
    const auto [from, to] = is_return_medium(pa->second.s) ? std::pair{link.b, link.a} : std::pair{link.a, link.b};
    if (!storey_holds(pa->second) || !storey_holds(pb->second)) {
      add(id, "Ungültiger Höhenbezug.");
      continue;
    }
    const double plan = std::hypot(pa->second.p.x - pb->second.p.x, pa->second.p.y - pb->second.p.y);
    const double rise = height(pb->second) - height(pa->second);
    const double length = std::sqrt(plan * plan + rise * rise);
    c.length_m += length;
    if (length < 0.001) add(id, "Strecke ohne Länge.");
    if (pa->second.s == Medium::drain &&
        !(height(pa->second) > height(pb->second)))
      add(id, "Gegengefälle oder waagerechte Abwasserstrecke.");
    const Node& from_node = from == link.a ? pa->second : pb->second;
    const Node& to_node = to == link.a ? pa->second : pb->second;
    if (to_node.role == Role::source || is_end_role(from_node.role)) add(id, "Flussrichtung prüfen.");
    c.children[from].push_back(to);
    if (auto [it, fresh] = c.parents.try_emplace(to, from); !fresh) {
      it->second = from;
      add(to, "Mehrere Zuleitungen. Strang prüfen.");
    }
    ++outgoing[from];
  }

  std::deque<std::uint32_t> queue;
  for (const auto& [id, node] : network.points) {
    if (!c.parents.contains(id) && node.role != Role::source) add(id, "Anschluss zur Zentrale fehlt.");
    auto out = outgoing.find(id);
    if (out == outgoing.end() || out->second == 0) {
      if (is_distribution_role(node.role)) add(id, "Offener Abgang.");
      queue.push_back(id);
    }
    if (node.role == Role::end && (node.s == Medium::heat || node.s == Medium::cold)) {
      const Medium partner_medium = node.s == Medium::heat ? Medium::return_ : Medium::cooling_return;
      bool found = false;
      for (const auto& [k, other] : network.points)
        if (other.s == partner_medium && other.group == node.group && other.ix == node.ix &&
            other.role == Role::end && std::hypot(other.p.x - node.p.x, other.p.y - node.p.y) < 0.5) {
          found = true;
          break;
        }
      if (!found) add(id, "Rücklauf fehlt.");
    }
  }

  // Every point enters the queue once as a leaf and once per child that names it; the bound only guards
  // against a file whose trees the editing operations could never have produced.
  std::size_t budget = 2 * (network.points.size() + network.links.size()) + 16;
  while (!queue.empty() && budget-- > 0) {
    const std::uint32_t id = queue.front();
    queue.pop_front();
    const Node& node = network.points.at(id);
    FlowSum s;
    if (carries_load(node.role)) {
      if (node.load) {
        s.sum = *node.load;
        s.projected = *node.load * node.factor;
      } else {
        s.missing = 1;
      }
    }
    if (auto ch = c.children.find(id); ch != c.children.end())
      for (std::uint32_t child : ch->second)
        if (auto cs = c.sums.find(child); cs != c.sums.end()) {
          s.sum += cs->second.sum;
          s.projected += cs->second.projected;
          s.missing += cs->second.missing;
        }
    c.sums.insert_or_assign(id, s);
    if (auto par = c.parents.find(id); par != c.parents.end()) {
      std::uint64_t& count = outgoing[par->second];
      const std::uint64_t before = count;
      if (count > 0) --count;
      if (before <= 1) queue.push_back(par->second);
    }
  }

  for (const auto& [id, node] : network.points)
    if (!c.sums.contains(id)) add(id, "Ring oder mehrdeutiger Flussweg. Keine Summenfreigabe.");
  return c;
}

}  // namespace ortval::netze
