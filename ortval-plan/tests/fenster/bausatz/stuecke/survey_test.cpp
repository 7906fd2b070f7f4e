// Pieces of the survey dialogs: the survey reference's change rule and check steps, the photo series
// leave decision and the scan model's tab rules as tables; in a headless frame the survey foot's labels.
#include "ortval-plan/src/fenster/bausatz/stuecke/survey.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>

#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::stuecke;

TEST(SurveyPieces, ReferenceCheckSteps) {
  ortval::stuecke::SurveyDialog d;
  d.open = true;
  EXPECT_FALSE(ortval::stuecke::survey_holds_change(d));
  d.typed_list = "P";
  EXPECT_TRUE(ortval::stuecke::survey_holds_change(d));

  int reads = 0;
  const auto failing_read = [&](const std::string&) -> grundlage::Result<void> {
    ++reads;
    return grundlage::fail("Zeile 2 · Punkt prüfen.");
  };
  const auto ok_read = [&](const std::string&) -> grundlage::Result<void> {
    ++reads;
    return {};
  };
  const auto bad_system = []() -> grundlage::Result<void> {
    return grundlage::fail("Nordabweichung als Winkel zwischen −180° und +180° angeben.");
  };
  check_survey_reference(d, failing_read, bad_system);
  EXPECT_EQ(d.message, "Zeile 2 · Punkt prüfen.");
  EXPECT_TRUE(d.message_shown);
  EXPECT_FALSE(d.confirm_step);
  check_survey_reference(d, ok_read, bad_system);
  EXPECT_EQ(d.message, "Nordabweichung als Winkel zwischen −180° und +180° angeben.");
  d.removal = true;  // removal goes to the confirmation without reading the list
  reads = 0;
  check_survey_reference(d, failing_read, bad_system);
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(d.confirm_step);
  EXPECT_TRUE(d.message.empty());
  EXPECT_FALSE(d.message_shown);
}

TEST(SurveyPieces, LeaveDecisionAndViewTabs) {
  struct Case {
    ortval::stuecke::PhotoAdoption d;
    ortval::stuecke::Leave expected;
  };
  const Case cases[] = {
      {{false, false, true, true, true, true, true}, ortval::stuecke::Leave::leave},  // not editing
      {{false, true, true, false, false, true, false}, ortval::stuecke::Leave::ask},
      {{false, true, false, true, false, true, false}, ortval::stuecke::Leave::ask},
      {{false, true, false, false, true, true, false}, ortval::stuecke::Leave::ask},
      {{false, true, false, false, false, false, true}, ortval::stuecke::Leave::leave},  // no match
      {{false, true, false, false, false, true, true}, ortval::stuecke::Leave::ask},
      {{false, true, false, false, false, true, false}, ortval::stuecke::Leave::leave},
  };
  for (const Case& c : cases) EXPECT_EQ(ortval::stuecke::photo_leave_decision(c.d), c.expected);

  EXPECT_TRUE(ortval::stuecke::scan_model_narrow(873));
  EXPECT_FALSE(ortval::stuecke::scan_model_narrow(874));
  ortval::stuecke::ScanModelView v{0, 4u, 9u, 1, 3};
  ortval::stuecke::choose_scan_model_view(v, 0);  // the current tab: nothing changes
  EXPECT_EQ(v.plane, 4u);
  EXPECT_EQ(v.display, 1);
  choose_scan_model_view(v, 1);
  EXPECT_EQ(v.view, 1);
  EXPECT_FALSE(v.plane);
  EXPECT_FALSE(v.wall);
  EXPECT_EQ(v.display, 0);
  EXPECT_EQ(v.selection, 0);
}

TEST(SurveyPieces, FooterInAFrame) {
  plattform::testing::HeadlessWindow w({900, 300}, "Vermessung", {}, 0);
  ortval::stuecke::SurveyDialog d;
  d.open = true;
  d.confirm_step = true;
  d.removal = true;
  bool close = false, apply = false;
  w.frame([&] {
    ortval::stuecke::survey_dialog_heading([] {});
    ortval::stuecke::survey_dialog_footer(d, close, apply, nullptr, nullptr);
    ortval::stuecke::ScanModelView v;
    ortval::stuecke::scan_model_view_tabs(v, true);
    ortval::stuecke::scan_station_footer(
        2, d.confirm_step, false, close, apply, [] {}, [] {});
  });
  EXPECT_FALSE(close);
  EXPECT_FALSE(apply);
}

// The wide scan model head keeps a space of 6 points between "Bestand" and its tabs, with no separator line:
// it draws no more in the separator colour than the bare host window does.
TEST(SurveyPieces, ScanModelTabsWideRowHasSpaceNoSeparator) {
  plattform::testing::HeadlessWindow w({900, 300}, "Bestand", {}, 0);
  const auto separator_vertices = [&](const std::function<void()>& body) {
    w.frame(body);
    const ImGuiWindow* win = w.holding("Bestand");
    const ImU32 line = ImGui::GetColorU32(ImGuiCol_Separator);
    int n = 0;
    for (const ImDrawVert& vert : win->DrawList->VtxBuffer) n += vert.col == line;
    return n;
  };
  const int bare = separator_vertices([] {});
  ortval::stuecke::ScanModelView v;
  EXPECT_EQ(separator_vertices([&] { ortval::stuecke::scan_model_view_tabs(v, false); }), bare);
}

// The photo series foot frames its selection row; without one only "Zum Aufmaß" stands there, no empty frame.
TEST(SurveyPieces, PhotoSeriesFootFramesOnlyASelectionRow) {
  plattform::testing::HeadlessWindow w({900, 300}, "Bildfolge", {}, 0);
  float alone = 0, button = 0, with_row = 0;
  w.frame([&] {
    ortval::stuecke::PhotoAdoption d;
    bool leave = false, confirm = false;
    ortval::stuecke::photo_series_adoption_footer(d, leave, confirm, [] {}, {});
    alone = ImGui::GetItemRectMax().x;
    button = ImGui::GetItemRectMin().x + 112;
    photo_series_adoption_footer(
        d, leave, confirm, [] {}, [] {});
    with_row = ImGui::GetItemRectMax().x;
  });
  EXPECT_FLOAT_EQ(alone, button) << "the last item is the button itself";
  EXPECT_GT(with_row, alone + 16) << "a selection row stands in its frame beside the button";
}

}  // namespace
