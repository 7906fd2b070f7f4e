// The workshop's job labels and the order of its list with group headers.
#include "ortval-plan/src/zustand/werkstatt/uebernahme/jobs.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/modell/detail/ablage/draft.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace {
using namespace ortval;
using kontrolle::WorkshopJob;
using kontrolle::WorkshopJobs;

// Windows 10, 11 and 12 in wall 1 of a one-storey house.
struct Workshop {
  projekt::Book model;
  gebaeude::Items items;
  WorkshopJobs jobs;
  Workshop() {
    auto f = fixtures::house_of(1, 0);
    model = std::move(f.model);
    items = std::move(f.working);
    items.push_back(fixtures::window(10, {1, 0}, {2, 0}, 1));
    items.push_back(fixtures::window(11, {4, 0}, {5, 0}, 1));
    items.push_back(fixtures::window(12, {7, 0}, {8, 0}, 1));
  }
  WorkshopJob& job(std::uint32_t id, std::string error = {}) {
    WorkshopJob j;
    j.proposal = detail::make_detail_draft(model, *gebaeude::wall_figures(items, id));
    j.proposal.error = std::move(error);
    return jobs.jobs[id] = std::move(j);
  }
  std::string_view label(std::uint32_t id) const {
    return kontrolle::job_state_label(jobs, items, model, id);
  }
};

TEST(WorkshopJobs, LabelsInTheOrderOfTheirChecks) {
  struct Case {
    const char* name;
    std::string error;
    bool decided, ai, moved, conflict;
    std::string_view label;
  } cases[] = {
      {"finished", "", false, false, false, false, "Zur Prüfung"},
      {"decided from the model", "", true, true, false, false, "Korrigiert"},
      {"decided by hand", "", true, false, false, false, "Manuell"},
      {"interrupted at exit",
       std::string(kontrolle::job_interrupted_text),
       false,
       false,
       false,
       false,
       "Unterbrochen"},
      {"cancelled", std::string(kontrolle::job_cancelled_text), false, false, false, false, "Abgebrochen"},
      {"cancel text with a trailing blank",
       std::string(kontrolle::job_cancelled_text).append(" "),
       false,
       false,
       false,
       false,
       "Fehler"},
      {"other error", "Zeitüberschreitung.", false, false, false, false, "Fehler"},
      {"decided, window moved since", "", true, true, true, false, "Konflikt"},
      {"cancelled with conflicts",
       std::string(kontrolle::job_cancelled_text),
       false,
       false,
       false,
       true,
       "Konflikt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workshop w;
    WorkshopJob& j = w.job(11, c.error);
    j.decided = c.decided;
    j.proposal.ai = c.ai;
    if (c.moved)
      for (gebaeude::Item& i : w.items)
        if (i.id == 11) i.a.x += 0.1, i.b.x += 0.1;
    if (c.conflict) w.jobs.conflicts[11] = {1, {12}};
    EXPECT_EQ(w.label(11), c.label);
  }

  // Windows without a job: running, then waiting in a paused queue, then waiting again once resumed.
  Workshop w;
  w.jobs.running = 10;
  w.jobs.waiting = {12};
  w.jobs.paused = true;
  EXPECT_EQ(w.label(10), "Läuft");
  EXPECT_EQ(w.label(12), "Pausiert");
  w.jobs.paused = false;
  EXPECT_EQ(w.label(12), "Wartet");
  // A group entry without conflicting windows is no conflict.
  w.job(11);
  w.jobs.conflicts[11] = {3, {}};
  EXPECT_EQ(w.label(11), "Zur Prüfung");
}

TEST(WorkshopJobs, ListShowsTheSeriesWithOneHeaderPerGroupRun) {
  Workshop w;
  w.items.push_back(fixtures::window(13, {10, 3}, {10, 4}, 2));  // on its own wall
  const std::vector<std::uint32_t> windows{10, 11, 12, 13};
  w.job(10);
  w.job(11, "Zeitüberschreitung.");
  w.job(13);
  w.jobs.conflicts[10] = {5, {11}};
  w.jobs.conflicts[11] = {5, {10}};
  w.jobs.conflicts[12] = {6, {}};
  w.jobs.conflicts[13] = {5, {}};
  w.jobs.running = 12;  // busy without a job record

  auto ids = [](const std::vector<kontrolle::WorkshopListEntry>& entries) {
    std::vector<std::int64_t> out;  // headers as minus their group
    for (const auto& e : entries)
      out.push_back(std::holds_alternative<kontrolle::WorkshopRow>(e)
                        ? std::int64_t(std::get<kontrolle::WorkshopRow>(e).window)
                        : -std::int64_t(std::get<kontrolle::WorkshopGroupHeader>(e).group));
    return out;
  };

  // Without the series view every window has a row and no header is drawn.
  auto all = kontrolle::workshop_list_entries(windows, {}, false, w.jobs, w.items, w.model);
  EXPECT_EQ(ids(all), (std::vector<std::int64_t>{10, 11, 12, 13}));

  // In the series view group 5 is interrupted by 12 of group 6 and gets a second header.
  auto series = kontrolle::workshop_list_entries(windows, {10}, true, w.jobs, w.items, w.model);
  EXPECT_EQ(ids(series), (std::vector<std::int64_t>{-5, 10, 11, -6, 12, -5, 13}));
  const auto& header = std::get<kontrolle::WorkshopGroupHeader>(series[0]);
  EXPECT_EQ(header.windows, (std::vector<std::uint32_t>{10, 11, 13}));
  EXPECT_EQ(header.ready, 2u);  // 11 ended with an error
  const auto& busy = std::get<kontrolle::WorkshopRow>(series[4]);
  EXPECT_TRUE(busy.busy);
  EXPECT_FALSE(busy.marked);
  EXPECT_EQ(busy.label, "Läuft");
  EXPECT_TRUE(std::get<kontrolle::WorkshopRow>(series[1]).marked);

  // An unmarked window without job or order drops out of the series; a moved one is not ready.
  w.jobs.running.reset();
  for (gebaeude::Item& i : w.items)
    if (i.id == 13) i.a.y += 0.1, i.b.y += 0.1;
  auto fewer = kontrolle::workshop_list_entries(windows, {}, true, w.jobs, w.items, w.model);
  EXPECT_EQ(ids(fewer), (std::vector<std::int64_t>{-5, 10, 11, 13}));
  EXPECT_EQ(std::get<kontrolle::WorkshopGroupHeader>(fewer[0]).ready, 1u);
}

}  // namespace
