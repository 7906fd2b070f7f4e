#pragma once
// A static bounding-box hierarchy over a list of boxes (points are boxes with min = max): nodes in pre-order
// with skip links, walked without a stack, each query paid from a step budget that the caller carries over a
// series of queries.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ortval::raeume::index {

struct IndexEntry {
  double min_x{}, min_y{}, max_x{}, max_y{};
  std::size_t item{};  // position in the caller's list
};

struct IndexNode {
  double min_x{}, min_y{}, max_x{}, max_y{};
  std::size_t first{}, end{};  // the entry positions it covers
  std::size_t next{};          // the first node after its subtree
};

// At most 8 entries per leaf; every other node has two children, the left subtree first.
struct BoxIndex {
  std::vector<IndexEntry> entries;
  std::vector<IndexNode> nodes;
};

inline constexpr std::size_t leaf_size = 8;
inline constexpr double overlap_tolerance = 1e-6;

enum class QueryEnd { finished, stopped, budget_exhausted };

BoxIndex build_box_index(std::vector<IndexEntry> entries);

struct QueryBox {
  double min_x{}, min_y{}, max_x{}, max_y{};
};

// Overlap relaxed by the tolerance, for wall axes.
struct Tolerant {
  static bool meets(const QueryBox& q, double min_x, double min_y, double max_x, double max_y) {
    return q.max_y + overlap_tolerance >= min_y && q.max_x + overlap_tolerance >= min_x &&
           q.min_x <= max_x + overlap_tolerance && q.min_y <= max_y + overlap_tolerance;
  }
};
// Points strictly inside the query box.
struct Strict {
  static bool meets(const QueryBox& q, double min_x, double min_y, double max_x, double max_y) {
    return min_y < q.max_y && min_x < q.max_x && q.min_x < max_x && q.min_y < max_y;
  }
};

// visit(entry) returns false to stop the query.
template <class Rule, class Visit>
QueryEnd query_box_index(const BoxIndex& index, const QueryBox& q, std::uint64_t& budget, Visit&& visit) {
  std::size_t i = 0;
  const std::size_t count = index.nodes.size();
  while (i < count) {
    if (budget == 0) return QueryEnd::budget_exhausted;
    --budget;
    const IndexNode& n = index.nodes[i];
    if (!Rule::meets(q, n.min_x, n.min_y, n.max_x, n.max_y)) {
      i = n.next;
      continue;
    }
    const std::size_t held = n.end - n.first;
    if (n.next == i + 1) {  // a leaf
      if (budget < held) return QueryEnd::budget_exhausted;
      budget -= held;
      for (std::size_t e = n.first; e < n.end; ++e) {
        const IndexEntry& x = index.entries[e];
        if (Rule::meets(q, x.min_x, x.min_y, x.max_x, x.max_y) && !visit(x)) return QueryEnd::stopped;
      }
    }
    ++i;
  }
  return QueryEnd::finished;
}

}  // namespace ortval::raeume::index
