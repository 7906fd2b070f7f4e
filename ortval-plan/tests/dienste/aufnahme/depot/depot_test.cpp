// The depot of originals: its layout, how originals enter it (work files, staging, a final move that never
// replaces), the proofs on reading, the check of all originals, the copy for a plan copy and the export.
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/dateisystem/reste.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"
#include "ortval-plan/tests/fenster/tafeln/aufnahme/dialog/support/sample_manifest.hpp"

namespace {
namespace fs = std::filesystem;
namespace h = grundlage::hashing;
using namespace ortval::aufnahme;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Feeds the bytes in pieces of 1 MiB, the block size of the checksum: 1048577 bytes become one
// full piece and one of a single byte. This value differs from the SHA-256 of the whole content,
// which names the file in the depot.
std::string block_checksum(const std::string& bytes) {
  ortval::dateien::OriginalHashes sums;
  for (std::size_t i = 0; i < bytes.size(); i += 1048576)
    ortval::dateien::update_original_hashes(sums, std::string_view(bytes).substr(i, 1048576));
  return h::to_hex(sums.blocks.finish());
}

// Name, length and checksum are made to fit the bytes; everything else, such as id and type, comes
// from the sample capture. Tests with several captures must therefore set distinct ids themselves.
Capture capture_of(const std::string& bytes, std::string name = "IMG_1.jpg") {
  Capture c = ortval::aufnahme::testing::sample_manifest().captures[0];
  c.name = std::move(name);
  c.bytes = bytes.size();
  c.checksum = block_checksum(bytes);
  return c;
}

// Sorted, because directory iteration has no fixed order. A missing folder gives an empty list, so
// empty() below means "no files", whether or not the folder exists.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  if (fs::exists(folder))
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test its own folder and a plan path in it. The plan file itself is not created; the
// depot is found from the path alone, as plan + ".Daten".
class Depot : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder(
        std::string("ortval-depot-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    plan = (dir / "Haus.oplan").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes, stages and commits one original; the batch's result.
  grundlage::Result<std::size_t> store(const std::string& plan_path, const std::string& bytes,
                                       const Capture& c) {
    // The order is fixed: the batch creates the work file, the bytes are written, staging checks
    // them against digest and capture, and the commit gives the file its final name. An early
    // return destroys the batch, which removes its uncommitted work file.
    DepotBatch batch(plan_path);
    auto work = create_depot_work_file(batch);
    if (!work) return std::unexpected(work.error());
    EXPECT_TRUE(plattform::write_all(work->second, bytes));
    EXPECT_TRUE(work->second.close());
    if (auto r = stage_depot_original(batch, work->first, h::sha256_hex(bytes), c, nullptr); !r)
      return std::unexpected(r.error());
    // The commit consumes the batch and returns how many originals were newly moved in: 1 for a
    // new one, 0 for one already there.
    return commit_depot_batch(std::move(batch));
  }

  fs::path dir;
  std::string plan;
};

TEST_F(Depot, OriginalsEnterOnceAndAreNeverReplaced) {
  std::string bytes = "\xFF\xD8\xFF photo";
  Capture c = capture_of(bytes);
  std::string digest = h::sha256_hex(bytes);
  EXPECT_EQ(depot_folder_for_plan(plan), plan + ".Daten");
  auto first = store(plan, bytes, c);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(*first, 1u);
  // A single entry also shows that no work file was left behind.
  EXPECT_EQ(names_in(plan + ".Daten"), std::vector<std::string>{digest + ".bin"});
  EXPECT_EQ(slurp(*original_path_for_digest(plan, digest)), bytes);

  // The same original again: verified, kept, the new work file gone.
  EXPECT_EQ(*store(plan, bytes, c), 0u);
  EXPECT_EQ(names_in(plan + ".Daten"), std::vector<std::string>{digest + ".bin"});

  // An altered existing original stops the import and stays as it is.
  put(plan + ".Daten/" + digest + ".bin", "\xFF\xD8\xFF PHOTO");
  // "PHOTO" is as long as "photo", so the length cannot give the change away; the content has to
  // be compared.
  EXPECT_EQ(
      store(plan, bytes, c).error().text,
      "Der vorhandene Beleg „IMG_1.jpg“ ist verändert. Die fremde Datei bleibt erhalten. Das Original aus "
      "einer Sicherung wiederherstellen.");
  EXPECT_EQ(slurp(plan + ".Daten/" + digest + ".bin"), "\xFF\xD8\xFF PHOTO");
  // The refused import has also removed its own work file.
  EXPECT_EQ(names_in(plan + ".Daten").size(), 1u);
}

TEST_F(Depot, BatchRefusesForeignWorkFilesAndDropsItsOwn) {
  DepotBatch batch(plan);
  auto work = create_depot_work_file(batch);
  ASSERT_TRUE(work);
  // The name carries the writing process, so a sweep can tell a live import's file from a killed one's.
  EXPECT_EQ(plattform::work_file_writer(fs::path(work->first).filename().string(), ".aufnahme-", ".teil"),
            ::getpid());
  // Lies outside the depot and was not created by this batch, so staging must not take it over.
  put(dir / "fremd.teil", "x");
  EXPECT_EQ(stage_depot_original(
                batch, (dir / "fremd.teil").string(), std::string(64, '0'), capture_of("x"), nullptr)
                .error()
                .text,
            "Fremde Arbeitsdatei im Mediendepot.");
  { DepotBatch gone = std::move(batch); }
  // The batch was moved into a block and dropped there without a commit, which deletes the work
  // file it had created.
  EXPECT_TRUE(names_in(plan + ".Daten").empty());
}

// A depot an earlier build left open to everyone is closed when it is next written, and a killed import's
// work file is swept; a live one and another user's depot are left alone.
TEST_F(Depot, WrittenDepotIsPrivateAndFreeOfStaleWorkFiles) {
  auto mode_of = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  const fs::path depot = plan + ".Daten";
  fs::create_directories(depot);
  ::chmod(depot.c_str(), 0755);
  put(depot / "alt.bin", "x");
  ::chmod((depot / "alt.bin").c_str(), 0644);
  // The child ends at once and is reaped, so its pid stands for an import that no longer runs.
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  char ended[32], own[32];
  std::snprintf(ended, sizeof ended, "%x", unsigned(pid));
  std::snprintf(own, sizeof own, "%x", unsigned(::getpid()));
  // The writer's pid in hex is the part of the name that tells the two apart for the sweep.
  const std::string stale = ".aufnahme-18f00000000000a-" + std::string(ended) + "-ab.teil";
  const std::string live = ".aufnahme-18f00000000000b-" + std::string(own) + "-ab.teil";
  for (const std::string& name : {stale, live}) {
    put(depot / name, "partial");
    // Both files are two hours old, so age alone cannot explain why the live one stays.
    fs::last_write_time(depot / name, fs::file_time_type::clock::now() - std::chrono::hours(2));
  }
  std::string bytes = "\xFF\xD8\xFF photo";
  // Storing an original is what sets off the tightening of modes and the sweep checked below.
  ASSERT_TRUE(store(plan, bytes, capture_of(bytes)));
  EXPECT_EQ(mode_of(depot), 0700u);
  EXPECT_EQ(mode_of(depot / "alt.bin"), 0600u);
  EXPECT_EQ(mode_of(depot / (h::sha256_hex(bytes) + ".bin")), 0600u);
  EXPECT_FALSE(fs::exists(depot / stale));
  EXPECT_TRUE(fs::exists(depot / live));

  // The checks above have run by now for every user; just the part that needs chown is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "handing a depot to another user needs root";
  ::chmod(depot.c_str(), 0755);
  ASSERT_EQ(::chown(depot.c_str(), 65534, 65534), 0);
  // Different bytes from the first original, so this would be a real write. Root could carry it
  // out, so the refusal comes from the owner check and not from the system.
  auto refused = store(plan, bytes + "2", capture_of(bytes + "2"));
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().text.find("gehört einem anderen Benutzer"), std::string::npos)
      << refused.error().text;
  // The refused depot keeps its mode; the tightening to 0700 must not happen before the owner is
  // checked.
  EXPECT_EQ(mode_of(depot), 0755u);
}

TEST_F(Depot, ReadingProvesLengthChecksumAndDigest) {
  // One byte more than a block, so the checksum has to run over a second, partial block.
  std::string bytes(1048577, 'a');
  Capture c = capture_of(bytes);
  std::string digest = h::sha256_hex(bytes);
  ASSERT_TRUE(store(plan, bytes, c));
  // Starts filled to show that reading appends to the string and does not replace its content.
  std::string out = "x";
  ASSERT_TRUE(read_depot_original(plan, c, digest, nullptr, out));
  EXPECT_EQ(out, "x" + bytes);

  std::string path = plan + ".Daten/" + digest + ".bin";
  // The first two cases are one byte too long and one too short. The third keeps the length and
  // changes the last byte, which lies in the second block, so only the block checksum can notice
  // it.
  struct Case {
    std::string content;
    std::string message;
  } cases[] = {
      {bytes + "a", "Dateilänge von „IMG_1.jpg“ stimmt nicht."},
      {bytes.substr(1), "Dateilänge von „IMG_1.jpg“ stimmt nicht."},
      {std::string(1048576, 'a') + "b", "Blockprüfsumme von „IMG_1.jpg“ stimmt nicht."},
  };
  for (const auto& k : cases) {
    // put does not check its stream, so a read-only original would silently keep its old bytes and
    // the case would test nothing.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    put(path, k.content);
    EXPECT_EQ(verify_depot_original(plan, c, digest, nullptr).error().text, k.message);
  }
  // Intact bytes under another digest's name.
  std::string other_digest(64, '0');
  put(plan + ".Daten/" + other_digest + ".bin", bytes);
  // Length and block checksum both fit the capture here, which leaves the comparison with the
  // requested digest to fail.
  EXPECT_EQ(verify_depot_original(plan, c, other_digest, nullptr).error().text,
            "Prüfwert von „IMG_1.jpg“ stimmt nicht.");
  // The length of 64 is right, but upper-case hex digits are not accepted in an id.
  EXPECT_EQ(verify_depot_original(plan, c, std::string(64, 'A'), nullptr).error().text,
            "Ungültige Kennung im Mediendepot.");
  auto cancel = grundlage::new_cancel_flag();
  // The file under digest still holds the altered bytes of the last case, yet the cancellation is
  // what gets reported.
  cancel->cancel();
  EXPECT_EQ(verify_depot_original(plan, c, digest, cancel).error().text,
            "Vorgang abgebrochen. Das Modell ist unverändert.");
}

TEST_F(Depot, LinkedDepotFolderIsRefusedForEveryUse) {
  std::string bytes = "\xFF\xD8\xFF";
  Capture c = capture_of(bytes);
  fs::create_directories(dir / "anderswo");
  // The target is an ordinary folder, so a check that follows links would accept it.
  fs::create_directory_symlink(dir / "anderswo", plan + ".Daten");
  const char* refused = "Das Depot muss ein lokaler Ordner ohne Umleitung sein.";
  EXPECT_EQ(store(plan, bytes, c).error().text, refused);
  // Neither call gets as far as looking for the original: the folder is judged first, with the
  // same message as when writing.
  EXPECT_EQ(verify_depot_original(plan, c, h::sha256_hex(bytes), nullptr).error().text, refused);
  EXPECT_EQ(original_path_for_digest(plan, h::sha256_hex(bytes)).error().text, refused);
}

TEST_F(Depot, CheckOfAllOriginalsAndCopyForAPlanCopy) {
  // The space after \xFF ends the escape. Without it the letters a and b would be read as further
  // hex digits.
  std::string a = "\xFF\xD8\xFF a", b = "\xFF\xD8\xFF b";
  Study s{ortval::aufnahme::testing::sample_manifest(), {}};
  s.data.captures.push_back(s.data.captures[0]);
  s.data.captures[1].id = ortval::aufnahme::testing::hex32('f');
  // The lambda runs before the assignment, so it can still read the id of the entry it replaces.
  s.data.captures[0] = [&] {
    Capture k = capture_of(a);
    k.id = s.data.captures[0].id;
    return k;
  }();
  s.data.captures[1] = [&] {
    Capture k = capture_of(b, "IMG_2.jpg");
    k.id = ortval::aufnahme::testing::hex32('f');
    return k;
  }();
  // Maps each capture's id to the digest that names its file, so the two ids must differ.
  s.hashes = {{s.data.captures[0].id, h::sha256_hex(a)},
              {ortval::aufnahme::testing::hex32('f'), h::sha256_hex(b)}};
  // Takes a copy of s, so captures and hashes have to be complete by now.
  Media media{std::make_shared<const Study>(s)};
  ASSERT_TRUE(store(plan, a, s.data.captures[0]));
  ASSERT_TRUE(store(plan, b, s.data.captures[1]));

  auto cancel = grundlage::new_cancel_flag();
  auto report = verify_depot_originals(plan, media, cancel);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->verified.size(), 2u);
  EXPECT_TRUE(check_results_all_intact(*report));
  EXPECT_EQ(check_results_summary(*report), "2 von 2 Dateien intakt · 0 gesperrt");
  // The cancel flag also carries the progress. Its total is counted in bytes, here 5 + 5 = 10.
  EXPECT_EQ(cancel->total.load(), a.size() + b.size());

  std::string copy = (dir / "Kopie.oplan").string();
  ASSERT_TRUE(copy_depot_for_plan_copy(plan, copy, media, nullptr));
  EXPECT_EQ(names_in(copy + ".Daten"), names_in(plan + ".Daten"));

  // A damaged original in the old depot: the copy fails and leaves no work file anywhere.
  std::string other = (dir / "Zweite.oplan").string();
  // Same length again, so the damage shows up in the block checksum.
  put(plan + ".Daten/" + h::sha256_hex(b) + ".bin", "\xFF\xD8\xFF B");
  EXPECT_EQ(copy_depot_for_plan_copy(plan, other, media, nullptr).error().text,
            "Blockprüfsumme von „IMG_2.jpg“ stimmt nicht.");
  // The intact IMG_1.jpg is not left there either: the copy takes over all originals or none.
  EXPECT_TRUE(names_in(other + ".Daten").empty());
  // Damage is no failure of the check itself. It returns a report with the message filed under the
  // digest, and the other original still counts as verified.
  report = verify_depot_originals(plan, media, nullptr);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->results.at(h::sha256_hex(b)), "Blockprüfsumme von „IMG_2.jpg“ stimmt nicht.");
  EXPECT_EQ(report->verified.size(), 1u);
  EXPECT_FALSE(check_results_all_intact(*report));
  EXPECT_EQ(check_results_summary(*report), "1 von 2 Dateien intakt · 1 gesperrt");
  // A report without results counts as intact.
  EXPECT_TRUE(check_results_all_intact(DepotReport{}));
}

TEST_F(Depot, ExportWantsANewNameWithTheCapturesType) {
  std::string bytes = "\xFF\xD8\xFF photo";
  Capture c = capture_of(bytes);
  std::string digest = h::sha256_hex(bytes);
  ASSERT_TRUE(store(plan, bytes, c));
  const char* wrong = "Für das Original einen neuen Dateinamen mit passender Endung wählen.";
  // An upper-case extension fits the capture's type as well.
  EXPECT_TRUE(export_original_copy(plan, c, digest, (dir / "Foto.JPG").string(), nullptr));
  EXPECT_EQ(slurp(dir / "Foto.JPG"), bytes);
  // The name is refused now because the first export created it; the next one is new but has the
  // wrong type. Both get the same message.
  EXPECT_EQ(export_original_copy(plan, c, digest, (dir / "Foto.JPG").string(), nullptr).error().text, wrong);
  EXPECT_EQ(export_original_copy(plan, c, digest, (dir / "Foto.png").string(), nullptr).error().text, wrong);
  // A bare file name has no parent folder and is refused, not resolved against the current one.
  EXPECT_EQ(export_original_copy(plan, c, digest, "Foto2.jpg", nullptr).error().text,
            "Das Ziel hat keinen Ordner.");
  // Neither the successful export nor the refused ones may leave a work file beside the target.
  for (const auto& n : names_in(dir)) EXPECT_FALSE(n.ends_with(".teil")) << n;
}

}  // namespace
