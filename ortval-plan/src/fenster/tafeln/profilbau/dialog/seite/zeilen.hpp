#pragma once
// The stored drawings as selectable rows for the body pages: closed profiles or open paths, in key order,
// each labelled with its title and described in its hover text.
#include <map>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/profil/skizze.hpp"

namespace ortval::profilbau {

enum class DrawingKind : std::uint8_t { Closed, Open };

// A drawing's outside is closed when it has edges and the last one ends exactly on its start.
bool drawing_is_closed(const profil::Drawing& drawing);
// One row per drawing of the wanted kind; a click makes its key the current one. True when it changed.
bool stored_profile_rows(const std::map<std::string, profil::Drawing>& sketches, DrawingKind wanted,
                         std::optional<std::string>& current);

}  // namespace ortval::profilbau