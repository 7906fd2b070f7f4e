#pragma once
// Nearest target point for every moved source point within 0.1 m, through a k-d tree over the target
// scan, at most one source point per target point.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/passung/report.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::passung {

using Point3 = std::array<double, 3>;

struct FitPair {
  Point3 source{};  // in the source's own coordinates
  Point3 target{};
  double weight{};  // squared distance (m²) as matched; the fit's weight afterwards
  friend bool operator==(const FitPair&, const FitPair&) = default;
};

struct PointEntry {
  Point3 xyz{};
  std::uint64_t index{};  // position in the target list
};

// Implicit k-d tree: a slice at depth d splits on axis d mod 3 at its middle entry.
struct PointIndex {
  std::vector<PointEntry> entries;
  std::vector<Point3> points;  // the target list as given, duplicates included
};

struct Nearest {
  std::uint64_t index{};
  double d2{};
};

// What one matching of a source scan leaves to the next, kept for the same index and source points: the
// order its points are searched in, and per point where it was last searched, the entry it found and how
// far every other entry lay at least. It changes how fast the search is, never what it finds.
struct MatchMemory {
  struct Ranked {
    std::int64_t key{};  // of the squared distance
    std::uint32_t entry{}, at{};
  };
  std::vector<std::uint32_t> order;     // source positions
  std::vector<Point3> points;           // the source points in that order
  std::vector<Point3> searched;         // in that order too
  std::vector<std::uint32_t> at;        // an entry position, or none
  std::vector<double> clear;            // metres
  const PointEntry* entries = nullptr;  // the index these belong to
  std::size_t count = 0;
  // Buffers of one call, kept so that the next needs no fresh memory: this call's hits (entry position and
  // d², in that order), per entry the source point holding it, the pairs ranked, and a pair list handed back.
  std::vector<Nearest> hits;
  std::vector<std::uint32_t> winner;
  std::vector<Ranked> ranked;
  std::vector<FitPair> spare;
};

PointIndex build_point_index(const std::vector<Point3>& target);
// Within 0.1 m, the boundary included; ties go to the lower target position.
std::optional<Nearest> nearest_point(const PointIndex& index, const Point3& query);
// The first step of the first matching, which may run beside build_point_index.
void order_source_points(const std::vector<Point3>& source, MatchMemory& memory);
// Pairs sorted by squared distance, equal ones in target order; the searches run on all threads, and the
// progress callback before each block of 1024 source points, one call at a time. `memory`, kept between
// calls for the same index and source points, lets each call start from the last one's finds.
grundlage::Result<std::vector<FitPair>> match_points(const PointIndex& index,
                                                     const std::vector<Point3>& source, const Rigid& pose,
                                                     const std::function<grundlage::Result<void>()>& progress,
                                                     MatchMemory* memory = nullptr);

Point3 transform_point(const Rigid& pose, const Point3& p);

}  // namespace duzurazoruz::passung
