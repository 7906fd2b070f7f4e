// The captures a transitions area can be bound to: photo series and scans offered as sources, the marks of
// bound areas checked against them, scan rows read back from the depot original, the dense points of a
// series' surface map, and the derived points.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Duzurazoruz/src/raumlage/sicht/sicht.hpp"
#include "Duzurazoruz/src/uebergang/network.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/bildserie/dialog/raumtiefe/schritte.hpp"
#include "ortval-plan/src/daten/bildserie/oberflaeche/tiefe.hpp"
#include "ortval-plan/src/daten/bildserie/raum/stufen.hpp"
#include "ortval-plan/src/daten/bildserie/spur/gespeichert.hpp"
#include "ortval-plan/src/daten/bildserie/testmasse.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/uebergaenge/modell.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/bildserie/depot/ablage.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"
#include "ortval-plan/src/dienste/uebergaenge/bericht/quellen.hpp"

namespace {
using namespace ortval::uebergaenge;
namespace raumlage = duzurazoruz::raumlage;
namespace bildserie = ortval::bildserie;
namespace laserscan = ortval::laserscan;
namespace fs = std::filesystem;

const std::string data = std::string(ORTVAL_SOURCE_DIR) + "/Duzurazoruz/tests/data/pointclouds/";

// A solved series of three tracks on a line with one scaling distance: 2 m per camera unit.
std::shared_ptr<const bildserie::Selection> solved_series() {
  auto s = std::make_shared<bildserie::Selection>();
  bildserie::Reconstruction r;
  r.source = std::string(64, 'e');
  for (std::uint32_t i = 0; i < 3; ++i) r.model.poses.push_back({{{500, 500}, i + 1}, {0.5 * i, 0, 0}, {}});
  for (double x : {0.0, 0.5, 1.5}) {
    raumlage::Track t{{}, {x, 0, 2}, 12, 0.4};
    for (std::uint64_t c = 0; c < 3; ++c) t.views.push_back({c, {}, 0.4});
    r.model.points.push_back(t);
  }
  r.measures = {{{1, 3}, bildserie::Purpose::scale, true, false, 3000, 1, "Laser 1"}};
  s->depth = std::move(r);
  return s;
}

struct ScanFixture {
  // One folder per test: the tests run as processes of their own beside each other in one temp folder.
  fs::path depot = ortval::test_files::make_temp_folder("uebergaenge_quellen_depot");
  ortval::projekt::Book book;
  laserscan::Scan scan;
  ScanFixture() {
    auto flag = grundlage::new_cancel_flag();
    auto opened =
        laserscan::open_scan_source(
            laserscan::local_source_from_path(data + "simple_text.ply").value(), laserscan::Unit::metre, flag)
            .value();
    fs::copy_file(data + "simple_text.ply", depot / (opened.hash + ".bin"));
    auto study = std::make_shared<ortval::aufnahme::Study>();
    ortval::aufnahme::Capture capture;
    capture.id = "c1";
    capture.name = "Raum.ply";
    capture.ext = "ply";
    capture.bytes = opened.info.bytes;
    study->data.captures.push_back(capture);
    study->hashes["c1"] = opened.hash;
    book.media = {study};
    scan = laserscan::Scan{opened.hash, opened.info};
  }
  ~ScanFixture() { fs::remove_all(depot); }
};

Atlas with_area(const Binding& binding, bool relative, std::vector<Tie> ties) {
  Atlas a = new_transition_atlas();
  a.nodes.push_back(Station{"Bereich", relative, std::move(ties)});
  a.bindings.push_back(binding);
  return a;
}

TEST(PointSources, PhotoSeriesWithCameraPathThenEachScanOnce) {
  ScanFixture f;
  f.book.images = {std::make_shared<const bildserie::Selection>(), solved_series()};
  const laserscan::Record record{f.scan, std::nullopt, laserscan::Local{{0, 0, 0}, 0}};
  laserscan::Scan unlisted = f.scan;
  unlisted.hash = std::string(64, 'a');  // no media entry
  f.book.scans = {record, record, laserscan::Record{unlisted, std::nullopt, laserscan::Local{{0, 0, 0}, 0}}};

  auto sources = collect_point_sources(f.book);
  ASSERT_TRUE(sources) << sources.error().text;
  ASSERT_EQ(sources->size(), 2u);
  const PointSource& photo = (*sources)[0];
  EXPECT_EQ(photo.kind, SourceKind::photo);
  EXPECT_FALSE(photo.relative);
  const auto& key = std::get<Photo>(photo.key);
  EXPECT_EQ(key.id, std::string(64, 'e'));
  EXPECT_TRUE(grundlage::hashing::is_hex_fingerprint(key.state));
  // Tracks with a sight finding are not offered; the others are scaled to metres.
  const auto visibility = raumlage::evaluate_visibility(f.book.images[1]->depth->model);
  std::map<std::uint64_t, std::array<double, 3>> expected;
  const double xs[] = {0.0, 0.5, 1.5};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& v = visibility[i];
    if (v.conflicts.empty() && v.depth_jumps.empty() && !v.two_views && !v.small_base)
      expected[i + 1] = {2 * xs[i], 0, 4};
  }
  EXPECT_EQ(photo.tracks, expected);
  EXPECT_EQ(photo.label, "Bildfolge 2 · metrisch · " + std::to_string(expected.size()) + " Punkte");
  const PointSource& scan = (*sources)[1];
  EXPECT_EQ(scan.kind, SourceKind::scan);
  EXPECT_EQ(scan.key, (Binding{Scan{f.scan.hash, laserscan::Unit::metre}}));
  EXPECT_EQ(scan.label, "Scan · Raum.ply · m");

  // Another camera path is another state of the same series.
  auto moved = std::make_shared<bildserie::Selection>(*solved_series());
  moved->depth->model.points[0].xyz[2] = 2.5;
  f.book.images = {moved};
  auto again = collect_point_sources(f.book).value();
  EXPECT_EQ(std::get<Photo>(again[0].key).id, key.id);
  EXPECT_NE(std::get<Photo>(again[0].key).state, key.state);
}

TEST(PointSources, AreaFlagsFollowTheirCapture) {
  ScanFixture f;
  PointSource photo{
      SourceKind::photo, Photo{std::string(64, 'e'), std::string(64, '1')}, false, "Bildfolge 1", {}, {}};
  photo.tracks[2] = {1, 0, 4};
  PointSource scan{SourceKind::scan, Scan{f.scan.hash, laserscan::Unit::metre}, false, "Scan", {}, f.scan};
  const std::vector<PointSource> sources{photo, scan};
  const Tie track{"T01", TieRole::anchor, 2, {1, 0, 4}};
  const Tie row{"T02", TieRole::anchor, 2, {0, 1, 0}};
  const struct {
    Atlas atlas;
    bool flag;
  } cases[] = {
      {with_area(std::string("Zollstock"), false, {{"T01", TieRole::anchor, std::nullopt, {9, 9, 9}}}), true},
      {with_area(photo.key, false, {track}), true},
      {with_area(photo.key, false, {}), true},
      {with_area(photo.key, true, {track}), false},  // the source is metric
      {with_area(Photo{std::string(64, 'e'), std::string(64, '2')}, false, {track}), false},
      {with_area(photo.key, false, {{"T01", TieRole::anchor, 2, {1, 0, 4 + 1.5e-8}}}), false},
      {with_area(photo.key, false, {{"T01", TieRole::anchor, 3, {1, 0, 4}}}), false},
      {with_area(scan.key, false, {row}), true},
      {with_area(scan.key, false, {{"T02", TieRole::anchor, 4, {0, 1, 0}}}), false},      // beyond the rows
      {with_area(scan.key, false, {{"T02", TieRole::anchor, 2, {0, 1.001, 0}}}), false},  // outside the box
      {with_area(Scan{f.scan.hash, laserscan::Unit::millimetre}, false, {row}), false},
  };
  for (const auto& c : cases) {
    const auto flags = verify_area_sources(c.atlas, sources);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_TRUE(flags[0]);
    EXPECT_EQ(flags[1], c.flag) << describe_binding(c.atlas.bindings[1]);
    EXPECT_EQ(verify_transition_areas(c.atlas, sources), flags);
  }
}

TEST(PointSources, ScanRowsComeFromTheUnchangedOriginal) {
  ScanFixture f;
  auto flag = grundlage::new_cancel_flag();
  auto rows = read_scan_rows(f.depot.string(), f.book.media, f.scan, {1, 3}, flag);
  ASSERT_TRUE(rows) << rows.error().text;
  ASSERT_EQ(rows->rows.size(), 2u);
  EXPECT_EQ(rows->rows.at(3).x, 1);
  EXPECT_EQ(rows->sample.size(), 3u);
  EXPECT_EQ(rows->sample[1].record, 2u);

  EXPECT_EQ(read_scan_rows(f.depot.string(), f.book.media, f.scan, {2, 4}, flag).error().text,
            "Die angegebenen Punktnummern sind im Scan nicht vollständig vorhanden.");
  laserscan::Scan other = f.scan;
  other.info.colors = 1;
  EXPECT_EQ(read_scan_rows(f.depot.string(), f.book.media, other, {1}, flag).error().text,
            "Der Scan weicht vom gespeicherten Original ab.");
  EXPECT_FALSE(read_scan_rows(f.depot.string(), {}, f.scan, {1}, flag));
}

TEST(PointSources, DerivedPointsAndTheirRefusals) {
  ScanFixture f;
  f.book.scans = {laserscan::Record{f.scan, std::nullopt, laserscan::Local{{0, 0, 0}, 0}}};
  f.book.images = {solved_series()};
  auto sources = collect_point_sources(f.book).value();
  ASSERT_EQ(sources.size(), 2u);
  const std::optional<std::string> folder = f.depot.string();
  auto flag = grundlage::new_cancel_flag();

  // Areas with their own coordinates need neither capture folder nor points.
  auto own = collect_derived_points(example_transition_atlas(), f.book, std::nullopt, sources, flag, true);
  ASSERT_TRUE(own) << own.error().text;
  EXPECT_TRUE(own->empty());

  const Binding scan_key = sources[1].key;
  Atlas scanned = with_area(scan_key, false, {{"T02", TieRole::anchor, 2, {0, 1, 0}}});
  auto points = collect_derived_points(scanned, f.book, folder, sources, flag, true);
  ASSERT_TRUE(points) << points.error().text;
  ASSERT_EQ(points->size(), 3u);
  EXPECT_EQ((*points)[0].origin, "Scan");
  EXPECT_EQ((*points)[0].area, 1u);
  EXPECT_EQ((*points)[2].number, 3u);
  EXPECT_EQ((*points)[2].point, (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ((*points)[2].colour, (Rgb8{203, 205, 192}));
  EXPECT_TRUE(collect_derived_points(scanned, f.book, folder, sources, flag, false).value().empty());
  EXPECT_EQ(collect_derived_points(scanned, f.book, std::nullopt, sources, flag, true).error().text,
            "Projekt mit Aufnahmeordner speichern.");

  Atlas off = with_area(scan_key, false, {{"T02", TieRole::anchor, 2, {0, 1 - 1e-6, 0}}});
  EXPECT_EQ(collect_derived_points(off, f.book, folder, sources, flag, true).error().text,
            "T02 stimmt nicht mit dem Originalscan überein.");

  const auto& tracks = sources[0].tracks;
  ASSERT_FALSE(tracks.empty());
  const auto [number, point] = *tracks.begin();
  // The series' originals are read back even for its track points: a series whose originals the project does
  // not hold is refused, for the report as for the check before adoption.
  Atlas photo =
      with_area(sources[0].key, false, {{"T01", TieRole::anchor, static_cast<std::uint32_t>(number), point}});
  for (const bool with_points : {true, false}) {
    auto missing = collect_derived_points(photo, f.book, folder, sources, flag, with_points);
    ASSERT_FALSE(missing) << with_points;
    EXPECT_FALSE(missing.error().text.empty());
  }
  auto shifted = point;
  shifted[0] += 1e-8;
  Atlas changed = with_area(
      sources[0].key, false, {{"T01", TieRole::anchor, static_cast<std::uint32_t>(number), shifted}});
  EXPECT_EQ(collect_derived_points(changed, f.book, folder, sources, flag, true).error().text,
            "Bereich · Die Aufnahme hat sich geändert. Bereich neu verbinden.");

  flag->cancel();
  EXPECT_EQ(collect_derived_points(scanned, f.book, folder, sources, flag, true).error().text,
            "Vorgang abgebrochen. Das Modell ist unverändert.");
}

TEST(PointSources, DraftCheckRunsTheNetworkWithTheFlags) {
  auto network = check_transition_draft(example_transition_atlas(), {});
  ASSERT_TRUE(network) << network.error().text;
  EXPECT_EQ(network->transforms.size(), example_transition_atlas().nodes.size());
  Atlas broken = example_transition_atlas();
  broken.bindings.pop_back();
  EXPECT_EQ(check_transition_draft(broken, {}).error().text, "Bereiche und Belege stimmen nicht überein.");
}

// The built-in example series solved, scaled by its sample readings, with a depth map of its third frame,
// stored in a depot beside a plan: the project a transitions dialog would read it from.
struct DenseFixture {
  fs::path folder = ortval::test_files::make_temp_folder("uebergaenge_quellen_dicht");
  std::string depot;
  ortval::projekt::Book book;
  std::string id;
  bildserie::Recipe recipe;
  DenseFixture() {
    auto cancel = grundlage::new_cancel_flag();
    auto series = bildserie::load_example_series(cancel).value();
    auto path = bildserie::compute_camera_path(series, cancel).value();
    series.selection.depth = std::move(path);
    auto readings = bildserie::load_sample_readings(*series.selection.depth, "fotos").value();
    auto scale = bildserie::set_image_measures(*series.selection.depth,
                                               raumlage::evaluate_visibility(series.selection.depth->model),
                                               std::move(readings));
    EXPECT_TRUE(scale && scale->scale) << (scale ? "" : scale.error().text);
    auto work = bildserie::compute_series_depth(series, 2, 8, false, nullptr, cancel).value();
    EXPECT_TRUE(bildserie::apply_depth_outcome(series, work).value());
    recipe = *series.selection.depth->surface;
    const std::string plan = (folder / "Haus.oplan").string();
    auto stored = bildserie::store_local_selection(plan, {}, series.originals, "Bildfolge", cancel).value();
    depot = stored.depot;
    book.media = stored.media;
    book.images = {std::make_shared<const bildserie::Selection>(series.selection)};
    id = series.selection.depth->source;
  }
  ~DenseFixture() { fs::remove_all(folder); }
};

// The example scene in metres: the cameras look along z from x = -0.6 + 0.24 k through fx = fy = 700 and the
// centre (400, 270); the brick facade is the plane z = 6. The depth map is the one of the third used picture,
// taken from x = -0.12, on a grid of 8 px with 100 columns.
constexpr double kPivotX = -0.12, kFacadeZ = 6.0;
constexpr std::uint64_t kStep = 8, kColumns = 100;

// Where the ray through the centre of a grid cell meets the facade, as the scan on its 1 cm grid holds it.
std::array<double, 3> facade_scan_point(std::uint64_t cell) {
  const double u = kStep * (cell % kColumns) + kStep / 2 + 0.5,
               v = kStep * (cell / kColumns) + kStep / 2 + 0.5;
  const double x = kPivotX + (u - 400) / 700 * kFacadeZ, y = (v - 270) / 700 * kFacadeZ;
  return {std::round(x * 100) / 100, std::round(y * 100) / 100, kFacadeZ};
}

TEST(PointSources, DensePhotoPointsAndScanPointsOfOneRoomGiveAgreeingMarks) {
  DenseFixture f;
  auto flag = grundlage::new_cancel_flag();
  auto dense = collect_dense_image_points(f.depot, f.book, f.id, flag);
  ASSERT_TRUE(dense) << dense.error().text;
  ASSERT_EQ(dense->size(), f.recipe.points);
  for (std::size_t k = 1; k < dense->size(); ++k) ASSERT_LT((*dense)[k - 1].cell, (*dense)[k].cell);

  // Marks at brick spots of the facade: the depth cell the spot is seen in, and the scan row where that
  // cell's ray meets the facade.
  const std::array<std::array<double, 2>, 6> spots{
      {{-2.3, -1.2}, {2.3, -1.2}, {-1.3, 0.2}, {1.3, -0.2}, {-1.3, -2.0}, {0.0, -1.5}}};
  std::vector<Tie> scan_marks, photo_marks;
  for (std::size_t m = 0; m < spots.size(); ++m) {
    const auto column = static_cast<std::uint64_t>((700 * (spots[m][0] - kPivotX) / kFacadeZ + 400) / kStep);
    const auto row = static_cast<std::uint64_t>((700 * spots[m][1] / kFacadeZ + 270) / kStep);
    const auto within = [](std::uint64_t a, std::uint64_t b) { return (a > b ? a - b : b - a) <= 3; };
    const auto seen = std::find_if(dense->begin(), dense->end(), [&](const DenseImagePoint& p) {
      const std::uint64_t c = p.cell - 1;
      return within(c / kColumns, row) && within(c % kColumns, column);
    });
    ASSERT_NE(seen, dense->end()) << "no depth near spot " << m;
    const TieRole role = m == 5 ? TieRole::check : TieRole::anchor;
    const std::string code = "M" + std::to_string(m + 1);
    scan_marks.push_back({code, role, std::nullopt, facade_scan_point(seen->cell - 1)});
    photo_marks.push_back({code, role, static_cast<std::uint32_t>(seen->cell), seen->point});
  }
  // The scan is the reference; the photo series' area is placed on it and every shared mark compared.
  const std::vector<Station> areas{{"Scan", false, scan_marks}, {"Bildfolge", false, photo_marks}};
  auto network = duzurazoruz::uebergang::check_transition_network(areas, {true, true});
  ASSERT_TRUE(network) << network.error().text;
  ASSERT_EQ(network->transforms[1].state, duzurazoruz::uebergang::AreaState::placed);
  ASSERT_EQ(network->links.size(), 1u);
  EXPECT_EQ(network->links[0].message, std::nullopt);
  for (const auto& d : network->links[0].deviations) EXPECT_LE(d.distance_mm, 20.0) << d.code;
  EXPECT_EQ(network->checks_ok, 1u);

  // A bound photo area derives the track points, then the depth cells with their pivot colours.
  auto sources = collect_point_sources(f.book).value();
  ASSERT_EQ(sources.size(), 1u);
  auto derived =
      collect_derived_points(with_area(sources[0].key, false, {}), f.book, f.depot, sources, flag, true)
          .value();
  ASSERT_EQ(derived.size(), sources[0].tracks.size() + dense->size());
  EXPECT_EQ(derived[sources[0].tracks.size() - 1].origin, "Bildspur");
  EXPECT_EQ(derived[0].colour, (Rgb8{70, 176, 207}));
  const DerivedPoint& first_cell = derived[sources[0].tracks.size()];
  EXPECT_EQ(first_cell.origin, "Tiefenkarte");
  EXPECT_EQ(first_cell.number, dense->front().cell);
  EXPECT_EQ(first_cell.colour, dense->front().colour);

  // Refusals: an unknown series, a stored map that no longer comes out of the originals.
  EXPECT_EQ(collect_dense_image_points(f.depot, f.book, std::string(64, '0'), flag).error().text,
            "Die Bildfolge fehlt.");
  auto changed = std::make_shared<bildserie::Selection>(*f.book.images[0]);
  changed->depth->surface->digest = std::string(64, '0');
  ortval::projekt::Book other = f.book;
  other.images = {changed};
  EXPECT_EQ(collect_dense_image_points(f.depot, other, f.id, flag).error().text,
            "Die Flächenkarte stimmt nicht mehr mit den Aufnahmen überein.");
  // Without a stored map the originals are still read back, and there are no dense points; without the
  // originals the reading fails.
  changed->depth->surface.reset();
  auto none = collect_dense_image_points(f.depot, other, f.id, flag);
  ASSERT_TRUE(none) << none.error().text;
  EXPECT_TRUE(none->empty());
  EXPECT_FALSE(collect_dense_image_points("/nonexistent", other, f.id, flag));
}

}  // namespace
