/*
 * Makes the names under which storeys and items appear. A storey's label is its name in the datum
 * or, without one, a name built from its distance to the ground storey. Message labels and
 * prefixes take the same path, so their fallback is the short German form.
 */
#include "ortval-plan/src/daten/gebaeude/names.hpp"

#include <cstdio>

namespace ortval::gebaeude {

std::string default_storey_name(std::size_t n, std::size_t ground, int language, bool long_form) {
  if (n == ground) {
    switch (language) {
      case italian:
        return "Piano terra";
      case english:
        return "Ground floor";
      case french:
        return "Rez-de-chaussée";
      default:
        return long_form ? "Erdgeschoss" : "EG";
    }
  }
  // The ground storey has already returned, so the distance is at least 1. Subtracting the smaller
  // from the larger keeps the unsigned result from wrapping: storey 0 with ground 2 gives 2, "2.
  // UG".
  bool above = n > ground;
  std::string d = std::to_string(above ? n - ground : ground - n);
  switch (language) {
    case italian:
      return (above ? "Piano " : "Interrato ") + d;
    case english:
      return (above ? "Level " : "Basement ") + d;
    case french:
      return (above ? "Étage " : "Sous-sol ") + d;
    default:
      if (long_form) return d + (above ? ". Obergeschoss" : ". Untergeschoss");
      return d + (above ? ". OG" : ". UG");
  }
}

std::string datum_storey_name(const Datum& datum, std::size_t n) {
  // A stored name is returned as it stands, even an empty one.
  if (auto it = datum.names.find(n); it != datum.names.end()) return it->second;
  return default_storey_name(n, datum.ground, german, false);
}

std::string storey_label_for_messages(const House& house, std::size_t n) {
  return datum_storey_name(house.datum, n);
}

std::string prefix_storey_label(const House& house, std::size_t n, std::string_view message) {
  return storey_label_for_messages(house, n) + " · " + std::string(message);
}

std::string component_label(const Item& item) {
  // Circles, dimensions, lights and air outlets share "M", so the letter alone does not tell them
  // apart.
  const char* letter = item.kind == Kind::wall     ? "W"
                       : item.kind == Kind::line   ? "L"
                       : item.kind == Kind::door   ? "T"
                       : item.kind == Kind::window ? "F"
                                                   : "M";
  // The longest label needs 13 bytes: letter, dash, ten digits of a 32-bit id and the end mark.
  // Ids above 99 are not cut: 123 gives "W-123".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s-%02u", letter, item.id);
  return buf;
}

std::string_view kind_word(Kind kind) {
  switch (kind) {
    case Kind::wall:
      return "Wand";
    case Kind::line:
      return "Linie";
    case Kind::circle:
      return "Kreis";
    case Kind::door:
      return "Tür";
    case Kind::window:
      return "Fenster";
    case Kind::dim:
      return "Maß";
    case Kind::light:
      return "Leuchte";
    case Kind::air:
      return "Luftauslass";
  }
  // Reached only by a value outside the listed kinds.
  return "Wand";
}

}  // namespace ortval::gebaeude
