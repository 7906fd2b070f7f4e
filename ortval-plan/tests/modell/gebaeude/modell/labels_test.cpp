// The reference labels of storeys, linked rooms, bodies, the asked item and assigned drawing items.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::gebaeude {
namespace {

TEST(ReferenceLabels, StoreysRoomsBodiesAndItems) {
  // The house has walls 1 to 4 on the ground storey and 101 to 104 above it.
  auto f = fixtures::house_of(2);
  raeume::Record linked;
  linked.key = "room/a";
  linked.info.number = "1.02";
  raeume::Record named = linked;
  named.key = "room/b";
  // The record's index picks the storey in the label: 1 gives "1. OG", while the unnamed record
  // stays on "EG". The number alone is enough for a label; a name is added when there is one.
  named.ix = 1;
  named.info.name = "Bad";
  raeume::Record review = linked;
  review.key = "room/c";
  // A record under review gets no label, although its number is the same as that of the linked
  // one.
  review.state = raeume::RecordState::review;
  f.model.rooms.records = {linked, named, review};
  baukoerper::Body body;
  body.id = "k1";
  body.label = "Garage";
  f.model.volumes.bodies = {body};
  const std::string wall7 = identitaet::item_element_ref(f.model.identities, 2);
  // An item is labelled once something is assigned to its reference. Wall 3 has no assignment and
  // stays out until it is asked for by id.
  f.model.structure.assignments[wall7] = "zone";

  const auto labels = reference_labels(f.working, f.model, false, 0);
  EXPECT_EQ(labels.at(identitaet::storey_ref(f.model.identities, 0)), "EG · ±0,000 m");
  EXPECT_EQ(labels.at(identitaet::storey_ref(f.model.identities, 1)),
            "1. OG · " + bezug::format_level_m(bezug::storey_elevation(*f.model.house, 1)));
  EXPECT_EQ(labels.at("room/a"), "EG · 1.02");
  EXPECT_EQ(labels.at("room/b"), "1. OG · 1.02 · Bad");
  EXPECT_FALSE(labels.contains("room/c"));
  EXPECT_EQ(labels.at("body/k1"), "Garage");
  EXPECT_EQ(labels.at(wall7), "Wand #2 · EG");
  const std::string wall3 = identitaet::item_element_ref(f.model.identities, 3);
  EXPECT_FALSE(labels.contains(wall3));
  EXPECT_EQ(reference_labels(f.working, f.model, true, 3).at(wall3), "Wand #3 · EG");
  // Asking for an id that no item has adds no label.
  EXPECT_FALSE(reference_labels(f.working, f.model, true, 999)
                   .contains(identitaet::item_element_ref(f.model.identities, 999)));
}

}  // namespace
}  // namespace ortval::gebaeude
