#pragma once
// The kind of a drawing item.
#include <cstdint>

#include "Grundlage/json/json.hpp"

namespace ortval::gebaeude {

// Held as one byte; the order is the numeric value and the order messages list the names in.
enum class Kind : std::uint8_t { wall, line, circle, door, window, dim, light, air };
constexpr auto json_enumeration(const Kind*) {
  return grundlage::json::names<Kind>("Kind",
                                      {{Kind::wall, "wall"},
                                       {Kind::line, "line"},
                                       {Kind::circle, "circle"},
                                       {Kind::door, "door"},
                                       {Kind::window, "window"},
                                       {Kind::dim, "dim"},
                                       {Kind::light, "light"},
                                       {Kind::air, "air"}});
}

}  // namespace ortval::gebaeude
