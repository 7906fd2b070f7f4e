// The workshop's group adoption: all marked windows' details as one undo step, and every refusal before it
// leaving the plan, the proposals and the journal as they were.
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/werkstatt/uebernahme/group.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using detail::DetailDraft;

// Wall 1 (0.24 m) with windows 10 and 11 on a one-storey house; both windows have a prepared proposal
// with a longer sill and both are marked.
struct Workshop {
  app::EditorState s;
  anschlussserie::JunctionSeries series;
  // `core_off`: the wall's stored build-up has a core that much thicker (mm) than its drawn thickness allows.
  explicit Workshop(float core_off = 0) {
    auto f = fixtures::house_of(1, 0);
    f.working.push_back(fixtures::window(10, {2, 0}, {3.26, 0}, 1));
    f.working.push_back(fixtures::window(11, {5, 0}, {6.26, 0}, 1));
    app::install_project(s, std::move(f.working), std::move(f.model), "Werkstatt");
    if (core_off != 0) {
      detail::Spec record = detail::template_spec_for_thickness(240);
      record.core += core_off;
      s.document.model.walls[1] = record;
    }
    for (std::uint32_t w : {10u, 11u}) {
      series.prepared[w] = proposal(w, 60);
      series.marked.insert(w);
    }
  }
  DetailDraft proposal(std::uint32_t window, float projection) const {
    DetailDraft d =
        detail::make_detail_draft(s.document.model, *gebaeude::wall_figures(s.document.items, window));
    d.current.projection = projection;
    d.suggested = d.current;
    d.ai = true;
    return d;
  }
};

TEST(GroupAdoption, MarkedDetailsAreOneUndoStep) {
  Workshop w;
  const projekt::Book before = gebaeude::clone_model(w.s.document.model);
  const std::size_t steps = w.s.document.history.undo.size();
  ASSERT_TRUE(kontrolle::adopt_marked_details(w.s, w.series));
  EXPECT_EQ(w.s.document.model.windows.at(10).projection, 60);
  EXPECT_EQ(w.s.document.model.windows.at(11).projection, 60);
  EXPECT_EQ(w.s.document.history.undo.size(), steps + 1);
  EXPECT_TRUE(w.series.prepared.empty());
  ASSERT_TRUE(w.s.project_view.status_notice);
  EXPECT_EQ(w.s.project_view.status_notice->text,
            "2 Fensterdetails übernommen. Strg+Z nimmt die Gruppe zurück.");

  journal::undo_redo_command(w.s, ortval::app::WindowCalls{}, false);
  EXPECT_FALSE(w.s.document.model.windows.contains(10));
  EXPECT_FALSE(w.s.document.model.windows.contains(11));
  EXPECT_TRUE(gebaeude::models_equal(w.s.document.model, before));
}

TEST(GroupAdoption, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(Workshop&)> change;
    const char* message;
    float core_off = 0;
  } cases[] = {
      {"nothing marked", [](Workshop& w) { w.series.marked.clear(); }, "Fenster zur Übernahme markieren."},
      {"a marked window not ready",
       [](Workshop& w) { w.series.prepared.erase(11); },
       "F-11 ist noch nicht zur Prüfung bereit."},
      {"wall moved since",
       [](Workshop& w) {
         for (gebaeude::Item& i : w.s.document.items)
           if (i.id == 1) i.a.x -= 0.001;
       },
       "Fenster 10 hat sich geändert. Vorschlag neu erstellen."},
      {"a layer changed",
       [](Workshop& w) { w.series.prepared[11].current.insulation += 10; },
       "Fenster 11 ändert auch Wand oder Platte. Bitte einzeln im Detail prüfen."},
      {"layers off by 0.06 mm",
       [](Workshop&) {},
       "Fenster 10 hat einen unpassenden Wandaufbau. Bitte einzeln prüfen.",
       0.06f},
      {"a refusal text",
       [](Workshop& w) { w.series.prepared[10].error = "Kein Anschluss gefunden."; },
       "Kein Anschluss gefunden."},
      // Two proposals for window 10: the second finds the detail already changed by the first.
      {"two proposals for one window",
       [](Workshop& w) { w.series.prepared[11] = w.proposal(10, 70); },
       "Die Gruppe enthält widersprüchliche Änderungen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workshop w(c.core_off);
    c.change(w);
    const projekt::Book model = gebaeude::clone_model(w.s.document.model);
    const gebaeude::Items items = w.s.document.items;
    const auto prepared = w.series.prepared;
    const std::size_t steps = w.s.document.history.undo.size();
    auto r = kontrolle::adopt_marked_details(w.s, w.series);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, c.message);
    EXPECT_TRUE(gebaeude::models_equal(w.s.document.model, model));
    EXPECT_TRUE(gebaeude::same_items(w.s.document.items, items));
    EXPECT_EQ(w.s.document.history.undo.size(), steps);
    EXPECT_EQ(w.series.prepared.size(), prepared.size());
  }

  // Layers within 0.05 mm still pass. (The adoption then draws the wall 0.04 mm thicker, which the second
  // window's proposal would no longer match: one window only.)
  Workshop w(0.04f);
  w.series.marked = {10};
  auto r = kontrolle::adopt_marked_details(w.s, w.series);
  EXPECT_TRUE(r) << r.error().text;
}

TEST(GroupAdoption, DefaultSillOrderAndComponentLabels) {
  const anschlussserie::JunctionSeries order = kontrolle::new_window_sill_order();
  EXPECT_TRUE(order.order_text.starts_with("Plane die Fensterbank mit 60 mm Überstand und 6° Neigung."));
  EXPECT_EQ(order.input.projection, 60);
  EXPECT_EQ(order.input.slope, 6);
  EXPECT_EQ(order.input.gap, 12);
  EXPECT_EQ(order.input.overlap, 28);
  EXPECT_EQ(order.input.recess, 155);
  EXPECT_FALSE(order.reveal_and_lintel);
  EXPECT_TRUE(order.marked.empty());

  detail::Basis b;
  b.id = b.wall = 5;
  EXPECT_EQ(kontrolle::detail_component_label(b), "Wand 05");
  b.id = 12;
  EXPECT_EQ(kontrolle::detail_component_label(b), "Fenster 12");
}

}  // namespace
