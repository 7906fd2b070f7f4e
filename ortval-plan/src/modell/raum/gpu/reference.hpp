#pragma once
// Which instances the see-through overlay draws: the ids of every box and family instance, kept with the
// scene's buffers, and the runs and hits of one ignored id, found again only when that id changes.
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "ortval-plan/src/modell/raum/families.hpp"
#include "ortval-plan/src/modell/raum/scene.hpp"

namespace ortval::raum::gpu {

struct ReferenceCache {
  std::vector<std::uint32_t> box_ids;                                // per box instance
  std::vector<std::uint32_t> family_numbers;                         // per family instance
  std::mutex mutex;                                                  // guards the three below
  std::vector<std::pair<std::uint32_t, std::uint32_t>> box_runs;     // half-open position ranges
  std::vector<std::pair<std::uint32_t, std::uint32_t>> family_hits;  // (family index, instance position)
  std::uint32_t cached_id{};
};

// The id lists of a packed scene; no runs or hits yet.
void build_id_lists(ReferenceCache& cache, const PackedScene& packed);

// Finds the runs and hits of `id` unless the cache already holds them; the caller holds the mutex.
void cache_reference_id(ReferenceCache& cache, std::uint32_t id, const std::vector<FamilyHeader>& families);

}  // namespace ortval::raum::gpu
