// Zones, wall faces, decks and gaps of small drawn buildings; room entries; the model fingerprint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/daten/analyse/eingaben/inputs.hpp"
#include "ortval-plan/src/modell/analyse/eingaben/eingaben.hpp"
#include "ortval-plan/src/modell/analyse/huelle/huelle.hpp"
#include "ortval-plan/src/modell/platte/plate.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {

using namespace ortval;
using analyse::analyse_building_envelope;
using fixtures::wall;

// Counts the gaps whose reason equals the text exactly, so a changed message gives 0 and fails the
// tests that expect one.
std::size_t count_gaps(const analyse::EnvelopeModel& m, std::string_view reason) {
  return std::count_if(m.gaps.begin(), m.gaps.end(), [&](const auto& g) { return g.reason == reason; });
}

TEST(Envelope, OneStoreyWithoutHouseSplitsWallsAtRoomBordersAndOpeningsWithThem) {
  // Two rooms side by side; a door across the split point of the top wall.
  gebaeude::Items items = fixtures::four_walls(1);
  // Divides the 10 m wide outline at x = 5, so that walls 1 and 3 each border both rooms.
  items.push_back(wall(5, {5, 0}, {5, 10}));
  // The door reaches from x = 4 to x = 6 and so leaves 1 m of its width in each of the two faces
  // of wall 1.
  items.push_back(fixtures::door(6, {4, 0}, {6, 0}, 1));
  projekt::Book model = projekt::default_book();
  auto m = analyse_building_envelope(items, model);
  ASSERT_EQ(m.zones.size(), 2u);
  for (const auto& z : m.zones) {
    EXPECT_EQ(z.z, 0.0);
    EXPECT_EQ(z.height, 2.5);
    EXPECT_FALSE(z.stair_opening);
    EXPECT_NEAR(z.volume, z.area * 2.5, 1e-9);
  }
  // Only the last four characters are compared, because the zone name carries more text before the
  // room number.
  EXPECT_EQ(m.zones[0].name.substr(m.zones[0].name.size() - 4), "R 01");
  EXPECT_EQ(m.zones[1].name.substr(m.zones[1].name.size() - 4), "R 02");
  // Walls 1 and 3 split in two, walls 2 and 4 whole, the middle wall twice: 8 faces.
  ASSERT_EQ(m.faces.size(), 8u);
  // Wall 5 has a face for each room it separates. Both are collected here, so that they can be
  // compared with each other after the loop.
  std::vector<const analyse::EnvelopeFace*> inner;
  double door_area = 0;
  for (const auto& f : m.faces) {
    if (f.wall == 5) inner.push_back(&f);
    if (f.wall != 5) {
      EXPECT_FALSE(f.to);
    }
    // Opaque area and openings must add up to the gross area in each face, including those that
    // contain only part of an opening.
    double sum = f.opaque;
    for (const auto& o : f.openings) sum += o.area;
    EXPECT_NEAR(sum, f.gross, 1e-9);
    for (const auto& o : f.openings) door_area += o.area;
    EXPECT_GE(f.plan_angle_deg, 0);
    EXPECT_LT(f.plan_angle_deg, 360);
  }
  // Two shares of 1 m width give 2 m times the door height: the split neither loses area nor
  // counts the whole door in both faces.
  EXPECT_NEAR(door_area, 2 * fixtures::door(6, {4, 0}, {6, 0}, 1).height, 1e-9);
  ASSERT_EQ(inner.size(), 2u);
  // Each face names the room it belongs to as `from` and the room behind the wall as `to`, so the
  // two faces of one wall mirror each other.
  EXPECT_EQ(inner[0]->to, inner[1]->from);
  EXPECT_EQ(inner[1]->to, inner[0]->from);
  EXPECT_NEAR(inner[0]->outward.x, -inner[1]->outward.x, 1e-12);
  // 360 is added before fmod because fmod keeps the sign: angles of 90 and 270 differ by -180,
  // which becomes 180 instead of staying negative.
  EXPECT_NEAR(std::fmod(inner[0]->plan_angle_deg - inner[1]->plan_angle_deg + 360, 360), 180, 1e-9);
  // The top wall's outward normal points to the top of the plan.
  auto top = std::find_if(m.faces.begin(), m.faces.end(), [](const auto& f) { return f.wall == 1; });
  // Wall 1 lies at y = 0, and y grows downwards in the plan, so up is angle 0. Angles are counted
  // from there.
  EXPECT_NEAR(top->plan_angle_deg, 0, 1e-9);
  // The message reads the first gap, which exists only when the check fails. The macro evaluates
  // the streamed part in just that case.
  EXPECT_TRUE(m.gaps.empty()) << m.gaps[0].reason;
  // One storey: every zone's floor and ceiling are outside.
  EXPECT_EQ(m.horizontal.size(), 4u);
  for (const auto& d : m.horizontal) EXPECT_FALSE(d.to || d.junction);
}

// The open ceiling of a lone storey is the clear outline's whole area, summed as the plate area is, to the
// bit; this L-shaped room shows where a plainer sum rounds apart.
TEST(Envelope, OpenCeilingIsTheOutlineAreaOfThePlateSum) {
  const gebaeude::Pt o{1.3, 83.7};
  const auto at = [&](double x, double y) { return gebaeude::Pt{o.x + x, o.y + y}; };
  const gebaeude::Pt corners[] = {at(0, 0), at(6.1, 0), at(6.1, 2.4), at(4.1, 2.4), at(4.1, 5.9), at(0, 5.9)};
  gebaeude::Items items;
  // The remainder closes the outline: the sixth wall runs from corner 5 back to corner 0.
  for (std::uint32_t i = 0; i < 6; ++i) items.push_back(wall(i + 1, corners[i], corners[(i + 1) % 6]));
  auto m = analyse_building_envelope(items, projekt::default_book());
  ASSERT_EQ(m.zones.size(), 1u);
  auto ceiling = std::find_if(
      m.horizontal.begin(), m.horizontal.end(), [](const auto& d) { return d.top && !d.junction; });
  ASSERT_NE(ceiling, m.horizontal.end());
  // Compared exactly on purpose, since a tolerance would hide a different order of summing. The
  // absolute value is needed because the signed area depends on the direction of the contour.
  EXPECT_EQ(ceiling->area, std::abs(platte::polygon_signed_area(m.zones[0].contour)));
}

TEST(Envelope, GapsForShortWallsFreeEndsAndNoRoom) {
  gebaeude::Items items = fixtures::four_walls(1);
  // Wall 2 ends 1 mm below the clear height of 2.5 m, which is already enough for a gap, yet it
  // still takes part in room detection and keeps its face.
  items[1].height = 2.499;
  items.push_back(wall(7, {2, 2}, {3, 3}));  // stands free inside
  projekt::Book model = projekt::default_book();
  auto m = analyse_building_envelope(items, model);
  EXPECT_EQ(count_gaps(m, "Wand reicht nicht exakt bis zur lichten Geschosshöhe."), 1u);
  // Wall 7 touches no other wall, so both of its ends are free and at least two gaps must appear.
  EXPECT_GE(count_gaps(m, "Freies Wandende. Hülle oder Teilwand prüfen."), 2u);
  auto shorter = std::find_if(m.faces.begin(), m.faces.end(), [](const auto& f) { return f.wall == 2; });
  ASSERT_NE(shorter, m.faces.end());
  // The face uses the wall's own height: 10 × 2.499 = 24.99 m², not the 25 m² that the storey
  // height would give.
  EXPECT_NEAR(shorter->gross, 10 * 2.499, 1e-9);

  // A zero-length wall spoils room detection: no zone, no face of its own, no crash.
  items.push_back(wall(8, {4, 4}, {4, 4}));
  auto spoilt = analyse_building_envelope(items, model);
  EXPECT_TRUE(
      std::none_of(spoilt.faces.begin(), spoilt.faces.end(), [](const auto& f) { return f.wall == 8; }));

  // A single wall encloses nothing. The result is then an empty zone list with one gap that says
  // so, not an error.
  auto none = analyse_building_envelope({wall(1, {0, 0}, {5, 0})}, model);
  EXPECT_TRUE(none.zones.empty());
  EXPECT_EQ(count_gaps(none, "Keine geschlossene Zone."), 1u);
}

TEST(Envelope, StoreysAboveEachOtherShareCeilingAndFloorDecks) {
  auto house = fixtures::house_of(2);
  auto m = analyse_building_envelope(house.working, house.model);
  ASSERT_EQ(m.zones.size(), 2u);
  EXPECT_EQ(m.zones[1].floor, 1u);
  const auto& h = m.horizontal;
  // A ceiling between two zones is stored twice, once from each side: as the top of the lower zone
  // and as the floor of the upper one.
  auto shared =
      std::find_if(h.begin(), h.end(), [](const auto& d) { return d.from == 0 && d.to == 1u && d.top; });
  auto back =
      std::find_if(h.begin(), h.end(), [](const auto& d) { return d.from == 1 && d.to == 0u && !d.top; });
  ASSERT_NE(shared, h.end());
  ASSERT_NE(back, h.end());
  EXPECT_NEAR(shared->area, m.zones[0].area, 1e-6);
  // Both entries describe the same overlap, so their areas must agree exactly and not just within
  // a tolerance.
  EXPECT_EQ(shared->area, back->area);
  // The ground floor and the top ceiling lie outside.
  EXPECT_TRUE(std::any_of(h.begin(), h.end(), [](const auto& d) { return d.from == 0 && !d.top && !d.to; }));
  EXPECT_TRUE(std::any_of(h.begin(), h.end(), [](const auto& d) { return d.from == 1 && d.top && !d.to; }));
  // Two entries for the shared deck, one for the ground floor and one for the top ceiling. Code
  // that sums over all entries meets the shared deck twice.
  EXPECT_EQ(h.size(), 4u);
}

// A stair arriving on storey 1 cuts its 1 × 4 m opening out of the rooms above and the ceiling below; with no
// zone on storey 1 there is no slab to cut, and the ceiling below keeps its whole area.
TEST(Envelope, StairOpeningCutsTheCeilingOnlyUnderAZoneAbove) {
  auto house = fixtures::house_of(2);
  // The run from y = 2 to y = 6 with a width of 1 m gives the 4 m² that are missing from the areas
  // below.
  house.model.house->stairs.push_back({0, {2, 2}, {2, 6}, 1.0, 10, 0, 0});
  // Sums all ceiling entries of the lower zone, so the test does not depend on how many pieces the
  // ceiling is stored in.
  const auto ceiling_of_ground = [](const analyse::EnvelopeModel& m) {
    double sum = 0;
    for (const auto& d : m.horizontal)
      if (d.from == 0 && d.top) sum += d.area;
    return sum;
  };
  auto m = analyse_building_envelope(house.working, house.model);
  ASSERT_EQ(m.zones.size(), 2u);
  ASSERT_TRUE(m.zones[1].stair_opening);
  // Copied as a number, because `m` is replaced further down. The lower zone keeps its full area,
  // as the opening cuts only its ceiling and the zone above.
  const double whole = m.zones[0].area;
  EXPECT_NEAR(m.zones[1].area, whole - 4, 1e-9);
  EXPECT_NEAR(ceiling_of_ground(m), whole - 4, 1e-9);

  // The storey itself stays in the house and only its plan becomes empty. The stair still arrives
  // there, but there is no zone whose floor it could cut.
  house.model.house->levels[1].plan = std::make_shared<const gebaeude::Doc>();
  m = analyse_building_envelope(house.working, house.model);
  ASSERT_EQ(m.zones.size(), 1u);
  EXPECT_EQ(count_gaps(m, "Keine geschlossene Zone."), 1u);
  EXPECT_NEAR(ceiling_of_ground(m), whole, 1e-9);
}

TEST(Envelope, OverlapOfTriangulatedOutlinesLessTheExcludedRectangle) {
  std::vector<platte::Triangle> a{{{0, 0}, {4, 0}, {4, 4}}, {{0, 0}, {4, 4}, {0, 4}}};
  std::vector<platte::Triangle> b{{{2, 2}, {6, 2}, {6, 6}}, {{2, 2}, {6, 6}, {2, 6}}};
  // The squares from 0 to 4 and from 2 to 6 share the square from 2 to 4, which is 4 m². The
  // excluded rectangle takes the part from 3 to 4 away from it, 1 m², and leaves 3.
  EXPECT_NEAR(analyse::overlap_area(a, b, std::nullopt), 4, 1e-9);
  EXPECT_NEAR(analyse::overlap_area(a, b, std::array<gebaeude::Pt, 2>{{{3, 3}, {10, 10}}}), 3, 1e-9);
  EXPECT_EQ(analyse::overlap_area(a, {}, std::nullopt), 0);
}

TEST(RoomEntries, NewRoomsAreNumberedAroundNumbersInUse) {
  gebaeude::Items items = fixtures::four_walls(1, 9);
  // The walls at x = 3 and x = 6 cut the outline into three rooms, so the one in the middle can
  // lose its number while both neighbours keep theirs.
  items.push_back(wall(5, {3, 0}, {3, 9}));
  items.push_back(wall(6, {6, 0}, {6, 9}));
  projekt::Book model = projekt::default_book();
  auto rooms = raeume::detect_rooms(items);
  ASSERT_EQ(rooms.size(), 3u);
  auto fresh = analyse::room_entries_of_storey(model, 0, rooms);
  ASSERT_EQ(fresh.size(), 3u);
  EXPECT_EQ(fresh[2].info.number, "R 03");
  raeume::Record other;
  other.key = "room/x/y/1";
  other.slot = "room/x/y/1";
  other.info.number = "R 02";
  // This record belongs to none of the three rooms but occupies R 02. The second room does not
  // take R 03, which stays with the third room, and moves on to the next free number, R 04.
  model.rooms.records.push_back(other);
  auto entries = analyse::room_entries_of_storey(model, 0, rooms);
  EXPECT_EQ(entries[0].info.number, "R 01");
  EXPECT_EQ(entries[1].info.number, "R 04");
  EXPECT_EQ(entries[2].info.number, "R 03");
  // A linked record of the storey that holds the room's key is its entry, whatever its own slot is named.
  raeume::Record linked;
  // Key and slot differ deliberately: the match goes by the key, and comparing slots would miss
  // this record.
  linked.key = fresh[1].key;
  linked.slot = fresh[1].key + "~2";
  linked.info.number = "B 7";
  linked.info.name = "Bad";
  model.rooms.records.push_back(linked);
  entries = analyse::room_entries_of_storey(model, 0, rooms);
  EXPECT_EQ(entries[1].key, fresh[1].key);
  EXPECT_EQ(entries[1].info.name, "Bad");
  EXPECT_TRUE(entries[1].matched);
  // `record` is the position in the model's record list and stays empty for a room without a
  // stored record, so it must be checked before use.
  EXPECT_EQ(entries[1].record, model.rooms.records.size() - 1);
  EXPECT_EQ(entries[0].record, std::nullopt);
  linked.ix = 1;  // another storey's record does not match
  // The list holds a copy of the record, so the changed storey has to be written back before it
  // takes effect.
  model.rooms.records.back() = linked;
  EXPECT_FALSE(analyse::room_entries_of_storey(model, 0, rooms)[1].matched);
}

TEST(ModelFingerprint, IndependentOfTheOpenStoreyAndChangedByAnyItem) {
  // The same house twice, once with storey 0 and once with storey 1 open for editing. The items of
  // the open storey are passed separately from the model.
  auto lower = fixtures::house_of(2, 0);
  auto upper = fixtures::house_of(2, 1);
  const auto fp = analyse::model_fingerprint(lower.model, lower.working);
  EXPECT_EQ(fp.size(), 64u);
  EXPECT_EQ(analyse::model_fingerprint(upper.model, upper.working), fp);
  // Only the working items change, not the model's stored plan. The fingerprint must therefore
  // read the open storey from the working items, or unsaved edits would go unnoticed.
  upper.working[0].thick += 0.01;  // an item of storey 1
  EXPECT_NE(analyse::model_fingerprint(upper.model, upper.working), fp);
  auto revised = lower;
  revised.model.meta.revision = "B";
  EXPECT_NE(analyse::model_fingerprint(revised.model, revised.working), fp);
  auto built = lower;
  // Even a default build-up counts: an entry for wall 1 is not the same as no entry.
  built.model.walls[1] = {};
  EXPECT_NE(analyse::model_fingerprint(built.model, built.working), fp);
}

TEST(RunRecords, KeepTheLastTwoDistinctRunsAndPassTheirChecks) {
  auto house = fixtures::house_of(2);
  auto model = analyse::analyse_building_envelope(house.working, house.model);
  // Four walls on each of the two storeys. The trace covers the whole house and not just the open
  // storey.
  EXPECT_EQ(model.trace.parts.size(), 8u);
  for (const auto& [token, part] : model.trace.parts) EXPECT_TRUE(part.outer) << token;
  analyse::Settings s = analyse::example_analysis_settings();
  EXPECT_FALSE(analyse::analysis_results_current(s, model));
  analyse::record_analysis_run(s, model);
  // Recording the same state again adds nothing, so repeated calls cannot push the older run out
  // of the history.
  analyse::record_analysis_run(s, model);
  ASSERT_EQ(s.history.size(), 1u);
  EXPECT_TRUE(analyse::analysis_results_current(s, model));
  EXPECT_FALSE(analyse::validate_analysis_inputs(s)) << *analyse::validate_analysis_inputs(s);
  const std::string first = s.history[0].id;
  // Together with the first run this makes three distinct ones. Only two are kept, so the first is
  // dropped and the runs for 21 and 22 °C remain, oldest in front.
  for (double t : {21.0, 22.0}) {
    s.groups[1].values[0].number = t;
    EXPECT_FALSE(analyse::analysis_results_current(s, model));
    analyse::record_analysis_run(s, model);
  }
  ASSERT_EQ(s.history.size(), 2u);
  EXPECT_NE(s.history[0].id, first);
  EXPECT_FALSE(analyse::validate_analysis_inputs(s));
  // A stored run carries a check over its own content, so a later edit to one field no longer fits
  // and the whole settings are refused.
  s.history[0].revision = "geändert";
  EXPECT_EQ(analyse::validate_analysis_inputs(s),
            "Eingaben und gespeicherter Rechenlauf stimmen nicht überein.");
  // Replaces the spoilt entry with an intact one, so that the site below is the only fault.
  s.history[0] = s.history[1];
  s.history[0].trace.site = "x";
  // The complete check reports the mismatch of the record, while the check of the trace alone
  // names the invalid source. The same fault therefore gives two different messages.
  EXPECT_EQ(analyse::check_run_record(s.history[0]),
            "Eingaben und gespeicherter Rechenlauf stimmen nicht überein.");
  EXPECT_EQ(analyse::check_run_trace(s.history[0].trace), "Quellen im Rechenlauf prüfen.");
  analyse::Trace bad = s.history[1].trace;
  // Keys inside the map are constant, so the entry is taken out as a node, renamed and moved back
  // in with its part unchanged.
  auto part = bad.parts.extract(bad.parts.begin());
  part.key() += "\u0085";
  bad.parts.insert(std::move(part));
  EXPECT_EQ(analyse::check_run_trace(bad), "Objektbezug im Rechenlauf ungültig.")
      << "a control character of C1";
  // Each storey's items pass the item check: a wall shorter than a millimetre is refused.
  bad = s.history[1].trace;
  auto& wall = bad.parts.begin()->second.item;
  wall.b = wall.a;
  EXPECT_EQ(analyse::check_run_trace(bad),
            "Objekt " + std::to_string(wall.id) + " braucht mindestens 1 mm Länge oder Radius.");
}

TEST(TraceFingerprints, SlabsFollowTheDatumAndDetailsTheirBuildUp) {
  projekt::Book plain = projekt::default_book();
  // A project without a house has no slabs, and its fingerprint is that of the JSON text null, so
  // it is still a full hash and not an empty string.
  EXPECT_EQ(analyse::slabs_fingerprint(plain), grundlage::hashing::sha256_hex("null"));
  auto house = fixtures::house_of(2);
  const std::string slabs = analyse::slabs_fingerprint(house.model);
  house.model.house->datum.names[0] = "Keller";
  EXPECT_NE(analyse::slabs_fingerprint(house.model), slabs);
  // The storey names are added on top of the fingerprint made without them, so the result can be
  // derived from the earlier value and the datum alone.
  EXPECT_EQ(analyse::slabs_fingerprint(house.model),
            analyse::datum_slabs_fingerprint(slabs, house.model.house->datum));
  // Without names the old value returns exactly. Empty names thus leave no mark in the
  // fingerprint.
  house.model.house->datum.names.clear();
  EXPECT_EQ(analyse::slabs_fingerprint(house.model), slabs);
  detail::Spec spec;
  EXPECT_EQ(analyse::detail_fingerprint(nullptr), grundlage::hashing::sha256_hex("null"));
  // A default build-up differs from none at all, so adding or removing an entry always shows.
  EXPECT_NE(analyse::detail_fingerprint(&spec), analyse::detail_fingerprint(nullptr));
}

}  // namespace

namespace {

// The record that tells whether a stored result still fits: only what the analysis reads, entry by entry.
TEST(EnvelopeAnalysisInput, ChangesOnlyWithTheEntriesTheAnalysisReads) {
  gebaeude::Items items = fixtures::four_walls(1);
  items.push_back(fixtures::window(5, {3, 0}, {4, 0}, 1));
  gebaeude::Item line = wall(6, {1, 1}, {2, 2});
  line.kind = gebaeude::Kind::line;
  items.push_back(line);
  projekt::Book model = projekt::default_book();
  // Calculated once and passed to all calls below, so that any difference in the records comes
  // from the items or the project and not from new faces.
  const auto faces = analyse_building_envelope(items, model).faces;
  const analyse::Trace first = analyse::envelope_analysis_input(items, model, faces);
  EXPECT_EQ(analyse::envelope_analysis_input(items, model, faces), first);
  ASSERT_EQ(first.parts.size(), 5u);  // four walls and the window, no line
  for (const auto& [token, part] : first.parts) EXPECT_NE(part.item.kind, gebaeude::Kind::line) << token;
  EXPECT_TRUE(first.parts.at("item/5").outer);

  gebaeude::Items moved = items;
  // Index 4 is the window, since the four walls come before it. Both ends move by 0.5 m, which
  // changes its position but not its width.
  moved[4].a.x += 0.5;
  moved[4].b.x += 0.5;
  const analyse::Trace after_move = analyse::envelope_analysis_input(moved, model, faces);
  // Compares in both directions: the part of item 5 must differ, and all others must stay equal.
  for (const auto& [token, part] : first.parts)
    EXPECT_EQ(after_move.parts.at(token) == part, token != "item/5") << token;

  projekt::Book built = model;
  // Gives wall 2 a default build-up where it had none, so only the detail fingerprint of that wall
  // may change.
  built.walls[2] = detail::Spec{};
  const analyse::Trace after_buildup = analyse::envelope_analysis_input(items, built, faces);
  for (const auto& [token, part] : first.parts)
    EXPECT_EQ(after_buildup.parts.at(token).detail_hash == part.detail_hash, token != "item/2") << token;
  EXPECT_EQ(after_buildup.site, first.site);

  // Two items under one token: the later one in list order stands.
  projekt::Book shared = model;
  // Both items get the same token in place of their usual ones, so they compete for one entry in
  // the map.
  shared.identities["item/1"] = shared.identities["item/5"] = "doppelt";
  const analyse::Trace twice = analyse::envelope_analysis_input(items, shared, faces);
  // The window with id 5 comes after wall 1 in the list and replaces it, so the order of the items
  // decides which one remains.
  EXPECT_EQ(twice.parts.at("doppelt").item.id, 5u);
}

}  // namespace
