#pragma once
// Room acoustics in seven octave bands: a room as a vertical prism of its walls, rays and image sources in
// it, the decay by a stochastic ray simulation, Sabine's reverberation and the level and insulation sums of
// neighbour, floor above, plant and façade; a level map at 500 Hz.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::engine {

using Vec3 = std::array<double, 3>;

// The SplitMix64 generator; a draw is its next output's upper 53 bits in [0, 1). The ray engines seed one
// per call or per point, so that a run depends on its inputs alone.
struct SplitMix64 {
  std::uint64_t state;
  double next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
};

struct Room {
  const records::Zone* zone{};
  std::vector<const records::Face*> faces;
  struct Obstruction {
    const records::Face* face{};
    double bottom{}, top{};  // relative to this room's floor
  };
  std::vector<Obstruction> obstructions;  // exterior faces of the other zones
  double min_x{}, min_y{}, width{}, depth{};
};

enum class HitSurface { wall, floor, ceiling, window };

struct Hit {
  Vec3 point{};
  Vec3 normal{};  // facing the incoming ray
  double distance{};
  HitSurface surface{};
};

grundlage::Result<Room> room_geometry(const records::Case& c, std::uint64_t zone);

// The exterior faces of the other zones, with their floor and top relative to this zone's floor; the rays of
// the acoustics and the daylight both stop at them.
std::vector<Room::Obstruction> room_obstructions(const std::vector<records::Face>& faces,
                                                 const std::vector<records::Zone>& zones, std::uint64_t zone);

std::optional<Hit> cast_room_ray(const Room& room, const Vec3& origin, const Vec3& direction);

// Whether q is seen from p.
bool line_of_sight(const Room& room, const Vec3& p, const Vec3& q);

bool point_in_room(const records::Zone& zone, double x, double y);

struct Paths {
  double energy{};
  std::vector<records::Reflection> paths;  // nearest first
};

// The direct path and the first-order reflections from s to r in band b.
Paths direct_and_first_reflections(const Room& room, const Vec3& s, const Vec3& r,
                                   const records::Acoustics& a, std::size_t band);

// The case's acoustic inputs with the wall absorption of its library wall or its inner finish.
records::Acoustics effective_acoustics(const records::Case& c);

bool facade_r_unavailable(const records::Case& c);

struct GridPoint {
  Vec3 at{};
  bool inside{};
};
struct ReceiverGrid {
  std::uint64_t cols{}, rows{};
  std::vector<GridPoint> points;  // rows outer
};
ReceiverGrid receiver_grid(const Room& room, double n, double height);

// The 500 Hz level at each grid point from the source (power level 0 without the power group): direct and
// first reflections plus the diffuse part 4/A; none outside the room.
records::Rows<std::optional<double>> level_map(const std::vector<GridPoint>& points, const Room& room,
                                               const records::Acoustics& a, const Vec3& source,
                                               const std::vector<records::Band>& bands, bool power_present);

grundlage::Result<records::Sound> compute_acoustics(const records::Case& c, std::uint64_t zone,
                                                    const grundlage::CancelFlag& cancel);

}  // namespace studie::engine
