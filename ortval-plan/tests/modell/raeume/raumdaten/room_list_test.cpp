// The room list: review records first, rooms grouped by storey, archived records on request, narrowed by
// search words and the storey filter.
#include "ortval-plan/src/modell/raeume/raumdaten/room_list.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using raeume::RecordState;
using raeume::RoomRowKind;

std::vector<RoomRowKind> kinds(const raeume::RoomList& l) {
  std::vector<RoomRowKind> out;
  for (const auto& r : l.rows) out.push_back(r.kind);
  return out;
}

TEST(RoomList, GroupsSearchAndFilter) {
  auto f = fixtures::house_of(2);
  f.model.rooms.records = {
      {"room/0/x/1", "room/0/x/1", 1, {"A1", "Alte Küche", "", 0, 0, ""}, RecordState::review, 5},
      {"room/0/y/1", "room/0/y/1", 0, {"A2", "", "", 0, 0, ""}, RecordState::archived, 5},
      {"room/0/z/1", "room/0/z/1", 0, {"A3", "", "", 0, 0, ""}, RecordState::archived, 5}};
  const auto entries = raeume::storey_room_list(f.working, f.model);
  ASSERT_EQ(entries.size(), 2u);

  auto all = raeume::build_room_list(entries, f.model, "", std::nullopt, false);
  EXPECT_EQ(kinds(all),
            (std::vector<RoomRowKind>{RoomRowKind::review_heading,
                                      RoomRowKind::record,
                                      RoomRowKind::storey_heading,
                                      RoomRowKind::room,
                                      RoomRowKind::storey_heading,
                                      RoomRowKind::room,
                                      RoomRowKind::archived_heading}));
  EXPECT_EQ(all.rows[2].text, "EG");
  EXPECT_EQ(all.rows.back().text, "+  Abgelegte Stempel   ·   2");
  EXPECT_EQ(all.rooms, 2u);
  EXPECT_NEAR(all.area, 2 * entries[0].room.area, 1e-9);
  auto open = raeume::build_room_list(entries, f.model, "", std::nullopt, true);
  EXPECT_EQ(open.rows.size(), all.rows.size() + 2);

  // "og küche": the review record of the upper storey matches, no room does.
  auto search = raeume::build_room_list(entries, f.model, "  OG KÜCHE ", std::nullopt, false);
  EXPECT_EQ(kinds(search),
            (std::vector<RoomRowKind>{RoomRowKind::review_heading, RoomRowKind::record, RoomRowKind::empty}));
  EXPECT_EQ(search.rows.back().text, "Keine passenden Räume.");
  // A no-break space between the words separates them as a blank does.
  EXPECT_EQ(kinds(raeume::build_room_list(entries, f.model, "OG\u00a0KÜCHE", std::nullopt, false)),
            kinds(search));
  // The filter on storey 0 hides the other storey's records too.
  auto ground = raeume::build_room_list(entries, f.model, "", 0, false);
  EXPECT_EQ(kinds(ground),
            (std::vector<RoomRowKind>{
                RoomRowKind::storey_heading, RoomRowKind::room, RoomRowKind::archived_heading}));

  const auto none = raeume::build_room_list({}, projekt::Book{}, "", std::nullopt, false);
  ASSERT_EQ(none.rows.size(), 1u);
  EXPECT_EQ(none.rows[0].text, "Im Grundriss zuerst einen Raum mit geschlossenen Wänden zeichnen.");
}

}  // namespace
