/*
 * Saves fixture projects into real files in a temporary folder and checks what is left on disk:
 * after first saves, saves that go on from a loaded store, stale bases, rival writers, denied
 * permissions and killed processes. A test usually writes a house through saved(), loads it, moves
 * an item and saves against the revision it loaded, then loads the file afresh and compares the
 * items. The optional LoadedStore called slot goes into save_project_store by reference and
 * carries the kept state from one save to the next, so the saves on one slot build on each other
 * in order. Failures are told apart by their exact message. The later tests call the steps beneath
 * a save directly.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/write_steps.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/save_steps.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"

using namespace ortval;
using namespace ortval::modellkern::speicher;
using namespace ortval::store_testing;

namespace {

namespace fs = std::filesystem;
// Compared as a whole text by the stale-base test and by the forked savers, which use it to tell a
// lost race from other failures.
const std::string conflict = text_conflict;

// Gives an empty string when the file cannot be opened, so a comparison with expected text fails
// for a missing file too. The name overloads the POSIX read, which the crash test calls with three
// arguments.
std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Relies on the window being the last item, as project() and large_project() leave it; the list
// must not be empty. Both ends move by the same amount, so the width stays and one item differs.
void shift_window(gebaeude::Items& items, double dx) {
  items.back().a.x += dx;
  items.back().b.x += dx;
}

}  // namespace

TEST(StoreSave, NewFileLoadsEqualAndLeavesNoTemporary) {
  Folder f;
  auto h = project(3);
  std::optional<LoadedStore> slot;
  // No base revision means the target is expected not to exist yet. The save fills the empty slot,
  // which the assertion further down checks.
  auto s = save_project_store(f.at("p.oplan"), h.working, h.model, std::nullopt, slot);
  ASSERT_TRUE(s) << s.error().text;
  EXPECT_EQ(s->revision.number, 1u);
  EXPECT_EQ(s->objects, 13u);
  // The directory listing includes hidden names, so a leftover temporary project or journal would
  // raise this count above one.
  EXPECT_EQ(f.entries(), 1);
  ASSERT_TRUE(slot);
  auto loaded = load_project_file(f.at("p.oplan"));
  ASSERT_TRUE(loaded) << loaded.error().text;
  EXPECT_TRUE(gebaeude::same_items(loaded->items, h.working));
  EXPECT_TRUE(gebaeude::models_equal(loaded->model, h.model));

  // The slot holds the state just written to this very file, yet without a base revision the save
  // counts as a new file and is refused.
  EXPECT_EQ(save_project_store(f.at("p.oplan"), h.working, h.model, std::nullopt, slot).error().text,
            "Dieses Ziel existiert bereits. Bitte einen neuen Dateinamen wählen.");
  // One name with another ending and one with none get the same message.
  for (auto name : {"p.json", "p"})
    EXPECT_EQ(save_without_loaded_store(f.at(name), h.working, h.model, std::nullopt).error().text,
              "Für ein Modell im Format 2 bitte die Endung .oplan verwenden.");
  // The ending is matched without regard to case.
  EXPECT_TRUE(save_without_loaded_store(f.at("Q.OPLAN"), h.working, h.model, std::nullopt));
}

// A JSON source one byte past 256 MiB is refused before anything is parsed or written (a sparse file).
TEST(StoreSave, AJsonSourcePast256MiBIsRefusedAndNoTargetIsMade) {
  Folder f;
  const std::string source = f.at("gross.json");
  { std::ofstream(source) << ' '; }
  // The block above has closed the stream, so its one byte is written before the file grows. 256 *
  // 1024 * 1024 is 268435456, and one more byte crosses the limit.
  fs::resize_file(source, 268435457);
  auto r = convert_json_to_store(source, f.at("p.oplan"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "Die JSON-Quelldatei überschreitet 256 MiB.");
  EXPECT_FALSE(fs::exists(f.at("p.oplan")));
}

// A first save killed before its move leaves a hidden temporary project and its journal. The next save into
// the folder, a first one or a later one, removes those of ended writers once they are old; one that is
// still being written stays.
TEST(StoreSave, KilledFirstSavesLeaveNoTemporariesBehind) {
  Folder f;
  // A child that exits at once and has been waited for gives the process id of an ended writer,
  // which goes into the planted names in hexadecimal.
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  char ended[16];
  std::snprintf(ended, sizeof ended, "%x", unsigned(pid));
  // Plants a project and journal pair named after a stamp and the ended process. Each stream is a
  // temporary that closes at the end of its statement; the time is set afterwards, since a later
  // flush would make the file look new again.
  auto plant = [&](const std::string& stamp, std::chrono::hours age) {
    for (const char* suffix : {".oplan", ".oplan-journal"}) {
      const fs::path p = f.dir / (".ortval-O-" + stamp + "-" + ended + suffix);
      std::ofstream(p) << "SQLite format 3";
      fs::last_write_time(p, fs::file_time_type::clock::now() - age);
    }
  };
  auto temporaries = [&] {
    int n = 0;
    for (auto& e : fs::directory_iterator(f.dir)) n += e.path().filename().string().starts_with(".ortval-O-");
    return n;
  };
  auto h = project();
  plant("18f00000000000a", std::chrono::hours(2));
  plant("18f00000000000b", std::chrono::hours(0));
  // Four planted files lie in the folder at this point. This first save removes the pair that is
  // two hours old and leaves the one with age zero.
  auto path = saved(f, h);
  EXPECT_EQ(temporaries(), 2);  // the fresh pair
  // Brings the count back to four, so that the save with a base revision below has an old pair of
  // its own to remove.
  plant("18f00000000000c", std::chrono::hours(3));
  auto l = load_project_store(path);
  ASSERT_TRUE(l && l->store);
  std::optional<LoadedStore> slot = std::move(l->store);
  // Copied out because the save receives the slot by reference and may change it.
  auto base = slot->revision;
  shift_window(l->items, 1.0);
  ASSERT_TRUE(save_project_store(path, l->items, l->model, base, slot));
  EXPECT_EQ(temporaries(), 2);
}

TEST(StoreSave, IncrementalUnchangedAndStructuralSaves) {
  Folder f;
  auto path = saved(f, project());
  auto loaded = load_project_store(path);
  ASSERT_TRUE(loaded && loaded->store);
  std::optional<LoadedStore> slot = std::move(loaded->store);
  auto items = loaded->items;
  auto model = loaded->model;

  // Nothing differs from the stored state, so no revision is added: the number stays 1 and no row
  // is written.
  auto same = save_project_store(path, items, model, slot->revision, slot);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->revision.number, 1u);
  EXPECT_EQ(same->written, 0u);
  EXPECT_TRUE(slot->incremental);
  EXPECT_EQ(slot->verified, 0u);

  // One moved window means one encoded item and one written row, and the revision goes from 1 to
  // 2.
  shift_window(items, 1.0);
  auto moved = save_project_store(path, items, model, slot->revision, slot);
  ASSERT_TRUE(moved) << moved.error().text;
  EXPECT_EQ(moved->revision.number, 2u);
  EXPECT_EQ(moved->written, 1u);
  EXPECT_TRUE(slot->incremental);
  EXPECT_EQ(slot->encoded, 1u);

  // Takes out the window and keeps the wall it sits on, so no remaining item refers to a missing
  // host.
  items.erase(items.end() - 1);
  auto removed = save_project_store(path, items, model, slot->revision, slot);
  ASSERT_TRUE(removed) << removed.error().text;
  EXPECT_EQ(removed->removed, 1u);
  EXPECT_TRUE(slot->incremental);  // the full image, but the stored state was still trusted

  auto back = load_project_file(path);
  ASSERT_TRUE(back);
  EXPECT_TRUE(gebaeude::same_items(back->items, items));
}

TEST(StoreSave, StaleBaseIsAConflictAndChangesNothing) {
  Folder f;
  auto h = project();
  auto path = saved(f, h);
  auto a = load_project_store(path);
  // Both loads see revision 1, as two editors would that opened the same file.
  auto b = load_project_store(path);
  std::optional<LoadedStore> sa = std::move(a->store), sb = std::move(b->store);
  // Taken before the first save moves sa on. The second save passes the same base while the file
  // already stands at revision 2.
  auto base = sa->revision;
  shift_window(a->items, 1.0);
  ASSERT_TRUE(save_project_store(path, a->items, a->model, base, sa));
  shift_window(b->items, 2.0);
  EXPECT_EQ(save_project_store(path, b->items, b->model, base, sb).error().text, conflict);
  // A conflict empties the slot, so a later save cannot go on from a state the file no longer has.
  EXPECT_FALSE(sb);
  auto now = load_project_file(path);
  EXPECT_TRUE(gebaeude::same_items(now->items, a->items));
}

TEST(StoreSave, TwoProcessesSavingOneFileOneWins) {
  Folder f;
  auto path = saved(f, project());
  int wins = 0, conflicts = 0;
  std::vector<pid_t> pids;
  for (int k = 0; k < 2; ++k) {
    pid_t pid = fork();
    if (pid == 0) {
      // Each child loads for itself after the fork, because an SQLite connection must not be
      // carried across one.
      auto l = load_project_store(path);
      std::optional<LoadedStore> slot = std::move(l->store);
      // Gives both children time to load revision 1 before either saves, so that they really
      // compete.
      usleep(20000);
      shift_window(l->items, 1.0 + k);
      // The number is fixed at 1. A child that loads late, after the other has committed, then
      // passes 1 with the digest of revision 2, which is not the file's revision, so it is
      // expected to lose as well.
      auto s = save_project_store(path, l->items, l->model, Revision{1, slot->revision.digest}, slot);
      // 0 is a saved file, 1 a conflict and 2 any other error. _exit keeps the child from running
      // the test program's exit handlers.
      _exit(s ? 0 : (s.error().text == conflict ? 1 : 2));
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int st = 0;
    // Status 0 adds one to wins and 1 adds one to conflicts. Status 2 adds false, that is nothing,
    // to conflicts, so the two counts checked below no longer add up.
    waitpid(pid, &st, 0);
    (WEXITSTATUS(st) == 0 ? wins : conflicts) += WEXITSTATUS(st) <= 1;
  }
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(conflicts, 1);
  auto now = load_project_file(path);
  ASSERT_TRUE(now);
}

TEST(StoreSave, ReadOnlyFolderRefusesNewFileAndLeavesNothing) {
  Folder f;
  auto h = project();
  // Takes the write permission from everyone. The destructor of Folder gives it back to the owner
  // before it removes the folder.
  fs::permissions(f.dir,
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                      fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  // As an unprivileged user, since root writes into any folder.
  int rc = in_child([&] {
    // The user is switched in the child because the process cannot switch back; the parent keeps
    // its rights for cleaning up. Status 3 means the switch itself failed.
    if (getuid() == 0 && setresuid(65534, 65534, 65534) != 0) return 3;
    auto s = save_without_loaded_store(f.at("p.oplan"), h.working, h.model, std::nullopt);
    // Only the start of the message is compared, since the reason follows it.
    return !s && s.error().text.starts_with("Das neue Projekt konnte nicht vorbereitet werden. ") ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(f.entries(), 0);
}

// The folder is read-only, the file writable: the rollback journal cannot be created, so the next revision
// is refused before anything is written and the file keeps its last revision.
TEST(StoreSave, ReadOnlyFolderRefusesTheNextRevisionAndKeepsTheFile) {
  Folder f;
  auto h = project();
  auto path = saved(f, h);
  // Write permission for others as well, because the child may run as a user who does not own the
  // file. What stops the save must be the folder alone.
  fs::permissions(path,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  fs::permissions(f.dir,
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                      fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
  int rc = in_child([&] {
    if (getuid() == 0 && setresuid(65534, 65534, 65534) != 0) return 3;
    // First with the kept state, then with an empty slot, so both ways of saving over an existing
    // file meet the missing journal.
    for (bool incremental : {true, false}) {
      auto l = load_project_store(path);
      if (!l || !l->store) return 4;
      std::optional<LoadedStore> slot = std::move(l->store);
      // Must be read before the reset below, which destroys the revision held in the slot.
      auto base = slot->revision;
      if (!incremental) slot.reset();
      shift_window(l->items, 1.0);
      auto s = save_project_store(path, l->items, l->model, base, slot);
      if (s) return 1;
      if (s.error().text != std::string(text_store_error) + "Keine Berechtigung für diesen Ordner.") {
        std::fprintf(stderr, "%s\n", s.error().text.c_str());
        return 2;
      }
    }
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(f.entries(), 1);
  auto now = load_project_file(path);
  ASSERT_TRUE(now) << now.error().text;
  EXPECT_EQ(now->revision.number, 1u);
  EXPECT_TRUE(gebaeude::same_items(now->items, h.working));
}

// A child saving a large project again and again is killed at random moments: the file always opens,
// verifies and loads the last committed revision.
TEST(StoreCrash, KilledSavesNeverLoseTheLastRevision) {
  Folder f;
  auto h = large_project(3000);
  auto path = saved(f, h);
  // saved() has written revision 1.
  std::uint64_t last = 1;
  auto& rng = grundlage::testing::rng();
  for (int round = 0; round < 200; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      auto l = load_project_store(path);
      if (!l) _exit(2);
      std::optional<LoadedStore> slot = std::move(l->store);
      for (int k = 1;; ++k) {
        // The last item switches between 2.0 and 2.5, both exact in binary, so the comparison with
        // == holds. Whichever value a killed child left behind, the next one changes it.
        auto& w = l->items.back();
        w.a.x = w.a.x == 2.5 ? 2.0 : 2.5;  // every save changes the wall, so each one is a new revision
        w.b.x = w.a.x + 1.0;
        // Every third save is a full one.
        if (k % 3 == 0) slot.reset();
        auto rev = slot ? std::optional<Revision>(slot->revision) : std::nullopt;
        // Without a slot the base has to come from the file, as no base at all would mean a new
        // file and be refused. BEGIN puts the whole verification into one transaction, and the
        // connection goes out of scope before the save.
        if (!rev) {
          auto c = open_project_store(path, false);
          execute_statement(*c, "BEGIN");
          auto v = verify_project_store(*c, nullptr);
          if (!v) _exit(3);
          rev = v->revision;
        }
        if (auto s = save_project_store(path, l->items, l->model, rev, slot); !s) {
          std::fprintf(stderr, "%s\n", s.error().text.c_str());
          _exit(4);
        }
        // The parent's random moment starts once this child has committed a revision.
        if (k == 1 && write(ready[1], "x", 1) != 1) _exit(5);
      }
    }
    // With the parent's copy of the write end closed, a child that exits early ends the pipe and
    // the read returns 0 instead of waiting forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "child gave up in round " << round;
    close(ready[0]);
    // Up to 40 ms, so the kill can fall into any step of a later save or between two saves.
    usleep(std::uniform_int_distribution<int>(0, 40000)(rng));
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    // The child's loop has no normal end, so an exit status here is one of its own failure codes,
    // 2 to 5.
    ASSERT_TRUE(WIFSIGNALED(st)) << "child ended with " << WEXITSTATUS(st) << " in round " << round;
    auto l = load_project_file(path);
    ASSERT_TRUE(l) << l.error().text << " in round " << round;
    auto c = open_project_store(path, false);
    execute_statement(*c, "BEGIN");
    auto v = verify_project_store(*c, nullptr);
    ASSERT_TRUE(v);
    EXPECT_GE(v->revision.number, last);  // a committed revision is never lost
    last = v->revision.number;
  }
  // Each round's child commits at least one revision before it is killed, so 200 rounds starting
  // from 1 end at 201 or more.
  EXPECT_GT(last, 200u);
  for (auto& e : fs::directory_iterator(f.dir))
    EXPECT_FALSE(e.path().filename().string().starts_with(".ortval-O-"));
}

// The kept state is only built on a file that provably is the one written: a commit by another
// connection, or a file whose stamp is not the temporary file's, withholds it.
TEST(StoreSave, TheKeptStateIsWithheldForAFileChangedAfterTheWrite) {
  Folder f;
  auto path = saved(f, project());
  auto mine = open_project_store(path, true);
  ASSERT_TRUE(mine);
  // SQLite changes this value for a connection when another connection commits, which is how a
  // foreign write shows.
  auto dv = read_data_version(*mine);
  ASSERT_TRUE(dv);
  auto stamp = read_file_stamp(path);
  EXPECT_EQ(confirm_saved_stamp(stamp, *mine, *dv), stamp);
  EXPECT_FALSE(confirm_saved_stamp(std::nullopt, *mine, *dv));
  {
    // Sets the format number the file already has, so the project stays valid and the commit alone
    // makes the difference.
    auto other = open_project_store(path, true);
    ASSERT_TRUE(other);
    ASSERT_TRUE(execute_statement(*other, "BEGIN IMMEDIATE"));
    ASSERT_TRUE(execute_statement(*other, "PRAGMA user_version=2"));
    ASSERT_TRUE(execute_statement(*other, "COMMIT"));
  }
  // The stamp is read anew and matches the file as it now is, so the refusal comes from the data
  // version.
  EXPECT_FALSE(confirm_saved_stamp(read_file_stamp(path), *mine, *dv));

  // Makes a new connection for each call, since confirm_moved_file takes it over and hands it back
  // in its result.
  auto reader = [&] { return std::move(*open_project_store(path, false)); };
  auto now = read_file_stamp(path);
  ASSERT_TRUE(now);
  auto confirmed = confirm_moved_file(path, now, reader());
  ASSERT_TRUE(confirmed);
  EXPECT_TRUE(confirmed->connection);
  FileStamp touched = *now;
  // One nanosecond is enough to make it a different file.
  touched.write_time_ns += 1;
  EXPECT_FALSE(confirm_moved_file(path, touched, reader()));
  EXPECT_FALSE(confirm_moved_file(path, std::nullopt, reader()));
}

TEST(StoreSave, TheMoveIntoPlaceNeverReplacesAndWantsAFileName) {
  Folder f;
  auto rel = absolute_wide_path("bare.oplan");
  ASSERT_TRUE(rel);
  // A bare name is resolved against the current folder, with symbolic links followed.
  EXPECT_EQ(*rel, (fs::canonical(fs::current_path()) / "bare.oplan").string());
  EXPECT_EQ(*absolute_wide_path(f.dir.string() + "/./x.oplan"), (fs::canonical(f.dir) / "x.oplan").string());
  // In turn: no file name after the slash, a NUL inside the name, and a parent folder that does
  // not exist. The NUL is built by count because a string literal would end at it.
  EXPECT_FALSE(absolute_wide_path(f.dir.string() + "/"));
  EXPECT_FALSE(absolute_wide_path(f.at("a") + std::string(1, '\0') + "b"));
  EXPECT_FALSE(absolute_wide_path(f.at("fehlt") + "/x.oplan"));

  std::ofstream(f.at("a")) << "neu";
  std::ofstream(f.at("b")) << "alt";
  // The target exists, so the move is refused. The next move from the same source shows that the
  // refusal left it in place.
  EXPECT_FALSE(move_into_place(f.at("a"), f.at("b")));
  EXPECT_EQ(read(f.at("b")), "alt");
  ASSERT_TRUE(move_into_place(f.at("a"), f.at("c")));
  EXPECT_EQ(read(f.at("c")), "neu");
  EXPECT_FALSE(fs::exists(f.at("a")));
}

// Incremental saves of a project large enough for digest marks, after a save and after a load: each
// revision's content digest is the one a full load computes, wherever in the token order the row lies.
TEST(StoreSave, IncrementalSavesOfALargeProjectGoOnFromTheDigestMarks) {
  Folder f;
  auto h = large_project(19000);
  std::optional<LoadedStore> slot;
  const std::string path = f.at("p.oplan");
  ASSERT_TRUE(save_project_store(path, h.working, h.model, std::nullopt, slot));
  ASSERT_TRUE(slot);
  EXPECT_FALSE(slot->digest_marks.empty());
  gebaeude::Items items = h.working;
  // Positions in the item list: the first line, one in the middle and the window at the end.
  for (std::size_t at : {std::size_t{0}, items.size() / 2, items.size() - 1}) {
    SCOPED_TRACE(at);
    items[at].a.x += 0.01;  // along the wall for the window at the end
    items[at].b.x += 0.01;
    auto s = save_project_store(path, items, h.model, slot->revision, slot);
    ASSERT_TRUE(s) << s.error().text;
    EXPECT_EQ(s->written, 1u);
    ASSERT_TRUE(slot && slot->incremental);
    EXPECT_FALSE(slot->digest_marks.empty());
    // The load hashes all rows again and refuses a file whose digest differs, so its success
    // confirms the digest that was resumed from a mark.
    auto back = load_project_file(path);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_TRUE(gebaeude::same_items(back->items, items));
  }
  // A load leaves the marks of the rows it verified, so the first save after it goes on from them too.
  auto opened = load_project_store(path);
  ASSERT_TRUE(opened && opened->store);
  slot = std::move(opened->store);
  EXPECT_FALSE(slot->digest_marks.empty());
  // A row not touched so far, saved with the marks that came from the load.
  items[items.size() / 3].a.x += 0.01;
  items[items.size() / 3].b.x += 0.01;
  ASSERT_TRUE(save_project_store(path, items, opened->model, slot->revision, slot));
  EXPECT_TRUE(slot->incremental);
  auto back = load_project_file(path);
  ASSERT_TRUE(back) << back.error().text;
  EXPECT_TRUE(gebaeude::same_items(back->items, items));
}
