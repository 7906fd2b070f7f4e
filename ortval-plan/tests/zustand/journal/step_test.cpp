// Recording a step: section, keyed and list changes, the house frame, the stamp and the undo bound.
#include "ortval-plan/src/zustand/schritte/step.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ortval-plan/src/zustand/schritte/sections.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::journal;

// Both sides get the same item list, so any difference in the recorded step comes from the two
// books. The stamp is taken by reference and each call moves it on, so the order of calls matters
// to the numbers a test expects.
JournalStep record(const projekt::Book& before, const projekt::Book& after, ModelStamp& stamp,
                   const Items& items = {}) {
  return record_step(items, before, items, after, "Plan", stamp);
}

// The edits are made in a different order from the expected result: the kinds come out as
// coordinates, costs, site, section, whichever was edited first.
TEST(SectionChanges, KindsInDocumentOrder) {
  projekt::Book before;
  projekt::Book after = before;
  after.site.datum = 1.5;
  after.costs.rates["layer/x"] = raeume::kosten::Rate{};
  after.coordinates = vermessung::System{};
  after.section.reset();
  // Set after the copy was taken, so the book goes from having a section to having none.
  before.section = gebaeude::Axis{{0, 0}, {1, 0}};
  auto changes = record_section_changes(before, after);
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].kind, 0);
  // The kind doubles as the index into the variant. values[0] is the side before the step and
  // values[1] the side after it.
  EXPECT_FALSE(std::get<0>(changes[0].values[0].alternatives()));  // no coordinates before
  EXPECT_EQ(section_display_name(changes[1].kind), "Kosten");
  EXPECT_EQ(section_display_name(changes[2].kind), "Gelände");
  EXPECT_EQ(changes[3].kind, 27);
  EXPECT_FALSE(std::get<27>(changes[3].values[1].alternatives()));  // the section cleared
  // A copied change keeps its own values once the recorded list is gone.
  auto copied = changes;
  changes.clear();
  projekt::Book rewritten = before;
  // Writes the costs from after the step into a copy of the earlier book. A copy that merely
  // pointed into the cleared list would fail here.
  write_section(copied[1].values[1], rewritten);
  EXPECT_EQ(rewritten.costs.rates.count("layer/x"), 1u);

  projekt::Book bits = before;
  // The next representable double above the old tolerance still counts as a change, so sections
  // are compared without any rounding allowance.
  bits.references.tolerance_mm = std::nextafter(bits.references.tolerance_mm, 1e9);
  auto one = record_section_changes(before, bits);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(section_display_name(one[0].kind), "Referenzmodelle");

  projekt::Book items_only = before;  // the sections this record leaves to the step
  items_only.walls[1] = detail::Spec{};
  items_only.sketches["p"] = profil::Drawing{};
  items_only.identities["item/1"] = "x";
  EXPECT_TRUE(record_section_changes(before, items_only).empty());
}

TEST(SectionChanges, SharedStockByIdentityImagesByContent) {
  projekt::Book a;
  a.stock.push_back(std::make_shared<const laserscan::modell::Receipt>());
  projekt::Book b = a;
  // The two pointers differ while both receipts are default-built, so comparing bare addresses
  // would wrongly report a change.
  b.stock[0] = std::make_shared<const laserscan::modell::Receipt>();  // other record, equal content
  EXPECT_TRUE(record_section_changes(a, b).empty());
  a.images.push_back(std::make_shared<const bildserie::Selection>());
  projekt::Book c = a;
  // The shared images are const, so the selection is copied, altered and put back under a new
  // pointer. Book a keeps its old version.
  auto changed = *c.images[0];
  changed.version += 1;
  c.images[0] = std::make_shared<const bildserie::Selection>(changed);
  auto ch = record_section_changes(a, c);
  ASSERT_EQ(ch.size(), 1u);
  EXPECT_EQ(ch[0].kind, 4);
}

TEST(RecordStep, KeyedMapsAndLists) {
  projekt::Book before;
  before.sketches["m"] = profil::Drawing{};
  before.history = {detail::Note{}, detail::Note{}, detail::Note{}};
  projekt::Book after = before;
  after.sketches["m"].z = 0.5;
  after.sketches["a"] = profil::Drawing{};
  after.history.push_back(detail::Note{});
  ModelStamp stamp{7, 9, 3};
  auto s = record(before, after, stamp);
  ASSERT_EQ(s.sketches.size(), 2u);
  EXPECT_EQ(s.sketches[0].key, "m");  // changed keys first, then added ones
  EXPECT_EQ(s.sketches[1].key, "a");
  // An empty value before the step marks an added key; an empty value after it marks a removed
  // one.
  EXPECT_FALSE(s.sketches[1].values[0]);
  // The lists have 3 and 4 notes and agree on the first 3, so just the remainders are stored: none
  // before, one after.
  EXPECT_EQ(s.history.prefix, 3u);
  EXPECT_TRUE(s.history.tails[0].empty());
  EXPECT_EQ(s.history.tails[1].size(), 1u);
  EXPECT_TRUE(s.profiles.empty());
  EXPECT_FALSE(s.house);
  // The new state is 9 + 1 = 10, counted from the stamp's second number and not from the current
  // state 7. Afterwards the first two numbers are both 10 and the third has gone from 3 to 4.
  EXPECT_EQ(s.states, (Sides<std::uint64_t>{7, 10}));
  EXPECT_EQ(stamp, (ModelStamp{10, 10, 4}));
  // A book without a house still counts as one storey.
  EXPECT_EQ(s.storey_counts, (Sides<std::uint64_t>{1, 1}));

  projekt::Book first_changed = before;
  // With the very first note changed there is no common prefix, so both lists are stored whole.
  first_changed.history[0].index = 5;
  auto t = record(before, first_changed, stamp);
  EXPECT_EQ(t.history.prefix, 0u);
  EXPECT_EQ(t.history.tails[0].size(), 3u);
  EXPECT_EQ(t.history.tails[1].size(), 3u);

  projekt::Book removed = after;
  removed.sketches.erase("a");
  auto r = record(after, removed, stamp);
  ASSERT_EQ(r.sketches.size(), 1u);
  EXPECT_FALSE(r.sketches[0].values[1]);
}

TEST(RecordStep, HouseFrameAndItemsOnly) {
  auto f = fixtures::house_of(2, 0);
  projekt::Book taller = f.model;
  taller.house->levels.push_back(taller.house->levels[1]);
  ModelStamp stamp;
  auto added = record_step(f.working, f.model, f.working, taller, "Plan", stamp);
  ASSERT_TRUE(added.house);
  EXPECT_EQ((*added.house)[1]->levels.size(), 3u);
  EXPECT_TRUE((*added.house)[1]->levels[2].plan->items.empty());  // frames hold no items
  EXPECT_EQ(added.storey_counts, (Sides<std::uint64_t>{2, 3}));

  Items moved = f.working;
  moved[0].a.x = std::nextafter(0.0, 1.0);  // a change in the last bit is a change
  auto item_only = record_step(f.working, f.model, moved, f.model, "Plan", stamp);
  // The same book stands on both sides, so the moved item shows up as a storey change and leaves
  // the other lists empty.
  EXPECT_FALSE(item_only.house);
  EXPECT_TRUE(item_only.section_changes.empty() && item_only.walls.empty() && item_only.identities.empty());
  EXPECT_EQ(item_only.storey_changes.size(), 1u);
  EXPECT_EQ(item_only.uid[0], f.model.meta.uid);
  // An item that exists before and after the step counts once, not once per side.
  EXPECT_EQ(changed_item_count(item_only), 1u);
}

TEST(History, TheHundredAndFirstStepDropsTheOldest) {
  JournalHistory h;
  ModelStamp stamp;
  projekt::Book m;
  for (int i = 0; i < 101; ++i) {
    Items after{fixtures::wall(1, {0, 0}, {1.0 + i, 0})};
    // Sizes run from 1 to 100, and the 101st push stays at 100 by dropping "Schritt 1" from the
    // front.
    push_undo(h, record_step({}, m, after, m, "Schritt " + std::to_string(i + 1), stamp));
    EXPECT_EQ(h.undo.size(), std::min(i + 1, 100));
  }
  EXPECT_EQ(h.undo.front().title, "Schritt 2");
  EXPECT_EQ(h.undo.back().title, "Schritt 101");
  // Filled by hand so that clear_redo has something to remove.
  h.redo.push_back(h.undo.front());
  clear_redo(h);
  EXPECT_TRUE(h.redo.empty());
}

}  // namespace
