#include "ortval-plan/src/aufmass/kontrollstand/texts.hpp"

#include "Grundlage/text/decimal.hpp"

namespace ortval::aufmass::kontrollstand {
namespace {

bool coverage_reached(const Counts& c, ObservationRole role) {
  if (role == ObservationRole::fabrication) return c.matching == c.tests;
  return c.matching * 100 >= c.tests * 95;
}

}  // namespace

std::string control_state_label(const ControlState& s) {
  const Counts& c = s.count;
  const bool receipted = s.last.has_value();
  if (c.tests == 0 || c.not_ready > 0 || c.retired > 0)
    return receipted ? "Prüfstand veraltet" : "Nicht freigabefähig";
  const bool reached = coverage_reached(c, s.part.role);
  if (receipted) return reached && s.last->fingerprint == s.fingerprint ? "Bestätigt" : "Prüfstand veraltet";
  return reached ? "Prüfbar" : "Nicht freigabefähig";
}

std::string control_coverage_text(const Counts& c) {
  if (c.tests == 0) return "Keine Kontrollmaße";
  return std::to_string(c.matching) + " von " + std::to_string(c.tests) + "    ·    " +
         format_mm_number(static_cast<double>(c.matching) * 100 / static_cast<double>(c.tests)) + " %";
}

std::string control_hint_text(const ControlState& s, ObservationRole role) {
  const Counts& c = s.count;
  const bool fabrication = role == ObservationRole::fabrication;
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

std::string format_point_m(double x, double y, double z) {
  return format_mm_number(x) + " / " + format_mm_number(y) + " / " + format_mm_number(z);
}

}  // namespace ortval::aufmass::kontrollstand
