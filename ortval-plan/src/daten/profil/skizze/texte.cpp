/*
 * Supplies the German texts for kernel faults, edge names and numbers, and the geometry of the
 * example niche. A fault's text joins the places it names, worded by edge_label, with a message
 * looked up by the fault's code. Lengths in millimetres go through the same trimming as other
 * decimals.
 */
#include <algorithm>
#include <array>

#include "Geometriekern/src/profil/profil.hpp"
#include "Grundlage/text/decimal.hpp"
#include "ortval-plan/src/daten/profil/skizze/entwurf.hpp"

namespace ortval::profil::skizze {
namespace {

// Indexed by the numeric value of the kernel's fault code, so the order here must follow that
// enumeration. The last entry also serves codes beyond the table.
constexpr std::array<const char*, 13> kProfileMessages = {
    "Punkt außerhalb des zulässigen Zeichenbereichs.",
    "Zuerst einen Startpunkt und die erste Kante setzen.",
    "Die Kontur ist offen. Zum Anfang weiterzeichnen oder mit einer Linie schließen.",
    "Die Kante ist zu kurz. Endpunkt versetzen.",
    "Kreisbogen braucht drei verschiedene Punkte außerhalb einer Geraden.",
    "Richtungswechsel läuft zurück. Anschluss oder Splinegriff prüfen.",
    "Kanten schneiden sich. Die Kontur muss sich ohne Kreuzung schließen.",
    "Zwei Ränder berühren sich oder liegen weniger als 0,001 mm auseinander.",
    "Der Abstand ist numerisch nicht sicher prüfbar. Die Kanten weiter trennen.",
    "Geschlossene Kontur ohne ausreichende Fläche.",
    "Die Öffnung liegt außerhalb des Profils.",
    "Eine Öffnung liegt in einer anderen. Inseln separat zeichnen.",
    "Profil zu umfangreich für die Prüfung. Abschnitte getrennt prüfen.",
};

}  // namespace

// Contours and edges count from 0 inside, but edges are shown from 1: (0, 2) reads "Außenrand ·
// Kante 3". Contour 0 is the outside, so hole numbers need no shift.
std::string edge_label(std::uint32_t contour, std::uint32_t edge) {
  std::string name = contour == 0 ? "Außenrand" : "Öffnung " + std::to_string(contour);
  // Widened before adding 1, so the largest 32-bit index does not wrap to 0.
  return name + " · Kante " + std::to_string(static_cast<std::uint64_t>(edge) + 1);
}

std::string describe_profile_error(const geometriekern::ProfileError& error) {
  const auto code = static_cast<std::size_t>(error.code);
  std::string message = code < kProfileMessages.size() ? kProfileMessages[code] : kProfileMessages[12];
  if (!error.at) return message;
  std::string place = edge_label(error.at->ring, error.at->edge);
  // A fault that names the same edge twice mentions it once.
  if (error.also && *error.also != *error.at)
    place += " und " + edge_label(error.also->ring, error.also->edge);
  return place + ". " + message;
}

std::string format_trimmed_decimal(double value, unsigned n) {
  // Callers pass 2 to 8; beyond what a double carries the digits are noise anyway.
  const int places = static_cast<int>(std::min(n, 340u));
  return grundlage::text::decimal_comma(value, places, grundlage::text::Zeros::trim);
}

// 1.25 m gives "1250" and 0.0005 m gives "0,5".
std::string format_mm(double metres) {
  return format_trimmed_decimal(metres * 1000, 3);
}

geometriekern::Profile example_niche_profile() {
  using geometriekern::Arc;
  using geometriekern::Cubic;
  using geometriekern::Line;
  geometriekern::Profile p;
  p.outside.start = {0, 0};
  // Each edge begins at the previous end, and the last returns exactly to the start, which closes
  // the outline. The arc from (6, 2) through (7, 3) to (6, 4) is a half circle of radius 1 bulging
  // outwards. The spline from (4, 5) to (2, 5) has both handles at y = 6 and so peaks at y = 5.75.
  p.outside.edges = {Line{{6, 0}},
                     Line{{6, 2}},
                     Arc{{7, 3}, {6, 4}},
                     Line{{6, 5}},
                     Line{{4, 5}},
                     Cubic{{10.0 / 3, 6}, {8.0 / 3, 6}, {2, 5}},
                     Line{{2, 4.4}},
                     Line{{1, 4.4}},
                     Line{{1, 5}},
                     Line{{0, 5}},
                     Line{{0, 0}}};
  // A fixed valid circle: the kernel cannot refuse it.
  p.holes.push_back(*geometriekern::profil::make_circle_path(2, 2, 0.65));
  return p;
}

}  // namespace ortval::profil::skizze
