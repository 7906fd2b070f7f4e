// Detail orders of a restored work state against the restored project: the project key, the orders taken
// back, changed and dropped, and the selection that remains.
#include "ortval-plan/src/modell/detail/uebernahme/restore.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/detail/ui/work.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using namespace ortval::detail;
using auftraege::Entry;

// Wall 1 with window 10 on one storey; the project is "p-1".
struct Scene {
  projekt::Book model;
  gebaeude::Items items;
  Scene() {
    auto f = fixtures::house_of(1, 0);
    model = std::move(f.model);
    items = std::move(f.working);
    items.push_back(fixtures::window(10, {2, 0}, {3.26, 0}, 1));
  }
  // An order waiting for its turn, made from the project as it is.
  Entry order(std::uint32_t id) const {
    // wall_figures returns an optional that is dereferenced unchecked, so the id must be a
    // component in items.
    return detail_ui::make_detail_order(model, *gebaeude::wall_figures(items, id));
  }
  // The snapshot carries the same key as the project, so these calls get past the key check and
  // test the single orders.
  RestoredOrders restore(std::vector<Entry> jobs, std::set<std::uint32_t> selected = {}) const {
    return check_restored_detail_orders(
        {"p-1", std::move(jobs), false, {std::move(selected)}}, "p-1", model, items);
  }
};

TEST(RestoredDetailOrders, TheProjectKeyDecidesFirst) {
  const Scene s;
  const auftraege::Snapshot other{"p-2", {s.order(1)}, false, {}};
  EXPECT_TRUE(check_restored_detail_orders(other, "p-1", s.model, s.items).refused);
  // An empty project key does not act as a wildcard: orders saved under "p-2" are refused here
  // too.
  EXPECT_TRUE(check_restored_detail_orders(other, "", s.model, s.items).refused);
  // Without orders there is nothing to assign wrongly, so a foreign key alone is no reason to
  // refuse.
  const auftraege::Snapshot none{"p-2", {}, false, {}};
  EXPECT_FALSE(check_restored_detail_orders(none, "p-1", s.model, s.items).refused);
  EXPECT_EQ(skipped_orders_text(2),
            "2 Detailaufträge ausgelassen. Zuordnung, Ausgangsdaten oder Freigabestand prüfen.");
}

TEST(RestoredDetailOrders, OrdersAreTakenBackChangedOrDropped) {
  const Scene s;
  struct Case {
    const char* what;
    std::function<void(Entry&)> change;
    // An order ends in one of three places: skipped, still waiting, or in the job list with an
    // error text. A row with 0 and 0 means the last of these.
    std::size_t skipped, waiting;
    std::string error;
  };
  // Each row changes one thing in a waiting order for window 10. Orders that cannot be assigned or
  // checked are dropped; those whose project data changed are kept and carry
  // restored_changed_text.
  const Case cases[] = {
      {"waiting unchanged", [](Entry&) {}, 0, 1, ""},
      {"waiting with an own spec", [](Entry& e) { e.spec.core += 10; }, 1, 0, ""},
      {"waiting but edited", [](Entry& e) { e.edited = true; }, 1, 0, ""},
      {"no target", [](Entry& e) { e.source.basis.id = 0; }, 1, 0, ""},
      {"target gone", [](Entry& e) { e.source.basis.id = 77; }, 1, 0, ""},
      {"members and tokens apart", [](Entry& e) { e.source.ids.pop_back(); }, 1, 0, ""},
      {"plate order out of range",
       [](Entry& e) {
         e.plate_order = std::pair{9.0f, 40.0f};
       },
       1,
       0,
       ""},
      {"long request", [](Entry& e) { e.request = std::string(1701, 'a'); }, 1, 0, ""},
      {"request of 1700 letters",
       [](Entry& e) {
         e.request.clear();
         // 1700 umlauts are 3400 bytes in UTF-8 and still pass, while 1701 plain letters are too
         // long: the limit counts letters.
         for (int i = 0; i < 1700; ++i) e.request += "ä";
       },
       0,
       1,
       ""},
      {"running",
       [](Entry& e) { e.status = OrderStatus::running; },
       0,
       0,
       "Beim Beenden unterbrochen. Der Auftrag wurde nicht automatisch gestartet."},
      {"failed without text",
       [](Entry& e) { e.status = OrderStatus::failed; },
       0,
       0,
       "Auftrag ohne gültige Antwort."},
      {"cancelled",
       [](Entry& e) { e.status = OrderStatus::cancelled; },
       0,
       0,
       "Auftrag abgebrochen. Zum Fortsetzen bitte neu starten."},
      {"conflict",
       [](Entry& e) { e.status = OrderStatus::conflict; },
       0,
       0,
       std::string(restored_changed_text)},
      {"wall moved since",
       [](Entry& e) { e.source.basis.length += 1; },
       0,
       0,
       std::string(restored_changed_text)},
      {"approved although none is stored",
       [](Entry& e) { e.last_approval = 3; },
       0,
       0,
       std::string(restored_changed_text)},
  };
  for (const Case& c : cases) {
    Entry e = s.order(10);
    c.change(e);
    const RestoredOrders r = s.restore({e}, {10});
    EXPECT_FALSE(r.refused) << c.what;
    EXPECT_EQ(r.skipped, c.skipped) << c.what;
    EXPECT_EQ(r.waiting.size(), c.waiting) << c.what;
    // The remainder of the single order: 1 - 0 - 1 = 0 jobs for a waiting one, 1 - 0 - 0 = 1 for a
    // cancelled one. An order counted in two places, or in none, breaks this sum.
    EXPECT_EQ(r.jobs.size(), 1 - c.skipped - c.waiting) << c.what;
    EXPECT_EQ(r.selected.size(), 1 - c.skipped) << c.what << ": a dropped order leaves the selection";
    if (!r.jobs.empty()) {
      EXPECT_EQ(r.jobs[0].error, c.error) << c.what;
      // Nothing is working on the order after a restart, so a restored job must not claim to be
      // running.
      EXPECT_NE(r.jobs[0].status, OrderStatus::running) << c.what;
    }
  }
}

TEST(RestoredDetailOrders, TwiceOrApprovedSinceIsDropped) {
  Scene s;
  // Neither of two orders for the same component is kept, since nothing tells which one counts;
  // hence 2 and not 1.
  EXPECT_EQ(s.restore({s.order(10), s.order(10)}).skipped, 2u);
  // Wall 1 and window 10 belong to one wall group but are different targets, so both orders wait
  // on.
  EXPECT_EQ(s.restore({s.order(1), s.order(10)}).waiting.size(), 2u);
  // The project now holds this very detail under a stamp the order does not know.
  Entry e = s.order(10);
  Note approved;
  approved.index = 4;
  approved.id = 10;
  approved.source = e.source.basis;
  // Basis, detail and request all equal those of the order, so the note describes exactly what the
  // order would still ask for.
  approved.after = e.spec;
  approved.request = e.request;
  s.model.history.push_back(approved);
  EXPECT_EQ(s.restore({e}).skipped, 1u);
  // The stamp now equals the index of the note. The same order with the same history is kept, so
  // the stamp alone decides.
  e.last_approval = 4;  // saved after that approval: still open
  EXPECT_EQ(s.restore({e}).skipped, 0u);
}

}  // namespace
