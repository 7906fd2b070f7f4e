// A VFS over the unix one that cuts the power at a chosen write, sync, truncate or delete: every file is
// put back to what it held at its last sync, a file created since then vanishes and a deletion not synced
// with its folder is undone. The rollback journal is a file like any other, so its life is modelled too.
// Writes go through to the disk, because the store's own file checks look at the files; the synced image
// of every touched file is kept aside and laid back once the interrupted save has returned.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "Grundlage/tests/support/random.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"

using namespace ortval;
using namespace ortval::modellkern::speicher;
using namespace ortval::store_testing;

namespace {

sqlite3_vfs* unix_vfs = nullptr;
sqlite3_vfs cut_vfs;
sqlite3_io_methods methods;

// Per path touched since the last power-on: what survives a cut, none when the file would be gone.
std::map<std::string, std::optional<std::string>> survives;
long countdown = -1;  // changing calls left before the cut; negative: no cut armed
long changing_calls = 0;
bool dead = false;  // after the cut every call but closing and unlocking fails

std::optional<std::string> on_disk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void touch(const char* path) {
  if (path && !survives.contains(path)) survives[path] = on_disk(path);
}

// True when this changing call is the one the power fails at (or comes after it).
bool cut_here() {
  ++changing_calls;
  if (!dead && countdown >= 0 && countdown-- == 0) dead = true;
  return dead;
}

// The power is back: the touched files are what they were at their last sync.
void power_on() {
  for (const auto& [path, bytes] : survives) {
    if (bytes)
      std::ofstream(path, std::ios::binary | std::ios::trunc) << *bytes;
    else
      std::remove(path.c_str());
  }
  survives.clear();
  dead = false;
  countdown = -1;
}

struct CutFile {
  sqlite3_file base;
  sqlite3_file* real;
  const char* path;  // valid until xClose, as the library promises
};
CutFile* cut(sqlite3_file* f) {
  return reinterpret_cast<CutFile*>(f);
}
sqlite3_file* real(sqlite3_file* f) {
  return cut(f)->real;
}

int f_close(sqlite3_file* f) {
  int rc = real(f)->pMethods->xClose(real(f));
  sqlite3_free(real(f));
  return rc;
}
int f_read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  if (dead) return SQLITE_IOERR_READ;
  return real(f)->pMethods->xRead(real(f), b, n, o);
}
int f_write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (cut_here()) return SQLITE_IOERR_WRITE;
  touch(cut(f)->path);
  return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int f_truncate(sqlite3_file* f, sqlite3_int64 s) {
  if (cut_here()) return SQLITE_IOERR_TRUNCATE;
  touch(cut(f)->path);
  return real(f)->pMethods->xTruncate(real(f), s);
}
// The sync itself is only modelled: what the file holds now survives, and a journal's first sync also
// syncs its folder (as the unix VFS does), so the file's existence survives as well.
int f_sync(sqlite3_file* f, int) {
  if (cut_here()) return SQLITE_IOERR_FSYNC;
  if (const char* path = cut(f)->path) survives[path] = on_disk(path);
  return SQLITE_OK;
}
int f_size(sqlite3_file* f, sqlite3_int64* s) {
  if (dead) return SQLITE_IOERR_FSTAT;
  return real(f)->pMethods->xFileSize(real(f), s);
}
int f_lock(sqlite3_file* f, int l) {
  if (dead) return SQLITE_IOERR_LOCK;
  return real(f)->pMethods->xLock(real(f), l);
}
int f_unlock(sqlite3_file* f, int l) {
  return real(f)->pMethods->xUnlock(real(f), l);
}
int f_check(sqlite3_file* f, int* r) {
  if (dead) return SQLITE_IOERR_CHECKRESERVEDLOCK;
  return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int f_control(sqlite3_file* f, int op, void* a) {
  return real(f)->pMethods->xFileControl(real(f), op, a);
}
int f_sector(sqlite3_file* f) {
  return real(f)->pMethods->xSectorSize(real(f));
}
int f_caps(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

int v_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* out, int flags, int* oflags) {
  auto* cf = reinterpret_cast<CutFile*>(out);
  cf->base.pMethods = nullptr;
  if (dead) return SQLITE_CANTOPEN;
  cf->real = static_cast<sqlite3_file*>(sqlite3_malloc(unix_vfs->szOsFile));
  std::memset(cf->real, 0, unix_vfs->szOsFile);
  cf->path = name;
  if (flags & SQLITE_OPEN_CREATE) touch(name);
  int rc = unix_vfs->xOpen(unix_vfs, name, cf->real, flags, oflags);
  if (rc != SQLITE_OK || !cf->real->pMethods) {
    if (cf->real->pMethods) cf->real->pMethods->xClose(cf->real);
    sqlite3_free(cf->real);
    return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
  }
  cf->base.pMethods = &methods;
  return SQLITE_OK;
}
// A deletion survives only when its folder is synced with it.
int v_delete(sqlite3_vfs*, const char* name, int dir_sync) {
  if (cut_here()) return SQLITE_IOERR_DELETE;
  touch(name);
  int rc = unix_vfs->xDelete(unix_vfs, name, 0);
  if (rc == SQLITE_OK && dir_sync) survives[name] = std::nullopt;
  return rc;
}
int v_access(sqlite3_vfs*, const char* name, int flags, int* out) {
  if (dead) return SQLITE_IOERR_ACCESS;
  return unix_vfs->xAccess(unix_vfs, name, flags, out);
}

// Registered once per process: copying over a registered VFS would cut the list behind it, so the
// "unix" VFS would drop out for every later test of the same process.
void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  unix_vfs = sqlite3_vfs_find("unix");
  methods = sqlite3_io_methods{};
  methods.iVersion = 1;  // no shared memory, no memory mapping: every byte goes through xRead and xWrite
  methods.xClose = f_close;
  methods.xRead = f_read;
  methods.xWrite = f_write;
  methods.xTruncate = f_truncate;
  methods.xSync = f_sync;
  methods.xFileSize = f_size;
  methods.xLock = f_lock;
  methods.xUnlock = f_unlock;
  methods.xCheckReservedLock = f_check;
  methods.xFileControl = f_control;
  methods.xSectorSize = f_sector;
  methods.xDeviceCharacteristics = f_caps;
  cut_vfs = *unix_vfs;
  cut_vfs.zName = "power-cut";
  cut_vfs.szOsFile = sizeof(CutFile);
  cut_vfs.xOpen = v_open;
  cut_vfs.xDelete = v_delete;
  cut_vfs.xAccess = v_access;
  cut_vfs.pNext = nullptr;
  sqlite3_vfs_register(&cut_vfs, 1);
}

// What a save handed to the store: the revision it reported and the project it was given.
struct Saved {
  Revision revision;
  gebaeude::Items items;
  projekt::Book model;
};

// One of the edits an editor makes between saves: the window moved, a line drawn or erased, the project's
// name changed (a new project row) or a wall on another storey made lower or higher (a full image).
void edit(gebaeude::Items& items, projekt::Book& model, std::mt19937_64& rng, std::uint32_t& next_id) {
  auto is_line = [](const gebaeude::Item& i) { return i.kind == gebaeude::Kind::line; };
  auto line = std::find_if(items.begin(), items.end(), is_line);
  switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0:
    case 1: {
      auto& w = items.back();
      w.a.x = std::clamp(w.a.x + 0.01 * std::uniform_int_distribution<int>(-20, 20)(rng), 1.0, 8.0);
      w.b.x = w.a.x + 1.0;
      break;
    }
    case 2: {
      double y = 20.0 + 0.01 * next_id;
      items.insert(items.begin(),
                   gebaeude::Item{.a = {0, y},
                                  .b = {5, y},
                                  .thick = 0.01,
                                  .height = 3.0,
                                  .id = next_id++,
                                  .kind = gebaeude::Kind::line});
      break;
    }
    case 3:
      if (line != items.end()) {
        items.erase(line);
        break;
      }
      [[fallthrough]];
    case 4:
      if (model.house->levels.size() > 1) {
        auto& other = model.house->levels.back();
        auto plan = other.plan->items;
        plan.front().height = plan.front().height == 2.5 ? 2.4 : 2.5;
        gebaeude::store_plan(other, std::move(plan));
        break;
      }
      [[fallthrough]];
    default:
      model.meta.project = "Haus " + std::to_string(next_id++);
  }
}

}  // namespace

// Saves of small projects, incremental and full, with the power cut at a random write, sync or deletion:
// the file always opens, with the revision of the last save that returned success or with the interrupted
// one's when that had reached the disk.
TEST(StorePowerCut, CutsDuringSavesNeverLoseACommittedRevision) {
  install();
  auto& rng = grundlage::testing::rng();
  // Ten files of 100 cuts each, so that the revision chain every load verifies stays short.
  struct Variant {
    std::size_t storeys, lines;
  };
  const Variant variants[] = {{1, 0}, {2, 10}, {3, 30}};
  for (std::size_t file = 0; file < 10; ++file) {
    const Variant& v = variants[file % 3];
    SCOPED_TRACE(file);
    Folder f;
    auto h = large_project(v.lines, v.storeys);
    auto path = saved(f, h);
    survives.clear();  // the new file is synced and moved into place outside the database library
    auto opened = load_project_store(path);
    ASSERT_TRUE(opened && opened->store);
    std::optional<LoadedStore> slot = std::move(opened->store);
    Saved editing{opened->revision, std::move(opened->items), std::move(opened->model)};
    Saved committed{editing.revision, editing.items, gebaeude::clone_model(editing.model)};
    std::uint32_t next_id = 5000;
    long per_save = 0;  // changing calls of the first save, which runs without a cut
    for (std::size_t cuts = 0, saves = 0; cuts < 100; ++saves) {
      SCOPED_TRACE(saves);
      if (per_save > 0 && countdown < 0)
        countdown = std::uniform_int_distribution<long>(0, 2 * per_save)(rng);
      changing_calls = 0;
      edit(editing.items, editing.model, rng, next_id);
      if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) slot.reset();  // a full save
      auto s = save_project_store(path, editing.items, editing.model, committed.revision, slot);
      if (s) {
        committed = Saved{s->revision, editing.items, gebaeude::clone_model(editing.model)};
        if (per_save == 0) per_save = changing_calls;
        continue;
      }
      ASSERT_TRUE(dead) << s.error().text;
      ++cuts;
      power_on();
      auto back = load_project_store(path);
      ASSERT_TRUE(back) << back.error().text;
      // The interrupted save may have reached the disk before the power failed.
      if (back->revision.number == committed.revision.number + 1)
        committed = Saved{back->revision, std::move(editing.items), std::move(editing.model)};
      ASSERT_EQ(back->revision.number, committed.revision.number);
      ASSERT_EQ(back->revision, committed.revision);
      ASSERT_TRUE(gebaeude::same_items(back->items, committed.items));
      ASSERT_TRUE(gebaeude::models_equal(back->model, committed.model));
      slot = std::move(back->store);  // none after a journal was rolled back: the file changed under the load
      editing = Saved{back->revision, std::move(back->items), std::move(back->model)};
    }
  }
}
