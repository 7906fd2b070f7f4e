// Type drafts: the rows and marks a draft starts with, what applying changes, its counts and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/typen/entwurf/draft.hpp"

namespace {
using namespace ortval::typen;
using namespace ortval::typen::entwurf;
using ortval::gebaeude::Item;
using ortval::gebaeude::Items;
using ortval::gebaeude::Kind;
using ortval::projekt::Book;

// Item lengths are metres while type definitions and draft rows hold millimetres, so the 0.365 ×
// 2.75 defaults here are the 365 × 2750 of type 7.
Item wall(std::uint32_t id, double ax, double ay, double bx, double by, double thick = 0.365,
          double h = 2.75) {
  return {.a = {ax, ay}, .b = {bx, by}, .thick = thick, .height = h, .sill = 0, .id = id};
}
// Openings lie on y = 0 with host 1, which is wall 1's axis. A test that needs one in another wall
// has to overwrite y and host itself.
Item opening(Kind kind, std::uint32_t id, double ax, double bx, double height, double sill) {
  return {.a = {ax, 0},
          .b = {bx, 0},
          .thick = 0.365,
          .height = height,
          .sill = sill,
          .id = id,
          .host = 1,
          .kind = kind};
}

// Walls 1, 2 and 4 of 365 × 2750 mm (4 linked to type 7), wall 3 of 240 mm; a door and a window in wall 1.
Items plan() {
  // The order matters: a wall draft has its rows in this order without the openings, so the tests
  // reach wall 1 as rows[0] and wall 4 as rows[3].
  return {wall(1, 0, 0, 6, 0),
          wall(2, 0, 0, 0, 4),
          wall(3, 6, 0, 6, 4, 0.24),
          wall(4, 0, 4, 6, 4),
          opening(Kind::door, 5, 2.0, 2.9, 2.1, 0),
          opening(Kind::window, 6, 4.5, 5.7, 1.4, 0.9)};
}
ortval::projekt::Book model() {
  ortval::projekt::Book m;
  // Type 7 has no layers here, so tests that need a build-up add the assembly themselves.
  m.types.definitions[7] = {Kind::wall, "Außenwand", {365, 2750, 0}, {}};
  // Mask 0 means no local exception: wall 4 takes thickness, height and sill from type 7.
  m.types.links[4] = {7, 0};
  m.types.last = 7;
  return m;
}

// The reference points into the list passed in, so that list must outlive it. An unknown id throws
// and fails the test instead of reading a wrong item.
const Item& by_id(const Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return it;
  throw std::out_of_range("no item");
}

TEST(TypeDraft, NewTypesStartFromTheReferenceOrTheKindsDefaults) {
  struct Case {
    Kind kind;
    std::array<double, 3> mm;
  } cases[] = {{Kind::wall, {240, 2800, 0}}, {Kind::door, {900, 2100, 0}}, {Kind::window, {1200, 1400, 900}}};
  for (const auto& c : cases) {
    // With no items, no stored types and no reference, the kind alone decides the values, and
    // numbering starts at 1.
    TypeDraft d = begin_type_edit({}, ortval::projekt::Book{}, c.kind, std::nullopt, std::nullopt);
    EXPECT_EQ(d.definition.mm, c.mm);
    EXPECT_TRUE(d.rows.empty());
    EXPECT_FALSE(d.definition.assembly);
    EXPECT_EQ(d.number, 1u);
  }
  // For wall 2: it and the unlinked 365 × 2750 wall 1 are marked; wall 4 follows type 7 and stays unmarked.
  TypeDraft d = begin_type_edit(plan(), model(), Kind::wall, std::nullopt, 2u);
  // 7 is the last number given out, so the new type gets 8.
  EXPECT_EQ(d.number, 8u);
  // The number in the name is separate from the type number: type 8 is still called 01.
  EXPECT_EQ(d.name, "Wand 01");
  // Taken from wall 2 and turned into millimetres: 0.365 m gives 365 and 2.75 m gives 2750.
  EXPECT_EQ(d.definition.mm, (std::array<double, 3>{365, 2750, 0}));
  ASSERT_EQ(d.rows.size(), 4u);
  std::string marks;
  for (const DraftRow& r : d.rows) marks += r.marked ? '1' : '0';
  // One digit per row, walls 1 to 4. Wall 3 is out because it is 240 mm thick, wall 4 because it
  // already has a type.
  EXPECT_EQ(marks, "1100");
  // Editing type 7 marks exactly its links.
  TypeDraft e = begin_type_edit(plan(), model(), Kind::wall, 7u, std::nullopt);
  // The string is reused; without clearing, the four new digits would follow the old ones.
  marks.clear();
  for (const DraftRow& r : e.rows) marks += r.marked ? '1' : '0';
  EXPECT_EQ(marks, "0001");
  EXPECT_EQ(e.name, "Außenwand");
  // A number that is a stored door type starts a new wall type: saving leaves the door type alone.
  ortval::projekt::Book doors = model();
  doors.types.definitions[3] = {Kind::door, "Innentür", {900, 2100, 0}, {}};
  TypeDraft fresh = begin_type_edit(plan(), doors, Kind::wall, 3u, std::nullopt);
  EXPECT_EQ(fresh.number, 8u);
  auto saved = apply_type_edit(fresh, plan(), doors);
  // A failed result has no value, so the test must stop here before it reads the saved model.
  ASSERT_TRUE(saved) << saved.error().text;
  EXPECT_EQ(saved->model.types.definitions.at(3).kind, Kind::door);
}

TEST(TypeDraft, DoorWidthGrowsAboutTheCentreAndLocalColumnsStay) {
  Items items = plan();
  // Door 9 needs a host of its own at y = -5, because its position is moved off wall 1 below.
  items.push_back(wall(8, 0, -5, 6, -5));
  Item second = opening(Kind::door, 9, 1, 1.8, 2.0, 0.1);
  second.a.y = second.b.y = -5;
  second.host = 8;
  items.push_back(second);
  ortval::projekt::Book m = model();
  m.types.definitions[3] = {Kind::door, "Innentür", {900, 2100, 0}, {}};
  // The two flags make mask 0b101: width and sill are door 9's own, and the height still comes
  // from type 3.
  m.types.links[9] = {3, local_first | local_sill};
  TypeDraft d = begin_type_edit(items, m, Kind::door, 3u, std::nullopt);
  // Door 5 has no link yet, so marking it is what assigns it to type 3 on applying.
  for (DraftRow& r : d.rows) r.marked = true;
  d.definition.mm = {1000, 2200, 0};
  auto r = apply_type_edit(d, items, m);
  ASSERT_TRUE(r) << r.error().text;
  const Item& door = by_id(r->items, 5);
  // Door 5 runs from 2.0 to 2.9, centre 2.45. Half of the new 1.0 m on either side gives 1.95 and
  // 2.95.
  EXPECT_NEAR(door.a.x, 1.95, 1e-12);
  EXPECT_NEAR(door.b.x, 2.95, 1e-12);
  EXPECT_DOUBLE_EQ(door.height, 2.2);
  const Item& kept = by_id(r->items, 9);  // mask 0b101: own width and sill, the type's height
  // Compared exactly: with its own width, the door's end points must not be recalculated at all.
  EXPECT_EQ(kept.a, second.a);
  EXPECT_EQ(kept.b, second.b);
  EXPECT_DOUBLE_EQ(kept.sill, 0.1);
  EXPECT_DOUBLE_EQ(kept.height, 2.2);
  EXPECT_EQ(r->total.assigned, 2u);
  EXPECT_EQ(r->total.with_exceptions, 1u);
  // Door 9 counts as changed too, since its height goes from 2.0 to 2.2 m despite the two local
  // values.
  EXPECT_EQ(r->total.changed, 2u);
  EXPECT_EQ(r->total.changed_links, 1u);  // door 9 keeps its link and mask
  // Door 5 grows from 1.89 to 2.20 m², door 9 by 0.8 × 0.2 = 0.16 m², together 0.47 m² more
  // opening.
  EXPECT_NEAR(r->total.area_delta, (1.0 * 2.2 - 0.9 * 2.1) + 0.8 * 0.2, 1e-9);
  // The volume is that of the wall, so larger openings make it negative: 0.47 × 0.365 is about
  // 0.172 m³ less.
  EXPECT_NEAR(r->total.volume_delta, -r->total.area_delta * 0.365, 1e-9);
  EXPECT_EQ(r->model.types.links.at(5), (Link{3, 0}));
}

TEST(TypeDraft, WallThicknessKeepsTheAxisAndOpeningsFollowTheirHost) {
  ortval::projekt::Book m = model();
  // A record of its own for window 6 is what the count of own window details picks up when its
  // host changes.
  m.windows[6] = ortval::detail::Spec{};
  TypeDraft d = begin_type_edit(plan(), m, Kind::wall, 7u, std::nullopt);
  // Wall 4 is marked already through its link, so the draft now covers walls 1 and 4.
  d.rows[0].marked = true;  // wall 1, hosting door and window
  d.definition.mm = {300, 2750, 0};
  auto r = apply_type_edit(d, plan(), m);
  ASSERT_TRUE(r) << r.error().text;
  const Item& w = by_id(r->items, 1);
  // The end points describe the axis, and a new thickness must not shift them.
  EXPECT_EQ(w.a, plan()[0].a);
  EXPECT_EQ(w.b, plan()[0].b);
  EXPECT_DOUBLE_EQ(w.thick, 0.3);
  // An opening stores a thickness of its own, so it has to be rewritten with the host's or the two
  // would disagree.
  EXPECT_DOUBLE_EQ(by_id(r->items, 5).thick, 0.3);
  EXPECT_DOUBLE_EQ(by_id(r->items, 6).thick, 0.3);
  EXPECT_EQ(r->total.own_window_details, 1u);
  EXPECT_EQ(r->total.changed, 4u);  // walls 1 and 4, the door and the window
  // Wall 1 net of its openings: 16.5 − 1.89 − 1.68 = 12.93 m². Wall 4 has none and counts with its
  // full 16.5 m².
  const double face = 6 * 2.75 - 0.9 * 2.1 - 1.2 * 1.4;
  // Lengths, heights and openings stay, so thickness alone moves the volume: −0.065 × (12.93 +
  // 16.5), about −1.913 m³.
  EXPECT_NEAR(r->total.area_delta, 0, 1e-9);
  EXPECT_NEAR(r->total.volume_delta, (0.3 - 0.365) * face + (0.3 - 0.365) * 6 * 2.75, 1e-9);
  EXPECT_EQ(r->model.types.definitions.at(7).mm[0], 300);
}

TEST(TypeDraft, DifferencesWithinTheToleranceChangeNothing) {
  TypeDraft d = begin_type_edit(plan(), model(), Kind::wall, 7u, std::nullopt);
  // Both values are nine millionths of a millimetre off. The items are compared exactly below, so
  // such a difference must not even be written into the geometry.
  d.definition.mm = {365.000009, 2750 - 0.000009, 0};
  auto r = apply_type_edit(d, plan(), model());
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(r->items, plan());
  EXPECT_EQ(r->total.changed, 0u);
}

TEST(TypeDraft, UnmarkingAndDissolvingRemoveLinksAndKeepGeometry) {
  TypeDraft d = begin_type_edit(plan(), model(), Kind::wall, 7u, std::nullopt);
  // Wall 4 is the type's sole member. Losing it leaves type 7 stored with no links.
  d.rows[3].marked = false;
  auto r = apply_type_edit(d, plan(), model());
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_FALSE(r->model.types.links.contains(4));
  EXPECT_TRUE(r->model.types.definitions.contains(7));
  EXPECT_EQ(r->total.dissolved, 1u);

  TypeDraft gone = begin_type_edit(plan(), model(), Kind::wall, 7u, std::nullopt);
  // Unlike unmarking, this removes the definition as well as its links.
  gone.dissolve = true;
  auto s = apply_type_edit(gone, plan(), model());
  ASSERT_TRUE(s) << s.error().text;
  EXPECT_TRUE(s->model.types.definitions.empty());
  EXPECT_TRUE(s->model.types.links.empty());
  EXPECT_EQ(s->items, plan());
  // Counts the walls released, not the types removed, hence 1 here as in the unmarking case.
  EXPECT_EQ(s->total.dissolved, 1u);
}

TEST(TypeDraft, AssemblyGoesIntoTheWallsBuildUpUnlessTheThicknessIsLocal) {
  ortval::projekt::Book m = model();
  // The layers add up to the type's 365 mm; a definition whose total differs from its thickness is
  // refused.
  m.types.definitions[7].assembly =
      ortval::detail::assembly_from_spec(ortval::detail::template_spec_for_thickness(365));
  TypeDraft d = begin_type_edit(plan(), m, Kind::wall, 7u, std::nullopt);
  auto r = apply_type_edit(d, plan(), m);
  ASSERT_TRUE(r) << r.error().text;
  // Wall 4 had no record before, so applying must create one. The check also guards the at()
  // below.
  ASSERT_TRUE(r->model.walls.contains(4));
  EXPECT_EQ(ortval::detail::assembly_from_spec(r->model.walls.at(4)), *m.types.definitions[7].assembly);
  EXPECT_EQ(r->total.changed_buildups, 1u);

  // The draft can be applied again because applying leaves it unchanged. It runs against the
  // original plan and model, not the first result.
  d.rows[3].local = local_first;
  d.rows[3].values[0] = 400;  // an own thickness the wall's own build-up does not have
  auto refused = apply_type_edit(d, plan(), m);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Für W-04 den lokalen Aufbau im Wanddetail bearbeiten.");
}

TEST(TypeDraft, RefusalsLeaveTheModelAlone) {
  const ortval::projekt::Book m = model();
  // Starts a valid new draft for every case and lets the edit spoil it, so a refusal can be traced
  // to that edit.
  auto draft = [&](Kind kind, auto edit) {
    TypeDraft d = begin_type_edit(plan(), m, kind, std::nullopt, std::nullopt);
    edit(d);
    return d;
  };
  struct Case {
    TypeDraft d;
    std::string message;
  } cases[] = {
      {draft(Kind::wall, [](TypeDraft& d) { d.dissolve = true; }), "Dieser Typ ist noch nicht gespeichert."},
      {draft(Kind::wall, [](TypeDraft& d) { d.name = std::string(41, 'x'); }),
       "Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen."},
      {draft(Kind::wall, [](TypeDraft& d) { d.name = " Wand"; }),
       "Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen."},
      {draft(Kind::wall, [](TypeDraft& d) { d.name.clear(); }),
       "Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen."},
      {draft(Kind::wall, [](TypeDraft& d) { d.definition.mm[2] = 10; }),
       "Die Abmessungen von „Wand 01“ sind ungültig."},
      {draft(Kind::window,
             [](TypeDraft& d) {
               d.definition.mm = {1200, 999000, 2000};
             }),
       "Die Abmessungen von „Fenster 01“ sind ungültig."},
      {draft(Kind::wall,
             [](TypeDraft& d) {
               auto spec = ortval::detail::template_spec_for_thickness(365);
               spec.core -= 0.1f;
               d.definition.assembly = ortval::detail::assembly_from_spec(spec);
             }),
       "Typdicke und Summe der Schichten stimmen nicht überein."},
  };
  for (const auto& c : cases) {
    auto r = apply_type_edit(c.d, plan(), m);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().text, c.message);
  }
  // A typed wall whose build-up differs from its type's without a local exception: wall 4 has none.
  ortval::projekt::Book deviating = model();
  // The type gets layers while wall 4 has no record that matches them.
  deviating.types.definitions[7].assembly =
      ortval::detail::assembly_from_spec(ortval::detail::template_spec_for_thickness(365));
  // The draft is for a new type and leaves wall 4 unmarked, yet it is refused: links already
  // stored in the model are checked as well.
  auto refused = apply_type_edit(
      begin_type_edit(plan(), deviating, Kind::wall, std::nullopt, std::nullopt), plan(), deviating);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Wand W-04 weicht ohne lokale Ausnahme vom Aufbau „Außenwand“ ab.");
  // A plan changed since the draft started.
  TypeDraft d = begin_type_edit(plan(), m, Kind::wall, std::nullopt, std::nullopt);
  Items moved = plan();
  // Wall 2 grows from 4 to 5 m after the draft was begun, so its row no longer matches the plan.
  moved[1].b.y = 5;
  auto r = apply_type_edit(d, moved, m);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Der Plan hat sich geändert. Typen erneut öffnen.");
}

TEST(TypeSummary, CachedUntilTheDraftChanges) {
  TypeDraft d = begin_type_edit(plan(), model(), Kind::wall, std::nullopt, 2u);
  // This is a reference to the kept summary, so its fields are read before the later calls that
  // may replace it.
  const TypeSummary& first = type_preview_summary(d, plan(), model());
  ASSERT_FALSE(first.message) << *first.message;
  EXPECT_TRUE(first.changes_model);
  EXPECT_EQ(first.total.assigned, 2u);
  // A redraw without an edit takes the cache, even where a fresh application would now refuse.
  Items moved = plan();
  moved[1].b.y = 5;
  EXPECT_FALSE(type_preview_summary(d, moved, model()).message);
  // Marking a row is an edit, so the kept summary no longer holds and the moved plan is noticed.
  d.rows[2].marked = true;
  const TypeSummary& next = type_preview_summary(d, moved, model());
  ASSERT_TRUE(next.message);
  EXPECT_EQ(*next.message, "Der Plan hat sich geändert. Typen erneut öffnen.");
  // With a refusal there are no totals to show, and the message takes the place of the counts.
  SummaryLines l = summary_lines(next, d.definition, model());
  EXPECT_EQ(l.counts, "Der Plan hat sich geändert. Typen erneut öffnen.");
}

TEST(TypeSummary, LinesCountsAndNumbers) {
  Definition wall_type{Kind::wall, "Wand 01", {365, 2750, 0}, {}};
  TypeSummary s;
  s.total = {.assigned = 3,
             .with_exceptions = 1,
             .changed = 2,
             .changed_links = 1,
             .dissolved = 1,
             .area_delta = 1.5,
             .volume_delta = -0.25};
  // Storey figures add assigned and dissolved items: 2 + 1 gives “EG × 3”. Level 0 is shown as EG,
  // level 1 as 1. OG.
  s.storeys = {{0, {.assigned = 2, .dissolved = 1}}, {1, {.assigned = 1}}};
  ortval::projekt::Book m;
  SummaryLines l = summary_lines(s, wall_type, m);
  EXPECT_EQ(l.counts, "3 zugeordnet   ·   2 geändert   ·   1 mit Ausnahmen   ·   1 gelöst");
  EXPECT_EQ(l.changes, "1 geänderte Zuordnung   ·   EG × 3   ·   1. OG × 1");
  // Measures have three places, a decimal comma and a sign even when positive.
  EXPECT_EQ(l.measures, "Wandfläche netto +1,500 m²   ·   Wandvolumen netto -0,250 m³");
  s.total.changed_links = 2;
  // Without storeys their parts drop out of the line, which leaves the plural of the link count to
  // compare.
  s.storeys.clear();
  EXPECT_EQ(summary_lines(s, wall_type, m).changes, "2 geänderte Zuordnungen");
  wall_type.assembly = ortval::detail::assembly_from_spec(ortval::detail::template_spec_for_thickness(365));
  s.total.changed_buildups = 1;
  s.total.own_window_details = 2;
  // changed_links is still 2 here, but the line now names build-ups and window details instead.
  EXPECT_EQ(summary_lines(s, wall_type, m).changes, "1 geänderter Aufbau · 2 eigene Fensterdetails");
  // rfind from position 0 tests the beginning alone: a door type shows opening area where a wall
  // type shows net wall area.
  EXPECT_EQ(
      summary_lines(s, {Kind::door, "Tür 01", {900, 2100, 0}, {}}, m).measures.rfind("Öffnungsfläche +", 0),
      0u);

  EXPECT_EQ(list_number(365.0), "365");
  EXPECT_EQ(list_number(12.5), "12,5");
  // Rounds to zero and must then appear without decimals.
  EXPECT_EQ(list_number(0.0004), "0");
}

TEST(TypeSummary, RowEditsOfThePanel) {
  ortval::projekt::Book m = model();
  m.types.definitions[3] = {Kind::door, "Tür 01", {900, 2100, 0}, {}};
  m.types.definitions[2] = {Kind::door, "Tür 02", {800, 2100, 0}, {}};
  // The lowest number wins, not the first one stored: 2 before 3. Wall type 7 is passed over.
  EXPECT_EQ(first_type_of_kind(m.types, Kind::door), 2u);
  EXPECT_EQ(first_type_of_kind(m.types, Kind::window), std::nullopt);

  TypeDraft d = begin_type_edit(plan(), m, Kind::wall, 7u, std::nullopt);
  // Index 1 is the height. The call sets its local flag and stores the present 2.75 m as 2750.
  hold_present_value(d.rows[3], 1);  // wall 4 keeps its present height
  EXPECT_EQ(d.rows[3].local, local_height);
  EXPECT_EQ(d.rows[3].values[1], 2750);
  d.rows[0].local = local_first;  // not marked: keeps its mask
  // Binding clears the mask of marked rows, so their values come from the type again.
  bind_marked_rows(d);
  EXPECT_EQ(d.rows[3].local, 0);
  EXPECT_EQ(d.rows[0].local, local_first);
}

}  // namespace
