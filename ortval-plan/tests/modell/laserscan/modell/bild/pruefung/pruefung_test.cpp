// The image review of a gap and the check of an original photo on the built-in window photo: the review's
// steps, framing and crop comparison texts, stopping, and the worker threads against real photo files and
// the model-server stand-in; the crop's edge lines against OpenCV's Canny edges.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/modell/laserscan/modell/bild/pruefung/pruefung.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {
using namespace ortval::laserscan::modell;
namespace fs = std::filesystem;

// Gives each test its own folder for photo files. The cleanup uses the error_code form of
// remove_all, so a file that cannot be deleted does not throw out of the destructor.
struct TempDir {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-bildpruefung");
  TempDir() { fs::create_directories(dir); }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The window photo with `marker` as a PNG file.
  std::string photo(std::uint8_t marker) const {
    // The marker selects the variant of the built-in photo. value() throws if the encoding fails,
    // which ends the test instead of leaving an empty file behind.
    const RgbImage im = synthetic_window_photo(marker);
    const auto png = encode_crop_png(im).value();
    const fs::path p = dir / ("fenster-" + std::to_string(marker) + ".png");
    // The stream is a temporary, so the file is flushed and closed at the semicolon, before its
    // path reaches a worker that reads it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return p.string();
  }
};

// Stands in for the file dialog: nullopt plays a cancelled dialog. The path is copied into the
// callback, but title stays a raw pointer written from the job, so the string must outlive the job
// and be read only after wait().
OpenPhotoDialog choose(std::optional<std::string> path, std::string* title = nullptr) {
  return [path, title](const PhotoDialogRequest& r) {
    if (title) *title = r.title;
    return path;
  };
}

// Frames until the check's result is taken: the runner's round, then the poll, as the editor frame does.
void wait(OriginalCheckPanel& panel) {
  // The order matters within a round: take_finished() hands over ended jobs, then the poll moves
  // the result into the panel and clears pending. There is no time limit, so a job that never ends
  // hangs the test here.
  while (panel.pending) {
    grundlage::job_runner().take_finished();
    poll_original_check(panel, {});
    std::this_thread::yield();
  }
}
// Same loop for a review. editor_service is where the poll may leave a started model server; tests
// without the local model leave it null.
void wait(GapReview& review, ortval::lokal::SharedLocalModelService* editor_service = nullptr) {
  while (review.job) {
    grundlage::job_runner().take_finished();
    poll_review_job(review, {}, {}, editor_service);
    std::this_thread::yield();
  }
}
// Runner rounds until every job has ended and been finished, also those whose handle was dropped.
void until_runner_idle() {
  // Needed after a stop or a drop, when the panel or review no longer holds a handle and wait()
  // would return at once.
  while (grundlage::job_runner().unfinished() > 0) {
    grundlage::job_runner().take_finished();
    std::this_thread::yield();
  }
}

TEST(ExamplePhoto, ItsCropIsTheSameForBothMarkersAndItLoadsAsSample) {
  const RgbImage a = synthetic_window_photo(182), b = synthetic_window_photo(16);
  // 900 x 510 pixels with 3 bytes each give 1,377,000 bytes, so this also pins the image size.
  ASSERT_EQ(a.rgb.size(), 1'377'000u);
  EXPECT_NE(a, b);
  auto px = [](const RgbImage& im, std::uint32_t x, std::uint32_t y) {
    // Rows lie one after another with three bytes per pixel: (10, 10) starts at byte (10 * 900 +
    // 10) * 3 = 27,030. Widening y first keeps the product out of 32-bit arithmetic.
    const std::uint8_t* p = &im.rgb[(std::size_t{y} * im.width + x) * 3];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  using C = std::array<int, 3>;
  EXPECT_EQ(px(a, 10, 10), (C{182, 26, 34}));
  EXPECT_EQ(px(a, 180, 200), (C{51, 64, 76}));     // frame
  EXPECT_EQ(px(a, 450, 200), (C{55, 67, 77}));     // mullion
  EXPECT_EQ(px(a, 300, 390), (C{245, 244, 238}));  // sill band
  EXPECT_EQ(px(a, 5, 500), (C{149, 139, 126}));    // floor

  auto photo = open_sample_photo();
  ASSERT_TRUE(photo) << photo.error().text;
  EXPECT_TRUE(photo->sample);
  EXPECT_EQ(photo->image, a);
  // A photo put together by hand from the other marker's pixels, with a made-up 64-character
  // source and not flagged as the sample.
  LoadedPhoto other{std::string(64, '0'), b, {}, false};
  auto ca = cut_image_crop(*photo, example_crop_frame), cb = cut_image_crop(other, example_crop_frame);
  ASSERT_TRUE(ca && cb);
  // Equal pixel sums show that the marker lies outside example_crop_frame, while source still
  // tells the two photos apart. The tests below rely on this pair: same crop, different photo.
  EXPECT_EQ(ca->proof.rgb, cb->proof.rgb);
  EXPECT_NE(ca->proof.source, cb->proof.source);
}

TEST(OriginalCheck, WorkerResultsThroughThePanel) {
  TempDir tmp;
  // Both files give the same pixels inside the crop frame, so the second can only be refused by
  // the checksum of the whole photo, not by its crop.
  const std::string original = tmp.photo(182), other = tmp.photo(16);
  auto loaded = load_photo_file(original, nullptr);
  ASSERT_TRUE(loaded) << loaded.error().text;
  // One proof comes from the photo read back from disk, the other from the built-in photo, so
  // every case that should succeed is checked against a proof cut from its own source.
  const ImageProof proof = cut_image_crop(*loaded, example_crop_frame).value().proof;
  const ImageProof example_proof =
      cut_image_crop(open_sample_photo().value(), example_crop_frame).value().proof;

  // One run of the check. path is what the dialog returns, with nullopt for cancelled; message is
  // the full text expected on the panel, and a case expects either a message or a photo, never
  // both.
  struct Case {
    const char* name;
    ImageProof proof;
    bool example;
    std::optional<std::string> path;
    std::string message;  // empty: the checked photo
  };
  const Case cases[] = {
      {"Original", proof, false, original, ""},
      {"Beispiel ohne Dateiwahl", example_proof, true, std::nullopt, ""},
      {"Dateiwahl abgebrochen", proof, false, std::nullopt, "Kein Original gewählt."},
      {"Andere Aufnahme", proof, false, other, "Andere Aufnahme. Die Prüfsumme des Originals weicht ab."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OriginalCheckPanel panel;
    std::string title;
    ASSERT_TRUE(start_original_check(panel, c.proof, c.example, choose(c.path, &title), {}));
    // No poll runs between the two starts, so the first check is still pending here however fast
    // its worker was. This chooser gets no title pointer and cannot disturb the title read below.
    EXPECT_FALSE(start_original_check(panel, c.proof, c.example, choose(c.path), {}));  // one at a time
    wait(panel);
    // With example set, the title stays empty because the chooser is never called: the built-in
    // photo is used without a dialog.
    EXPECT_EQ(title, c.example ? "" : "Original zum Bildbeleg prüfen");
    EXPECT_EQ(panel.message, c.message);
    ASSERT_EQ(panel.checked.has_value(), c.message.empty());
    if (panel.checked) {
      // The checked photo carries a proof of its own, cut again from the chosen photo, and it must
      // match the stored one in the pixel sum as well as in what was transmitted.
      EXPECT_EQ(panel.checked->proof.rgb, c.proof.rgb);
      EXPECT_EQ(panel.checked->proof.transmitted, c.proof.transmitted);
      EXPECT_TRUE(panel.texture_stale);
    }
  }

  // A failed check keeps the photo an earlier check confirmed.
  OriginalCheckPanel panel;
  start_original_check(panel, proof, false, choose(original), {});
  wait(panel);
  ASSERT_TRUE(panel.checked);
  // Same panel, now with the wrong photo. Afterwards checked and message are both set, which a
  // check on a fresh panel does not produce, so code reading the panel must not take a message to
  // mean that no photo is there.
  start_original_check(panel, proof, false, choose(other), {});
  wait(panel);
  EXPECT_TRUE(panel.checked);
  EXPECT_EQ(panel.message, "Andere Aufnahme. Die Prüfsumme des Originals weicht ab.");
}

TEST(OriginalCheck, StoppedCheckDiscardsItsLateResult) {
  TempDir tmp;
  const std::string original = tmp.photo(182);
  const ImageProof proof =
      cut_image_crop(load_photo_file(original, nullptr).value(), example_crop_frame).value().proof;
  // The gate holds the worker inside the dialog callback, so the stop below surely meets a running
  // check and the test does not depend on timing.
  std::promise<void> release;
  // A shared_future can be copied, so the chooser lambda that captures it stays copyable as well.
  std::shared_future<void> gate = release.get_future().share();
  OriginalCheckPanel panel;
  ASSERT_TRUE(start_original_check(panel,
                                   proof,
                                   false,
                                   [gate, original](const PhotoDialogRequest&) -> std::optional<std::string> {
                                     gate.wait();
                                     return original;
                                   },
                                   {}));
  int repaints = 0;
  // Counts only repaint requests of exactly 220 ms; any other delay adds 0 and fails the check
  // below.
  poll_original_check(panel, [&](int ms) { repaints += ms == 220; });
  EXPECT_EQ(repaints, 1);  // still running: asks again in 220 ms
  // The flag is copied first because stopping resets pending, and with it the way to reach the
  // flag.
  const auto cancel = panel.pending->cancel;
  stop_original_check(panel);
  EXPECT_FALSE(panel.pending);
  EXPECT_TRUE(cancel->cancelled.load());
  // Only now may the worker go on and return the path, so whatever it produces comes after the
  // stop. The runner is then emptied before the last poll, to prove that the late result reaches
  // neither checked nor message.
  release.set_value();
  until_runner_idle();
  poll_original_check(panel, {});
  EXPECT_FALSE(panel.checked);
  EXPECT_EQ(panel.message, "");

  // A flag set while the photo was being prepared ends the check after loading.
  EXPECT_EQ(std::get<grundlage::Message>(run_original_check_job(proof, true, {}, cancel)).text,
            "Prüfung beendet.");
}

// The photo is loaded once for all tests, but the crop is cut anew on each call, so a test may
// move or change its own copy.
ImageCrop example_crop() {
  static const LoadedPhoto photo = open_sample_photo().value();
  return cut_image_crop(photo, example_crop_frame).value();
}

TEST(GapReview, CropAgainstTheStoredDecision) {
  const ImageCrop crop = example_crop();
  // The decisions differ from the crop in one field each. With the same source and other pixels
  // the review reports an error; with another source the pixels are not compared at all, so both
  // texts stay empty even though the pixel sum matches.
  Decision same;
  same.proof = crop.proof;
  Decision other_pixels = same;
  other_pixels.proof.rgb = std::string(64, 'f');
  Decision other_source = same;
  other_source.proof.source = std::string(64, 'e');
  struct Case {
    std::optional<Decision> stored;
    std::string status, error;
  };
  const Case cases[] = {
      {std::nullopt, "", ""},
      {same, "Der gewählte Ausschnitt stimmt pixelgenau mit dem Beleg überein.", ""},
      {other_pixels, "", "Die Bildpixel im Ausschnitt weichen vom gespeicherten Beleg ab."},
      {other_source, "", ""},
  };
  for (const Case& c : cases) {
    GapReview review;
    review.stored = c.stored;
    // Leftovers of an earlier round: the old texture, proposal and error belong to the previous
    // crop and must all be gone once the new one is in.
    review.texture = true;
    review.proposal = Proposal{};
    review.error = "alt";
    install_review_crop(review, crop);
    EXPECT_EQ(review.status, c.status);
    EXPECT_EQ(review.error, c.error);
    EXPECT_EQ(review.step, 1);
    EXPECT_FALSE(review.texture);
    EXPECT_FALSE(review.proposal);
    ASSERT_TRUE(review.crop);  // installed even when the pixels differ
  }
}

TEST(GapReview, StepsStopAndTexts) {
  // after is the step the button leads to, and button is nullopt where the step offers none;
  // pressing must then leave the step and the crop as they were.
  struct Case {
    std::uint8_t step;
    std::optional<std::string> button;
    std::uint8_t after;
    bool keeps_crop;
  };
  // Only leaving step 1 drops the crop, since the frame is chosen anew. Steps 2 and 3 both fall
  // back to step 1 and keep it, so another request can be made on the same crop.
  const Case cases[] = {{0, std::nullopt, 0, true},
                        {1, "Anderer Ausschnitt", 0, false},
                        {2, "Freigabe zurückziehen", 1, true},
                        {3, "Vorschlag verwerfen", 1, true}};
  for (const Case& c : cases) {
    GapReview review;
    review.step = c.step;
    review.crop = example_crop();
    review.proposal = Proposal{};
    EXPECT_EQ(review_step_button(c.step), c.button);
    press_review_step_button(review);
    EXPECT_EQ(review.step, c.after);
    EXPECT_EQ(review.crop.has_value(), c.keeps_crop);
    if (c.button) {
      EXPECT_FALSE(review.proposal);
    }
  }

  GapReview local;
  local.step = 1;
  // A job without a worker behind it: an empty handle, a real flag, a start time and a label are
  // enough for the stop, which has to set the flag and drop the job.
  local.job = ReviewJob{{}, grundlage::new_cancel_flag(), std::chrono::steady_clock::now(), "Lokale KI"};
  const auto cancel = local.job->cancel;
  stop_gap_review(local);
  EXPECT_EQ(local.step, 1);
  EXPECT_FALSE(local.job);
  EXPECT_TRUE(cancel->cancelled.load());
  EXPECT_EQ(local.status, "Prüfung beendet. Spätere Ergebnisse werden verworfen.");
  // A pending account request takes the review from step 2 back to step 1, unlike a local job,
  // which leaves the step alone. The text differs too, because a request already sent cannot be
  // called back.
  GapReview account;
  account.step = 2;
  account.pending_request = PendingAccountRequest{};
  stop_gap_review(account);
  EXPECT_EQ(account.step, 1);
  EXPECT_EQ(account.status,
            "Antwort verworfen. Eine bereits übermittelte Anfrage kann trotzdem Kontingent verbrauchen.");

  const auto t0 = std::chrono::steady_clock::now();
  GapReview waiting;
  EXPECT_EQ(review_wait_text(waiting, t0), std::nullopt);
  waiting.pending_request = PendingAccountRequest{};
  EXPECT_EQ(review_wait_text(waiting, t0), "ChatGPT prüft den Ausschnitt …");
  // A running job takes precedence over the pending request still set here. Its label is followed
  // by whole seconds, cut off and not rounded: 12,900 ms shows as 12 s.
  waiting.job = ReviewJob{{}, {}, t0, "Aufnahme öffnen"};
  EXPECT_EQ(review_wait_text(waiting, t0 + std::chrono::milliseconds(12'900)), "Aufnahme öffnen    12 s");
  // The stored indices count from 0 and the text from 1, in the order area, wall, gap: {0, 2, 1}
  // reads 1, 3, 2.
  EXPECT_EQ(review_place_text({0, 2, 1}), "Bereich 1   ·   Wand 3   ·   Lücke 2");

  Target none;
  EXPECT_DOUBLE_EQ(review_schematic_scale(520, 488, none), 2.0);  // both sides count at least 200 mm
  // A plain fit would give 662 / 320 = 2.07 across and 392 / 184 = 2.13 down; the expected scale
  // lies below both.
  EXPECT_FLOAT_EQ(review_image_scale(662, 392, 320, 184), 2.0f);  // a small crop is enlarged
}

TEST(GapReview, FramingOnThePhoto) {
  GapReview review;
  review.photo = std::make_shared<const LoadedPhoto>(open_sample_photo().value());
  // x, y, width and height in pixels of the 900 x 510 photo: 0.2 * 900 = 180, 0.2 * 510 = 102, and
  // a span of 0.6 gives 540 and 306.
  const std::array<std::uint32_t, 4> expected{180, 102, 540, 306};
  // Dragging towards the lower right and back towards the upper left must give the same rectangle,
  // so the corners are put in order first.
  for (auto [from, to] : {std::pair{std::array{0.2f, 0.2f}, std::array{0.8f, 0.8f}},
                          std::pair{std::array{0.8f, 0.8f}, std::array{0.2f, 0.2f}}}) {
    review.frame = {};
    begin_frame_drag(review, from);
    update_frame_drag(review, to);
    end_frame_drag(review);
    EXPECT_TRUE(review.frame.valid);
    EXPECT_EQ(review.frame.rect, expected);
    EXPECT_FALSE(review.drag_start);
  }
  review.frame = {};
  begin_frame_drag(review, {-0.1f, 0.5f});
  update_frame_drag(review, {0.5f, 0.5f});
  EXPECT_FALSE(review.frame.valid);  // started outside the image
  begin_frame_drag(review, {0.5f, 0.5f});
  update_frame_drag(review, {1.4f, -0.3f});
  // The end (1.4, -0.3) is pulled in to (1, 0). From (450, 255) the frame thus reaches the right
  // border and the top: x 450, y 0, width 450, height 255.
  EXPECT_EQ(review.frame.rect, (std::array<std::uint32_t, 4>{450, 0, 450, 255}));  // clamped to the border
  end_frame_drag(review);

  // Crop job over the frame, then the crop on the canvas.
  review.frame = {true, example_crop_frame};
  // Cutting runs as a job, so the crop and the change to step 1 arrive only with the poll inside
  // wait().
  ASSERT_TRUE(start_crop_job(review, {}));
  wait(review);
  ASSERT_TRUE(review.crop) << review.error;
  EXPECT_EQ(review.step, 1);
  EXPECT_EQ(review.crop->proof.bounds, example_crop_frame);
  begin_frame_drag(review, {0.1f, 0.1f});
  EXPECT_FALSE(review.drag_start);  // framing only in step 0

  // A frame over the entire 900 x 510 photo. The job still starts; the refusal comes back as its
  // result, so only waiting for it shows the error.
  review.frame = {true, {0, 0, 900, 510}};
  review.step = 0;
  ASSERT_TRUE(start_crop_job(review, {}));
  wait(review);
  EXPECT_EQ(review.error, "Nur den Bereich am Bauteil einrahmen. Das vollständige Bild bleibt lokal.");
}

// A dropped review stops its worker job. A sent account request dropped with the pending work runs to its
// end, as it may already use up quota; only stopping it sets its flag.
TEST(GapReview, DroppedWorkAndTheFlagsItSets) {
  // Lives outside the block so that the flag can still be read once the review that owned the job
  // is gone.
  grundlage::CancelFlag job_flag;
  {
    GapReview review;
    ASSERT_TRUE(start_review_job(review,
                                 "Aufnahme öffnen",
                                 [](const grundlage::CancelFlag& flag) -> ReviewResult {
                                   // The worker leaves this loop only when its flag is set. If
                                   // dropping the review did not set it, the job would never end
                                   // and until_runner_idle() further down would hang.
                                   while (!flag->cancelled.load())
                                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   return grundlage::Message{"zu spät"};
                                 },
                                 {}));
    job_flag = review.job->cancel;
  }
  // Read right after the scope ends with no runner round in between, so it must be the destruction
  // of the review that sets the flag.
  EXPECT_TRUE(job_flag->cancelled.load());

  grundlage::testing::Release release;
  // The callback ignores its own cancel flag and waits for the release instead, so the request is
  // certainly still running when the pending work is dropped.
  auto request = spawn_account_request({},
                                       "gpt-b",
                                       [let = release.flag()](const grundlage::CancelFlag&) -> AccountAnswer {
                                         while (!let->load())
                                           std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                         return std::string("{}");
                                       },
                                       {});
  ASSERT_TRUE(request) << request.error().text;
  GapReview review;
  review.pending_request = std::move(*request);
  // Copied before the reset, as the request that holds the flag is removed by it.
  const grundlage::CancelFlag sent = review.pending_request->cancel;
  reset_pending_work(review);
  EXPECT_FALSE(review.pending_request);
  EXPECT_FALSE(sent->cancelled.load());
  release();
  // The flag is read again after the job has ended, to show that finishing a dropped request does
  // not set it either.
  until_runner_idle();
  EXPECT_FALSE(sent->cancelled.load());
}

TEST(GapReview, PhotoPickAndLocalAnswerOnTheirThreads) {
  TempDir tmp;
  GapReview review;
  // The second to fourth values are width, sill and height in millimetres: 1010 wide, sill at 880,
  // 1260 high. The model answers below quote 880 and 1010.
  review.draft.mm = {400, 1010, 880, 1260};
  std::string title;
  ASSERT_TRUE(start_photo_pick(review, choose(std::nullopt, &title), {}));
  wait(review);
  EXPECT_EQ(title, "Aufnahme der Wand");
  EXPECT_EQ(review.error, "Kein Bild gewählt.");
  // The same review after a cancelled dialog: the failure must not block a second pick. The file
  // holds the sample's pixels, yet sample stays false because it was chosen from disk.
  ASSERT_TRUE(start_photo_pick(review, choose(tmp.photo(182)), {}));
  wait(review);
  ASSERT_TRUE(review.photo) << review.error;
  EXPECT_FALSE(review.photo->sample);
  EXPECT_EQ(review.step, 0);

  install_review_crop(review, example_crop());
  ortval::fixtures::StandIn standin("bildpruefung-lokal");
  // Two answers, one for each request below. They name different classes, and the second is the
  // one that must never show up as a proposal.
  standin.answer(
      {R"({"klasse":"fenster","hinweis":"Brüstung 880 mm mit Pfosten.","pruefen":"Öffnungsmaß vor Ort messen."})",
       R"({"klasse":"tuer","hinweis":"Breite 1010 mm.","pruefen":"Öffnungsmaß vor Ort messen."})"});
  ortval::lokal::SharedLocalModelService editor_service;  // the editor holds none yet
  ASSERT_TRUE(start_local_classification(review, editor_service, {}));
  // The seconds depend on the machine, so only the label and the gap before the number are
  // compared.
  EXPECT_TRUE(review_wait_text(review, std::chrono::steady_clock::now())
                  ->starts_with("Lokale KI wertet Kanten und Maße aus    "));
  // The service started for this request is handed over in the poll, so wait() needs the address
  // of the editor's still empty one.
  wait(review, &editor_service);
  ASSERT_TRUE(review.proposal) << review.error;
  EXPECT_EQ(review.step, 3);
  EXPECT_EQ(review.proposal->answer.klasse, GapClass::fenster);
  EXPECT_EQ(review.proposal->method, local_method("ortval-local"));
  EXPECT_EQ(review.proposal->proof, review.crop->proof);
  ASSERT_TRUE(editor_service);  // the started server goes to the editor, for every later check

  // A second request, stopped before its answer is taken: the answer is dropped and the step kept.
  press_review_step_button(review);
  ASSERT_EQ(review.step, 1);
  // Kept for comparison: the second request is given this service, and stopping it must neither
  // clear nor replace it.
  const auto service = editor_service;
  ASSERT_TRUE(start_local_classification(review, editor_service, {}));
  // No poll has run since the start, so the answer cannot have been taken yet, even if the server
  // has already replied.
  stop_gap_review(review);
  until_runner_idle();
  poll_review_job(review, {}, {}, &editor_service);
  EXPECT_FALSE(review.proposal);
  EXPECT_EQ(review.step, 1);
  EXPECT_EQ(editor_service, service);
}

TEST(ImageCheck, OpeningAPhotoAgainstTheStoredDecision) {
  const auto example = std::make_shared<const LoadedPhoto>(open_sample_photo().value());
  const ImageCrop crop = example_crop();
  Decision stored;
  stored.proof = crop.proof;
  // Deliberately not the example frame, so the cases can tell whether the marked area came from
  // the stored decision or from the sample's default.
  stored.proof.bounds = {10, 20, 300, 200};
  struct Case {
    std::optional<Decision> stored;
    std::string source;  // of the opened photo; empty: the example itself
    bool sample;
    std::optional<std::array<std::uint32_t, 4>> frame;
    std::string status;
  };
  Decision elsewhere = stored;
  elsewhere.proof.source = std::string(64, 'e');
  // The stored bounds win when the photo has the decision's source, even for the sample. Otherwise
  // the sample gets example_crop_frame and any other photo no frame, since the old bounds mean
  // nothing on a different picture.
  const Case cases[] = {
      {stored,
       "",
       true,
       stored.proof.bounds,
       "Die Originaldatei stimmt. Der gespeicherte Bereich ist markiert."},
      {elsewhere, "", false, std::nullopt, "Andere Aufnahme als im bisherigen Beleg."},
      {elsewhere, "", true, example_crop_frame, "Andere Aufnahme als im bisherigen Beleg."},
      {std::nullopt, "", true, example_crop_frame, ""},
      {std::nullopt, "", false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    LoadedPhoto photo = *example;
    photo.sample = c.sample;
    GapReview r;
    r.stored = c.stored;
    // State of a review already under way: step, crop, frame and error all refer to the photo
    // before and must not survive the new one. The valid {1, 1, 50, 50} frame would show up in the
    // cases that expect none.
    r.step = 1;
    r.crop = crop;
    r.frame = {true, {1, 1, 50, 50}};
    r.error = "alt";
    install_opened_photo(r, std::make_shared<const LoadedPhoto>(photo));
    EXPECT_EQ(r.step, 0);
    EXPECT_FALSE(r.crop);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.frame.valid, c.frame.has_value());
    if (c.frame) {
      EXPECT_EQ(r.frame.rect, *c.frame);
    }
  }
}

TEST(ImageCheck, ProposalOutcomeAndMeasures) {
  GapReview r;
  r.crop = example_crop();
  for (auto [klasse, label] : {std::pair{GapClass::offen, GapLabel::open},
                               std::pair{GapClass::tuer, GapLabel::door},
                               std::pair{GapClass::fenster, GapLabel::window},
                               std::pair{GapClass::verdeckt, GapLabel::blocked}}) {
    // Reset in each round, so the check below shows that every installed proposal opens the form
    // pane, not just the first.
    r.form_pane = false;
    install_proposal(r, Reply{klasse, "Hinweis zum Bild", "Vor Ort prüfen"}, FromEdges{});
    EXPECT_EQ(r.chosen, label);
    EXPECT_EQ(r.step, 3);
    EXPECT_TRUE(r.form_pane);
    ASSERT_TRUE(r.proposal);
    EXPECT_EQ(r.proposal->proof, r.crop->proof);
  }
  GapReview without_crop;
  // A proposal carries the proof of the crop it was made on, so without a crop there is nothing to
  // tie it to and only the error is set.
  install_proposal(without_crop, Reply{}, FromEdges{});
  EXPECT_FALSE(without_crop.proposal);
  EXPECT_EQ(without_crop.error, "Ausschnitt fehlt.");

  // restore holds sill and height, in that order, as they are to be put back; sill_changes is the
  // second part of what review_measures_text returns.
  struct Case {
    GapLabel prior;
    std::int64_t sill, height;
    std::optional<std::array<std::int64_t, 2>> restore;
    GapLabel chosen;
    std::string outcome, measures;
    bool sill_changes;
  };
  // A window turned into a door keeps its top edge: sill 900 + height 1200 gives height 2100 with
  // sill 0. Going back to a window takes sill 850 and height 1300 from restore; without it the
  // measures stay as they are, even with a sill of 0. A blocked place gets no measures because it
  // has no opening.
  const Case cases[] = {
      {GapLabel::window,
       900,
       1200,
       std::nullopt,
       GapLabel::door,
       "Fenster → Tür   ·   Höhe 2100 mm   ·   Brüstung 0 mm",
       "Breite 1010 mm  ·  Höhe 1200 → 2100 mm\nBrüstung 900 → 0 mm",
       true},
      {GapLabel::window,
       900,
       1200,
       std::nullopt,
       GapLabel::window,
       "Fenster bleibt   ·   Neuer Bildbeleg",
       "Maße unverändert · 1010 × 1200 mm · Brüstung 900 mm",
       false},
      {GapLabel::open,
       0,
       2000,
       std::array<std::int64_t, 2>{850, 1300},
       GapLabel::window,
       "Ungeklärt → Fenster   ·   Höhe 1300 mm   ·   Brüstung 850 mm",
       "Breite 1010 mm  ·  Höhe 2000 → 1300 mm\nBrüstung 0 → 850 mm",
       true},
      {GapLabel::open,
       0,
       2000,
       std::nullopt,
       GapLabel::window,
       "Ungeklärt → Fenster   ·   Höhe 2000 mm   ·   Brüstung 0 mm",
       "Maße unverändert · 1010 × 2000 mm · Brüstung 0 mm",
       false},
      {GapLabel::door,
       0,
       2000,
       std::nullopt,
       GapLabel::blocked,
       "Tür → Verdeckt   ·   ohne Öffnung",
       "Diese Stelle bleibt im Wandkörper geschlossen.",
       false},
  };
  for (const Case& c : cases) {
    GapReview g;
    g.draft.prior = c.prior;
    g.draft.mm = {400, 1010, c.sill, c.height};
    g.draft.restore = c.restore;
    g.chosen = c.chosen;
    EXPECT_EQ(review_outcome_text(g), c.outcome);
    EXPECT_EQ(review_measures_text(g), std::pair(c.measures, c.sill_changes));
  }
  GapReview huge;
  // Sill plus height would pass the 64-bit range here; the sum must stop at INT64_MAX instead of
  // wrapping to a negative height.
  huge.draft.mm = {0, 0, INT64_MAX - 1, 5};
  EXPECT_EQ(review_height_and_sill(huge, GapLabel::door), (std::array<std::int64_t, 2>{INT64_MAX, 0}));

  // The three widths fit 35.5 % of the total, held between 332 and 420: 900 would give 319.5 and
  // is raised, 1000 gives 355, 1300 would give 461.5 and is cut. With true the form takes the full
  // width.
  EXPECT_EQ(image_check_form_width(900, false), 332.0f);
  EXPECT_FLOAT_EQ(image_check_form_width(1000, false), 355.0f);
  EXPECT_EQ(image_check_form_width(1300, false), 420.0f);
  EXPECT_EQ(image_check_form_width(860, true), 860.0f);
}

TEST(ImageCheck, StepBackAndScriptedRun) {
  GapReview r;
  // Each letter needs the result of the one before: A the photo, B the crop, C the proposal from
  // the edges, D the example proposal. Out of order the step returns its error text; nullopt means
  // it went through.
  EXPECT_EQ(run_scripted_check_step(r, 'B'), "Kein Bild gewählt.");  // out of order
  EXPECT_EQ(run_scripted_check_step(r, 'C'), "Ausschnitt fehlt.");
  EXPECT_EQ(run_scripted_check_step(r, 'A'), std::nullopt);
  ASSERT_TRUE(r.photo);
  EXPECT_TRUE(r.photo->sample);
  EXPECT_EQ(r.frame.rect, example_crop_frame);
  EXPECT_EQ(run_scripted_check_step(r, 'B'), std::nullopt);
  EXPECT_EQ(r.step, 1);
  EXPECT_EQ(run_scripted_check_step(r, 'C'), std::nullopt);
  EXPECT_EQ(r.step, 3);
  EXPECT_EQ(r.proposal->method, ReviewMethod(FromEdges{}));
  EXPECT_EQ(run_scripted_check_step(r, 'D'), std::nullopt);
  EXPECT_EQ(r.proposal->answer.klasse, GapClass::verdeckt);
  EXPECT_EQ(r.proposal->method, ReviewMethod(FromExample{}));
  // The chosen label need not follow the proposal: the example answer says blocked while the
  // choice stands on window.
  EXPECT_EQ(r.chosen, GapLabel::window);
  EXPECT_EQ(run_scripted_check_step(r, 'x'), std::nullopt);

  // Back from the proposal to the crop, to framing, then closed.
  EXPECT_FALSE(step_back_review(r));
  // step_back_review() returns false as long as it found something to undo, and true only when the
  // check itself should close.
  EXPECT_EQ(r.step, 1);
  EXPECT_FALSE(r.proposal);
  EXPECT_FALSE(step_back_review(r));
  EXPECT_EQ(r.step, 0);
  EXPECT_FALSE(r.crop);
  EXPECT_TRUE(step_back_review(r));
  // Running work is stopped first and the check stays open.
  r.job = ReviewJob{{}, grundlage::new_cancel_flag(), std::chrono::steady_clock::now(), "Aufnahme öffnen"};
  const auto cancel = r.job->cancel;
  // In step 0 without a job this call would close the check, as just above; the running job takes
  // the step back for itself.
  EXPECT_FALSE(step_back_review(r));
  EXPECT_TRUE(cancel->cancelled.load());
  EXPECT_FALSE(r.job);
}

// Collects only standard output and drops the exit status. A command that cannot run yields an
// empty string, which the caller notices when parsing.
std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

TEST(ContrastEdges, AgreeWithCannyOnTheExampleCrop) {
  // The crop's edge lines against an independent Canny edge map of the same PNG. A line stands on the first
  // column (row) of its contrast plateau, up to the offset m before the edge, and lines closer than 4 % of
  // the size merge into the stronger one. So: each line has a Canny line at most m + 1 px after it crossing
  // about as many rows; and at least 90 % of Canny's edge pixels lie on lines that a line stands for.
  TempDir tmp;
  const ImageCrop crop = example_crop();
  const fs::path png = tmp.dir / "ausschnitt.png";
  std::ofstream(png, std::ios::binary)
      .write(reinterpret_cast<const char*>(crop.png->data()), std::streamsize(crop.png->size()));
  // Writes the lines as position:coverage pairs joined by commas, without spaces, so a list stays
  // one shell argument. Positions are stored per mille of the size: 500 on a width of 320 becomes
  // pixel 160.
  auto list = [](const std::vector<LineHint>& hints, std::uint32_t size) {
    std::string out;
    for (const LineHint& h : hints)
      out += (out.empty() ? "" : ",") + std::to_string(h.at * double(size) / 1000.0) + ":" +
             std::to_string(h.coverage);
    return out;
  };
  // An empty list would become an empty argument and shift all those after it, so both directions
  // must have lines before the script is called.
  ASSERT_FALSE(crop.edges.vertical.empty());
  ASSERT_FALSE(crop.edges.horizontal.empty());
  const std::uint32_t w = crop.image.width, h = crop.image.height;
  // The Canny pixel sits on the edge's brighter side: from the line 0 to m + 1 px on, plus half a per mille.
  const double qx = 0.5 * w / 1000, qy = 0.5 * h / 1000;
  // Integer division gives the offset m, capped at 5. For a width of 520, m is 2 and qx 0.26, so a
  // Canny column may lie up to 3.26 px after the line.
  const double mx = std::min(w / 260, 5u) + 1.0 + qx, my = std::min(h / 260, 5u) + 1.0 + qy;
  // Passed inside double quotes on the command line, so the Python code must keep to single
  // quotes. found() wants, for every line, a column or row in range whose edge share is within 10
  // percentage points of the line's coverage; ok marks the edge pixels within 4 % of some line.
  // max(len(x),1) avoids dividing by zero on an empty map.
  const std::string script =
      "import cv2,sys,numpy as n\n"
      "e=cv2.Canny(cv2.imread(sys.argv[1],cv2.IMREAD_GRAYSCALE),50,150)>0\n"
      "H,W=e.shape;y,x=n.nonzero(e)\n"
      "parse=lambda s:[tuple(float(t) for t in p.split(':')) for p in s.split(',')]\n"
      "V,Z=parse(sys.argv[2]),parse(sys.argv[3])\n"
      "found=lambda hist,hints,near,q,size:all(any(-q<=i-a<=near and abs(100*hist[i]/size-c)<=10 for i in "
      "range(len(hist))) for a,c in hints)\n"
      "near=lambda a,hints,d:n.any(n.abs(a[:,None]-n.array([h[0] for h in hints])[None,:])<=d,axis=1)\n"
      "ok=near(x,V,0.04*W)|near(y,Z,0.04*H)\n"
      "print(int(found(e.sum(axis=0),V,float(sys.argv[4]),float(sys.argv[6]),H)),int(found(e.sum(axis=1),Z,"
      "float(sys.argv[5]),float(sys.argv[7]),W)),len(x),int(1000*ok.sum()/max(len(x),1)))\n";
  // The order must match sys.argv in the script: 1 the PNG, 2 and 3 the vertical and horizontal
  // lines, 4 and 5 the reach, 6 and 7 the half per mille.
  const std::string out = command_output("/usr/bin/python3 -c \"" + script + "\" " + png.string() + " " +
                                         list(crop.edges.vertical, w) + " " + list(crop.edges.horizontal, h) +
                                         " " + std::to_string(mx) + " " + std::to_string(my) + " " +
                                         std::to_string(qx) + " " + std::to_string(qy));
  std::istringstream in(out);
  int vertical_found = 0, horizontal_found = 0;
  std::size_t pixels = 0, share = 0;
  // Fails if Python, OpenCV or NumPy is not available, because fewer than four numbers are
  // printed; the test is not skipped then.
  ASSERT_TRUE(in >> vertical_found >> horizontal_found >> pixels >> share) << out;
  EXPECT_EQ(vertical_found, 1) << out;
  EXPECT_EQ(horizontal_found, 1) << out;
  // Guards the share below, which would say little if Canny found hardly any edges. The share is
  // per mille, so 900 means 90 %.
  EXPECT_GT(pixels, 1000u);
  EXPECT_GE(share, 900u) << out;
}

}  // namespace
