#pragma once
// Outlines as triangles, rectangular cut-outs in slabs, the slab body of a storey and the split of an
// outline along a line. Triangulation gives no reason for a failure, only an empty list: callers that need
// one run check_polygon first.
#include <span>
#include <utility>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"

namespace ortval::platte {

// Counter-clockwise in a y-up frame: positive polygon_signed_area.
struct Triangle {
  Pt a, b, c;
  friend bool operator==(const Triangle&, const Triangle&) = default;
};

// Axis-parallel, x0 < x1 and y0 < y1; corners (x0, y0), (x1, y0), (x1, y1), (x0, y1).
struct Cutout {
  double x0{}, y0{}, x1{}, y1{};
  friend bool operator==(const Cutout&, const Cutout&) = default;
};

// The slab of one storey: the plate's outline, its cut-outs in the caller's order, the elevation of its
// underside and its thickness (metres).
struct SlabBody {
  std::vector<Pt> outline;
  std::vector<Cutout> cutouts;
  double bottom{}, thickness{};
  friend bool operator==(const SlabBody&, const SlabBody&) = default;
};

// nx·x + ny·y − c; points on the line belong to both sides.
struct SplitLine {
  double nx{}, ny{}, c{};
};

// Ear clipping; empty when the outline fails check_polygon or its triangles do not add up to its area.
// Straight-through corners close no triangle of their own.
std::vector<Triangle> triangulate_polygon(const std::vector<Pt>& outline);

// The outline with the rectangle taken out; empty on any failure, a cut-out that check_slab_cutout
// refuses included.
std::vector<Triangle> triangulate_with_cutout(const std::vector<Pt>& outline, double x0, double y0, double x1,
                                              double y1);

// The plate's outline and every cut-out checked in order; the first message wins.
grundlage::Result<SlabBody> build_slab_with_cutouts(const Plate& plate, double bottom,
                                                    std::vector<Cutout> cutouts);

// The corners on the non-positive side with the crossings, and those on the non-negative side with the
// crossings, both in input order.
std::pair<std::vector<Pt>, std::vector<Pt>> split_outline_by_line(const std::vector<Pt>& points,
                                                                  SplitLine line);

// triangulate_polygon of each outline, in record order.
std::vector<std::vector<Triangle>> triangulate_outlines(std::span<const Plate> plates);
std::vector<std::vector<Triangle>> triangulate_outlines(std::span<const SlabBody> slabs);

}  // namespace ortval::platte
