#pragma once
// Two reference models compared element by element in project coordinates: what is new, removed, moved or
// turned, reshaped, retyped or changed in a listed property, within the project's tolerance.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ortval-plan/src/daten/referenzen/modell/reference_model.hpp"
#include "ortval-plan/src/daten/referenzen/references.hpp"

namespace ortval::referenzen {

namespace change {
inline constexpr std::uint8_t New = 0x01;  // "Neu"
inline constexpr std::uint8_t Removed = 0x02;
inline constexpr std::uint8_t Moved = 0x04;
inline constexpr std::uint8_t Reshaped = 0x08;
inline constexpr std::uint8_t Retyped = 0x10;
inline constexpr std::uint8_t Revalued = 0x20;
inline constexpr std::uint8_t NoMesh = 0x40;
}  // namespace change
using ChangeFlags = std::uint8_t;
using DifferenceFlags = ChangeFlags;

struct ComparisonRow {
  std::string key;
  std::string label;
  std::vector<std::string> notes;  // shape, position, type, properties
  Vec3 offset{};                   // B minus A in project coordinates, metres
  ChangeFlags changes{};
  friend bool operator==(const ComparisonRow&, const ComparisonRow&) = default;
};

// The names of the set flags in bit order joined by " · " ("Neu · Ohne Netz"); "Gleich" without one. Bit
// 0x80 is unused.
std::string difference_label(DifferenceFlags changes);

// Rows for the union of the keys, most telling first. Never fails.
std::vector<ComparisonRow> compare_reference_models(const ReferenceModel& a, const ReferenceModel& b,
                                                    const References& references);

// Recomputes the rows (empty unless both models are loaded) and keeps the selection while its key is an
// element of A or B; otherwise the first row is selected and isolate is switched off.
void refresh_comparison(const References& references,
                        const std::array<std::optional<ReferenceModel>, 2>& models,
                        std::vector<ComparisonRow>& rows, std::string& selected_key, bool& isolate);

// A value as the notes show it: a length in millimetres with two decimals and " mm", another number with
// five decimals, both with a decimal comma, a text unchanged; "–" for none.
std::string property_value_text(const PropertyValue* value);

struct IdsFinding {
  std::string element;  // empty: about the rule as a whole
  std::string text;
  friend bool operator==(const IdsFinding&, const IdsFinding&) = default;
};
struct IdsCheckResult {
  std::size_t checks{};
  std::vector<IdsFinding> findings;  // at most 5,000
};

// The rules tested against one loaded model: version, presence of the class, and every need of every
// element of the class. Never fails.
IdsCheckResult check_rules_against_model(const ReferenceModel& model, const std::vector<Rule>& rules);

// One direction of the vertex test: every point of p within t of a point of q (hash grid of cell t).
bool points_covered(const std::vector<Vec3>& p, const std::vector<Vec3>& q, double t);

}  // namespace ortval::referenzen
