// The bodies record checks: counts, ids shared by bodies, cuts, stairs and rails, the linked opening, storey
// references against the model and a landing stair's clash passed on unchanged.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/baukoerper/geometrie/bodies.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/checks.hpp"
#include "ortval-plan/src/modell/baukoerper/mehrlauf/turn_body.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::baukoerper;
using fixtures::message;

// A slab at 3.06 m with one landing stair leading up to it. place_turn returns the volumes with
// both the stair and its linked opening, which becomes the first cut of the slab; the cases below
// rely on that.
Volumes with_stair(const projekt::Book& model) {
  Volumes v;
  Body up = new_body(BodyKind::slab, {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, model);
  // Without a level, z counts from project zero and no storey of a house is needed.
  up.level.reset();
  up.z = 3.06;
  up.label = "OG-Platte";
  v.bodies.push_back(up);
  Turn t = new_turn(up);
  auto placed = place_turn(v, t);
  // The ASSERT macros return without a value, so a helper that returns Volumes can only use
  // EXPECT.
  EXPECT_TRUE(placed);
  return *placed;
}

TEST(CheckVolumes, CountsIdsAndLinkedOpening) {
  projekt::Book none;
  // check_volumes looks at the record alone, while resolve_building_bodies also holds it against
  // the model.
  EXPECT_EQ(message(check_volumes(example_bodies(none))), "ok");
  EXPECT_EQ(message(resolve_building_bodies(example_bodies(none), none)), "ok");
  const Volumes good = with_stair(none);
  EXPECT_EQ(message(check_volumes(good)), "ok");
  EXPECT_EQ(message(resolve_building_bodies(good, none)), "ok");
  const std::string ids = "Baukörper oder Aussparung ohne eindeutige Kennung.";
  const std::string stair_ids = "Treppen, Geländer und Öffnungen brauchen eindeutige Kennungen.";
  struct Case {
    const char* what;
    void (*change)(Volumes&);
    std::string outcome;
  };
  // Counts come before ids: the 25 stairs are copies sharing one id, yet the number is what gets
  // reported. A body turned into a roof keeps its id but no longer serves as the exit slab.
  const Case cases[] = {
      {"97 bodies",
       [](Volumes& v) {
         v.bodies.resize(97);  // checked before any body is looked at
       },
       "Maximal 96 freie Baukörper je Projekt."},
      {"short body id", [](Volumes& v) { v.bodies[0].id = "K1"; }, ids},
      {"cut id of another body",
       [](Volumes& v) {
         // The lambda cannot capture the outer model, so it makes its own.
         projekt::Book none;
         Body other = new_body(BodyKind::slab, {{10, 0}, {12, 0}, {12, 2}}, none);
         other.level.reset();
         // Bodies and cuts share one set of ids, so a body may not take the id of a cut, here the
         // stair's linked opening.
         other.id = v.bodies[0].cuts[0].id;
         v.bodies.push_back(other);
       },
       ids},
      {"body message with label",
       [](Volumes& v) { v.bodies[0].depth = 4; },
       "OG-Platte · Höhe, Dicke und Dachparameter prüfen."},
      {"25 stairs",
       [](Volumes& v) { v.turns.resize(25, v.turns[0]); },
       "Maximal 24 Podesttreppen je Projekt."},
      {"stair id of a body", [](Volumes& v) { v.turns[0].id = v.bodies[0].id; }, stair_ids},
      {"bad rail id", [](Volumes& v) { v.turns[0].guard.id = "G"; }, stair_ids},
      {"stair values",
       [](Volumes& v) { v.turns[0].count = 5; },
       "Maße prüfen. Beide Läufe brauchen mindestens drei Steigungen und das Podest mindestens die "
       "Laufbreite."},
      {"exit slab missing",
       [](Volumes& v) { v.bodies[0].kind = BodyKind::roof; },
       "Die Austrittsplatte einer Treppe fehlt."},
      {"opening moved by 1 mm",
       [](Volumes& v) { v.bodies[0].cuts[0].lo.x += 0.001; },
       "Die verknüpfte Öffnung lässt sich nur an der Podesttreppe ändern."},
  };
  for (const Case& c : cases) {
    // Each case works on its own copy, leaving the valid record as it was.
    Volumes v = good;
    c.change(v);
    EXPECT_EQ(message(check_volumes(v)), c.outcome) << c.what;
  }
}

TEST(ResolveBuildingBodies, StoreysAndStairs) {
  auto f = fixtures::house_of(2, 0);
  Volumes v = example_bodies(f.model);
  EXPECT_EQ(message(resolve_building_bodies(v, f.model)), "ok");
  // The wing slab refers to storey 0; a house that lost that storey's token refuses it.
  v.bodies[1].level = identitaet::identity_token_u64(f.model.identities, "storey", 7);
  // The house has storeys 0 and 1, so a token made for 7 finds none; the message starts with the
  // label of the body concerned.
  EXPECT_EQ(message(resolve_building_bodies(v, f.model)),
            "EG · Seitenflügel verweist auf ein fehlendes Geschoss. In Baukörper den Höhenbezug wechseln.");

  projekt::Book none;
  Volumes low = with_stair(none);
  // Moving the slab down to 0.3 m puts the exit below the smallest rise of 0.50 m.
  low.bodies[0].z = 0.3;
  EXPECT_EQ(message(resolve_building_bodies(low, none)),
            "Die Austrittsplatte muss 0,50 bis 12 m über dem Antritt liegen.");
  Volumes clash = with_stair(none);
  Body beam = new_body(BodyKind::slab, {{-1, -1}, {2, -1}, {2, 0}}, none);
  beam.level.reset();
  // The beam's top lies at 2.2 m, under the exit slab at 3.06 m, and its plan reaches into the
  // area of the stair.
  beam.z = 2.2;
  beam.label = "Unterzug";
  clash.bodies.push_back(beam);
  const std::string text = message(resolve_building_bodies(clash, none));
  // rfind from position 0 tests for a prefix: the text has to begin with the beam's label, and the
  // rest is left open.
  EXPECT_EQ(text.rfind("Unterzug trifft ", 0), 0u) << text;
}

}  // namespace
