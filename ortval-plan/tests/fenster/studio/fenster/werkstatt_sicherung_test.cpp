// The window workshop's jobs through the editor's work-state backup and a restart: a window drafted by
// hand, one the local model works on when the backup is written and one still queued come back as a
// hand-made job with its value, an interrupted job and a paused one; nothing runs or starts by itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/fenster/studio/dateibefehle.hpp"
#include "ortval-plan/src/fenster/studio/fenster/detailauftraege.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/modell/detail/uebernahme/adopt.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/app/work_state.hpp"
#include "ortval-plan/src/zustand/dateien/projekt/projektdatei.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/werkstatt/uebernahme/jobs.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-werkstattsicherung");
  Folder() { fs::create_directories(dir); }
  ~Folder() { fs::remove_all(dir); }
};

// An editor state whose shell windows go with it.
struct Editor {
  studio::Shell shell;
  app::EditorState s;
  std::string_view label(std::uint32_t window) const {
    return kontrolle::job_state_label(
        workshop_jobs(s, shell.project->held), s.document.items, s.document.model, window);
  }
};

// Windows 10, 11 and 12 of the series house: 11 drafted by hand at 65 mm, 10 and 12 ordered from the model,
// 10 taken up by the model (its worker still at work), 12 waiting behind it.
void start_workshop(Editor& e, const grundlage::testing::Release& worker) {
  app::EditorState& s = e.s;
  open_window_workshop(s, e.shell.project->held);
  anschlussserie::JunctionSeries& series = e.shell.project->held.window_details->series;
  series.marked = {11};
  series.input.projection = 65.0f;
  ASSERT_EQ(show_window_detail_input(s, e.shell.project->held, false), std::nullopt);
  series.marked = {10, 12};
  ASSERT_EQ(show_window_detail_input(s, e.shell.project->held, true), std::nullopt);
  ASSERT_EQ(s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{10, 12}));

  HeldWindows& held = e.shell.project->held;
  if (!held.detail) held.detail.emplace();
  const detail::Basis figures =
      *gebaeude::wall_figures(detail::component_items(s.document.model, s.document.items, 10), 10);
  detail_ui::DetailOrder order = detail_ui::make_detail_order(s.document.model, figures);
  order.status = detail::OrderStatus::running;
  order.request = s.project_view.detail_orders.jobs.at(10).text;
  held.detail_run.running = detail::RunningDetailOrder{
      10,
      std::move(order),
      grundlage::testing::held_job(worker, detail::DetailOrderOutcome(std::string("Auftrag abgebrochen."))),
      std::chrono::steady_clock::now(),
      1};
  held.detail->running = 10;
  s.session.jobs.detail_order_running = true;
  s.project_view.detail_orders.queue.pop_front();
  s.session.local_model =
      std::make_shared<lokal::LocalModelService>(std::uint16_t(47111));  // an outside service
}

TEST(WorkshopBackup, TheRestartShowsTheInterruptedAndThePausedJobAndKeepsTheHandValue) {
  Folder folder;
  grundlage::testing::Release worker;
  {
    Editor before;
    auto house = fixtures::series_windows_house();
    app::install_project(before.s, std::move(house.working), std::move(house.model), "Werkstatt");
    before.s.document.model.meta.uid = "ORTVAL-TEST-WERKSTATT";    // the backup belongs to one project
    start_project_part_over(before.shell, before.s.project_view);  // the next frame's start
    app::claim_work_state_folder(before.s, folder.dir);
    ASSERT_TRUE(before.s.session.work_state_store);
    start_workshop(before, worker);
    if (HasFatalFailure()) return;
    EXPECT_EQ(before.label(10), "Läuft");
    EXPECT_EQ(before.label(12), "Wartet");
    EXPECT_EQ(before.label(11), "Manuell");
    const auto saved = dateien::write_work_state_backup(before.s, before.shell.calls);
    ASSERT_TRUE(saved) << saved.error().text;
  }  // the program ends with the order running: its lease goes, the backup stays

  Editor after;
  app::claim_work_state_folder(after.s, folder.dir);
  ASSERT_TRUE(after.s.session.latest_local_save);
  const auto opened = studio::carry_out_open_request(
      after.s,
      after.shell.parts(),
      {app::OpenSource::Kind::work_state_file, *after.s.session.latest_local_save},
      false);
  ASSERT_TRUE(opened) << opened.error().text;
  ASSERT_TRUE(after.s.document.restored_work_state);
  start_project_part_over(after.shell, after.s.project_view);  // the next frame's start
  EXPECT_EQ(after.label(10), "Unterbrochen") << "not „Läuft“ and not „Fehler“";
  EXPECT_EQ(after.label(12), "Pausiert") << "not „Wartet“";
  EXPECT_EQ(after.label(11), "Manuell");
  const kontrolle::WorkshopJobs jobs = workshop_jobs(after.s, after.shell.project->held);
  ASSERT_TRUE(jobs.jobs.contains(11));
  EXPECT_EQ(jobs.jobs.at(11).hand_mm, 65.0f);
  EXPECT_EQ(jobs.waiting, (std::deque<std::uint32_t>{12}));
  EXPECT_FALSE(jobs.running);
  EXPECT_FALSE(after.s.session.jobs.detail_order_running);
  EXPECT_FALSE(after.s.session.local_model);

  // The editor frame's queue step leaves the restored queue alone until the user starts it.
  HeldWindows& held = after.shell.project->held;
  ASSERT_TRUE(held.detail);
  detail::run_detail_order_queue(*held.detail, held.detail_run, after.s);
  EXPECT_FALSE(held.detail_run.running);
  EXPECT_EQ(after.s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{12}));

  // The hand-made job is up for review and adopted from the workshop like a prepared draft.
  auto proposal = workshop_proposal_for(after.s, after.shell.project->held, 11);
  ASSERT_TRUE(proposal) << proposal.error().text;
  EXPECT_EQ(proposal->current.projection, 65.0f);
}

// A hand edit of the component the model works on drops the order's answer: the backup keeps the hand edit
// and no running job.
TEST(WorkshopBackup, AHandEditOfTheRunningComponentIsKeptInsteadOfTheOrder) {
  grundlage::testing::Release worker;
  Editor e;
  auto house = fixtures::series_windows_house();
  app::install_project(e.s, std::move(house.working), std::move(house.model), "Werkstatt");
  start_workshop(e, worker);
  if (HasFatalFailure()) return;
  HeldWindows& held = e.shell.project->held;
  const detail::Basis basis = held.detail_run.running->order.source.basis;
  detail::Spec edited = held.detail_run.running->order.spec;
  detail_ui::store_hand_edit(*held.detail, e.s.document.model, basis, edited);
  ASSERT_TRUE(held.detail->stale);

  const detail::auftraege::Snapshot work = collect_detail_work(e.s, held);
  const auto job = std::find_if(work.jobs.begin(), work.jobs.end(), [](const detail_ui::DetailOrder& o) {
    return o.source.basis.id == 10;
  });
  ASSERT_NE(job, work.jobs.end());
  EXPECT_EQ(job->status, detail::OrderStatus::edited);
  EXPECT_TRUE(job->edited);
  EXPECT_EQ(
      std::count_if(work.jobs.begin(),
                    work.jobs.end(),
                    [](const detail_ui::DetailOrder& o) { return o.status == detail::OrderStatus::running; }),
      0);
}

}  // namespace
}  // namespace ortval::studio
