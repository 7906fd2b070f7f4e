#pragma once
// Snapping of the profile editor: for one cursor position the ranked candidate points from the draft, the
// reference axes, the storey's drawing items and the storey's other profiles (through a prepared box
// hierarchy), the grid and the free cursor, and the axis the cursor is locked to while Shift is held.
// Metres, X right and Y down; tolerances are screen pixels turned into metres by the scale.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Geometriekern/src/konstruktion/konstruktion.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace ortval::profil::fang {

using geometriekern::Bounds;
using geometriekern::CurvePiece;
using geometriekern::Point;

enum class SnapKind : std::uint8_t {
  Close = 0,
  Reference = 1,
  End = 2,
  Center = 3,
  Intersection = 4,
  Mid = 5,
  Foot = 6,
  Along = 7,
  Guide = 8,
  OnEdge = 9,
  Grid = 10,
  Free = 11,
};

// 0 ranks first.
unsigned snap_priority(SnapKind kind);
std::string_view snap_kind_label(SnapKind kind);

inline constexpr std::uint32_t kSourceDraft = 0;
inline constexpr std::uint32_t kSourceItem = 1;     // index: the item's id
inline constexpr std::uint32_t kSourceProfile = 2;  // index: the running number of the stored drawing
inline constexpr std::uint32_t kSourceAxes = 3;
inline constexpr std::uint32_t kSourceCursor = 4;

struct SnapSource {
  std::uint32_t tag{};
  std::uint32_t index{};
  friend bool operator==(const SnapSource&, const SnapSource&) = default;
};

struct SnapCandidate {
  std::optional<Point> direction;  // unit tangent of the piece, or the axis direction
  SnapSource source;
  Point point;
  double distance{};  // from the (possibly locked) cursor
  SnapKind kind{};
  friend bool operator==(const SnapCandidate&, const SnapCandidate&) = default;
};

// "Endpunkt #12", "Kante · Profil 3", or the bare label.
std::string snap_candidate_label(const SnapCandidate& candidate);
// The candidate's diagnostic text for reports, `Choice { at: Point { x: 3.0, y: 2.0 }, feature: End,
// tangent: None, src: Plan(12), dist: 0.0005 }`.
std::string snap_candidate_debug_text(const SnapCandidate& candidate);

// The user's movable axes: origin and unit X direction; Y is X turned by +90° (−dy, dx).
struct ReferenceAxes {
  bool active{};
  Point origin;
  Point direction{1, 0};
  friend bool operator==(const ReferenceAxes&, const ReferenceAxes&) = default;
};

struct SnapQuery {
  ReferenceAxes axes;
  Point cursor;
  double scale = 1;    // pixels per metre, > 0
  double grid_step{};  // metres; 0 or less: no grid
  bool snapping_on = true;
  bool shift{};
  bool dragging{};  // a handle of the draft is being dragged
};

struct AxisLock {
  bool locked{};
  Point origin;
  Point direction{1, 0};
  friend bool operator==(const AxisLock&, const AxisLock&) = default;
};

inline constexpr std::size_t kMaxSnapCandidates = 12;

struct SnapResult {
  AxisLock lock;
  std::vector<SnapCandidate> candidates;  // ranked, never empty
  std::size_t examined{};                 // pieces and items handed to the per-piece collection
  bool incomplete{};                      // some candidates may be missing
};

struct SegmentItem {
  Point a, b;
};
using SnapShape = std::variant<CurvePiece, Point, SegmentItem>;

struct SnapItem {
  SnapShape shape;
  Bounds box;
  SnapSource source;
};

// Node of the flat hierarchy; the left child of an inner node is the next node, right == 0 marks a leaf.
struct SnapNode {
  Bounds box;
  std::uint32_t first{};
  std::uint32_t count{};
  std::uint32_t right{};
};

struct SnapIndex {
  std::vector<SnapItem> items;
  std::vector<SnapNode> nodes;
};

// The draft's last point: the last pending point, else the end of the active contour's last edge, else that
// contour's start; none without an active contour.
std::optional<Point> last_draft_point(const skizze::ProfileDraft& draft);
// The active reference axes, else the line through the last draft point (or 0,0) along +X.
geometriekern::konstruktion::ConstructionLine current_reference_line(const skizze::ProfileDraft& draft,
                                                                     const ReferenceAxes& axes);

SnapResult find_profile_snap(const SnapQuery& query, const skizze::ProfileDraft& draft,
                             const SnapIndex* index);

// The storey's items and the stored drawings on the same storey (`storey_key`), leaving out the one being
// edited.
SnapIndex build_snap_index(std::span<const gebaeude::Item> items,
                           const std::map<std::string, Drawing>& drawings, std::string_view storey_key,
                           const std::optional<std::string>& editing_key);
// Builds the node over items [first, first + count) and its children; returns its node number.
std::uint32_t build_snap_index_node(SnapIndex& index, std::uint32_t first, std::uint32_t count);
// Calls `visit` for every item whose box meets `box`.
template <class Visit>
void query_snap_index(const SnapIndex& index, std::uint32_t node, const Bounds& box, Visit&& visit);

// The box of a piece, widened to the centre of an arc.
Bounds snap_piece_box(const CurvePiece& piece);

inline bool boxes_meet(const Bounds& a, const Bounds& b) {
  return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_y <= b.max_y && b.min_y <= a.max_y;
}

template <class Visit>
void query_snap_index(const SnapIndex& index, std::uint32_t node, const Bounds& box, Visit&& visit) {
  while (node < index.nodes.size()) {
    const SnapNode& n = index.nodes[node];
    if (!boxes_meet(n.box, box)) return;
    if (n.right == 0) {
      for (std::uint32_t i = n.first; i < n.first + n.count; ++i)
        if (boxes_meet(index.items[i].box, box)) visit(index.items[i]);
      return;
    }
    query_snap_index(index, node + 1, box, visit);
    node = n.right;
  }
}

}  // namespace ortval::profil::fang
