/*
 * Puts lengths, areas, volumes, angles, body motions and geometry errors into German text for
 * captions, messages and exports. The number helpers share format_trimmed_decimal and differ in
 * places and unit; format_body_motion_summary is composed from them, and describe_geometry_error
 * turns error codes into sentences for the user.
 */
#include "ortval-plan/src/daten/profilbau/texte.hpp"

#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace ortval::profilbau {
namespace {

using profil::skizze::format_trimmed_decimal;

// Edges count from 0 in the error and from 1 in the message: edge 2 reads as "3", and an error
// without an edge as "1".
std::string edge_number(const geometriekern::BodyError& e) {
  return std::to_string(static_cast<std::uint64_t>(e.edge.value_or(0)) + 1);
}

}  // namespace

std::string format_metres(double value) {
  return format_trimmed_decimal(value, 5) + " m";
}
std::string format_square_metres(double value) {
  return format_trimmed_decimal(value, 6) + " m²";
}
std::string format_cubic_metres(double value) {
  return format_trimmed_decimal(value, 6) + " m³";
}
// The factor is 180/π, so π/2 gives 90. The degree sign is left to the caller, unlike the units of
// the functions above.
std::string format_degrees(double radians) {
  return format_trimmed_decimal(radians * 57.29577951308232, 5);
}

std::string format_body_motion_summary(const geometriekern::Form& form) {
  // The base height ends the text of every motion, so it is built once ahead of the branches.
  const std::string uk = " · UK " + format_metres(form.base);
  if (const auto* e = std::get_if<geometriekern::Extrude>(&form.motion))
    return "Höhe " + format_metres(e->height) + " · seitlich X " + format_metres(e->offset.x) + " / Y " +
           format_metres(e->offset.y) + uk;
  if (const auto* r = std::get_if<geometriekern::Revolve>(&form.motion))
    return "Achse " + format_metres(r->axis.x) + " / " + format_metres(r->axis.y) + " · innen " +
           format_metres(r->inner) + " · Start " + format_degrees(r->start) + "° · Bogen " +
           format_degrees(r->angle) + "°" + uk;
  // With extrusion and revolution ruled out, a sweep remains. std::get throws on another
  // alternative, so a new motion needs its own branch above this line.
  const auto& s = std::get<geometriekern::Sweep>(form.motion);
  return "Versatz " + format_metres(s.offset) + uk;
}

std::string describe_geometry_error(const geometriekern::BodyError& e) {
  using C = geometriekern::BodyErrorCode;
  // A profile error passes its nested cause on when there is one, and three guide errors name the
  // edge. A code without its own case gets the default text about linked bodies, so a new code
  // needs a case here to be explained.
  switch (e.code) {
    case C::Profile:
      return e.profile ? "Profil prüfen. " + profil::skizze::describe_profile_error(*e.profile)
                       : "Profil prüfen.";
    case C::Dimensions:
      return "Die Maße liegen außerhalb des gültigen Bereichs. Höhe und Weg müssen positiv sein. Den "
             "Drehwinkel zwischen −360° und 360° wählen.";
    case C::Axis:
      return "Einen positiven Innenradius und eine gültige Achse verwenden. Das Profil muss außerhalb der "
             "Achse liegen.";
    case C::GuideMissing:
      return "Für eine Führung braucht es einen offenen Leitweg aus Linien und Kreisbögen.";
    case C::GuideUnused:
      return "Nur die Profilführung verwendet einen Leitweg.";
    case C::GuideClosed:
      return "Der Leitweg muss offen sein.";
    case C::GuideEdge:
      return "Kante " + edge_number(e) + " im Leitweg ersetzen. Hier sind Linien und Kreisbögen möglich.";
    case C::GuideKink:
      return "Vor Kante " + edge_number(e) + " fehlt ein tangentialer Anschluss. Den Übergang abrunden.";
    case C::GuideArc:
      return "Im Bogen " + edge_number(e) +
             " reicht der Innenradius für diesen Querschnitt und Versatz nicht aus.";
    case C::GuideOverlap:
      return "Das Profil würde sich entlang der Führung überschneiden. Breite und Lage des Wegs prüfen.";
    case C::GuideEmpty:
      return "Ein vollständiges Profil und einen Weg mit Länge angeben.";
    case C::TooManyPieces:
      return "Für die gewählte Auflösung entsteht eine zu umfangreiche Oberfläche. Auflösung oder "
             "Querschnitt "
             "anpassen.";
    case C::Ambiguous:
      return "Schnitt an dieser Stelle nicht eindeutig. Lage geringfügig ändern und das Profil prüfen.";
    case C::NotClosed:
      return "Die Oberfläche konnte nicht geschlossen werden. Feinere Auflösung wählen oder die Kontur "
             "prüfen.";
    default:
      // Boolean and section faults reach here only when a link caller passes them on unread.
      return "Die Geometrie der Verknüpfung ist nicht auswertbar. Die beteiligten Körper prüfen.";
  }
}

}  // namespace ortval::profilbau
