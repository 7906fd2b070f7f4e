// Detail orders from the section: one order per free junction with its label and text, the scope, the
// cut user text, the default line, and a second start that finds nothing free.
#include "ortval-plan/src/zustand/querschnitt/auftraege.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

#include <gtest/gtest.h>

#include "ortval-plan/src/zustand/querschnitt/basis.hpp"
#include "ortval-plan/tests/support/house_items.hpp"

namespace {
using namespace ortval;
using namespace ortval::querschnitt;

app::EditorState room_state() {
  app::EditorState state;
  state.document.items = fixtures::four_walls(1);
  for (auto& it : state.document.items) it.thick = 0.365;
  auto w = fixtures::window(5, {4, 0}, {5.2, 0}, 1);
  w.thick = 0.365;
  state.document.items.push_back(w);
  state.document.model.section = gebaeude::Axis{{4.5, -1}, {4.5, 11}};
  return state;
}

std::vector<std::uint32_t> components_of(const app::EditorState& s) {
  return distinct_cut_ids(kontrolle::compute_section_cut(
      s.document.items, s.document.model.section->a, s.document.model.section->b));
}

TEST(SectionDetailOrders, QueuesOneOrderPerFreeJunction) {
  app::EditorState state = room_state();
  const auto components = components_of(state);
  ASSERT_EQ(start_detail_orders(state, OrderScope::section, components), 2u);
  // The window's sill stands in for wall 1's base; wall 3 has no window: its base.
  const auto& d = state.project_view.detail_orders;
  EXPECT_EQ(std::vector<std::uint32_t>(d.queue.begin(), d.queue.end()), (std::vector<std::uint32_t>{5, 3}));
  EXPECT_EQ(
      d.jobs.at(5).text,
      "Schnitt A–A (4.50, -1.00) bis (4.50, 11.00) m · nur Fenster 05 an Wand 01. Entwickle eine Variante "
      "der "
      "Fensterbank und ihres Rahmenanschlusses. Wähle Überstand und Gefälle passend zur Einbaulage. Lass den "
      "Wandaufbau unverändert.");
  EXPECT_TRUE(d.jobs.at(3).text.starts_with(
      "Schnitt A–A (4.50, -1.00) bis (4.50, 11.00) m · nur Wand 03 an Wand 03. Detailliere den Wandfuß."));
  EXPECT_EQ(state.project_view.status_notice->text,
            "Im Schnitt beauftragt · 2 Bauteile. Du kannst weiterzeichnen.");
  // Again: everything is waiting already.
  EXPECT_EQ(start_detail_orders(state, OrderScope::section, components), 0u);
  EXPECT_EQ(state.project_view.status_notice->text,
            "Kein freier Anschluss. Prüfe Auswahl, Warteliste und offene Entwürfe.");
}

TEST(SectionDetailOrders, ScopeTextAndDefaultLine) {
  app::EditorState state = room_state();
  const auto components = components_of(state);
  EXPECT_TRUE(open_detail_bases(state, OrderScope::selection, components).empty()) << "nothing selected";
  state.project_view.selection.item = 3;
  state.project_view.assistant_fields.section_detail_order = std::string(2000, 'x');
  ASSERT_EQ(start_detail_orders(state, OrderScope::selection, components), 1u);
  const std::string& text = state.project_view.detail_orders.jobs.at(3).text;
  EXPECT_EQ(text.size() - text.find(". x") - 2, max_order_text);

  // Without a section line: through the middle of walls spanning x 2 … 10 and y 1 … 7.
  gebaeude::Items walls{fixtures::wall(1, {2, 1}, {10, 1}), fixtures::wall(2, {10, 7}, {2, 7})};
  for (auto& w : walls) w.thick = 0.365;
  const auto basis = detail_basis_of_item(walls, {}, 1);
  ASSERT_TRUE(basis);
  EXPECT_TRUE(detail_order_text(default_section_line(walls), *basis, "")
                  .starts_with("Schnitt A–A (1.00, 4.00) bis (11.00, 4.00) m · nur Wand 01 an Wand 01. "));

  // A busy editor queues nothing and says nothing.
  app::EditorState busy = room_state();
  busy.project_view.assistant_order = app::FloorPlanOrder{};
  EXPECT_EQ(start_detail_orders(busy, OrderScope::section, components), 0u);
  EXPECT_FALSE(busy.project_view.status_notice);
}

}  // namespace
