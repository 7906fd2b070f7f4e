// Capture files from an independent writer (Python: hashlib PBKDF2, cryptography's AESGCM) opened with
// their password and transferred into the depot byte for byte; every kind of damage refused with one
// message and nothing left in the depot.
#include "ortval-plan/src/dienste/aufnahme/transfer/transfer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"

namespace {
namespace fs = std::filesystem;
using namespace ortval::aufnahme;

// Contains an umlaut, so writer and reader must agree on the bytes of a password outside ASCII.
constexpr const char* password = "Kellerfenster-Süd 2024";
constexpr const char* cancelled = "Vorgang abgebrochen. Das Modell ist unverändert.";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixed seed gives the same bytes on every run. The head overwrites the start and leaves the
// length at n, provided n is at least as long as the head: 100 bytes with a head of 3 keep 97
// random ones. A head containing zero bytes has to come as a view with an explicit length.
std::string random_bytes(std::size_t n, std::string_view head, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(gen());
  s.replace(0, head.size(), head);
  return s;
}

// write produces the capture file, and import opens and decrypts it into a batch that is not yet
// committed. Every test works on the same two paths, so a second write replaces the first file.
class CaptureImport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ortval::test_files::make_temp_folder(
        std::string("ortval-capture-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    plan = (dir / "Haus.oplan").string();
    file = (dir / "Haus.oaufnahme").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path original(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }

  // Runs the independent writer with the given options and originals ("path[:ext]").
  void write(const std::string& options, const std::vector<std::string>& originals,
             const char* pw = password) {
    // The arguments are passed to a shell in single quotes, so paths, passwords and originals must
    // not contain one. CAPTURE_WRITER has to be defined by the build as a string literal.
    std::string cmd = "/usr/bin/python3 '" CAPTURE_WRITER "' " + options + " '" + file + "' '" + pw + "'";
    for (const auto& o : originals) cmd += " '" + o + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // Reads the four bytes at offset 44 as a little-endian number: 01 02 00 00 gives 513. The casts
  // keep bytes from 0x80 upwards from being extended as negative values. The manifest block itself
  // starts at offset 48.
  std::uint32_t manifest_block_bytes() {
    std::string head = slurp(file).substr(44, 4);
    return std::uint8_t(head[0]) | std::uint8_t(head[1]) << 8 | std::uint8_t(head[2]) << 16 |
           std::uint32_t(std::uint8_t(head[3])) << 24;
  }

  // Nothing has its final name when this returns. The caller either commits the batch in the
  // result or drops it, and with it the work files.
  grundlage::Result<TransferResult> import(std::string pw = password,
                                           const grundlage::CancelFlag& cancel = nullptr) {
    auto opened = open_encrypted_capture(file, std::move(pw), cancel);
    if (!opened) return std::unexpected(opened.error());
    return decrypt_capture_originals(std::move(*opened), plan, cancel);
  }

  // A depot folder that was never created counts as empty too.
  bool depot_empty() {
    fs::path depot = plan + ".Daten";
    return !fs::exists(depot) || fs::is_empty(depot);
  }

  fs::path dir;
  std::string plan, file;
};

TEST_F(CaptureImport, OriginalsArriveByteExactly) {
  // One byte over a block, exactly one block, and a short text without a signature: the block
  // limits are where an error in splitting would show.
  std::vector<std::pair<std::string, std::string>> originals = {
      {"IMG_1.jpg", random_bytes(1048577, "\xFF\xD8\xFF", 1)},
      {"IMG_2.png", random_bytes(1048576, std::string_view("\x89PNG\r\n\x1A\n", 8), 2)},
      {"Wand.xyz", "1.0 2.0 3.0\n4 5 6\n"},
  };
  std::vector<std::string> args;
  for (const auto& [name, bytes] : originals) args.push_back(original(name, bytes).string());
  write("", args);

  auto opened = open_encrypted_capture(file, std::string(password), nullptr);
  ASSERT_TRUE(opened) << opened.error().text;
  EXPECT_EQ(opened->manifest.name, "Wohnhaus Süd");
  EXPECT_EQ(opened->manifest.captures.size(), 3u);
  // The fingerprint covers the encrypted block as it stands in the file, not the decrypted
  // manifest.
  EXPECT_EQ(opened->manifest_fingerprint,
            grundlage::hashing::sha256_hex(slurp(file).substr(48, manifest_block_bytes())));
  // Copied now, because opened is moved into the decryption below and the captures are needed
  // afterwards.
  Manifest manifest = opened->manifest;

  auto cancel = grundlage::new_cancel_flag();
  auto result = decrypt_capture_originals(std::move(*opened), plan, cancel);
  ASSERT_TRUE(result) << result.error().text;
  // Progress counts the bytes of the originals, without header, manifest or tags, and ends exactly
  // at the total.
  EXPECT_EQ(cancel->done.load(), 1048577u + 1048576u + originals[2].second.size());
  EXPECT_EQ(cancel->total.load(), cancel->done.load());
  // Before the commit the depot may hold work files but no original under its final name.
  EXPECT_TRUE(depot_empty() ||
              fs::directory_iterator(plan + ".Daten")->path().filename().string().starts_with(".aufnahme-"));

  Study study = result->study;
  auto moved = commit_depot_batch(std::move(result->batch));
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, 3u);
  for (std::size_t i = 0; i < originals.size(); ++i) {
    // The manifest keeps the order in which the originals were handed to the writer, so the index
    // fits both lists.
    const std::string& digest = study.hashes.at(manifest.captures[i].id);
    EXPECT_EQ(digest, grundlage::hashing::sha256_hex(originals[i].second));
    EXPECT_EQ(slurp(plan + ".Daten/" + digest + ".bin"), originals[i].second) << originals[i].first;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(plan + ".Daten"), fs::directory_iterator()), 3);
  EXPECT_TRUE(add_capture_project({}, std::make_shared<const Study>(study)));

  // The same file again: the originals are already there and stay single.
  auto again = import();
  ASSERT_TRUE(again) << again.error().text;
  // Decrypted once more in full, but nothing is moved in because all three digests are already
  // present.
  EXPECT_EQ(*commit_depot_batch(std::move(again->batch)), 0u);
  EXPECT_EQ(std::distance(fs::directory_iterator(plan + ".Daten"), fs::directory_iterator()), 3);
}

TEST_F(CaptureImport, DamageIsRefusedAndNothingIsWritten) {
  std::string photo = original("IMG_1.jpg", random_bytes(2 * 1048576, "\xFF\xD8\xFF", 3)).string();
  std::string other = original("IMG_2.jpg", random_bytes(100, "\xFF\xD8\xFF", 4)).string();
  write("", {photo, other});
  // Read once from the undamaged file. Each case writes the file anew, so the offsets fit as long
  // as the manifest block keeps its length.
  std::uint32_t m = manifest_block_bytes();
  // An encrypted block takes 1048576 bytes plus a 16-byte tag. With m = 1000 the blocks start at
  // 1048, 1049640 and 2098232. The first photo fills two of them, so the third belongs to
  // IMG_2.jpg.
  std::uint64_t first_block = 48 + m, second_block = first_block + 1048592,
                third_block = second_block + 1048592;
  // Every case expects the same text, a wrong password included, so the message does not reveal
  // which part failed. The second_block case flips a byte inside the tag, as offset 1048590 lies
  // behind the 1048576 bytes of content.
  struct Case {
    std::string name, options;
    std::string message = capture_invalid_text;
    const char* pw = password;
  } cases[] = {
      {"magic", "--flip 0"},
      {"salt", "--flip 20"},
      {"nonce_prefix", "--flip 40"},
      {"manifest_length", "--flip 44"},
      {"manifest_block", "--flip " + std::to_string(48 + m / 2)},
      {"manifest_tag", "--flip " + std::to_string(48 + m - 1)},
      {"first_block", "--flip " + std::to_string(first_block + 7)},
      {"second_block", "--flip " + std::to_string(second_block + 1048590)},
      {"last_block", "--flip " + std::to_string(third_block)},
      {"version_2", "--version 2"},
      {"iterations_600001", "--iterations 600001"},
      {"chunk_2_mib", "--chunk 2097152"},
      {"byte_appended", "--append 1"},
      {"blocks_swapped", "--swap-blocks 1 2"},
      {"wrong_password", "", capture_invalid_text, "Kellerfenster-Nord 2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The password of the case goes to the writer, while import always uses the usual one. That is
    // how the two come to differ in wrong_password.
    write(c.options, {photo, other}, c.pw);
    auto r = import();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, c.message);
    // With damage in the last block the earlier ones have already been decrypted, so this also
    // shows that their work files are removed.
    EXPECT_TRUE(depot_empty());
  }

  // The container is intact this time and just the declared type is wrong, so the message may name
  // the file.
  write("", {photo + ":png"});
  EXPECT_EQ(import().error().text, "Dateityp von „IMG_1.jpg“ stimmt nicht.");
  EXPECT_TRUE(depot_empty());
}

TEST_F(CaptureImport, PasswordRules) {
  std::string photo = original("IMG_1.jpg", random_bytes(10, "\xFF\xD8\xFF", 5)).string();
  // Exactly twelve characters, though 13 bytes in UTF-8: the shortest password that is accepted.
  write("", {photo}, "zwölf Zeiche");
  const char* rule = "Kennwort mit mindestens zwölf Zeichen eingeben.";
  // Eleven umlauts take 22 bytes, so the rule must count characters and not bytes. Twelve spaces
  // are long enough but blank, and 1025 letters are too many.
  for (std::string pw : {std::string("äöüäöüäöüäö"), std::string(12, ' '), std::string(1025, 'a')}) {
    std::string typed = pw;
    EXPECT_EQ(open_encrypted_capture(file, std::move(typed), nullptr).error().text, rule);
    // The language does not promise that a moved-from string is empty. The call has to see to it,
    // after a refusal as well as after success.
    EXPECT_TRUE(typed.empty());
  }
  std::string typed = "zwölf Zeiche";
  EXPECT_TRUE(open_encrypted_capture(file, std::move(typed), nullptr));
  EXPECT_TRUE(typed.empty());
}

TEST_F(CaptureImport, ChangedFileAndCancellationLeaveTheDepotAsItWas) {
  std::string photo = original("IMG_1.jpg", random_bytes(1000, "\xFF\xD8\xFF", 6)).string();
  // At 32 MiB the decryption lasts long enough to be cancelled midway. The literal is split
  // because the f of "ftyp" would otherwise join the escape \x18, and its length is given because
  // it starts with zero bytes.
  std::string video = original("Flur.mp4",
                               random_bytes(32 * 1048576,
                                            std::string_view("\0\0\0\x18"
                                                             "ftyp",
                                                             8),
                                            7))
                          .string();
  write("", {photo, video});

  // Written again after the preview: another salt, so another header.
  auto opened = open_encrypted_capture(file, std::string(password), nullptr);
  ASSERT_TRUE(opened);
  write("", {photo, video});
  EXPECT_EQ(decrypt_capture_originals(std::move(*opened), plan, nullptr).error().text,
            "Die Aufnahme hat sich seit der Vorschau geändert. Erneut öffnen.");

  auto cancel = grundlage::new_cancel_flag();
  opened = open_encrypted_capture(file, std::string(password), cancel);
  ASSERT_TRUE(opened);
  std::atomic<bool> stop{false};
  // Cancels once 1000 + 2 MiB = 2098152 bytes are done, that is after the photo and inside the
  // video, out of 33555432 in all.
  std::thread watcher([&] {
    while (!stop && cancel->done.load() < 1000 + 2 * 1048576) std::this_thread::yield();
    cancel->cancel();
  });
  auto r = decrypt_capture_originals(std::move(*opened), plan, cancel);
  // Set before the join: if decryption ended early, the progress would never reach the threshold
  // and the watcher would not finish.
  stop = true;
  watcher.join();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, cancelled);
  EXPECT_TRUE(depot_empty());

  // The flag stays cancelled, so opening with it stops as well. The call after it gets the depot
  // path, which is no regular file.
  EXPECT_EQ(open_encrypted_capture(file, std::string(password), cancel).error().text, cancelled);
  EXPECT_EQ(open_encrypted_capture(plan + ".Daten", std::string(password), nullptr).error().text,
            "Nur lokale, reguläre Belegdateien öffnen.");
}

TEST(CaptureSignatures, FirstBytesFitTheType) {
  // A type needs its whole signature: two of the three JPEG bytes are refused. "ply" must be
  // followed by a line break, not a space. An xyz file has to look like numbers in text, without
  // zero bytes, and gif is refused as a type even with fitting bytes.
  struct Row {
    const char* ext;
    // A std::string, so that rows with zero bytes can give their length; a plain literal would end
    // at the first one.
    std::string bytes;
    bool ok;
  } rows[] = {
      {"jpg", "\xFF\xD8\xFF", true},
      {"jpeg", "\xFF\xD8", false},
      {"png", std::string("\x89PNG\r\n\x1A\n", 8), true},
      {"png", "\x89PNG", false},
      {"mp4",
       std::string("\0\0\0\x18"
                   "ftyp",
                   8),
       true},
      {"heic",
       std::string("\0\0\0\x18"
                   "moov",
                   8),
       false},
      {"mov",
       std::string("\0\0\0\x08"
                   "wide",
                   8),
       true},
      {"webm", "\x1A\x45\xDF\xA3", true},
      {"ply", "ply\r\nformat", true},
      {"ply", "ply format", false},
      {"las", "LASF", true},
      {"laz", "LAS", false},
      {"e57", "ASTM-E57", true},
      {"xyz", "1 2 3", true},
      {"xyz", std::string("1\0", 2), false},
      {"xyz", "a b c", false},
      {"gif", "GIF89a", false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(check_signature_for_type(r.ext, r.bytes), r.ok) << r.ext << " " << r.bytes;
}

}  // namespace
