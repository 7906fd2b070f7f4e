// The base report files of a photo series: their order, the frame list with its decisions and video times,
// the point pairs with taken-out matches, and the series record as it reads back.
#include <gtest/gtest.h>

#include "ortval-plan/src/daten/bildserie/bericht/bericht.hpp"

namespace {
using namespace ortval::bildserie;

// Frame 0 left out by hand, frames 1 to 3 chained by two links of 20 inliers spread over the image.
LoadedSeries series() {
  LoadedSeries l;
  Selection& s = l.selection;
  s.version = 1;
  for (std::uint32_t i = 0; i < 4; ++i) {
    Observation o;
    o.file = std::string(64, static_cast<char>('a' + i));
    o.rgb_sha = std::string(63, '0') + static_cast<char>('0' + i);
    // The original size of 1280 by 960 differs from the 640 by 480 in the quality record, so the
    // 640;480 expected in the frame list tells which of the two is written.
    o.original = {1280, 960};
    o.quality = {{640, 480}, 12.34567, 40, 400 + i, 0.6};
    s.frames.push_back(o);
  }
  s.frames[0].reason = Rejection::manual;
  duzurazoruz::bildfolge::Pair pair;
  pair.candidates = 60;
  pair.coverage = 0.5;
  pair.motion = 9;
  for (std::uint32_t i = 0; i < 20; ++i)
    pair.inliers.push_back({{15.0 + 31 * i, 20.0 + 22 * i}, {18.0 + 31 * i, 21.0 + 22 * i}, i, i, 30, 0.4});
  // With five decimals 15.0000051 is written as 15.00001; cutting off digits would give 15.00000.
  // The change has to come before the links, which copy the pair.
  pair.inliers[0].a = {15.0000051, 20.0};
  // Links count frames from 0, the files from 1, so the link from 1 to 2 appears as 2;3. The 1 in
  // the first link's last field takes out its second match, which therefore reads "nein" in row 2.
  s.links = {{1, 2, pair, {{1}}}, {2, 3, pair, {}}};
  return l;
}

// A last line without CR LF fails the test and is dropped from the result; empty text gives an
// empty list.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

TEST(SeriesReport, BaseFilesOfASeriesWithoutReconstruction) {
  auto report = write_series_report(series());
  ASSERT_TRUE(report) << report.error().text;
  ASSERT_EQ(report->size(), 3u);
  EXPECT_EQ((*report)[0].name, "Bildfolge.json");
  EXPECT_EQ((*report)[1].name, "Auswahl.csv");
  EXPECT_EQ((*report)[2].name, "Punktpaare.csv");

  const auto frames = lines((*report)[1].bytes);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0], "Nr;Quelle_SHA256;Zeit_ms;Breite;Hoehe;Merkmale;Schaerfe;Entscheidung");
  // Without a video time the third field stays empty, hence the two semicolons after the hash.
  EXPECT_EQ(frames[1], "1;" + std::string(64, 'a') + ";;640;480;400;12.3457;Abgewählt");
  EXPECT_EQ(frames[2], "2;" + std::string(64, 'b') + ";;640;480;401;12.3457;Verwendet");

  const auto pairs = lines((*report)[2].bytes);
  // One header plus 2 links of 20 matches: the match taken out keeps its row.
  ASSERT_EQ(pairs.size(), 41u);
  EXPECT_EQ(pairs[0], "Bild_A;Bild_B;Punkt;Ax_px;Ay_px;Bx_px;By_px;Abweichung_px;Verwendet");
  EXPECT_EQ(pairs[1], "2;3;1;15.00001;20.00000;18.00000;21.00000;0.400000;ja");
  EXPECT_EQ(pairs[2], "2;3;2;46.00000;42.00000;49.00000;43.00000;0.400000;nein");
  // Rows 1 to 20 belong to the first link; the point number starts again at 1 for the second.
  EXPECT_EQ(pairs[21].substr(0, 9), "3;4;1;15.");

  auto back = grundlage::json::read<Selection>((*report)[0].bytes);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, series().selection);
  EXPECT_NE((*report)[0].bytes.find("\n  \"version\": 1"), std::string::npos);
}

TEST(SeriesReport, VideoTimesAndDecisionTextsAndRefusal) {
  LoadedSeries l = series();
  l.selection.clip = Clip{0, 2};
  for (std::size_t i = 0; i < l.selection.frames.size(); ++i) {
    l.selection.frames[i].time_ms = 500 * i;  // a video section: one source file at two frames a second
    l.selection.frames[i].file = std::string(64, 'a');
  }
  auto report = write_series_report(l);
  ASSERT_TRUE(report) << report.error().text;
  // Row 3 is frame 2, at 2 · 500 = 1000 ms. "3;" and the 64 hash characters fill positions 0 to
  // 65, so the separator before the time stands at 66.
  EXPECT_EQ(lines((*report)[1].bytes)[3].substr(66, 6), ";1000;");

  const std::pair<std::optional<Rejection>, std::string_view> texts[] = {
      {std::nullopt, "Verwendet"},
      {Rejection::manual, "Abgewählt"},
      {Rejection::blur, "Unscharf"},
      {Rejection::contrast, "Kontrast fehlt"},
      {Rejection::few, "Zu wenig Merkmale"},
      {Rejection::same, "Doppelbild"},
      {Rejection::overlap, "Zu wenig Überlappung"}};
  for (const auto& [reason, text] : texts) EXPECT_EQ(frame_decision_text(reason), text);

  // A series that fails its checks gives their message and no files.
  LoadedSeries broken = series();
  broken.selection.links.pop_back();
  // The remaining link now runs from frame 1 to frame 3 and passes over frame 2, which has no
  // rejection reason yet belongs to no link.
  broken.selection.links[0].right = 3;
  const auto checked = check_series_selection(broken.selection);
  ASSERT_FALSE(checked);
  auto refused = write_series_report(broken);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, checked.error().text);
}

}  // namespace
