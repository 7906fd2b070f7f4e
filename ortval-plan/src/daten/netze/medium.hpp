/*
 * Defines the media a network point can have and the names they carry in JSON, so that code and
 * stored text are tied together in one place.
 */
#pragma once
// The medium of a building-services network point (the point's key "s").
#include <cstdint>

#include "Grundlage/json/json.hpp"

namespace ortval::netze {

// Codes 0 to 9 in this order.
enum class Medium : std::uint8_t {
  power,
  supply,
  extract,
  transfer,
  heat,
  return_,
  cold,
  cooling_return,
  water,
  drain
};
// The names are what stored documents contain, so renaming one stops older text from being read.
// `return_` needs its underscore only in C++, where the plain word is reserved; its JSON name has
// none.
constexpr auto json_enumeration(const Medium*) {
  return grundlage::json::names<Medium>("Medium",
                                        {{Medium::power, "power"},
                                         {Medium::supply, "supply"},
                                         {Medium::extract, "extract"},
                                         {Medium::transfer, "transfer"},
                                         {Medium::heat, "heat"},
                                         {Medium::return_, "return"},
                                         {Medium::cold, "cold"},
                                         {Medium::cooling_return, "cooling_return"},
                                         {Medium::water, "water"},
                                         {Medium::drain, "drain"}});
}

}  // namespace ortval::netze
