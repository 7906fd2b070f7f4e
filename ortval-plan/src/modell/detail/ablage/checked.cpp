/*
 * Runs the geometry layout as a gate in front of the store call: a refusal returns before anything
 * is written, so it cannot leave a half-stored detail.
 */
#include "ortval-plan/src/modell/detail/ablage/checked.hpp"

#include <optional>
#include <utility>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"

namespace ortval::detail {

grundlage::Result<void> check_detail_against_model(projekt::Book& book, const Basis& basis,
                                                   const Spec& spec) {
  if (auto fits = layout_detail_geometry(spec, basis); !fits) return fits;
  store_detail_spec(book, basis, spec);
  return {};
}

}  // namespace ortval::detail
