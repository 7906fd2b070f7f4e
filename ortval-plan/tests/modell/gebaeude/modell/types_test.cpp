// Component types: the definition and type book checks, and the bulk choices of the candidate list.
#include "ortval-plan/src/modell/gebaeude/modell/types.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using ortval::fixtures::message;
using namespace ortval;
using namespace ortval::gebaeude;

// Every wall of every storey as an unchosen candidate, storey by storey.
std::vector<TypeCandidate> wall_candidates(const fixtures::HouseFixture& f) {
  // storey_items_of gives the working list for the active storey and the stored list for the
  // others. It returns null past the last storey, so the dereference relies on n staying below
  // levels.size(). The resulting order, storey 0 first, is what lets a test address a storey's
  // walls by index.
  std::vector<TypeCandidate> out;
  for (std::size_t n = 0; n < f.model.house->levels.size(); ++n)
    for (const Item& it : *storey_items_of(*f.model.house, f.working, n))
      if (it.kind == Kind::wall) out.push_back({n, item_size_mm(it), it.id, false, false, it});
  return out;
}

TEST(TypeDefinition, NamesAndMeasures) {
  // 40 characters are still accepted and 41 are not.
  typen::Definition d{Kind::wall, std::string(40, 'x'), {240, 2800, 0}, std::nullopt};
  EXPECT_EQ(message(validate_type_definition(d)), "ok");
  d.name = std::string(41, 'x');
  EXPECT_EQ(message(validate_type_definition(d)),
            "Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen.");
  // The length is fine here; the leading blank alone makes the name invalid.
  d.name = " Wand";
  EXPECT_EQ(message(validate_type_definition(d)),
            "Für jeden Bauteiltyp einen Namen mit 1 bis 40 Zeichen wählen.");
  d.name = "Wand A";
  // A wall uses two measures, so the third has to stay 0; a window fills all three.
  d.mm = {240, 2800, 1};
  EXPECT_EQ(message(validate_type_definition(d)), "Die Abmessungen von „Wand A“ sind ungültig.");
  d.mm = {20001, 2800, 0};
  EXPECT_EQ(message(validate_type_definition(d)), "Die Abmessungen von „Wand A“ sind ungültig.");
  // The layers add up to 10 + 160 + 175 + 15 = 360, so 365 is refused and 360 below passes.
  d.mm = {365, 2800, 0};
  d.assembly = typen::aufbau::Assembly{
      std::nullopt, typen::aufbau::CoreSystem::masonry, false, 10, 160, 175, 15, 155, 12, 28};
  EXPECT_EQ(message(validate_type_definition(d)), "Typdicke und Summe der Schichten stimmen nicht überein.");
  d.mm[0] = 360;
  EXPECT_EQ(message(validate_type_definition(d)), "ok");
  // Fractional layers: the thickness a type order writes, their total, passes.
  auto& a = *d.assembly;
  a.insulation = 151.4f;
  a.core = 175.3f;
  a.inside = 15.1f;
  d.mm[0] = typen::aufbau::assembly_layer_sum(a);
  EXPECT_EQ(message(validate_type_definition(d)), "ok");
  // The same total of about 351.8, added up here term by term. Its rounding may differ from that
  // of assembly_layer_sum, and the check has to accept both.
  d.mm[0] = a.outside + a.insulation + a.core + a.inside;
  EXPECT_EQ(message(validate_type_definition(d)), "ok");
}

TEST(TypeBook, Checks) {
  auto f = fixtures::house_of(1, 0);
  typen::TypeBook book;
  // Names must differ within a kind, hence the number in each; 1000 definitions are the most that
  // pass.
  for (std::uint32_t i = 1; i <= 1000; ++i)
    book.definitions[i] = {Kind::door, "Tür " + std::to_string(i), {900, 2100, 0}, std::nullopt};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)), "ok");
  book.definitions[1001] = {Kind::door, "Tür x", {900, 2100, 0}, std::nullopt};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Höchstens 1.000 Bauteiltypen pro Projekt.");
  // Starting from an empty book removes the surplus definition, which would otherwise keep
  // producing the limit's message.
  book = {};
  book.definitions[1] = {Kind::wall, "A", {240, 2500, 0}, std::nullopt};
  book.definitions[2] = {Kind::wall, "A", {240, 2500, 0}, std::nullopt};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Die Typbezeichnung „A“ ist doppelt oder die Kennung ungültig.");
  // The name A may be shared by a wall and a window, so the check now gets as far as the link:
  // item 1 is a wall, type 2 a window.
  book.definitions[2] = {Kind::window, "A", {1200, 1400, 900}, std::nullopt};
  book.links[1] = {2, 0};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Der Typ für Bauteil 1 fehlt oder hat eine andere Klasse.");
  book.links[1] = {1, 0};
  // The wall is now 2600 mm high against the type's 2500, and its link marks no local exception.
  f.working[0].height = 2.6;
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Bei W-01 passen Typmaße und lokale Ausnahmen nicht zusammen.");
  // Marking the height as local allows exactly this difference, so the same wall passes.
  book.links[1].local = typen::local_height;
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)), "ok");
  // The single storey holds items 1 to 4, so id 9 points at nothing.
  book.links[9] = {1, 0};
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)),
            "Eine Typzuordnung verweist auf ein fehlendes Bauteil.");
  // Type 2 lies above a last id of 1. The dangling link 9 is still in the book, which shows that
  // the id state is reported before it.
  book.last = 1;
  EXPECT_EQ(message(check_type_book(book, f.working, f.model.house)), "Ungültiger Stand der Typkennungen.");
}

TEST(TypeChoices, BulkButtons) {
  // Storey 1 is active, so candidates 0 to 3 are the walls of storey 0 and 4 to 7 those of the
  // active storey.
  auto f = fixtures::house_of(2, 1);
  f.model.types.definitions[3] = {Kind::wall, "Wand 01", {240, 2500, 0}, std::nullopt};
  f.model.types.links[1] = {3, 0};
  std::vector<TypeCandidate> candidates = wall_candidates(f);
  choose_active_storey(candidates, f.model);
  EXPECT_FALSE(candidates[0].chosen);
  EXPECT_TRUE(candidates[4].chosen);
  // Choosing everything first means the reset has to clear choices as well as set them: only wall
  // 1, linked to type 3, may remain.
  choose_all(candidates);
  reset_candidates(candidates, f.model, 3);
  std::size_t chosen = 0;
  for (const auto& c : candidates) chosen += c.chosen;
  EXPECT_EQ(chosen, 1u);
  EXPECT_TRUE(candidates[0].chosen);
  // Wall 1 matches the type's 240 by 2500 mm, so it is chosen under this rule too.
  choose_same_measures(candidates, f.model.types.definitions.at(3));
  EXPECT_TRUE(candidates[0].chosen);
  EXPECT_EQ(type_apply_label(true), "Typ auflösen");
}

}  // namespace
