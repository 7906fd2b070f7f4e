#pragma once
// Open paths measured as plan lines, and prepared as guides that a swept section travels along.
#include <vector>

#include "Geometriekern/src/koerper/form.hpp"
#include "Geometriekern/src/profil/profil.hpp"

namespace geometriekern::koerper {

struct Trace {
  double length{};
  Bounds bounds;
  friend bool operator==(const Trace&, const Trace&) = default;
};

// One line or arc of a guide with the arc lengths at which it begins and ends.
struct GuidePiece {
  CurvePiece piece;
  double start{};
  double end{};
  friend bool operator==(const GuidePiece&, const GuidePiece&) = default;
};

struct Guide {
  std::vector<GuidePiece> pieces;
  double length{};   // L
  double turning{};  // T: sum of the signed arc sweeps
  friend bool operator==(const Guide&, const Guide&) = default;
};

struct GuidePoint {
  Point point;
  Point normal;  // unit: the tangent turned a quarter turn clockwise (x right, y up)
};

inline constexpr std::size_t kMaxGuideEdges = 384;

// Length (compensated sum) and true extent of 1 to 4096 edges; a broken edge fails at (0, edge).
ProfileResult<Trace> measure_path_length(const Path& path);
// A tangent-continuous open path of lines and arcs along which a section with lateral extent [a, b]
// travels without passing an arc centre or overlapping itself.
BodyResult<Guide> prepare_guide(const Path& path, double a, double b);
// The parallel at lateral distance d, of lines and arcs.
Path offset_path(const Guide& guide, double d);
// The closed band between the parallels at a and b.
Profile guide_band(const Guide& guide, double a, double b);
// Point at arc length t * L; on a piece boundary the earlier piece at its end.
GuidePoint guide_point_at(const Guide& guide, double t);

}  // namespace geometriekern::koerper
