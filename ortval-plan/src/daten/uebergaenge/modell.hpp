#pragma once
// The transitions draft: the checks every stored or drafted atlas passes, the edits of a draft (each on a
// copy that replaces the draft only once it passes), the built-in example and the texts shown for them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/uebergaenge/atlas.hpp"

namespace ortval::uebergaenge {

// Areas and bindings match, the first area is the project's own, the areas and marks pass the survey
// core's rules, and every area's points have one clear origin.
grundlage::Result<void> check_transition_sources(const Atlas& atlas);

// The draft of a project without transitions: the project axes alone.
Atlas new_transition_atlas();
// The survey core's example network, the first area bound to the project, the others to the example.
Atlas example_transition_atlas();

// The new area's index.
grundlage::Result<std::size_t> add_transition_area(Atlas& draft, const std::string& label,
                                                   const Binding& binding, bool relative);
// Area 0 stays; later areas move down by one.
grundlage::Result<void> remove_transition_area(Atlas& draft, std::size_t area);
// Replaces the mark at `mark` when `replace` is set, else appends.
grundlage::Result<void> set_transition_mark(Atlas& draft, std::size_t area, bool replace, std::size_t mark,
                                            const Tie& tie);

// "Projektachsen · …", "Manuell · {note}", "Synthetische Messreihe", "Bildfolge · {12 digits} …",
// "Scan in {unit} · {12 digits} …".
std::string describe_binding(const Binding& binding);
// "m", "cm", "mm", "ft".
std::string unit_short_name(laserscan::Unit unit);

// Numbers on screen: `places` decimals with a decimal comma; and six decimals with trailing zeros and a bare
// comma removed (1,5 and 2).
std::string format_decimal_comma(double value, int places);
std::string format_short_decimal(double value);

// The shortest decimal that reads back to the same double, with a point, never in exponent form.
std::string plain_number(double value);
// `places` decimals with a point.
std::string fixed_number(double value, int places);

}  // namespace ortval::uebergaenge
