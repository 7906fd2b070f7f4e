#pragma once
// As-built rooms from the measuring surfaces of a scanned room: walls from the wall surfaces, chained at
// their junctions, with floor and ceiling from the horizontal surfaces, corners from the wall planes and the
// walls' heights and gaps.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Duzurazoruz/src/bestand/elements.hpp"
#include "Duzurazoruz/src/bestand/kontur/chains.hpp"
#include "Duzurazoruz/src/optik/projection.hpp"
#include "Duzurazoruz/src/wolke/cloud.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::bestand {

// One measuring surface with the points that support it.
struct WallCandidate {
  Surface surface;
  std::vector<const wolke::CloudPoint*> points;
};

// The element at q·(n − 1), rounded half away from zero, of the sorted values (at least one).
double quantile(std::vector<double> values, double q);
std::optional<Wall> wall_from_plane(const WallCandidate& entry);
// The even-odd test of the survey core's image helpers serves the room contours too.
using optik::point_in_polygon;
// The shoelace area of a closed room's corners; none for an open one.
std::optional<double> room_area(const Room& room);
// The `a` point of every wall, in order.
std::vector<Vec2> room_corner_points(const Room& room);
// Where a wall's first end witness, moved along the plane normal, meets the plane at height z, and the
// wall's unit direction: the lines whose intersections give the corners.
struct BaseLine {
  Vec2 point{};
  Vec2 direction{};
};
std::vector<BaseLine> wall_base_lines(const std::vector<Wall>& walls, double z);
// The plane numbers 1 … count that `used` leaves over, without the excluded positions (0-based), ascending.
std::vector<std::uint64_t> unused_plane_numbers(std::size_t count, const std::set<std::uint64_t>& used,
                                                const std::set<std::size_t>& excluded);
std::optional<Surface> pick_level_surface(const std::vector<WallCandidate>& horizontal,
                                          const std::vector<Wall>& walls, bool closed, double level);

struct RoomContours {
  std::vector<Room> rooms;              // closed rooms first, largest first
  std::vector<std::uint64_t> leftover;  // surface numbers no room uses, ascending
};

// In a `Room`, `floor` holds the floor level and `base` the floor surface.
grundlage::Result<RoomContours> derive_room_contours(const std::vector<WallCandidate>& walls,
                                                     const std::vector<WallCandidate>& horizontal,
                                                     std::size_t surface_count,
                                                     const std::set<std::size_t>& excluded);

}  // namespace duzurazoruz::bestand
