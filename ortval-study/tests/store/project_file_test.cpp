#include "ortval-study/src/store/project_file.hpp"
#include "ortval-study/tests/support/project_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "Grundlage/tests/support/command_output.hpp"
#include "Grundlage/tests/support/named_pipe.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/bild/png.hpp"
#include "ortval-study/src/store/mapped.hpp"
#include "ortval-study/tests/support/canonical_text.hpp"
#include "ortval-study/tests/support/fixtures.hpp"

namespace studie::store {
namespace {

namespace fs = std::filesystem;

// A folder of the running test's own: ctest runs the tests of this file side by side.
std::string folder() {
  return ortval::test_files::make_temp_folder("project_file").string();
}

std::string bytes_of(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string message(const auto& r) {
  return r ? "" : r.error().text;
}

TEST(ProjectFile, SavedEnvelopeCarriesTheChecksumOfItsData) {
  std::string dir = folder();
  std::string path = dir + "/Haus.ORTVALBP";
  records::Study s = studie::testing::box_study();
  ASSERT_EQ(message(save_study_project(s, path)), "");
  std::string bytes = bytes_of(path);
  std::string head = R"({"format":"ORTVAL.kelvora/1","sha256":")" + hash_canonical_json(s) + R"(","data":)";
  EXPECT_EQ(bytes, head + *canonical_text(s) + "}");
  // Python hashes the data member of the written file.
  std::string oracle = grundlage::testing::command_output(
      "/usr/bin/python3 -c \"import hashlib,sys; d=open(sys.argv[1],'rb').read(); "
      "i=d.index(b'\\\"data\\\":')+7; "
      "print(hashlib.sha256(d[i:-1]).hexdigest(), end='')\" " +
      path);
  EXPECT_EQ(oracle, hash_canonical_json(s));
  auto back = read_project_file(path);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*canonical_text(*back), *canonical_text(s));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().rfind(".bp-", 0), std::string::npos);
}

TEST(ProjectFile, ChecksumCoversValuesNotLayout) {
  std::string dir = folder();
  records::Study s = studie::testing::box_study();
  std::string sum = hash_canonical_json(s);
  std::string pretty = *grundlage::json::write_pretty(s);
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"ReindentedWithMark",
       "\xEF\xBB\xBF{ \"sha256\": \"" + sum + "\", \"format\": \"ORTVAL.kelvora/1\", \"data\": " + pretty +
           " }\n",
       ""},
      {"ChangedValue",
       R"({"format":"ORTVAL.kelvora/1","sha256":")" + sum + R"(","data":)" + *canonical_text([&] {
         records::Study t = s;
         t.project.name = "Haus 2";
         return t;
       }()) +
           "}",
       "Prüfsumme / Impronta progetto"},
      {"UpperCaseChecksum",
       R"({"format":"ORTVAL.kelvora/1","sha256":")" +
           [&] {
             std::string u = sum;
             for (char& c : u) c = static_cast<char>(std::toupper(c));
             return u;
           }() +
           R"(","data":)" + *canonical_text(s) + "}",
       "Prüfsumme / Impronta progetto"},
      {"OtherFormat",
       R"({"format":"ORTVAL.kelvora/2","sha256":")" + sum + R"(","data":)" + *canonical_text(s) + "}",
       "Prüfsumme / Impronta progetto"},
      {"ArrayEnvelope", R"(["ORTVAL.kelvora/1",")" + sum + R"(",)" + *canonical_text(s) + "]", ""},
      {"NotJson", "{", "EOF while parsing an object at line 1 column 1"},
  };
  for (const auto& c : cases) {
    std::string path = dir + "/x.ortvalbp";
    put(path, c.bytes);
    EXPECT_EQ(message(read_project_file(path)), c.expected) << c.name;
  }
}

TEST(ProjectFile, RefusedSavesLeaveTheTargetAsItWas) {
  std::string dir = folder();
  std::string path = dir + "/Haus.ortvalbp";
  put(path, "old");
  records::Study s = studie::testing::box_study();
  records::Study bad = s;
  bad.project.cases[0].fabric.psi = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(message(save_study_project(bad, path)), "Zahl nicht endlich / Numero non finito · psi");
  records::Study bad_path = s;
  bad_path.link.emplace();
  bad_path.link->path.text = "/plan/\xff.oplan";
  bad_path.link->base = s.project;
  EXPECT_EQ(message(save_study_project(bad_path, path)), "path contains invalid UTF-8 characters");
  EXPECT_EQ(message(save_study_project(s, dir + "/Haus.json")), ".ortvalbp");
  // The writer itself refuses a path that names no file in a folder.
  EXPECT_EQ(message(write_file_through_temp(dir + "/", "x")), "Pfad / percorso");
  EXPECT_EQ(message(write_file_through_temp("", "x")), "Pfad / percorso");
  EXPECT_EQ(message(save_study_project(s, dir + "/missing/Haus.ortvalbp")),
            "Die Datei wurde nicht gefunden. (No such file or directory)");
  EXPECT_EQ(bytes_of(path), "old");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u);  // no intermediate file left behind
}

// Saving over a file keeps who may read it: a private project or export stays private.
TEST(ProjectFile, ReplacedFileKeepsItsPermissions) {
  const std::string dir = folder();
  const std::string path = dir + "/Haus.ortvalbp";
  const records::Study s = studie::testing::box_study();
  for (unsigned mode : {0600u, 0640u, 0664u}) {
    put(path, "old");
    ::chmod(path.c_str(), mode);
    ASSERT_TRUE(save_study_project(s, path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    ASSERT_TRUE(write_file_through_temp(path, "x"));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

// Two windows on one file: each remembers the digest it read or wrote, and a save over a file the other
// window changed since is refused with the file left as the other window wrote it.
TEST(ProjectFile, SaveOverAFileChangedSinceItWasReadIsRefused) {
  const std::string path = folder() + "/s.ortvalbp";
  records::Study s = studie::testing::box_study();
  ASSERT_TRUE(save_study_project(s, path));
  const auto read_by_both = project_file_digest(path);
  ASSERT_TRUE(read_by_both);
  records::Study a = s, b = s;
  a.project.name = "Von A";
  b.lang = records::Lang::it;
  auto saved_a = save_study_project_checked(a, path, read_by_both);
  ASSERT_TRUE(saved_a) << saved_a.error().text;
  EXPECT_EQ(*saved_a, project_file_digest(path));
  EXPECT_EQ(message(save_study_project_checked(b, path, read_by_both)), text_file_changed);
  EXPECT_EQ(read_project_file(path)->project.name, "Von A");
  // A saves again on top of its own save; a file that is gone is no conflict.
  EXPECT_TRUE(save_study_project_checked(a, path, *saved_a));
  fs::remove(path);
  EXPECT_TRUE(save_study_project_checked(b, path, read_by_both));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(path).parent_path())) ++files;
  EXPECT_EQ(files, 1u);
}

// Two processes saving over the file they both read, started at one moment: one save wins, the other is
// refused, and the file holds the winner's study — in every round.
TEST(ProjectFile, OfTwoSimultaneousSavesOneWinsAndTheOtherIsRefused) {
  const std::string path = folder() + "/s.ortvalbp";
  const records::Study s = studie::testing::box_study();
  for (int round = 0; round < 200; ++round) {
    ASSERT_TRUE(save_study_project(s, path));
    const auto read_by_both = project_file_digest(path);
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      ASSERT_GE(children[i], 0);
      if (children[i] == 0) {
        ::close(gate[1]);
        char c;
        (void)::read(gate[0], &c, 1);
        records::Study mine = s;
        mine.project.name = "Fenster " + std::to_string(i);
        auto saved = save_study_project_checked(mine, path, read_by_both);
        ::_exit(saved ? 0 : saved.error().text == text_file_changed ? 1 : 2);
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);  // both start now
    int codes[2];
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
      ASSERT_TRUE(WIFEXITED(status));
      codes[i] = WEXITSTATUS(status);
    }
    ASSERT_EQ(codes[0] + codes[1], 1) << "round " << round << ": " << codes[0] << " " << codes[1];
    EXPECT_EQ(read_project_file(path)->project.name, "Fenster " + std::to_string(codes[0] == 0 ? 0 : 1));
  }
}

// A write-protected file, a link or a folder under the target's name is not replaced.
TEST(ProjectFile, ProtectedOrSpecialTargetsAreRefused) {
  const std::string dir = folder();
  const records::Study s = studie::testing::box_study();
  put(dir + "/s.ortvalbp", "alt");
  ::chmod((dir + "/s.ortvalbp").c_str(), 0444);
  put(dir + "/ziel.ortvalbp", "ziel");
  fs::create_symlink(dir + "/ziel.ortvalbp", dir + "/link.ortvalbp");
  fs::create_directory(dir + "/ordner.ortvalbp");
  for (const char* name : {"/s.ortvalbp", "/link.ortvalbp", "/ordner.ortvalbp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(message(save_study_project(s, dir + name)), text_target_protected);
    EXPECT_EQ(message(write_file_through_temp(dir + name, "x")), text_target_protected);
  }
  EXPECT_EQ(bytes_of(dir + "/s.ortvalbp"), "alt");
  EXPECT_EQ(bytes_of(dir + "/ziel.ortvalbp"), "ziel");
  EXPECT_TRUE(fs::is_symlink(dir + "/link.ortvalbp"));
}

// Saving over another user's private file keeps it that user's where the process may set the owner (root),
// and is refused where it may not.
TEST(ProjectFile, ReplacedFileKeepsItsOwnerOrIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
  const std::string dir = folder();
  ::chmod(dir.c_str(), 01777);
  const std::string path = dir + "/fremd.ortvalbp";
  const records::Study s = studie::testing::box_study();
  put(path, "alt");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(save_study_project(s, path));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // A user who may write the folder but not give files away leaves the other user's file alone.
  const std::string other = dir + "/anderer.ortvalbp";
  put(other, "alt");
  ::chmod(other.c_str(), 0666);
  ASSERT_EQ(::chown(other.c_str(), 65533, 65533), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const auto r = write_file_through_temp(other, "neu");
    ::_exit(!r && r.error().text == text_owner_not_kept ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(bytes_of(other), "alt");
}

// A picture replaces an older file of its name and decodes to the same pixels; pixels that do not fill the
// picture are the encoder's refusal, and the older file stays.
TEST(PngFile, WrittenInPlaceAndReadBack) {
  const std::string dir = folder();
  put(dir + "/Bild.png", "old");
  const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 128, 255, 64};
  ASSERT_TRUE(write_png_file(dir, "Bild.png", 2, 1, rgba));
  const std::string bytes = bytes_of(dir + "/Bild.png");
  auto back = plattform::bild::decode_png(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(back->width, 2);
  EXPECT_EQ(back->height, 1);
  EXPECT_EQ(back->rgba, rgba);
  put(dir + "/Kurz.png", "old");
  EXPECT_FALSE(write_png_file(dir, "Kurz.png", 3, 1, rgba));
  EXPECT_EQ(bytes_of(dir + "/Kurz.png"), "old");
}

TEST(ProjectFile, LargeStudiesWithManyVariantsAndHourlyResults) {
  // Three variants larger than the 64 KiB sink each, the list of them starting late in the sink: it drains
  // inside the first variant, and the file still reads back as written. (The hourly lists per zone of an
  // energy result are the same case; the start on the sample house writes one.)
  records::Study s = studie::testing::box_study();
  records::Case c = s.project.cases[0];
  for (int i = 0; i < 400; ++i) c.model.faces.push_back(c.model.faces[0]);
  s.project.cases = {c, c, c};
  s.project.cases[1].name = "B";
  s.project.cases[2].name = "C";
  // Most of a sink's worth written before the variants begin.
  s.project.plan_inputs = grundlage::json::Value(std::string(60000, 'x'));
  const std::string path = folder() + "/Gross.ortvalbp";
  auto saved = save_study_project(s, path);
  ASSERT_TRUE(saved) << saved.error().text;
  EXPECT_GT(fs::file_size(path), 3u * 65536);
  auto back = read_project_file(path);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_EQ(*back, s);
}

TEST(FileLimits, FoldersLinksAndSizes) {
  std::string dir = folder();
  put(dir + "/two", std::string((2u << 20) + 1, 'x'));
  fs::create_symlink(dir + "/two", dir + "/link");
  // A folder and a link are refused with the size message, unread.
  EXPECT_EQ(message(read_file_limited(dir, 512)), "Dateigröße / Dimensione file · 512 MiB");
  EXPECT_EQ(message(read_file_limited(dir + "/link", 512)), "Dateigröße / Dimensione file · 512 MiB");
  EXPECT_EQ(message(read_file_limited(dir + "/two", 2)), "Dateigröße / Dimensione file · 2 MiB");
  EXPECT_EQ(read_file_limited(dir + "/two", 3)->size(), (2u << 20) + 1);
  // A file that cannot be opened is named in front of the system's message.
  EXPECT_EQ(message(read_file_limited(dir + "/fehlt.csv", 1)),
            dir + "/fehlt.csv: Die Datei wurde nicht gefunden. (No such file or directory)");
  EXPECT_NE(utc_timestamp_text(), utc_timestamp_text());
}

// The study reads its project, plan snapshots, weather and acoustics files through read_file_limited and its
// result files through a mapping: a named pipe given as any of them is refused at once.
TEST(FileLimits, PipesAreRefusedAtOnce) {
  const ortval::test_files::TempFolder dir("ortval-studie");
  const auto pipe = dir / "rohr.ortvalbp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto limited =
      ortval::test_files::without_waiting(pipe, [&] { return read_file_limited(pipe.string(), 512); });
  ASSERT_TRUE(limited) << "waited on the pipe";
  EXPECT_EQ(message(*limited), "Dateigröße / Dimensione file · 512 MiB");
  auto project = ortval::test_files::without_waiting(pipe, [&] { return read_project_file(pipe.string()); });
  ASSERT_TRUE(project) << "waited on the pipe";
  EXPECT_FALSE(*project);
  auto mapped = ortval::test_files::without_waiting(pipe, [&] { return MappedText::open(pipe.string()); });
  ASSERT_TRUE(mapped) << "waited on the pipe";
  EXPECT_EQ(message(*mapped), "Keine reguläre Datei.: " + pipe.string());
}

TEST(NewestFirst, LaterWriteFirstAndUnreadableLast) {
  namespace fs = std::filesystem;
  const fs::path dir = ortval::test_files::make_temp_folder("neueste");
  const std::string old_file = (dir / "alt.ortvalbp").string(), new_file = (dir / "neu.ortvalbp").string();
  std::ofstream(old_file) << "a";
  std::ofstream(new_file) << "b";
  fs::last_write_time(old_file, fs::last_write_time(new_file) - std::chrono::hours(1));
  const std::string missing = (dir / "fehlt.ortvalbp").string();
  EXPECT_TRUE(newer_file_first(new_file, old_file));
  EXPECT_FALSE(newer_file_first(old_file, new_file));
  EXPECT_FALSE(newer_file_first(new_file, new_file));  // equal times keep their order
  EXPECT_TRUE(newer_file_first(old_file, missing));
  EXPECT_FALSE(newer_file_first(missing, old_file));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace studie::store
