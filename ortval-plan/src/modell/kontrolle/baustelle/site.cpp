/*
 * Helpers without state of their own: one derives a GlobalId from model data, the other builds an
 * issue in a local variable and appends it to the caller's list only once it is complete.
 */
#include "ortval-plan/src/modell/kontrolle/baustelle/site.hpp"

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"

namespace ortval::kontrolle {
std::string element_guid(const projekt::Book& model, std::uint32_t number, std::string_view ifc_class) {
  return ifc::stable_global_id(
      model.meta.uid, ifc_class, identitaet::identity_token_u32(model.identities, "item", number));
}

// Not idempotent: each call draws two new guids, one for the topic and one for its view, so a
// repeated call for the same element appends a second topic.
void add_door_check_topic(referenzen::References& references, std::string_view element) {
  referenzen::Issue issue;
  issue.id = referenzen::new_bcf_guid();
  issue.view = referenzen::new_bcf_guid();
  issue.title = "Tür am Hof · Anschlag klären";
  issue.description = "Öffnungsrichtung vor Ort mit dem Möblierungsplan abgleichen.";
  issue.status = "Open";
  issue.author = "Musterbüro";
  issue.date = referenzen::utc_timestamp_text();
  issue.ids = {std::string(element)};
  issue.camera = referenzen::Camera{{6, -4, 12}, {0, 0, -1}, {0, 1, 0}, 10};
  references.issues.push_back(std::move(issue));
}

}  // namespace ortval::kontrolle
