#pragma once
// The review draft of one detail: it keeps a snapshot of the whole project, so it needs every section.
#include <optional>
#include <string>
#include <utility>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"

namespace ortval::detail {

// One detail under review, in memory only. `current` starts equal to `base`.
struct DetailDraft {
  projekt::Book snapshot;  // the project when the draft was made
  Basis basis;
  std::string request, reason, check;
  std::string error;  // shown in the review and returned by the adoption when set
  std::optional<PlateContext> plate;
  Spec base;
  Spec current;
  std::optional<Spec> suggested;  // the model's proposal as it arrived
  bool ai{};
  bool edited{};
  // Impact sound insulation and screed in mm that an order on the floor build-up asks for; none otherwise.
  std::optional<std::pair<float, float>> floor_target;
};

// A fresh draft for `basis`: a snapshot of the project, base and current the effective detail.
DetailDraft make_detail_draft(const projekt::Book& book, const Basis& basis);

}  // namespace ortval::detail
