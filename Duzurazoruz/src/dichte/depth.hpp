#pragma once
// Depth maps of a solved photo series: a grid of cells over a reference image, each with its depth along
// the viewing ray found by patch comparison with up to five partner images, or the reason it has none;
// and the read-only questions the depth dialog, the report and the cross-check ask of a finished map.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Duzurazoruz/src/bildfolge/image.hpp"
#include "Duzurazoruz/src/dichte/cells.hpp"
#include "Duzurazoruz/src/raumlage/lens.hpp"
#include "Duzurazoruz/src/raumlage/solution.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::dichte {

using bildfolge::GrayImage;
using raumlage::Lens;
using raumlage::Mat3;
using raumlage::Pose;
using raumlage::Solution;
using raumlage::Vec2;
using raumlage::Vec3;

inline constexpr const char* kCamerasText =
    "Drei oder mehr verbundene Kameras mit gemeinsamer Sicht werden benötigt.";
inline constexpr const char* kMismatchText =
    "Bilder, Kameraprofil und berechnete Raumtiefe passen nicht zusammen.";

// Lengths in the units of the camera path; cells row-major, each a measured cell or the reason it has none.
struct DepthMap {
  std::vector<std::uint64_t> partners;  // image indices in choice order
  std::vector<DepthCell> cells;
  std::uint64_t reference{};
  std::uint64_t cell_size{};
  Lens lens;
  Pose pose;
  std::uint64_t columns{}, rows{};
  double near{}, far{};
};

// A chosen partner while the map is computed: a reference camera point X lies at rotation·X + translation.
struct DepthPartner {
  GrayImage image;
  std::uint64_t index{};
  Mat3 rotation{};
  Vec3 translation{};
};

// Progress of k steps of n moves to base + span·scale·k/n; growth goes to the flag's `done`.
struct ProgressContext {
  grundlage::CancelFlag flag;
  std::uint64_t base{0}, span{1}, scale{1}, last{0};
};
grundlage::Result<void> report_progress(ProgressContext& progress, std::uint64_t k, std::uint64_t n);

struct PreparedDepthMap {
  DepthMap map;
  std::vector<DepthPartner> partners;
};

inline bool has_depth(const DepthCell& c) {
  return std::holds_alternative<MeasuredCell>(c);
}
inline double depth_of(const DepthCell& c) {
  return std::get<MeasuredCell>(c).z;
}

grundlage::Result<PreparedDepthMap> prepare_depth_map(const Solution& solution,
                                                      const std::vector<GrayImage>& images, const Lens& lens,
                                                      std::uint64_t reference, std::uint64_t cell_size);
// Cells on a depth jump become edge, cells standing alone isolated; decided on the map as it was.
void mark_depth_edges(DepthMap& map);

// A view to choose: its score and its position M·v.
struct ViewChoice {
  double score{};
  Mat3 m{};
  Vec3 v{};
};
struct PickedView {
  std::size_t index{};
  double total{};
};
// The best of candidates[from…] by score plus half the spacing to the chosen views (each spacing over
// 0.1·h, capped at 1); on equal totals the later candidate wins.
PickedView pick_next_view(std::span<const ViewChoice> candidates, std::size_t from, PickedView best,
                          std::span<const ViewChoice> chosen, double h);

Vec2 cell_center(const DepthMap& map, std::uint64_t cell);
std::optional<Vec3> cell_world_point(const DepthMap& map, std::uint64_t cell);
std::optional<Vec2> project_cell(const DepthMap& map, std::uint64_t cell, const Pose& other);
std::uint64_t count_valid_cells(const DepthMap& map);
// `rgb`: the reference view, three bytes per pixel, row-major.
bool cell_is_smooth(const DepthMap& map, std::uint64_t cell, const std::vector<std::uint8_t>& rgb);
std::uint64_t colour_distance(const std::vector<std::uint8_t>& rgb, std::size_t a, std::size_t b);

}  // namespace duzurazoruz::dichte
