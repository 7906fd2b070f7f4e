// Component types: new edits and their names, the definition and type book checks, applying an edit to
// the plan, and the bulk choices.
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using ortval::fixtures::message;
using namespace ortval;
using namespace ortval::gebaeude;

TEST(TypeEdit, NewTypeInAnEmptyProject) {
  projekt::Book empty;
  TypeEdit e = begin_type_edit({}, empty, Kind::wall, false, 0, false, 0);
  EXPECT_EQ(e.type_id, 1u);
  EXPECT_EQ(e.definition.name, "Wand 01");
  EXPECT_EQ(e.definition.mm, (std::array<double, 3>{240, 2800, 0}));
  auto f = fixtures::house_of(2, 0);
  f.model.types.definitions[4] = {Kind::wall, "Wand 01", {240, 2500, 0}, std::nullopt};
  f.model.types.links[101] = {4, 0};
  e = begin_type_edit(f.working, f.model, Kind::wall, false, 0, false, 0);
  EXPECT_EQ(e.type_id, 5u);
  EXPECT_EQ(e.definition.name, "Wand 02");
  EXPECT_EQ(e.candidates.size(), 8u);
  // Same measures are pre-chosen, a linked item never.
  std::size_t chosen = 0;
  for (const auto& c : e.candidates) chosen += c.chosen;
  EXPECT_EQ(chosen, 7u);
}

TEST(TypeDefinition, NamesAndMeasures) {
  typen::Definition d{Kind::wall, std::string(40, 'x'), {240, 2800, 0}, std::nullopt};
  EXPECT_EQ(message(validate_type_definition(d)), "ok");
  d.name = std::string(41, 'x');
  EXPECT_EQ(message(validate_type_definition(d)),
            "Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen.");
  d.name = " Wand";
  EXPECT_EQ(message(validate_type_definition(d)),
            "Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen.");
  d.name = "Wand A";
  d.mm = {240, 2800, 1};
  EXPECT_EQ(message(validate_type_definition(d)), "Die Abmessungen von „Wand A“ sind ungültig.");
  d.mm = {20001, 2800, 0};
  EXPECT_EQ(message(validate_type_definition(d)), "Die Abmessungen von „Wand A“ sind ungültig.");
  d.mm = {365, 2800, 0};
  d.assembly = typen::aufbau::Assembly{
      std::nullopt, typen::aufbau::CoreSystem::masonry, false, 10, 160, 175, 15, 155, 12, 28};
  EXPECT_EQ(message(validate_type_definition(d)), "Typdicke und Summe der Schichten stimmen nicht überein.");
  d.mm[0] = 360;
  EXPECT_EQ(message(validate_type_definition(d)), "ok");
}

TEST(TypeBook, Checks) {
  auto f = fixtures::house_of(1, 0);
  typen::TypeBook book;
  for (std::uint32_t i = 1; i <= 1000; ++i)
    book.definitions[i] = {Kind::door, "Tür " + std::to_string(i), {900, 2100, 0}, std::nullopt};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)), "ok");
  book.definitions[1001] = {Kind::door, "Tür x", {900, 2100, 0}, std::nullopt};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Höchstens 1.000 Bauteiltypen pro Projekt.");
  book = {};
  book.definitions[1] = {Kind::wall, "A", {240, 2500, 0}, std::nullopt};
  book.definitions[2] = {Kind::wall, "A", {240, 2500, 0}, std::nullopt};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Die Typbezeichnung „A“ ist doppelt oder die Kennung ungültig.");
  book.definitions[2] = {Kind::window, "A", {1200, 1400, 900}, std::nullopt};
  book.links[1] = {2, 0};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Der Typ für Bauteil 1 fehlt oder hat eine andere Klasse.");
  book.links[1] = {1, 0};
  f.working[0].height = 2.6;
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Bei W-01 passen Typmaße und lokale Ausnahmen nicht zusammen.");
  book.links[1].local = typen::local_height;
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)), "ok");
  book.links[9] = {1, 0};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Eine Typzuordnung verweist auf ein fehlendes Bauteil.");
  book.last = 1;
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)), "Ungültiger Stand der Typkennungen.");
}

TEST(TypeApply, ResizesLinksAndRefusesAStalePlan) {
  auto f = fixtures::house_of(2, 0);
  TypeEdit e = begin_type_edit(f.working, f.model, Kind::wall, false, 0, true, 1);
  e.definition.mm = {300, 2400, 0};
  choose_all(e.candidates);
  auto p = apply_type_edit(e, f.working, f.model);
  ASSERT_TRUE(p) << p.error().text;
  EXPECT_EQ(p->counts.processed, 8u);
  EXPECT_EQ(p->items[0].thick, 0.3);
  EXPECT_EQ(p->model.house->levels[1].plan->items[0].height, 2.4);
  EXPECT_EQ(p->model.types.links.size(), 8u);
  EXPECT_EQ(*p->model.types.last, 1u);
  EXPECT_EQ(f.working[0].thick, 0.24);

  Items changed = f.working;
  changed[0].a.x = 0.1;
  EXPECT_EQ(apply_type_edit(e, changed, f.model).error().text,
            "Der Plan hat sich geändert. Typen erneut öffnen.");
  e.use_stored = true;
  EXPECT_EQ(apply_type_edit(e, f.working, f.model).error().text, "Dieser Typ ist noch nicht gespeichert.");
}

TEST(TypeChoices, BulkButtons) {
  auto f = fixtures::house_of(2, 1);
  f.model.types.definitions[3] = {Kind::wall, "Wand 01", {240, 2500, 0}, std::nullopt};
  f.model.types.links[1] = {3, 0};
  TypeEdit e = begin_type_edit(f.working, f.model, Kind::wall, true, 3, false, 0);
  for (auto& c : e.candidates) c.chosen = false;
  choose_active_storey(e.candidates, f.model);
  EXPECT_FALSE(e.candidates[0].chosen);
  EXPECT_TRUE(e.candidates[4].chosen);
  choose_all(e.candidates);
  reset_candidates(e.candidates, f.model, 3);
  std::size_t chosen = 0;
  for (const auto& c : e.candidates) chosen += c.chosen;
  EXPECT_EQ(chosen, 1u);
  EXPECT_TRUE(e.candidates[0].chosen);
  choose_same_measures(e.candidates, e.definition);
  EXPECT_TRUE(e.candidates[0].chosen);
  EXPECT_EQ(type_apply_label(true), "Typ auflösen");
}

}  // namespace
