// The drawn image review against a headless GUI: a drag over the photo frames a crop in photo pixels, the
// canvas uploads the preview once and the crop after it, and "Stoppen" ends a pending original check.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tests/support/headless_window.hpp"
#include "ortval-plan/src/fenster/bausatz/stuecke/cloud_body.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/bildpruefung.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/vergleich_zeile.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/werkzeugleiste.hpp"

namespace {
using namespace ortval::laserscan::modell;

// Draws the review canvas, the check's progress row, the buttons, the comparison controls and the
// tool rows in a headless window and checks the state they leave behind. A test passes its drawing
// code to frame, which also records the rectangle of the last item drawn, and later frames aim the
// mouse at that rectangle. ImGui recognises a click from changes between frames, so placing the
// mouse, pressing and releasing take a frame apiece, with the same drawing code repeated. Widgets
// write into state owned by the test, such as a review, a panel, a recipe or a flag, and the
// expectations read it there.
struct Frames {
  plattform::testing::HeadlessWindow headless{ImVec2(900, 700), "Bildprüfung", ImVec2(800, 600), 0};
  ImVec2 min, max;
  void frame(const std::function<void()>& body) {
    headless.frame([&] {
      body();
      // This has to be read inside the frame, directly after the body: ImGui keeps the rectangle
      // of the item submitted last, so a widget drawn behind the intended one would move the
      // clicks.
      min = ImGui::GetItemRectMin();
      max = ImGui::GetItemRectMax();
    });
  }
};

TEST(ImageReviewCanvas, DragFramesACropAndTexturesFollowTheStep) {
  Frames f;
  GapReview review;
  review.photo = std::make_shared<const LoadedPhoto>(open_sample_photo().value());
  ReviewTexture texture;
  int uploads = 0;
  std::uint32_t last_width = 0;
  const RgbUpload upload = [&](const RgbImage& im) {
    ++uploads;
    last_width = im.width;
    // The running count doubles as texture id, so two uploads never share one and the first is
    // already nonzero.
    return plattform::gui::Texture{std::uintptr_t(uploads), nullptr};
  };
  auto draw = [&] { paint_review_canvas(review, {700, 500}, texture, upload); };
  f.frame(draw);
  // The review has not changed since the first frame, so this one must reuse the texture and leave
  // the count at 1.
  f.frame(draw);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(last_width, 900u);  // the preview

  // The image: 900 × 510 scaled into 700 × 500 less the margins, centred.
  const float scale = review_image_scale(700, 500, 900, 510);
  const float w = 900 * scale, h = 510 * scale;
  // This is the picture's top left corner on screen. Adding fractions of w and h to it addresses
  // the same photo positions whatever scale the canvas picks.
  const ImVec2 lo(f.min.x + (700 - w) / 2, f.min.y + (500 - h) / 2);
  ImGuiIO& io = ImGui::GetIO();
  // The drag runs backwards, from the lower right to the upper left, so the canvas must order the
  // corners itself to get a positive width and height.
  io.MousePos = ImVec2(lo.x + 0.8f * w, lo.y + 0.8f * h);
  f.frame(draw);
  io.MouseDown[0] = true;
  f.frame(draw);
  io.MousePos = ImVec2(lo.x + 0.2f * w, lo.y + 0.2f * h);
  f.frame(draw);
  io.MouseDown[0] = false;
  f.frame(draw);
  ASSERT_TRUE(review.frame.valid);
  EXPECT_FALSE(review.drag_start);
  // The rectangle is left, top, width, height in photo pixels: 0.2 × 900 = 180 and 0.2 × 510 =
  // 102, then (0.8 − 0.2) × 900 = 540 and 0.6 × 510 = 306. The sizes get the wider tolerance
  // because both of their edges can be rounded.
  const auto r = review.frame.rect;
  EXPECT_NEAR(double(r[0]), 180, 1);
  EXPECT_NEAR(double(r[1]), 102, 1);
  EXPECT_NEAR(double(r[2]), 540, 2);
  EXPECT_NEAR(double(r[3]), 306, 2);

  // The crop is cut from the rectangle just dragged; once installed, the next frame has to replace
  // the preview's texture by the crop's.
  install_review_crop(review, cut_image_crop(*review.photo, review.frame.rect).value());
  f.frame(draw);
  EXPECT_EQ(uploads, 2);
  EXPECT_EQ(last_width, review.crop->image.width);
  EXPECT_TRUE(review.texture_is_crop);

  // Without a photo the schematic is drawn and nothing is uploaded.
  GapReview bare;
  // The texture still holds the crop from before, and drawing a review without a photo must not
  // trigger a third upload.
  f.frame([&] { paint_review_canvas(bare, {700, 500}, texture, upload); });
  EXPECT_EQ(uploads, 2);
}

TEST(OriginalCheckProgress, StopButtonEndsThePendingCheck) {
  Frames f;
  OriginalCheckPanel panel;
  // The dialog blocks on this promise, which keeps the check pending while the button is clicked.
  // Should an assertion end the test early, destroying the promise also wakes the waiting dialog.
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  ASSERT_TRUE(start_original_check(panel,
                                   ImageProof{},
                                   false,
                                   [gate](const PhotoDialogRequest&) -> std::optional<std::string> {
                                     gate.wait();
                                     return std::nullopt;
                                   },
                                   {}));
  auto draw = [&] { show_original_check_progress(panel); };
  f.frame(draw);
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
  f.frame(draw);
  io.MouseDown[0] = true;
  f.frame(draw);
  io.MouseDown[0] = false;
  f.frame(draw);
  // The panel stops being pending at the click, while the dialog is still blocked; stopping does
  // not wait for the worker.
  EXPECT_FALSE(panel.pending);
  // Without this release the dialog would never return and the loop below would not end.
  release.set_value();
  // Runner rounds until the stopped job has ended and been finished.
  while (grundlage::job_runner().unfinished() > 0) {
    grundlage::job_runner().take_finished();
    std::this_thread::yield();
  }
  // Polling after the job's end must not bring its outcome back: no message appears and no photo
  // counts as checked.
  poll_original_check(panel, {});
  EXPECT_EQ(panel.message, "");
  EXPECT_FALSE(panel.checked);
}

TEST(EvidenceButtons, DiscardQuestionAndDisabledButtons) {
  Frames f;
  auto click_last = [&](const std::function<void()>& body) {
    f.frame(body);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
    f.frame(body);
    io.MouseDown[0] = true;
    f.frame(body);
    io.MouseDown[0] = false;
    f.frame(body);
    // The mouse is parked outside the window and one more frame drawn, so that the next body does
    // not start out hovered or pressed.
    io.MousePos = ImVec2(-100, -100);
    f.frame(body);
  };
  bool asking = true, discard = false;
  click_last([&] { ortval::stuecke::discard_question(asking, discard); });
  EXPECT_TRUE(discard);
  EXPECT_TRUE(asking);  // the host ends the question when it discards

  for (bool ready : {false, true}) {
    int clicks = 0;
    // Clicks are summed over the five frames of click_last, so the expected 1 also rules out a
    // button that reports the same click twice.
    click_last([&] { clicks += crop_check_button(ready).clicked; });
    EXPECT_EQ(clicks, ready ? 1 : 0);
    clicks = 0;
    click_last([&] { clicks += send_button(ready).clicked; });
    EXPECT_EQ(clicks, ready ? 1 : 0);
  }
}

TEST(ComparisonControls, ShowButtonAndReportExport) {
  Frames f;
  AsBuiltAction action;
  // The marked element's number comes back as the second value of the action.
  const std::optional<std::uint32_t> marked = 7;
  auto body = [&] { show_marked_element_button(marked, action); };
  f.frame(body);
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
  f.frame(body);
  io.MouseDown[0] = true;
  f.frame(body);
  io.MouseDown[0] = false;
  f.frame(body);
  EXPECT_EQ(action, (AsBuiltAction{2, 7}));

  namespace fs = std::filesystem;
  const fs::path dir = ortval::test_files::make_temp_folder("ortval-scanvergleich");
  auto receipt = std::make_shared<Receipt>();
  receipt->sum = std::string(64, 'a');
  ComparisonPage page;
  page.receipt = receipt;
  page.comparison = ScanComparison{};
  // The comparison names the page's receipt by its sum; with the two matching, the missing check
  // of the original is all that holds back the export below.
  page.comparison->receipt = receipt->sum;
  page.status_text = "alt";
  // Builds a folder dialog that ignores its argument and answers at once; nullopt plays the
  // cancelled dialog.
  auto to = [](std::optional<std::string> folder) { return [folder](const std::string&) { return folder; }; };

  export_scan_comparison_report(page, to(std::nullopt));  // cancelled: nothing changes
  EXPECT_EQ(page.status_text, "alt");
  EXPECT_EQ(page.notice, "");
  export_scan_comparison_report(page, to(dir.string()));  // the original was not checked
  EXPECT_EQ(page.notice, "Zuerst das Original gegen den Beleg prüfen.");
  EXPECT_EQ(page.status_text, "alt");

  page.comparison->verified_original = true;
  // A successful export also clears the notice left by the refusal before it, and its files go
  // into a subfolder of the chosen folder.
  export_scan_comparison_report(page, to(dir.string()));
  EXPECT_EQ(page.notice, "");
  EXPECT_EQ(page.status_text, "Gesichert in " + (dir / "Scanvergleich").string());
  EXPECT_TRUE(fs::is_regular_file(dir / "Scanvergleich" / "Scanvergleich.csv"));
  EXPECT_TRUE(fs::is_regular_file(dir / "Scanvergleich" / "Bestandsbeleg.json"));
  // This folder was never created, so the export has to report a failure in the notice.
  export_scan_comparison_report(page, to((dir / "fehlt").string()));
  EXPECT_NE(page.notice, "");
  fs::remove_all(dir);
}

TEST(ToolRows, AdoptBoxAndCheckButton) {
  Frames f;
  Bundle bundle;
  bundle.rooms.resize(1);
  bundle.rooms[0].walls.resize(2);
  // The wall's end at 3 supplies the "3,000 m" in the list entry pressed below.
  bundle.rooms[0].walls[1].b = {3, 0};
  Recipe recipe;
  recipe.rooms.resize(1);
  recipe.rooms[0].name = "Atelier";
  ToolState tools;
  auto click_last = [&](const std::function<void()>& body) {
    f.frame(body);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(f.min.x + 4, (f.min.y + f.max.y) / 2);
    f.frame(body);
    io.MouseDown[0] = true;
    f.frame(body);
    io.MouseDown[0] = false;
    f.frame(body);
    io.MousePos = ImVec2(-100, -100);
    f.frame(body);
  };
  click_last(
      [&] { show_area_wall_stepper(tools, true, bundle, recipe); });  // narrow: "Aufnehmen" ends the row
  EXPECT_TRUE(recipe.rooms[0].keep);
  // The wall box lists the area's walls with their lengths; choosing the second one steps the tools to it.
  const auto stepper = [&] { show_area_wall_stepper(tools, false, bundle, recipe); };
  f.frame(stepper);
  f.headless.press(f.headless.id("##Wand im Scan"), stepper);
  f.frame(stepper);
  const ImGuiWindow* list = f.headless.holding("##Combo_");
  ASSERT_NE(list, nullptr);
  const int second = 1;
  // The entry's ID is rebuilt the way ImGui forms it: the pushed index 1 is hashed with the list
  // window's ID as seed, and the label is hashed on top. The label must therefore match to the
  // space.
  f.headless.press(ImHashStr("Wand 2   ·   3,000 m", 0, ImHashData(&second, sizeof second, list->ID)),
                   stepper);
  f.frame(stepper);
  // The index counts from zero, so "Wand 2" is 1.
  EXPECT_EQ(tools.wall, 1u);
  bool discard = false, check = false;
  std::string step = "Hinweis";
  click_last([&] { show_tools_bar(tools, discard, check, step, recipe, bundle); });
  EXPECT_TRUE(check);
  EXPECT_FALSE(discard);
  EXPECT_EQ(step, "Hinweis");
}

}  // namespace
