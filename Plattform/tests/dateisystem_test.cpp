#include "Plattform/dateisystem/dateisystem.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using plattform::LastLink;
using Reason = plattform::ReadFailure::Reason;

// Every outside file goes through this reader: what it takes and what it refuses, a named pipe at once.
TEST(ReadRegularFile, TakesRegularFilesWithinTheLimitAndRefusesEverythingElse) {
  const ortval::test_files::TempFolder dir("ortval-lesen");
  ortval::test_files::write_new_file(dir / "elf", "0123456789a");
  fs::create_symlink(dir / "elf", dir / "verweis");
  ASSERT_EQ(::mkfifo((dir / "rohr").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::uint64_t limit;
    LastLink link;
    std::optional<Reason> refused;  // none: the bytes are read
    const char* text;
  } rows[] = {
      {"elf", 11, LastLink::refused, std::nullopt, "0123456789a"},
      {"elf", 10, LastLink::refused, Reason::too_large, "Die Datei ist größer als 10 Byte."},
      {"verweis", 11, LastLink::followed, std::nullopt, "0123456789a"},
      {"verweis", 11, LastLink::refused, Reason::system, "(Too many levels of symbolic links)"},
      {"rohr", 11, LastLink::refused, Reason::not_regular, "Keine reguläre Datei."},
      {"rohr", 11, LastLink::followed, Reason::not_regular, "Keine reguläre Datei."},
      {"", 11, LastLink::refused, Reason::not_regular, "Das ist ein Ordner, keine Datei. (Is a directory)"},
      {"fehlt", 11, LastLink::refused, Reason::system, "(No such file or directory)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = (dir / row.name).string();
    auto got = ortval::test_files::without_waiting(
        dir / "rohr", [&] { return plattform::read_regular_file(path, row.limit, row.link); });
    ASSERT_TRUE(got) << "waited on the pipe";
    if (!row.refused) {
      ASSERT_TRUE(*got) << got->error().text;
      EXPECT_EQ(**got, row.text);
      continue;
    }
    ASSERT_FALSE(*got);
    EXPECT_EQ(got->error().reason, *row.refused);
    EXPECT_TRUE(got->error().text.ends_with(row.text)) << got->error().text;
    EXPECT_FALSE(got->error().opened);
  }
  // A regular file that opens but whose first read fails: the failure is the read's, with the system's text.
  auto unreadable = plattform::read_regular_file("/proc/self/mem", 11);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().reason, Reason::system);
  EXPECT_TRUE(unreadable.error().opened);
  EXPECT_TRUE(unreadable.error().text.ends_with("(Input/output error)")) << unreadable.error().text;
}

// The documents folder comes from the user's user-dirs.dirs, which is no more trusted than any other file:
// a named pipe there must not hold the program at start.
TEST(UserDocumentsFolder, ReadsUserDirsWithoutWaitingOnAPipe) {
  const ortval::test_files::TempFolder home("ortval-heim");
  fs::create_directory(home / "config");
  const std::string dirs = (home / "config" / "user-dirs.dirs").string();
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"HOME", {}}, {"XDG_CONFIG_HOME", {}}, {"XDG_DOCUMENTS_DIR", {}}};
  for (auto& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::unsetenv("XDG_DOCUMENTS_DIR");
  const struct {
    const char* content;  // none: a named pipe
    std::string folder;
  } rows[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n  XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
       home.path().string() + "/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/srv/Akten\"\nXDG_DOCUMENTS_DIR=\"Dokumente\"", "/srv/Akten"},
      {nullptr, home.path().string()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.folder);
    fs::remove(dirs);
    if (row.content)
      ortval::test_files::write_new_file(dirs, row.content);
    else
      ASSERT_EQ(::mkfifo(dirs.c_str(), 0600), 0);
    const auto got =
        ortval::test_files::without_waiting(dirs, [] { return plattform::user_documents_folder(); });
    ASSERT_TRUE(got) << "waited on the pipe";
    EXPECT_EQ(*got, row.folder);
  }
  for (const auto& s : saved) s.value ? ::setenv(s.name, s.value->c_str(), 1) : ::unsetenv(s.name);
}

}  // namespace

namespace {

// The sealed copy holds exactly the bytes the file had at its examined size; a file cut short or grown since
// is a changed file, and neither the copy's bytes nor its size can be changed afterwards.
TEST(SealedMemoryCopy, ExactBytesOrAChangedFile) {
  const ortval::test_files::TempFolder dir("ortval-kopie");
  ortval::test_files::write_new_file(dir / "datei", "0123456789");
  auto file = plattform::open_for_reading((dir / "datei").string());
  ASSERT_TRUE(file) << file.error();
  for (std::uint64_t size : {9u, 11u, 4u << 20}) {
    auto changed = plattform::sealed_memory_copy(*file, size, "probe");
    ASSERT_FALSE(changed) << size;
    EXPECT_EQ(changed.error(), plattform::text_changed_while_read);
  }
  auto copy = plattform::sealed_memory_copy(*file, 10, "probe");
  ASSERT_TRUE(copy) << copy.error();
  char back[16] = {};
  EXPECT_EQ(::pread(copy->fd(), back, sizeof back, 0), 10);
  EXPECT_EQ(std::string(back), "0123456789");
  EXPECT_EQ(::pwrite(copy->fd(), "x", 1, 0), -1);
  EXPECT_NE(::ftruncate(copy->fd(), 2), 0);
  EXPECT_NE(::ftruncate(copy->fd(), 20), 0);
}

}  // namespace
