// A transform from the editor's selection to the adopted step: start, staleness, the checked proposal on
// copies, adoption as one undoable step, and the refusals on the way.
#include "ortval-plan/src/zustand/umformen/vorschlag.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/modell/raeume/abgleich/room_sync.hpp"
#include "ortval-plan/src/zustand/app/commit.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/src/zustand/umformen/start.hpp"
#include "ortval-plan/tests/support/house_items.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {

using namespace ortval;
using namespace ortval::umformen;
using fixtures::door;
using fixtures::message;
using fixtures::wall;

constexpr const char* stale = "Die Auswahl oder das Projekt hat sich geändert. Umformen neu starten.";

const Item& by_id(const Items& items, std::uint32_t id) {
  for (const Item& it : items)
    if (it.id == id) return it;
  throw std::runtime_error("no item " + std::to_string(id));
}

// Three joined walls with a door, and a fourth wall joined to the chain's far end.
struct Editor {
  app::EditorState s;
  Editor() {
    s.document.items = {wall(1, {0, 0}, {4, 0}),
                        wall(2, {4, 0}, {4, 3}),
                        wall(3, {4, 3}, {8, 3}),
                        wall(4, {8, 3}, {20, 3}),
                        door(9, {1, 0}, {2, 0}, 1)};
    s.document.saved_items = s.document.items;
    s.project_view.plan_interaction.selected = {1, 2, 3};
    s.document.model.meta.uid = "O-UMFORMEN";  // as every opened or new project has
  }
  TransformOperation quarter_turn() const {
    TransformForm f = default_transform_form(*start_transform(s), true, OperationKind::rotate);
    write_form_point(f.texts, 1, 0, 0);  // the picked pivot
    write_form_value(f.texts, 0, 90);
    return *read_transform_form(f);
  }
};

TEST(TransformStart, CapturesTheSelectionWithItsOpenings) {
  Editor e;
  e.s.project_view.plan_interaction.selected = {1, 9};
  auto snap = start_transform(e.s);
  ASSERT_TRUE(snap) << snap.error().text;
  EXPECT_EQ(snap->selected, (std::set<std::uint32_t>{1}));  // the door goes with its wall
  EXPECT_EQ(snap->ids, (std::set<std::uint32_t>{1, 9}));
  EXPECT_EQ(snap->reserved, (std::map<std::uint32_t, std::uint32_t>{{1, 10}, {9, 11}}));
  EXPECT_TRUE(check_transform_still_valid(*snap, e.s));

  e.s.project_view.plan_interaction.selected = {1, 77};
  EXPECT_EQ(message(start_transform(e.s)), "Die Auswahl enthält unbekannte Bauteile.");
  e.s.project_view.plan_interaction.selected.clear();
  EXPECT_EQ(message(start_transform(e.s)), "Im Plan eine Wand, Linie oder Gruppe wählen.");
  e.s.project_view.selection.item = 2;
  EXPECT_EQ(start_transform(e.s)->selected, (std::set<std::uint32_t>{2}));
  // A 3D height edit, an element drag or a drawing step under way holds the transform back.
  const std::function<void(app::EditorState&)> busy[] = {
      [](app::EditorState& s) { s.session.canvas_edit_running = true; },
      [](app::EditorState& s) { s.project_view.placement.emplace(); },
      [](app::EditorState& s) {
        s.project_view.step_start = gebaeude::Pt{1, 1};
      },
  };
  for (const auto& make_busy : busy) {
    Editor b;
    b.s.project_view.selection.item = 2;
    make_busy(b.s);
    EXPECT_EQ(message(start_transform(b.s)),
              "Bitte zuerst die laufende Bearbeitung beenden oder zurücknehmen.");
  }
}

TEST(TransformProposal, RotateCheckAdoptUndoRedo) {
  Editor e;
  const Items original = e.s.document.items;
  auto snap = start_transform(e.s);
  ASSERT_TRUE(snap);
  const TransformOperation op = e.quarter_turn();
  auto first = transform_proposal_summary(e.s, *snap, op);
  ASSERT_TRUE(first) << first.error().text;
  auto second = transform_proposal_summary(e.s, *snap, op);
  EXPECT_EQ(*first, *second);  // checking twice gives the same proposal
  EXPECT_EQ(first->preview.following, (std::set<std::uint32_t>{4}));
  EXPECT_EQ(first->before.size(), 5u);
  EXPECT_EQ(e.s.document.items, original);  // nothing reaches the plan before adoption

  auto adopted = apply_transform_result(*first, e.s, app::WindowCalls{}, *snap, op);
  ASSERT_TRUE(adopted) << adopted.error().text;
  const Items after = e.s.document.items;
  EXPECT_NEAR(by_id(after, 3).b.x, -3, 1e-12);
  EXPECT_NEAR(by_id(after, 3).b.y, 8, 1e-12);
  EXPECT_EQ(by_id(after, 4).a, by_id(after, 3).b);  // the joined fourth wall followed
  EXPECT_EQ(by_id(after, 4).b, (Pt{20, 3}));
  EXPECT_EQ(by_id(after, 9).host, 1u);
  EXPECT_NEAR(by_id(after, 9).a.y, 1, 1e-12);
  EXPECT_TRUE(kern::opening_span(by_id(after, 1), by_id(after, 9)));  // still on its host
  ASSERT_TRUE(e.s.project_view.status_notice);
  EXPECT_EQ(e.s.project_view.status_notice->text,
            "Um 90° um 0 / 0 m drehen · 5 Objekte. Strg+Z nimmt alles gemeinsam zurück.");

  journal::undo_redo_command(e.s, ortval::app::WindowCalls{}, false);
  EXPECT_EQ(e.s.document.items, original);
  journal::undo_redo_command(e.s, ortval::app::WindowCalls{}, true);
  EXPECT_EQ(e.s.document.items, after);
  // The redo gave a new stamp: the old capture is stale.
  EXPECT_EQ(message(check_transform_still_valid(*snap, e.s)), stale);
}

TEST(TransformProposal, RefusesAChangedPlanOrChangedMeasures) {
  Editor e;
  auto snap = start_transform(e.s);
  const TransformOperation op = e.quarter_turn();
  auto proposal = transform_proposal_summary(e.s, *snap, op);
  ASSERT_TRUE(proposal);

  TransformOperation other = op;
  std::get<geometriekern::Rotate>(std::get<MapAct>(other.act).op).angle += 1e-9;
  EXPECT_EQ(message(apply_transform_result(*proposal, e.s, app::WindowCalls{}, *snap, other)),
            "Die Maße wurden geändert. Bitte nochmals prüfen.");

  Items changed = e.s.document.items;
  changed.push_back(Item{.a = {30, 0}, .b = {31, 0}, .id = 50, .kind = Kind::line});
  ASSERT_TRUE(app::apply_checked_change(e.s, changed));
  const Items before = e.s.document.items;
  EXPECT_EQ(message(apply_transform_result(*proposal, e.s, app::WindowCalls{}, *snap, op)), stale);
  EXPECT_EQ(e.s.document.items, before);
}

// A move creates no items, so the model's identities are checked against the moved list as they are: a
// mapped wall passes, a token of a vanished item or one used twice refuses the proposal.
TEST(TransformProposal, ChecksTheIdentitiesOfAChangeWithoutNewItems) {
  const std::string token = identitaet::new_identity_token();
  const struct {
    identitaet::Identities map;
    std::string message;  // empty: the proposal is built
  } cases[] = {
      {{{"item/2", token}}, ""},
      {{{"item/77", token}}, "Objektverweis item/77 ist doppelt, unbekannt oder vom falschen Typ."},
      {{{"item/1", token}, {"item/2", token}}, "Die Objektkennung für item/2 ist ungültig oder doppelt."},
  };
  for (const auto& c : cases) {
    Editor e;
    e.s.document.model.identities = c.map;
    auto snap = start_transform(e.s);
    ASSERT_TRUE(snap);
    auto proposal = transform_proposal_summary(e.s, *snap, e.quarter_turn());
    if (c.message.empty()) {
      EXPECT_TRUE(proposal) << proposal.error().text;
    } else {
      EXPECT_EQ(message(proposal), c.message);
    }
  }
}

TEST(TransformProposal, CopiesKeepTheirRecordsAndOverlapsAreRefused) {
  Editor e;
  e.s.document.model.walls[3] = e.s.document.model.walls[3];
  e.s.document.model.types.links[3] = {};
  e.s.project_view.plan_interaction.selected = {3};
  auto snap = start_transform(e.s);
  ASSERT_TRUE(snap);
  TransformOperation copy{MapAct{geometriekern::Rotate{{8, 3}, std::numbers::pi / 2}, true}, false};
  // The copy's tokens belong to the project: without its identifier the copy is refused.
  app::EditorState no_id = e.s;
  no_id.document.model.meta.uid.clear();
  auto no_id_snap = start_transform(no_id);
  ASSERT_TRUE(no_id_snap);
  EXPECT_EQ(message(build_transform_proposal(no_id, *no_id_snap, copy)), "Die Projektkennung fehlt.");
  auto built = build_transform_proposal(e.s, *snap, copy);
  ASSERT_TRUE(built) << built.error().text;
  EXPECT_TRUE(built->model.walls.contains(10));
  EXPECT_TRUE(built->model.types.links.contains(10));
  EXPECT_EQ(built->items.back().id, 10u);

  TransformOperation on_top{MapAct{geometriekern::Rotate{{0, 0}, 0}, true}, false};
  EXPECT_EQ(message(build_transform_proposal(e.s, *snap, on_top)),
            "Wand #3 überlagert Wand #10. Die Geometrie oder die Anschlüsse prüfen.");

  bindungen::Link link;
  link.no = 4;
  link.a.id = 3;
  e.s.document.model.constraints.push_back(link);
  EXPECT_EQ(message(build_transform_proposal(e.s, *snap, {SplitAct{1}, false})),
            "Der Teilpunkt beträfe Bindung 4. Bitte vor der Trennung neu zuordnen oder lösen.");
}

// Splitting a wall around a stamped room: the stamp follows the room under the key made of the tokens the
// new piece is given, so the book still passes its check when the project is saved.
TEST(TransformProposal, SplitWallKeepsTheRoomStampLinked) {
  app::EditorState s;
  s.document.items = fixtures::four_walls(1, 4.0);
  s.document.saved_items = s.document.items;
  s.document.model.meta.uid = "O-UMFORMEN";
  app::update_identity_tokens({}, s.document.model, s.document.items, s.document.model);
  const auto rooms = raeume::storey_rooms(s.document.items, nullptr, 0);
  ASSERT_EQ(rooms.size(), 1u);
  raeume::Record stamp;
  stamp.key = stamp.slot = raeume::room_keys(s.document.model, 0, rooms)[0];
  stamp.info.number = "1.01";
  stamp.last_area = rooms[0].area;
  s.document.model.rooms.records = {stamp};
  ASSERT_TRUE(raeume::validate_room_book(s.document.model.rooms.records, s.document.items, s.document.model));

  s.project_view.plan_interaction.selected = {1};
  auto snap = start_transform(s);
  ASSERT_TRUE(snap) << snap.error().text;
  auto built = build_transform_proposal(s, *snap, {SplitAct{1}, false});
  ASSERT_TRUE(built) << built.error().text;
  ASSERT_EQ(built->items.size(), 5u);
  const raeume::Record& kept = built->model.rooms.records.at(0);
  EXPECT_EQ(kept.state, raeume::RecordState::linked);
  EXPECT_NE(kept.key, stamp.key);
  EXPECT_EQ(message(raeume::validate_room_book(built->model.rooms.records, built->items, built->model)),
            "ok");
}

// The overlap grid buckets a compact plan and sorts a sparse one (a far item stretches the cell range);
// both find the same pairs, and openings never count.
TEST(TransformProposal, OverlapsAlikeInCompactAndSparsePlans) {
  const Item far_wall = wall(90, {4e6, 0}, {4e6 + 1, 0});
  struct Case {
    Items items;
    std::string message;  // empty: no overlap
  };
  const Items base = {
      wall(1, {0, 0}, {4, 0}), wall(2, {2, 0}, {6, 0}), door(3, {1, 0}, {2, 0}, 1), wall(4, {0, 1}, {4, 1})};
  const std::string overlap = "Wand #1 überlagert Wand #2. Die Geometrie oder die Anschlüsse prüfen.";
  for (bool sparse : {false, true}) {
    const Case cases[] = {
        {base, overlap},
        {{wall(1, {0, 0}, {4, 0}), wall(2, {4, 0}, {6, 0}), wall(4, {0, 1}, {4, 1})}, ""},  // end to end
        {{wall(1, {0, 0}, {4, 0}), door(3, {1, 0}, {2, 0}, 1), door(5, {1, 0}, {2, 0}, 1)}, ""},
    };
    for (Case c : cases) {
      if (sparse) c.items.push_back(far_wall);
      const auto got = check_overlaps(c.items, {1});
      EXPECT_EQ(got ? std::string() : got.error().text, c.message) << sparse;
    }
  }
}

}  // namespace
