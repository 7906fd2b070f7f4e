/*
 * Maps media and point roles to fixed labels, units, sizes, colours and yes-or-no properties. The
 * functions keep no state; units and default sizes build on the air-medium test, so a change to
 * that set moves them as well.
 */
#include "ortval-plan/src/daten/netze/kinds.hpp"

namespace ortval::netze {

// Without a default branch a compiler can warn when a new medium has no label. A value outside the
// enumeration gets the last return.
std::string_view medium_label(Medium m) {
  switch (m) {
    case Medium::power:
      return "Elektro";
    case Medium::supply:
      return "Zuluft";
    case Medium::extract:
      return "Abluft";
    case Medium::transfer:
      return "Überströmung";
    case Medium::heat:
      return "Heizung VL";
    case Medium::return_:
      return "Heizung RL";
    case Medium::cold:
      return "Kühlung VL";
    case Medium::cooling_return:
      return "Kühlung RL";
    case Medium::water:
      return "Trinkwasser";
    case Medium::drain:
      return "Abwasser";
  }
  return "Abwasser";
}

std::string_view medium_unit(Medium m) {
  if (m == Medium::power) return "W";
  if (is_air_medium(m)) return "m³/h";
  return "l/h";
}

// The first match decides: transfer is an air medium and gets 250 by 150, while return_ matches no
// test and gets 25 by 25. Each side must stay within 1 to 10000, the range check_network_integrity
// accepts for a link.
std::array<double, 2> default_link_size(Medium m) {
  if (m == Medium::power) return {60, 40};
  if (is_air_medium(m)) return {250, 150};
  if (m == Medium::drain) return {100, 100};
  return {25, 25};
}

// Colours are shared, so they do not identify a medium: supply, cold and water look alike, as do
// extract and heat, and return_, cooling_return and drain.
std::uint32_t medium_colour(Medium m) {
  switch (m) {
    case Medium::power:
      return 0xB55A19;
    case Medium::supply:
      return 0x00788C;
    case Medium::extract:
      return 0xAE3622;
    case Medium::transfer:
      return 0x7151A1;
    case Medium::heat:
      return 0xAE3622;
    case Medium::return_:
      return 0x365B9D;
    case Medium::cold:
      return 0x00788C;
    case Medium::cooling_return:
      return 0x365B9D;
    case Medium::water:
      return 0x00788C;
    case Medium::drain:
      break;
  }
  return 0x365B9D;
}

// role_allowed lists the same three media for terminals; both places must change together.
bool is_air_medium(Medium m) {
  return m == Medium::supply || m == Medium::extract || m == Medium::transfer;
}

bool is_return_medium(Medium m) {
  return m == Medium::extract || m == Medium::return_ || m == Medium::cooling_return || m == Medium::drain;
}

std::string_view role_label(PointRole r) {
  switch (r) {
    case PointRole::source:
      return "Zentrale";
    case PointRole::junction:
      return "Abzweig";
    case PointRole::riser:
      return "Steigzone";
    case PointRole::elbow:
      return "Bogen";
    case PointRole::end:
      return "Anschluss";
    case PointRole::light:
      return "Leuchte";
    case PointRole::socket:
      return "Steckdose";
    case PointRole::switch_:
      return "Schalter";
    case PointRole::load:
      return "Verbraucher";
    case PointRole::terminal:
      return "Auslass";
    case PointRole::tap:
      return "Entnahmestelle";
    case PointRole::open:
      return "Offenes Ende";
  }
  return "Offenes Ende";
}

// Overlaps with the end roles: end, terminal and tap are in both sets. Light, socket and load
// carry a load without being end roles, and open is an end role without a load.
bool carries_load(PointRole r) {
  return r == PointRole::end || r == PointRole::light || r == PointRole::socket || r == PointRole::load ||
         r == PointRole::terminal || r == PointRole::tap;
}

// Shares no role with the other two sets; together the three cover all twelve roles.
bool is_distribution_role(PointRole r) {
  return r == PointRole::source || r == PointRole::junction || r == PointRole::riser ||
         r == PointRole::elbow || r == PointRole::switch_;
}

bool is_end_role(PointRole r) {
  return r == PointRole::end || r == PointRole::terminal || r == PointRole::tap || r == PointRole::open;
}

}  // namespace ortval::netze
