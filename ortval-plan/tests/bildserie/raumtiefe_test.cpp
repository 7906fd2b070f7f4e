// The photo series chain without a window: rendered photos of the box room loaded and matched, the camera
// path solved against the rendering cameras, refined, adjusted and taken back, a tampered reconstruction
// refused, the depth map of one frame against the rendered depth, and the report files of its stored map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "ortval-plan/src/bildserie_dialog_raumtiefe/schritte.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/bildserie/oberflaeche/bericht/bericht.hpp"
#include "ortval-plan/src/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/bildserie/spur/spur.hpp"
#include "ortval-plan/tests/bildserie/media_support.hpp"

namespace {
using namespace ortval::bildserie;
namespace raumlage = duzurazoruz::raumlage;
namespace vec = duzurazoruz::raumlage::vec;
using ortval::testing::kRoomLens;
using ortval::testing::room_camera;

// Views are indexed 0 to 5 here, while stored frame numbers run from 1 to 6. As an index, the
// constant itself is the first one out of range.
constexpr int kViews = 6;

// Loading runs once, on the first call, and all tests share the result by const reference; a test
// that changes something works on its own copy. The state stays unsolved, which the tests for
// refused steps rely on.
const SeriesState& loaded_room() {
  static const SeriesState state = [] {
    const std::string folder = ortval::testing::fresh_folder("bild-raumtiefe");
    const auto paths = ortval::testing::write_room_photos(folder, kViews, "png");
    auto loaded = load_series_images(video::collect_media_sources(paths).value(), 0, 0, false,
                                     grundlage::new_cancel_flag());
    EXPECT_TRUE(loaded) << loaded.error().text;
    // The rendering lens is entered by hand after loading, because solving the camera path is
    // refused without one.
    loaded->selection.lens = kRoomLens;
    loaded->selection.profile = "Testkamera";
    return std::move(*loaded);
  }();
  return state;
}

// The solved series, computed once.
const SeriesState& solved_room() {
  static const SeriesState state = [] {
    // Solving happens on a copy, so `loaded_room` keeps a selection without a reconstruction.
    SeriesState s = loaded_room();
    auto r = compute_camera_path(s, grundlage::new_cancel_flag());
    EXPECT_TRUE(r) << r.error().text;
    s.selection.depth = std::move(*r);
    return s;
  }();
  return state;
}

TEST(SeriesReconstruction, CameraPathMatchesTheRenderingCameras) {
  const SeriesState& s = solved_room();
  ASSERT_TRUE(s.selection.depth);
  // The adjustment goes into a copy: the accuracy checks below use the adjusted model, the
  // verification checks after them the unadjusted `s`.
  SeriesState adjusted = s;
  ASSERT_TRUE(adjust_series(adjusted, false, grundlage::new_cancel_flag()));
  const raumlage::Solution& m = adjusted.selection.depth->model;
  ASSERT_EQ(m.poses.size(), static_cast<std::size_t>(kViews));
  // Photos alone do not fix a scale. The solution is therefore measured in units of the first
  // base, the length of the centre of camera 1, and the true centres are divided by the same
  // length. Nothing else is aligned: rotation and origin are compared as they stand.
  const double unit = vec::norm(raumlage::camera_center(room_camera(1)));
  for (int i = 0; i < kViews; ++i) {
    const auto truth = room_camera(i);
    // This product is the rotation left between solved and true camera, the identity if both
    // agree.
    const raumlage::Mat3 d = vec::mul(m.poses[i].rotation, vec::transpose(truth.rotation));
    // The trace of a rotation is 1 + 2 cos(angle), so a trace of 3 gives acos(1) = 0 degrees.
    // Rounding can lift the cosine slightly above 1, where acos would return NaN and fail the
    // comparison; `min` prevents that.
    EXPECT_LT(std::acos(std::min(1.0, (d[0][0] + d[1][1] + d[2][2] - 1) / 2)) * vec::kDegrees, 0.1) << i;
    const raumlage::Vec3 c = vec::scale(raumlage::camera_center(truth), 1 / unit);
    // The tolerance is absolute up to a distance of one base and relative beyond it: a centre
    // three bases away may be off by 0.015.
    EXPECT_LT(vec::norm(vec::sub(m.poses[i].center, c)), 0.005 * std::max(1.0, vec::norm(c))) << i;
    // The pose at index 2 belongs to frame number 3.
    EXPECT_EQ(m.poses[i].frame.number, static_cast<std::uint32_t>(i + 1));
  }
  EXPECT_TRUE(verify_series_reconstruction(s.selection));
  EXPECT_TRUE(check_series_selection(s.selection));

  // Only the series' inputs count: changing `example` keeps it, one changed digit of the source does not.
  Selection example = s.selection;
  example.example = true;
  EXPECT_TRUE(verify_series_reconstruction(example));
  Selection other = s.selection;
  // The digit becomes 0 unless it already is 0, and 1 in that case, so the stored source differs
  // whatever it held before.
  other.depth->source[3] = other.depth->source[3] == '0' ? '1' : '0';
  EXPECT_EQ(verify_series_reconstruction(other).error().text,
            "Die Bildauswahl weicht vom Stand der Rekonstruktion ab.");
  Selection moved = s.selection;
  // The inputs are untouched here, so the source still matches and the refusal has to come from
  // the geometry. A shift of a millionth of the first base in one coordinate is enough.
  moved.depth->model.poses[2].center[0] += 1e-6;
  const auto tampered = verify_series_reconstruction(moved);
  ASSERT_FALSE(tampered);
  EXPECT_EQ(tampered.error().text,
            "Kamerabahn, Punktbeobachtungen und Bildauswahl passen nicht zusammen. Die Raumtiefe erneut berechnen.");
  Selection no_lens = s.selection;
  no_lens.lens.reset();
  no_lens.profile.reset();
  // With the lens gone the stored source no longer fits the selection. It is computed anew so that
  // the missing lens is reported and not a changed selection.
  no_lens.depth->source = series_source_fingerprint(no_lens).value();
  EXPECT_EQ(verify_series_reconstruction(no_lens).error().text, kNoLensText);
}

TEST(SeriesReconstruction, StepsAndTheirUndoing) {
  // The test changes its own copy; `start` keeps the untouched reconstruction for the comparisons
  // after undoing.
  SeriesState s = solved_room();
  const Reconstruction start = *s.selection.depth;
  const auto flag = grundlage::new_cancel_flag();
  // The flag in the second place selects the direction: false carries the step out, true takes it
  // back. With nothing stored to take back, both steps refuse.
  EXPECT_EQ(refine_series_tracks(s, true, flag).error().text, "Keine verfeinerten Bildspuren vorhanden.");
  EXPECT_EQ(adjust_series(s, true, flag).error().text, "Kein Ausgleich zum Zurücknehmen.");

  // Refinement comes before adjustment, and each is accepted once until it is undone.
  ASSERT_TRUE(refine_series_tracks(s, false, flag));
  ASSERT_TRUE(s.selection.depth->tracking);
  EXPECT_EQ(refine_series_tracks(s, false, flag).error().text, "Die Bildspuren wurden schon verfeinert.");
  EXPECT_TRUE(verify_series_reconstruction(s.selection));
  ASSERT_TRUE(adjust_series(s, false, flag));
  ASSERT_TRUE(s.selection.depth->adjustment);
  const auto verified = verify_series_reconstruction(s.selection);
  EXPECT_TRUE(verified) << verified.error().text;
  EXPECT_EQ(adjust_series(s, false, flag).error().text, "Die Bildfolge wurde bereits ausgeglichen.");
  // Steps are undone in reverse order. The refinement cannot be withdrawn while an adjustment
  // stands on top of it.
  EXPECT_EQ(refine_series_tracks(s, true, flag).error().text, "Zuerst den gemeinsamen Ausgleich lösen.");
  ASSERT_TRUE(adjust_series(s, true, flag));
  EXPECT_FALSE(s.selection.depth->adjustment);
  EXPECT_TRUE(s.selection.depth->tracking);  // the refinement survives the adjustment and its undoing
  ASSERT_TRUE(refine_series_tracks(s, true, flag));
  // Cameras and points are back exactly; sight errors are recomputed from them.
  const raumlage::Solution& back = s.selection.depth->model;
  // Plain equality and no tolerance: after both steps are undone, the cameras must equal the first
  // solution to the last bit.
  EXPECT_EQ(back.poses, start.model.poses);
  // The loop indexes both point lists, so unequal sizes have to stop the test first.
  ASSERT_EQ(back.points.size(), start.model.points.size());
  for (std::size_t i = 0; i < back.points.size(); ++i) EXPECT_EQ(back.points[i].xyz, start.model.points[i].xyz);
  EXPECT_FALSE(s.selection.depth->tracking);
  EXPECT_FALSE(s.selection.depth->adjustment);

  // This state has photos and a lens but no solution, so the first refusal names the geometry; the
  // lens is removed only afterwards for the second one.
  SeriesState blank = loaded_room();
  EXPECT_EQ(refine_series_tracks(blank, false, flag).error().text, "Zuerst die Geometrie berechnen.");
  blank.selection.lens.reset();
  blank.selection.profile.reset();
  EXPECT_EQ(compute_camera_path(blank, flag).error().text, kNoLensText);
  // A flag of its own is cancelled before the step begins, which leaves `flag` usable.
  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  SeriesState copy = solved_room();
  EXPECT_EQ(adjust_series(copy, false, stopped).error().text, grundlage::kCancelledText);
  // A cancelled step must leave the reconstruction as it was, not half adjusted.
  EXPECT_EQ(*copy.selection.depth, start);
  // Index 0 exists and 9 does not; a single absent image makes the whole request fail.
  EXPECT_EQ(collect_frame_images({0, 9}, copy.images).error().text, "Bild fehlt.");
}

// Depth along the camera's axis of the rendered room at a pixel of view `c`, in units of the first base.
double rendered_depth(int c, double u, double v) {
  const auto T = room_camera(c);
  // The pixel is turned into a ray with z = 1 in the camera's frame and rotated into the room by
  // the transposed rotation. Because the ray is not normalised, its parameter is the depth along
  // the camera axis and not the distance to the wall.
  const raumlage::Vec3 d = vec::tmul(T.rotation, {(u - kRoomLens.cx) / kRoomLens.fx, (v - kRoomLens.cy) / kRoomLens.fy, 1});
  const raumlage::Vec3 o = raumlage::camera_center(T);
  // Walls of the box the camera stands in. From inside, a ray can leave only through the wall it
  // heads for on each axis, and the smallest parameter is the wall it meets first. From the
  // origin, direction (1, 0, 1) gives 3 / 1 = 3 for x and 7 / 1 = 7 for z, so the depth is 3.
  const double lo[3] = {-3, -1.8, -1}, hi[3] = {3, 1.8, 7};
  double best = 1e30;
  for (int k = 0; k < 3; ++k) {
    // An axis along which the ray hardly moves is left out, which avoids a division by almost
    // zero.
    if (d[k] > 1e-12) best = std::min(best, (hi[k] - o[k]) / d[k]);
    if (d[k] < -1e-12) best = std::min(best, (lo[k] - o[k]) / d[k]);
  }
  // Divided by the first base, as the solved model is, so that both depths can be compared
  // directly.
  return best / vec::norm(raumlage::camera_center(room_camera(1)));
}

TEST(SeriesDepth, DepthMapOfAFrameAgainstTheRenderedDepth) {
  const SeriesState& s = solved_room();
  const auto flag = grundlage::new_cancel_flag();
  auto work = compute_series_depth(s, 2, 8, false, nullptr, flag);
  ASSERT_TRUE(work) << work.error().text;
  EXPECT_EQ(flag->total.load(), 10'000u);
  // Without the cross-check the count of confirmed points is absent, which is different from a
  // count of zero.
  EXPECT_FALSE(work->recipe.verified);
  EXPECT_EQ(work->recipe.interior, 0u);
  // A step of 8 on 800 x 600 pixels gives 100 x 75 = 7500 cells, gaps included.
  EXPECT_EQ(work->recipe.total, 100u * 75);
  EXPECT_TRUE(check_depth_recipe(s.selection, *s.selection.depth, work->recipe));
  std::vector<double> errors;
  for (std::uint64_t i = 0; i < work->map->cells.size(); ++i) {
    if (!duzurazoruz::dichte::has_depth(work->map->cells[i])) continue;
    const auto c = duzurazoruz::dichte::cell_center(*work->map, i);
    // The error is relative: a depth of 2.02 against a rendered 2.00 counts as 0.01.
    errors.push_back(std::abs(duzurazoruz::dichte::depth_of(work->map->cells[i]) / rendered_depth(2, c[0], c[1]) - 1));
  }
  // More than 7500 / 4 = 1875 cells need a depth. The median of a few cells would prove little,
  // and an empty list has no median to read.
  ASSERT_GT(errors.size(), work->map->cells.size() / 4);
  // Only the middle element has to be in its place, so a full sort is not needed. The median
  // tolerates single wrong cells, for instance at the room's edges, that would spoil a mean. The
  // order of the cells is lost here.
  std::nth_element(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errors.size() / 2), errors.end());
  EXPECT_LT(errors[errors.size() / 2], 0.01);
  const auto text = depth_digest_json(*work->map, work->check, work->interior).value();
  EXPECT_EQ(text.rfind("[{\"version\":1,\"settings\":{\"pivot\":2,\"step\":8},\"lens\":{\"size\":[800,600]", 0), 0u);
  // The last 13 characters are exactly this ending.
  EXPECT_EQ(text.substr(text.size() - 13), "false,false]]");
  // The null between map and interior list stands where the cross-check would be; this run had
  // none.
  EXPECT_NE(text.find("]},null,[false"), std::string::npos);
  const auto start = pick_start_cell(*work);
  ASSERT_TRUE(start);

  // The same inputs give the same digest; the cross-check reuses the map.
  const auto again = compute_series_depth(s, 2, 8, false, nullptr, flag).value();
  EXPECT_EQ(again.recipe, work->recipe);
  auto checked = compute_series_depth(s, 2, 8, true, &*work, flag);
  ASSERT_TRUE(checked) << checked.error().text;
  EXPECT_EQ(flag->total.load(), 20'000u);
  EXPECT_EQ(checked->map, work->map);
  ASSERT_TRUE(checked->recipe.verified);
  // Of the cells with a depth, more than half must be confirmed by the other frames.
  EXPECT_GT(*checked->recipe.verified, work->recipe.points / 2);
  // The map is the same as before, so the new digest shows that the cross-check enters it as well.
  EXPECT_NE(checked->recipe.digest, work->recipe.digest);
  // A map of step 8 cannot serve a request for step 4, even though it is passed in. It is computed
  // again, and the total below is 10'000 higher than after the run that reused the map.
  const auto fresh = compute_series_depth(s, 2, 4, true, &*work, flag);
  ASSERT_TRUE(fresh) << fresh.error().text;
  EXPECT_EQ(flag->total.load(), 30'000u);

  const Selection& sel = s.selection;
  // The highest valid index is 5. The next line keeps a valid index and fails on a step of 3.
  EXPECT_EQ(compute_series_depth(s, kViews, 8, false, nullptr, flag).error().text, "Bild nicht in der Kamerabahn.");
  EXPECT_EQ(compute_series_depth(s, 0, 3, false, nullptr, flag).error().text, "Raster und Bildauswahl prüfen.");
  SeriesState changed = s;
  // Copying the state copies just the pointer to the pixels. The picture itself is duplicated
  // before the change, otherwise `solved_room` would be altered for the tests that follow.
  auto pixels = std::make_shared<video::Picture>(*changed.images[1].rgb);
  // One flipped bit in image 1 blocks the depth of view 0 too, since the whole series is compared
  // with the camera state.
  pixels->rgb[100] ^= 1;
  changed.images[1].rgb = pixels;
  EXPECT_EQ(compute_series_depth(changed, 0, 8, false, nullptr, flag).error().text,
            "Die Bildfolge weicht vom Kamerastand ab.");
  SeriesState unsolved = loaded_room();
  EXPECT_EQ(compute_series_depth(unsolved, 0, 8, false, nullptr, flag).error().text, "Erst die Raumtiefe berechnen.");
  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  EXPECT_EQ(compute_series_depth(s, 0, 8, false, nullptr, stopped).error().text, grundlage::kCancelledText);
  (void)sel;
}

// Counts line endings and not lines: "a\r\nb\r\n" gives 2, and a last line without an ending is
// not counted.
std::size_t line_count(const std::string& text, const char* end) {
  std::size_t n = 0;
  for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1)) ++n;
  return n;
}

TEST(SeriesDepthReport, FilesOfTheStoredMap) {
  SeriesState s = solved_room();
  const auto flag = grundlage::new_cancel_flag();
  // Two results for the same frame and step: `plain` lacks the cross-check, `work` has it and
  // reuses the map of `plain`.
  const auto plain = compute_series_depth(s, 2, 8, false, nullptr, flag).value();
  const auto work = compute_series_depth(s, 2, 8, true, &plain, flag).value();
  // Without a stored map only the base files; a work that is not the stored map is refused.
  EXPECT_EQ(write_depth_report(s, &work).value().size(), 3u);
  // From here on `work` counts as the stored map. `plain` no longer fits although its depths are
  // equal, because its recipe has no confirmed count and another digest.
  s.selection.depth->surface = work.recipe;
  const std::string stale = "Unter Raumtiefe → Flächen die gespeicherte Karte erst nachrechnen.";
  EXPECT_EQ(write_depth_report(s, nullptr).error().text, stale);
  EXPECT_EQ(write_depth_report(s, &plain).error().text, stale);

  const auto files = write_depth_report(s, &work);
  ASSERT_TRUE(files) << files.error().text;
  std::vector<std::string> names;
  for (const auto& f : *files) names.push_back(f.name);
  // The order is part of the check, since the files are picked by index below, from 3 for the map
  // to 8 for the cross-check.
  EXPECT_EQ(names, (std::vector<std::string>{"Bildfolge.json", "Auswahl.csv", "Punktpaare.csv", "Tiefenkarte.json",
                                             "Tiefenkarte.png", "Tiefenpunkte.csv", "Luecken.csv", "Tiefenkarte.txt",
                                             "Gegenprobe.json"}));
  const Recipe& r = work.recipe;
  const auto& points = (*files)[5].bytes;
  // One header line plus one line for each cell with a depth. The gap file lists the remaining
  // cells, so the data lines of both files add up to `total`.
  EXPECT_EQ(line_count(points, "\r\n"), r.points + 1);
  EXPECT_EQ(line_count((*files)[6].bytes, "\r\n"), r.total - r.points + 1);
  // Row 1 of the points: frame 3 is the pivot; the cross-check names its two other frames.
  const std::string first = points.substr(points.find("\r\n") + 2, points.find("\r\n", points.find("\r\n") + 2));
  EXPECT_NE(first.find(";3;"), std::string::npos) << first;
  EXPECT_NE(points.find(";ja;"), std::string::npos);

  const std::string& text = (*files)[7].bytes;
  EXPECT_EQ(text.substr(0, text.find('\n')), depth_summary_line(r, s.selection));
  // The view has index 2, and the report shows its frame number 3.
  EXPECT_EQ(text.rfind("Bild 3 · Raster 8 px · ", 0), 0u);
  EXPECT_NE(text.find("Ohne Passmaß bleiben alle Werte relativ.\n"), std::string::npos);
  EXPECT_EQ(line_count(text, "\n"), 9u + 9u);

  const auto png = plattform::bild::decode_png(std::span(reinterpret_cast<const std::uint8_t*>((*files)[4].bytes.data()),
                                                         (*files)[4].bytes.size()));
  ASSERT_TRUE(png) << png.error().text;
  // The picture has one pixel for each cell, 100 x 75 here. Widening before the multiplication
  // keeps the product out of the narrower type.
  EXPECT_EQ(static_cast<std::uint64_t>(png->width) * png->height, r.total);
  std::uint64_t opaque = 0;
  // Alpha is the fourth byte of each pixel, hence the start at 3. Only cells with a depth may be
  // fully opaque, so their number must equal the points.
  for (std::size_t i = 3; i < png->rgba.size(); i += 4) opaque += png->rgba[i] == 255;
  EXPECT_EQ(opaque, r.points);

  auto map = grundlage::json::parse_value((*files)[3].bytes);
  ASSERT_TRUE(map) << map.error().text;
  // The map file keeps the gaps as entries as well; otherwise positions in the list would no
  // longer match the grid.
  EXPECT_EQ(map->get<grundlage::json::Object>()->at("cells").get<grundlage::json::Array>()->size(), r.total);
  auto cross = grundlage::json::parse_value((*files)[8].bytes);
  ASSERT_TRUE(cross) << cross.error().text;
  // No reference measure is set in this series, so there is no value in metres to give.
  EXPECT_TRUE(cross->get<grundlage::json::Object>()->at("meters").is_null());
  EXPECT_EQ((*files)[8].bytes.find(' '), std::string::npos);  // compact
}

TEST(SeriesDepthReport, DepthColourScale) {
  // Values outside 0 to 1 take the colour of the nearer end: -1 is coloured like 0, and 7 like 1.
  // The inner values pin the course between the ends.
  const struct {
    double t;
    std::array<std::uint8_t, 3> rgb;
  } cases[] = {{0, {253, 174, 61}}, {-1, {253, 174, 61}}, {1, {25, 64, 137}},     {7, {25, 64, 137}},
               {0.5, {71, 223, 203}}, {0.125, {245, 205, 102}}, {0.875, {23, 107, 160}}};
  for (const auto& c : cases) EXPECT_EQ(depth_colour(c.t), c.rgb) << c.t;
}

}  // namespace
