// The local model's window series: the precheck refuses in the panel's order and changes nothing; a
// prepared series queues the marked windows with the measures in their orders.
#include "ortval-plan/src/modell/anschlussserie/vorpruefung/vorpruefung.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/tests/support/houses.hpp"
#include "ortval-plan/tests/support/outcome.hpp"

namespace {
using namespace ortval;
using namespace ortval::anschlussserie;
using fixtures::message;

// Windows 10 and 11 in the 0.36 m wall 1 are marked.
struct Scene {
  projekt::Book model;
  gebaeude::Items items;
  JunctionSeries series;
  Scene() {
    auto f = fixtures::series_windows_house();
    model = std::move(f.model);
    items = std::move(f.working);
    series.order_text = "Fensterbänke mit Gefälle planen.";
    // Given in descending order; the queue is expected as 10, 11.
    series.marked = {11, 10};
  }
};

TEST(WindowSeriesPrecheck, RefusalsComeInThePanelsOrderAndChangeNothing) {
  struct Case {
    const char* name;
    void (*change)(Scene&);
    const char* want;
  };
  // The case with a blank order and nothing marked has two problems and fixes their order: the
  // text is checked before the marks. Id 99 is added to two valid windows, so a single unknown id
  // refuses the whole series.
  const Case cases[] = {
      {"fits", [](Scene&) {}, "ok"},
      {"blank order", [](Scene& s) { s.series.order_text = " \n"; }, "Beschreibe die gewünschte Änderung."},
      {"blank order, nothing marked",
       [](Scene& s) {
         s.series.order_text.clear();
         s.series.marked.clear();
       },
       "Beschreibe die gewünschte Änderung."},
      {"nothing marked", [](Scene& s) { s.series.marked.clear(); }, "Mindestens ein Fenster markieren."},
      {"window gone", [](Scene& s) { s.series.marked.insert(99); }, "Das Fenster wurde entfernt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    c.change(s);
    // Taken after the change, so the comparison covers exactly what the call was given.
    const JunctionSeries before = s.series;
    // The last argument true asks for the check alone. Even the fitting case, which answers ok,
    // must leave queue, pending orders and panel state as they were.
    EXPECT_EQ(message(prepare_window_series(s.series, s.items, s.model, {60, 6}, true)), c.want);
    EXPECT_EQ(s.series.marked, before.marked);
    EXPECT_TRUE(s.series.prepared.empty());
    EXPECT_TRUE(s.series.queue.empty());
    EXPECT_TRUE(s.series.pending.empty());
    EXPECT_FALSE(s.series.review_open);
    EXPECT_EQ(s.series.order_text, before.order_text);
  }
}

TEST(WindowSeriesPrecheck, APreparedSeriesQueuesTheMarkedWindowsWithTheMeasures) {
  Scene s;
  // With false the same call carries the series out. The pair holds projection in millimetres and
  // slope in degrees.
  ASSERT_EQ(message(prepare_window_series(s.series, s.items, s.model, {65, 7.5f}, false)), "ok");
  EXPECT_EQ(s.series.queue, (std::deque<std::uint32_t>{10, 11}));
  ASSERT_EQ(s.series.pending.size(), 2u);
  // The slope appears with a decimal comma, 7.5 as 7,5, and the whole number 65 without decimals.
  EXPECT_NE(s.series.pending.at(10).request.find("Überstand 65 mm, Neigung 7,5°."), std::string::npos)
      << s.series.pending.at(10).request;
  // The measures go into the request of each window, not into the text the user typed.
  EXPECT_EQ(s.series.order_text, "Fensterbänke mit Gefälle planen.");
  EXPECT_TRUE(s.series.prepared.empty());
}

}  // namespace
