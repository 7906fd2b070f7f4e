/*
 * Validates a height reference step by step and returns the first failure as a message for the
 * user. Storey names and plane labels are compared in lower case and share one name space. The
 * storey names therefore have to be collected completely before the first plane is looked at.
 */
#include "ortval-plan/src/modell/gebaeude/bezug/datum.hpp"

#include <cmath>
#include <set>

#include "Grundlage/text/plain_text.hpp"
#include "ortval-plan/src/daten/gebaeude/names.hpp"

namespace ortval::bezug {

std::string fold_case(std::string_view text) {
  return grundlage::text::full_lower(text);
}

grundlage::Result<void> check_datum(const gebaeude::Datum& datum, std::size_t storeys) {
  using grundlage::fail;
  // A house without storeys fails here for any ground index. The negated range test also refuses a
  // NaN offset.
  if (datum.ground >= storeys || !(std::abs(datum.offset) <= 10000.0))
    return fail("Erdgeschoss oder Höhenbezug außerhalb des Gebäudes.");
  if (datum.names.size() > storeys)
    return fail("Geschossbezeichnung prüfen. Maximal 24 Zeichen ohne Zeilenumbruch verwenden.");
  for (const auto& [n, name] : datum.names)
    if (n >= storeys || !is_plain_label(name, 24))
      return fail("Geschossbezeichnung prüfen. Maximal 24 Zeichen ohne Zeilenumbruch verwenden.");
  if (datum.planes.size() > 4096) return fail("Zu viele Bezugsebenen.");
  std::set<std::string> names;
  for (std::size_t n = 0; n < storeys; ++n) {
    std::string folded = fold_case(gebaeude::datum_storey_name(datum, n));
    // The name is the one datum_storey_name gives for the storey, compared after folding. With
    // ground 1, a storey 0 called "Eg" folds to "eg" and is refused even though no other storey
    // has that name.
    if (!names.insert(folded).second || (n != datum.ground && folded == "eg"))
      return fail("Jedes Geschoss braucht einen eindeutigen Namen. EG bezeichnet das Erdgeschoss.");
  }
  std::set<std::string> labels;
  for (const gebaeude::Plane& p : datum.planes) {
    std::string folded = fold_case(p.label);
    bool bad = !is_plain_label(p.label, 36) || (p.anchor && *p.anchor >= storeys) ||
               !(std::abs(p.offset) <= 100000.0) || names.contains(folded) || !labels.insert(folded).second;
    if (bad)
      return fail(
          "Name, Höhe oder Geschossbezug der Arbeitsebene prüfen. Jeder Name darf nur einmal vorkommen.");
  }
  return {};
}

}  // namespace ortval::bezug
