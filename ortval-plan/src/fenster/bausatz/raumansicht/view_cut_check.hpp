#pragma once
// The check that the 3D view shows the result faces of the project's Boolean links: the scene built the way
// the pane builds it, compared with a direct build and with the number of result faces the link evaluation
// gives, for the whole house and for the active storey alone. The model and the pane stay untouched.
#include <cstddef>
#include <string>
#include <utility>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/fenster/bausatz/raumansicht/pane.hpp"
#include "ortval-plan/src/modell/raum/profile_bodies.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::raumansicht {

enum class ViewCutScope { house, storey };

// (triangles in either colour, shaft-coloured triangles) of the scope's view.
grundlage::Result<std::pair<std::size_t, std::size_t>> compare_view_cut_faces(const app::Document& state,
                                                                              const SceneInputs& inputs,
                                                                              float spread, bool roof,
                                                                              ViewCutScope scope);

// {"haus":[f,s],"geschoss":[f,s]}, or the first scope's message.
grundlage::Result<grundlage::json::Object> check_view_cuts(const app::EditorState& state);

}  // namespace ortval::raumansicht