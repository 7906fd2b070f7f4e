/*
 * Checks how local files are opened and read, and how originals are hashed piece by piece. The
 * first two tests build a temporary folder with regular files, links, folders or a pipe, compare
 * the refusal texts and remove the folder at the end. The hash test works in memory: it feeds
 * pieces in order, then finishes against the checksum kept in the capture.
 */
#include "ortval-plan/src/dienste/dateien/lokal.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"

namespace fs = std::filesystem;
using namespace ortval::dateien;

TEST(LocalFile, RegularOpensFoldersAndLinksAreRefused) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-lokal");
  fs::create_directories(dir);
  std::ofstream((dir / "a.jpg").string()) << "x";
  fs::create_symlink(dir / "a.jpg", dir / "link.jpg");
  EXPECT_TRUE(open_regular_local_file((dir / "a.jpg").string()));
  // Joining an empty name yields the folder itself, so one loop covers both the link and the
  // folder.
  for (auto name : {"link.jpg", ""})
    EXPECT_EQ(open_regular_local_file((dir / name).string()).error().text,
              "Nur lokale, reguläre Belegdateien öffnen.");
  // A missing file gets its own prefix; the system's reason follows it and is left open here.
  EXPECT_TRUE(
      open_regular_local_file((dir / "none").string()).error().text.starts_with("Lokales Mediendepot · "));
  // A pipe is no folder or link by its name; opened, it is no regular file.
  ASSERT_EQ(::mkfifo((dir / "rohr.jpg").c_str(), 0600), 0);
  // Opening a pipe that has no writer normally blocks. The helper returns nothing if the call had
  // to wait, so a regression fails the test instead of hanging it.
  const auto piped = ortval::test_files::without_waiting(
      (dir / "rohr.jpg").string(), [&] { return open_regular_local_file((dir / "rohr.jpg").string()); });
  ASSERT_TRUE(piped) << "waited on the pipe";
  EXPECT_EQ(piped->error().text, "Kein regulärer Beleg.");
  fs::remove_all(dir);
}

TEST(LocalFile, PickedFileIsReadWithinItsLimitOrRefusedWhole) {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-lokal");
  fs::create_directories(dir / "Ordner");
  std::ofstream((dir / "antwort.json").string(), std::ios::binary) << std::string(16, 'x');
  fs::create_symlink(dir / "antwort.json", dir / "verweis.json");
  const auto file = (dir / "antwort.json").string();
  // The limit is inclusive: 16 bytes pass with a limit of 16 and are refused below with 15.
  EXPECT_EQ(read_local_file_limited(file, 16).value(), std::string(16, 'x'));

  const std::string not_local = "Einen lokalen Ordner oder eine lokale Datei wählen.";
  const std::string no_document = "Datei zu groß oder kein reguläres Dokument.";
  struct Case {
    std::string path;
    std::uint64_t limit;
    std::string text;
  };
  // For the folder and the link the limit of 1024 is ample, so their refusal is due to the kind of
  // file and not its size. A relative path and one starting with two slashes are turned down as
  // not local.
  const Case cases[] = {
      {file, 15, no_document},
      {(dir / "Ordner").string(), 1024, no_document},
      {(dir / "verweis.json").string(), 1024, no_document},
      {"antwort.json", 1024, not_local},
      {"//server/freigabe/antwort.json", 1024, not_local},
      // The kernel reports size 0 for its status file and then delivers more: a file that grows while read.
      {"/proc/self/status", 8, "Datei während des Lesens geändert."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(read_local_file_limited(c.path, c.limit).error().text, c.text) << c.path;
  EXPECT_FALSE(read_local_file_limited((dir / "fehlt.json").string(), 1024).error().text.empty());
  fs::remove_all(dir);
}

TEST(OriginalHashes, PiecesOfOneMebibyte) {
  namespace h = grundlage::hashing;
  // The block checksum is formed over the raw digest bytes of the pieces joined together, not over
  // their hexadecimal text.
  auto raw = [](const h::Digest& d) {
    return std::string(reinterpret_cast<const char*>(d.data()), d.size());
  };
  std::string one(original_piece_bytes, 'a');
  std::string two = one + "b";

  ortval::aufnahme::Capture c;
  c.name = "IMG_1.jpg";
  OriginalHashes single;
  update_original_hashes(single, one);
  // A file of exactly one piece has one digest; no empty piece may be added at the end.
  c.checksum = h::sha256_hex(raw(h::sha256(one)));
  // Finishing compares the block checksum but returns the plain SHA-256 of the whole content.
  EXPECT_EQ(*finish_original_hashes(single, c), h::sha256_hex(one));

  OriginalHashes split;
  update_original_hashes(split, one);
  update_original_hashes(split, "b");
  c.checksum = h::sha256_hex(raw(h::sha256(one)) + raw(h::sha256("b")));
  EXPECT_EQ(*finish_original_hashes(split, c), h::sha256_hex(two));

  OriginalHashes wrong;
  // The bytes are the same as before, but each update counts as one piece, so a cut after 10 bytes
  // gives other piece digests. Callers must pass full pieces, with just the last one shorter.
  update_original_hashes(wrong, two.substr(0, 10));
  update_original_hashes(wrong, two.substr(10));
  EXPECT_EQ(finish_original_hashes(wrong, c).error().text, "Blockprüfsumme von „IMG_1.jpg“ stimmt nicht.");
}
