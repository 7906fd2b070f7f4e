#pragma once
// Storey names: default names relative to the ground storey in the four plan languages, the label that
// messages use, and the prefix that puts it in front of a message.
#include <cstddef>
#include <string>
#include <string_view>

#include "ortval-plan/src/daten/gebaeude/house.hpp"

namespace ortval::gebaeude {

// Plan languages; any other number counts as German.
enum Language : int { german = 0, italian = 1, english = 2, french = 3 };

// EG, 2. OG, 1. UG (long: Erdgeschoss, 2. Obergeschoss, …), Piano terra / Piano 2 / Interrato 1, Ground
// floor / Level 2 / Basement 1, Rez-de-chaussée / Étage 2 / Sous-sol 1.
std::string default_storey_name(std::size_t n, std::size_t ground, int language, bool long_form);

// The storey's own name from the datum, else its short German default name.
std::string datum_storey_name(const Datum& datum, std::size_t n);
std::string storey_label_for_messages(const House& house, std::size_t n);

// "<label> · <message>".
std::string prefix_storey_label(const House& house, std::size_t n, std::string_view message);

// "W-07", "T-12", "F-03", "L-04", "M-09" (other kinds): the kind letter and the id with at least two
// digits.
std::string component_label(const Item& item);

// "Wand", "Linie", "Kreis", "Tür", "Fenster", "Maß", "Leuchte", "Luftauslass".
std::string_view kind_word(Kind kind);

}  // namespace ortval::gebaeude
