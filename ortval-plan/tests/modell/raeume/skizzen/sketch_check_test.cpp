// The profile sketch collection: its count, its edges over all rings, its keys and each sketch's own rules,
// at and past each limit.
#include "ortval-plan/src/modell/raeume/skizzen/sketch_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Geometriekern/src/profil/profil.hpp"
#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/modellkern/pruefung/model_check.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;
using Sketches = std::map<std::string, profil::Drawing>;

// A closed regular polygon of `outside` edges, 10 m across, with a square hole of 4 edges when asked.
profil::Drawing polygon(std::size_t outside, bool hole = false) {
  profil::Drawing d;
  d.title = "Platte";
  d.floor = "0";
  std::vector<geometriekern::Point> ring;
  for (std::size_t k = 0; k < outside; ++k) {
    const double t = 2 * std::numbers::pi * double(k) / double(outside);
    ring.push_back({5 * std::cos(t), 5 * std::sin(t)});
  }
  d.shape.outside = *geometriekern::profil::make_polygon_path(ring);
  if (hole) {
    const geometriekern::Point square[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    d.shape.holes.push_back(*geometriekern::profil::make_polygon_path(square));
  }
  return d;
}

// `count` polygons of `edges` outside edges, with the 4-edge hole when asked; the first has `extra` more.
Sketches many(std::size_t count, std::size_t edges = 3, bool hole = false, std::size_t extra = 0) {
  Sketches s;
  for (std::size_t k = 0; k < count; ++k)
    s.emplace("s-" + std::to_string(k), polygon(edges + (k == 0 ? extra : 0), hole));
  return s;
}

TEST(ProfileSketchCheck, LimitsAndKeys) {
  const std::string limit = "Grenze für Konstruktionen in dieser Projektversion erreicht.";
  const std::string bad_key = "Ungültige Kennung der Konstruktionskurve.";
  struct Case {
    const char* name;
    Sketches sketches;
    std::string text;
  };
  const Case cases[] = {
      {"empty", {}, "ok"},
      {"4096 sketches", many(4096), "ok"},
      {"4097 sketches", many(4097), limit},
      {"250000 edges over rings", many(2500, 96, true), "ok"},
      {"one edge more", many(2500, 96, true, 1), limit},
      {"two characters", {{"ab", polygon(3)}}, bad_key},
      {"72 characters", {{std::string(72, 'k'), polygon(3)}}, "ok"},
      {"73 characters", {{std::string(73, 'k'), polygon(3)}}, bad_key},
      {"underscore", {{"ab_c", polygon(3)}}, bad_key},
      {"umlaut", {{"Küche", polygon(3)}}, bad_key},
      {"letters, digits, hyphen", {{"Decke-1a", polygon(3)}}, "ok"},
      {"storey missing",
       {{"abc",
         [] {
           auto d = polygon(3);
           d.title = "Wand 3";
           d.floor = "4";
           return d;
         }()}},
       "Wand 3 verweist auf ein fehlendes Geschoss. Profil vorher verschieben oder entfernen."},
      // Sketch by sketch: the unnamed "aaa" fails before the key of "ab" is looked at.
      {"own rules before a later key",
       {{"aaa",
         [] {
           auto d = polygon(3);
           d.title.clear();
           return d;
         }()},
        {"ab", polygon(3)}},
       "Einen Profilnamen mit bis zu 80 Zeichen angeben."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(message(raeume::check_profile_sketches(c.sketches, {})), c.text) << c.name;
}

// The store's whole-model check runs the same rules for its section of sketches.
TEST(ProfileSketchCheck, PartOfTheWholeModelCheck) {
  projekt::Book model;
  model.sketches["ab"] = polygon(3);
  EXPECT_EQ(message(modellkern::pruefung::check_model({}, model)),
            "Ungültige Kennung der Konstruktionskurve.");
}

// A drawing that keeps the order it came from is checked against that order.
TEST(ProfileSketchCheck, DrawingsKeepTheirOrder) {
  const char* order = "Rechteck 6000 x 5000 mm ab X 0 Y 0, Schacht 1300 mm bei X 2000 Y 2000";
  profil::Drawing d;
  d.title = "Schacht";
  d.floor = "0";
  d.source = *profil::read_command_order(order);
  d.shape = *profil::build_profile_from_recipe(d.source->recipe);
  EXPECT_EQ(message(raeume::check_profile_sketches({{"abc", d}}, {})), "ok");
  d.source->recipe.tiefe = 5100;
  EXPECT_EQ(message(raeume::check_profile_sketches({{"abc", d}}, {})),
            "Maße stimmen nicht mit dem Auftrag überein. Kein Entwurf übernommen.");
}

}  // namespace
