// The profile sketch collection: its count, its edges over all rings and its keys, at and past each limit.
#include "ortval-plan/src/modell/raeume/skizzen/sketch_check.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/profil/auftrag/befehl.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/modellkern/pruefung/model_check.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using fixtures::message;
using Sketches = std::map<std::string, profil::Drawing>;

profil::Drawing with_edges(std::size_t outside, std::size_t holes = 0) {
  profil::Drawing d;
  d.floor = "0";
  d.shape.outside.edges.assign(outside, geometriekern::Line{});
  if (holes)
    d.shape.holes.push_back(
        geometriekern::Path{{}, std::vector<geometriekern::Edge>(holes, geometriekern::Line{})});
  return d;
}

Sketches many(std::size_t count) {
  Sketches s;
  for (std::size_t k = 0; k < count; ++k) s.emplace("s-" + std::to_string(k), with_edges(1));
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
      {"250000 edges over rings", {{"abc", with_edges(200000, 50000)}}, "ok"},
      {"one edge more", {{"abc", with_edges(200000, 50001)}}, limit},
      {"two characters", {{"ab", with_edges(3)}}, bad_key},
      {"72 characters", {{std::string(72, 'k'), with_edges(3)}}, "ok"},
      {"73 characters", {{std::string(73, 'k'), with_edges(3)}}, bad_key},
      {"underscore", {{"ab_c", with_edges(3)}}, bad_key},
      {"umlaut", {{"Küche", with_edges(3)}}, bad_key},
      {"letters, digits, hyphen", {{"Decke-1a", with_edges(3)}}, "ok"},
      {"storey missing",
       {{"abc",
         [] {
           auto d = with_edges(3);
           d.title = "Wand 3";
           d.floor = "4";
           return d;
         }()}},
       "Wand 3 verweist auf ein fehlendes Geschoss. Profil vorher verschieben oder entfernen."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(message(raeume::check_profile_sketches(c.sketches, {})), c.text) << c.name;
}

// The store's whole-model check runs the same rules for its section of sketches.
TEST(ProfileSketchCheck, PartOfTheWholeModelCheck) {
  projekt::Book model;
  model.sketches["ab"] = with_edges(3);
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
  EXPECT_EQ(message(raeume::check_sketch_drawings({{"abc", d}})), "ok");
  d.source->recipe.tiefe = 5100;
  EXPECT_EQ(message(raeume::check_sketch_drawings({{"abc", d}})),
            "Maße stimmen nicht mit dem Auftrag überein. Kein Entwurf übernommen.");
}

}  // namespace
