/*
 * Tests the work state service on real files in a temporary folder. A test typically plants .stand
 * and .lock files with put, filled by work_state, then takes a lease or calls the writer and
 * checks what is found, refused or left on disk. File ages matter throughout, because both the
 * choice of a backup and the sweep of locks depend on modification times. The current folder and
 * the umask belong to the whole process, so a test that changes one sets it back.
 */
#include "ortval-plan/src/dienste/arbeitsstand/arbeitsstand.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"

namespace fs = std::filesystem;
using namespace ortval;
using namespace ortval::dateien;

namespace {

// Declared first in each test that uses it, so it is destroyed last: leases and locks are released
// before their folder is removed.
struct Folder {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-arbeit");
  ~Folder() { fs::remove_all(dir); }
};

// Builds the bytes with the program's own writers, so they parse like a real backup. The version
// stays a parameter because 1 is read and 2 is refused.
std::string work_state(std::uint32_t version, const std::string& title) {
  projekt::Book book = projekt::default_book();
  book.meta.uid = "ORTVAL-TEST";
  detail::auftraege::Recovery r;
  r.version = version;
  r.title = title;
  r.project = *projekt::write_project_file(projekt::project_file(book, {}));
  return *grundlage::json::write(r);
}

// The stream is a temporary that closes at the end of its statement. The time has to be set after
// that, since a later flush would set it back to now.
void put(const fs::path& p, const std::string& bytes, long age_s) {
  std::ofstream(p, std::ios::binary) << bytes;
  auto t = fs::file_time_type::clock::now() - std::chrono::seconds(age_s);
  fs::last_write_time(p, t);
}

}  // namespace

TEST(WorkState, LeasesHideEachOthersFilesAndReleaseMakesThemRestorable) {
  Folder f;
  auto a = take_work_state_lease(f.dir.string());
  auto b = take_work_state_lease(f.dir.string());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->work_state_path(), b->work_state_path());
  put(a->work_state_path(), work_state(1, "A"), 0);
  // The file of a exists and parses, but its lease is still held, so b does not offer it.
  EXPECT_FALSE(find_restorable_work_state(*b));
  // Copied before the next line moves the lease into a block-local object, whose end releases it.
  std::string a_path = a->work_state_path();
  { auto released = std::move(*a); }
  EXPECT_EQ(find_restorable_work_state(*b), a_path);
  EXPECT_TRUE(fs::exists(fs::path(a_path).replace_extension("lock")));  // the scan leaves its lock file
}

TEST(WorkState, NewestParsableCandidateWins) {
  Folder f;
  auto lease = take_work_state_lease(f.dir.string());
  // By age alone the directory O-4, the upper-case O-3 and the unparsable O-2 would all come
  // before O-1. Each is passed over, so the file that is 100 s old wins.
  put(f.dir / "Sitzung-O-1.stand", work_state(1, "alt"), 100);
  put(f.dir / "Sitzung-O-2.stand", "{kaputt", 10);
  put(f.dir / "Sitzung-O-3.STAND", work_state(1, "gross"), 1);
  fs::create_directory(f.dir / "Sitzung-O-4.stand");
  EXPECT_EQ(find_restorable_work_state(*lease), (f.dir / "Sitzung-O-1.stand").string());

  // Among equal times the path that sorts later wins.
  auto same = fs::last_write_time(f.dir / "Sitzung-O-1.stand");
  put(f.dir / "Sitzung-O-0.stand", work_state(1, "frueh"), 0);
  put(f.dir / "Sitzung-O-5.stand", work_state(1, "spaet"), 0);
  // Taking over the stored time of O-1 makes all three times exactly equal, so the path alone
  // decides.
  for (auto name : {"Sitzung-O-0.stand", "Sitzung-O-5.stand"}) fs::last_write_time(f.dir / name, same);
  EXPECT_EQ(find_restorable_work_state(*lease), (f.dir / "Sitzung-O-5.stand").string());
}

TEST(WorkState, ParseRefusals) {
  // Version 2 is well-formed JSON and is refused for its number; the broken text below fails in
  // the parser, whose detail follows a fixed opening.
  EXPECT_EQ(parse_work_state(work_state(2, "x")).error().text,
            "Dieses Sicherungsformat wird nicht unterstützt.");
  EXPECT_TRUE(parse_work_state("[").error().text.starts_with("Unlesbare Sicherung. "));
  auto ok = parse_work_state(work_state(1, "Haus"));
  ASSERT_TRUE(ok) << ok.error().text;
  EXPECT_EQ(ok->title, "Haus");
}

TEST(WorkState, LastProjectPath) {
  Folder f;
  auto lease = take_work_state_lease(f.dir.string());
  std::optional<std::string> last;
  ASSERT_TRUE(remember_last_project(last, &*lease, "/tmp/Haus \"1\".oplan"));
  EXPECT_EQ(read_last_project(f.dir.string()), "/tmp/Haus \"1\".oplan");
  // The byte 0xFF cannot occur in UTF-8, so writing fails. By then last already holds the new
  // path, while the file keeps the former one.
  EXPECT_EQ(remember_last_project(last, &*lease, "/tmp/\xff.oplan").error().text,
            "path contains invalid UTF-8 characters");
  EXPECT_EQ(last, "/tmp/\xff.oplan");
  EXPECT_EQ(read_last_project(f.dir.string()), "/tmp/Haus \"1\".oplan");
  // Valid JSON without the expected content counts as no remembered path.
  ASSERT_TRUE(write_file_atomically((f.dir / "zuletzt.json").string(), "{\"a\":1}"));
  EXPECT_FALSE(read_last_project(f.dir.string()));
  EXPECT_EQ(scans_folder(&*lease), (f.dir / "Scans").string());

  // A path given from the command line is kept whole, so a start from another folder finds the file.
  auto here = fs::current_path();
  fs::current_path(f.dir);
  auto r = remember_last_project(last, &*lease, "./Plan/../Haus.oplan");
  // Set back before the assertion, because a failed ASSERT leaves the test at once and later tests
  // would run in a removed folder.
  fs::current_path(here);
  ASSERT_TRUE(r);
  EXPECT_EQ(last, (f.dir / "Haus.oplan").string());
  EXPECT_EQ(read_last_project(f.dir.string()), (f.dir / "Haus.oplan").string());
}

TEST(WorkState, WriterReplacesOnlyWithBytesThatReadAsAWorkState) {
  Folder f;
  fs::create_directories(f.dir);
  auto target = (f.dir / "Sitzung-O-1.stand").string();
  std::string old = work_state(1, "alt");
  ASSERT_TRUE(write_work_state_atomically(target, old));
  // The first text is no JSON, the second is a complete backup with a refused version. Both fail
  // with the parser's own message, and the old bytes stay.
  for (std::string bad : {std::string("{kaputt"), work_state(2, "neu")}) {
    auto r = write_work_state_atomically(target, bad);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text, parse_work_state(bad).error().text);
    EXPECT_EQ(read_file_limited(target, work_state_limit).value(), old);
  }
  // The target is the single entry, so the refused writes left no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(f.dir), fs::directory_iterator{}), 1);
  ASSERT_TRUE(write_work_state_atomically(target, work_state(1, "neu")));
  EXPECT_EQ(parse_work_state(read_file_limited(target, work_state_limit).value())->title, "neu");
  EXPECT_EQ(
      file_replace_failed_text("Permission denied"),
      "Die Datei konnte nicht ersetzt werden. Die bisherige Fassung bleibt erhalten. Permission denied");
}

// Backups hold whole projects: the folder is the user's alone, also one an earlier build left open, and so
// is every backup and the last project path.
TEST(WorkState, BackupsArePrivate) {
  Folder f;
  // The mask drops the file type bits. A path that cannot be read gives 0, which matches none of
  // the expected modes.
  auto mode_of = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  // Under this umask new files would normally be 0644, so a 0600 below comes from the service and
  // not from the environment.
  const mode_t old_umask = ::umask(022);
  fs::create_directories(f.dir);
  ::chmod(f.dir.c_str(), 0755);
  put(f.dir / "Sitzung-O-1.stand", work_state(1, "alt"), 100);
  ::chmod((f.dir / "Sitzung-O-1.stand").c_str(), 0644);
  // Taking the lease is the step that tightens what is already there: the folder from 0755 to
  // 0700, the old backup from 0644 to 0600.
  auto lease = take_work_state_lease(f.dir.string());
  ASSERT_TRUE(lease) << lease.error().text;
  EXPECT_EQ(mode_of(f.dir), 0700u);
  EXPECT_EQ(mode_of(f.dir / "Sitzung-O-1.stand"), 0600u);
  ASSERT_TRUE(write_work_state_atomically(lease->work_state_path(), work_state(1, "neu")));
  EXPECT_EQ(mode_of(lease->work_state_path()), 0600u);
  std::optional<std::string> last;
  ASSERT_TRUE(remember_last_project(last, &*lease, "/tmp/Haus.oplan"));
  EXPECT_EQ(mode_of(f.dir / "zuletzt.json"), 0600u);
  ::umask(old_umask);
}

TEST(WorkState, ReleasingALockFreesItAndPassesOverAFileAlreadyGone) {
  Folder f;
  fs::create_directories(f.dir);
  const std::string path = (f.dir / "Sitzung-O-1.lock").string();
  // In the second round the file vanishes while the lock is held, and the release has to cope with
  // the missing path.
  for (const bool gone_before : {false, true}) {
    auto lock = plattform::FileLock::try_exclusive(path);
    ASSERT_TRUE(lock) << lock.error();
    EXPECT_FALSE(plattform::FileLock::try_exclusive(path));  // held
    if (gone_before) fs::remove(path);
    release_work_state_lock(*lock);
    EXPECT_FALSE(fs::exists(path));
    release_work_state_lock(*lock);  // a second release finds nothing left to do
    auto again = plattform::FileLock::try_exclusive(path);
    ASSERT_TRUE(again) << again.error();
    release_work_state_lock(*again);
  }
}

// Windows ended by a signal leave their lock files: a new lease sweeps an old one of an ended instance that
// has no work state beside it. Its own instance's lock, one held by a running instance, a fresh one and one
// whose work state waits to be restored all stay.
TEST(WorkState, LeaseSweepsStaleLocksOfEndedInstances) {
  Folder f;
  // Yields the pid of an ended process. It must be reaped, as a zombie would still count as
  // existing, and _exit keeps the child from running the test program's exit handlers.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // The pid goes in as hex: 4660 with "18f6a1" gives Sitzung-O-18f6a1-1234.lock.
  const auto name = [](const char* ns, long pid) {
    std::ostringstream s;
    s << "Sitzung-O-" << ns << "-" << std::hex << pid << ".lock";
    return s.str();
  };
  // Each of the other four differs from swept in one condition: age, a work state beside it, a
  // held lock, or a living pid.
  const fs::path swept = f.dir / name("18f6a1", child), fresh = f.dir / name("18f6a2", child),
                 restorable = f.dir / name("18f6a3", child), held = f.dir / name("18f6a4", child),
                 own = f.dir / name("18f6a5", ::getpid());
  for (const fs::path& p : {swept, restorable, held, own}) put(p, "", 7200);
  put(fresh, "", 0);
  put(fs::path(restorable).replace_extension("stand"), work_state(1, "A"), 7200);
  // The name carries the ended pid, so it is the lock itself that keeps this file.
  auto holder = plattform::FileLock::try_exclusive(held.string());
  ASSERT_TRUE(holder);

  auto lease = take_work_state_lease(f.dir.string());
  ASSERT_TRUE(lease) << lease.error().text;
  EXPECT_FALSE(fs::exists(swept));
  for (const fs::path& p : {fresh, restorable, held, own}) EXPECT_TRUE(fs::exists(p)) << p.filename();
  EXPECT_TRUE(fs::exists(fs::path(lease->work_state_path()).replace_extension("lock")));
}
