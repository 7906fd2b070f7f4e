#pragma once
// The current calculation state of each wall of a storey, beside its confirmed state from the document's
// results: unchanged walls take over their confirmed quantities (re-priced where rates changed), changed
// ones are measured afresh from their layer solids, and what changed is flagged.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/analyse/folgen/state.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/costs.hpp"
#include "ortval-plan/src/modell/ebenen/schichten/folgen/memo.hpp"

namespace ortval::schichten {

using analyse::folgen::Opening;
using analyse::folgen::Signed;
using analyse::folgen::State;

// Which walls are evaluated: one wall token, one building part id, one storey token, or all.
struct ConsequenceScope {
  enum class Kind : std::uint8_t { wall, part, storey, all } kind{Kind::all};
  std::string text;
};

struct WallConsequenceRecord {
  std::string key;                              // the wall's stored-form token
  std::vector<std::uint32_t> changed_openings;  // ascending, no repeats
  std::uint8_t geometry{}, openings{}, area{}, quantity{}, price{}, cost{}, plan{}, context{};
  std::optional<State> state;              // none for a removed wall
  std::shared_ptr<const Signed> baseline;  // the confirmed state, none without one
  bool fresh{};                            // quantities measured from the layer solids in this call
  bool repriced{};                         // taken-over positions were re-priced
};

inline constexpr std::size_t max_consequence_records = 16000;

struct ConsequenceContext {
  const Items& items;
  const projekt::Book& model;
  std::size_t storey{};  // 0 without a house
  std::string storey_token;
  std::string storey_name;
  double elevation{};
  ConsequenceScope scope;
  std::vector<WallConsequenceRecord>& out;
  std::set<std::string>& seen;  // wall tokens that have a confirmed state
  bool& overflow;
};

// Appends the records of the walls in scope; sets the overflow flag instead of taking a wall beyond 16,000
// records. Never fails.
void wall_consequence_records(const ConsequenceContext& context);

// Every storey once (the working list for the active storey), with one output; scope wall and storey reach
// only the storey that holds the token. Refused beyond 16,000 walls.
grundlage::Result<std::vector<WallConsequenceRecord>> collect_wall_consequences(
    const projekt::Book& model, const Items& working, const ConsequenceScope& scope);

// One wall of a scope with its state now and its confirmed state. Unchanged: both absent, or both present
// and equal field by field.
struct WallStateEntry {
  std::string token;
  std::vector<std::string> differences;  // what changed, when both states are present and differ
  std::optional<State> current;          // none for a removed wall
  std::shared_ptr<const Signed> confirmed;
  bool changed() const;
};
struct WallStateSet {
  ConsequenceScope scope;
  std::vector<WallStateEntry> entries;  // changed first, then by wall id, a current state before none
};

// The walls of the scope as they are now, then the confirmed walls that are gone; a confirmed wall that
// now stands on another storey is not reported as removed. Refused beyond 16,000 existing walls.
grundlage::Result<WallStateSet> collect_wall_states(const Items& working, const projekt::Book& model,
                                                    const ConsequenceScope& scope);

// The inspector's consequences caption for the selected item, remembered per item until the caller empties
// the memo on a model change, undo, redo or a newly installed project.
const char* consequence_label(const projekt::Book& model, const Items& working, ConsequenceMemo& memo,
                              std::int32_t id);

Opening opening_record(const projekt::Book& model, const WallBuildUp& wall, const Item& opening);

// Each partner id with the stored-form token of its item slot, in order.
std::array<std::vector<analyse::folgen::Partner>, 2> resolve_partner_tokens(
    const std::array<std::vector<std::uint32_t>, 2>& partners, const projekt::Book& model);

// Changed openings and the eight flags against the baseline; nothing without a baseline or for a removed
// wall.
void compute_wall_change_flags(WallConsequenceRecord& record);

}  // namespace ortval::schichten
