// The handover helpers: an item's GlobalId is stable, follows the class and the identity token, and the
// example door topic is appended with fresh ids each time; both topics survive a BCF round trip.
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/kontrolle/baustelle/site.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/ifc/guid.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"

namespace {
using namespace ortval;

TEST(SiteHelpers, ElementGuidIsStablePerClassAndToken) {
  projekt::Book model;
  model.meta.uid = "ORTVAL-MUSTER-HOF";
  const std::string door = kontrolle::element_guid(model, 3, "DOOR");
  EXPECT_EQ(door.size(), 22u);
  EXPECT_EQ(door, kontrolle::element_guid(model, 3, "DOOR"));
  EXPECT_NE(door, kontrolle::element_guid(model, 3, "WINDOW"));
  EXPECT_NE(door, kontrolle::element_guid(model, 4, "DOOR"));
  // Without a stored token the number stands in; a stored token takes its place.
  EXPECT_EQ(door, ifc::stable_global_id("ORTVAL-MUSTER-HOF", "DOOR", "3"));
  model.identities["item/3"] = "t-17";
  EXPECT_EQ(kontrolle::element_guid(model, 3, "DOOR"),
            ifc::stable_global_id("ORTVAL-MUSTER-HOF", "DOOR", "t-17"));
  model.meta.uid = "ORTVAL-ANDERES";
  EXPECT_NE(kontrolle::element_guid(model, 3, "DOOR"),
            ifc::stable_global_id("ORTVAL-MUSTER-HOF", "DOOR", "t-17"));
}

TEST(SiteHelpers, DoorTopicTwiceGivesTwoTopicsThatRoundTrip) {
  referenzen::References refs;
  refs.issues.clear();
  kontrolle::add_door_check_topic(refs, "0aBcDeFgHiJkLmNoPqRsTu");
  kontrolle::add_door_check_topic(refs, "0aBcDeFgHiJkLmNoPqRsTu");
  ASSERT_EQ(refs.issues.size(), 2u);
  const referenzen::Issue& t = refs.issues[0];
  EXPECT_EQ(t.title, "Tür am Hof · Anschlag klären");
  EXPECT_EQ(t.description, "Öffnungsrichtung vor Ort mit dem Möblierungsplan abgleichen.");
  EXPECT_EQ(t.status, "Open");
  EXPECT_EQ(t.author, "Musterbüro");
  EXPECT_EQ(t.ids, std::vector<std::string>{"0aBcDeFgHiJkLmNoPqRsTu"});
  ASSERT_TRUE(t.camera);
  EXPECT_EQ(t.camera->pos, (referenzen::Point{6, -4, 12}));
  EXPECT_EQ(t.camera->scale, 10);
  EXPECT_TRUE(t.notes.empty());
  EXPECT_TRUE(t.png.empty());
  EXPECT_NE(t.id, refs.issues[1].id);
  EXPECT_NE(t.id, t.view);

  auto zip = referenzen::write_bcf_zip(refs.issues);
  ASSERT_TRUE(zip) << zip.error().text;
  EXPECT_TRUE(referenzen::verify_bcf_roundtrip(*zip, refs.issues));
}

}  // namespace
