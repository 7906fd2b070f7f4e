// Automatic detailing: the switch, jobs and order texts for walls on the lowest and upper storeys and for
// windows, no second job while one waits, the window template and the cut of long window orders.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "ortval-plan/src/daten/gebaeude/names.hpp"
#include "ortval-plan/src/modell/aufbau/check/check.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/detail_orders.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::app {
namespace {

struct House {
  EditorState s;
  explicit House(bool on = true) {
    auto f = fixtures::house_of(2);
    s.document.model = f.model;
    s.document.items = f.working;
    s.project_view.detail_orders.enabled = on;
  }
  // Commits the active list and the stored list of storey 1 as one change.
  void commit(Items active, std::optional<Items> upper = std::nullopt) {
    projekt::Book m = gebaeude::clone_model(s.document.model);
    if (upper) gebaeude::store_plan(m.house->levels[1], std::move(*upper));
    ASSERT_TRUE(commit_model_change(s, std::move(active), std::move(m), true));
  }
  Items upper() const { return *gebaeude::storey_items_of(*s.document.model.house, s.document.items, 1); }
};

TEST(AutoDetailing, WallOrdersByStoreyAndOneJobPerItem) {
  House h;
  Items active = h.s.document.items;
  active.push_back(fixtures::wall(9, {2, 2}, {6, 2}));
  Items upper = h.upper();
  upper.push_back(fixtures::wall(109, {2, 3}, {6, 3}));
  h.commit(active, upper);
  const auto& jobs = h.s.project_view.detail_orders.jobs;
  ASSERT_TRUE(jobs.contains(9));
  ASSERT_TRUE(jobs.contains(109));
  EXPECT_EQ(jobs.at(9).text, wall_base_order);
  EXPECT_EQ(jobs.at(109).text, slab_edge_order);
  EXPECT_EQ(jobs.at(9).state, 0u);
  EXPECT_EQ(jobs.at(9).basis.ff, 0.0f);
  EXPECT_TRUE(h.s.project_view.detail_orders.schedule.contains(109));
  EXPECT_EQ(h.s.project_view.detail_orders.schedule.at(109).origin, 1u);

  // A window drawn into wall 9 supersedes the wall's queued order; moving it again makes no second job.
  active.push_back(fixtures::window(10, {3, 2}, {4.2, 2}, 9));
  h.commit(active);
  ASSERT_TRUE(jobs.contains(10));
  const std::string first = jobs.at(10).text;
  EXPECT_NE(first.find("EG · F-10 an W-09. Neues Fenster, Breite 1200 mm, Höhe 1400 mm, Brüstung 900 mm. "
                       "D01 Fensterbank"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("Vergleich Standard · 360 mm mit 360 mm Wand, Einrückung "), std::string::npos)
      << first;
  EXPECT_TRUE(first.ends_with(std::string("Auftrag: ") + window_order));
  active.back().a.x += 0.1;
  h.commit(active);
  EXPECT_EQ(jobs.at(10).text, first);

  // A NaN in a stored list counts as a change of that storey.
  Items nan = h.upper();
  nan[0].height = std::nan("");
  h.s.project_view.detail_orders.queue.clear();
  h.commit(h.s.document.items, nan);
  EXPECT_NE(std::find(h.s.project_view.detail_orders.queue.begin(),
                      h.s.project_view.detail_orders.queue.end(),
                      nan[0].id),
            h.s.project_view.detail_orders.queue.end());
}

TEST(AutoDetailing, SwitchingOffDropsWaitingJobsOnly) {
  House h(false);
  Items active = h.s.document.items;
  active.push_back(fixtures::wall(9, {2, 2}, {6, 2}));
  h.commit(active);
  EXPECT_TRUE(h.s.project_view.detail_orders.queue.empty()) << "nothing is noted while the mode is off";
  EXPECT_TRUE(h.s.project_view.detail_orders.jobs.empty());

  switch_auto_detailing(h.s, true);
  EXPECT_EQ(h.s.project_view.status_notice->text, "Detail-KI ist aktiv. Zeichne eine Wand oder ein Fenster.");
  active.push_back(fixtures::wall(11, {2, 4}, {6, 4}));
  active.push_back(fixtures::wall(12, {2, 6}, {6, 6}));
  h.commit(active);
  ASSERT_EQ(h.s.project_view.detail_orders.jobs.size(), 2u);
  h.s.project_view.detail_orders.in_work.insert(11);  // running
  switch_auto_detailing(h.s, false);
  EXPECT_TRUE(h.s.project_view.detail_orders.jobs.contains(11));
  EXPECT_FALSE(h.s.project_view.detail_orders.jobs.contains(12));
  EXPECT_EQ(h.s.project_view.status_notice->text,
            "Automatische Detaillierung aus. Bereits laufende Arbeit kannst du im Auftrag abbrechen.");
}

TEST(AutoDetailing, WindowTemplateAndLongOrders) {
  House h;
  h.s.document.items.push_back(fixtures::window(10, {3, 0}, {4.2, 0}, 1));
  // The fixture walls are 240 mm thick.
  detail::Spec fits = detail::template_spec_for_thickness(240);
  h.s.document.model.windows[10] = fits;
  auto t = window_template(h.s.document.items, h.s.document.model, 1, 10);
  EXPECT_EQ(t.title, "Projekt · F-10");
  EXPECT_EQ(t.source, 1);
  EXPECT_EQ(window_template(h.s.document.items, h.s.document.model, 0, 10).title, "Standard · 360 mm");
  detail::Spec off = fits;
  off.inside += 0.1f;  // 240.1 mm in a 240 mm wall
  h.s.document.model.windows[10] = off;
  t = window_template(h.s.document.items, h.s.document.model, 1, 10);
  EXPECT_EQ(t.title, "Standard · 360 mm");
  EXPECT_EQ(t.source, 0);

  DetailJob job{*gebaeude::wall_figures(h.s.document.items, 10), {}, 0};
  h.s.document.model.house->datum.names[0] = std::string(1800, 'x').replace(0, 2, "Ä");
  const std::string text = compose_window_order(h.s.document.model, job, t, h.s.document.items, window_order);
  std::size_t characters = 0;
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, 1700u);
  EXPECT_TRUE(text.starts_with("Ä"));

  const auto windows = list_windows(h.s.document.items, h.s.document.model);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0], (WindowEntry{0, 1.2000000000000002, 10, 1, 0.9}));
}

// The order tells the model whether the wall's build-up is the template's by the window series' rule:
// the materials, and each of the four layers within 0.05 mm.
TEST(AutoDetailing, WindowOrdersCompareTheWallBuildUpWithTheTemplate) {
  House h;
  h.s.document.items.push_back(fixtures::window(10, {3, 0}, {4.2, 0}, 1));
  const detail::Spec base = detail::template_spec_for_thickness(240);
  h.s.document.model.windows[10] = base;
  const WindowTemplate t = window_template(h.s.document.items, h.s.document.model, 1, 10);
  ASSERT_EQ(t.title, "Projekt · F-10");
  const DetailJob job{*gebaeude::wall_figures(h.s.document.items, 10), {}, 0};
  const char* same = "Wandaufbau wie Vorlage.";
  const char* other = "Anderer Wandtyp. Keine Einrückung aus der Vorlage kopieren.";
  struct Case {
    const char* name;
    std::function<void(detail::Spec&)> change;
    const char* text;
  };
  const Case cases[] = {
      {"the same", [](detail::Spec&) {}, same},
      {"a layer 0.03 mm thicker", [](detail::Spec& s) { s.inside += 0.03f; }, same},
      {"the same core named by its system", [](detail::Spec& s) { s.system = detail::core_system(s); }, same},
      {"a layer 0.1 mm thicker", [](detail::Spec& s) { s.inside += 0.1f; }, other},
      {"other insulation", [](detail::Spec& s) { s.wood = !s.wood; }, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    detail::Spec wall = base;
    c.change(wall);
    h.s.document.model.walls[1] = wall;
    const std::string order = compose_window_order(h.s.document.model, job, t, h.s.document.items, "");
    EXPECT_NE(order.find(c.text), std::string::npos) << order;
  }
}

// The order says what changed at the window against its storey's old list; a window whose measures and
// place stayed gives no description, and the order names its heights.
TEST(AutoDetailing, WindowOrdersSayWhatChanged) {
  House h;
  const Items old_items = [&] {
    Items items = h.s.document.items;
    items.push_back(fixtures::window(10, {3, 0}, {4.2, 0}, 1));
    return items;
  }();
  struct Case {
    const char* name;
    std::function<void(Item&)> change;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"unchanged", [](Item&) {}, std::nullopt},
      {"wider", [](Item& w) { w.b.x += 0.3; }, "Geändert: Breite 1200 → 1500 mm, um 150 mm verschoben"},
      {"moved", [](Item& w) { w.a.x += 0.5, w.b.x += 0.5; }, "Geändert: um 500 mm verschoben"},
      {"sill and height",
       [](Item& w) { w.sill += 0.15, w.height -= 0.15; },
       "Geändert: Höhe 1400 → 1250 mm, Brüstung 900 → 1050 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Items items = old_items;
    c.change(items.back());
    const DetailJob job{*gebaeude::wall_figures(items, 10), {}, 0};
    EXPECT_EQ(describe_window_change(h.s.document.model, job, old_items), c.text);
    const std::string order = compose_window_order(
        h.s.document.model, job, window_template(items, h.s.document.model, 0, 0), old_items, window_order);
    EXPECT_NE(
        order.find("F-10 an W-01. " +
                   c.text.value_or("Brüstung " + std::to_string(std::lround(job.basis.sill)) + " mm, Sturz " +
                                   std::to_string(std::lround(job.basis.sill + job.basis.height)) + " mm") +
                   ". D01"),
        std::string::npos)
        << order;
  }
  const DetailJob fresh{*gebaeude::wall_figures(old_items, 10), {}, 0};
  EXPECT_EQ(describe_window_change(h.s.document.model, fresh, h.s.document.items),
            "Neues Fenster, Breite 1200 mm, Höhe 1400 mm, Brüstung 900 mm");
}

TEST(SlabEdgeOrders, WallTextVariantAndRefusals) {
  EditorState none;
  EXPECT_EQ(queue_slab_edge_order(none, 0).error().text, "Geschossbezug fehlt.");
  House h(false);
  EXPECT_EQ(queue_slab_edge_order(h.s, 2).error().text, "Geschoss fehlt.");
  // The line through the middle of the walls (y = 5) crosses wall 104 first, then 102.
  EXPECT_EQ(slab_edge_search_line(h.s), (gebaeude::Axis{{-1, 5}, {11, 5}}));
  EXPECT_EQ(find_slab_edge_wall(h.s, 1), 104u);
  {
    // Where the line passes through a window of wall 104, it still crosses wall 104 first.
    House through(false);
    Items upper = through.upper();
    const Item& w104 = *std::find_if(upper.begin(), upper.end(), [](const Item& i) { return i.id == 104; });
    const gebaeude::Pt mid{(w104.a.x + w104.b.x) / 2, (w104.a.y + w104.b.y) / 2};
    const double dy = w104.a.y < w104.b.y ? 0.6 : -0.6;
    upper.push_back(fixtures::window(110, {mid.x, mid.y - dy}, {mid.x, mid.y + dy}, 104));
    through.commit(through.s.document.items, upper);
    EXPECT_EQ(find_slab_edge_wall(through.s, 1), 104u);
  }

  // The stored build-up of wall 104 adds up to 240.04 mm: it fits; at 239.94 mm it does not.
  detail::Spec spec = detail::template_spec_for_thickness(240);
  spec.inside -= 0.04f;
  h.s.document.model.walls[104] = spec;
  EXPECT_EQ(find_slab_edge_wall(h.s, 1), 104u);
  spec.inside -= 0.02f;
  h.s.document.model.walls[104] = spec;
  EXPECT_EQ(find_slab_edge_wall(h.s, 1), 102u);
  // Neither crossed wall fits: the storey's walls in list order.
  h.s.document.model.walls[102] = spec;
  EXPECT_EQ(find_slab_edge_wall(h.s, 1), 101u);
  h.s.document.model.walls.erase(102);
  h.s.document.model.walls.erase(104);
  // The building section, when set, is the line: x = 5 downwards crosses 103 first, then 101.
  h.s.document.model.section = gebaeude::Axis{{5, 12}, {5, -3}};
  EXPECT_EQ(find_slab_edge_wall(h.s, 1), 103u);
  // A line the open section view is drawing comes before the stored one: y = 5 again crosses 104 first.
  h.s.view.section_line_drawn = gebaeude::Axis{{-1, 5}, {11, 5}};
  EXPECT_EQ(find_slab_edge_wall(h.s, 1), 103u) << "not while the section view is closed";
  h.s.view.views.section_view = true;
  EXPECT_EQ(find_slab_edge_wall(h.s, 1), 104u);
  h.s.view.section_line_drawn.reset();
  EXPECT_EQ(find_slab_edge_wall(h.s, 1), 103u);
  h.s.view.views.section_view = false;
  h.s.document.model.section.reset();
  House empty(false);
  empty.s.document.items.clear();
  EXPECT_EQ(slab_edge_search_line(empty.s), (gebaeude::Axis{{-1, 4}, {13, 4}}));

  h.s.document.model.house->levels[1].plate.screed = 0.04;
  h.s.document.model.house->levels[1].plate.finish = 0.153;  // impact sound insulation 98 mm
  const auto before = std::chrono::steady_clock::now();
  auto w = queue_slab_edge_order(h.s, 1);
  ASSERT_TRUE(w) << w.error().text;
  EXPECT_EQ(*w, 104u);
  // The stored order keeps the snapshot with its variant and text; the queue waits three seconds.
  const gebaeude::DetailOrder& order = h.s.project_view.detail_orders.orders.at(104);
  EXPECT_EQ(order.variant, (gebaeude::SlabEdgeVariant{93, 45, 1}));
  EXPECT_EQ(order.texts[0], h.s.project_view.detail_orders.jobs.at(104).text);
  EXPECT_EQ(order.basis.wall, 104u);
  EXPECT_EQ(order.basis.ff, 0.0f);
  EXPECT_EQ(order.values, order.start);
  ASSERT_TRUE(h.s.project_view.detail_orders.next_start);
  EXPECT_GE(*h.s.project_view.detail_orders.next_start, before + std::chrono::seconds(3));
  EXPECT_LE(*h.s.project_view.detail_orders.next_start,
            std::chrono::steady_clock::now() + std::chrono::seconds(3));
  EXPECT_EQ(h.s.project_view.detail_orders.queue.back(), 104u);
  EXPECT_TRUE(h.s.project_view.detail_orders.schedule.contains(104));
  const std::string& text = h.s.project_view.detail_orders.jobs.at(104).text;
  EXPECT_TRUE(text.starts_with(gebaeude::datum_storey_name(h.s.document.model.house->datum, 1) +
                               " · Geschossdecke an Wand 104. OK FFB "))
      << text;
  EXPECT_NE(
      text.find("Lichte Höhe 2500 mm. Plane die Variante mit 93 mm Trittschalldämmung und 45 mm Estrich."),
      std::string::npos)
      << text;
  EXPECT_EQ(queue_slab_edge_order(h.s, 1).error().text, "Wand 104 hat bereits einen Auftrag.");
  EXPECT_NE(slab_edge_order_text(h.s.document, 1, 35, 32.5).find(" · Bodenplatte an Wand 1. "),
            std::string::npos);
  EXPECT_NE(slab_edge_order_text(h.s.document, 1, 35, 32.5)
                .find("mit 35 mm Trittschalldämmung und 32,5 mm Estrich"),
            std::string::npos);

  // The order goes with its wall.
  Items upper = h.upper();
  std::erase_if(upper, [](const Item& i) { return i.id == 104 || i.host == 104; });
  h.commit(h.s.document.items, upper);
  EXPECT_FALSE(h.s.project_view.detail_orders.orders.contains(104));
  EXPECT_FALSE(h.s.project_view.detail_orders.jobs.contains(104));

  // No wall of the storey has a fitting build-up.
  House bare(false);
  for (Item& i : bare.s.document.items) i.thick = 0.05;
  EXPECT_EQ(queue_slab_edge_order(bare.s, 0).error().text,
            "In dieser Ebene fehlt eine Wand mit passendem Aufbau.");
  EXPECT_TRUE(bare.s.project_view.detail_orders.orders.empty());
  EXPECT_FALSE(bare.s.project_view.detail_orders.next_start);
}

}  // namespace
}  // namespace ortval::app
