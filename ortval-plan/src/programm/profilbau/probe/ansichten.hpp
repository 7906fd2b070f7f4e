#pragma once
// The window tour's stations of the profile dialog, prepared on the sample house: the example profile, its
// values, its review, a profile error, a read order offer, and the niche applied into the plan.
#include <optional>
#include <string>

#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::studio {
struct Shell;
}

namespace ortval::profil::probe {

// Stations 71 … 76; nothing on success, else the sentence the tour reports under "Profil".
std::optional<std::string> prepare_profile_station(app::EditorState& state, studio::Shell& shell,
                                                   int station);
// Stations 91 … 94 of the point measure (length and angle, the reference axis, the extension order, its
// review); reported under "Punktmaß".
std::optional<std::string> prepare_point_measure_station(app::EditorState& state, studio::Shell& shell,
                                                         int station);
// Stations 106 … 108 on the sample house with the terrace body: the corner rounded by a German order and
// reviewed ("Eckradius"), a rounding of 6,48 m checked in the shaping section ("Bogenpruefung"), the spline
// edge's split at 3,84 m checked there ("SplineMass"); reported under "Rundung".
std::optional<std::string> prepare_rounding_station(app::EditorState& state, studio::Shell& shell,
                                                    int station);

}  // namespace ortval::profil::probe
