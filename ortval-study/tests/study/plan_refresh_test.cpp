// The plan refresh as a linked study meets it: the plan file rewritten with other content, revisions and
// edits on either side, and the three-way merge's conflicts.
#include "ortval-study/src/study/plan_refresh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/src/study/plan_check.hpp"
#include "ortval-study/src/study/plan_link.hpp"
#include "ortval-study/tests/support/plan_snapshot.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::study {
namespace {

namespace fs = std::filesystem;
using namespace studie::testing;

// The snapshot of revision `revision` with the planner's window U-value.
std::string snapshot(int revision, const std::string& uw = "1.1",
                     const records::Model& m = box_model_y_down()) {
  std::string text =
      plan_snapshot(plan_inputs(u_group(uw), site_group()), "270", "Planachsen: X rechts, Y unten", m);
  const std::string commit = R"("commit":{"number":4})";
  // The literal must match what plan_snapshot writes: it always ends up with revision 4, and if
  // the text were not found, replace would throw out_of_range. For revision 5 just this object
  // becomes {"number":5}.
  text.replace(text.find(commit), commit.size(), R"("commit":{"number":)" + std::to_string(revision) + "}");
  return text;
}

// Each test starts from a study freshly opened from plan revision 4 with a window U-value of 1.1.
// That state is the common base against which later edits to the study or the plan file are
// merged.
class PlanRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp_path("plan-refresh");
    // temp_path gives the same path for the same name throughout the process, so the folder is
    // emptied first. This also lets a test call SetUp again to start over.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Set before the plan is opened, and overwriting any value inherited from the environment.
    // TearDown unsets the variable and does not bring an earlier value back.
    setenv("ORTVAL_BP_HOME", (dir + "/home").c_str(), 1);
    plan = dir + "/Haus.bp-plan.json";
    save(snapshot(4));
    auto opened = open_study_from_plan(plan);
    ASSERT_TRUE(opened) << opened.error().text;
    study = std::move(*opened);
  }
  void TearDown() override {
    unsetenv("ORTVAL_BP_HOME");
    fs::remove_all(dir);
  }
  // The temporary stream is closed at the end of the statement, so the whole new text is in the
  // file before the next comparison reads it.
  void save(const std::string& text) { std::ofstream(plan, std::ios::binary | std::ios::trunc) << text; }
  double& uw(std::size_t c = 0) { return study.project.cases[c].fabric.uw; }
  std::string dir, plan;
  records::Study study;
};

TEST_F(PlanRefresh, UnchangedContentRevisionsAndAValueTakenOver) {
  ASSERT_DOUBLE_EQ(uw(), 1.1);
  // A leftover message is planted so that the comparison with an unchanged plan can be seen to
  // clear it.
  study.link->last_message = "alt";
  const records::Project before = study.project;
  auto same = compare_plan_with_study(study);
  ASSERT_TRUE(same) << same.error().text;
  EXPECT_FALSE(*same);
  EXPECT_EQ(study.project, before);
  EXPECT_FALSE(study.link->last_message);

  // Both snapshots carry a changed U-value, so the revision alone decides the message: 4 with
  // other content is a differing revision, 3 lies behind the linked 4.
  const struct {
    int revision;
    const char* message;
  } refused[] = {{4, "Abweichende Revision / Revisione diversa"},
                 {3, "Andere Plan-ID oder ältere Revision / Piano diverso o precedente"}};
  for (const auto& r : refused) {
    save(snapshot(r.revision, "1.3"));
    auto ok = compare_plan_with_study(study);
    ASSERT_FALSE(ok);
    EXPECT_EQ(ok.error().text, r.message);
    EXPECT_EQ(study.link->last_message, r.message);
    // A refusal writes its message to the link but leaves project and revision alone, so the next
    // comparison still starts from revision 4.
    EXPECT_EQ(study.project, before);
    EXPECT_EQ(study.link->revision, 4u);
  }

  save(snapshot(5, "1.3"));
  auto taken = compare_plan_with_study(study);
  ASSERT_TRUE(taken) << taken.error().text;
  EXPECT_TRUE(*taken);
  // Neither case had edited the value, both holding the base 1.1, so the plan's 1.3 reaches both
  // of them.
  EXPECT_DOUBLE_EQ(uw(0), 1.3);
  EXPECT_DOUBLE_EQ(uw(1), 1.3);
  EXPECT_EQ(study.link->revision, 5u);
  EXPECT_TRUE(study.link->changed);
  EXPECT_FALSE(study.link->last_message);
  EXPECT_EQ(study.link->stamp, plan_file_stamp(plan));
}

// A saved linked study takes the plan's changes over when it is opened again; a failed merge opens it all the
// same, with the message kept and no current results.
TEST_F(PlanRefresh, ReopenedProjectFileFollowsItsPlan) {
  const std::string file = dir + "/Haus.ortvalbp";
  ASSERT_TRUE(store::save_study_project(study, file));
  save(snapshot(5, "1.3"));
  auto reopened = read_study_project(file);
  ASSERT_TRUE(reopened) << reopened.error().text;
  EXPECT_DOUBLE_EQ(reopened->project.cases[0].fabric.uw, 1.3);
  EXPECT_EQ(reopened->link->revision, 5u);

  // The file still holds revision 4 and 1.1, because reopening does not write the merge back.
  // Against a stored revision 5 this plan would be refused as older instead.
  save(snapshot(4, "1.2"));
  auto refused = read_study_project(file);
  ASSERT_TRUE(refused) << refused.error().text;
  EXPECT_DOUBLE_EQ(refused->project.cases[0].fabric.uw, 1.1);
  EXPECT_EQ(refused->link->last_message, "Abweichende Revision / Revisione diversa");
}

// Base is 1.1 and the plan says 1.3. Case 0 agrees with the plan and case 1 does not, and that one
// conflict stops the whole merge, including the revision step from 4 to 5.
TEST_F(PlanRefresh, ValuesChangedOnBothSides) {
  uw(0) = 1.3;  // the study's own edit equals what the plan now says
  uw(1) = 0.9;  // the study's own edit differs
  const records::Project before = study.project;
  save(snapshot(5, "1.3"));
  auto conflict = compare_plan_with_study(study);
  ASSERT_FALSE(conflict);
  EXPECT_EQ(conflict.error().text, "Konflikt / Conflitto · uw");
  EXPECT_EQ(study.project, before);
  EXPECT_EQ(study.link->revision, 4u);

  // Back at the base value, case 1 counts as unedited. The same revision 5 can be tried again
  // because the failed merge left the link at 4.
  uw(1) = 1.1;
  auto merged = compare_plan_with_study(study);
  ASSERT_TRUE(merged) << merged.error().text;
  EXPECT_DOUBLE_EQ(uw(0), 1.3);
  EXPECT_DOUBLE_EQ(uw(1), 1.3);
}

TEST_F(PlanRefresh, WindowsAddedOrRemovedInTheStudy) {
  records::Model& model = study.project.cases[0].model;
  ASSERT_TRUE(add_study_window(model, 0, 30, {3, 1, 1.5, 0.8}));
  const auto added = find_opening_by_id(model.faces, 30);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->second->token, "bp/window/30");

  // The plan changed elsewhere: the study's window stays on its wall.
  save(snapshot(5, "1.3"));
  auto ok = compare_plan_with_study(study);
  ASSERT_TRUE(ok) << ok.error().text;
  // Looked up afresh, since the merge may have replaced the faces that the earlier result points
  // into.
  const auto kept = find_opening_by_id(study.project.cases[0].model.faces, 30);
  ASSERT_TRUE(kept);
  EXPECT_NEAR(kept->second->a.x, 3, 1e-9);
  EXPECT_NEAR(kept->second->b.x, 4, 1e-9);

  // The plan's wall is no longer the one the study's window was put on.
  records::Model moved = box_model_y_down();
  // The wall keeps its number and its coordinates; a different token alone is enough to refuse the
  // merge.
  moved.faces[0].token = "wall/9";
  save(snapshot(6, "1.3", moved));
  auto conflict = compare_plan_with_study(study);
  ASSERT_FALSE(conflict);
  EXPECT_EQ(conflict.error().text, "Konflikt W-1 / Conflitto");

  // A plan window the study deleted cannot be merged.
  save(snapshot(5, "1.3"));
  // Replaces the study with one at revision 4 that has the plan's window and no added one. The
  // reference `model` points into the old study and must not be used from here on.
  SetUp();
  records::Face& face = study.project.cases[0].model.faces[0];
  // The window's area goes back to the wall before the openings are cleared, so opaque plus
  // openings still gives gross: 10.5 + 2.0 = 12.5.
  face.opaque += face.openings[0].area;
  face.openings.clear();
  save(snapshot(5, "1.3"));
  auto deleted = compare_plan_with_study(study);
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().text, "Geometriekonflikt / Conflitto geometria");
}

TEST(PlanMerge, ValuesAndWindowRefusals) {
  const double nan = std::nan("");
  const struct {
    // In order: only the study changed, only the plan changed, both changed to the same value,
    // both changed differently. In the last case the study's 4 stays in place.
    double study, base, plan, result;
    bool conflict;
  } cases[] = {{1, 2, 2, 1, false}, {2, 2, 3, 3, false}, {3, 2, 3, 3, false}, {4, 2, 3, 4, true}};
  for (const auto& c : cases) {
    double v = c.study;
    auto ok = merge_plan_value(v, c.base, c.plan, "uw");
    EXPECT_EQ(!ok, c.conflict) << c.study;
    EXPECT_EQ(v, c.result);
  }
  double v = nan;
  // NaN equals nothing, not even itself, so three NaN values count as a conflict rather than as
  // unchanged.
  EXPECT_EQ(merge_plan_value(v, nan, nan, "north").error().text, "Konflikt / Conflitto · north");

  records::Model m = box_model();
  const records::Model before = m;
  EXPECT_EQ(add_study_window(m, 0, 21, {3, 1, 1, 1}).error().text, "Doppelte Kennung / ID duplicato");
  EXPECT_EQ(add_study_window(m, 4, 30, {3, 1, 1, 1}).error().text, "Wand / Parete");
  // A face with a zone on its far side is no outer wall. The field is reset afterwards so that the
  // next refusal has another cause and the final comparison with `before` can hold.
  m.faces[0].to = 0;
  EXPECT_EQ(add_study_window(m, 0, 30, {3, 1, 1, 1}).error().text, "Außenwand / Parete esterna");
  m.faces[0].to.reset();
  EXPECT_FALSE(add_study_window(m, 0, 30, {1.5, 1, 1, 0.5}));  // over window 21
  EXPECT_EQ(m, before);
}

}  // namespace
}  // namespace studie::study
