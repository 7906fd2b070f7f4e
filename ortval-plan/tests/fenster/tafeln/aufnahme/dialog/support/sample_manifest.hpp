/*
 * Builds a manifest whose parts refer to each other by id: the room names the site as its parent,
 * the photo and the distance name the room, and the distance also names the photo. Changing one id
 * therefore means changing its references too. The manifest is returned by value, so callers can
 * alter theirs freely.
 */
#pragma once
// A small valid capture manifest: a site, a room below it, one photo and one control distance.
#include <string>

#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::aufnahme::testing {

inline std::string hex32(char c) {
  return std::string(32, c);
}
// Pads the decimal digits with zeros: 12 becomes 30 zeros and "12".
inline std::string hex32(int n) {
  std::string s = std::to_string(n);
  return std::string(32 - s.size(), '0') + s;
}

inline Manifest sample_manifest() {
  Manifest m;
  m.version = 1;
  m.id = hex32('a');
  m.name = "Wohnhaus Süd";
  m.revision = 1;
  m.changed = 1700000000000;
  m.areas = {Place{hex32('b'), "Haus", PlaceKind::site, std::nullopt, std::nullopt},
             Place{hex32('c'), "Küche", PlaceKind::room, hex32('b'), std::nullopt}};
  Capture c;
  c.id = hex32('d');
  c.area = hex32('c');
  c.name = "IMG_1.jpg";
  c.ext = "jpg";
  c.bytes = 10;
  c.checksum = std::string(64, '1');
  c.captured = 1700000000000;
  c.width = 4032;
  c.height = 3024;
  m.captures = {c};
  Measure d;
  d.id = hex32('e');
  d.area = hex32('c');
  d.a = "P1";
  d.b = "P2";
  d.mm = 1250;
  d.sigma = 2;
  d.evidence = "Laser";
  d.image = c.id;
  d.recorded = 1700000000000;
  m.controls = {d};
  return m;
}

}  // namespace ortval::aufnahme::testing
