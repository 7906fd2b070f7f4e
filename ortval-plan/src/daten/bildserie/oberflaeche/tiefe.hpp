#pragma once
// The depth map of one accepted frame of a solved photo series, with an optional cross-check against two
// further depth maps and the interior mask; fingerprinted into the recipe the series keeps.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Duzurazoruz/src/dichte/depth.hpp"
#include "Duzurazoruz/src/dichte/gegenprobe/cross.hpp"
#include "ortval-plan/src/daten/bildserie/laden.hpp"

namespace ortval::bildserie {

using duzurazoruz::dichte::CrossCheck;
using duzurazoruz::dichte::CrossSupport;
using duzurazoruz::dichte::DepthMap;
// Why a cell has no depth; the cross-check of a map and one confirmation of a cell by another map.
using CellReason = duzurazoruz::dichte::DepthReason;
using DepthCheck = CrossCheck;
using DepthProof = CrossSupport;

// Never changed once built; the map is shared with later works that reuse it.
struct DepthWork {
  Recipe recipe;
  std::vector<bool> interior;  // one flag per cell
  std::optional<DepthCheck> check;
  std::shared_ptr<const DepthMap> map;
};

// `pivot` is a position among the accepted frames, `step` the grid step in pixels.
grundlage::Result<DepthWork> compute_series_depth(const LoadedSeries& series, std::uint64_t pivot,
                                                  std::uint64_t step, bool cross_check,
                                                  const DepthWork* previous,
                                                  const grundlage::CancelFlag& cancel);

// A computed depth map into the series: true when it replaced the stored recipe, false when it equals it;
// refused for a recomputation of the stored choice that differs from it.
grundlage::Result<bool> apply_depth_outcome(LoadedSeries& series, const DepthWork& map);

// Compact "[map, check or null, mask]" with the keys of every object in declaration order.
grundlage::Result<std::string> depth_digest_json(const DepthMap& map, const std::optional<CrossCheck>& check,
                                                 const std::vector<bool>& mask);
std::optional<DepthProof> best_cell_proof(const DepthCheck& check, std::uint64_t cell);
std::uint64_t count_checked_cells(const DepthCheck& check);
// The cell the depth view selects first: interior, then cross-checked, then nearest the grid centre.
std::optional<std::uint64_t> pick_start_cell(const DepthWork& work);
std::array<std::uint8_t, 3> cell_colour(const DepthWork& work, const LoadedSeries& series,
                                        std::uint64_t cell);
grundlage::Result<duzurazoruz::bildfolge::GrayImage> to_grey_image(const video::Picture& colour);

}  // namespace ortval::bildserie
