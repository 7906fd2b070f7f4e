#pragma once
// One storey reduced to what the phase comparison looks at: its walls, doors, windows, lights and air
// outlets with their identity tokens, the storey's own token and its elevation.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/gebaeude/item.hpp"

namespace ortval::gebaeude {

struct StoreySnapshot {
  std::string token;
  std::vector<Item> items;                      // walls, doors, windows, lights and air outlets
  std::map<std::uint32_t, std::string> tokens;  // item id → identity token
  double elevation{};
};

}  // namespace ortval::gebaeude
