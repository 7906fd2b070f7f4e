// "Lokal priorisieren" from the editor: every assistant slot of the editor holds the rating back with the
// notice, and a list outside 1 to 24 changes neither starts nor says anything.
#include "ortval-plan/src/fenster/tafeln/analyse/dialog/prioritaet.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "ortval-plan/src/zustand/editor/state.hpp"

namespace {

using namespace ortval;

TEST(LocalPrioritisation, EachBusySlotHoldsItBack) {
  const std::pair<const char*, std::function<void(app::EditorState&)>> slots[] = {
      {"drawing order", [](app::EditorState& s) { s.project_view.assistant_order.emplace(); }},
      {"order reply", [](app::EditorState& s) { s.session.jobs.assistant_reply = true; }},
      {"detail order", [](app::EditorState& s) { s.session.jobs.detail_order_running = true; }},
      {"stair order", [](app::EditorState& s) { s.session.jobs.stair_job_running = true; }},
      {"output order", [](app::EditorState& s) { s.session.jobs.plan_output_running = true; }},
  };
  for (const auto& [name, occupy] : slots) {
    app::EditorState s;
    EXPECT_FALSE(analyse::assistant_slots_busy(s));
    occupy(s);
    EXPECT_TRUE(analyse::assistant_slots_busy(s)) << name;
    analyse::AnalysisWindow w;
    w.comparison.comparison.rows.resize(3);
    analyse::start_local_prioritisation(w, s);
    EXPECT_FALSE(w.comparison.job) << name;
    EXPECT_EQ(w.comparison.status, "Der lokale Agent ist beschäftigt.") << name;
    // Too many changes: no job and no notice, busy or not.
    w.comparison.status.clear();
    w.comparison.comparison.rows.resize(25);
    analyse::start_local_prioritisation(w, s);
    EXPECT_FALSE(w.comparison.job) << name;
    EXPECT_EQ(w.comparison.status, "") << name;
  }
  // Dictation is no assistant order.
  app::EditorState s;
  s.session.jobs.dictation = true;
  EXPECT_FALSE(analyse::assistant_slots_busy(s));
}

}  // namespace
