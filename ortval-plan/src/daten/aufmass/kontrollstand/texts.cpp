/*
 * Turns the counts, statuses and numbers of a control state into the German texts shown for it.
 * Label and hint go through the counts in a fixed order of precedence, where the first match
 * decides, while the next step looks at a single row. The number functions all end in
 * decimal_comma and keep no state.
 */
#include "ortval-plan/src/daten/aufmass/kontrollstand/texts.hpp"

#include <cmath>

#include "Grundlage/text/decimal.hpp"

namespace ortval::aufmass::kontrollstand {
namespace {

// The same threshold as in is_confirmable, without its blocking counts. The caller has to rule out
// zero tests first, because 0 >= 0 would count as reached.
bool coverage_reached(const Counts& c, ObservationRole role) {
  if (role == ObservationRole::fabrication) return c.matching == c.tests;
  return c.matching * 100 >= c.tests * 95;
}

}  // namespace

std::string control_state_label(const ControlState& s) {
  const Counts& c = s.count;
  const bool receipted = s.last.has_value();
  // Once a receipt exists, a blocked state reads as outdated rather than as not confirmable.
  if (c.tests == 0 || c.not_ready > 0 || c.retired > 0)
    return receipted ? "Prüfstand veraltet" : "Nicht freigabefähig";
  const bool reached = coverage_reached(c, s.part.role);
  // "Bestätigt" appears under the same conditions as is_confirmed; the threshold has to hold as
  // well as the fingerprint.
  if (receipted) return reached && s.last->fingerprint == s.fingerprint ? "Bestätigt" : "Prüfstand veraltet";
  return reached ? "Prüfbar" : "Nicht freigabefähig";
}

std::string control_coverage_text(const Counts& c) {
  // Also guards the division below. 2 of 3 shows as 66,667 %, 19 of 20 as 95 %.
  if (c.tests == 0) return "Keine Kontrollmaße";
  return std::to_string(c.matching) + " von " + std::to_string(c.tests) + "    ·    " +
         format_mm_number(static_cast<double>(c.matching) * 100 / static_cast<double>(c.tests)) + " %";
}

std::string control_hint_text(const ControlState& s, ObservationRole role) {
  const Counts& c = s.count;
  const bool fabrication = role == ObservationRole::fabrication;
  // Retired evidence is asked about before the number of tests: a selection with nothing but
  // retired rows has zero tests and would otherwise be told that no control exists.
  if (c.retired == 1)
    return "Den verwendeten oder verworfenen Beleg durch eine unabhängige Messung ersetzen.";
  if (c.retired > 1)
    return "Unabhängig nachmessen. " + std::to_string(c.retired) +
           " verwendete oder verworfene Belege ersetzen.";
  if (c.tests == 0) return "Keine unabhängige Kontrolle vorhanden.";
  if (c.not_ready == 1)
    return fabrication ? "Ein Vor-Ort-Nachweis fehlt." : "Eine Kontrolle fehlt oder ist unsicher.";
  if (c.not_ready > 1)
    return fabrication ? "Vor-Ort-Nachweis für " + std::to_string(c.not_ready) + " Maße offen."
                       : std::to_string(c.not_ready) + " Kontrollen fehlen oder sind unsicher.";
  // Reached only when no row is retired or not ready. 9 of 10 gives 900 < 950 and misses the
  // target; 19 of 20 reaches it and leaves one deviation for the sentences below.
  if (c.matching * 100 < c.tests * 95)
    return c.above == 1
               ? "Das 95-%-Ziel ist verfehlt. Ein Maß liegt außerhalb."
               : "Das 95-%-Ziel ist verfehlt. " + std::to_string(c.above) + " Maße liegen außerhalb.";
  if (c.above == 1) return "95-%-Ziel erreicht. Eine Abweichung nachmessen.";
  if (c.above > 1)
    return "95-%-Ziel erreicht. " + std::to_string(c.above) + " Abweichungen bleiben einzeln nachzumessen.";
  return fabrication ? "Alle Vor-Ort-Vermerke liegen vor. Maße einzeln prüfen."
                     : "Alle Kontrollmaße liegen im Zielbereich.";
}

std::string format_mm_number(double value) {
  return grundlage::text::decimal_comma(value, 3, grundlage::text::Zeros::trim);
}

std::string format_mm_or_dash(const std::optional<double>& value) {
  return value ? format_mm_number(*value) + " mm" : "\u2013";
}

std::string format_optional_mm(const std::optional<double>& value) {
  if (!value) return "offen";
  double v = *value;
  // Rounded at the tenth first, so an exact half goes up in magnitude rather than to the binary neighbour.
  if (std::isfinite(v) && std::abs(v) * 10 < 9e15) v = std::round(v * 10) / 10 + 0.0;
  return grundlage::text::decimal_comma(v, 1) + " mm";
}

std::string format_point_m(double x, double y, double z) {
  return format_mm_number(x) + " / " + format_mm_number(y) + " / " + format_mm_number(z);
}

std::string control_next_step(const ControlEntry& row) {
  // A doubled or moved row can still carry the status in_target, so both are asked before the
  // switch; otherwise the text would say that no new measurement is needed.
  if (row.duplicate)
    return "Diese Endpunkte sind mehrfach belegt. Ein eigenes Kontrollmaß an einer anderen Stelle aufnehmen.";
  const ControlStatus s = row.status;
  const bool retired = s == ControlStatus::used_for_adjustment || s == ControlStatus::evidence_rejected;
  // For retired evidence the advice to replace it takes precedence, since measuring the new
  // position would not make the old evidence independent.
  if (row.moved && !retired)
    return "Die Strecke hat ihre Lage geändert. Erneut messen und im Feldbuch die neue Lage bestätigen.";
  // Lists the statuses without a default, so compilers can warn about a new one that has no
  // sentence.
  switch (s) {
    case ControlStatus::scaling_only:
      return "Dieser Bezug dient nur zur Skalierung. Er zählt nicht zur unabhängigen Kontrolle.";
    case ControlStatus::in_target:
      return "Keine Nachmessung aus dieser Stichprobe erforderlich.";
    case ControlStatus::check_position:
      return "Die Strecke liegt jetzt an einer anderen Stelle. Diese Lage neu messen.";
    case ControlStatus::measure_again:
      return "Strecke und Bezugspunkte vor Ort nachmessen. Falls nötig das Modell anpassen und unabhängig "
             "erneut prüfen.";
    case ControlStatus::check_uncertainty:
      return "Die Unsicherheit überschreitet das Ziel. Die Strecke genauer messen.";
    case ControlStatus::scale_missing:
      return "Zuerst einen eigenen Maßstab in derselben Messgruppe festlegen.";
    case ControlStatus::reference_missing:
      return "Das Bauteil fehlt oder wurde ersetzt. Die alte Kennung nicht auf ein neues Objekt übertragen.";
    case ControlStatus::check_on_site:
      return "Dieses Maß vor Ort separat mit Bandmaß oder Laser prüfen und einen eigenen Prüfvermerk "
             "dokumentieren.";
    case ControlStatus::check_evidence:
      return "Originalaufnahme unter Aufnahmen prüfen. Keine Bestätigung mit fehlendem Beleg.";
    case ControlStatus::used_for_adjustment:
    case ControlStatus::evidence_rejected:
      return "Mit einem neuen Beleg unabhängig nachmessen. Den bisherigen Beleg im Bauteilverlauf "
             "aufbewahren.";
    case ControlStatus::check_sight:
      return "Endpunkte in der Bildfolge identifizieren und vor Ort nachmessen.";
    case ControlStatus::documented_on_site:
      return "Vor-Ort-Vermerk mit dem Original prüfen. Die Fertigung benötigt eine eigene Fachfreigabe.";
  }
  // Reached only by a value outside the listed statuses, which gives an empty text.
  return {};
}

}  // namespace ortval::aufmass::kontrollstand
