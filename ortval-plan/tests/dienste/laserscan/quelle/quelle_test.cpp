// Opening laser scans: real files of other programs, the fingerprint and reading passes with their
// refusals, the preview sample, cancelling, and reopening a scan link from its depot originals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"

namespace {
using namespace ortval::laserscan;
namespace wolke = duzurazoruz::wolke;
namespace fs = std::filesystem;

// The trailing slash matters: file names are appended straight to this string.
const std::string data = std::string(ORTVAL_SOURCE_DIR) + "/Duzurazoruz/tests/data/pointclouds/";

// Writes n lines of a grid 100 columns wide: x repeats every 100 points, y grows by 0.01 per row
// and z cycles through seven heights. Point 205 becomes "0.05 0.02 0.2". With n of 100 or more the
// largest x is 0.99, which the unit check on the preview relies on.
std::string xyz_points(int n) {
  std::ostringstream s;
  for (int i = 0; i < n; ++i)
    s << (i % 100) * 0.01 << ' ' << (i / 100) * 0.01 << ' ' << (i % 7) * 0.1 << '\n';
  return s.str();
}

// Success gives an empty text, so comparing with "" asserts that a scan opened, and EXPECT_NE with
// "" asserts a refusal without fixing its wording.
std::string error_of(const grundlage::Result<LoadedScan>& r) {
  return r ? std::string() : r.error().text;
}

TEST(OpenScanSource, RealFilesOfOtherPrograms) {
  struct Case {
    const char* file;
    wolke::PointFormat format;
    // 0 means the count is not compared, as for the E57 files.
    std::uint64_t points;
    // Compared for every format but E57, so a 0 at a LAS or PLY file does demand that no point has
    // a colour.
    std::uint64_t colors;
  };
  const Case cases[] = {
      {"simple.las", wolke::PointFormat::las, 1065, 1065},
      {"100-points.las", wolke::PointFormat::las, 100, 100},
      {"test1_4.las", wolke::PointFormat::las, 1000, 0},
      {"simple_text.ply", wolke::PointFormat::ply, 3, 0},
      {"simple_binary.ply", wolke::PointFormat::ply, 3, 0},
      {"A4.e57", wolke::PointFormat::e57, 0, 0},
      // Readers that seek ahead and back: the one pass must still fingerprint every byte in order.
      {"simple.laz", wolke::PointFormat::laz, 1065, 1065},
      {"B2.e57", wolke::PointFormat::e57, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh flag per file, because its progress count is compared with this file's records at
    // the end of the loop.
    auto flag = grundlage::new_cancel_flag();
    auto r = open_scan_source(local_source_from_path(data + c.file).value(), wolke::PointUnit::metre, flag);
    ASSERT_TRUE(r) << c.file << ": " << r.error().text;
    // The expected digest comes from an independent tool. sha256sum prints 64 hex digits and then
    // the file name, which substr cuts off.
    EXPECT_EQ(r->hash, grundlage::testing::command_output("sha256sum " + data + c.file).substr(0, 64))
        << c.file;
    EXPECT_EQ(r->info.format, c.format) << c.file;
    EXPECT_EQ(r->info.bytes, fs::file_size(data + c.file)) << c.file;
    if (c.points) {
      EXPECT_EQ(r->info.points, c.points) << c.file;
    }
    if (c.format != wolke::PointFormat::e57) {
      EXPECT_EQ(r->info.colors, c.colors) << c.file;
    }
    // A file with fewer points than the limit is previewed in full, a larger one is cut to
    // kPreviewPoints.
    EXPECT_EQ(r->preview->size(), std::min<std::uint64_t>(r->info.points, kPreviewPoints)) << c.file;
    // Progress counts records rather than points, and must have reached the full number once the
    // scan is open.
    EXPECT_EQ(flag->done.load(), r->info.records) << c.file;
  }
}

TEST(OpenScanSource, RefusalsInOrder) {
  auto flag = grundlage::new_cancel_flag();
  const std::string format = "Bitte eine E57-, LAS-, LAZ-, PLY- oder XYZ-Datei auswählen.";
  // The content would be valid XYZ, so the extension alone causes the refusal; "xyzw" must not
  // pass for "xyz" by its beginning.
  EXPECT_EQ(
      error_of(open_scan_source(memory_scan_source("a.xyzw", "1 2 3\n"), wolke::PointUnit::metre, flag)),
      format);
  EXPECT_EQ(error_of(open_scan_source(memory_scan_source("noext", "1 2 3\n"), wolke::PointUnit::metre, flag)),
            format);
  // The format is accepted here, so the next check answers, and its text quotes the source's name.
  EXPECT_EQ(error_of(open_scan_source(memory_scan_source("a.xyz", ""), wolke::PointUnit::metre, flag)),
            "„a.xyz“ ist leer oder überschreitet die Dateigröße für diese Prüfung.");
  // Capitals and leading dots of an extension text name the format: the bytes go to the PLY reader.
  EXPECT_NE(error_of(open_scan_source(memory_scan_source("A.PLY", "1 2 3\n"), wolke::PointUnit::metre, flag)),
            format);
  ScanSourceDescriptor dotted = memory_scan_source("a", "1 2 3\n");
  // The name "a" has no extension, so the format can come only from this field.
  dotted.ext = "..XyZ";
  EXPECT_EQ(error_of(open_scan_source(dotted, wolke::PointUnit::metre, flag)), "");
  // A chosen file's name must be readable and clean; its extension is lower-cased.
  for (const auto& [path, refusal] :
       {std::pair{"/scans/", "Dateiname kann nicht gelesen werden."},
        std::pair{"/scans/\xff.xyz", "Dateiname kann nicht gelesen werden."},
        std::pair{"/scans/a\tb.xyz", "Einen eindeutigen, kurzen Dateinamen wählen."},
        std::pair{"/scans/ a.xyz", "Einen eindeutigen, kurzen Dateinamen wählen."}})
    EXPECT_EQ(local_source_from_path(path).error().text, refusal) << path;
  // The test creates no /scans folder: this result and the refusals above rest on the path text,
  // not on an existing file.
  EXPECT_EQ(local_source_from_path("/scans/Raum.PLY").value().ext, "ply");
  // An E57 file is read in metres only.
  EXPECT_NE(error_of(open_scan_source(
                local_source_from_path(data + "A4.e57").value(), wolke::PointUnit::centimetre, flag)),
            "");
  // A PLY header that announces more points than follow.
  EXPECT_NE(error_of(open_scan_source(
                memory_scan_source("a.ply",
                                   "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty "
                                   "float y\nproperty float z\nend_header\n1 2 3\n"),
                wolke::PointUnit::metre,
                flag)),
            "");
  auto cancelled = grundlage::new_cancel_flag();
  // Cancelled before the start: ten valid points that would otherwise open must end in the cancel
  // message.
  cancelled->cancel();
  EXPECT_EQ(error_of(open_scan_source(
                memory_scan_source("a.xyz", xyz_points(10)), wolke::PointUnit::metre, cancelled)),
            "Vorgang abgebrochen. Das Modell ist unverändert.");
}

// Two sources with equal bytes but different names must give the same preview, so the sample may
// depend neither on the name nor on chance that varies between runs.
TEST(OpenScanSource, PreviewIsTheSameSampleInFileOrder) {
  const std::string bytes = xyz_points(100'000);
  auto flag = grundlage::new_cancel_flag();
  auto a = open_scan_source(memory_scan_source("a.xyz", bytes), wolke::PointUnit::centimetre, flag).value();
  auto b = open_scan_source(memory_scan_source("b.xyz", bytes), wolke::PointUnit::centimetre, flag).value();
  ASSERT_EQ(a.preview->size(), kPreviewPoints);
  EXPECT_EQ(*a.preview, *b.preview);
  // Strictly rising record numbers prove file order and also that no record was sampled twice.
  for (std::size_t i = 1; i < a.preview->size(); ++i)
    ASSERT_LT((*a.preview)[i - 1].record, (*a.preview)[i].record);
  EXPECT_EQ(a.info.points, 100'000u);
  // The largest x is 99 * 0.01 = 0.99 in the file; taken as centimetres that is 0.0099 m.
  EXPECT_DOUBLE_EQ(a.info.max[0], 0.0099);  // centimetres read as metres
  auto small =
      open_scan_source(memory_scan_source("c.xyz", xyz_points(10)), wolke::PointUnit::metre, flag).value();
  EXPECT_EQ(small.preview->size(), 10u);
}

// Builds a depot and a directory entry by hand, reopens the link once successfully, then breaks
// one condition after another: the stored summary, the directory, the content and the length. The
// depot file is damaged last because the earlier cases need it intact.
TEST(OpenScanLink, ReopensFromDepotAndProvesTheSummary) {
  const ortval::test_files::TempFolder depot_temp("laserscan_link_depot");
  const std::filesystem::path depot = depot_temp.path();
  fs::create_directories(depot);
  auto flag = grundlage::new_cancel_flag();
  auto opened = open_scan_source(
                    local_source_from_path(data + "simple_text.ply").value(), wolke::PointUnit::metre, flag)
                    .value();
  // The depot holds an original under its digest plus ".bin", whatever the file was called before.
  fs::copy_file(data + "simple_text.ply", depot / (opened.hash + ".bin"));
  auto study = std::make_shared<ortval::aufnahme::Study>();
  ortval::aufnahme::Capture capture;
  capture.id = "c1";
  capture.name = "Raum.ply";
  capture.ext = "ply";
  capture.bytes = opened.info.bytes;
  study->data.captures.push_back(capture);
  // The link carries a digest but no capture id, so this entry is what ties it to capture c1.
  study->hashes["c1"] = opened.hash;
  ortval::aufnahme::Media directory{study};
  // The empty second member stands for a link without a second scan, which must come back as an
  // empty b.
  Record link{Scan{opened.hash, opened.info}, std::nullopt, Local{{1, 2, 3}, 45}};

  auto back = open_scan_link(depot.string(), directory, link, flag);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(back->a.hash, opened.hash);
  EXPECT_EQ(*back->a.preview, *opened.preview);
  EXPECT_FALSE(back->b);
  EXPECT_EQ(back->frame, link.frame);

  // The depot bytes still match their digest; only the summary differs, with 4 points recorded
  // where the file yields 3. Points and records rise together, and the copy keeps link usable for
  // the later cases.
  Record grown = link;
  grown.reference.info.points += 1;
  grown.reference.info.records += 1;
  EXPECT_EQ(open_scan_link(depot.string(), directory, grown, flag).error().text,
            "Die Rohdaten stimmen nicht mit dem letzten Scanstand überein.");
  // The original still lies in the depot, yet without a directory entry for its digest it counts
  // as missing.
  EXPECT_EQ(open_scan_link(depot.string(), {}, link, flag).error().text,
            "Das Original des Laserscans fehlt im Verzeichnis.");
  // Other bytes of the same length under the digest's name.
  std::string bytes;
  {
    std::ifstream in(data + "simple_text.ply", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Changing one byte in place keeps the length, so the size check passes and the digest has to
  // catch it.
  bytes[bytes.size() - 2] = '2';
  fs::remove(depot / (opened.hash + ".bin"));
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // link is opened.
  std::ofstream(depot / (opened.hash + ".bin"), std::ios::binary) << bytes;
  EXPECT_EQ(open_scan_link(depot.string(), directory, link, flag).error().text,
            "Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  // One byte more makes both length and digest wrong; the size message shows that the length is
  // compared first.
  std::ofstream(depot / (opened.hash + ".bin"), std::ios::binary | std::ios::app) << "\n";
  EXPECT_EQ(open_scan_link(depot.string(), directory, link, flag).error().text,
            "Die Beleggröße weicht vom Projekt ab.");
  fs::remove_all(depot);
}

}  // namespace
