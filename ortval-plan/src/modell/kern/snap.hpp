#pragma once
// Snapping of the floor-plan cursor to one storey item list, and the item under the cursor. Lengths in
// metres; items are expected to pass check_item.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ortval-plan/src/modell/kern/items.hpp"

namespace ortval::kern {

struct SnapPoint {
  Pt point;
  std::string_view label;  // "Endpunkt", "Mitte", "Schnittpunkt", "Kante", "Raster" or "Frei"
};

// End points before middles before crossings before edges before the grid; r not finite or not positive
// counts as 0, g not finite or not positive switches the grid off. leave_out skips the item with
// leave_out_id and the items it hosts.
SnapPoint find_snap_point(const Items& items, double x, double y, double r, double g, bool leave_out,
                          std::uint32_t leave_out_id);

// The id of the item under the cursor: a door or window beats its wall and every other kind, else the nearest
// hit, and of equally near hits the later one; walls and openings reach half their thickness plus
// `tolerance`, other kinds `tolerance` (not finite or not positive counts as 0).
std::optional<std::uint32_t> pick_item(const Items& items, double x, double y, double tolerance);

// A uniform grid over the items' reach boxes, so that snapping and picking near the cursor look at the
// few items around it instead of the whole storey. Queries run the same rules over the candidates in list
// order and so give exactly the answers of the functions above. `refresh` rebuilds the grid only when the
// list's geometry changed (count, ends, thickness and kind, compared exactly with what it was built from).
class ItemIndex {
 public:
  void refresh(const Items& items);
  // Both expect the list last given to `refresh`, unchanged since.
  SnapPoint find_snap_point(const Items& items, double x, double y, double r, double g, bool leave_out,
                            std::uint32_t leave_out_id) const;
  std::optional<std::uint32_t> pick_item(const Items& items, double x, double y, double tolerance) const;
  std::uint64_t rebuilds() const { return rebuilds_; }

 private:
  struct Box {
    double x0, y0, x1, y1;
  };
  // Ascending indices of the items whose box grown by r contains (x, y); all items when the query covers
  // much of the grid.
  const std::vector<std::uint32_t>& candidates(double x, double y, double r) const;

  struct Shape {
    double v[5];  // a.x, a.y, b.x, b.y, thick
    std::uint8_t kind;
    bool operator==(const Shape& o) const;
  };
  static Shape shape_of(const Item& item);
  bool built_for(const Items& items) const;

  bool built_ = false;
  std::vector<Shape> shapes_;
  std::size_t count_{};
  std::vector<Box> boxes_;
  double x0_{}, y0_{}, cell_{1};
  std::uint32_t nx_{}, ny_{};
  std::vector<std::uint32_t> cell_start_, cell_items_, wide_;
  mutable std::vector<std::uint32_t> seen_, out_;
  mutable std::uint32_t query_{};
  std::uint64_t rebuilds_{};
};

}  // namespace ortval::kern
