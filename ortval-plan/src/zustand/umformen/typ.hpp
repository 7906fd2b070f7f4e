#pragma once
// The one-line name of an item's component type with the measures the item keeps as its own.
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/typen/type_book.hpp"

namespace ortval::umformen {

// "Typ · {name}" or "{name} · lokal {labels}"; none without a link or without the linked definition.
std::optional<std::string> item_type_label(const typen::TypeBook& types, std::uint32_t item_id);

}  // namespace ortval::umformen
