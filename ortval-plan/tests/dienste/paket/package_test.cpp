// Output folders: published complete under the first free name, refused names, and what stays behind.
#include "ortval-plan/src/dienste/paket/package.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
using ortval::studio::paket::PackageFile;
using ortval::studio::paket::publish_file_package;
namespace fs = std::filesystem;

fs::path fresh_folder(const char* name) {
  return ortval::test_files::make_temp_folder(name);
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PackageFolders, PublishedUnderFreeNames) {
  const fs::path parent = fresh_folder("pakete");
  const std::vector<PackageFile> files{{"Kosten.csv", "a;b\r\n"}, {"Mengenansatz.txt", "Text"}};
  auto first = publish_file_package(parent.string(), "Kosten", files);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(*first, (parent / "Kosten").string());
  EXPECT_EQ(read(parent / "Kosten" / "Kosten.csv"), "a;b\r\n");
  fs::create_directory(parent / "Kosten-01");
  auto third = publish_file_package(parent.string(), "Kosten", files);
  ASSERT_TRUE(third);
  EXPECT_EQ(*third, (parent / "Kosten-02").string());
  EXPECT_EQ(read(parent / "Kosten-02" / "Mengenansatz.txt"), "Text");
  // Nothing but the published folders is left.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(parent)) ++entries;
  EXPECT_EQ(entries, 3u);
}

TEST(PackageFolders, RefusedAndIncomplete) {
  const fs::path parent = fresh_folder("pakete-fehler");
  const std::string bad = "Ungültige Dateinamen im Ausgabepaket.";
  struct Case {
    std::string folder;
    std::vector<PackageFile> files;
  };
  const Case cases[] = {{"", {{"a", "1"}}},
                        {"..", {{"a", "1"}}},
                        {"a/b", {{"a", "1"}}},
                        {"Kosten", {}},
                        {"Kosten", {{"x/y", "1"}}},
                        {"Kosten", {{"A.txt", "1"}, {"a.TXT", "2"}}},
                        {"Kosten", {{".", "1"}}}};
  for (const Case& c : cases) {
    auto r = publish_file_package(parent.string(), c.folder, c.files);
    ASSERT_FALSE(r) << c.folder;
    EXPECT_EQ(r.error().text, bad);
  }
  EXPECT_TRUE(fs::is_empty(parent));  // nothing created before the names pass

  auto missing = publish_file_package((parent / "fehlt").string(), "Kosten", {{"a", "1"}});
  EXPECT_FALSE(missing);
  EXPECT_TRUE(fs::is_empty(parent));

  // A full disk while the second file is written: the staging folder stays with the first file in it.
  plattform::inject_write_fault(1, ENOSPC);
  auto full = publish_file_package(parent.string(), "Kosten", {{"a.csv", "1"}, {"b.csv", "2"}});
  plattform::inject_write_fault(-1, 0);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().text,
            "Schreiben fehlgeschlagen. Der Datenträger ist voll. (No space left on device)");
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(parent)) left.push_back(e.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].filename().string().ends_with(".unvollstaendig")) << left[0];
  EXPECT_EQ(read(left[0] / "a.csv"), "1");
  EXPECT_FALSE(fs::exists(left[0] / "b.csv"));
  fs::remove_all(left[0]);

  // Every final name taken: the complete package stays under its staging name.
  fs::create_directory(parent / "Kosten");
  for (int i = 1; i < 1000; ++i)
    fs::create_directory(parent / ("Kosten-" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
  auto taken = publish_file_package(parent.string(), "Kosten", {{"a.csv", "1"}, {"b.csv", "2"}});
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().text, "Bitte einen anderen Ausgabeordner wählen.");
  std::size_t staged = 0;
  for (const auto& e : fs::directory_iterator(parent))
    if (e.path().filename().string().ends_with(".unvollstaendig")) {
      ++staged;
      EXPECT_EQ(read(e.path() / "b.csv"), "2");
    }
  EXPECT_EQ(staged, 1u);
  // Names clash by letter case alone: a blank at an end makes another file.
  auto blanks = publish_file_package(parent.string(), "Leerzeichen", {{"a.csv", "1"}, {"a.csv ", "2"}});
  EXPECT_TRUE(blanks) << blanks.error().text;
  fs::remove_all(parent);
}

}  // namespace

namespace {

// The id of a process that has ended (and been reaped).
long ended_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void age(const fs::path& p) {
  const timespec two_hours_ago[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
  ::utimensat(AT_FDCWD, p.c_str(), two_hours_ago, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

// The program never removes a staging folder, not even one that a writer which has ended left long ago.
TEST(PackageFolders, StagingFoldersLeftBehindStay) {
  const fs::path parent = fresh_folder("pakete");
  const fs::path left = parent / (".ortval-P-" + std::to_string(ended_pid()) + "-1.unvollstaendig");
  fs::create_directory(left);
  std::ofstream(left / "Kosten.csv") << "halb";
  age(left);

  auto published = publish_file_package(parent.string(), "Kosten", {{"Kosten.csv", "a;b\r\n"}});
  ASSERT_TRUE(published) << published.error().text;
  EXPECT_EQ(read(left / "Kosten.csv"), "halb");
}
