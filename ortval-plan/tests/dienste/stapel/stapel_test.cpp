/*
 * Checks how a storey is inserted, moved or removed and what the rest of the project does in
 * response. plan_storey_stack turns an order into a list that gives, for each new position, the
 * old one; arrange_storey_stack applies an order to the model and the working items and returns a
 * proposal with the states before and after, table rows and notes. Identity tokens, room stamps,
 * sheets, service points and cut links have to follow their storey or be reported. The tests
 * compare the exact German texts, so a reworded message or note breaks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ortval-plan/src/dienste/stapel/stapel.hpp"
#include "ortval-plan/src/dienste/stapel/verweise.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/profilbau/schnitt/beispiel.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::stapel {
namespace {

using fixtures::HouseFixture;

// fixtures::house_of alone brings no identity map that the tests could rely on, so one is built
// here for the storeys and items. Tests that look up tokens need it.
HouseFixture house(std::size_t storeys, std::size_t active = 0) {
  HouseFixture f = fixtures::house_of(storeys, active);
  f.model.identities =
      identitaet::renew_identity_map({}, {}, gebaeude::model_element_keys(f.model, f.working));
  return f;
}

// The kind comes first here, unlike in StoreyOrder itself. Name and clear height matter for an
// insertion, so other orders leave them at their defaults.
StoreyOrder order(StoreyOrderKind kind, std::size_t source, std::size_t target, double clear = 2.5,
                  std::string name = {}) {
  return StoreyOrder{std::move(name), source, target, clear, kind};
}

// Success gives an empty text, so comparing with "" asserts that there was no error.
std::string message(const auto& result) {
  return result ? std::string() : result.error().text;
}

// Compares whole notes; one that merely contains the text does not count.
bool has_note(const StackProposal& p, const std::string& text) {
  return std::find(p.notes.begin(), p.notes.end(), text) != p.notes.end();
}

// A plan lists old positions by new position, with nullopt for the storey to be created. Insert 2
// → 0 in a house of three therefore reads {nullopt, 0, 1, 2}, and move 0 → 2 reads {1, 2, 0}.
TEST(StoreyPlan, OrdersAndRefusals) {
  const HouseFixture f = house(3);
  const House& h = *f.model.house;
  using K = StoreyOrderKind;
  struct Case {
    StoreyOrder order;
    StoreyPlan plan;
    std::string refusal;
  };
  // An insertion may aim one past the last storey, at 3 of 3, to build on top. A move may not,
  // because the house keeps its three positions. Both limits of the clear height are allowed.
  // Removing ignores the target.
  const std::vector<Case> cases{
      {order(K::insert, 0, 3), {0, 1, 2, std::nullopt}, ""},
      {order(K::insert, 2, 0), {std::nullopt, 0, 1, 2}, ""},
      {order(K::insert, 0, 1, 0.5), {0, std::nullopt, 1, 2}, ""},
      {order(K::insert, 0, 1, 100), {0, std::nullopt, 1, 2}, ""},
      {order(K::insert, 0, 1, 0.499), {}, "Die lichte Höhe muss zwischen 0,50 und 100 m liegen."},
      {order(K::insert, 0, 1, 100.001), {}, "Die lichte Höhe muss zwischen 0,50 und 100 m liegen."},
      {order(K::insert, 0, 4), {}, "Höchstens 512 Geschosse. Einfügeposition prüfen."},
      {order(K::move, 2, 0), {2, 0, 1}, ""},
      {order(K::move, 0, 2), {1, 2, 0}, ""},
      {order(K::move, 1, 1), {}, "Eine andere Zielposition für das gewählte Geschoss wählen."},
      {order(K::move, 1, 3), {}, "Eine andere Zielposition für das gewählte Geschoss wählen."},
      {order(K::remove, 1, 0), {0, 2}, ""},
      {order(K::remove, 0, 0),
       {},
       "Das Erdgeschoss gibt den Höhenbezug vor. Bei Bedarf zuerst einen anderen EG-Bezug festlegen."},
      {order(K::remove, 3, 0), {}, "Das gewählte Geschoss fehlt."},
  };
  for (const Case& c : cases) {
    auto plan = plan_storey_stack(c.order, h);
    EXPECT_EQ(message(plan), c.refusal) << c.order.source << "→" << c.order.target;
    // A refused order has no plan to compare, so its empty plan in the table is left alone.
    if (plan) {
      EXPECT_EQ(*plan, c.plan);
    }
  }
  House full = h;
  // Filled with copies of the first storey, as the check is about the count alone: 512 storeys are
  // full and a further one is refused.
  full.levels.resize(512, h.levels[0]);
  EXPECT_EQ(message(plan_storey_stack(order(K::insert, 0, 0), full)),
            "Höchstens 512 Geschosse. Einfügeposition prüfen.");
  // Two new positions claim old storey 0, which leaves no single answer to where it went.
  EXPECT_EQ(message(position_map({0, 0}, 2)), "Doppelte Geschossposition.");
}

TEST(StoreyStack, InsertOnTopAndBelow) {
  const HouseFixture f = house(2, 1);
  // The name carries blanks on both sides and must arrive trimmed. The source, storey 1, supplies
  // the plate and its build-up, but none of its drawn items.
  auto top = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::insert, 1, 2, 3.0, " Dach "));
  ASSERT_TRUE(top) << message(top);
  const House& h = *top->after.model.house;
  ASSERT_EQ(h.levels.size(), 3u);
  // The new storey becomes the active one, so the working items are its own and start out empty.
  EXPECT_EQ(h.active, 2u);
  EXPECT_TRUE(top->after.items.empty());
  EXPECT_EQ(h.levels[2].plate, f.model.house->levels[1].plate);
  EXPECT_EQ(h.levels[2].clear, 3.0);
  EXPECT_EQ(h.datum.names.at(2), "Dach");
  EXPECT_EQ(bezug::storey_elevation(h, h.datum.ground), 0.0);
  EXPECT_EQ(top->summary, "Dach einfügen");
  EXPECT_EQ(top->action, "Geschoss einfügen");
  EXPECT_FALSE(top->destructive);
  EXPECT_TRUE(has_note(*top, "Leeres Geschoss mit Plattenkontur und Aufbau aus 1. OG. Lichte Höhe 3000 mm."));
  EXPECT_TRUE(
      has_note(*top, "Das oberste Geschoss ändert sich. Dachkontur und Anschlüsse an die Attika prüfen."));
  // The rise is 3.33 m: 3.00 m clear height plus 0.33 m. The same 0.33 m shows in the step of 2.83
  // m that a storey of 2.50 m adds further down.
  EXPECT_TRUE(has_note(*top, "Dach · +5,530 m → +8,860 m"));
  EXPECT_TRUE(has_note(*top, "Geänderte Positionen · 0 Raumstempel · 0 Technikpunkte · 0 Planansichten"));
  // Rows run from the top storey down, so the new one is first. It has no earlier elevation and
  // hence no delta.
  ASSERT_EQ(top->rows.size(), 3u);
  EXPECT_EQ(top->rows[0].before, "Neu");
  EXPECT_EQ(top->rows[0].after, "Dach · +5,660 m");
  EXPECT_FALSE(top->rows[0].delta);
  EXPECT_TRUE(top->rows[0].changed);
  EXPECT_EQ(top->rows[1].before, "1. OG · +2,830 m");
  EXPECT_EQ(top->rows[1].objects, 4u);
  EXPECT_EQ(format_delta_mm(top->rows[1].delta), "±0 mm");
  // Nothing of the input state changed, and the proposal keeps it as its before state.
  EXPECT_TRUE(gebaeude::models_equal(top->before.model, f.model));

  // Going in at position 0 pushes the ground storey to 1, and it stays the height reference. The
  // existing storeys therefore keep their elevations and the new one lies below zero as 1. UG.
  auto below = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::insert, 0, 0));
  ASSERT_TRUE(below) << message(below);
  EXPECT_TRUE(has_note(*below, "Unterstes Geschoss geändert. Gründung, Bodenplatte und Abdichtung prüfen."));
  EXPECT_FALSE(
      has_note(*below, "Das oberste Geschoss ändert sich. Dachkontur und Anschlüsse an die Attika prüfen."));
  EXPECT_EQ(below->after.model.house->datum.ground, 1u);
  EXPECT_EQ(below->summary, "1. UG einfügen");
  // The new storey has no delta and is skipped; the storeys that were there before must not have
  // moved.
  for (const StackRow& row : below->rows)
    if (row.delta) {
      EXPECT_EQ(format_delta_mm(row.delta), "±0 mm");
    }

  // Going in directly above the ground storey lifts the old 1. OG by one storey step, 2830 mm.
  auto above_ground = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::insert, 0, 1));
  ASSERT_TRUE(above_ground);
  EXPECT_EQ(format_delta_mm(above_ground->rows[0].delta), "+2830 mm");
}

// Storeys are numbered by position, so a move renumbers them. What refers to a storey by position
// has to be rewritten, while tokens travel with the storey and item ids do not change.
TEST(StoreyStack, MoveCarriesTokensAndStoreyRecords) {
  HouseFixture f = house(3);
  const identitaet::Identities& ids = f.model.identities;
  // Read before the move, since the comparison needs the tokens by their old positions.
  const std::string storey2 = identitaet::identity_token_u64(ids, "storey", 2);
  const std::string storey0 = identitaet::identity_token_u64(ids, "storey", 0);
  const std::string item201 = identitaet::identity_token_u32(ids, "item", 201);
  planbuch::Sheet sheet{.nr = "A-01", .name = "Grundrisse", .index = "", .views = {}};
  sheet.views.push_back({planbuch::Source::plan_of(2), storey2, 20, 20, 100, 0.35f, {}});
  // A section view is not tied to a storey position: its number 1 and its outdated reference must
  // neither be rewritten nor counted.
  sheet.views.push_back({planbuch::Source::section_of(1), "veraltet", 220, 20, 100, 0.35f, {}});
  f.model.sheets.pages.push_back(sheet);

  auto moved = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::move, 2, 0));
  ASSERT_TRUE(moved) << message(moved);
  const projekt::Book& m = moved->after.model;
  EXPECT_EQ(identitaet::identity_token_u64(m.identities, "storey", 0), storey2);
  EXPECT_EQ(identitaet::identity_token_u64(m.identities, "storey", 1), storey0);
  EXPECT_EQ(identitaet::identity_token_u32(m.identities, "item", 201), item201);
  // Of the two views the plan view alone changes, from storey 2 to 0, which is the 1 in the note
  // below.
  EXPECT_EQ(m.sheets.pages[0].views[0].source, planbuch::Source::plan_of(0));
  EXPECT_EQ(m.sheets.pages[0].views[1].source, planbuch::Source::section_of(1));
  EXPECT_TRUE(has_note(*moved, "Geänderte Positionen · 0 Raumstempel · 0 Technikpunkte · 1 Planansichten"));
  EXPECT_EQ(moved->summary, "2. OG an Position 1 verschieben");
  EXPECT_EQ(moved->action, "Reihenfolge übernehmen");
  // The ground storey stays the height reference at its new position; the moved storey is the active one.
  EXPECT_EQ(m.house->datum.ground, 1u);
  EXPECT_EQ(m.house->active, 0u);
  // The working items are now those of the moved storey. Its walls keep their 201 numbering
  // although it stands at position 0.
  ASSERT_EQ(moved->after.items.size(), 4u);
  EXPECT_EQ(moved->after.items[0].id, 201u);
  ASSERT_EQ(moved->rows.size(), 3u);
  // The moved storey is now the lowest and therefore the last row. Row 0 is the old 1. OG: it
  // stands at position 2, but still one above the ground storey, so its name and elevation are the
  // same as before.
  EXPECT_TRUE(moved->rows[2].changed);
  EXPECT_FALSE(moved->rows[0].changed);
  EXPECT_EQ(moved->rows[2].before, "2. OG · +5,660 m");
  EXPECT_EQ(moved->rows[2].after, "1. UG · -2,830 m");
}

// A room stamp follows its storey through the renumbering and stays tied to its room; the room book's own
// reconciliation afterwards finds it again.
TEST(StoreyStack, RoomStampFollowsItsStorey) {
  HouseFixture f = house(3);
  const gebaeude::Items& top = f.model.house->levels[2].plan->items;
  const auto rooms = raeume::storey_rooms(top, &*f.model.house, 2);
  ASSERT_EQ(rooms.size(), 1u);
  // The record has to carry the key the room book itself derives, otherwise it would not be tied
  // to the room from the start.
  const std::string key = raeume::room_keys(f.model, 2, rooms)[0];
  f.model.rooms.records.push_back(
      {key, key, 2, {"1", "", "", 0, 0, ""}, raeume::RecordState::linked, rooms[0].area});
  auto moved = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::move, 2, 0));
  ASSERT_TRUE(moved) << message(moved);
  const raeume::Record& r = moved->after.model.rooms.records[0];
  EXPECT_EQ(r.ix, 0u);
  EXPECT_EQ(r.state, raeume::RecordState::linked);
  EXPECT_TRUE(has_note(*moved, "Geänderte Positionen · 1 Raumstempel · 0 Technikpunkte · 0 Planansichten"));
  EXPECT_TRUE(std::none_of(moved->notes.begin(), moved->notes.end(), [](const std::string& n) {
    return n.starts_with("Raumzuordnungen zur Prüfung");
  }));

  // Starts from the unmoved house again. Removing the storey does not delete its stamp: the record
  // stays and is set to review, so the user decides what becomes of it.
  auto removed = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::remove, 2, 0));
  ASSERT_TRUE(removed) << message(removed);
  EXPECT_EQ(removed->after.model.rooms.records[0].state, raeume::RecordState::review);
  EXPECT_TRUE(has_note(*removed, "Raumzuordnungen zur Prüfung · 1"));
}

TEST(StoreyStack, RemoveRowsRevisionsAndRefusals) {
  HouseFixture f = house(3, 2);
  // One revision refers to item 201 on the storey that goes, the other to items 1 and 2 on the
  // lowest storey.
  detail::Note gone;
  gone.id = 201;
  detail::Note kept;
  kept.id = 1;
  kept.wall = 2;
  f.model.history = {gone, kept};
  f.model.house->datum.names[2] = "Studio";
  auto removed = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::remove, 2, 0));
  ASSERT_TRUE(removed) << message(removed);
  const projekt::Book& m = *&removed->after.model;
  EXPECT_EQ(m.house->levels.size(), 2u);
  // The active storey 2 was the one removed, so the new top storey takes over.
  EXPECT_EQ(m.house->active, 1u);
  // The name given to the removed storey goes with it and must not pass to another one, though the
  // summary still uses it.
  EXPECT_TRUE(m.house->datum.names.empty());
  EXPECT_EQ(m.history, std::vector<detail::Note>{kept});
  EXPECT_TRUE(removed->destructive);
  EXPECT_EQ(removed->summary, "Studio löschen");
  EXPECT_TRUE(
      has_note(*removed,
               "4 Zeichnungsobjekte und eine Platte entfallen. Messungen und Quellbelege bleiben erhalten."));
  EXPECT_TRUE(has_note(*removed, "Entfallende Detailrevisionen · 1"));
  // The table keeps a row for the removed storey so that the loss is visible: still three rows for
  // a house of two, with a dash for the missing delta.
  ASSERT_EQ(removed->rows.size(), 3u);
  EXPECT_EQ(removed->rows[0].after, "Entfällt");
  EXPECT_EQ(removed->rows[0].objects, 4u);
  EXPECT_EQ(format_delta_mm(removed->rows[0].delta), "–");

  HouseFixture middle = house(3);
  auto mid = arrange_storey_stack(middle.working, middle.model, order(StoreyOrderKind::remove, 1, 0));
  ASSERT_TRUE(mid) << message(mid);
  // The row stays where the storey stood, between its two neighbours.
  EXPECT_EQ(mid->rows[1].after, "Entfällt");

  // The lowest storey goes while it is active and the ground storey stands above it.
  HouseFixture basement = house(3);
  // Storey 0 is a basement now and may go, unlike a ground storey. Both ground and active have to
  // end at 0, where the former storey 1 with wall 101 now stands.
  basement.model.house->datum.ground = 1;
  auto lowest = arrange_storey_stack(basement.working, basement.model, order(StoreyOrderKind::remove, 0, 0));
  ASSERT_TRUE(lowest) << message(lowest);
  EXPECT_EQ(lowest->after.model.house->active, 0u);
  EXPECT_EQ(lowest->after.model.house->datum.ground, 0u);
  EXPECT_EQ(lowest->after.items.front().id, 101u);
  EXPECT_TRUE(has_note(*lowest, "Unterstes Geschoss geändert. Gründung, Bodenplatte und Abdichtung prüfen."));

  HouseFixture anchored = house(3);
  // One plane hangs on storey 1, 0.9 m above it, the other is tied to no storey. The first keeps
  // its storey from being removed.
  anchored.model.house->datum.planes.push_back({"Brüstung", 1, 0.9});
  anchored.model.house->datum.planes.push_back({"Gelände", std::nullopt, -0.3});
  EXPECT_EQ(
      message(arrange_storey_stack(anchored.working, anchored.model, order(StoreyOrderKind::remove, 1, 0))),
      "Bezugsebene „Brüstung“ folgt 1. OG. Vor dem Löschen den Anker ändern.");
  auto shifted = arrange_storey_stack(anchored.working, anchored.model, order(StoreyOrderKind::insert, 0, 1));
  ASSERT_TRUE(shifted) << message(shifted);
  // Storey 1 rises from 2.83 to 5.66 m and takes the plane along: 2.83 + 0.90 = 3.73 becomes 5.66
  // + 0.90 = 6.56. The plane without a storey does not move and gets no note.
  EXPECT_TRUE(has_note(*shifted, "Brüstung · +3,730 m → +6,560 m"));
  EXPECT_TRUE(std::none_of(shifted->notes.begin(), shifted->notes.end(), [](const std::string& n) {
    return n.starts_with("Gelände");
  }));

  HouseFixture serviced = house(3);
  netze::Node point;
  point.id = 1;
  point.name = "Steigpunkt";
  point.ix = 1;
  point.group = 1;
  // The token ties the point to its storey. The refusal names point and storey and leaves the
  // decision to the user.
  point.level = identitaet::identity_token_u64(serviced.model.identities, "storey", 1);
  serviced.model.network.points[1] = point;
  serviced.model.network.counter = 1;
  EXPECT_EQ(
      message(arrange_storey_stack(serviced.working, serviced.model, order(StoreyOrderKind::remove, 1, 0))),
      "Technikpunkt „Steigpunkt“ gehört zu 1. OG. Zuerst im Leitungsnetz versetzen oder entfernen.");
  // A point whose storey reference no longer holds belongs to no storey and keeps nothing from going.
  serviced.model.network.points[1].level = "kveraltet";
  const auto unplaced =
      arrange_storey_stack(serviced.working, serviced.model, order(StoreyOrderKind::remove, 1, 0));
  EXPECT_TRUE(unplaced) << message(unplaced);

  // Storey 1 has no name of its own here; "1. OG" is derived from its position. The new name still
  // collides with it, as derived names count and case is ignored.
  HouseFixture clash = house(2);
  EXPECT_EQ(message(arrange_storey_stack(
                clash.working, clash.model, order(StoreyOrderKind::insert, 0, 2, 2.5, "1. og"))),
            "Jedes Geschoss braucht einen eindeutigen Namen. EG bezeichnet das Erdgeschoss.");
  projekt::Book empty;
  EXPECT_EQ(message(arrange_storey_stack({}, empty, order(StoreyOrderKind::insert, 0, 0))),
            "Das Projekt enthält noch kein Gebäude.");
}

// Swapping two storeys reads the same from old to new and from new to old, so the list {1, 0}
// holds in both directions. Storey 0 had no token entered; its old key "storey/0" then serves as
// its identity at the new position.
TEST(StoreyReferences, SwappedStoreysKeepTheirIdentities) {
  auto f = fixtures::house_of(2, 0);
  f.model.identities["storey/1"] = "kaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  projekt::Book moved = f.model;
  std::swap(moved.house->levels[0], moved.house->levels[1]);
  auto ids = carry_identity_tokens(f.model, f.working, moved, f.working, {1, 0});
  ASSERT_TRUE(ids) << ids.error().text;
  EXPECT_EQ(ids->at("storey/0"), "kaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(ids->at("storey/1"), "storey/0");
}

TEST(StoreyReferences, RecordUpdates) {
  // Read from old to new, the reverse of a storey plan: storey 0 stays, 1 goes, 2 becomes 1.
  const PositionMap map{0, std::nullopt, 1};
  EXPECT_EQ(remap_storey_names({{0, "Keller"}, {1, "Mitte"}, {2, "Oben"}}, map),
            (std::map<grundlage::json::usize, std::string>{{0, "Keller"}, {1, "Oben"}}));

  std::vector<raeume::Record> stamps(4);
  stamps[0].ix = 0;
  stamps[1].ix = 1;
  stamps[2].ix = 2;
  stamps[3].ix = 7;
  // Counts stamps that were moved or flagged. Stamp 0 is unaffected, 1 loses its storey, 2 moves
  // to storey 1 and 3 points to a storey the map does not know, which makes three.
  EXPECT_EQ(remap_room_stamp_storeys(stamps, map), 3u);
  EXPECT_EQ(stamps[1].state, raeume::RecordState::review);
  EXPECT_EQ(stamps[2].ix, 1u);
  EXPECT_EQ(stamps[3].state, raeume::RecordState::review);
  // Flagged stamps are not counted again by a later operation.
  EXPECT_EQ(remap_room_stamp_storeys(stamps, map), 1u);

  detail::Note three_kept_one_gone;
  three_kept_one_gone.id = 5;
  three_kept_one_gone.wall = 6;
  three_kept_one_gone.source.id = 7;
  three_kept_one_gone.source.wall = 9;
  // One of the four references is enough: source.wall is 9, so the revision goes although the
  // other three items remain. With item 8 removed nothing matches and it is kept.
  EXPECT_TRUE(drop_detail_revisions_of_items({three_kept_one_gone}, {9}).empty());
  EXPECT_EQ(drop_detail_revisions_of_items({three_kept_one_gone}, {8}).size(), 1u);

  HouseFixture f = house(2);
  std::vector<referenzen::Imported> links(1);
  links[0].members.resize(2);
  links[0].members[0].initial.id = 1;
  links[0].members[1].initial.id = 2;
  links[0].members[1].token = "eigen";
  // Fills in the item's token where a member has none and leaves a token that is already set.
  resolve_local_object(links, f.model.identities);
  EXPECT_EQ(links[0].members[0].token, identitaet::identity_token_u32(f.model.identities, "item", 1));
  EXPECT_EQ(links[0].members[1].token, "eigen");

  // The drawing's floor has to be a storey token known to the model. "weg" is none, so the check
  // refuses and names the drawing by its title.
  f.model.sketches["skizze-a"] = profil::Drawing{"Schacht", "weg"};
  EXPECT_EQ(message(check_profile_storey_refs(f.model.sketches, f.model)),
            "Schacht verweist auf ein fehlendes Geschoss. Profil vorher verschieben oder entfernen.");
  f.model.sketches["skizze-a"].floor = identitaet::identity_token_u64(f.model.identities, "storey", 1);
  EXPECT_TRUE(check_profile_storey_refs(f.model.sketches, f.model));
}

// A storey operation can change what a cut link removes. The link is evaluated for the state
// before and after, and a difference shows up as a note.
TEST(StoreyStack, LinkResultsComparedBeforeAndAfter) {
  HouseFixture f = house(3, 1);  // the shaft's slabs lie on storeys 1 and 2
  auto shaft = profilbau::make_shaft_example(f.model);
  ASSERT_TRUE(shaft) << message(shaft);
  // The link refers to the example's sketches and bodies, so these have to be in the model along
  // with it.
  for (auto& [key, sketch] : shaft->sketches) f.model.sketches[key] = sketch;
  for (auto& [key, body] : shaft->bodies) f.model.solids[key] = body;
  f.model.cuts["durchbruch"] = shaft->link;
  // Picks out the notes that open with the link's name; the proposal carries others as well.
  auto link_lines = [&](const StackProposal& p) {
    std::vector<std::string> lines;
    for (const std::string& n : p.notes)
      if (n.starts_with(shaft->link.name + " · ")) lines.push_back(n);
    return lines;
  };

  // On top nothing the link uses moves.
  auto top = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::insert, 0, 3));
  ASSERT_TRUE(top) << message(top);
  EXPECT_TRUE(link_lines(*top).empty());

  // Below both slabs everything rises together: same volumes, the cut region lies elsewhere.
  auto below = arrange_storey_stack(f.working, f.model, order(StoreyOrderKind::insert, 0, 1));
  ASSERT_TRUE(below) << message(below);
  const auto lines = link_lines(*below);
  // One line for each of the two slabs the shaft cuts.
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.ends_with(" · Schnittbereich geändert")) << line;
    const auto volumes = line.substr(line.find("nach Verschneidung "));
    const auto arrow = volumes.find(" → ");
    // Compares the volume before the arrow with the one after it. "nach Verschneidung " is 19
    // bytes long and " → " takes 5, as the arrow itself has three bytes in UTF-8. Any change to
    // that wording has to be followed here.
    EXPECT_EQ(volumes.substr(19, arrow - 19), volumes.substr(arrow + 5, arrow - 19)) << line;
  }

  // Between the slabs the shaft misses the upper one: the link's refusal ends the operation.
  HouseFixture split = f;
  // Position 2 lies between the slabs on storeys 1 and 2, so the upper one rises out of the
  // shaft's reach. The whole order is refused with the link's own text and no proposal is made.
  EXPECT_EQ(message(arrange_storey_stack(split.working, split.model, order(StoreyOrderKind::insert, 0, 2))),
            "Obere Decke · Das Werkzeug schneidet kein Volumen. Lage und Höhe prüfen.");
}

}  // namespace
}  // namespace ortval::stapel
