// The issue manifest: its exact written bytes, the reader's key list, the size limits of an issue and the
// folder check against a log entry with its messages in order.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/record_rows.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/daten/planbuch/manifest.hpp"
#include "ortval-plan/src/daten/referenzen/fingerabdruck/fingerprint.hpp"

namespace {
namespace json = grundlage::json;
using namespace ortval::planbuch;
using grundlage::hashing::sha256_hex;

using grundlage::testing::outcome;
using grundlage::testing::Row;

// Columns count from 1 and point at the last character read when the error arose. In
// {"comment":""} the key's closing quote is column 10. In [4294967296] the last digit is column
// 11, and the value is one more than a u32 holds. Rows in square brackets give the fields by
// position, so a record can be read from an array as well as from an object.
const Row rows[] = {
    {"manifest_extra_key",
     outcome<Manifest>,
     R"({"comment":""})",
     "unknown field `comment`, expected one of `schema`, `project`, `issued`, `date`, `author`, "
     "`changed_sheets`, `files` at line 1 column 10"},
    {"manifest_without_author",
     outcome<Manifest>,
     R"({"schema":1,"project":"p","issued":1,"date":"d","changed_sheets":[],"files":[]})",
     "missing field `author` at line 1 column 79"},
    {"manifest_schema_too_large",
     outcome<Manifest>,
     "[4294967296]",
     "invalid value: integer `4294967296`, expected u32 at line 1 column 11"},
    {"file_bytes_negative",
     outcome<File>,
     R"(["a",-1,""])",
     "invalid value: integer `-1`, expected u64 at line 1 column 7"},
    {"file_bytes_fraction",
     outcome<File>,
     R"(["a",1.5,""])",
     "invalid type: floating point `1.5`, expected u64 at line 1 column 8"},
    {"file_name_only",
     outcome<File>,
     R"(["Planbuch.pdf"])",
     "invalid length 1, expected struct File with 3 elements at line 1 column 16"},
};
ORTVAL_RECORD_ROWS(ManifestForms, rows);

// Same order as issue_file_names, since the helpers below pair the two by index. The sizes
// expected later are bytes, not characters: "A-1 geändert\n" has 13 characters but 14 bytes,
// because ä takes two in UTF-8.
const std::array<std::string_view, 4> contents = {"%PDF-1.7", "{}", "A-1 geändert\n", "OFL"};

// The four issued files' entries as the issue lists them.
std::vector<File> entries(const std::array<std::string_view, 4>& files) {
  // Pairs each content with the name at the same index, then leaves size and fingerprint to the
  // production code, so the tests do not work out entries of their own.
  std::vector<ortval::referenzen::NamedContent> named;
  for (std::size_t i = 0; i < files.size(); ++i) named.emplace_back(issue_file_names[i], files[i]);
  return ortval::referenzen::manifest_file_entries(named);
}

// The valid issue that the tests start from. Its number, date and sheets must stay equal to the
// log entries built by hand in the folder tests, or those fail on the entry before they reach
// their own case.
IssuedManifest issue() {
  return make_manifest("ORTVAL-MUSTER-HOF", 2, "2026-12-12", "MK", {"A-1", "A-3"}, entries(contents)).value();
}

TEST(IssueManifest, ExactBytes) {
  // The text is compared byte for byte because the log keeps its fingerprint: another indent, key
  // order or final newline would make manifests already issued fail their check.
  IssuedManifest m = issue();
  EXPECT_EQ(m.text,
            "{\n"
            "  \"schema\": 1,\n"
            "  \"project\": \"ORTVAL-MUSTER-HOF\",\n"
            "  \"issued\": 2,\n"
            "  \"date\": \"2026-12-12\",\n"
            "  \"author\": \"MK\",\n"
            "  \"changed_sheets\": [\n"
            "    \"A-1\",\n"
            "    \"A-3\"\n"
            "  ],\n"
            "  \"files\": [\n"
            "    {\n"
            "      \"name\": \"Planbuch.pdf\",\n"
            "      \"bytes\": 8,\n"
            "      \"sha256\": \"" +
                sha256_hex("%PDF-1.7") +
                "\"\n"
                "    },\n"
                "    {\n"
                "      \"name\": \"Projekt.ortval.json\",\n"
                "      \"bytes\": 2,\n"
                "      \"sha256\": \"" +
                sha256_hex("{}") +
                "\"\n"
                "    },\n"
                "    {\n"
                "      \"name\": \"Aenderungen.txt\",\n"
                "      \"bytes\": 14,\n"
                "      \"sha256\": \"" +
                sha256_hex("A-1 geändert\n") +
                "\"\n"
                "    },\n"
                "    {\n"
                "      \"name\": \"Inter-Lizenz.txt\",\n"
                "      \"bytes\": 3,\n"
                "      \"sha256\": \"" +
                sha256_hex("OFL") +
                "\"\n"
                "    }\n"
                "  ]\n"
                "}");
  // Writing the manifest again must give the same text, and reading the text must give back an
  // equal manifest, so nothing is lost or reformatted on the way round.
  EXPECT_EQ(write_issue_manifest(m.manifest).value(), m.text);
  EXPECT_EQ(m.fingerprint, sha256_hex(m.text));
  EXPECT_EQ(json::read<Manifest>(m.text).value(), m.manifest);
}

TEST(IssueManifest, SizeLimits) {
  // One byte over the limit for the project copy, which sits at index 1, yet below the limit for
  // issue files, so just the copy's own message can come.
  std::string big(max_project_copy_bytes + 1, 'x');
  auto r = make_manifest("p", 1, "2026-12-12", "MK", {"A-1"}, entries({"", big, "", ""}));
  EXPECT_EQ(r.error().text, "Der Projektstand überschreitet die Ladegrenze von 64 MiB.");
  // Index 2 is an ordinary issue file, to which the smaller limit of the project copy does not
  // apply.
  std::string huge(max_issue_file_bytes + 1, 'x');
  r = make_manifest("p", 1, "2026-12-12", "MK", {"A-1"}, entries({"", "", huge, ""}));
  EXPECT_EQ(r.error().text, "Ausgabedatei über 96 MiB.");
  // A copy over both limits is an issue file over 96 MiB first.
  r = make_manifest("p", 1, "2026-12-12", "MK", {"A-1"}, entries({"", huge, "", ""}));
  EXPECT_EQ(r.error().text, "Ausgabedatei über 96 MiB.");
}

// Builds a fresh map from file name to bytes, with the manifest beside the four files. Each case
// can spoil its copy without touching the next one.
std::map<std::string, std::string> folder(const IssuedManifest& m) {
  std::map<std::string, std::string> f;
  for (std::size_t i = 0; i < 4; ++i) f[std::string(issue_file_names[i])] = std::string(contents[i]);
  f["Manifest.json"] = m.text;
  return f;
}

TEST(IssueManifest, FolderCheck) {
  IssuedManifest m = issue();
  Entry entry{2, "2026-12-12", m.fingerprint, {"A-1", "A-3"}};
  auto ok = check_issue_files(folder(m), entry);
  ASSERT_TRUE(ok) << ok.error().text;
  // The contents come back in the order of issue_file_names, so index 2 is Aenderungen.txt.
  EXPECT_EQ((*ok)[2], "A-1 geändert\n");
  EXPECT_EQ(check_last_issue(folder(m), {}).error().text, "Das Ausgaberegister ist leer.");
  // The older entry has "x" as its fingerprint and could not match. The check passes because it
  // compares the folder with the last entry alone.
  EXPECT_TRUE(check_last_issue(folder(m), {Entry{1, "2026-11-01", "x", {}}, entry}));

  // Applies one change to a fresh folder and gives the refusal, or an empty string if the check
  // still passes.
  auto message = [&](auto change, const Entry& e) {
    auto f = folder(m);
    change(f);
    auto r = check_issue_files(f, e);
    return r ? std::string() : r.error().text;
  };
  using Folder = std::map<std::string, std::string>;
  EXPECT_EQ(message([](Folder& f) { f.erase("Manifest.json"); }, entry),
            "Manifest.json fehlt oder ist zu groß.");
  // 131073 bytes, one over 128 KiB. The padding also changes the fingerprint, so this message
  // shows that the size is looked at first.
  EXPECT_EQ(message([](Folder& f) { f["Manifest.json"].resize(128 * 1024 + 1, ' '); }, entry),
            "Manifest.json fehlt oder ist zu groß.");
  // An added newline is still valid JSON with the same values. It is refused because the
  // fingerprint covers the raw bytes.
  EXPECT_EQ(message([](Folder& f) { f["Manifest.json"] += "\n"; }, entry),
            "Manifest fehlt, wurde verändert oder gehört zu einer anderen Ausgabe.");
  // The fingerprint still matches, so the check gets past it and compares the manifest's issue
  // number 2 with the entry's 3.
  Entry other = entry;
  other.number = 3;
  EXPECT_EQ(message([](Folder&) {}, other), "Unvollständiges Manifest.");
  // The changed content has the same eight bytes of length, so the fingerprint alone can tell it
  // apart.
  EXPECT_EQ(message([](Folder& f) { f["Planbuch.pdf"] = "%PDF-1.6"; }, entry),
            "Planbuch.pdf stimmt nicht mit dem freigegebenen Stand überein.");
  // Four bytes where the manifest lists three. A file longer than listed is reported as too large,
  // while the shorter one in the next case is reported as not matching.
  EXPECT_EQ(message([](Folder& f) { f["Inter-Lizenz.txt"] += "!"; }, entry),
            "Inter-Lizenz.txt fehlt oder ist zu groß.");
  EXPECT_EQ(message([](Folder& f) { f["Aenderungen.txt"] = "x"; }, entry),
            "Aenderungen.txt stimmt nicht mit dem freigegebenen Stand überein.");

  // Files listed in another order are refused even though every size and fingerprint is right.
  Manifest swapped = m.manifest;
  // Swaps the entries of Aenderungen.txt and Inter-Lizenz.txt. The position of an entry is part of
  // the rule, not just its name.
  std::swap(swapped.files[2], swapped.files[3]);
  std::string text = json::write_pretty(swapped).value();
  auto f = folder(m);
  f["Manifest.json"] = text;
  Entry e = entry;
  // The entry has to carry the fingerprint of the new text. With the old one the check would stop
  // at the fingerprint and never reach the file list.
  e.manifest = sha256_hex(text);
  EXPECT_EQ(check_issue_files(f, e).error().text, "Unzulässiger Dateieintrag im Manifest.");
  // With a fitting fingerprint even "{}" gets as far as the reader, whose own message is handed on
  // unchanged.
  f["Manifest.json"] = "{}";
  e.manifest = sha256_hex("{}");
  EXPECT_EQ(check_issue_files(f, e).error().text, "missing field `schema` at line 1 column 2");
}

TEST(IssueManifest, FolderOnDisk) {
  namespace fs = std::filesystem;
  IssuedManifest m = issue();
  Entry entry{2, "2026-12-12", m.fingerprint, {"A-1", "A-3"}};
  fs::path dir = ortval::test_files::make_temp_folder("ortval-issue");
  // The stream is a temporary, so it is closed at the end of each statement and the bytes are on
  // disk before the check opens the file.
  for (const auto& [name, bytes] : folder(m)) std::ofstream(dir / name, std::ios::binary) << bytes;
  auto ok = check_issue_folder(dir, entry);
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ((*ok)[0], "%PDF-1.7");

  fs::rename(dir / "Planbuch.pdf", dir / "echt.pdf");
  EXPECT_EQ(check_issue_folder(dir, entry).error().text, "Planbuch.pdf fehlt oder ist nicht lesbar.");
  // The link leads to exactly the right bytes and is still refused: an issued file must itself be
  // a regular file.
  fs::create_symlink(dir / "echt.pdf", dir / "Planbuch.pdf");
  EXPECT_EQ(check_issue_folder(dir, entry).error().text,
            "Planbuch.pdf hat einen unerwarteten Typ oder Umfang.");
  // The link must go first. Opening it for writing would follow it and write into echt.pdf instead
  // of making a regular file.
  fs::remove(dir / "Planbuch.pdf");
  // Begins with the eight right bytes and runs on to 17. Reading just the listed length would not
  // notice the rest.
  std::ofstream(dir / "Planbuch.pdf", std::ios::binary) << "%PDF-1.7 und mehr";
  EXPECT_EQ(check_issue_folder(dir, entry).error().text,
            "Planbuch.pdf hat einen unerwarteten Typ oder Umfang.");
  // Planbuch.pdf is still wrong from the step before, so the manifest's message here also shows
  // that the manifest is checked before the files.
  fs::remove(dir / "Manifest.json");
  fs::create_directory(dir / "Manifest.json");
  EXPECT_EQ(check_issue_folder(dir, entry).error().text,
            "Manifest fehlt, wurde verändert oder gehört zu einer anderen Ausgabe.");
  fs::remove(dir / "Manifest.json");
  // Opening a pipe for reading normally blocks until a writer comes, and none does here. The check
  // must refuse it by type without waiting, and the helper reports if it hangs.
  ASSERT_EQ(::mkfifo((dir / "Manifest.json").c_str(), 0600), 0);
  const auto piped = ortval::test_files::without_waiting(
      dir / "Manifest.json", [&] { return check_issue_folder(dir, entry).error().text; });
  ASSERT_TRUE(piped) << "waited on the pipe";
  EXPECT_EQ(*piped, "Manifest fehlt, wurde verändert oder gehört zu einer anderen Ausgabe.");
  fs::remove_all(dir);
}

}  // namespace
