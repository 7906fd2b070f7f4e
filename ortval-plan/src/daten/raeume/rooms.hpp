#pragma once
// Rooms found in the wall axes of one storey. Rooms are never stored: whoever needs them detects them again
// from the items, so the result is a pure function of the item list.
#include <atomic>
#include <cstdint>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/grund/point.hpp"

namespace ortval::raeume {

using gebaeude::Pt;

// axis: the boundary cycle on the wall axes; outline: the inner-face polygon when `inner`, else a copy of
// axis; walls: ids of the bounding walls, ascending; label: where the stamp goes; area: of outline, m².
struct DetectedRoom {
  std::vector<Pt> axis;
  std::vector<Pt> outline;
  std::vector<std::uint32_t> walls;
  Pt label;
  double area{};
  bool inner{};
  friend bool operator==(const DetectedRoom&, const DetectedRoom&) = default;
};

inline constexpr std::size_t max_detection_walls = 20000;

// Every closed room of the storey, ordered by label y, then x. Unusable or oversized input (fewer than 3 or
// more than 20,000 walls, a degenerate or far-off wall, an exhausted work budget) gives no rooms at all.
// Pure and thread-safe.
std::vector<DetectedRoom> detect_rooms(const std::vector<gebaeude::Item>& items);

// What a detection spent of its work budgets (index steps, split positions, edges).
struct DetectionWork {
  std::uint64_t crossing_steps{}, splits{}, edges{}, face_steps{}, face_work{};
  friend bool operator==(const DetectionWork&, const DetectionWork&) = default;
};

// The rooms with what finding them cost. complete: the detection ran to its end (it was not refused for
// unusable input or an exhausted budget); an update can build only on a complete one.
struct Detection {
  std::vector<DetectedRoom> rooms;
  DetectionWork work;
  bool complete{};
};

Detection detect_rooms_with_work(const std::vector<gebaeude::Item>& items);

// The detection of `after`, built from the complete detection of `before` by detecting again only around
// the walls that differ: the rooms are exactly those of detect_rooms(after). Falls back to a full
// detection for a wide change, a change whose surroundings cannot be decided locally, or a detection that
// came near its work budgets. `work` of an update adds the local work to that of `was`, an upper estimate
// that sends the storey back to a full detection before the budgets could bind.
Detection update_room_detection(const std::vector<gebaeude::Item>& before, const Detection& was,
                                const std::vector<gebaeude::Item>& after);

// Half the fan sum from the first vertex; positive for the rooms detect_rooms returns.
double signed_polygon_area(const std::vector<Pt>& polygon);

// The area of the part of the polygon inside the axis-parallel rectangle.
double clipped_polygon_area(const std::vector<Pt>& polygon, double min_x, double min_y, double max_x,
                            double max_y);

// Body of the thread "CAD-Referenzgrundriss": detects the rooms every 0.8 s, counting each detection, until
// `stop` is set, a detection finds no room, or a room's area is negative or not finite.
void run_room_detection_load(std::vector<gebaeude::Item> items, const std::atomic<bool>& stop,
                             std::atomic<std::uint64_t>& counter);

}  // namespace ortval::raeume
