#pragma once
// The place of a door or window on its wall: the fit check every opening tool runs before it offers a
// change, the anchor and hold rules, and the number texts of the opening tools.
#include <optional>
#include <string>

#include "ortval-plan/src/modell/greifen/pruefung.hpp"

namespace ortval::greifen {

// Width, left, sill and head each within 1e-9 m.
bool measures_unchanged(const Size& a, const Size& b);

// 0, 0.5 or 1: where the anchor point lies on the width.
double anchor_fraction(Anchor anchor);
double head_of(const Size& s);

// The first failing rule's message, or none.
std::optional<std::string> check_opening_fits(const WallContext& wall, const Size& size);

// Six decimals at most, trailing zeros dropped, decimal comma, never "-0".
std::string format_decimal_comma(double x);
std::string format_mm_number(double metres);
std::string format_m_text(double metres);
std::string format_mm_text(double metres);

}  // namespace ortval::greifen
