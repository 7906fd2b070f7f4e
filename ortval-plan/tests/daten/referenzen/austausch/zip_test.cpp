// The BCF package's ZIP layer: stored archives that Python's zipfile verifies, deflated archives written by
// zipfile, and the reader's refusals of unsafe or damaged packages.
#include "ortval-plan/src/daten/referenzen/austausch/zip.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"

namespace {
using namespace ortval::referenzen;
namespace fs = std::filesystem;

// Removing the folder in the destructor also covers a failed ASSERT, which returns from the test
// early.
struct TempDir {
  fs::path path;
  TempDir() { path = ortval::test_files::make_temp_folder("ortval-zip"); }
  ~TempDir() { fs::remove_all(path); }
};

// Binary mode keeps the archive bytes as they are. A file that cannot be opened yields an empty
// string and no error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before Python
// opens the file.
void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The script stands between single quotes in the shell command, so it must not contain one itself;
// its Python strings use double quotes. Output is discarded, which leaves the exit status as the
// only sign: 0 means the script ran to its end without an error.
int python(const std::string& script) {
  return std::system(("/usr/bin/python3 -c '" + script + "' > /dev/null 2>&1").c_str());
}

TEST(ZipLayer, RoundTripAndPythonOracle) {
  // The entries cover binary content with a NUL, whose length of 7 must be given explicitly, a
  // 512-byte name, which is the longest the writer takes, a name outside ASCII and an empty file.
  ZipEntries entries{{"bcf.version", "<Version/>"},
                     {"4a8d/markup.bcf", std::string(5000, 'x')},
                     {"4a8d/snapshot.png", std::string("\x89PNG\0\1\2", 7)},
                     {std::string(512, 'n'), "long name"},
                     {"ä/leer", ""}};
  auto archive = write_zip_stored(entries);
  ASSERT_TRUE(archive) << archive.error().text;
  auto back = read_zip_entries(*archive);
  ASSERT_TRUE(back) << back.error().text;
  ASSERT_EQ(back->size(), entries.size());
  // Contents are looked up by name, so this loop says nothing about the order of the entries.
  for (const auto& [name, content] : entries) EXPECT_EQ(back->at(name), content) << name;

  TempDir dir;
  put(dir.path / "ours.zip", *archive);
  // testzip gives None when all checksums hold. The three conditions are joined by "or", and
  // sys.exit turns True into status 1, so 0 means that none of the faults was found.
  EXPECT_EQ(python("import zipfile,sys; z=zipfile.ZipFile(\"" + (dir.path / "ours.zip").string() +
                   "\"); sys.exit(z.testzip() is not None or len(z.namelist())!=5 or "
                   "z.read(\"4a8d/markup.bcf\")!=b\"x\"*5000)"),
            0);
  // Our writer only stores, so an archive from zipfile is what exercises inflating. ASSERT is used
  // because the following lines need the file.
  ASSERT_EQ(python("import zipfile; z=zipfile.ZipFile(\"" + (dir.path / "theirs.zip").string() +
                   "\",\"w\",zipfile.ZIP_DEFLATED); z.writestr(\"a/markup.bcf\", \"Text \"*1000); "
                   "z.writestr(\"b.txt\", \"\"); z.close()"),
            0);
  auto theirs = read_zip_entries(slurp(dir.path / "theirs.zip"));
  ASSERT_TRUE(theirs) << theirs.error().text;
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "Text ";
  EXPECT_EQ(theirs->at("a/markup.bcf"), expected);
  EXPECT_EQ(theirs->at("b.txt"), "");

  auto empty = write_zip_stored({});
  ASSERT_TRUE(empty);
  // An archive without entries is just the end record, 22 bytes when it has no comment. Reading it
  // gives an empty list and no refusal.
  EXPECT_EQ(empty->size(), 22u);
  EXPECT_TRUE(read_zip_entries(*empty)->empty());
}

// A stored archive with one entry, its fields patched afterwards.
std::string one(const std::string& name, const std::string& content = "abc") {
  // The result is unwrapped unchecked, so name and content must be acceptable to the writer. Names
  // such as "../evil" pass here, as it is the reader that refuses them.
  return *write_zip_stored({{name, content}});
}
// Writes v with its lowest byte first, as ZIP headers store numbers: 4194305 becomes 01 00 40 00.
// The caller must make sure that four bytes exist from position at.
void set32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(ZipLayer, Refusals) {
  ZipEntries many(601, {"x", ""});
  for (std::size_t i = 0; i < many.size(); ++i) many[i].first = "e" + std::to_string(i);
  EXPECT_EQ(write_zip_stored(many).error().text, "Zu viele BCF-Einträge.");
  // 600 entries are the most the writer takes; 601 were refused one line earlier.
  many.pop_back();
  EXPECT_TRUE(write_zip_stored(many));
  EXPECT_EQ(write_zip_stored({{std::string(513, 'n'), ""}}).error().text, "BCF-Paket zu groß.");

  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  std::string trailing = one("a") + "x";
  std::string with_comment = one("a");
  // The last two bytes of the end record hold the comment length, low byte first. Setting it to 3
  // announces the "abc" appended next, which keeps this archive valid.
  with_comment[with_comment.size() - 2] = 3;
  with_comment += "abc";
  // One byte more than the announced comment length, so the end record no longer closes the file.
  std::string stray_after_comment = with_comment + "!";
  std::string bomb = one("a");
  set32(bomb, 22, 4194305);               // local uncompressed size: not compared
  // The directory starts after the 30-byte local header, the 1-byte name and the 3 bytes of
  // content, at 34. Its uncompressed size lies 24 further on, at 58. The value is 4 MiB plus one
  // byte.
  set32(bomb, 30 + 1 + 3 + 24, 4194305);  // the directory's uncompressed size
  std::string bad_crc = one("a");
  // The checksum lies 16 bytes into the directory entry, at 50, so the stored content "abc" no
  // longer matches it.
  set32(bad_crc, 30 + 1 + 3 + 16, 1);
  std::string short_count = *write_zip_stored({{"a", "1"}, {"b", "2"}});
  // The end record counts the entries twice, for this disk and in total. Both go from 2 to 1, so
  // they still agree and the refusal comes from the directory holding one entry more than
  // announced.
  short_count[short_count.size() - 14] = 1;
  short_count[short_count.size() - 12] = 1;
  // The writer lets a repeated name through; the reader refuses it with the same message as a
  // wrong checksum.
  const Case cases[] = {
      {"tiny", "PK", "BCF-Paket leer oder größer als 32 MiB."},
      {"no directory", std::string(100, 'x'), "ZIP-Verzeichnis fehlt."},
      {"trailing byte", trailing, "Mehrteiliges oder ungültiges BCF-Paket."},
      {"stray after comment", stray_after_comment, "Mehrteiliges oder ungültiges BCF-Paket."},
      {"climbs out", one("../evil"), "Ungültiger lokaler ZIP-Eintrag."},
      {"climbs out inside", one("a/../../evil"), "Ungültiger lokaler ZIP-Eintrag."},
      {"absolute", one("/etc/passwd"), "Ungültiger lokaler ZIP-Eintrag."},
      {"backslash", one("a\\b"), "Ungültiger lokaler ZIP-Eintrag."},
      {"colon", one("c:x"), "Ungültiger lokaler ZIP-Eintrag."},
      {"not UTF-8", one("\xE4"), "Dateiname nicht lesbar."},
      {"declares too much", bomb, "Entpackter BCF-Inhalt zu groß."},
      {"wrong CRC", bad_crc, "BCF-Prüfsumme oder Dateiliste stimmt nicht."},
      {"duplicate",
       *write_zip_stored({{"a", "1"}, {"a", "2"}}),
       "BCF-Prüfsumme oder Dateiliste stimmt nicht."},
      {"one entry fewer announced", short_count, "ZIP-Verzeichnis unvollständig."},
  };
  for (const auto& c : cases) {
    auto r = read_zip_entries(c.bytes);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().text, c.message) << c.name;
  }
  // Near misses that must stay readable: a comment of the announced length, a name part that
  // merely begins with two dots, and a name ending in a slash.
  EXPECT_TRUE(read_zip_entries(with_comment));
  EXPECT_TRUE(read_zip_entries(one("a/..b")));
  EXPECT_TRUE(read_zip_entries(one("dir/")));
}

TEST(ZipLayer, DeflatedEntryInflatingBeyondItsSize) {
  TempDir dir;
  // zipfile writes a true deflated entry; we then shrink the declared size in both headers.
  ASSERT_EQ(python("import zipfile; z=zipfile.ZipFile(\"" + (dir.path / "d.zip").string() +
                   "\",\"w\",zipfile.ZIP_DEFLATED); z.writestr(\"a\", \"A\"*100000); z.close()"),
            0);
  std::string bytes = slurp(dir.path / "d.zip");
  // The untouched archive must read first, so that the later refusals can only come from the
  // patches.
  ASSERT_TRUE(read_zip_entries(bytes));
  set32(bytes, 22, 1000);
  // Finds the signature of a directory entry. The archive has one entry, so the last match is the
  // right one.
  std::size_t central = bytes.rfind(std::string("PK\1\2", 4));
  // Both headers now claim 1,000 bytes while the stream inflates to 100,000; the reader must not
  // accept more than was declared.
  set32(bytes, central + 24, 1000);
  EXPECT_EQ(read_zip_entries(bytes).error().text, "BCF-Prüfsumme oder Dateiliste stimmt nicht.");
  // The fifth byte before the directory belongs to the end of the compressed data, and XOR with a
  // nonzero value is certain to change it.
  bytes[central - 5] ^= 0x55;  // the compressed stream damaged
  // The directory states the true size again, so the damaged stream is what remains to be refused.
  // The message is left open here, since only the refusal matters.
  set32(bytes, central + 24, 100000);
  EXPECT_FALSE(read_zip_entries(bytes));
}

}  // namespace
