#pragma once
// The profile sketches of a project checked as a collection: their count and edges, and the form of their
// keys.
#include <map>
#include <string>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::raeume {

inline constexpr std::size_t max_profile_sketches = 4096;
inline constexpr std::size_t max_profile_sketch_edges = 250000;

// Every sketch's floor names a storey of the model.
grundlage::Result<void> check_sketch_storey_refs(const std::map<std::string, profil::Drawing>& sketches,
                                                 const projekt::Book& model);

// The count and edge limits, the storey references, then in key order each key (3 to 72 bytes of ASCII
// letters, digits and "-") and each drawing's own rules (name, height, geometry, its order).
grundlage::Result<void> check_profile_sketches(const std::map<std::string, profil::Drawing>& sketches,
                                               const projekt::Book& model);

}  // namespace ortval::raeume
