// The survey windows' content frames: sizes clamped to each window's range, the blocks in their order at the
// content size, and a content never smaller than its minimum.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/messrahmen/rahmen.hpp"

namespace {
using namespace ortval::messrahmen;

// Each window has its own least and greatest size, and the table holds a size below and one above
// that range for all three.
TEST(SurveyFrames, ContentSizesClampToEachWindowsRange) {
  struct Case {
    ContentSize (*size)(float, float);
    float w, h;
    ContentSize want;
  };
  // In the survey row for 872 by 624 the content is 72 narrower and 224 lower, giving 800 by 400.
  // The third value is the second plus a fixed part: 178 for the survey (400 to 578), 180 for the
  // camera and the adjustment.
  const Case cases[] = {
      {survey_content_size, 100, 100, {520, 200, 378}},
      {survey_content_size, 872, 624, {800, 400, 578}},
      {survey_content_size, 3000, 2000, {1100, 590, 768}},
      {camera_content_size, 100, 100, {510, 210, 390}},
      {camera_content_size, 3000, 2000, {1150, 610, 790}},
      {adjustment_content_size, 100, 100, {530, 225, 405}},
      {adjustment_content_size, 872, 612, {800, 400, 580}},
      {adjustment_content_size, 3000, 2000, {1250, 620, 800}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size(c.w, c.h), c.want) << c.w << " × " << c.h;
}

// One frame of a window of the given size whose content is `content`; the content group's size.
ImVec2 frame(float w, float h, const std::function<void()>& content) {
  // The display is 40 larger than the window each way, so the window fits whole. Without
  // decoration, no title bar or scrollbar takes room from the content.
  plattform::testing::HeadlessWindow gui({w + 40, h + 40}, "Fenster", {w, h}, ImGuiWindowFlags_NoDecoration);
  const ImVec2 size = gui.frame([&] {
    content();
    // Read directly after the content, while its group is still the last item; any item drawn in
    // between would replace the rectangle.
    const ImVec2 size = ImGui::GetItemRectSize();
    return size;
  });
  return size;
}

TEST(SurveyFrames, BlocksFollowInOrderAtTheContentSize) {
  std::vector<std::string> calls;
  auto sized = [&](std::string name) {
    // The name is copied into the returned function, which outlives the parameter, while the list
    // is shared by reference so that all blocks write into one order.
    return [&calls, name](float w, float h) {
      calls.push_back(name + " " + std::to_string(int(w)) + " " + std::to_string(int(h)));
    };
  };
  // The blocks only record their calls and draw nothing, so the size measured below comes from the
  // frame around them and not from what they contain.
  const SurveyBlocks survey{[&] { calls.push_back("Kopf"); },
                            sized("Prüfung"),
                            sized("Bearbeitung"),
                            [&] { calls.push_back("Knöpfe"); }};
  // A small area: the content keeps its least size and stands out of the window.
  const ImVec2 small = frame(300, 200, [&] { survey_window_content(false, "", false, survey); });
  EXPECT_EQ(calls, (std::vector<std::string>{"Kopf", "Bearbeitung 520 200", "Knöpfe"}));
  EXPECT_GE(small.x, 520);
  EXPECT_GE(small.y, 378);
  // The list grows with every frame drawn, so it is emptied before positions in it are checked
  // again.
  calls.clear();
  (void)frame(900, 700, [&] { survey_window_content(true, "Bezug geändert.", true, survey); });
  ASSERT_EQ(calls.size(), 3u);
  // Only the start of the entry is compared: the other middle block took the place, whatever size
  // it was given.
  EXPECT_EQ(calls[1].rfind("Prüfung ", 0), 0u);
  EXPECT_EQ(survey_status_text(""), kSurveyDefaultStatus);
  EXPECT_EQ(survey_status_text("Bezug geändert."), "Bezug geändert.");

  calls.clear();
  const CameraBlocks camera{[&](float w, float h, bool enabled) {
                              calls.push_back("oben " + std::to_string(int(w)) + " " +
                                              std::to_string(int(h)) + (enabled ? " offen" : " gesperrt"));
                            },
                            [&](float w) { calls.push_back("Profil " + std::to_string(int(w))); }};
  (void)frame(2400, 1400, [&] { camera_window_content(camera_inputs_enabled(false, false), camera); });
  (void)frame(2400, 1400, [&] { camera_window_content(camera_inputs_enabled(true, false), camera); });
  // A window of 2400 by 1400 is beyond the camera's range, so the upper block gets the greatest
  // size, 1150 by 610. Either input to camera_inputs_enabled is enough to lock it.
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "oben 1150 610 offen", "Profil 1150", "oben 1150 610 gesperrt", "Profil 1150"}));
  EXPECT_FALSE(camera_inputs_enabled(false, true));

  calls.clear();
  const AdjustmentBlocks adjustment{
      [&](float w, float, bool idle) {
        calls.push_back("oben " + std::to_string(int(w)) + (idle ? " frei" : " belegt"));
      },
      [&] { calls.push_back("Fuß"); }};
  const ImVec2 wide =
      frame(2400, 1400, [&] { adjustment_window_content(adjustment_idle(false, false, false), adjustment); });
  (void)frame(
      2400, 1400, [&] { adjustment_window_content(adjustment_idle(false, true, false), adjustment); });
  EXPECT_EQ(calls, (std::vector<std::string>{"oben 1250 frei", "Fuß", "oben 1250 belegt", "Fuß"}));
  // 800 is the total height belonging to the greatest adjustment size, kept although the blocks
  // themselves take no room.
  EXPECT_GE(wide.y, 800);
  EXPECT_FALSE(adjustment_idle(true, false, false));
}

}  // namespace
