#include "ortval-plan/src/zustand/umformen/abbildung.hpp"

#include <type_traits>
#include <variant>

namespace ortval::umformen {

geometriekern::Edge transform_edge(const geometriekern::Edge& edge, const geometriekern::Change& change) {
  auto map = [&](geometriekern::Point p) { return geometriekern::profil::apply_change_to_point(change, p); };
  return std::visit(
      [&](const auto& e) -> geometriekern::Edge {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, geometriekern::Line>)
          return geometriekern::Line{map(e.end)};
        else if constexpr (std::is_same_v<E, geometriekern::Arc>)
          return geometriekern::Arc{map(e.through), map(e.end)};
        else
          return geometriekern::Cubic{map(e.first), map(e.last), map(e.end)};
      },
      edge);
}

std::vector<std::uint32_t> remap_selection(const std::set<std::uint32_t>& selected,
                                           const std::map<std::uint32_t, std::uint32_t>& ids) {
  std::vector<std::uint32_t> out;
  out.reserve(selected.size());
  for (std::uint32_t id : selected)
    if (auto it = ids.find(id); it != ids.end()) out.push_back(it->second);
  return out;
}

}  // namespace ortval::umformen
