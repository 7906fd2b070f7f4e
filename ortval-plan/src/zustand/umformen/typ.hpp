#pragma once
// The one-line name of an item's component type with the measures the item keeps as its own.
#include <cstdint>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/daten/typen/type_book.hpp"

namespace ortval::umformen {

// "Typ · {name}" or "{name} · lokal {labels}"; none without a link or without the linked definition.
std::optional<std::string> item_type_label(const typen::TypeBook& types, std::uint32_t item_id);

// The inspector's type line: "Typ · {name}", each value the type fixes ("Dicke 365 mm", "Aufbau" for a
// layered wall), then "lokal {labels}" for those the element keeps for itself; none like `item_type_label`.
std::optional<std::string> component_type_line(const projekt::Book& model, std::uint32_t id);

}  // namespace ortval::umformen
