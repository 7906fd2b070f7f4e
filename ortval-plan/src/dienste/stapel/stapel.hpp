#pragma once
// Arranging the storeys of the house as one reviewed operation: insert an empty storey, move a storey to
// another position, or remove one. The whole consequence is computed on copies (meant for a worker
// thread) and comes back as a proposal with the complete new state, a comparison of every storey and the
// notes on what else changes; the open project is never touched here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::stapel {

using gebaeude::House;
using gebaeude::Items;

inline constexpr std::size_t kMaxStackStoreys = 512;

enum class StoreyOrderKind : std::uint8_t { insert = 0, move = 1, remove = 2 };

struct StoreyOrder {
  std::string name;      // insert only; blank: the automatic name
  std::size_t source{};  // insert: slab outline and build-up come from it; move, remove: the storey itself
  std::size_t target{};  // final position from the bottom (insert, move)
  double clear{};        // insert: clear height, metres
  StoreyOrderKind kind{StoreyOrderKind::insert};
  friend bool operator==(const StoreyOrder&, const StoreyOrder&) = default;
};

// One entry per storey of the new stack, bottom first: the old storey that lands there, none for the new one.
using StoreyPlan = std::vector<std::optional<std::size_t>>;
// One entry per old storey: its new position, none when it is removed.
using PositionMap = std::vector<std::optional<std::size_t>>;

struct StackRow {
  std::optional<double> delta;  // new minus old elevation, metres; none for a new or removed storey
  std::string before;           // "Neu" for the new storey
  std::string after;            // "Entfällt" for the removed storey
  std::size_t objects{};
  bool changed{};
};

struct StackState {
  Items items;
  projekt::Book model;
};

struct StackProposal {
  StackState before;
  StackState after;
  std::string summary;
  std::vector<StackRow> rows;  // top storey first
  std::vector<std::string> notes;
  std::string action;  // the accept button's label
  bool destructive{};
};

// Empty name, the active storey as source, target 0, its clear height, insert.
StoreyOrder default_storey_order(const House& house);

grundlage::Result<StoreyPlan> plan_storey_stack(const StoreyOrder& order, const House& house);

// Every old storey's new position; an old storey placed twice is refused.
grundlage::Result<PositionMap> position_map(const StoreyPlan& plan, std::size_t old_count);

grundlage::Result<StackProposal> arrange_storey_stack(Items working, projekt::Book model, StoreyOrder order);

// "<label> · <elevation>", e.g. "1. OG · +2,950 m".
std::string storey_caption(const House& house, std::size_t n);

// "+300 mm", "±0 mm" below 1e-8 m, "–" without a value.
std::string format_delta_mm(const std::optional<double>& metres);

}  // namespace ortval::stapel
