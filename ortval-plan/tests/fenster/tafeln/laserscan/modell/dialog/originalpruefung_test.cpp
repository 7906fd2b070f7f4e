// The original-photo check of a stored image finding: results kept under the proof they belong to, one
// check for the whole list, the crop's scale in its pane, and the widget's disabled button while another
// gap is being checked.
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/originalpruefung.hpp"

#include <gtest/gtest.h>

#include <imgui.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Plattform/tests/support/headless_window.hpp"

namespace {
using namespace ortval::laserscan::modell;

// Frames until the check's result is taken: the runner's round, then the poll.
void wait(OriginalCheckState& s) {
  while (s.panel.pending) {
    grundlage::job_runner().take_finished();
    poll_photo_check(s, {});
    std::this_thread::yield();
  }
}

OpenPhotoDialog no_file() {
  return [](const PhotoDialogRequest&) { return std::optional<std::string>(); };
}

ImageProof example_proof() {
  return cut_image_crop(open_sample_photo().value(), example_crop_frame).value().proof;
}

TEST(OriginalPhotoCheck, ResultsBelongToTheirProof) {
  const ImageProof example = example_proof();
  ASSERT_TRUE(example.sample);
  OriginalCheckState s;
  start_original_check_for(s, example, no_file(), {});
  ASSERT_TRUE(s.running);
  wait(s);
  EXPECT_FALSE(s.running);
  ASSERT_TRUE(s.verified);
  EXPECT_EQ(*s.verified, example);
  ASSERT_TRUE(s.panel.checked);

  // Another gap's proof, the same photo but another frame, fails; starting it dropped the shown crop,
  // while the panel's checked photo waits for a crop that replaces it.
  ImageProof photo = example;
  photo.sample = false;
  photo.bounds[0] += 1;
  start_original_check_for(s, photo, no_file(), {});
  EXPECT_FALSE(s.verified);
  wait(s);
  ASSERT_TRUE(s.last_failure);
  EXPECT_EQ(s.last_failure->first, photo);
  EXPECT_EQ(s.last_failure->second, "Kein Original gewählt.");
  EXPECT_FALSE(s.verified) << "a failed check shows no picture, not even the earlier one";
  ASSERT_TRUE(s.panel.checked);
  EXPECT_EQ(s.panel.checked->proof, example);

  // A successful check of the same proof shows it again.
  start_original_check_for(s, example, no_file(), {});
  wait(s);
  EXPECT_FALSE(s.last_failure);
  ASSERT_TRUE(s.verified);
  EXPECT_EQ(*s.verified, example);

  close_verified_crop(s);
  EXPECT_FALSE(s.verified);
}

TEST(OriginalPhotoCheck, CropScaleAndLine) {
  EXPECT_NEAR(crop_display_scale(400, 1024, 600), 395.0f / 1024, 1e-6);
  EXPECT_EQ(crop_display_scale(2000, 100, 100), 1.0f);
  EXPECT_NEAR(crop_display_scale(2000, 100, 1000), 0.255f, 1e-6);
  EXPECT_EQ(crop_display_scale(6, 100000, 10), 0.01f);
  ImageProof p;
  p.bounds = {142, 58, 620, 368};
  p.clip = "abc";
  EXPECT_EQ(crop_line_text(p), "Ausschnitt 620 × 368 px ab 142, 58    ·    SHA-256 offen");
  p.clip = std::string(64, 'e');
  EXPECT_TRUE(crop_line_text(p).ends_with("SHA-256 eeeeeeeeeeee"));
}

TEST(OriginalPhotoCheck, WhileOneGapIsCheckedTheOthersWait) {
  plattform::testing::HeadlessWindow gui({900, 700}, "Belege", {800, 600}, 0);
  const ImageProof a = example_proof();
  ImageProof b = a;
  b.bounds[1] += 2;
  OriginalCheckState s;
  // A dialog that never returns until released: the check of gap A stays running.
  auto released = std::make_shared<std::atomic<bool>>(false);
  OpenPhotoDialog waiting = [released](const PhotoDialogRequest&) {
    while (!released->load()) std::this_thread::yield();
    return std::optional<std::string>();
  };
  Decision da, db;
  da.proof = a;
  da.proof.sample = false;
  db.proof = b;
  start_original_check_for(s, da.proof, waiting, {});
  ASSERT_TRUE(s.panel.pending);
  ImVec2 min, max;
  auto frame = [&] {
    gui.frame([&] {
      show_original_check(s, da, waiting, {});
      show_original_check(s, db, waiting, {});
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  };
  frame();
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2);
  frame();
  io.MouseDown[0] = true;
  frame();
  io.MouseDown[0] = false;
  frame();
  EXPECT_EQ(*s.running, da.proof) << "gap B's button is disabled";
  released->store(true);
  wait(s);
  ASSERT_TRUE(s.last_failure);
  EXPECT_EQ(s.last_failure->first, da.proof);
}

}  // namespace
