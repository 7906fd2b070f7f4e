/*
 * Checks the model name kept with a body's order: none passes, one over 200 bytes or with control
 * characters fails.
 */
#include "ortval-plan/src/daten/profil/koerper.hpp"

#include "Grundlage/text/typed_name.hpp"

namespace ortval::profil::koerper {

grundlage::Result<void> check_origin_model(const Origin& origin) {
  if (origin.model &&
      (origin.model->size() > 200 || !grundlage::text::free_of_control_characters(*origin.model)))
    return grundlage::fail("Modellkennung ungültig.");
  return {};
}

}  // namespace ortval::profil::koerper
