#pragma once
// Profile bodies placed in absolute height: the storey of a body's sketch and the base elevation above
// project zero, and whether a body's placement differs between two models.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <variant>

#include "Geometriekern/src/verschneiden/solid.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/profil/koerper.hpp"
#include "ortval-plan/src/daten/profil/skizze.hpp"
#include "ortval-plan/src/daten/profilbau/modell.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"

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

// The storey of a sketch: the first whose identity token equals its floor; none when none does.
std::optional<std::size_t> sketch_storey(const projekt::Book& model, const profil::Drawing& sketch);

grundlage::Result<SketchStorey> resolve_sketch_storey(const projekt::Book& model,
                                                      const profil::Drawing& sketch);
// The project height of the sketch's storey floor; the refusal of `resolve_sketch_storey` when it is gone.
grundlage::Result<double> sketch_elevation(const projekt::Book& model, const profil::Drawing& sketch);
grundlage::Result<BodyPlacement> resolve_body_placement(const projekt::Book& model, const std::string& name);

// A placement refusal (its message) or the solid builder's own failure, passed on unchanged.
using PlacementFailure = std::variant<grundlage::Message, geometriekern::BodyError>;
template <class T>
using PlacementResult = std::expected<T, PlacementFailure>;

// The body's solid as its form builds it (standing on the form's own base), with the storey of its sketch
// and that storey's elevation; the solid builder's message is passed on unchanged.
struct StoreySolid {
  std::size_t storey{};
  double elevation{};
  profilbau::BodySolid solid;
};
grundlage::Result<StoreySolid> place_body_solid(const projekt::Book& model, const profil::Body& body);

// In the order of the names: each body's placement and its solid at that absolute base; the first failure
// ends the collection.
struct PlacedSolid {
  std::string name;
  BodyPlacement placement;
  geometriekern::Solid solid;
};
PlacementResult<std::vector<PlacedSolid>> build_placed_solids(const projekt::Book& model,
                                                              const std::vector<std::string>& names);

// Resolved in exactly one model, or resolved in both with another storey or base (NaN always differs).
bool body_placement_changed(const projekt::Book& a, const projekt::Book& b, const std::string& name);
bool any_body_placement_changed(const projekt::Book& a, const projekt::Book& b,
                                const std::vector<std::string>& names,
                                const std::optional<std::string>& further);

}  // namespace ortval::bezug
