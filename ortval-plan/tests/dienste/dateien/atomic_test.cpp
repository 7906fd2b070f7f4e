#include "ortval-plan/src/dienste/dateien/atomic.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace fs = std::filesystem;
using namespace ortval::dateien;

namespace {

struct Folder {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-atomic");
  Folder() { fs::create_directories(dir); }
  ~Folder() {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  std::string at(const char* name) const { return (dir / name).string(); }
  // Names in the folder besides the ones the test made.
  int leftovers() const {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with(".ortval-")) ++n;
    return n;
  }
};

unsigned mode_of(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(AtomicWrite, CreatesAndReplacesWithoutTailOrLeftovers) {
  Folder f;
  auto target = f.at("a.json");
  ASSERT_TRUE(write_file_atomically(target, "long old content"));
  // The intermediate file is ".ortval-O-", the unique stamp (the nanoseconds and the process id, both in
  // lowercase hexadecimal) and ".tmp".
  std::string intermediate;
  ASSERT_TRUE(write_file_atomically(target, "new", [&](std::string_view) -> grundlage::Result<void> {
    for (auto& e : fs::directory_iterator(f.dir))
      if (e.path().filename().string().starts_with(".ortval-")) intermediate = e.path().filename().string();
    return {};
  }));
  EXPECT_EQ(slurp(target), "new");
  EXPECT_EQ(f.leftovers(), 0);
  char pid_hex[24];
  std::snprintf(pid_hex, sizeof pid_hex, "-%x.tmp", unsigned(::getpid()));
  ASSERT_TRUE(intermediate.starts_with(".ortval-O-") && intermediate.ends_with(pid_hex)) << intermediate;
  const std::string ns = intermediate.substr(10, intermediate.size() - 10 - std::strlen(pid_hex));
  EXPECT_TRUE(ns.size() >= 15 && ns.find_first_not_of("0123456789abcdef") == std::string::npos)
      << intermediate;
}

TEST(AtomicWrite, RefusalsLeaveTargetAsItWas) {
  Folder f;
  auto target = f.at("a.json");
  ASSERT_TRUE(write_file_atomically(target, "old"));
  auto failed = write_file_atomically(target, "new", [](std::string_view) -> grundlage::Result<void> {
    return grundlage::fail("Vorlage stimmt nicht überein.");
  });
  EXPECT_EQ(failed.error().text, "Vorlage stimmt nicht überein.");

  // A full disk surfaces as a failing write of the intermediate file.
  plattform::inject_write_fault(0, ENOSPC);
  auto full = write_file_atomically(target, "new");
  plattform::inject_write_fault(-1, 0);
  EXPECT_EQ(full.error().text,
            "Schreiben fehlgeschlagen. Der Datenträger ist voll. (No space left on device)");
  EXPECT_EQ(slurp(target), "old");
  EXPECT_EQ(f.leftovers(), 0);

  const std::string guarded =
      "Das Ziel ist schreibgeschützt oder keine reguläre Datei. Bitte unter einem neuen Namen sichern.";
  fs::create_directory(f.dir / "folder");
  EXPECT_EQ(write_file_atomically(f.at("folder"), "x").error().text, guarded);
  fs::create_symlink(target, f.dir / "link");
  EXPECT_EQ(write_file_atomically(f.at("link"), "x").error().text, guarded);
  ::chmod(target.c_str(), 0444);
  EXPECT_EQ(write_file_atomically(target, "x").error().text, guarded);
  EXPECT_EQ(slurp(target), "old");
  EXPECT_EQ(write_file_atomically("", "x").error().text, "Das Ziel hat keinen Ordner.");
  EXPECT_EQ(write_file_atomically(f.at("missing/a.json"), "x")
                .error()
                .text.rfind("Zwischendatei konnte nicht angelegt werden. ", 0),
            0u);
  EXPECT_EQ(f.leftovers(), 0);
}

// The checked copy: the verification sees the bytes as read back from the device, and only what it accepts
// replaces the target.
TEST(VerifiedWrite, VerificationDecidesAndTheOldFileSurvives) {
  Folder f;
  auto target = f.at("Kopie.json");
  ASSERT_TRUE(write_file_atomically(target, "old"));
  std::string seen;
  std::string intermediate;
  auto refused = write_file_verified(target, "new", [&](std::string_view back) -> grundlage::Result<void> {
    seen = back;
    for (auto& e : fs::directory_iterator(f.dir))
      if (e.path().filename().string().starts_with(".ortval-")) intermediate = e.path().filename().string();
    return grundlage::fail("Die JSON-Kopie stimmt nicht mit dem Modell überein.");
  });
  EXPECT_EQ(refused.error().text, "Die JSON-Kopie stimmt nicht mit dem Modell überein.");
  EXPECT_EQ(seen, "new");
  // ".ortval-K-", the nanoseconds and the process id in decimal.
  const std::string pid_end = "-" + std::to_string(::getpid()) + ".tmp";
  ASSERT_TRUE(intermediate.starts_with(".ortval-K-") && intermediate.ends_with(pid_end)) << intermediate;
  const std::string ns = intermediate.substr(10, intermediate.size() - 10 - pid_end.size());
  EXPECT_TRUE(ns.size() >= 18 && ns.find_first_not_of("0123456789") == std::string::npos) << intermediate;
  EXPECT_EQ(slurp(target), "old");
  EXPECT_EQ(f.leftovers(), 0);

  auto accept = [](std::string_view) -> grundlage::Result<void> { return {}; };
  ASSERT_TRUE(write_file_verified(target, "", accept));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(write_file_verified("Kopie.json", "x", accept).error().text, "Das Ziel hat keinen Ordner.");
  EXPECT_FALSE(fs::exists("Kopie.json"));
  EXPECT_EQ(f.leftovers(), 0);
}

// Saving over a file keeps who may read it: a private file stays private, whichever writer replaces it.
TEST(AtomicWrite, ReplacedFileKeepsItsPermissions) {
  Folder f;
  const mode_t old_umask = ::umask(022);
  auto accept = [](std::string_view) -> grundlage::Result<void> { return {}; };
  for (unsigned mode : {0600u, 0640u, 0664u, 0700u}) {
    auto target = f.at("Kopie.json");
    ASSERT_TRUE(write_file_atomically(target, "old"));
    ::chmod(target.c_str(), mode);
    ASSERT_TRUE(write_file_atomically(target, "new"));
    EXPECT_EQ(mode_of(target), mode);
    ASSERT_TRUE(write_file_verified(target, "newer", accept));
    EXPECT_EQ(mode_of(target), mode);
    EXPECT_EQ(slurp(target), "newer");
  }
  auto fresh = f.at("neu.json");
  ASSERT_TRUE(write_file_atomically(fresh, "x"));
  EXPECT_EQ(mode_of(fresh), 0644u);
  // The private writer closes a file that was open to others.
  ASSERT_TRUE(write_private_file_atomically(fresh, "y"));
  EXPECT_EQ(mode_of(fresh), 0600u);
  ASSERT_TRUE(write_private_file_atomically(f.at("privat.json"), "z"));
  EXPECT_EQ(mode_of(f.at("privat.json")), 0600u);
  ::umask(old_umask);
  EXPECT_EQ(f.leftovers(), 0);
}

// Run as root, a save over another user's private file leaves it that user's, so its owner can still read it.
TEST(AtomicWrite, ReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
  Folder f;
  auto target = f.at("fremd.oplan");
  ASSERT_TRUE(write_file_atomically(target, "old"));
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  ::chmod(target.c_str(), 0600);
  ASSERT_TRUE(write_file_atomically(target, "new"));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(slurp(target), "new");
}

// A writer killed between creating and moving its intermediate file leaves it; the next write sweeps it.
TEST(AtomicWrite, StaleIntermediateOfAKilledWriterIsSwept) {
  Folder f;
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  char stale[64], fresh[64];
  std::snprintf(stale, sizeof stale, ".ortval-O-18f00000000000a-%x.tmp", unsigned(pid));
  std::snprintf(fresh, sizeof fresh, ".ortval-O-18f00000000000b-%x.tmp", unsigned(pid));
  std::ofstream(f.dir / stale) << "partial";
  fs::last_write_time(f.dir / stale, fs::file_time_type::clock::now() - std::chrono::hours(2));
  std::ofstream(f.dir / fresh) << "partial";
  ASSERT_TRUE(write_file_atomically(f.at("a.json"), "x"));
  EXPECT_FALSE(fs::exists(f.dir / stale));
  EXPECT_TRUE(fs::exists(f.dir / fresh));  // changed a moment ago: perhaps still being written
}

TEST(AtomicWrite, StampIsHexTimeAndProcess) {
  auto s = unique_stamp();
  auto dash = s.find('-');
  ASSERT_NE(dash, std::string::npos);
  EXPECT_EQ(s.find_first_not_of("0123456789abcdef-"), std::string::npos);
  EXPECT_GE(dash, 15u);
}

TEST(ReadLimited, LimitMissingAndExact) {
  Folder f;
  auto p = f.at("eleven");
  ASSERT_TRUE(write_file_atomically(p, "0123456789a"));
  EXPECT_EQ(read_file_limited(p, 10).error().text, "Datei größer als 0 MiB.");
  EXPECT_EQ(*read_file_limited(p, 11), "0123456789a");
  auto missing = f.at("none");
  EXPECT_EQ(read_file_limited(missing, 10).error().text,
            missing + " · Die Datei wurde nicht gefunden. (No such file or directory)");
}

// A named pipe with no writer would block a plain open forever; it is refused at once, as is a folder.
TEST(ReadLimited, RefusesPipesAndFoldersWithoutBlocking) {
  Folder f;
  auto pipe = f.at("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(read_file_limited(pipe, 10).error().text, pipe + " · Keine reguläre Datei.");
  EXPECT_EQ(read_file_limited(f.dir.string(), 10).error().text,
            f.dir.string() + " · Das ist ein Ordner, keine Datei. (Is a directory)");
}
