// The window workshop's services: opening it keeps the marked windows the storey still holds, starting its
// order by hand or through the local model (one queued detail order per window) or refusing with nothing
// changed, the precheck of the order options' measures, the proposal each window has up for review, and
// adopting the marked proposals as one group.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <deque>
#include <optional>
#include <set>
#include <string>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/fensterdetailsfenster.hpp"
#include "ortval-plan/src/fenster/studio/fenster/shell.hpp"
#include "ortval-plan/src/fenster/studio/schale.hpp"
#include "ortval-plan/src/fenster/tafeln/detail/ui/bild/order_job.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/zustand/app/project.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/src/zustand/journal/apply.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::studio {
namespace {

// Windows 10, 11 (wall 1) and 12 (wall 2) of the junction series house, the workshop open on them.
struct Workshop {
  Shell shell;
  app::EditorState s;
  Workshop() {
    auto f = fixtures::series_windows_house();
    app::install_project(s, std::move(f.working), std::move(f.model), "Werkstatt");
    open_window_workshop(s, shell.project->held);
  }
  WindowDetailsWindow& window() { return *shell.project->held.window_details; }
  void mark(std::set<std::uint32_t> ids, std::string text = "Fensterbank mit 60 mm Überstand.") {
    window().series.marked = std::move(ids);
    window().series.order_text = std::move(text);
  }
  // A hand-stored detail proposal of the window with that overhang, as the detail editor stores one.
  void store(std::uint32_t id, float projection) {
    HeldWindows& held = shell.project->held;
    if (!held.detail) held.detail.emplace();
    const detail::Basis figures = *gebaeude::wall_figures(s.document.items, id);
    detail::Spec values = detail::lookup_detail_record(s.document.model, figures);
    values.projection = projection;
    detail::store_detail_proposal(*held.detail, held.detail_run, s, figures, values);
  }
};

TEST(WindowWorkshop, OpeningKeepsTheMarkedWindowsTheStoreyHolds) {
  Workshop w;
  w.window().shown = false;
  w.mark({10, 12, 99, 1});  // 99 is gone, 1 is a wall
  open_window_workshop(w.s, w.shell.project->held);
  EXPECT_TRUE(w.window().shown);
  EXPECT_EQ(w.window().series.marked, (std::set<std::uint32_t>{10, 12}));
  EXPECT_FALSE(w.window().series.review_open);
  // A marked window with a proposal brings up the series view.
  w.store(10, 70);
  open_window_workshop(w.s, w.shell.project->held);
  EXPECT_TRUE(w.window().series.review_open);
}

// The window's header tabs and footer as it draws them: "Auftrag" and "Prüfung" switch the tab, "Schließen"
// closes the window.
TEST(WindowWorkshop, HeaderTabsAndFooterCloseAct) {
  Workshop w;
  plattform::testing::HeadlessWindow gui({1600, 1000});
  bool shown = true;
  const auto frame = [&] {
    gui.bare([&] { shown = show_window_details(w.s, w.shell.calls, w.shell.project->held, w.window()); });
  };
  const auto press = [&](const char* label) {
    frame();
    ImGuiWindow* window = ImGui::FindWindowByName("Fensterdetails##fenster");
    ASSERT_TRUE(window);
    ImGui::ActivateItem(window->GetID(label));
    frame();
    frame();
  };
  ASSERT_FALSE(w.window().series.review_open);
  press("Prüfung");
  EXPECT_TRUE(w.window().series.review_open);
  press("Auftrag");
  EXPECT_FALSE(w.window().series.review_open);
  EXPECT_TRUE(shown);
  press("Schließen");
  EXPECT_FALSE(shown);
}

TEST(WindowWorkshop, RefusalsBecomeTheMessageAndStartNothing) {
  struct Case {
    const char* name;
    std::set<std::uint32_t> marked;
    const char* text;
    bool by_model;
    const char* refusal;
  };
  for (const Case& c :
       {Case{"nothing marked", {}, "Überstand 60 mm.", true, "Mindestens ein Fenster markieren."},
        Case{"nothing marked by hand", {}, "", false, "Mindestens ein Fenster markieren."},
        Case{"blank order", {10}, " \n\t", true, "Beschreibe die gewünschte Änderung."},
        Case{"window gone", {10, 99}, "Überstand 60 mm.", true, "Das Fenster wurde entfernt."}}) {
    SCOPED_TRACE(c.name);
    Workshop w;
    w.mark(c.marked, c.text);
    EXPECT_EQ(show_window_detail_input(w.s, w.shell.project->held, c.by_model),
              std::optional<std::string>(c.refusal));
    EXPECT_EQ(w.window().state.message, c.refusal);
    EXPECT_TRUE(w.s.project_view.detail_orders.queue.empty());
    EXPECT_TRUE(w.window().series.prepared.empty());
  }
}

TEST(WindowWorkshop, ThePrecheckOfTheOrderOptionsLeavesTheSeriesAlone) {
  Workshop w;
  w.mark({10, 11});
  w.window().state.message = "alt";
  const anschlussserie::JunctionSeries before = w.window().series;
  precheck_window_series(w.s.document, w.window());
  EXPECT_EQ(w.window().state.message, "");
  EXPECT_EQ(w.window().series.prepared.size(), before.prepared.size());
  EXPECT_EQ(w.window().series.order_text, before.order_text);
  w.mark({10}, " ");
  precheck_window_series(w.s.document, w.window());
  EXPECT_EQ(w.window().state.message, "Beschreibe die gewünschte Änderung.");
  EXPECT_TRUE(w.s.project_view.detail_orders.queue.empty());
}

TEST(WindowWorkshop, TheModelOrderQueuesOneDetailOrderPerMarkedWindow) {
  Workshop w;
  w.mark({12, 10});
  ASSERT_EQ(show_window_detail_input(w.s, w.shell.project->held, true), std::nullopt);
  EXPECT_EQ(w.s.project_view.detail_orders.queue, (std::deque<std::uint32_t>{10, 12}));
  EXPECT_EQ(w.s.project_view.current_series, (std::set<std::uint32_t>{10, 12}));
  for (std::uint32_t id : {10u, 12u}) {
    SCOPED_TRACE(id);
    const app::DetailJob& job = w.s.project_view.detail_orders.jobs.at(id);
    EXPECT_EQ(job.basis.id, id);
    // The series' own order for the window, ending in the workshop's text.
    EXPECT_NE(job.text.find("F-" + std::to_string(id)), std::string::npos);
    EXPECT_TRUE(job.text.ends_with("Auftrag: Fensterbank mit 60 mm Überstand."));
    EXPECT_TRUE(w.s.project_view.detail_orders.schedule.contains(id));
  }
  EXPECT_TRUE(w.window().series.queue.empty());  // the editor's detail queue runs them, not the window
  EXPECT_EQ(w.s.document.model.history.size(), 0u);

  // Queued windows are not ordered twice; a window whose proposal waits for review neither.
  EXPECT_EQ(show_window_detail_input(w.s, w.shell.project->held, true),
            std::optional<std::string>("F-10 hat bereits einen offenen Auftrag. Unter Prüfung ansehen."));
  EXPECT_EQ(w.s.project_view.current_series,
            (std::set<std::uint32_t>{10, 12}));  // a refused start keeps the series
  Workshop reviewed;
  reviewed.store(11, 70);
  reviewed.mark({11});
  EXPECT_EQ(show_window_detail_input(reviewed.s, reviewed.shell.project->held, true),
            std::optional<std::string>("Dieser Entwurf ist noch offen. Erst prüfen oder verwerfen."));
  EXPECT_TRUE(reviewed.s.project_view.detail_orders.queue.empty());
}

TEST(WindowWorkshop, ProposalsUpForReviewComeFromTheDraftsOrTheDetailOrders) {
  Workshop w;
  EXPECT_EQ(workshop_proposal_for(w.s, w.shell.project->held, 10).error().text,
            "F-10 ist noch nicht zur Prüfung bereit.");
  w.mark({10});
  w.window().series.input.projection = 80;
  ASSERT_EQ(show_window_detail_input(w.s, w.shell.project->held, false),
            std::nullopt);  // by hand: the direct input's draft
  EXPECT_EQ(w.s.project_view.current_series, std::set<std::uint32_t>{10});
  auto prepared = workshop_proposal_for(w.s, w.shell.project->held, 10);
  ASSERT_TRUE(prepared);
  EXPECT_EQ(prepared->current.projection, 80);
  w.store(11, 75);
  auto stored = workshop_proposal_for(w.s, w.shell.project->held, 11);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->current.projection, 75);
  EXPECT_TRUE(stored->edited);
}

TEST(WindowWorkshop, MarkedProposalsAreAdoptedTogetherOrNotAtAll) {
  Workshop w;
  w.mark({10, 11});
  w.window().series.input.projection = 80;
  ASSERT_EQ(show_window_detail_input(w.s, w.shell.project->held, false), std::nullopt);
  w.window().series.prepared.erase(11);
  const projekt::Book before = gebaeude::clone_model(w.s.document.model);
  // Window 11 has nothing to adopt: the whole group stays.
  EXPECT_EQ(adopt_marked_details(w.s, w.shell.project->held).error().text,
            "F-11 ist noch nicht zur Prüfung bereit.");
  EXPECT_TRUE(gebaeude::models_equal(w.s.document.model, before));
  EXPECT_TRUE(w.window().series.prepared.contains(10));

  w.store(11, 75);  // the stored detail proposal joins the prepared draft
  const std::size_t steps = w.s.document.history.undo.size();
  ASSERT_TRUE(adopt_marked_details(w.s, w.shell.project->held));
  EXPECT_EQ(w.s.document.model.windows.at(10).projection, 80);
  EXPECT_EQ(w.s.document.model.windows.at(11).projection, 75);
  EXPECT_EQ(w.s.document.history.undo.size(), steps + 1);
  EXPECT_TRUE(w.window().series.prepared.empty());
  EXPECT_FALSE(w.shell.project->held.detail->orders.contains(11));
  EXPECT_FALSE(w.window().shown);
  ASSERT_TRUE(w.s.project_view.status_notice);
  EXPECT_EQ(w.s.project_view.status_notice->text,
            "2 Fensterdetails übernommen. Strg+Z nimmt die Gruppe zurück.");
  journal::undo_redo_command(w.s, ortval::app::WindowCalls{}, false);
  EXPECT_TRUE(gebaeude::models_equal(w.s.document.model, before));
}

}  // namespace
}  // namespace ortval::studio
