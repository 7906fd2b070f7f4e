#pragma once
// The check every dimension order passes before a profile is built from it: the typed command, a model's
// assignment of the text's numbers to the rectangle's roles, an adopted offer or a stored drawing's order.
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace ortval::profil {

// breite, tiefe, start_x, start_y, and the shaft's three numbers when durchmesser is not 0.
std::vector<double> recipe_numbers(const Recipe& recipe);

// The order's text, model name and recipe agree: the recipe uses exactly the text's numbers (a model may
// only permute their roles), a typed command reads back to the same recipe, and the profile can be built.
grundlage::Result<void> check_order_origin(const skizze::Origin& origin);

}  // namespace ortval::profil
