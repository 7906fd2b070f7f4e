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

  // A full disk while the second file is written: the staging folder goes with the first file in it.
  plattform::inject_write_fault(1, ENOSPC);
  auto full = publish_file_package(parent.string(), "Kosten", {{"a.csv", "1"}, {"b.csv", "2"}});
  plattform::inject_write_fault(-1, 0);
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error().text,
            "Schreiben fehlgeschlagen. Der Datenträger ist voll. (No space left on device)");
  EXPECT_TRUE(fs::is_empty(parent));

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

// A killed writer's staging folder goes with the next package written beside it, its partial files with it;
// a running writer's, a fresh one, a link, a file or a user's folder of that kind of name stay, and a user's
// file linked into a swept folder keeps its own name.
TEST(PackageFolders, DeadWritersStagingFoldersAreSwept) {
  const fs::path parent = fresh_folder("pakete");
  const std::string dead = std::to_string(ended_pid()), live = std::to_string(::getpid());
  const auto staging = [&](const std::string& pid, const char* ns) {
    return parent / (".ortval-P-" + pid + "-" + ns + ".unvollstaendig");
  };
  const fs::path swept = staging(dead, "1"), running = staging(live, "2"), fresh = staging(dead, "3"),
                 link = staging(dead, "4"), file = staging(dead, "5"),
                 named = parent / "Kosten.unvollstaendig", kept_elsewhere = parent / "eigene.txt";
  for (const fs::path& f : {swept, running, fresh, named}) fs::create_directory(f);
  std::ofstream(swept / "Kosten.csv") << "halb";
  std::ofstream(swept / ".ortval-A-18f6-7b.tmp") << "halb";
  std::ofstream(kept_elsewhere) << "Eigenes";
  fs::create_hard_link(kept_elsewhere, swept / "verknuepft.txt");
  fs::create_directory_symlink(named, link);
  std::ofstream(file) << "";
  for (const fs::path& f : {swept, running, link, file, named}) age(f);

  auto published = publish_file_package(parent.string(), "Kosten", {{"Kosten.csv", "a;b\r\n"}});
  ASSERT_TRUE(published) << published.error().text;
  EXPECT_FALSE(fs::exists(fs::symlink_status(swept)));
  for (const fs::path& f : {running, fresh, link, file, named})
    EXPECT_TRUE(fs::exists(fs::symlink_status(f))) << f.filename();
  EXPECT_EQ(read(kept_elsewhere), "Eigenes");
  EXPECT_EQ(ortval::studio::paket::sweep_stale_staging_folders(parent.string()), 0u);
}
