// Adopting a transfer: one model change that adds the capture project and moves its originals into place;
// the same project again changes nothing but restores missing originals; refusals leave plan and depot.
#include "ortval-plan/src/fenster/tafeln/aufnahme/dialog/adoption.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"
#include "ortval-plan/src/modell/beispiel/example_plan.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"
#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::aufnahme;

// Each test gets its own folder, so the depot beside the plan starts out missing and holds only
// what the test itself adopts.
class Adoption : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder("ortval-adoption");
    plan = (dir / "Haus.oplan").string();
    editor.document.items = beispiel::build_example_plan();
    editor.document.saved_items = editor.document.items;
  }
  void TearDown() override { fs::remove_all(dir); }

  // The transfer of one photo, as the transfer job hands it over.
  TransferResult transfer(double control_mm = 1250) {
    // Each call builds the same project from the sample anew; only `control_mm` can make its
    // content differ while identity and revision stay the same.
    Study study{aufnahme::testing::sample_manifest(), {}};
    study.data.controls[0].mm = control_mm;
    Capture& c = study.data.captures[0];
    // Size, checksum and hash all come from the same photo bytes, so the capture's record matches
    // the file staged below.
    c.bytes = photo.size();
    dateien::OriginalHashes sums;
    dateien::update_original_hashes(sums, photo);
    c.checksum = grundlage::hashing::to_hex(sums.blocks.finish());
    study.hashes[c.id] = digest();
    // The batch is bound to the plan's path. The photo is first written to a work file and then
    // staged under its digest; the finished batch moves into the result.
    DepotBatch batch(plan);
    auto work = create_depot_work_file(batch);
    EXPECT_TRUE(work && plattform::write_all(work->second, photo));
    EXPECT_TRUE(stage_depot_original(batch, work->first, digest(), c, nullptr));
    return TransferResult{std::move(study), std::move(batch)};
  }
  std::string digest() const { return grundlage::hashing::sha256_hex(photo); }
  // An original is named after its content, so the same photo leads to the same path on each
  // adoption.
  std::string original() const { return plan + ".Daten/" + digest() + ".bin"; }
  // The iterator throws if the depot folder does not exist, so call this only after an adoption
  // has created it.
  std::size_t depot_files() const {
    return std::distance(fs::directory_iterator(plan + ".Daten"), fs::directory_iterator());
  }

  fs::path dir;
  std::string plan;
  std::string photo = "\xFF\xD8\xFF Küche";
  app::EditorState editor;
};

TEST_F(Adoption, OneModelChangeAndTheSameProjectOnlyOnce) {
  auto index = adopt_capture_transfer(editor, transfer());
  ASSERT_TRUE(index) << index.error().text;
  EXPECT_EQ(*index, 0u);
  ASSERT_EQ(editor.document.model.media.size(), 1u);
  EXPECT_TRUE(fs::exists(original()));
  EXPECT_EQ(depot_files(), 1u);
  EXPECT_EQ(editor.document.history.undo.size(), 1u);
  // A copy, so that it keeps the one undo step for the comparison after the second adoption.
  auto history = editor.document.history;

  // Adopted again after the original was lost: the original is back, the plan unchanged.
  fs::remove(original());
  auto again = adopt_capture_transfer(editor, transfer());
  ASSERT_TRUE(again) << again.error().text;
  EXPECT_EQ(*again, 0u);
  EXPECT_EQ(editor.document.model.media.size(), 1u);
  EXPECT_TRUE(fs::exists(original()));
  // Still one file: the second batch has left no work file beside the restored original.
  EXPECT_EQ(depot_files(), 1u);
  EXPECT_EQ(editor.document.history.undo.size(), history.undo.size());
}

TEST_F(Adoption, RefusalsLeavePlanAndDepot) {
  ASSERT_TRUE(adopt_capture_transfer(editor, transfer()));
  // With the original gone, the count of 0 below shows that the refused transfer put nothing in
  // its place.
  fs::remove(original());
  // The stored study has 1250 mm and this one 1300 under the same revision, so it is neither the
  // same project nor a new one.
  EXPECT_EQ(adopt_capture_transfer(editor, transfer(1300)).error().text,
            "Ein anderer Belegsatz hat bereits dieselbe Projektrevision.");
  EXPECT_EQ(depot_files(), 0u);

  // Without the stored study the transfer would be adoptable, so the open proposal alone is what
  // refuses it.
  editor.document.model.media.clear();
  editor.project_view.open_proposal.emplace();
  EXPECT_EQ(adopt_capture_transfer(editor, transfer()).error().text,
            "Vor der Übernahme den laufenden Entwurf prüfen.");
  EXPECT_EQ(depot_files(), 0u);
  EXPECT_TRUE(editor.document.model.media.empty());
}

}  // namespace
