// The check view before adoption (new or updated series, counts, left-out images and pairs, what an update
// drops, the size of the originals still to copy) and the lens page with the project's active profile.
#include <gtest/gtest.h>

#include <algorithm>

#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/karte/tafel.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/optik.hpp"
#include "ortval-plan/src/fenster/tafeln/bildserie/dialog/pruefung.hpp"

namespace {
using namespace ortval::bildserie;
using Tone = CheckLine::Tone;

// Eight video frames, frame 6 (number 07) blurred, one link of 30 pairs between frames 0 and 1.
SeriesWindow window() {
  SeriesWindow w;
  LoadedSeries l;
  Selection& s = l.selection;
  // The clip is set because its start takes part in recognising a stored series: the update test
  // below moves it to 4 and gets a new series instead of an update.
  s.clip = Clip{0, 2};
  for (std::uint64_t i = 0; i < 8; ++i) {
    Observation o;
    o.file = std::string(64, 'a');
    o.time_ms = 500 * i;
    o.original = {1280, 720};
    o.quality.size = {960, 540};
    s.frames.push_back(o);
  }
  s.frames[6].reason = Rejection::blur;
  // At 500 ms per frame, frame 6 would stand at 3000 ms. It gets 3500 ms here, the same time as
  // frame 7, so its label reads "3,5 s".
  s.frames[6].time_ms = 3500;
  duzurazoruz::bildfolge::Pair pair;
  // Thirty default matches are enough, since the check lines tested here depend on how many there
  // are and on their positions, not on their coordinates.
  pair.inliers.resize(30);
  s.links = {{0, 1, pair, {}}};
  video::CheckedOriginal video;
  video.fingerprint = std::string(64, 'a');
  // 3 × 1048576 + 524288 bytes is exactly 3.5 MiB, which the last check line shows as "3,50 MiB".
  video.capture.bytes = 3 * 1048576 + 524288;
  l.originals = {video, video};  // one file read for every frame counts once
  w.open_series = std::move(l);
  return w;
}

// Text and tone must both match exactly, while the size is ignored. Tests that also care about the
// size compare a whole CheckLine instead.
bool has(const std::vector<CheckLine>& lines, const std::string& text, Tone tone) {
  for (const auto& l : lines)
    if (l.text == text && l.tone == tone) return true;
  return false;
}

TEST(SeriesCheckView, NewSeriesLines) {
  SeriesWindow w = window();
  auto lines = series_check_lines(w, {});
  // The fixed indexes and back() below need a filled list, so a short one has to end the test
  // here.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, "Bildfolge prüfen");
  EXPECT_EQ(lines[1].text, "Eine neue Bildfolge wird mit dem Projekt verknüpft.");
  EXPECT_EQ(lines[2].text, "7 von 8 Bildern · 1 Übergang · 30 Punktpaare");
  EXPECT_TRUE(has(lines, "Kein Punktpaar manuell verworfen. Kameraprofil · offen", Tone::grey));
  // Left-out images are named by their number from 1 with two digits, so index 6 becomes "07".
  EXPECT_TRUE(has(lines, "07 · 3,5 s · Unscharf", Tone::grey));
  EXPECT_TRUE(has(lines, "Bild 1 → 2    30 aktive Paare", Tone::grey));
  // Only the first 45 bytes are compared, up to "Date"; the rest of the sentence may change
  // without touching this test.
  EXPECT_EQ(lines.back().text.substr(0, 45), "3,50 MiB neue Originaldateien im lokalen Date");

  // 12 removed pairs are all listed, the 13th gives " …"; an original the project holds is not copied again.
  auto& link = w.open_series->selection.links[0];
  // Removed positions count from 0 but are shown from 1, so 0 to 11 appear as "1, 2, … 12" and 30
  // − 12 leaves 18 active pairs.
  for (std::uint64_t p = 0; p < 12; ++p) link.removed.positions.insert(p);
  auto study = std::make_shared<ortval::aufnahme::Study>();
  // The study holds the same fingerprint as both originals of the window, so nothing is left to
  // copy and the size falls from 3,50 to 0,00.
  study->hashes["c"] = std::string(64, 'a');
  lines = series_check_lines(w, {study});
  EXPECT_TRUE(has(lines,
                  "Bild 1 → 2    18 aktive Paare · verworfene Nr. 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12",
                  Tone::grey));
  EXPECT_TRUE(has(lines, "12 Punktpaare manuell verworfen. Kameraprofil · offen", Tone::grey));
  EXPECT_EQ(lines.back().text.substr(0, 4), "0,00");
  // Position 20 is the thirteenth removed pair. It lowers the active count to 17, but its number
  // 21 stays hidden behind the " …".
  link.removed.positions.insert(20);
  lines = series_check_lines(w, {});
  EXPECT_TRUE(has(lines,
                  "Bild 1 → 2    17 aktive Paare · verworfene Nr. 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 …",
                  Tone::grey));
  // Without an open series the list is empty, so a caller has to test for that before reading the
  // first or last line.
  EXPECT_TRUE(series_check_lines(SeriesWindow{}, {}).empty());
}

TEST(SeriesCheckView, UpdateOfAStoredSeriesAndWhatItDrops) {
  SeriesWindow w = window();
  // The stored state is a copy of the open one, so both agree in clip and files and count as the
  // same series. The changes below touch only the copy.
  Selection stored = w.open_series->selection;
  // Two removed pairs leave 30 − 2 = 28 in the stored state, the number in the "Bisher" line,
  // while the open draft still has all 30.
  stored.links[0].removed.positions = {0, 1};
  Reconstruction r;
  // Only the number of poses and points matters here: they return as "3 Kameras und 2 Punkte" in
  // the line about the lost depth.
  r.model.poses.resize(3);
  r.model.points.resize(2);
  r.measures = {{{0, 1}, Purpose::scale, true, false, 2500.5, 1.5, "Band"}};
  r.surface = Recipe{};
  // The open draft has no depth of its own, so everything the stored one carries is reported in
  // red: the depth map, the measured distance and the camera path.
  stored.depth = r;
  w.saved_series = {std::make_shared<const Selection>(stored)};
  auto lines = series_check_lines(w, {});
  EXPECT_EQ(lines[1].text, "Dieselbe Bildfolge wird mit den folgenden Zuordnungen aktualisiert.");
  EXPECT_TRUE(has(lines, "Bisher 7 Bilder und 28 Punktpaare", Tone::grey));
  EXPECT_TRUE(has(lines, "Die bisherige Tiefenkarte wird ersetzt oder entfällt.", Tone::red));
  EXPECT_TRUE(has(lines, "Entfällt im Feldbuch · Band · 0–1 · 2500,5 mm", Tone::red));
  EXPECT_TRUE(has(lines, "Die bisherige Raumtiefe entfällt. Bisher 3 Kameras und 2 Punkte.", Tone::red));

  // Another video start makes it a new series.
  w.open_series->selection.clip->start = 4;
  // The stored series is still in the window, so the moved start alone turns the sentence from an
  // update into a new series.
  EXPECT_EQ(series_check_lines(w, {})[1].text, "Eine neue Bildfolge wird mit dem Projekt verknüpft.");
}

// Three cameras seeing three points on a line, a scaling distance over 1.5 units and a control over one.
TEST(SeriesCheckView, ScaleStatusAndDistanceLines) {
  namespace raumlage = duzurazoruz::raumlage;
  SeriesWindow w = window();
  Reconstruction r;
  r.version = 1;
  r.source = std::string(64, 'e');
  // The camera centres lie at x = 0, 0.5 and 1.0, each with a different image number.
  for (std::uint32_t i = 0; i < 3; ++i) r.model.poses.push_back({{{500, 500}, i + 1}, {0.5 * i, 0, 0}, {}});
  for (double x : {0.0, 0.5, 1.5}) {
    raumlage::Track t{{}, {x, 0, 2}, 12, 0.4};
    // Each point is seen by all three cameras.
    for (std::uint64_t c = 0; c < 3; ++c) t.views.push_back({c, {}, 0.4});
    r.model.points.push_back(t);
  }
  // The point numbers count from 1. Points 1 and 3 lie 1.5 units apart, so 3000 mm gives 2000 mm
  // per unit; points 2 and 3 lie 1 unit apart and are therefore computed as 2000 mm against the
  // 2000.5 mm measured.
  r.measures = {{{1, 3}, Purpose::scale, true, false, 3000, 1, "Laser 1"},
                {{2, 3}, Purpose::building, false, false, 2000.5, 1, "Band EG"}};
  w.open_series->selection.depth = r;
  // The check lines read the scale from this state rather than working it out from the depth, so
  // it has to be derived after the depth is set.
  w.measure_state = measure_state_of(*w.open_series);
  ASSERT_TRUE(w.measure_state.scale);
  EXPECT_TRUE(w.measure_state.history->empty());  // nothing refined or adjusted yet

  auto lines = series_check_lines(w, {});
  EXPECT_TRUE(has(lines, "Basis 2000,00 mm · 1 zur Skalierung · 1 von 1 Kontrollen im Ziel", Tone::teal));
  // With an empty history there is no stage to compare, so no table line may appear.
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const CheckLine& l) {
    return l.table == CheckLine::Table::comparison;
  }));
  // Start and end of the control line are tested separately, which leaves the text between them
  // open.
  const auto control = std::find_if(lines.begin(), lines.end(), [](const CheckLine& l) {
    return l.text.rfind("Kontrolle Gebäude · 2–3 · 2000,5 mm · ", 0) == 0;
  });
  ASSERT_NE(control, lines.end());
  // Computed minus measured is 2000.0 − 2000.5 = −0.5 mm, so the sign tells that the model is
  // shorter than the tape.
  EXPECT_TRUE(control->text.ends_with(" · -0,5 mm · Band EG")) << control->text;
  EXPECT_EQ(control->size, 13);
  // An end seen too poorly adds the red request to check the ends on site.
  w.measure_state.scale->rows[1].sight = "Nur zwei Bilder";
  lines = series_check_lines(w, {});
  const auto noted = std::find_if(lines.begin(), lines.end(), [](const CheckLine& l) {
    return l.text.rfind("Kontrolle Gebäude · 2–3", 0) == 0;
  });
  ASSERT_NE(noted, lines.end());
  // The request is expected directly after its control line, so that line must not be the last
  // one.
  ASSERT_NE(noted + 1, lines.end());
  EXPECT_EQ(noted[1], (CheckLine{"Nur zwei Bilder · Endpunkte vor Ort prüfen.", Tone::red, 12}));

  // With a control history its table stands right before the status line.
  w.measure_state.history =
      std::vector<ControlStage>{{"Ausgangslage", 0.4, 1, 1, ControlStage::State::evaluated, {}, 0.5}};
  lines = series_check_lines(w, {});
  const auto table = std::find_if(
      lines.begin(), lines.end(), [](const CheckLine& l) { return l.table == CheckLine::Table::comparison; });
  ASSERT_NE(table, lines.end());
  ASSERT_NE(table + 1, lines.end());
  EXPECT_EQ((table + 1)->text.rfind("Basis 2000,00 mm", 0), 0u);

  // A depth map is named by its caption in teal before the note that it is kept.
  Recipe map;
  // The pivot counts from 0 and the caption from 1, so pivot 1 is named "Bild 2". Step, points and
  // total return as "Raster 4 px" and "10 von 20".
  map.pivot = 1;
  map.step = 4;
  map.total = 20;
  map.points = 10;
  w.open_series->selection.depth->surface = map;
  lines = series_check_lines(w, {});
  const auto note = std::find_if(lines.begin(), lines.end(), [](const CheckLine& l) {
    return l.text.rfind("Raster, Ergebnisprüfsumme und Kamerabezug werden gesichert.", 0) == 0;
  });
  ASSERT_NE(note, lines.end());
  // note[-1] reads the line before the note, which exists only if the note is not the first line.
  ASSERT_NE(note, lines.begin());
  EXPECT_EQ(note[-1], (CheckLine{format_depth_map_caption(map, w.open_series->selection), Tone::teal, 13}));
  // The comparison above uses the same formatter as the view and would follow a change of it; this
  // one pins the wording itself.
  EXPECT_EQ(note[-1].text.rfind("Bild 2 · Raster 4 px · 10 von 20 Stellen belegt", 0), 0u) << note[-1].text;
}

TEST(SeriesLensPage, ActiveProfileCheckedAgainstUsedImages) {
  using ortval::kamera::ProfileOrigin;
  SeriesWindow w = window();
  // Both sizes come from window(): 1280 × 720 is the original of a frame and 960 × 540 the size
  // its quality was measured at.
  const std::string size_line = "Erste Ansicht · 1280 × 720 px   Abgleich · 960 × 540 px";
  ortval::kamera::Catalog cameras;
  auto page = lens_page(w, cameras);
  EXPECT_EQ(page.lines[1].text, "Kein Kameraprofil zugeordnet.");
  EXPECT_EQ(page.lines[2].text, size_line);
  EXPECT_EQ(page.lines[3].text.rfind("Unter Aufmaß → Kameraprofil die Optik kalibrieren.", 0), 0u);
  EXPECT_FALSE(page.offered);

  ortval::kamera::Profile p{
      "Handy", {{1280, 720}, 1000, 1000, 640, 360, 0, 0, 0, 0}, ProfileOrigin::manual, {}, {}};
  // An offer needs a matching image size, an origin that fits the evidence and at least one link.
  // The second row has no links: nothing is offered, yet no red reason is expected either.
  const struct {
    std::array<std::uint32_t, 2> size;
    ProfileOrigin origin;
    bool links;
    const char* failure;
  } cases[] = {
      {{1280, 720}, ProfileOrigin::manual, true, nullptr},
      {{1280, 720}, ProfileOrigin::manual, false, nullptr},
      {{720, 1280},
       ProfileOrigin::manual,
       true,
       "Die Aufnahme hat eine andere Bildgröße als das Kameraprofil."},
      // A profile that claims evidence it does not carry is no lens for the series.
      {{1280, 720}, ProfileOrigin::example, true, "Kameraprofil und Nachweis passen nicht zusammen."},
  };
  for (const auto& c : cases) {
    // A new window for each row keeps the cleared links of one case out of the next.
    SeriesWindow v = window();
    if (!c.links) v.open_series->selection.links.clear();
    p.lens.size = c.size;
    p.origin = c.origin;
    cameras.items = {p};
    page = lens_page(v, cameras);
    EXPECT_EQ(page.lines[3].text, "Aktives Profil · Handy");
    EXPECT_EQ(page.offered != nullptr, !c.failure && c.links) << c.size[0] << c.links;
    // For rows without a failure this looks for an empty red line and expects none, so it does not
    // rule out other red text.
    EXPECT_EQ(has(page.lines, c.failure ? c.failure : "", Tone::red), c.failure != nullptr);
  }

  // Assigning drops the camera path; releasing takes lens and label away again.
  p = cameras.items[0] = ortval::kamera::Profile{
      "Handy", {{1280, 720}, 1000, 1000, 640, 360, 0, 0, 0, 0}, ProfileOrigin::manual, {}, {}};
  // Old state is planted here so that the assignment has something to clear: a camera path, a
  // notice, a picked cell and a zoom of 3.
  w.open_series->selection.depth = Reconstruction{};
  w.series_notice = "alt";
  w.depth_view.picked = 7;  // the map of the old camera path goes with it
  w.depth_view.zoom = 3;
  // The offer is a pointer and is null when the profile does not fit, so it may be followed here
  // only because size, origin and links all match again.
  assign_profile_lens(w, *lens_page(w, cameras).offered);
  EXPECT_FALSE(w.open_series->selection.depth);
  EXPECT_FALSE(w.depth_view.picked);
  EXPECT_EQ(w.depth_view.zoom, 1.f);
  EXPECT_EQ(w.open_series->selection.lens, p.lens);
  EXPECT_EQ(w.open_series->selection.profile, "Handy");
  EXPECT_TRUE(w.draft_changed);
  EXPECT_TRUE(w.series_notice.empty());
  page = lens_page(w, cameras);
  EXPECT_EQ(page.lines[1].text, "Handy");
  EXPECT_TRUE(page.release);
  // The assignment has already cleared the pick, so it is set again to show that releasing clears
  // it too.
  w.depth_view.picked = 7;
  release_series_lens(w);
  EXPECT_FALSE(w.depth_view.picked);
  EXPECT_FALSE(w.open_series->selection.lens);
  EXPECT_FALSE(w.open_series->selection.profile);

  // The example series never offers a profile; a series without used images has no size line.
  w.open_series->selection.example = true;
  page = lens_page(w, cameras);
  EXPECT_EQ(page.lines.back().text,
            "Das Profil mit 700 px Brennweite gehört ausschließlich zu diesem Beispiel.");
  EXPECT_FALSE(page.offered);
  // With every frame rejected there is no used image left to take the sizes from.
  for (auto& f : w.open_series->selection.frames) f.reason = Rejection::manual;
  EXPECT_NE(lens_page(w, cameras).lines[2].text, size_line);
}

TEST(SeriesCameraPathPanel, CountsAndWhatTheComputationNeeds) {
  SeriesWindow w = window();
  // Three removed pairs leave 30 − 3 = 27 assigned points.
  w.open_series->selection.links[0].removed.positions = {0, 1, 2};
  auto panel = camera_path_panel(w);
  EXPECT_EQ(panel.lines[0].text, "Kameraweg und Raumpunkte");
  EXPECT_TRUE(panel.lines[0].semibold);  // a heading
  EXPECT_EQ(panel.lines[0].size, 19);
  EXPECT_EQ(panel.lines[1].text, "7 verbundene Ansichten   ·   1 Bildpaare   ·   27 Punkte zugeordnet");
  EXPECT_FALSE(panel.lens);
  EXPECT_TRUE(has(panel.lines, "Für die Berechnung fehlt ein Kameraprofil.", Tone::red));

  // The lens is set directly, without a profile label, which is why the panel calls the optics
  // "Manuell".
  w.open_series->selection.lens = duzurazoruz::raumlage::Lens{{1280, 720}, 1000, 1000, 640, 360, 0, 0, 0, 0};
  panel = camera_path_panel(w);
  EXPECT_TRUE(panel.lens);
  EXPECT_TRUE(panel.enabled);
  EXPECT_TRUE(has(panel.lines, "Optik   Manuell", Tone::ink));
  // The lens stays in place, so this shows that a lens alone is not enough: the computation also
  // needs a linked pair.
  w.open_series->selection.links.clear();
  EXPECT_FALSE(camera_path_panel(w).enabled);
}

}  // namespace
