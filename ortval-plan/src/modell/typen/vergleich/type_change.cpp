/*
 * Checks one storey after a type change and returns the first problem as text. It gathers the
 * changed walls and the hosts of changed openings, prepares a detail for each, then goes through
 * the doors and windows for reveals that cut other walls and for windows that no longer fit. A
 * tree of wall boxes narrows the reveal search before the exact rectangle test. The wall pass has
 * to come first, because the window pass takes its details from it.
 */
#include "ortval-plan/src/modell/typen/vergleich/type_change.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <map>

#include "ortval-plan/src/daten/detail/fields.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/typen/vergleich/reveal.hpp"

namespace ortval::typen::vergleich {

using gebaeude::Item;
using gebaeude::Kind;

namespace {

constexpr std::size_t leaf_size = 12;

// Touching boxes count as meeting; this is just the coarse filter, and the exact test decides.
bool overlaps(const Box& a, const Box& b) {
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

Box grown_box(const Item& it, double by) {
  return {std::fmin(it.a.x, it.b.x) - by,
          std::fmin(it.a.y, it.b.y) - by,
          std::fmax(it.a.x, it.b.x) + by,
          std::fmax(it.a.y, it.b.y) + by};
}

// Reorders the entries in its range and appends the subtree in pre-order, returning the index of
// its root. Thirteen entries exceed the leaf size and split into 6 and 7.
std::size_t build(std::vector<WallBoxNode>& nodes, std::vector<WallBoxEntry>::iterator first,
                  std::vector<WallBoxEntry>::iterator last) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Starts inside out, so the first valid box replaces all four limits.
  Box box{inf, inf, -inf, -inf};
  // fmin and fmax pass over a NaN, so a broken coordinate never poisons the node's box.
  for (auto e = first; e != last; ++e) {
    box.min_x = std::fmin(box.min_x, e->box.min_x);
    box.min_y = std::fmin(box.min_y, e->box.min_y);
    box.max_x = std::fmax(box.max_x, e->box.max_x);
    box.max_y = std::fmax(box.max_y, e->box.max_y);
  }
  // Kept as an index, since the recursive calls append to the vector and may move its nodes.
  const std::size_t at = nodes.size();
  nodes.push_back({box, 0, {}});
  const auto n = static_cast<std::size_t>(last - first);
  if (n <= leaf_size) {
    nodes[at].leaf.assign(first, last);
    return at;
  }
  const bool along_y = box.max_y - box.min_y > box.max_x - box.min_x;
  auto centre = [&](const WallBoxEntry& e) {
    // The sum is twice the centre, which sorts the same.
    return along_y ? e.box.min_y + e.box.max_y : e.box.min_x + e.box.max_x;
  };
  const auto middle = first + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(first, middle, last, [&](const WallBoxEntry& a, const WallBoxEntry& b) {
    // A total order even with NaN, which nth_element needs; equal centres are settled by the wall
    // id, so the split does not hang on the input order.
    auto order = std::strong_order(centre(a), centre(b));
    return order != 0 ? order < 0 : a.wall.id < b.wall.id;
  });
  // The returned index is not needed: as the next node appended, this child sits at `at` + 1,
  // where walk looks for it.
  build(nodes, first, middle);
  const std::size_t second = build(nodes, middle, last);
  nodes[at].second = second;
  return at;
}

std::optional<std::uint32_t> walk(const WallBoxTree& tree, std::size_t at, const Box& query,
                                  const Item& opening, double depth, bool check_all,
                                  const gebaeude::IdSet& changed) {
  const WallBoxNode& node = tree.nodes[at];
  if (!overlaps(node.box, query)) return std::nullopt;
  // Index 0 is the root and cannot be a child, so 0 marks a leaf.
  if (node.second == 0) {
    for (const WallBoxEntry& e : node.leaf) {
      if (e.wall.id == opening.host) continue;
      if (!check_all && !changed.ids.contains(e.wall.id)) continue;
      if (overlaps(e.box, query) && reveal_overlaps_wall(opening, e.wall, depth)) return e.wall.id;
    }
    return std::nullopt;
  }
  if (auto hit = walk(tree, at + 1, query, opening, depth, check_all, changed)) return hit;
  return walk(tree, node.second, query, opening, depth, check_all, changed);
}

}  // namespace

WallBoxEntry wall_box_entry(const Item& wall) {
  return {wall, grown_box(wall, wall.thick / 2)};
}

WallBoxTree build_wall_box_tree(std::vector<WallBoxEntry> entries) {
  WallBoxTree tree;
  build(tree.nodes, entries.begin(), entries.end());
  return tree;
}

std::optional<std::uint32_t> find_reveal_conflict(const WallBoxTree& tree, const Box& query,
                                                  const Item& opening, double depth, bool check_all,
                                                  const gebaeude::IdSet& changed) {
  if (tree.nodes.empty()) return std::nullopt;
  return walk(tree, 0, query, opening, depth, check_all, changed);
}

std::string element_label(const projekt::Book& model, std::size_t storey, const Item& item) {
  return element_error(
      gebaeude::datum_storey_name(model.house ? model.house->datum : gebaeude::Datum{}, storey),
      gebaeude::component_label(item));
}

std::string element_error(std::string_view label, std::string_view message) {
  return std::string(label) + " · " + std::string(message);
}

std::optional<std::string> check_type_change(const std::vector<Item>& items, const projekt::Book& model,
                                             std::size_t storey, const gebaeude::IdSet& changed) {
  // A storey without a changed component is passed over, whatever state it was in before.
  if (std::none_of(items.begin(), items.end(), [&](const Item& it) { return changed.ids.contains(it.id); }))
    return std::nullopt;

  std::vector<WallBoxEntry> entries;
  std::map<std::uint32_t, const Item*> walls;
  gebaeude::IdSet affected;
  for (const Item& it : items) {
    if (it.kind == Kind::wall) {
      entries.push_back(wall_box_entry(it));
      walls.emplace(it.id, &it);
      if (changed.ids.contains(it.id)) affected.ids.insert(it.id);
    } else if ((it.kind == Kind::door || it.kind == Kind::window) && changed.ids.contains(it.id)) {
      // The host joins too, as the window check below needs its detail.
      affected.ids.insert(it.host);
    }
  }
  const WallBoxTree tree = entries.empty() ? WallBoxTree{} : build_wall_box_tree(std::move(entries));

  std::map<std::uint32_t, detail::Spec> specs;
  for (const Item& it : items) {
    if (it.kind != Kind::wall || !affected.ids.contains(it.id)) continue;
    auto own = model.walls.find(it.id);
    detail::Spec spec =
        own != model.walls.end() ? own->second : detail::template_spec_for_thickness(float(it.thick * 1000));
    if (model.house && storey < model.house->levels.size())
      detail::take_plate_values(model.house->levels[storey].plate, spec);
    // A wall without its own detail got a template made from its present thickness, so it has no
    // layers of its own to compare.
    if (own != model.walls.end()) {
      const double layers = double(spec.core) + spec.insulation + spec.inside + spec.outside;
      const std::string wall = element_label(model, storey, it);
      // Negated so that NaN is refused too. Layers of 185 + 195 + 15 + 15 = 410 mm pass for a wall
      // 0.41 m thick and fail for one of 0.40 m.
      if (!(std::fabs(it.thick * 1000 - layers) <= 0.01))
        return wall + " hat einen eigenen Schichtaufbau. Dicke lokal behalten oder zuerst im Detail ändern.";
      if (auto fit = detail::check_detail_geometry(spec, float(it.height * 1000)); !fit)
        return element_error(wall, fit.error().text);
    }
    specs.emplace(it.id, spec);
  }

  for (const Item& it : items) {
    if (it.kind != Kind::door && it.kind != Kind::window) continue;
    auto host = walls.find(it.host);
    if (host == walls.end()) return std::string("Bezugswand fehlt.");
    const Item& wall = *host->second;
    // When neither the opening nor its host changed, the reveal is where it was, so just the
    // changed walls can newly cut it.
    const bool check_all = changed.ids.contains(wall.id) || changed.ids.contains(it.id);
    // Growing the end points by half the reveal depth gives a box around the whole reveal at any
    // angle, so the coarse filter drops no real cut.
    if (auto hit =
            find_reveal_conflict(tree, grown_box(it, wall.thick / 2), it, wall.thick, check_all, changed)) {
      Item hit_wall;
      hit_wall.id = *hit;
      return element_label(model, storey, it) + " · Laibung schneidet Wand " +
             gebaeude::component_label(hit_wall) + ".";
    }
    if (it.kind != Kind::window) continue;
    auto own = model.windows.find(it.id);
    // An unchanged window on an unchanged wall is still checked if another opening made the wall
    // affected and the window has its own detail.
    if (!check_all && !(affected.ids.contains(wall.id) && own != model.windows.end())) continue;
    auto host_spec = specs.find(wall.id);
    if (host_spec == specs.end()) return std::string("Aufbau der Bezugswand fehlt.");
    detail::Spec spec = host_spec->second;
    if (own != model.windows.end()) detail::copy_window_junction_values(spec, own->second);
    const float width = float(std::hypot(it.b.x - it.a.x, it.b.y - it.a.y) * 1000);
    if (auto fit = detail::check_detail_geometry(
            spec, float(wall.height * 1000), {{width, float(it.height * 1000)}});
        !fit)
      return element_error(element_label(model, storey, it), fit.error().text);
  }
  return std::nullopt;
}

}  // namespace ortval::typen::vergleich
