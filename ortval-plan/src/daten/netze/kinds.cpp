#include "ortval-plan/src/daten/netze/kinds.hpp"

namespace ortval::netze {

std::string_view medium_label(Medium m) {
  switch (m) {
    case Medium::power: return "Elektro";
    case Medium::supply: return "Zuluft";
    case Medium::extract: return "Abluft";
    case Medium::transfer: return "Überströmung";
    case Medium::heat: return "Heizung VL";
    case Medium::return_: return "Heizung RL";
    case Medium::cold: return "Kühlung VL";
    case Medium::cooling_return: return "Kühlung RL";
    case Medium::water: return "Trinkwasser";
    case Medium::drain: return "Abwasser";
  }
  return "Abwasser";
}

std::string_view medium_unit(Medium m) {
  if (m == Medium::power) return "W";
  if (is_air_medium(m)) return "m³/h";
  return "l/h";
}

std::array<double, 2> default_link_size(Medium m) {
  if (m == Medium::power) return {60, 40};
  if (is_air_medium(m)) return {250, 150};
  if (m == Medium::drain) return {100, 100};
  return {25, 25};
}

std::uint32_t medium_colour(Medium m) {
  switch (m) {
    case Medium::power: return 0xB55A19;
    case Medium::supply: return 0x00788C;
    case Medium::extract: return 0xAE3622;
    case Medium::transfer: return 0x7151A1;
    case Medium::heat: return 0xAE3622;
    case Medium::return_: return 0x365B9D;
    case Medium::cold: return 0x00788C;
    case Medium::cooling_return: return 0x365B9D;
    case Medium::water: return 0x00788C;
    case Medium::drain: break;
  }
  return 0x365B9D;
}

bool is_air_medium(Medium m) {
  return m == Medium::supply || m == Medium::extract || m == Medium::transfer;
}

bool is_return_medium(Medium m) {
  return m == Medium::extract || m == Medium::return_ || m == Medium::cooling_return || m == Medium::drain;
}

std::string_view role_label(Role r) {
  switch (r) {
    case Role::source: return "Zentrale";
    case Role::junction: return "Abzweig";
    case Role::riser: return "Steigzone";
    case Role::elbow: return "Bogen";
    case Role::end: return "Anschluss";
    case Role::light: return "Leuchte";
    case Role::socket: return "Steckdose";
    case Role::switch_: return "Schalter";
    case Role::load: return "Verbraucher";
    case Role::terminal: return "Auslass";
    case Role::tap: return "Entnahmestelle";
    case Role::open: return "Offenes Ende";
  }
  return "Offenes Ende";
}

bool carries_load(Role r) {
  return r == Role::end || r == Role::light || r == Role::socket || r == Role::load || r == Role::terminal ||
         r == Role::tap;
}

bool is_distribution_role(Role r) {
  return r == Role::source || r == Role::junction || r == Role::riser || r == Role::elbow || r == Role::switch_;
}

bool is_end_role(Role r) {
  return r == Role::end || r == Role::terminal || r == Role::tap || r == Role::open;
}

}  // namespace ortval::netze
