#pragma once
// The content checks of stored results: each result kind's grids, cell counts and hourly series fit together.
// They sit beside the study check, which runs them on every study read or saved, and the calculations run
// them before a result becomes a record.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::model {

inline constexpr const char* text_incomplete = "Ergebnis unvollständig / Risultato incompleto";

// The most cells a hygrothermal grid holds, per axis and in all: what a run may be given and what its outcome
// may carry.
inline constexpr std::uint64_t max_hygro_grid_cells = 120000;

// The member of an object value, or none when the value is no object or lacks it.
const grundlage::json::Value* document_member(const grundlage::json::Value& o, std::string_view key);

// A number of any of the JSON number kinds as a double, or none.
std::optional<double> document_number(const grundlage::json::Value& v);

// The cell counts along X, Y, Z of a grid document: one less than the nodes of each "axes" entry, 0 where an
// entry is missing or no array.
std::array<std::uint64_t, 3> grid_cells_from_axes(const grundlage::json::Value& document);

// The grid, the echoed input and the frames of a hygrothermal outcome fit together.
grundlage::Result<void> check_hygro_outcome(const records::Outcome& o);

// The plausibility of a result: grids, cell counts and hourly series that fit together; Hygro results by
// the checks of the external run's outcome.
grundlage::Result<void> check_result_complete(const records::Output& result);

}  // namespace studie::model
