#pragma once
// One row of a wall consequences comparison: the confirmed state beside the current one, the status word
// that says what changed, the counts the views show, and the number texts of every consequence view.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/analyse/folgen/bericht.hpp"
#include "ortval-plan/src/daten/analyse/folgen/state.hpp"

namespace ortval::folgen {

using analyse::folgen::ChangeFlags;
using analyse::folgen::Signed;
using analyse::folgen::State;

// `prior` and `current` are never both absent; the change marks are set only when both are present.
struct WallConsequence {
  std::string key;                      // the wall's identity token, its key in `results`
  std::shared_ptr<const Signed> prior;  // none before the first confirmation
  std::optional<State> current;         // none when the wall no longer exists
  bool calculated{};                    // body and figures computed anew
  bool repriced{};                      // confirmed figures reused, positions priced again
  ChangeFlags change;
};

// "Entfernt", "Erstprüfung", "Fläche geändert", "Menge geändert", "Geometrie geändert", "Preis geändert",
// "Unverändert" or "Bezug geändert", first rule that applies.
std::string consequence_status(const WallConsequence& entry);
// The wall needs a look: not both states absent, and not both present and equal.
bool consequence_differs(const WallConsequence& entry);
// `current` when present, else the confirmed state.
const State& consequence_state(const WallConsequence& entry);

// Changed entries first, then by wall id, an existing wall before a removed one; stable otherwise.
void order_wall_consequences(std::vector<WallConsequence>& entries);

struct ConsequenceCounts {
  std::size_t to_check{};
  std::size_t recomputed{};
  std::size_t reused{};
  friend bool operator==(const ConsequenceCounts&, const ConsequenceCounts&) = default;
};
ConsequenceCounts count_consequences(std::span<const WallConsequence> entries);

// Exactly `places` decimals with a decimal comma; values that round to zero are written without a sign.
std::string format_decimal_comma(double value, unsigned places);
// Metres as millimetres, two decimals at most, trailing zeros and a bare comma dropped.
std::string format_millimetres(double metres);
std::string format_axis_point(double x, double y);
// The walls joined at end A (0) or B (1) as "#id, #id", or "frei".
std::string format_end_joins(const State& state, int end);
std::string format_line_quantity(const raeume::kosten::Position& position);
std::string format_line_amount(const raeume::kosten::Position& position);

}  // namespace ortval::folgen
