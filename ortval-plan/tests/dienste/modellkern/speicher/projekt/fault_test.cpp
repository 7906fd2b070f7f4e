// A thin VFS over the unix one whose writes and syncs fail after a countdown: every save interrupted at
// every I/O step leaves the old or the new revision, never a mixture.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/tests/dienste/modellkern/speicher/projekt/store_support.hpp"

using namespace ortval;
using namespace ortval::modellkern::speicher;
using namespace ortval::store_testing;

namespace {

sqlite3_vfs* base_vfs = nullptr;
long countdown = -1;
int fault_code = SQLITE_IOERR_WRITE;
// A disk that stays full fails every write from the first fault on, the rollback's own among them, and (as
// a full btrfs can) the removal of a journal too.
bool lasting = false;

bool take_fault() {
  if (countdown < 0) return false;
  if (countdown > 0) {
    --countdown;
    return false;
  }
  if (!lasting) countdown = -1;
  return true;
}

struct FaultFile {
  sqlite3_file base;  // our methods
  sqlite3_file* real;
};
sqlite3_io_methods methods;

sqlite3_file* real(sqlite3_file* f) {
  return reinterpret_cast<FaultFile*>(f)->real;
}
int f_close(sqlite3_file* f) {
  int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
  sqlite3_free(real(f));
  return rc;
}
int f_read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return real(f)->pMethods->xRead(real(f), b, n, o);
}
int f_write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (take_fault()) return fault_code;
  return real(f)->pMethods->xWrite(real(f), b, n, o);
}
// A full disk fails writes only.
int f_truncate(sqlite3_file* f, sqlite3_int64 s) {
  if (fault_code != SQLITE_FULL && take_fault()) return SQLITE_IOERR_TRUNCATE;
  return real(f)->pMethods->xTruncate(real(f), s);
}
int f_sync(sqlite3_file* f, int flags) {
  if (fault_code != SQLITE_FULL && take_fault()) return SQLITE_IOERR_FSYNC;
  return real(f)->pMethods->xSync(real(f), flags);
}
int f_size(sqlite3_file* f, sqlite3_int64* s) {
  return real(f)->pMethods->xFileSize(real(f), s);
}
int f_lock(sqlite3_file* f, int l) {
  return real(f)->pMethods->xLock(real(f), l);
}
int f_unlock(sqlite3_file* f, int l) {
  return real(f)->pMethods->xUnlock(real(f), l);
}
int f_check(sqlite3_file* f, int* r) {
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
  auto* ff = reinterpret_cast<FaultFile*>(out);
  ff->real = static_cast<sqlite3_file*>(sqlite3_malloc(base_vfs->szOsFile));
  std::memset(ff->real, 0, base_vfs->szOsFile);
  int rc = base_vfs->xOpen(base_vfs, name, ff->real, flags, oflags);
  ff->base.pMethods = ff->real->pMethods ? &methods : nullptr;
  if (rc != SQLITE_OK) {
    sqlite3_free(ff->real);
    ff->base.pMethods = nullptr;
  }
  return rc;
}

sqlite3_vfs fault_vfs;

int v_delete(sqlite3_vfs*, const char* name, int sync_folder) {
  if (lasting && countdown == 0) return SQLITE_IOERR_DELETE;
  return base_vfs->xDelete(base_vfs, name, sync_folder);
}

// Registered once per process: copying over a registered VFS would cut the list behind it, so the
// "unix" VFS would drop out for every later test of the same process.
void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  base_vfs = sqlite3_vfs_find("unix");
  methods = sqlite3_io_methods{};
  methods.iVersion = 1;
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
  fault_vfs = *base_vfs;
  fault_vfs.zName = "fault";
  fault_vfs.szOsFile = sizeof(FaultFile);
  fault_vfs.xOpen = v_open;
  fault_vfs.xDelete = v_delete;
  fault_vfs.pNext = nullptr;
  sqlite3_vfs_register(&fault_vfs, 1);
}

const std::string disk_full = std::string(text_store_error) + "Der Datenträger ist voll.";

}  // namespace

TEST(StoreFaults, EveryInterruptedSaveKeepsOldOrNewRevision) {
  install();
  for (int code : {SQLITE_IOERR_WRITE, SQLITE_FULL}) {
    fault_code = code;
    for (bool incremental : {true, false}) {
      bool succeeded = false;
      for (long n = 0; !succeeded && n < 400; ++n) {
        SCOPED_TRACE(n);
        Folder f;
        auto h = project(2);
        auto path = saved(f, h);
        auto before = load_project_file(path);
        auto l = load_project_store(path);
        std::optional<LoadedStore> slot = std::move(l->store);
        auto items = l->items;
        items.back().a.x += 1;
        items.back().b.x += 1;
        auto base = slot->revision;
        if (!incremental) slot.reset();
        countdown = n;
        auto s = save_project_store(path, items, l->model, base, slot);
        countdown = -1;
        succeeded = s.has_value();
        if (!s && code == SQLITE_FULL) {
          EXPECT_EQ(s.error().text, disk_full);
        } else if (!s) {
          EXPECT_TRUE(s.error().text.starts_with(text_store_error)) << s.error().text;
        }
        auto after = load_project_file(path);
        ASSERT_TRUE(after) << after.error().text;
        EXPECT_EQ(after->revision.number, succeeded ? 2u : 1u);
        EXPECT_TRUE(gebaeude::same_items(after->items, succeeded ? items : before->items));
      }
      EXPECT_TRUE(succeeded);
    }
  }
}

// A disk that fills up at any write of a new file, for that write or for good, leaves no file under either
// name: no temporary project and none of its journal files.
TEST(StoreFaults, DiskFullOnNewFileLeavesNothing) {
  install();
  fault_code = SQLITE_FULL;
  auto h = project(2);
  for (bool stays_full : {false, true}) {
    SCOPED_TRACE(stays_full);
    lasting = stays_full;
    bool succeeded = false;
    for (long n = 0; !succeeded && n < 400; ++n) {
      SCOPED_TRACE(n);
      Folder f;
      countdown = n;
      auto s = save_without_loaded_store(f.at("p.oplan"), h.working, h.model, std::nullopt);
      countdown = -1;
      succeeded = s.has_value();
      if (!s) {
        // The failed removal of the journal may be what is reported.
        if (!stays_full) {
          EXPECT_EQ(s.error().text, disk_full);
        }
        EXPECT_TRUE(s.error().text.starts_with(text_store_error)) << s.error().text;
        for (const auto& e : fs::directory_iterator(f.dir)) ADD_FAILURE() << e.path().filename();
      }
    }
    EXPECT_TRUE(succeeded);
  }
  lasting = false;
}
