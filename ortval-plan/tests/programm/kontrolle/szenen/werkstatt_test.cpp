// The workshop run's start project and its report: the windows and the wall the run works on, the circuits
// and air systems it shows, the job lines and summary of "Werkstatt.txt", and when the model's two
// proposals count as valid.
#include "ortval-plan/src/programm/kontrolle/szenen/werkstatt.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/daten/technik/groups.hpp"
#include "ortval-plan/src/daten/technik/upkeep.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/example_house.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::kontrolle {
namespace {

using gebaeude::Kind;

// Builds the prepared example project anew for each test through WorkshopStart and checks it on
// three levels: the elements in the document, the validity rule over jobs keyed by window id, and
// the exact text of the report. answered() makes its jobs from the project's own wall figures, so
// a test starts from valid jobs and spoils one thing at a time. find_item returns a pointer into
// the list it is given, or null when no item has the id, so that list has to outlive the pointer.
const app::Item* find_item(const app::Items& items, std::uint32_t id) {
  const auto it = std::find_if(items.begin(), items.end(), [&](const app::Item& i) { return i.id == id; });
  return it == items.end() ? nullptr : &*it;
}

struct WorkshopStart {
  app::EditorState s;
  WorkshopStart() {
    EXPECT_TRUE(app::load_example_house(s));
    // The preparation works on the document that the load has just filled, so this order must
    // stay.
    prepare_workshop_start(s.document);
  }
  // Makes a job the way an order starts, from the window's current wall figures, and then fills in
  // by hand what an answer brings: ready status, the ai flag, a projection, a reason and a check.
  // The figures are those of the unchanged start project, which lets a test move the window
  // afterwards and get an outdated job.
  detail_ui::DetailOrder answered(std::uint32_t window) const {
    auto figures =
        gebaeude::wall_figures(detail::component_items(s.document.model, s.document.items, window), window);
    EXPECT_TRUE(figures) << window;
    detail_ui::DetailOrder job = detail_ui::make_detail_order(s.document.model, *figures);
    job.status = detail::OrderStatus::ready;
    job.ai = true;
    job.spec.projection = 60;
    job.reason = "Fensterbank mit 60 mm Überstand.";
    job.check = "Wie schließt die Fensterbank an die Laibung an?";
    return job;
  }
};

TEST(WorkshopRun, TheStartProjectHoldsTheRunsElementsAndItsServicesNetwork) {
  const WorkshopStart w;
  const app::EditorState& s = w.s;
  // The house is dereferenced further down to reach the storeys, so an empty one has to end the
  // test here.
  ASSERT_TRUE(s.document.model.house);
  const app::Item* window = find_item(s.document.items, workshop_run_window);
  const app::Item* wall = find_item(s.document.items, workshop_run_element);
  ASSERT_TRUE(window && wall);
  EXPECT_EQ(window->kind, Kind::window);
  EXPECT_EQ(wall->kind, Kind::wall);
  // The second window is looked up among the items of storey index 1, while the first window and
  // the wall come from the document's own item list.
  const app::Item* upper = find_item(*gebaeude::storey_items_of(*s.document.model.house, s.document.items, 1),
                                     workshop_run_second_window);
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->kind, Kind::window);
  // An order can only be made for a window that yields wall figures; answered() dereferences the
  // result of this same call.
  EXPECT_TRUE(gebaeude::wall_figures(
      detail::component_items(s.document.model, s.document.items, workshop_run_second_window),
      workshop_run_second_window));

  EXPECT_TRUE(technik::validate_technical_nodes(s.document.model.tech.nodes));
  // Both storeys must carry the same network: two circuits and one air group, each with two
  // members.
  for (std::size_t n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const app::Items& items = *gebaeude::storey_items_of(*s.document.model.house, s.document.items, n);
    // The last argument selects the kind of group: false collects the circuits, true the air
    // systems.
    const auto circuits = technik::collect_service_groups(s.document.model.tech.nodes, items, false);
    const auto air = technik::collect_service_groups(s.document.model.tech.nodes, items, true);
    ASSERT_EQ(circuits.size(), 2u);
    // Groups are keyed by their number from 1, not by position: with a size of two, at(2) is still
    // a valid key, and the single air group is at(1).
    EXPECT_EQ(circuits.at(1).member_ids.size(), 2u);
    EXPECT_EQ(circuits.at(2).member_ids.size(), 2u);
    ASSERT_EQ(air.size(), 1u);
    EXPECT_EQ(air.at(1).member_ids.size(), 2u);
  }
  // The network belongs to the start project: nothing is left to save.
  EXPECT_TRUE(gebaeude::models_equal(s.document.baseline_model, s.document.model));
  EXPECT_TRUE(s.document.saved_items == s.document.items);
}

// Each case starts from two valid jobs and changes one thing, so a false result can be put down to
// that change alone. The first case changes nothing and proves that the starting point is valid.
TEST(WorkshopRun, TwoValidProposalsNeedEveryMarkedWindowAnsweredCleanAndCurrent) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; their auto
    // parameters are deduced from this signature.
    void (*change)(std::map<std::uint32_t, detail_ui::DetailOrder>& jobs, app::Items& items);
    bool valid;
  };
  const Case cases[] = {
      {"both answered", [](auto&, auto&) {}, true},
      {"57 without a job", [](auto& jobs, auto&) { jobs.erase(57); }, false},
      {"57 still waiting",
       [](auto& jobs, auto&) { jobs.at(57).status = detail::OrderStatus::waiting; },
       false},
      {"21 stored by hand", [](auto& jobs, auto&) { jobs.at(21).ai = false; }, false},
      {"21 failed", [](auto& jobs, auto&) { jobs.at(21).error = "Kein lokales Modell."; }, false},
      {"21 moved by 1 mm since the order",
       [](auto&, app::Items& items) {
         // Both end points shift by 0.001 m, so the window keeps its length and only its position
         // differs from the one the job was made for. That one millimetre already makes the job
         // outdated.
         for (app::Item& i : items)
           if (i.id == 21) i.a.x += 0.001, i.b.x += 0.001;
       },
       false},
  };
  const WorkshopStart w;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Jobs and items are built afresh for each case, so an erased job or a moved window cannot
    // leak into the next one. The jobs come from the untouched project in w; only the copied items
    // may change.
    std::map<std::uint32_t, detail_ui::DetailOrder> jobs = {{21, w.answered(21)}, {57, w.answered(57)}};
    app::Items items = w.s.document.items;
    c.change(jobs, items);
    EXPECT_EQ(two_valid_proposals({21, 57}, jobs, items, w.s.document.model), c.valid);
  }
}

// Checks the text piece by piece: order and content of the job lines, then the summary for an
// adopted and a refused group, then the import line with and without a model.
TEST(WorkshopRun, TheReportListsEveryFiledJobByWindowAndTheVerdict) {
  const WorkshopStart w;
  detail_ui::DetailOrder failed = w.answered(18);
  failed.ai = false;
  // Empty texts keep their place in the line, which is why the expected piece below has two
  // separators with nothing but blanks between them.
  failed.reason = failed.check = "";
  failed.error = "Kein lokales Modell.";
  failed.status = detail::OrderStatus::failed;
  detail_ui::DetailOrder waiting = w.answered(19);
  waiting.status = detail::OrderStatus::waiting;
  // The entries are given out of order on purpose of the check: the map sorts them by key to 18,
  // 19, 21, 57, and the lines must follow that order.
  const std::map<std::uint32_t, detail_ui::DetailOrder> jobs = {
      {57, w.answered(57)}, {18, failed}, {19, waiting}, {21, w.answered(21)}};
  const std::string lines = workshop_job_lines(jobs);
  // A head that is not found gives npos, the largest value, so a missing 57 would still pass the
  // "less than" comparison with 21. The line count further down catches that case.
  const auto at = [&](const std::string& head) { return lines.find(head); };
  // Every filed job, also of a window that is not marked, in ascending window id; a waiting one has no line.
  ASSERT_NE(at("18 · KI false · "), std::string::npos) << lines;
  EXPECT_LT(at("18 · KI false · "), at("21 · KI true · "));
  EXPECT_LT(at("21 · KI true · "), at("57 · KI true · "));
  EXPECT_EQ(at("19 · "), std::string::npos);
  EXPECT_NE(lines.find(" ·  ·  · Fehler Kein lokales Modell.\n"), std::string::npos) << lines;
  EXPECT_NE(
      lines.find(" · Fensterbank mit 60 mm Überstand. · Wie schließt die Fensterbank an die Laibung an? · "
                 "Fehler \n"),
      std::string::npos)
      << lines;
  // Four jobs less the waiting one make three lines, each ended by a newline.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);

  // The fields stand in the order of the printed lines: proposals valid, adoption result, number
  // of changes, JSON equal, undone. An empty result prints as Ok(()).
  WorkshopVerdict adopted{true, {}, 4, true, true};
  EXPECT_EQ(workshop_summary_lines(adopted),
            "Zwei gültige KI-Vorschläge = true\nÜbernahme = Ok(())\nÄnderungen = 4\nJSON stimmt = true\n"
            "Rücknahme = true\n");
  // A failed adoption prints its text in quotes inside Err. The other values are printed as given,
  // so "JSON stimmt" can be true beside a refused adoption.
  WorkshopVerdict refused{false, grundlage::fail("F-57 ist noch nicht zur Prüfung bereit."), 0, true, false};
  EXPECT_EQ(
      workshop_summary_lines(refused),
      "Zwei gültige KI-Vorschläge = false\nÜbernahme = Err(\"F-57 ist noch nicht zur Prüfung bereit.\")\n"
      "Änderungen = 0\nJSON stimmt = true\nRücknahme = false\n");

  EXPECT_EQ(workshop_import_line(std::nullopt), "IFC (Körper, Dreiecke, übersprungen) = None\n");
  // The bodies are left empty, so 3 comes from the size of the list, while 1200 and 1 can only
  // come from the two count fields.
  ifc::IfcModel read;
  read.bodies.resize(3);
  read.triangle_count = 1200;
  read.skipped_count = 1;
  EXPECT_EQ(workshop_import_line(read), "IFC (Körper, Dreiecke, übersprungen) = Some((3, 1200, 1))\n");
}

}  // namespace
}  // namespace ortval::kontrolle
