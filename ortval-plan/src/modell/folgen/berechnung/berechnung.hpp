#pragma once
// The consequences comparison of a scope: every wall's current state beside its confirmed one, as rows.
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/folgen/folgen.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/consequences.hpp"

namespace ortval::folgen {

enum class ScopeKind : std::uint8_t { Wall, Wing, Level, Project };
struct ConsequenceScope {
  ScopeKind kind = ScopeKind::Project;
  std::string token;  // the wall's, building part's or storey's identity token; empty for the project
};
// "Einzelne Wand", "Gebäudeteil", "Geschoss", "Projekt".
std::string_view scope_name(ScopeKind kind);

// The rows of the scope from the active storey's working items and the model; the model is not changed.
grundlage::Result<std::vector<WallConsequence>> compute_wall_consequences(const gebaeude::Items& working,
                                                                          const projekt::Book& model,
                                                                          const ConsequenceScope& scope);

}  // namespace ortval::folgen
