#pragma once
// Profile bodies placed in absolute height: the storey of a body's sketch and the base elevation above
// project zero, and whether a body's placement differs between two models.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/projekt/book.hpp"

namespace ortval::bezug {

struct BodyPlacement {
  std::size_t storey{};
  geometriekern::Motion motion;
  double base{};  // storey elevation + the form's base, metres
  geometriekern::Profile shape;
};

struct SketchStorey {
  std::size_t storey{};
  double elevation{};  // 0 without a house
};

grundlage::Result<SketchStorey> resolve_sketch_storey(const projekt::Book& model, const profil::Drawing& sketch);
grundlage::Result<BodyPlacement> resolve_body_placement(const projekt::Book& model, const std::string& name);

// Resolved in exactly one model, or resolved in both with another storey or base (NaN always differs).
bool body_placement_changed(const projekt::Book& a, const projekt::Book& b, const std::string& name);
bool any_body_placement_changed(const projekt::Book& a, const projekt::Book& b, const std::vector<std::string>& names,
                                const std::optional<std::string>& further);

}  // namespace ortval::bezug
