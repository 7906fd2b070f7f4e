/*
 * Looks up the selected ids one by one: ids 3 and 5 with copies 9 and 7 give 9, 7, so the result
 * itself need not be sorted.
 */
#include "ortval-plan/src/zustand/umformen/abbildung.hpp"

namespace ortval::umformen {

std::vector<std::uint32_t> remap_selection(const std::set<std::uint32_t>& selected,
                                           const std::map<std::uint32_t, std::uint32_t>& ids) {
  std::vector<std::uint32_t> out;
  out.reserve(selected.size());
  for (std::uint32_t id : selected)
    if (auto it = ids.find(id); it != ids.end()) out.push_back(it->second);
  return out;
}

}  // namespace ortval::umformen
