// Preparing a scan's point tiles: built once and then reopened, one file per unit, rebuilt on request, and
// refused without leaving anything behind when the source changed, the job was cancelled or the target is
// no regular file.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/laserscan/wolken/import.hpp"

namespace {
using namespace ortval::laserscan;
namespace fs = std::filesystem;
namespace wolke = duzurazoruz::wolke;

// With `swapped` the last two lines change places: other bytes, the same summary.
std::string cloud_text(int n, bool swapped = false) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    std::ostringstream s;
    s << (i % 50) * 0.02 << ' ' << (i / 50) * 0.02 << ' ' << (i == 0 ? "1" : "0.5") << '\n';
    lines.push_back(s.str());
  }
  if (swapped) std::swap(lines[n - 1], lines[n - 2]);
  std::string text;
  for (const auto& l : lines) text += l;
  return text;
}

class PointCloudImport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder("ortval-cloud-import");
    depot = (dir / "Scans").string();
    source = (dir / "Raum.xyz").string();
    std::ofstream(source, std::ios::binary) << cloud_text(20'000);
  }
  void TearDown() override { fs::remove_all(dir); }
  LoadedScan chosen(wolke::PointUnit unit = wolke::PointUnit::metre) {
    return open_scan_source(local_source_from_path(source).value(), unit, grundlage::new_cancel_flag())
        .value();
  }
  std::vector<std::string> depot_names() const {
    std::vector<std::string> names;
    if (fs::exists(depot))
      for (const auto& e : fs::directory_iterator(depot)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  std::string depot, source;
};

TEST_F(PointCloudImport, BuiltOnceReopenedAfterwardsOneFilePerUnit) {
  LoadedScan scan = chosen();
  auto flag = grundlage::new_cancel_flag();
  auto built = import_point_cloud_job(scan, depot, flag, false);
  ASSERT_TRUE(built) << built.error().text;
  EXPECT_FALSE(built->reused);
  EXPECT_EQ(depot_names(), std::vector<std::string>{scan.hash + "-4607182418800017408-01.opc"});
  EXPECT_FALSE(built->overview->empty());
  std::uint64_t points = 0;
  for (const auto& page : built->tiles.index.pages) points += page.count;
  EXPECT_EQ(points, 20'000u);
  EXPECT_EQ(built->size, fs::file_size(fs::path(depot) / depot_names()[0]));

  // Reopened: the source is not read again, even once it is gone.
  fs::rename(source, source + ".weg");
  auto again = import_point_cloud_job(scan, depot, flag, false);
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_TRUE(again->reused);
  EXPECT_EQ(again->tiles.index, built->tiles.index);
  fs::rename(source + ".weg", source);

  auto mm = import_point_cloud_job(chosen(wolke::PointUnit::millimetre), depot, flag, false);
  ASSERT_TRUE(mm) << mm.error().text;
  EXPECT_EQ(depot_names().size(), 2u);
  auto rebuilt = import_point_cloud_job(scan, depot, flag, true);
  ASSERT_TRUE(rebuilt) << rebuilt.error().text;
  EXPECT_FALSE(rebuilt->reused);
  EXPECT_EQ(depot_names().size(), 2u);  // replaced, no working file left
}

TEST_F(PointCloudImport, RefusalsLeaveNothingBehind) {
  LoadedScan scan = chosen();
  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();
  EXPECT_EQ(import_point_cloud_job(scan, depot, cancelled, false).error().text, "Aufbau abgebrochen.");
  EXPECT_TRUE(depot_names().empty());

  std::ofstream(source, std::ios::binary)
      << cloud_text(19'999);  // more points the tile writer refuses itself
  EXPECT_EQ(import_point_cloud_job(scan, depot, nullptr, false).error().text,
            "Die Punktdatei hat sich seit der Auswahl geändert. Den Scan erneut öffnen.");
  EXPECT_TRUE(depot_names().empty());
  // The same points in another order.
  std::ofstream(source, std::ios::binary) << cloud_text(20'000, true);
  EXPECT_EQ(import_point_cloud_job(scan, depot, nullptr, false).error().text,
            "Die Originaldatei hat sich geändert. Den Scan erneut öffnen.");
  EXPECT_TRUE(depot_names().empty());

  // A folder where the tile file belongs stays.
  std::ofstream(source, std::ios::binary) << cloud_text(20'000);
  const std::string name = scan.hash + "-4607182418800017408-01.opc";
  fs::create_directories(fs::path(depot) / name);
  auto r = import_point_cloud_job(scan, depot, nullptr, true);
  ASSERT_FALSE(r);
  EXPECT_TRUE(fs::is_directory(fs::path(depot) / name));
  EXPECT_EQ(depot_names(), std::vector<std::string>{name});
}

TEST_F(PointCloudImport, FiftyTakenWorkingNamesCreateNothing) {
  fs::create_directories(depot);
  // Each test runs in a process of its own, so its working names count from 0.
  // The target's name with its extension replaced: "<hash>-<unit bits>-01.opc" → "….<pid>-<n>.teil".
  const auto scan = chosen();
  const std::string stem = scan.hash + "-4607182418800017408-01.";
  for (int n = 0; n < 200; ++n)
    std::ofstream(fs::path(depot) / (stem + std::to_string(::getpid()) + "-" + std::to_string(n) + ".teil"));
  const auto before = depot_names();
  EXPECT_EQ(import_point_cloud_job(scan, depot, nullptr, false).error().text,
            "Kein freier Arbeitsname für die Punktkacheln.");
  EXPECT_EQ(depot_names(), before);
}

TEST_F(PointCloudImport, JobBodyReturnsTheOpenedTiles) {
  auto result = run_point_cloud_import(chosen(), depot, false, grundlage::new_cancel_flag());
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_FALSE((*result)->reused);
}

// The built-in synthetic scan: a repeated build with the same progress record counts its points once, the
// finished file replaces the old one without a working file left over, and a link in the file's place is
// refused before anything of it is read.
TEST_F(PointCloudImport, SyntheticBuildCountsOnceAndTheViewRefusesLinks) {
  const auto synthetic = duzurazoruz::passung::synthetic_scan_source(150'000);
  const std::string target = (dir / "Synthese.opc").string();
  auto flag = grundlage::new_cancel_flag();
  flag->start(synthetic.points);
  std::uint64_t reported = 0;
  for (int run = 0; run < 2; ++run) {
    auto ok = build_synthetic_scan_tiles(target, synthetic, flag, reported);
    ASSERT_TRUE(ok) << ok.error().text;
    EXPECT_EQ(flag->done.load(), synthetic.points);
    EXPECT_EQ(reported, synthetic.points);
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Raum.xyz", "Synthese.opc"}));

  auto view = open_point_cloud_file(target, synthetic, true);
  ASSERT_TRUE(view) << view.error().text;
  EXPECT_TRUE(view->reused);
  EXPECT_EQ(view->size, fs::file_size(target));
  EXPECT_FALSE(view->overview->empty());

  fs::create_symlink(target, dir / "Verweis.opc");
  EXPECT_EQ(open_point_cloud_file((dir / "Verweis.opc").string(), synthetic, false).error().text,
            "Nur lokale, reguläre Belegdateien öffnen.");

  // A cancel before the final move leaves the old file as it was.
  const auto before = fs::last_write_time(target);
  auto cancelled = grundlage::new_cancel_flag();
  cancelled->cancel();
  std::uint64_t none = 0;
  EXPECT_EQ(build_synthetic_scan_tiles(target, synthetic, cancelled, none).error().text,
            "Vorgang abgebrochen. Das Modell ist unverändert.");
  EXPECT_EQ(fs::last_write_time(target), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// The reopening check closes the working file again before it is moved, so no handle of the build is
// still open once the file carries its final name.
TEST_F(PointCloudImport, SyntheticBuildClosesItsProofBeforeTheMove) {
  const auto synthetic = duzurazoruz::passung::synthetic_scan_source(20'000);
  const std::string target = (dir / "Synthese.opc").string();
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.c_str(), IN_CLOSE | IN_MOVED_TO), 0);
  std::uint64_t reported = 0;
  auto ok = build_synthetic_scan_tiles(target, synthetic, grundlage::new_cancel_flag(), reported);
  ASSERT_TRUE(ok) << ok.error().text;
  std::vector<std::string> events;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
    for (char* at = buffer; at < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(at);
      // Events on the folder itself (its flush after the move) carry no name.
      if (e->len) events.push_back(std::string(e->mask & IN_MOVED_TO ? "moved " : "closed ") + e->name);
      at += sizeof(inotify_event) + e->len;
    }
  ::close(watch);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "moved Synthese.opc");
}

}  // namespace
