// The capture dialog's jobs: the single-image preview's limits and size, and the message a failed open
// returns as its result.
#include "ortval-plan/src/dienste/aufnahme/transfer/jobs.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"
#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval::aufnahme;

TEST(CapturePreview, SizeWithin1200By900) {
  // The smaller of 1200/w and 900/h scales both sides. For 1000 × 2000 that is 0.45, giving 450 ×
  // 900. 800 × 600 is not enlarged, and 100000 × 1 would shrink to a height of 0.012, which is
  // held at 1.
  struct Row {
    int w, h, ew, eh;
  } rows[] = {{4000, 3000, 1200, 900}, {1000, 2000, 450, 900}, {800, 600, 800, 600}, {100000, 1, 1200, 1}};
  for (const auto& r : rows)
    EXPECT_EQ(preview_size(r.w, r.h), std::make_pair(r.ew, r.eh)) << r.w << "x" << r.h;
}

TEST(CapturePreview, TypesLimitAndScaledImage) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-preview");
  std::string plan = (dir / "Haus.oplan").string();
  // Just the opening bytes of a JPEG and no picture, which is enough because the decoder is
  // replaced below.
  std::string bytes = "\xFF\xD8\xFF photo";
  Capture c = ortval::aufnahme::testing::sample_manifest().captures[0];
  c.bytes = bytes.size();
  ortval::dateien::OriginalHashes sums;
  // One update suffices, as the bytes fit into a single block.
  ortval::dateien::update_original_hashes(sums, bytes);
  c.checksum = grundlage::hashing::to_hex(sums.blocks.finish());
  std::string digest = grundlage::hashing::sha256_hex(bytes);
  {
    DepotBatch batch(plan);
    auto work = create_depot_work_file(batch);
    ASSERT_TRUE(work);
    ASSERT_TRUE(plattform::write_all(work->second, bytes));
    ASSERT_TRUE(stage_depot_original(batch, work->first, digest, c, nullptr));
    ASSERT_TRUE(commit_depot_batch(std::move(batch)));
  }
  // The decoder stands in for the photo series' one: a grey 4000 × 3000 picture.
  std::string seen;
  // Returns three bytes per pixel, while the preview has four; hence the alpha of 255 expected at
  // index 3. It also records its input, to prove that it receives the stored original unchanged.
  MediaDecoder decode = [&](std::string_view in,
                            const grundlage::CancelFlag&) -> grundlage::Result<DecodedImage> {
    seen = in;
    return DecodedImage{4000, 3000, std::vector<std::uint8_t>(4000 * 3000 * 3, 90)};
  };
  auto preview = build_original_preview(plan, c, digest, nullptr, decode);
  ASSERT_TRUE(preview) << preview.error().text;
  EXPECT_EQ(seen, bytes);
  EXPECT_EQ(preview->width, 1200);
  EXPECT_EQ(preview->height, 900);
  EXPECT_EQ(preview->rgba[0], 90);
  EXPECT_EQ(preview->rgba[3], 255);

  Capture upper = c;
  // The type is compared exactly, so upper case is refused here.
  upper.ext = "JPG";
  EXPECT_EQ(build_original_preview(plan, upper, digest, nullptr, decode).error().text,
            "Vorschau derzeit für JPEG, HEIC und PNG.");
  Capture big = c;
  // One byte over 64 MiB. The stored file stays small, so the limit must be judged by the
  // capture's stated length before the file is read.
  big.bytes = 67108865;
  EXPECT_EQ(build_original_preview(plan, big, digest, nullptr, decode).error().text,
            "Die Einzelbildvorschau ist auf 64 MiB begrenzt. Das Original bleibt im Depot.");
  fs::remove_all(dir);
}

TEST(CaptureJobs, AFailedOpenReturnsTheOperationsMessage) {
  // The path does not exist either, yet the password is what gets reported, so it is checked
  // before the file is opened. A failure arrives as the Message alternative of the result, at
  // index 5.
  const CaptureJobResult result =
      run_capture_open_job("/nicht/da.oaufnahme", "kurz", grundlage::new_cancel_flag());
  ASSERT_EQ(result.index(), 5u);
  EXPECT_EQ(std::get<grundlage::Message>(result).text, "Kennwort mit mindestens zwölf Zeichen eingeben.");
}

}  // namespace
