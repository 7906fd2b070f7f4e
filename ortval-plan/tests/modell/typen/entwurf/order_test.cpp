// The wall-type change order: the refusals of a detail draft that cannot become a type order, the type draft
// made from one, and the provenance note saving it writes into the history.
#include "ortval-plan/src/modell/typen/entwurf/order.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/aufbau/wall_build_up.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::typen;
using namespace ortval::typen::entwurf;
using fixtures::message;
using gebaeude::Items;

// `n` parallel loose walls 1 … n of 0.24 m on a one-storey house; wall 1 holds window 90.
struct Scene {
  // Tests change model and items directly after taking a draft, which is how a draft that no
  // longer fits is produced.
  projekt::Book model;
  Items items;
  explicit Scene(std::uint32_t n = 4) {
    auto f = fixtures::house_of(1, 0);
    model = std::move(f.model);
    // Wall i lies at y = i, so the walls are 1 m apart and do not meet.
    for (std::uint32_t i = 1; i <= n; ++i) items.push_back(fixtures::wall(i, {0, double(i)}, {5, double(i)}));
    // Added after the walls, so items[0] remains wall 1 and the wall rows keep their positions.
    items.push_back(fixtures::window(90, {1, 1}, {2.26, 1}, 1));
  }
  detail::DetailDraft draft(std::uint32_t id) const {
    // The figures are dereferenced unchecked, so the id must belong to an item of the scene.
    return detail::make_detail_draft(model, *gebaeude::wall_figures(items, id));
  }
  // Wall 1's detail with 60 mm more insulation, the kind of order the type takes.
  detail::DetailDraft thicker() const {
    detail::DetailDraft d = draft(1);
    // 60 mm on the 240 mm wall gives the 300 mm expected of the type; the insulation goes from 40
    // to 100.
    d.current.insulation += 60;
    d.current.recess += 60;
    return d;
  }
};

const std::string own_wall_message =
    "Die Wand hat eine eigene Dicke oder einen eigenen Aufbau. Für eine gemeinsame Änderung zuerst eine Wand "
    "ohne "
    "diese Ausnahme wählen.";
const std::string type_fields_message =
    "Für den gemeinsamen Typ nur Wandlagen, Baustoff oder Fensterlage ändern. Boden und Sockel separat "
    "prüfen.";

TEST(WallTypeOrder, DraftsThatCannotBecomeATypeOrder) {
  // Counts bytes, not letters: 131 characters, of which ü, Ä and ä take two bytes each in UTF-8.
  // It guards the joined literal pieces against a lost space.
  EXPECT_EQ(own_wall_message.size(), 134u);
  struct Case {
    const char* name;
    // Receives both scene and draft, so a case can alter either the order or the model it was made
    // from.
    std::function<void(Scene&, detail::DetailDraft&)> change;
    std::string expected;
  } cases[] = {
      {"window junction",
       [](Scene& s, detail::DetailDraft& d) { d = s.draft(90); },
       "Für den Typ ein Wanddetail wählen."},
      {"order on the floor build-up",
       [](Scene&, detail::DetailDraft& d) {
         // The wall layers are still changed here, so the floor target alone is enough for the
         // refusal.
         d.floor_target = std::pair<float, float>{30, 60};
       },
       "Für den Typ ein Wanddetail wählen."},
      {"wall with its own build-up",
       [](Scene& s, detail::DetailDraft&) {
         s.model.types.definitions[5] =
             Definition{gebaeude::Kind::wall,
                        "Außenwand",
                        {240, 2500, 0},
                        detail::assembly_from_spec(detail::template_spec_for_thickness(240))};
         // The link to a type does not help: local_first marks the thickness as the wall's own.
         s.model.types.links[1] = Link{5, local_first};
       },
       own_wall_message},
      {"screed only",
       [](Scene& s, detail::DetailDraft& d) { d = s.draft(1), d.current.screed = 80; },
       type_fields_message},
      {"nothing changed", [](Scene& s, detail::DetailDraft& d) { d = s.draft(1); }, type_fields_message},
      {"detail no longer fits",
       [](Scene& s, detail::DetailDraft&) { s.items[0].b.x = 6; },
       "Bauteil oder Wandgruppe inzwischen geändert. Bitte neu erstellen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    detail::DetailDraft d = s.thicker();
    // Runs after the draft is made, so changes to the scene leave the draft with the earlier
    // state.
    c.change(s, d);
    EXPECT_EQ(message(type_draft_from_detail(d, s.items, s.model)), c.expected);
  }
  Scene s;
  detail::DetailDraft recess_only = s.draft(1);
  // The window position counts as a change for the type even when no layer differs.
  recess_only.current.recess += 20;
  EXPECT_EQ(message(type_draft_from_detail(recess_only, s.items, s.model)), "ok");
}

TEST(WallTypeOrder, NewTypeTakesTheLayerTotalAndKeepsOtherBuildUpsLocal) {
  Scene s;
  detail::Spec other = detail::template_spec_for_thickness(240);
  // Wall 3 keeps the 240 mm total but gets a different build-up, enough to keep it out of the
  // shared one.
  other.wood = true;
  s.model.walls[3] = other;
  const detail::DetailDraft order = s.thicker();
  auto d = type_draft_from_detail(order, s.items, s.model);
  ASSERT_EQ(message(d), "ok");
  // The thickness follows the layers: 240 + 60 = 300.
  EXPECT_EQ(d->definition.mm[0], 300);
  EXPECT_EQ(d->definition.assembly, detail::assembly_from_spec(order.current));
  // The draft carries the detail order along, since saving needs it for the provenance note.
  ASSERT_TRUE(d->order);
  EXPECT_EQ(d->order->current, order.current);
  ASSERT_EQ(d->rows.size(), 4u);
  EXPECT_TRUE(d->rows[0].marked);
  EXPECT_EQ(d->rows[0].local, 0);
  EXPECT_EQ(d->rows[2].local & local_first, local_first) << "wall 3 keeps its own build-up";
  // Wall 2 has no record of its own, so nothing holds it back from the type's build-up.
  EXPECT_EQ(d->rows[1].local, 0);
  EXPECT_EQ(order_title(*d), "Manueller Entwurf · W-01");
}

TEST(WallTypeOrder, SavingWritesTheProvenanceNote) {
  Scene s;
  // Sets wall 3 apart, so the note must list three of the four walls.
  s.model.walls[3] = [] {
    detail::Spec x = detail::template_spec_for_thickness(240);
    x.wood = true;
    return x;
  }();
  TypeDraft d = *type_draft_from_detail(s.thicker(), s.items, s.model);
  auto r = apply_type_edit(d, s.items, s.model);
  ASSERT_EQ(message(r), "ok");
  ASSERT_EQ(r->model.history.size(), 1u);
  const detail::Note& n = r->model.history.back();
  EXPECT_EQ(n.origin.front(),
            "Typ W-T" + std::string(d.number < 10 ? "0" : "") + std::to_string(d.number) + " · " + d.name +
                " · Ausgangswand W-01");
  EXPECT_EQ(n.origin.back(), "W-01, W-02, W-04");
  EXPECT_EQ(n.changes.front(), "Gemeinsamer Aufbau · " + d.name + " · 3 Wände");
  EXPECT_FALSE(n.edited);
  // Wall 2 had no record before saving and receives the type's layers, with 40 + 60 mm of
  // insulation.
  EXPECT_EQ(r->model.walls.at(2).insulation, 100);

  // A build-up corrected in the panel is recorded as a hand correction; the model flag stays.
  d.order->ai = true;
  d.definition.assembly->insulation = 120;
  // Thickness and layers have to move together: 20 mm more insulation turns 300 into 320, and a
  // mismatch would be refused.
  d.definition.mm[0] = 320;
  EXPECT_EQ(order_title(d), "KI-Vorschlag · W-01 · korrigiert");
  // Saves against the original model again, so this note does not build on the first one.
  r = apply_type_edit(d, s.items, s.model);
  ASSERT_EQ(message(r), "ok");
  // Follows from the definition differing from the order's build-up; the ai flag is carried over
  // independently.
  EXPECT_TRUE(r->model.history.back().edited);
  EXPECT_TRUE(r->model.history.back().ai);
}

TEST(WallTypeOrder, SavingRefusesAnOrderTheDraftNoLongerCarries) {
  struct Case {
    const char* name;
    std::function<void(TypeDraft&)> change;
    std::string expected;
  } cases[] = {
      {"source wall unmarked",
       [](TypeDraft& d) { d.rows[0].marked = false; },
       "Die Ausgangswand W-01 muss den Aufbau des Typs erhalten."},
      {"source wall local",
       [](TypeDraft& d) { d.rows[0].local = local_first; },
       "Die Ausgangswand W-01 muss den Aufbau des Typs erhalten."},
      {"build-up as before",
       [](TypeDraft& d) {
         // Restores the layers from before the order, and the next line the matching 240 mm, so
         // the refusal concerns the missing change and not the total.
         d.definition.assembly = detail::assembly_from_spec(d.order->base);
         d.definition.mm[0] = 240;
       },
       "Gegenüber dem Ausgangsdetail hat sich kein Aufbau geändert."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    TypeDraft d = *type_draft_from_detail(s.thicker(), s.items, s.model);
    c.change(d);
    EXPECT_EQ(message(apply_type_edit(d, s.items, s.model)), c.expected);
  }
  Scene s;
  TypeDraft d = *type_draft_from_detail(s.thicker(), s.items, s.model);
  projekt::Book result = s.model;
  d.dissolve = true;
  // Called directly, without apply_type_edit, to reach the check for an order whose type is being
  // dissolved.
  EXPECT_EQ(message(record_order_provenance(d, s.items, s.model, result)),
            "Den vorgeschlagenen Aufbau im Typ belassen oder zum Detail zurückkehren.");
  // A draft without an order is an ordinary type edit: it succeeds and writes no note.
  d.order.reset();
  EXPECT_EQ(message(record_order_provenance(d, s.items, s.model, result)), "ok");
  EXPECT_TRUE(result.history.empty());
}

TEST(WallTypeOrder, ManyWallsAndAFullHistory) {
  Scene s(30);
  // Fills the history to its limit with indices from 1, so the next note must push one out.
  for (std::uint64_t i = 1; i <= detail::max_history_notes; ++i) {
    detail::Note n;
    n.index = i;
    s.model.history.push_back(n);
  }
  TypeDraft d = *type_draft_from_detail(s.thicker(), s.items, s.model);
  auto r = apply_type_edit(d, s.items, s.model);
  ASSERT_EQ(message(r), "ok");
  const auto& h = r->model.history;
  ASSERT_EQ(h.size(), detail::max_history_notes);
  // The oldest note, index 1, has gone. The new one continues the count at 251 although the number
  // of notes stays the same.
  EXPECT_EQ(h.front().index, 2u);
  EXPECT_EQ(h.back().index, 251u);
  const auto& origin = h.back().origin;
  // Makes sure that the second entry from the end exists before it is read.
  ASSERT_GE(origin.size(), 3u);
  EXPECT_EQ(origin[origin.size() - 2].substr(0, 10), "W-01, W-02");
  // 23 commas separate 24 walls, so the 30 walls are split into a line of 24 and one of 6.
  EXPECT_EQ(std::count(origin[origin.size() - 2].begin(), origin[origin.size() - 2].end(), ','), 23);
  EXPECT_EQ(origin.back(), "W-25, W-26, W-27, W-28, W-29, W-30");
  EXPECT_EQ(h.back().changes.front(), "Gemeinsamer Aufbau · " + d.name + " · 30 Wände");

  Scene one(1);
  // A single wall needs the singular “Wand” in the note.
  TypeDraft single = *type_draft_from_detail(one.thicker(), one.items, one.model);
  r = apply_type_edit(single, one.items, one.model);
  ASSERT_EQ(message(r), "ok");
  EXPECT_EQ(r->model.history.back().changes.front(), "Gemeinsamer Aufbau · " + single.name + " · 1 Wand");
}

}  // namespace
