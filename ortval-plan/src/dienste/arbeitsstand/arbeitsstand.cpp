/*
 * Gives a running instance a work-state name of its own in a shared folder and uses file locks to
 * show which names are still in use. Taking a lease makes the folder private, sweeps leftover
 * locks and locks a freshly stamped name, which stays locked until the lease is dropped. Another
 * ".stand" file whose lock can be taken counts as abandoned, and the newest one that parses is
 * offered for restoring. The same parser proves a backup before it replaces its target. The last
 * project's path lies beside them in a small JSON file, written through a lease but read by folder
 * alone.
 */
#include "ortval-plan/src/dienste/arbeitsstand/arbeitsstand.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/dateisystem/privat.hpp"
#include "Plattform/dateisystem/reste.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/state_files.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"

namespace ortval::dateien {
namespace {

namespace fs = std::filesystem;
using grundlage::fail;
using grundlage::Result;

// New names and the sweep share this prefix; if they differed, leftover locks would no longer be
// recognised.
constexpr const char* lease_prefix = "Sitzung-O-";

std::string lock_path_of(const std::string& work_state) {
  return fs::path(work_state).replace_extension("lock").string();
}

// The lock files of instances ended by a signal before they could remove them. Only a lock without its work
// state (one with it waits to be restored or discarded), of this user, whose instance no longer runs, that
// no instance holds and that has stood long enough that no instance is just taking it.
void sweep_stale_work_state_locks(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  const auto now = fs::file_time_type::clock::now();
  for (const auto& e : it) {
    const std::string name = e.path().filename().string();
    const long writer = plattform::work_file_writer(name, lease_prefix, ".lock");
    if (writer <= 0 || plattform::work_file_writer_running(writer)) continue;
    struct stat st {};
    // lstat does not follow links, so a link with a fitting name fails the regular-file test and
    // stays.
    if (::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    std::error_code sec;
    const auto written = fs::last_write_time(e.path(), sec);
    // A time that cannot be read counts as too young.
    if (sec || now - written < plattform::stale_work_file_age) continue;
    const std::string stand = fs::path(e.path()).replace_extension("stand").string();
    // Only ENOENT proves the work state missing; after another error the lock stays.
    if (::lstat(stand.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (auto lock = plattform::FileLock::try_exclusive(e.path().string())) release_work_state_lock(*lock);
  }
}

}  // namespace

void release_work_state_lock(plattform::FileLock& lock) {
  // Copied first, because the next step replaces the lock that knows the path.
  const std::string path = lock.path();
  lock = plattform::FileLock{};  // closes the handle first, so no instance sees a removed but held lock
  if (!path.empty()) (void)plattform::remove_file(path);  // a lock file already gone is no fault
}

void remove_abandoned_work_state(const std::string& path) {
  std::error_code ec;
  // The error is dropped: the lock below is dealt with whether or not the file could be deleted.
  fs::remove(path, ec);
  // Only a lock no running instance holds; holding it now, it goes like a lease's own.
  if (auto lock = plattform::FileLock::try_exclusive(lock_path_of(path))) release_work_state_lock(*lock);
}

struct WorkStateLease::State {
  plattform::FileLock lock;
  std::string folder, work_state_path;
  // Runs when a lease is dropped or overwritten. The ".stand" file is not touched, which is what
  // makes it restorable afterwards.
  ~State() { release_work_state_lock(lock); }
};

// These members are defined here and not in the header because unique_ptr can delete State only
// where its definition is known.
WorkStateLease::WorkStateLease(std::unique_ptr<State> s) : state_(std::move(s)) {}
WorkStateLease::WorkStateLease(WorkStateLease&&) noexcept = default;
WorkStateLease& WorkStateLease::operator=(WorkStateLease&&) noexcept = default;
WorkStateLease::~WorkStateLease() = default;
// A moved-from lease has no state, so neither accessor may be called on it.
const std::string& WorkStateLease::folder() const {
  return state_->folder;
}
const std::string& WorkStateLease::work_state_path() const {
  return state_->work_state_path;
}

Result<WorkStateLease> take_work_state_lease(const std::string& folder) {
  // The backups hold whole projects: the folder and its files are the user's alone.
  // The caller puts its own words before the system's text.
  if (auto made = plattform::create_private_folder(folder); !made) return fail(made.error());
  sweep_stale_work_state_locks(folder);
  std::string path = (fs::path(folder) / (lease_prefix + unique_stamp() + ".stand")).string();
  // Locked before the path is handed out, so an instance that finds a work state there also finds
  // it claimed.
  auto lock = plattform::FileLock::try_exclusive(lock_path_of(path));
  if (!lock) return fail(lock.error());
  auto state = std::make_unique<WorkStateLease::State>();
  state->lock = std::move(*lock);
  state->folder = folder;
  state->work_state_path = path;
  return WorkStateLease(std::move(state));
}

std::optional<std::string> find_restorable_work_state(const WorkStateLease& lease) {
  std::vector<aufnahme::OtherStateFile> candidates;
  std::error_code ec;
  fs::directory_iterator it(lease.folder(), ec);
  if (ec) return std::nullopt;
  const fs::path own = fs::path(lease.work_state_path()).lexically_normal();
  for (const auto& e : it)
    if (auto selected = aufnahme::select_other_state_file(e, own)) candidates.push_back(std::move(*selected));
  // Newest first; equal times fall back to the greater path, so the order does not depend on the
  // directory listing. Files a, b and c written at 10, 20 and 20 are tried as c, b, a.
  std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
    return a.written != b.written ? a.written > b.written : a.path > b.path;
  });
  for (const auto& c : candidates) {
    // Held while the file is read and parsed, then let go at the end of the round. The lock file
    // itself is not removed here.
    auto lock = plattform::FileLock::try_exclusive(lock_path_of(c.path.string()));
    if (!lock) continue;  // a running instance owns it
    auto bytes = read_file_limited(c.path.string(), work_state_limit);
    // An unreadable, oversized or unparsable file is passed over, so an older intact one can still
    // be offered.
    if (bytes && parse_work_state(*bytes)) return c.path.string();
  }
  return std::nullopt;
}

Result<void> renew_work_state_lease(std::optional<WorkStateLease>& lease,
                                    std::optional<std::string>& restorable) {
  if (!lease) return {};
  // Taken while the old lease still stands: if this fails, the caller keeps both the old lease and
  // the old restorable path.
  auto fresh = take_work_state_lease(lease->folder());
  if (!fresh) return std::unexpected(fresh.error());
  // Drops the old lease and with it the old lock. The search must come after this, or it would
  // find the old work state still locked and skip it.
  lease = std::move(*fresh);
  restorable = find_restorable_work_state(*lease);
  return {};
}

Result<void> remember_last_project(std::optional<std::string>& last_project, const WorkStateLease* lease,
                                   const std::string& given) {
  // A start from another folder must still find the file.
  std::error_code ec;
  // With "/work" as current folder, "plans/../house" becomes "/work/house". If the current folder
  // cannot be found, the path is kept as given.
  fs::path full = fs::absolute(given, ec);
  const std::string path = ec ? given : full.lexically_normal().string();
  // Set before the steps that can fail, so the running instance knows the project even when saving
  // the path does not succeed.
  last_project = path;
  if (!lease) return {};
  // A file name may hold arbitrary bytes, JSON text may not.
  if (!grundlage::text::valid_utf8(path)) return fail("path contains invalid UTF-8 characters");
  auto text = grundlage::json::write(path);
  if (!text) return std::unexpected(text.error());
  return write_private_file_atomically((fs::path(lease->folder()) / "zuletzt.json").string(), *text);
}

std::optional<std::string> read_last_project(const std::string& folder) {
  auto bytes = read_file_limited((fs::path(folder) / "zuletzt.json").string(), 65536);
  if (!bytes) return std::nullopt;
  auto path = grundlage::json::read<std::string>(*bytes);
  if (!path) return std::nullopt;
  return *path;
}

std::optional<std::string> scans_folder(const WorkStateLease* lease) {
  if (!lease) return std::nullopt;
  // Only names the folder; nothing is created here.
  return (fs::path(lease->folder()) / "Scans").string();
}

Result<WorkState> parse_work_state(std::string_view bytes) {
  auto r = grundlage::json::read<detail::auftraege::Recovery>(bytes);
  if (!r) return fail("Unlesbare Sicherung. " + r.error().text);
  // The project text may take up to and including 268435456 bytes (256 MiB), a third of
  // work_state_limit, which bounds the whole file.
  if (r->version != 1 || r->project.size() > 268435456)
    return fail("Dieses Sicherungsformat wird nicht unterstützt.");
  // The project is a text inside the outer JSON and is parsed in a second step; its error is
  // passed on unchanged.
  auto loaded = modellkern::abbild::load_project_model(r->project);
  if (!loaded) return std::unexpected(loaded.error());
  return WorkState{
      std::move(loaded->items), std::move(loaded->model), std::move(r->title), std::move(r->tasks)};
}

Result<void> check_work_state_bytes(std::string_view bytes) {
  auto w = parse_work_state(bytes);
  if (!w) return std::unexpected(w.error());
  return {};
}

Result<void> write_work_state_atomically(const std::string& target, std::string_view bytes) {
  return write_private_file_atomically(target, bytes, check_work_state_bytes);
}

}  // namespace ortval::dateien
