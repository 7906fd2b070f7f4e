/*
 * Copies the ids of all boxes and family instances out of a packed scene, then scans those copies
 * for one id and keeps the result until another id is asked for.
 */
#include "ortval-plan/src/modell/raum/gpu/reference.hpp"

#include <algorithm>

namespace ortval::raum::gpu {

void build_id_lists(ReferenceCache& cache, const PackedScene& packed) {
  cache.box_ids.clear();
  cache.box_ids.reserve(packed.boxes.size());
  for (const BoxInstance& b : packed.boxes) cache.box_ids.push_back(b.name);
  cache.family_numbers.clear();
  if (packed.families) {
    cache.family_numbers.reserve(packed.families->instances.size());
    for (const FamilyInstance& i : packed.families->instances) cache.family_numbers.push_back(i.number);
  }
  cache.box_runs.clear();
  cache.family_hits.clear();
  cache.cached_id = 0;
}

void cache_reference_id(ReferenceCache& cache, std::uint32_t id, const std::vector<FamilyHeader>& families) {
  if (cache.cached_id == id) return;
  cache.cached_id = id;
  cache.box_runs.clear();
  cache.family_hits.clear();
  if (id == 0) return;
  for (std::uint32_t k = 0; k < cache.box_ids.size(); ++k) {
    if (cache.box_ids[k] != id) continue;
    // Adjacent positions extend the last run: ids 7, 7, 3, 7 give (0, 2) and (3, 4) for id 7.
    if (!cache.box_runs.empty() && cache.box_runs.back().second == k)
      ++cache.box_runs.back().second;
    else
      cache.box_runs.emplace_back(k, k + 1);
  }
  for (std::uint32_t k = 0; k < cache.family_numbers.size(); ++k) {
    if (cache.family_numbers[k] != id) continue;
    // Needs headers in order of their instance ranges. Finds the first family ending after k: with
    // ranges 0 to 4 and 4 to 10, position 4 falls to the second.
    const auto f = std::partition_point(families.begin(), families.end(), [&](const FamilyHeader& h) {
      return std::uint64_t(h.first_instance) + h.instances <= k;
    });
    if (f != families.end() && f->first_instance <= k)
      cache.family_hits.emplace_back(std::uint32_t(f - families.begin()), k);
  }
}

}  // namespace ortval::raum::gpu
