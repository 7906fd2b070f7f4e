// Receipts of an adopted construction detail: taken as proposed or corrected first, what is left out, the
// refusals that leave the journal as it was, and the shared property values and texts.
#include "ortval-plan/src/modell/detail/belege/adoption.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/aufmass/field_book.hpp"
#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::gebaeude;
using fixtures::message;
namespace belege = aufmass::belege;

// Wall 1 (0.24 m) with window 10 on storey 0; the model proposes a 200 mm core for wall 1.
struct Adoption {
  // model and items are the state before the adoption. proposal_model and proposal_items are the
  // copies that already carry the proposal, and the receipts land in proposal_model.sources. Every
  // receipt therefore compares the two pairs.
  projekt::Book model;
  Items items;
  AdoptionJob job;
  projekt::Book proposal_model;
  Items proposal_items;

  Adoption() {
    auto f = fixtures::house_of(1, 0);
    model = std::move(f.model);
    items = std::move(f.working);
    items.push_back(fixtures::window(10, {2, 0}, {3, 0}, 1));
    model.walls[1] = detail::Spec{};
    job.basis.id = job.basis.wall = 1;
    job.automatic = true;
    job.start = detail::Spec{};
    detail::Spec proposed;
    proposed.core = 200;
    job.proposal = proposed;
    // Cloned only after walls[1] has its start record, so that the copy differs from the model in
    // nothing but what the next lines change.
    proposal_model = clone_model(model);
    proposal_model.walls[1] = proposed;
    proposal_items = items;
    // The proposal's layers in metres: a default Spec adds up to 360 mm with its core of 175 mm,
    // so a core of 200 mm gives 360 - 175 + 200 = 385 mm. The receipt counts as taken over
    // unchanged only while the item has this thickness.
    proposal_items[0].thick = 0.385;
    detail::Note n;
    n.ai = true;
    n.id = n.wall = 1;
    // The number that comes back in the receipts, both as "Detail 12" in the note and as the
    // history link of the suggestion.
    n.index = 12;
    n.suggested = proposed;
    // The run of blanks and the line break must shrink to single blanks in the receipt, while the
    // blank reason below must be replaced by a fixed sentence.
    n.request = "Wand   01\n ausarbeiten";
    n.reason = "   ";
    proposal_model.history.push_back(n);
  }
  // Without an argument the optional stays empty, which is a different case from passing a set of
  // given components.
  grundlage::Result<void> record(const std::optional<std::set<std::uint32_t>>& given = {}) {
    return record_detail_adoption(items, model, job, proposal_items, proposal_model, given);
  }
};

// Reads the first alternative of the value, a size in micrometres: 0.385 m is 385000. std::get
// throws if the value holds another alternative, so a wrong kind of value fails the test instead
// of passing as a number.
std::int64_t size_of(const belege::Value& v) {
  return std::get<0>(v);
}

TEST(DetailAdoption, ProposedAndCorrectedValuesGiveOneReceiptEach) {
  Adoption a;
  ASSERT_EQ(message(a.record()), "ok");
  const belege::Journal& j = a.proposal_model.sources;
  ASSERT_EQ(j.size(), 2u);  // thickness and core; unproposed codes give none
  EXPECT_EQ(j[0].basis.field, Property::thickness);
  EXPECT_EQ(size_of(j[0].basis.value), 385000);
  EXPECT_EQ(j[0].note, "Entwurf übernommen · Detail 12 an #1");
  EXPECT_EQ(j[1].basis.field, Property::core_size);
  EXPECT_EQ(size_of(j[1].basis.value), 200000);
  const auto& s = std::get<belege::Suggestion>(j[0].action);
  // The earlier value is the 0.24 m of the wall item in items, not the 360 mm that the start
  // record would add up to.
  EXPECT_EQ(size_of(s.before), 240000);
  EXPECT_EQ(s.history, 12u);
  EXPECT_EQ(s.request, "Wand 01 ausarbeiten");
  EXPECT_EQ(s.reason, "Keine Begründung angegeben.");
  EXPECT_EQ(s.check, "Fachliche Prüfung offen.");
  EXPECT_FALSE(s.user_changed);
  EXPECT_EQ(message(belege::check_evidence_report(j)), "ok");

  // Corrected by hand before adopting: only that property says so; the second adoption links to the first.
  Adoption b;
  // 390 mm no longer equals the 385 mm of the proposed layers, which makes the thickness a
  // correction. The core is still the proposed 200 mm and keeps the other note.
  b.proposal_items[0].thick = 0.39;
  // Starting with the two receipts of the first adoption puts the new ones at indices 2 and 3. The
  // old ones have to stay in front of them.
  b.proposal_model.sources = j;
  ASSERT_EQ(message(b.record()), "ok");
  ASSERT_EQ(b.proposal_model.sources.size(), 4u);
  EXPECT_EQ(b.proposal_model.sources[2].note, "Vor der Übernahme korrigiert · Detail 12 an #1");
  // The earlier thickness receipt is at index 0 while the link to it reads 1, so a link must not
  // be used as a vector index.
  EXPECT_EQ(b.proposal_model.sources[2].prior, 1u);
  EXPECT_EQ(b.proposal_model.sources[3].note, "Entwurf übernommen · Detail 12 an #1");

  // A door among the given components has no detail codes: it gives no receipt and refuses nothing.
  Adoption c;
  c.items.push_back(fixtures::door(11, {4, 0}, {5, 0}, 1));
  // The door goes into both lists, because lists of different length are refused, as a case of the
  // next test shows.
  c.proposal_items.push_back(c.items.back());
  ASSERT_EQ(message(c.record(std::set<std::uint32_t>{1, 10, 11})), "ok");
  EXPECT_EQ(c.proposal_model.sources.size(), 2u);
}

TEST(DetailAdoption, NothingToRecordAndRefusalsKeepTheJournal) {
  Adoption manual;
  // Only an automatic order leaves receipts. With the flag off the call succeeds and writes
  // nothing, although thickness and core still differ between the two states.
  manual.job.automatic = false;
  EXPECT_EQ(message(manual.record()), "ok");
  EXPECT_TRUE(manual.proposal_model.sources.empty());

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture and must reach
    // everything through the Adoption they are given.
    void (*spoil)(Adoption&);
    const char* message;
  };
  const Case cases[] = {
      {"revision of another component",
       [](Adoption& a) { a.proposal_model.history.back().id = 2; },
       "Der Ausgangsentwurf des Detailauftrags fehlt."},
      {"revision not made by the model",
       [](Adoption& a) { a.proposal_model.history.back().ai = false; },
       "Der Ausgangsentwurf des Detailauftrags fehlt."},
      {"storey list of another length",
       [](Adoption& a) { a.proposal_items.pop_back(); },
       "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig."},
      {"involved wall deleted",
       [](Adoption& a) { a.proposal_model.history.back().wall = 77; },
       "Beteiligte Bauteile im Ausgangsstand fehlen."},
  };
  for (const Case& c : cases) {
    // Each case spoils a new Adoption, so exactly one thing is wrong and the journal is known to
    // be empty before the call.
    Adoption a;
    c.spoil(a);
    EXPECT_EQ(message(a.record()), c.message) << c.what;
    EXPECT_TRUE(a.proposal_model.sources.empty()) << c.what;
  }

  // A journal one short of its limit takes neither of two changes.
  Adoption full;
  ASSERT_EQ(message(full.record()), "ok");
  // Needed only for its first entry, a receipt produced by the adoption itself, which serves below
  // as filler for a nearly full journal.
  belege::Journal one = full.proposal_model.sources;
  std::vector<PropertyChange> two;
  PropertyChange c;
  c.key = "item/1";
  c.id = 1;
  c.kind = Kind::wall;
  c.origin = {1, "item/1", Kind::wall};
  // Before and after must name the same property. The sizes are micrometres again: 175 mm becomes
  // 200 mm, and the suggestion equals the new value, which agrees with as_proposed.
  c.before.code = c.after.code = Property::core_size;
  c.before.value = belege::size_value(175000);
  c.after.value = c.suggested = belege::size_value(200000);
  c.revision = 3;
  c.request = c.reason = c.check = "x";
  c.as_proposed = true;
  two = {c, c};
  one.resize(1);
  // Parentheses are needed here to get max_entries - 1 copies of one entry. One place is left, so
  // the first of the two changes would fit and only the second would not.
  belege::Journal at_limit(belege::max_entries - 1, one.front());
  EXPECT_EQ(message(append_property_changes(at_limit, two)),
            "Das Quellenverzeichnis hat 100.000 Einträge erreicht.");
  // The unchanged size shows that the batch is taken whole or not at all: the first change must
  // not stay behind when the second is refused.
  EXPECT_EQ(at_limit.size(), belege::max_entries - 1);
}

TEST(DetailAdoption, PropertyValuesAndNotes) {
  Adoption a;
  const Items& list = a.items;
  auto wall = property_context(list[0], list, a.model, 0.0);
  ASSERT_TRUE(wall);
  EXPECT_FALSE(property_context(fixtures::door(11, {5, 0}, {6, 0}, 1), list, a.model, 0.0));
  auto net = property_value(*wall, Property::net);
  ASSERT_TRUE(net);
  const auto& area = std::get<belege::Area>(net->value);
  // The 10 m wall in micrometres. The window is listed as a cut that names its item, so the
  // receipt shows what the net area was reduced by.
  EXPECT_EQ(area.width, 10'000'000);
  ASSERT_EQ(area.cuts.size(), 1u);
  EXPECT_EQ(area.cuts[0].item.id, 10u);
  EXPECT_FALSE(property_value(*wall, Property::sill));  // a wall has no sill
  // The length rests on the first field-book measure of the wall under its current token.
  for (const char* id : {"erste", "zweite"}) {
    aufmass::SurveyObservation o;
    o.id = id;
    o.segment = aufmass::Element{1, aufmass::item_token(a.model.identities, 1), 0, {}};
    a.model.survey.observations.push_back(o);
  }
  // Taken anew now that the measures exist; the context held in wall was made before them.
  auto measured = property_context(list[0], list, a.model, 0.0);
  ASSERT_TRUE(measured);
  auto length = property_value(*measured, Property::length);
  ASSERT_TRUE(length && length->observation);
  EXPECT_EQ(length->observation->id, "erste");
  // A wall has a length but no recess. One property that does not apply refuses the whole request;
  // the length is not returned on its own.
  EXPECT_EQ(message(property_values(*wall, {Property::length, Property::recess})),
            "Bauteilbezug, Messquelle oder Verlauf der Eigenschaften ist nicht schlüssig.");
  // A bare Spec yields a thickness because its layers can be added up, but it holds no height, so
  // that property has no value here.
  EXPECT_EQ(size_of(*detail_property_value(detail::Spec{}, Property::thickness)), 360000);
  EXPECT_FALSE(detail_property_value(detail::Spec{}, Property::height));

  EXPECT_EQ(clip_note("  a \t b\n\nc  ", 100, "leer"), "a b c");
  EXPECT_EQ(clip_note(" \n ", 100, "leer"), "leer");
  EXPECT_EQ(clip_note(std::string(2000, 'x'), 1600, "leer").size(), 1600u);
  // The limit counts letters, not bytes: each umlaut takes two bytes in UTF-8, so three letters
  // are six bytes, and a cut by bytes would split the second one.
  EXPECT_EQ(clip_note("äöü und mehr", 3, "leer"), "äöü");
  // Two equal ids fold into a set of one, so a wall that is its own partner is not counted twice.
  EXPECT_EQ(involved_pair(4, 4), (std::set<std::uint32_t>{4}));
}

}  // namespace
