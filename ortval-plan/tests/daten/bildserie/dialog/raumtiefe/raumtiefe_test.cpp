// The photo series chain without a window: rendered photos of the box room loaded and matched, the camera
// path solved against the rendering cameras, refined, adjusted and taken back with the stages compared
// against control distances, a tampered reconstruction refused, the depth map of one frame against the
// rendered depth, and the report files of its stored map, relative and scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Duzurazoruz/src/raumlage/vec.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-plan/src/daten/bildserie/bericht/bericht.hpp"
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"
#include "ortval-plan/src/daten/bildserie/spur/spur.hpp"
#include "ortval-plan/tests/daten/bildserie/media_support.hpp"

namespace {
using namespace ortval::bildserie;
namespace raumlage = duzurazoruz::raumlage;
namespace vec = duzurazoruz::raumlage::vec;
using ortval::testing::kRoomLens;
using ortval::testing::room_camera;

constexpr int kViews = 6;

const SeriesState& loaded_room() {
  static const SeriesState state = [] {
    const std::string folder = ortval::testing::fresh_folder("bild-raumtiefe");
    const auto paths = ortval::testing::write_room_photos(folder, kViews, "png");
    auto loaded = load_series_images(
        video::collect_media_sources(paths).value(), 0, 0, false, grundlage::new_cancel_flag());
    EXPECT_TRUE(loaded) << loaded.error().text;
    loaded->selection.lens = kRoomLens;
    loaded->selection.profile = "Testkamera";
    return std::move(*loaded);
  }();
  return state;
}

// The solved series, computed once.
const SeriesState& solved_room() {
  static const SeriesState state = [] {
    SeriesState s = loaded_room();
    auto r = compute_camera_path(s, grundlage::new_cancel_flag());
    EXPECT_TRUE(r) << r.error().text;
    s.selection.depth = std::move(*r);
    return s;
  }();
  return state;
}

// A scaling distance and a control between points seen clearly in at least three images, both two metres
// per model unit (the control half a millimetre long).
std::vector<Reading> clean_readings(const raumlage::Solution& m) {
  const auto sight = raumlage::evaluate_visibility(m);
  std::vector<std::uint64_t> clean;
  for (std::uint64_t i = 0; i < m.points.size(); ++i)
    if (sight[i].conflicts.empty() && sight[i].depth_jumps.empty() && !sight[i].two_views &&
        !sight[i].small_base && m.points[i].views.size() >= 3)
      clean.push_back(i);
  EXPECT_GE(clean.size(), 4u);
  if (clean.size() < 4) return {};
  const auto length = [&](std::uint64_t a, std::uint64_t b) {
    return vec::norm(vec::sub(m.points[a].xyz, m.points[b].xyz)) * 2000;
  };
  const auto a = clean.front(), b = clean.back(), c = clean[1], d = clean[clean.size() - 2];
  return {{{a + 1, b + 1}, Purpose::scale, true, false, length(a, b), 1, "Laser 1"},
          {{c + 1, d + 1}, Purpose::building, true, false, length(c, d) + 0.5, 1, "Laser 2"}};
}

TEST(SeriesReconstruction, CameraPathMatchesTheRenderingCameras) {
  const SeriesState& s = solved_room();
  ASSERT_TRUE(s.selection.depth);
  SeriesState adjusted = s;
  ASSERT_TRUE(adjust_series(adjusted, false, grundlage::new_cancel_flag()));
  const raumlage::Solution& m = adjusted.selection.depth->model;
  ASSERT_EQ(m.poses.size(), static_cast<std::size_t>(kViews));
  const double unit = vec::norm(raumlage::camera_center(room_camera(1)));
  for (int i = 0; i < kViews; ++i) {
    const auto truth = room_camera(i);
    const raumlage::Mat3 d = vec::mul(m.poses[i].rotation, vec::transpose(truth.rotation));
    EXPECT_LT(std::acos(std::min(1.0, (d[0][0] + d[1][1] + d[2][2] - 1) / 2)) * vec::kDegrees, 0.1) << i;
    const raumlage::Vec3 c = vec::scale(raumlage::camera_center(truth), 1 / unit);
    EXPECT_LT(vec::norm(vec::sub(m.poses[i].center, c)), 0.005 * std::max(1.0, vec::norm(c))) << i;
    EXPECT_EQ(m.poses[i].frame.number, static_cast<std::uint32_t>(i + 1));
  }
  EXPECT_TRUE(verify_series_reconstruction(s.selection));
  EXPECT_TRUE(check_series_selection(s.selection));

  // Only the series' inputs count: changing `example` keeps it, one changed digit of the source does not.
  Selection example = s.selection;
  example.example = true;
  EXPECT_TRUE(verify_series_reconstruction(example));
  Selection other = s.selection;
  other.depth->source[3] = other.depth->source[3] == '0' ? '1' : '0';
  EXPECT_EQ(verify_series_reconstruction(other).error().text,
            "Die Bildauswahl weicht vom Stand der Rekonstruktion ab.");
  Selection moved = s.selection;
  moved.depth->model.poses[2].center[0] += 1e-6;
  const auto tampered = verify_series_reconstruction(moved);
  ASSERT_FALSE(tampered);
  EXPECT_EQ(tampered.error().text,
            "Kamerabahn, Punktbeobachtungen und Bildauswahl passen nicht zusammen. Die Raumtiefe erneut "
            "berechnen.");
  Selection no_lens = s.selection;
  no_lens.lens.reset();
  no_lens.profile.reset();
  no_lens.depth->source = series_source_fingerprint(no_lens).value();
  EXPECT_EQ(verify_series_reconstruction(no_lens).error().text, kNoLensText);
  // Stored readings must still solve their scale on the stored path.
  Selection measured = s.selection;
  measured.depth->measures.push_back({{1, 1}, Purpose::building, true, false, 1000, 2, "Laser 1"});
  EXPECT_EQ(verify_series_reconstruction(measured).error().text,
            "Zwei verschiedene Raumpunkte als A und B markieren.");
}

TEST(SeriesReconstruction, StepsAndTheirUndoing) {
  SeriesState s = solved_room();
  const Reconstruction start = *s.selection.depth;
  const auto flag = grundlage::new_cancel_flag();
  EXPECT_EQ(refine_series_tracks(s, true, flag).error().text, "Keine verfeinerten Bildspuren vorhanden.");
  EXPECT_EQ(adjust_series(s, true, flag).error().text, "Kein Ausgleich zum Zurücknehmen.");

  ASSERT_TRUE(refine_series_tracks(s, false, flag));
  ASSERT_TRUE(s.selection.depth->tracking);
  EXPECT_EQ(refine_series_tracks(s, false, flag).error().text, "Die Bildspuren wurden schon verfeinert.");
  EXPECT_TRUE(verify_series_reconstruction(s.selection));
  const raumlage::Solution unadjusted = s.selection.depth->model;
  ASSERT_TRUE(adjust_series(s, false, flag));
  ASSERT_TRUE(s.selection.depth->adjustment);
  // A free run that stays within the drift limit is kept with the depth change it measured.
  const raumlage::Adjustment& kept = *s.selection.depth->adjustment;
  ASSERT_FALSE(kept.stabilized);
  EXPECT_NE(kept.unconstrained_shift, 0.0);
  EXPECT_EQ(kept.unconstrained_shift, raumlage::measure_depth_shift(s.selection.depth->model, unadjusted));
  const auto verified = verify_series_reconstruction(s.selection);
  EXPECT_TRUE(verified) << verified.error().text;
  EXPECT_EQ(adjust_series(s, false, flag).error().text, "Die Bildfolge wurde bereits ausgeglichen.");
  EXPECT_EQ(refine_series_tracks(s, true, flag).error().text, "Zuerst den gemeinsamen Ausgleich lösen.");
  ASSERT_TRUE(adjust_series(s, true, flag));
  EXPECT_FALSE(s.selection.depth->adjustment);
  EXPECT_TRUE(s.selection.depth->tracking);  // the refinement survives the adjustment and its undoing
  ASSERT_TRUE(refine_series_tracks(s, true, flag));
  // Cameras and points are back exactly; sight errors are recomputed from them.
  const raumlage::Solution& back = s.selection.depth->model;
  EXPECT_EQ(back.poses, start.model.poses);
  ASSERT_EQ(back.points.size(), start.model.points.size());
  for (std::size_t i = 0; i < back.points.size(); ++i)
    EXPECT_EQ(back.points[i].xyz, start.model.points[i].xyz);
  EXPECT_FALSE(s.selection.depth->tracking);
  EXPECT_FALSE(s.selection.depth->adjustment);

  SeriesState blank = loaded_room();
  EXPECT_EQ(refine_series_tracks(blank, false, flag).error().text, "Zuerst die Geometrie berechnen.");
  blank.selection.lens.reset();
  blank.selection.profile.reset();
  EXPECT_EQ(compute_camera_path(blank, flag).error().text, kNoLensText);
  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  SeriesState copy = solved_room();
  EXPECT_EQ(adjust_series(copy, false, stopped).error().text, grundlage::kCancelledText);
  EXPECT_EQ(*copy.selection.depth, start);
  EXPECT_EQ(collect_frame_images({0, 9}, copy.images).error().text, "Bild fehlt.");

  // Image measures whose scale no longer solves on the new model keep refine and adjust from changing it.
  SeriesState measured = solved_room();
  measured.selection.depth->measures.push_back({{1, 1}, Purpose::building, true, false, 1000, 2, "Laser 1"});
  const Reconstruction before = *measured.selection.depth;
  for (const bool refine : {true, false}) {
    const auto refused =
        refine ? refine_series_tracks(measured, false, flag) : adjust_series(measured, false, flag);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Zwei verschiedene Raumpunkte als A und B markieren.");
    EXPECT_EQ(*measured.selection.depth, before);
  }
}

TEST(SeriesReconstruction, StagesComparedAgainstTheDistances) {
  SeriesState s = solved_room();
  const auto flag = grundlage::new_cancel_flag();
  s.selection.depth->measures = clean_readings(s.selection.depth->model);
  ASSERT_TRUE(refine_series_tracks(s, false, flag));
  SeriesState adjusted_only = solved_room();
  adjusted_only.selection.depth->measures = s.selection.depth->measures;
  ASSERT_TRUE(adjust_series(adjusted_only, false, flag));
  ASSERT_TRUE(adjust_series(s, false, flag));

  const auto labels = [](const Selection& selection) {
    std::vector<std::string> out;
    const auto stages = reconstruction_stages(selection);
    EXPECT_TRUE(stages) << stages.error().text;
    if (stages)
      for (const auto& stage : *stages) out.push_back(stage.label);
    return out;
  };
  EXPECT_EQ(labels(adjusted_only.selection), (std::vector<std::string>{"Ausgangslage", "Ausgleich"}));
  const auto stages = reconstruction_stages(s.selection);
  ASSERT_TRUE(stages) << stages.error().text;
  ASSERT_EQ(stages->size(), 3u);
  EXPECT_EQ((*stages)[0].label, "Ausgangslage");
  EXPECT_EQ((*stages)[1].label, "Bildspuren");
  EXPECT_EQ((*stages)[2].label, "Ausgleich");
  EXPECT_LE((*stages)[2].rms_px, (*stages)[0].rms_px);
  for (const auto& stage : *stages) {
    const auto* check = std::get_if<ScaleCheck>(&stage.check);
    ASSERT_TRUE(check) << std::get<std::string>(stage.check);
    ASSERT_TRUE(check->scale);
    EXPECT_NEAR(*check->scale, 2, 0.02) << stage.label;
    EXPECT_EQ(check->references, 1u);
    EXPECT_EQ(check->controls, 1u);
    ASSERT_TRUE(stage.p95);  // the one control's difference
    EXPECT_DOUBLE_EQ(*stage.p95, std::abs(*check->rows[1].error));
  }
  SeriesState plain = solved_room();
  EXPECT_TRUE(reconstruction_stages(plain.selection).value().empty());  // no distances

  const Reconstruction& r = *s.selection.depth;
  auto files = build_track_files(s.selection, r);
  ASSERT_TRUE(files) << files.error().text;
  ASSERT_EQ(files->size(), 2u);
  EXPECT_EQ((*files)[0].name, "Bildspuren.csv");
  EXPECT_EQ((*files)[0].bytes.rfind(
                "Punkt;Bild;Merkmal;U_vorher_px;V_vorher_px;U_neu_px;V_neu_px;Versatz_px\r\n", 0),
            0u);
  std::size_t rows = 0;
  for (std::size_t at = (*files)[0].bytes.find("\r\n"); at != std::string::npos;
       at = (*files)[0].bytes.find("\r\n", at + 1))
    ++rows;
  EXPECT_EQ(rows, r.tracking->changes.size() + 1);
  EXPECT_EQ((*files)[1].name, "Kontrollvergleich.json");
  EXPECT_EQ((*files)[1].bytes.back(), ']');
  auto compared = grundlage::json::parse_value((*files)[1].bytes);
  ASSERT_TRUE(compared) << compared.error().text;
  ASSERT_EQ(compared->get<grundlage::json::Array>()->size(), 3u);
  EXPECT_EQ(compared->get<grundlage::json::Array>()->front().get<grundlage::json::Object>()->at("stand"),
            grundlage::json::Value("Ausgangslage"));

  // A refined observation of the first camera has no link ending in its image.
  Reconstruction first = r;
  ASSERT_FALSE(first.tracking->changes.empty());
  first.tracking->changes.front().camera = 0;
  EXPECT_EQ(build_track_files(s.selection, first).error().text, "Bildbeleg fehlt.");
  Reconstruction unknown = r;
  unknown.tracking->changes.front().observation.feature = 4'000'000'000u;
  EXPECT_EQ(build_track_files(s.selection, unknown).error().text, "Bildbeleg fehlt.");
}

// Depth along the camera's axis of the rendered room at a pixel of view `c`, in units of the first base.
double rendered_depth(int c, double u, double v) {
  const auto T = room_camera(c);
  const raumlage::Vec3 d =
      vec::tmul(T.rotation, {(u - kRoomLens.cx) / kRoomLens.fx, (v - kRoomLens.cy) / kRoomLens.fy, 1});
  const raumlage::Vec3 o = raumlage::camera_center(T);
  const double lo[3] = {-3, -1.8, -1}, hi[3] = {3, 1.8, 7};
  double best = 1e30;
  for (int k = 0; k < 3; ++k) {
    if (d[k] > 1e-12) best = std::min(best, (hi[k] - o[k]) / d[k]);
    if (d[k] < -1e-12) best = std::min(best, (lo[k] - o[k]) / d[k]);
  }
  return best / vec::norm(raumlage::camera_center(room_camera(1)));
}

TEST(SeriesDepth, DepthMapOfAFrameAgainstTheRenderedDepth) {
  const SeriesState& s = solved_room();
  const auto flag = grundlage::new_cancel_flag();
  auto work = compute_series_depth(s, 2, 8, false, nullptr, flag);
  ASSERT_TRUE(work) << work.error().text;
  EXPECT_EQ(flag->total.load(), 10'000u);
  EXPECT_FALSE(work->recipe.verified);
  EXPECT_EQ(work->recipe.interior, 0u);
  EXPECT_EQ(work->recipe.total, 100u * 75);
  EXPECT_TRUE(check_depth_recipe(s.selection, *s.selection.depth, work->recipe));
  std::vector<double> errors;
  for (std::uint64_t i = 0; i < work->map->cells.size(); ++i) {
    if (!duzurazoruz::dichte::has_depth(work->map->cells[i])) continue;
    const auto c = duzurazoruz::dichte::cell_center(*work->map, i);
    errors.push_back(
        std::abs(duzurazoruz::dichte::depth_of(work->map->cells[i]) / rendered_depth(2, c[0], c[1]) - 1));
  }
  ASSERT_GT(errors.size(), work->map->cells.size() / 4);
  std::nth_element(
      errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errors.size() / 2), errors.end());
  EXPECT_LT(errors[errors.size() / 2], 0.01);
  const auto text = depth_digest_json(*work->map, work->check, work->interior).value();
  EXPECT_EQ(
      text.rfind("[{\"version\":1,\"settings\":{\"pivot\":2,\"step\":8},\"lens\":{\"size\":[800,600]", 0),
      0u);
  EXPECT_EQ(text.substr(text.size() - 13), "false,false]]");
  EXPECT_NE(text.find("]},null,[false"), std::string::npos);
  // A figure that is not finite is written as null; the fingerprint is still made.
  DepthMap unbounded = *work->map;
  unbounded.far = std::numeric_limits<double>::infinity();
  const auto open_text = depth_digest_json(unbounded, work->check, work->interior);
  ASSERT_TRUE(open_text) << open_text.error().text;
  EXPECT_NE(open_text->find(",null],\"cells\":"), std::string::npos);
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
  EXPECT_GT(*checked->recipe.verified, work->recipe.points / 2);
  EXPECT_NE(checked->recipe.digest, work->recipe.digest);
  const auto fresh = compute_series_depth(s, 2, 4, true, &*work, flag);
  ASSERT_TRUE(fresh) << fresh.error().text;
  EXPECT_EQ(flag->total.load(), 30'000u);

  const Selection& sel = s.selection;
  EXPECT_EQ(compute_series_depth(s, kViews, 8, false, nullptr, flag).error().text,
            "Bild nicht in der Kamerabahn.");
  EXPECT_EQ(compute_series_depth(s, 0, 3, false, nullptr, flag).error().text,
            "Raster und Bildauswahl prüfen.");
  SeriesState changed = s;
  auto pixels = std::make_shared<video::Picture>(*changed.images[1].rgb);
  pixels->rgb[100] ^= 1;
  changed.images[1].rgb = pixels;
  EXPECT_EQ(compute_series_depth(changed, 0, 8, false, nullptr, flag).error().text,
            "Die Bildfolge weicht vom Kamerastand ab.");
  SeriesState unsolved = loaded_room();
  EXPECT_EQ(compute_series_depth(unsolved, 0, 8, false, nullptr, flag).error().text,
            "Erst die Raumtiefe berechnen.");
  const auto stopped = grundlage::new_cancel_flag();
  stopped->cancel();
  EXPECT_EQ(compute_series_depth(s, 0, 8, false, nullptr, stopped).error().text, grundlage::kCancelledText);
  (void)sel;
}

std::size_t line_count(const std::string& text, const char* end) {
  std::size_t n = 0;
  for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1)) ++n;
  return n;
}

TEST(SeriesDepthReport, FilesOfTheStoredMap) {
  SeriesState s = solved_room();
  const auto flag = grundlage::new_cancel_flag();
  const auto plain = compute_series_depth(s, 2, 8, false, nullptr, flag).value();
  const auto work = compute_series_depth(s, 2, 8, true, &plain, flag).value();
  // Without a stored map only the base and room-depth files; a work that is not the stored map is refused.
  EXPECT_EQ(write_depth_report(s, &work).value().size(), 8u);
  s.selection.depth->surface = work.recipe;
  const std::string stale = "Unter Raumtiefe → Flächen die gespeicherte Karte erst nachrechnen.";
  EXPECT_EQ(write_depth_report(s, nullptr).error().text, stale);
  EXPECT_EQ(write_depth_report(s, &plain).error().text, stale);

  auto files = write_depth_report(s, &work);
  ASSERT_TRUE(files) << files.error().text;
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& f : *files) out.push_back(f.name);
    return out;
  };
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Bildfolge.json",
                                      "Auswahl.csv",
                                      "Punktpaare.csv",
                                      "Raumtiefe.json",
                                      "Punkte-relativ.csv",
                                      "Kameras-relativ.csv",
                                      "Beobachtungen.csv",
                                      "Ausschluesse.csv",
                                      "Tiefenkarte.json",
                                      "Tiefenkarte.png",
                                      "Tiefenpunkte.csv",
                                      "Luecken.csv",
                                      "Tiefenkarte.txt",
                                      "Gegenprobe.json"}));
  const auto bytes = [&](const std::string& name) -> const std::string& {
    for (const auto& f : *files)
      if (f.name == name) return f.bytes;
    static const std::string none;
    ADD_FAILURE() << name;
    return none;
  };
  const Recipe& r = work.recipe;
  const auto& points = bytes("Tiefenpunkte.csv");
  EXPECT_EQ(line_count(points, "\r\n"), r.points + 1);
  EXPECT_EQ(line_count(bytes("Luecken.csv"), "\r\n"), r.total - r.points + 1);
  // Row 1 of the points: frame 3 is the pivot; the cross-check names its two other frames.
  const std::string first =
      points.substr(points.find("\r\n") + 2, points.find("\r\n", points.find("\r\n") + 2));
  EXPECT_NE(first.find(";3;"), std::string::npos) << first;
  EXPECT_NE(points.find(";ja;"), std::string::npos);

  const std::string& text = bytes("Tiefenkarte.txt");
  EXPECT_EQ(text.substr(0, text.find('\n')), depth_summary_line(r, s.selection));
  EXPECT_EQ(text.rfind("Bild 3 · Raster 8 px · ", 0), 0u);
  EXPECT_NE(text.find("Ohne Passmaß bleiben alle Werte relativ.\n"), std::string::npos);
  EXPECT_EQ(line_count(text, "\n"), 9u + 9u);

  const auto png = plattform::bild::decode_png(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes("Tiefenkarte.png").data()),
                bytes("Tiefenkarte.png").size()));
  ASSERT_TRUE(png) << png.error().text;
  EXPECT_EQ(static_cast<std::uint64_t>(png->width) * png->height, r.total);
  std::uint64_t opaque = 0;
  for (std::size_t i = 3; i < png->rgba.size(); i += 4) opaque += png->rgba[i] == 255;
  EXPECT_EQ(opaque, r.points);

  auto map = grundlage::json::parse_value(bytes("Tiefenkarte.json"));
  ASSERT_TRUE(map) << map.error().text;
  EXPECT_EQ(map->get<grundlage::json::Object>()->at("cells").get<grundlage::json::Array>()->size(), r.total);
  auto cross = grundlage::json::parse_value(bytes("Gegenprobe.json"));
  ASSERT_TRUE(cross) << cross.error().text;
  EXPECT_TRUE(cross->get<grundlage::json::Object>()->at("meters").is_null());
  EXPECT_EQ(bytes("Gegenprobe.json").find(' '), std::string::npos);  // compact

  // Scaled by a distance: depths in metres, the interior as a PLY, the scale in the cross-check file.
  s.selection.depth->measures = clean_readings(s.selection.depth->model);
  files = write_depth_report(s, &work);
  ASSERT_TRUE(files) << files.error().text;
  const auto scaled = names();
  const std::vector<std::string> room = {
      "Massbelege.json", "Bildstrecken.csv", "Punkte-Meter.csv", "Flaechenpunkte.ply", "Tiefenkarte.json"};
  ASSERT_EQ(scaled.size(), 18u);
  EXPECT_EQ(std::vector<std::string>(scaled.begin() + 8, scaled.begin() + 13), room);
  ASSERT_GT(r.interior, 0u);
  const std::string& ply = bytes("Flaechenpunkte.ply");
  EXPECT_NE(ply.find("\nelement vertex " + std::to_string(r.interior) + "\n"), std::string::npos);
  EXPECT_EQ(line_count(ply, "\n"), 12u + r.interior);
  const std::string& scaled_text = bytes("Tiefenkarte.txt");
  EXPECT_NE(scaled_text.find(" m je relativer Einheit aus 1 Passmaßen. "), std::string::npos) << scaled_text;
  EXPECT_NE(scaled_text.find("Die PLY enthält " + std::to_string(r.interior) + " Punkte im Flächeninneren"),
            std::string::npos);
  auto metres = grundlage::json::parse_value(bytes("Gegenprobe.json"));
  ASSERT_TRUE(metres);
  EXPECT_FALSE(metres->get<grundlage::json::Object>()->at("meters").is_null());
  // Every row with a depth has its depth in metres, about twice the relative one.
  const std::string& rows = bytes("Tiefenpunkte.csv");
  const std::string row =
      rows.substr(rows.find("\r\n") + 2, rows.find("\r\n", rows.find("\r\n") + 2) - rows.find("\r\n") - 2);
  std::vector<std::string> cell;
  for (std::size_t at = 0;;) {
    const auto end = row.find(';', at);
    cell.push_back(row.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  ASSERT_GT(cell.size(), 8u);
  EXPECT_NEAR(std::stod(cell[8]), 2 * std::stod(cell[7]), 0.02 * std::stod(cell[7])) << row;
}

TEST(SeriesDepthReport, DepthColourScale) {
  const struct {
    double t;
    std::array<std::uint8_t, 3> rgb;
  } cases[] = {{0, {253, 174, 61}},
               {-1, {253, 174, 61}},
               {1, {25, 64, 137}},
               {7, {25, 64, 137}},
               {0.5, {71, 223, 203}},
               {0.125, {245, 205, 102}},
               {0.875, {23, 107, 160}}};
  for (const auto& c : cases) EXPECT_EQ(depth_colour(c.t), c.rgb) << c.t;
}

// Twelve photos of a walk around the inside of the room, turning 30° from one to the next, made here in
// memory. What registers and what the user is told must follow from the pictures alone: every frame is
// judged, the accepted ones form one chain, and the camera path either places every chained image or names
// the pair that stops it.
TEST(SeriesReconstruction, WalkAroundTheRoom) {
  std::vector<video::MediaSource> inputs;
  for (int c = 0; c < 12; ++c) {
    const double yaw = c * std::numbers::pi / 6;
    raumlage::CameraTransform T{duzurazoruz::testing::rotation_xyz(0, yaw, 0), {}};
    const raumlage::Vec3 centre{std::sin(yaw), 0.1, 3 + std::cos(yaw)};
    T.translation = vec::scale(vec::mul(T.rotation, centre), -1);
    const auto grey = duzurazoruz::testing::render_room(T, kRoomLens);
    plattform::bild::Image image{static_cast<int>(grey.width), static_cast<int>(grey.height), {}};
    for (const std::uint8_t v : *grey.samples) image.rgba.insert(image.rgba.end(), {v, v, v, 255});
    auto png = plattform::bild::encode_rgb_png(image);
    ASSERT_TRUE(png) << png.error().text;
    inputs.push_back({video::InMemory{std::make_shared<const std::vector<std::uint8_t>>(std::move(*png))},
                      "Gang-" + std::to_string(c + 1) + ".png",
                      "png"});
  }
  auto loaded = load_series_images(inputs, 0, 0, false, grundlage::new_cancel_flag());
  ASSERT_TRUE(loaded) << loaded.error().text;
  loaded->selection.lens = kRoomLens;
  loaded->selection.profile = "Testkamera";
  const Selection& sel = loaded->selection;
  ASSERT_EQ(sel.frames.size(), 12u);
  std::vector<std::uint64_t> accepted;
  for (std::uint64_t i = 0; i < sel.frames.size(); ++i)
    if (!sel.frames[i].reason) accepted.push_back(i);
  // The walk overlaps well from photo to photo: nothing is dropped, and every photo is linked to the one
  // before it.
  ASSERT_EQ(accepted.size(), 12u);
  ASSERT_EQ(sel.links.size(), 11u);
  const Link* first_planar = nullptr;
  for (std::size_t k = 0; k < sel.links.size(); ++k) {
    EXPECT_EQ(sel.links[k].left, accepted[k]);
    EXPECT_EQ(sel.links[k].right, accepted[k + 1]);
    EXPECT_GE(sel.links[k].pair.inliers.size(), 12u);
    if (sel.links[k].pair.planar && !first_planar) first_planar = &sel.links[k];
  }
  // Photos that face one wall are related by a plane alone; such a pair gives no depth, and the camera path
  // refuses the series there, naming the pair by its image numbers.
  ASSERT_TRUE(first_planar);
  auto path = compute_camera_path(*loaded, grundlage::new_cancel_flag());
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().text,
            "Bild " + std::to_string(first_planar->left + 1) + " → " +
                std::to_string(first_planar->right + 1) +
                " · Nahezu ebene Zuordnung oder Drehung. Weitere Aufnahmen mit "
                "Perspektivwechsel wählen.");

  // Three photos taken out by hand leave a gap of 120° after the second photo: each later photo is compared
  // with the last one linked, and every photo the chain cannot take carries its reason, so the image list
  // says how many are left out and why.
  SeriesState gap = *loaded;
  ASSERT_TRUE(match_series_frames(gap, {2, 3, 4}, grundlage::new_cancel_flag()));
  std::uint64_t linked = 0, overlap = 0;
  for (std::uint64_t i = 0; i < gap.selection.frames.size(); ++i) {
    const auto& reason = gap.selection.frames[i].reason;
    if (i >= 2 && i <= 4) {
      EXPECT_EQ(reason, Rejection::manual);
    }
    if (!reason) ++linked;
    if (reason == Rejection::overlap) ++overlap;
  }
  EXPECT_EQ(gap.selection.links.size() + 1, linked);
  EXPECT_GT(overlap, 0u);
  EXPECT_EQ(linked + overlap + 3, 12u);
  for (const Link& l : gap.selection.links) {
    EXPECT_FALSE(gap.selection.frames[l.left].reason);
    EXPECT_FALSE(gap.selection.frames[l.right].reason);
  }
}

}  // namespace
