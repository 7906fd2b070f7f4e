/*
 * Builds the hierarchy top-down: a recursive step bounds a range of entries, appends its node and
 * halves the range while it is too big for a leaf. The entries are reordered in place, so a node
 * needs only a range of positions to name what it covers.
 */
#include "ortval-plan/src/daten/raeume/index/box_index.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Grundlage/numbers/total_order.hpp"

namespace ortval::raeume::index {
namespace {

using grundlage::numbers::total_order_key;

// std::fmin and std::fmax as the bounds need them (a NaN side is passed over), written out so that the
// compiler keeps them inline; which zero an equal pair gives does not matter to the comparisons.
double low(double m, double x) {
  return std::isnan(x) || (!std::isnan(m) && !(x < m)) ? m : x;
}
double high(double m, double x) {
  return std::isnan(x) || (!std::isnan(m) && !(x > m)) ? m : x;
}

void build(BoxIndex& ix, std::size_t first, std::size_t end) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  IndexNode node{inf, inf, -inf, -inf, first, end, 0};
  for (std::size_t e = first; e < end; ++e) {
    const IndexEntry& x = ix.entries[e];
    node.min_x = low(node.min_x, x.min_x);
    node.min_y = low(node.min_y, x.min_y);
    node.max_x = high(node.max_x, x.max_x);
    node.max_y = high(node.max_y, x.max_y);
  }
  const std::size_t at = ix.nodes.size();
  // Appended before its children, which gives the pre-order the query walks.
  ix.nodes.push_back(node);
  const std::size_t count = end - first;
  if (count > leaf_size) {
    const bool along_x = node.max_x - node.min_x >= node.max_y - node.min_y;
    const std::size_t mid = first + count / 2;
    auto key = [along_x](const IndexEntry& x) { return along_x ? x.min_x + x.max_x : x.min_y + x.max_y; };
    std::nth_element(ix.entries.begin() + std::ptrdiff_t(first),
                     ix.entries.begin() + std::ptrdiff_t(mid),
                     ix.entries.begin() + std::ptrdiff_t(end),
                     [&](const IndexEntry& l, const IndexEntry& r) {
                       // Integer keys keep the ordering consistent even for a NaN centre, and the
                       // item number settles equal centres.
                       const std::int64_t kl = total_order_key(key(l)), kr = total_order_key(key(r));
                       return kl != kr ? kl < kr : l.item < r.item;
                     });
    build(ix, first, mid);
    build(ix, mid, end);
  }
  // Known only once the subtree is appended. For a leaf it is at + 1, by which the query
  // recognises one.
  ix.nodes[at].next = ix.nodes.size();
}

}  // namespace

BoxIndex build_box_index(std::vector<IndexEntry> entries) {
  BoxIndex ix;
  ix.entries = std::move(entries);
  if (ix.entries.empty()) return ix;
  // Only ranges of 9 or more are split, so a leaf below the root holds at least 4 entries and this
  // is enough: 9 entries give 3 nodes, with room for 5.
  ix.nodes.reserve(ix.entries.size() / 2 + 1);
  build(ix, 0, ix.entries.size());
  return ix;
}

}  // namespace ortval::raeume::index
