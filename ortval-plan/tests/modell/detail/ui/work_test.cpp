// The detail editor's order rules: hand edits with their provenance, when an order is shown and editable,
// the open question filter, the derived summary and the wall-type eligibility.
#include <gtest/gtest.h>

#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using detail_ui::DetailWork;

// The id equals the wall number here, which makes the component the wall itself. A basis with
// another id on the same wall stands for a window, as the label and wall-type tests below use it.
detail::Basis wall_basis() {
  detail::Basis b;
  b.id = b.wall = 3;
  b.thickness = 360;
  b.sill = 900;
  b.wall_height = 2500;
  return b;
}

// A hand edit has to work in two situations: with no order for the component, and on top of an
// assistant's order. In both, what the edit started from must stay readable afterwards.
TEST(DetailWork, HandEditsKeepTheAssistantsProposalApart) {
  const projekt::Book book;
  const detail::Basis target = wall_basis();
  DetailWork work;
  // Both flags describe an assistant still at work on this very component. The edit must lift the
  // read-only state and mark the running answer stale, or that answer could overwrite the hand
  // values.
  work.read_only = true;
  work.running = target.id;

  // No order yet: one is made from the model's build-up, provenance "Manuell".
  detail::Spec edited = detail::lookup_detail_record(book, target);
  edited.insulation += 20;
  detail_ui::store_hand_edit(work, book, target, edited);
  ASSERT_TRUE(work.orders.contains(target.id));
  // This reference and the later one named order point at the same map entry, so the checks for
  // the manual order must come before the flags are switched below.
  const auto& manual = work.orders.at(target.id);
  EXPECT_EQ(manual.source.was, detail::lookup_detail_record(book, target));
  EXPECT_EQ(manual.spec, edited);
  EXPECT_FALSE(manual.suggested);
  EXPECT_FALSE(work.read_only);
  EXPECT_TRUE(work.stale) << "the assistant's later answer gives way";
  EXPECT_STREQ(detail_ui::detail_provenance(manual.ai, manual.edited).history, "Manuell");

  // An assistant's order: the first edit keeps its proposal, the second keeps that same proposal.
  auto& order = work.orders.at(target.id);
  // Setting the two flags by hand turns the manual order into an unedited assistant's order, so no
  // assistant run is needed.
  order.ai = true;
  order.edited = false;
  // This has to be a copy, because each edit replaces the order's spec in place.
  const detail::Spec proposal = order.spec;
  detail::Spec first = proposal, second = proposal;
  first.core = 200;
  second.core = 240;
  detail_ui::store_hand_edit(work, book, target, first);
  // The second edit meets an order that is already edited. If it saved the current spec again, the
  // proposal would become the first edit with core 200; expected are the untouched proposal and a
  // spec with core 240.
  detail_ui::store_hand_edit(work, book, target, second);
  const auto& corrected = work.orders.at(target.id);
  EXPECT_EQ(corrected.suggested, proposal);
  EXPECT_EQ(corrected.spec, second);
  const auto p = detail_ui::detail_provenance(corrected.ai, corrected.edited);
  EXPECT_STREQ(p.key, "KI-Vorschlag");
  EXPECT_STREQ(p.value, "korrigiert");
  EXPECT_STREQ(p.history, "KI + Korrektur");
  EXPECT_STREQ(detail_ui::detail_provenance(true, false).history, "KI");
}

// Showing and editing are separate answers: a failed order is still shown but locked, while one
// made for a different wall state is neither shown nor editable.
TEST(DetailWork, ShownAndEditableFollowTheOrdersState) {
  const detail::Basis target = wall_basis();
  // The two specs must differ, since the comparison below only tells by equality whether the order
  // or the reference was returned.
  detail::Spec reference, ordered;
  ordered.insulation = 200;
  struct Case {
    const char* name;
    bool order, read_only, error, moved;
    bool shows_order, editable;
  };
  const Case cases[] = {
      {"no order", false, false, false, false, false, true},
      {"current order", true, false, false, false, true, true},
      {"read only", true, true, false, false, false, false},
      {"failed order", true, false, true, false, true, false},
      {"wall changed since", true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    DetailWork work;
    work.read_only = c.read_only;
    if (c.order) {
      detail_ui::DetailOrder o;
      o.source.basis = target;
      // The order was made for 300 mm and the wall now has 360 mm, so its basis no longer matches
      // the target.
      if (c.moved) o.source.basis.thickness = 300;
      o.spec = ordered;
      if (c.error) o.error = "Auftrag abgebrochen.";
      work.orders[target.id] = o;
    }
    EXPECT_EQ(detail_ui::shown_detail_spec(work, target, reference) == ordered, c.shows_order) << c.name;
    EXPECT_EQ(detail_ui::detail_editable(work, target), c.editable) << c.name;
  }
}

// An empty question and questions about limits are replaced by a fixed one, and the window flag
// picks which. The upper-case row needs case folding that also covers the umlaut. A real planning
// question passes through unchanged.
TEST(DetailWork, QuestionsAboutLimitsBecomeTheTemplateQuestion) {
  const std::string window_q =
      "Wie schließen die seitlichen Endstücke der Fensterbank an die Laibung und die Abdichtung an?";
  const std::string wall_q =
      "Wie wird die Abdichtung am Übergang von der Bodenplatte zum Sockel weitergeführt?";
  struct Case {
    const char* text;
    bool window;
    std::string expected;
  };
  const Case cases[] = {
      {"Ist das ZULÄSSIG?", true, window_q},
      {"", false, wall_q},
      {"Werte [5, 35] beachten", false, wall_q},
      {"Innerhalb des Rahmens?", true, window_q},
      {"Wie wird die Fuge gedichtet?", true, "Wie wird die Fuge gedichtet?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(detail_ui::open_question_for_planner(c.text, c.window), c.expected) << c.text;
}

// The sill is 40 + 50 = 90 mm deep, and 90 · tan 5° gives 7.87, shown as 7,9 mm. The floor adds up
// to 15 + 62.5 + 35 = 112.5 mm; with the 220 mm slab its underside lies 332.5 mm below the
// finished floor.
TEST(DetailWork, DerivedSummaryAndLabels) {
  detail::Spec s;
  s.recess = 40;
  s.projection = 50;
  s.slope = 5;
  EXPECT_EQ(detail_ui::derived_detail_summary(s, true),
            "Fensterbank   ·   90 mm waagerecht\nHöhenunterschied   7,9 mm bei 5°");
  s.finish = 15;
  s.screed = 62.5f;
  s.impact = 35;
  s.slab = 220;
  EXPECT_EQ(detail_ui::derived_detail_summary(s, false),
            "Bodenaufbau   112,5 mm   ·   Platte   220 mm\nUnterkante der Platte   −332,5 mm ab FFB");
  // An id equal to the wall number gives W, any other gives F. Numbers are padded to two digits
  // and longer ones are kept whole.
  EXPECT_EQ(detail_ui::component_label(3, 3), "W-03");
  EXPECT_EQ(detail_ui::component_label(12, 3), "F-12");
  EXPECT_EQ(detail_ui::component_label(105, 3), "F-105");
}

TEST(DetailWork, WallTypeReviewOnlyForOrdersChangingWallLayers) {
  detail_ui::DetailOrder base;
  base.source.basis = wall_basis();
  // Starting from the order's own source state leaves insulation and wood as the only differences,
  // and both count as wall layers.
  base.spec = base.source.was;
  base.spec.insulation = 200;
  base.spec.wood = true;
  EXPECT_TRUE(detail_ui::order_changes_only_wall_layers(base));

  // Each change is applied to a fresh copy of the accepted order, so every refusal below comes
  // from that one change alone. One value outside the wall's layers is enough to refuse, although
  // the layer changes are still there.
  auto with = [&](auto change) {
    detail_ui::DetailOrder o = base;
    change(o);
    return detail_ui::order_changes_only_wall_layers(o);
  };
  EXPECT_FALSE(with([](auto& o) { o.spec.frame += 10; })) << "the window's frame depth is no wall layer";
  // Reveal values belong to the window junctions, not to the wall's layers.
  EXPECT_FALSE(with([](auto& o) { o.spec.recess += 10; }));
  EXPECT_FALSE(with([](auto& o) { o.spec.gap += 1; }));
  EXPECT_FALSE(with([](auto& o) { o.spec.overlap += 1; }));
  // The wall number stays 3, so only the differing id turns the order into one for a window.
  EXPECT_FALSE(with([](auto& o) { o.source.basis.id = 7; })) << "a window component";
  EXPECT_FALSE(with([](auto& o) { o.spec = o.source.was; })) << "nothing changed";
  EXPECT_FALSE(with([](auto& o) { o.error = "fehlgeschlagen"; }));
  EXPECT_FALSE(with([](auto& o) { o.plate_order = std::pair{30.0f, 60.0f}; }));
}

// An id must be looked up in the working list and in the stored storeys. With the working list
// alone, order 102 on the upper storey would be lost.
TEST(DetailWork, PruningKeepsTheOrdersOfElementsOnAnyStorey) {
  auto h = fixtures::house_of(2);  // walls 1 … 4 in the working list, 101 … 104 on the upper storey
  DetailWork work;
  for (std::uint32_t id : {2u, 102u, 999u}) {
    work.orders[id].source.basis.id = id;
    work.attempts[id] = 1;
  }
  // The index operator alone creates an empty draft for 999, which must go together with its order
  // and attempts.
  work.prepared_drafts[999];
  // The result is false because orders 2 and 102 remain.
  EXPECT_FALSE(detail_ui::prune_open_details(work, h.model, h.working));
  EXPECT_EQ(work.orders.size(), 2u);
  EXPECT_TRUE(work.orders.contains(2) && work.orders.contains(102));
  EXPECT_FALSE(work.attempts.contains(999));
  EXPECT_TRUE(work.prepared_drafts.empty());

  // An empty book and an empty list know no element, so both remaining orders go and the result
  // turns true.
  EXPECT_TRUE(detail_ui::prune_open_details(work, projekt::Book{}, {})) << "nothing is left open";
  EXPECT_TRUE(work.orders.empty());
}

}  // namespace
