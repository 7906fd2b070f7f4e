// Loading a photo series as a user does: photos or a video of the box room chosen, read, analysed, judged
// and chained; the refusals of the choice; the working size of large photos.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/bildserie/beispiel.hpp"
#include "ortval-plan/src/daten/bildserie/laden.hpp"
#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"
#include "ortval-plan/tests/daten/bildserie/media_support.hpp"

namespace {
using namespace ortval::bildserie;
using ortval::testing::fresh_folder;

// value() takes the success for granted, so paths with unusable names do not belong here. The
// files need not exist: the refusal cases below pass paths such as /f/a.mp4 and still expect their
// message from load_series_images.
std::vector<video::MediaSource> sources(const std::vector<std::string>& paths) {
  return video::collect_media_sources(paths).value();
}

TEST(SeriesLoading, PhotosBecomeAMatchedSeries) {
  const std::string folder = fresh_folder("bild-laden");
  std::vector<std::string> png = ortval::testing::write_room_photos(folder, 5, "png");
  // Both calls render the same camera views, so png[i] and jpg[i] show the same picture and can
  // stand in for each other in a series.
  const std::vector<std::string> jpg = ortval::testing::write_room_photos(folder, 5, "jpg");
  // Views 0, 0 again, 1, 2 as JPEG, 3, 4: the repeated photo is "Same" without being matched.
  const std::vector<std::string> chosen{png[0], png[0], png[1], jpg[2], png[3], png[4]};
  const auto flag = grundlage::new_cancel_flag();
  // Start 0 and rate 0 describe no usable video section, yet photos load with them.
  auto loaded = load_series_images(sources(chosen), 0, 0, false, flag);
  ASSERT_TRUE(loaded) << loaded.error().text;
  const Selection& s = loaded->selection;
  ASSERT_EQ(s.frames.size(), 6u);
  EXPECT_EQ(s.frames[1].reason, Rejection::same);
  EXPECT_EQ(s.frames[0].rgb_sha, s.frames[1].rgb_sha);
  EXPECT_EQ(loaded->images[0].analysis, loaded->images[1].analysis);
  // Six frames less the repeat leave 0, 2, 3, 4 and 5, and five frames in a row make four links.
  // The first link therefore runs from 0 to 2, past the repeat at 1.
  ASSERT_EQ(s.links.size(), 4u);
  EXPECT_EQ(s.links[0].left, 0u);
  EXPECT_EQ(s.links[0].right, 2u);
  EXPECT_EQ(s.frames[3].original, (std::array<std::uint32_t, 2>{800, 600}));
  EXPECT_EQ(s.frames[3].quality.size, (std::array<std::uint32_t, 2>{800, 600}));
  EXPECT_FALSE(s.frames[0].time_ms);
  // The repeated photo keeps an original of its own: there is one per chosen file, not one per
  // distinct content.
  EXPECT_EQ(loaded->originals.size(), 6u);
  EXPECT_EQ(s.frames[0].file, loaded->originals[0].fingerprint);
  EXPECT_EQ(flag->done.load(), 6u);  // the matching counts frames
  EXPECT_EQ(flag->total.load(), 6u);
  const auto checked = check_series_selection(s);
  EXPECT_TRUE(checked) << checked.error().text;

  // Leaving a frame out by hand chains around it; matching again with no exclusions gives the same series.
  const Selection before = s;
  // s refers to loaded->selection, which this call rewrites, so before has to be a copy. Without
  // frame 3 the chain is 0-2, 2-4, 4-5: three links, the second ending at 4.
  ASSERT_TRUE(match_series_frames(*loaded, {3}, flag));
  EXPECT_EQ(loaded->selection.frames[3].reason, Rejection::manual);
  EXPECT_EQ(loaded->selection.links.size(), 3u);
  EXPECT_EQ(loaded->selection.links[1].right, 4u);
  ASSERT_TRUE(match_series_frames(*loaded, {}, flag));
  // Compares the whole selection, so a manual exclusion may leave no trace once it is taken back.
  EXPECT_EQ(loaded->selection, before);

  // A lens that no longer fits the accepted frames goes with its profile.
  loaded->selection.lens = duzurazoruz::raumlage::Lens{{640, 480}, 500, 500, 320, 240, 0, 0, 0, 0};
  // The lens is made for 640 x 480 while the accepted frames are 800 x 600. Matching has to drop
  // the profile name together with the lens, or the name would stand for a lens that is gone.
  loaded->selection.profile = "Tele";
  ASSERT_TRUE(match_series_frames(*loaded, {}, flag));
  EXPECT_FALSE(loaded->selection.lens);
  EXPECT_FALSE(loaded->selection.profile);

  // The flag is set before the call, so the result does not depend on timing.
  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  EXPECT_EQ(load_series_images(sources(chosen), 0, 0, false, stopped).error().text,
            grundlage::kCancelledText);
}

TEST(SeriesLoading, TheChoiceIsChecked) {
  const auto flag = grundlage::new_cancel_flag();
  const std::string folder = fresh_folder("bild-wahl");
  const std::vector<std::string> png = ortval::testing::write_room_photos(folder, 2, "png");
  const std::string two = "Eine Folge aus mindestens zwei Fotos oder genau ein Video wählen.";
  struct Case {
    std::vector<std::string> paths;
    std::string message;
  };
  // The cases cover both ends of the count (0 and 61), a single photo, two videos, a video mixed
  // with a photo in either order, and an extension that is neither. The /f/ paths name no files
  // made here, so these refusals must not depend on reading them.
  const Case cases[] = {
      {{}, "Bis zu 60 Fotos oder ein Video wählen."},
      {std::vector<std::string>(61, png[0]), "Bis zu 60 Fotos oder ein Video wählen."},
      {{png[0]}, two},
      {{"/f/a.mp4", "/f/b.mp4"}, two},
      {{"/f/a.mov", png[0]}, two},
      {{png[0], "/f/b.mp4"}, two},
      {{png[0], "/f/scan.tif"}, "Format der Aufnahme prüfen."},
  };
  // Start 0 and rate 1 form a valid section, so each message comes from the choice of files alone.
  for (const Case& c : cases)
    EXPECT_EQ(load_series_images(sources(c.paths), 0, 1, false, flag).error().text, c.message)
        << c.paths.size();
}

TEST(SeriesLoading, VideoSectionFramesCarryTheirTimes) {
  const std::string folder = fresh_folder("bild-video-serie");
  for (int c = 0; c < 10; ++c) ortval::testing::write_view_pgm(folder, c);
  ortval::testing::run("ffmpeg -y -framerate 1 -i " + folder +
                       "/view%02d.pgm -c:v libx264 -pix_fmt yuv420p -r 10 " + folder + "/Rundgang.mp4");
  const auto flag = grundlage::new_cancel_flag();
  // Starting at 3 s leaves 7 s of the 10 s video, about seven frames at one a second. The checks
  // below ask for at least six, so they do not hang on the exact last frame.
  auto loaded = load_series_images(sources({folder + "/Rundgang.mp4"}), 3, 1, false, flag);
  ASSERT_TRUE(loaded) << loaded.error().text;
  const Selection& s = loaded->selection;
  ASSERT_EQ(s.clip, (Clip{3, 1}));
  ASSERT_GE(s.frames.size(), 6u);
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    // Times count from the start of the video, not of the section: frame 2 lies at 3000 + 2000 =
    // 5000 ms.
    EXPECT_EQ(s.frames[i].time_ms, 3000 + 1000 * i);
    // All frames of a video share one original, unlike photos, which have one each.
    EXPECT_EQ(s.frames[i].file, loaded->originals[0].fingerprint);
    EXPECT_EQ(s.frames[i].original, (std::array<std::uint32_t, 2>{800, 600}));
  }
  // Six accepted frames would give five links; asking for four leaves room for one frame to be
  // rejected.
  EXPECT_GE(s.links.size(), 4u);
  const auto checked = check_series_selection(s);
  EXPECT_TRUE(checked) << checked.error().text;
}

TEST(SeriesLoading, WorkingSizeAndGrey) {
  // Red rises by one every 16 columns, from 0 to 3999 / 16 = 249, so it fits a byte without
  // wrapping.
  video::Picture big{4000, 3000, std::vector<std::uint8_t>(std::size_t{4000} * 3000 * 3)};
  for (std::size_t i = 0; i < big.rgb.size(); i += 3)
    big.rgb[i] = static_cast<std::uint8_t>((i / 3) % 4000 / 16);
  // The longer side sets the scale: 960 / 4000 = 0.24, and 3000 · 0.24 = 720.
  const video::Picture small = fit_working_size(big);
  EXPECT_EQ(small.width, 960u);
  EXPECT_EQ(small.height, 720u);
  // Column 480 of 960 corresponds to column 2000 of 4000, where the ramp is at 125. The tolerance
  // allows for averaging and rounding.
  EXPECT_NEAR(small.rgb[(100 * 960 + 480) * 3], 2000.0 / 16, 1.5);  // a ramp stays a ramp
  const video::Picture tall =
      fit_working_size({1001, 3000, std::vector<std::uint8_t>(std::size_t{1001} * 3000 * 3, 9)});
  EXPECT_EQ(tall.width, 320u);  // 1001 · 0.32 = 320.32
  EXPECT_EQ(tall.height, 960u);
  EXPECT_EQ(tall.rgb[12345], 9);
  // The second argument is the number of bytes per pixel. The weights 77, 150 and 29 add up to
  // 256, so white stays 255: (256·255 + 128) / 256 = 255.5, cut to 255.
  EXPECT_EQ(rgb_to_grey(std::vector<std::uint8_t>{255, 255, 255, 0, 10, 20, 30, 40}, 4),
            (std::vector<std::uint8_t>{255, 18}));  // (77·10 + 150·20 + 29·30 + 128) / 256, alpha unused
}

}  // namespace

// The built-in example: nine inputs from seven program pictures, of which the repeats are "Same" and the
// blurred view "Blur"; the six others chain into five links strong enough for the photo-series checks.
TEST(SeriesLoading, TheExampleSeriesChainsSixViews) {
  const auto& pictures = example_pictures();
  ASSERT_EQ(pictures.size(), 7u);
  EXPECT_EQ(pictures[0].name, "Fassade-1.png");
  EXPECT_EQ(pictures[6].name, "Unscharf.png");
  auto loaded = load_example_series(grundlage::new_cancel_flag());
  ASSERT_TRUE(loaded) << loaded.error().text;
  const Selection& s = loaded->selection;
  ASSERT_EQ(s.frames.size(), 9u);
  std::vector<std::optional<Rejection>> reasons;
  for (const Observation& o : s.frames) reasons.push_back(o.reason);
  // Order matters here, one entry per input. The accepted inputs are 0, 2, 4, 5, 7 and 8, which
  // gives the five links checked below.
  const std::vector<std::optional<Rejection>> expected{std::nullopt,
                                                       Rejection::same,
                                                       std::nullopt,
                                                       Rejection::blur,
                                                       std::nullopt,
                                                       std::nullopt,
                                                       Rejection::same,
                                                       std::nullopt,
                                                       std::nullopt};
  EXPECT_EQ(reasons, expected);
  ASSERT_EQ(s.links.size(), 5u);
  for (const Link& l : s.links) EXPECT_GE(l.pair.inliers.size(), 40u) << l.left << "-" << l.right;
  EXPECT_TRUE(s.example);
  EXPECT_EQ(s.frames[0].original, (std::array<std::uint32_t, 2>{800, 540}));
  // The example brings its own lens and profile, and both must survive the matching, which drops a
  // lens that does not fit the frames.
  EXPECT_EQ(s.profile, "Fassade · synthetische Kamera");
  ASSERT_TRUE(s.lens);
  EXPECT_EQ(s.lens->fx, 700);
  const auto checked = check_series_selection(s);
  EXPECT_TRUE(checked) << checked.error().text;
  // Held by the program: a second load gives the same series.
  auto again = load_example_series(grundlage::new_cancel_flag());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->selection, s);
}

namespace {

// The project media page opens for any stored original; only photos and videos are listed on it.
TEST(SeriesLoading, StoredOriginalsOfTheProject) {
  using ortval::aufnahme::Capture;
  using ortval::aufnahme::Study;
  // Builds a study from pairs of extension and "original is stored". Only a stored capture gets an
  // entry in hashes. The size is read before push_back, so ids run c0, c1 and so on, and each
  // made-up hash repeats a different letter.
  auto study = [](std::vector<std::pair<std::string, bool>> captures) {
    auto s = std::make_shared<Study>();
    for (const auto& [ext, stored] : captures) {
      Capture c;
      c.id = "c" + std::to_string(s->data.captures.size());
      c.name = "Aufnahme." + ext;
      c.ext = ext;
      if (stored) s->hashes[c.id] = std::string(64, char('a' + s->data.captures.size()));
      s->data.captures.push_back(c);
    }
    return std::shared_ptr<const Study>(std::move(s));
  };
  // holds and listed differ on purpose: a stored scan is enough to open the page but is not listed
  // on it. The last case leaves the first study null, so the captures of the second must be found
  // without it.
  struct Case {
    const char* what;
    ortval::aufnahme::Media media;
    bool holds;
    std::size_t listed;
  } cases[] = {
      {"no capture state", {}, false, 0},
      {"a capture whose original was never stored", {study({{"jpg", false}})}, false, 0},
      {"a stored scan only", {study({{"las", true}})}, true, 0},
      {"a stored photo and a stored scan", {nullptr, study({{"jpg", true}, {"e57", true}})}, true, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holds_stored_originals(c.media), c.holds) << c.what;
    EXPECT_EQ(project_series_media(c.media).size(), c.listed) << c.what;
  }
}

}  // namespace
