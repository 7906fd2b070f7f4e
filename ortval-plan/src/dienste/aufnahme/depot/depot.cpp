/*
 * Keeps capture originals in a folder beside the plan under names made from their digests, and
 * proves their content whenever it reads them. Writing goes through a batch: a work file is
 * created, filled and closed, then staged under its digest, and the commit moves staged files to
 * their final names without replacing anything. The batch owns its work files until they are moved
 * and deletes the rest when dropped. Checking, reading, copying and exporting share one streaming
 * routine. Its sink sees pieces before the digest is proven, so callers with a sink keep their
 * output provisional until the routine succeeds.
 */
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"

#include <openssl/crypto.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/privat.hpp"
#include "Plattform/dateisystem/reste.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/reader.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"

namespace ortval::aufnahme {
namespace {

using dateien::describe_io_error;
using grundlage::fail;
using grundlage::Result;

constexpr std::size_t piece_bytes = dateien::original_piece_bytes;
// Together with ".teil" this is what the sweeps look for, both in the depot and in an export's
// target folder, so names made here must keep both.
constexpr std::string_view work_file_prefix = ".aufnahme-";

std::unexpected<grundlage::Message> io_fail(const std::string& system_text) {
  return fail(describe_io_error(system_text));
}

std::string quoted(const Capture& c) {
  return "„" + c.name + "“";
}

// Piece buffers hold plain originals: zeroed before they are released.
struct WipedBuffer {
  std::vector<char> bytes;
  explicit WipedBuffer(std::size_t n) : bytes(n) {}
  ~WipedBuffer() {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  }
};

using Sink = std::function<Result<void>(std::string_view)>;

// Reads the original of the digest in pieces of 1 MiB, proves it against the capture record and hands
// each piece to the sink (when one is given).
Result<void> stream_original(const std::string& plan_path, const Capture& capture, const std::string& digest,
                             const grundlage::CancelFlag& cancel, const Sink& sink) {
  if (auto r = grundlage::check_cancelled(cancel); !r) return r;
  auto path = original_path_for_digest(plan_path, digest);
  if (!path) return std::unexpected(path.error());
  auto file = dateien::open_regular_local_file(*path);
  if (!file) return std::unexpected(file.error());
  struct stat st {};
  // Asks the open file and not the path, so the length belongs to the very file that is read
  // below, even if the name is given to another one meanwhile.
  if (::fstat(file->fd(), &st) != 0) return io_fail(grundlage::system_error_text(errno));
  if (std::uint64_t(st.st_size) != capture.bytes)
    return fail("Dateilänge von " + quoted(capture) + " stimmt nicht.");

  BufferedReader reader(std::move(*file));
  // No larger than the original: 300 bytes get a buffer of 300. An empty original gets an empty
  // buffer, skips the loop and still goes through the end and digest checks.
  WipedBuffer buffer(std::min<std::uint64_t>(capture.bytes, piece_bytes));
  dateien::OriginalHashes hashes;
  // An original of 2.5 MiB passes in three pieces: 1 MiB, 1 MiB and 0.5 MiB.
  for (std::uint64_t remaining = capture.bytes; remaining != 0;) {
    if (auto r = grundlage::check_cancelled(cancel); !r) return r;
    std::size_t n = std::min<std::uint64_t>(remaining, piece_bytes);
    auto got = reader.read(buffer.bytes.data(), n);
    if (!got) return io_fail(got.error());
    // The reader returns less than asked only at the end of the file, so the file has shrunk since
    // its length was taken.
    if (*got != n) return fail("Dateilänge von " + quoted(capture) + " stimmt nicht.");
    std::string_view piece(buffer.bytes.data(), n);
    dateien::update_original_hashes(hashes, piece);
    if (sink)
      if (auto r = sink(piece); !r) return r;
    // Counted after the sink has accepted the piece, so progress does not run ahead of the
    // writing.
    if (cancel) cancel->advance(n);
    remaining -= n;
  }
  // One byte past the expected end shows whether the file has grown since its length was taken.
  // The digest would not notice this, as it covers just the first capture.bytes bytes.
  char extra;
  auto more = reader.read(&extra, 1);
  if (!more) return io_fail(more.error());
  if (*more != 0) return fail("Prüfwert von " + quoted(capture) + " stimmt nicht.");
  // This step gets the capture record and can refuse on its own. The comparison after it ties the
  // content to the digest in the file name, so an original stored under another one's name is
  // caught.
  auto file_digest = dateien::finish_original_hashes(hashes, capture);
  if (!file_digest) return std::unexpected(file_digest.error());
  if (*file_digest != digest) return fail("Prüfwert von " + quoted(capture) + " stimmt nicht.");
  return {};
}

// Whether any entry (a link included) has that name.
Result<bool> entry_exists(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, so a link that leads nowhere still counts as a taken name.
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  // A name that cannot be examined is reported as an error and not taken for a free one.
  return io_fail(grundlage::system_error_text(errno));
}

Sink write_to(const plattform::OpenFile& out) {
  // The sink holds a reference to the file, which must stay alive for as long as the sink is used.
  return [&out](std::string_view piece) -> Result<void> {
    if (auto w = plattform::write_all(out, piece); !w) return io_fail(w.error());
    return {};
  };
}

Result<void> sync_and_close(plattform::OpenFile& file) {
  // Synced before closing, so the content has been flushed before a later move gives the file its
  // final name. A failed close also counts as a failed write.
  if (auto s = plattform::sync_file(file); !s) return io_fail(s.error());
  if (auto c = file.close(); !c) return io_fail(c.error());
  return {};
}

std::uint64_t total_bytes(const std::map<std::string, const Capture*>& originals) {
  std::uint64_t total = 0;
  // Adds up to the largest value and stays there instead of wrapping round: with room for 5 more,
  // an original of 10 bytes gives UINT64_MAX.
  for (const auto& [digest, capture] : originals)
    total = capture->bytes > UINT64_MAX - total ? UINT64_MAX : total + capture->bytes;
  return total;
}

}  // namespace

DepotBatch::DepotBatch(DepotBatch&& o) noexcept
    : plan_path_(std::move(o.plan_path_)),
      work_files_(std::move(o.work_files_)),
      staged_(std::move(o.staged_)) {
  // The standard does not promise that a moved-from set is empty. A path left in it would let the
  // old batch's destructor delete a file the new batch now owns.
  o.work_files_.clear();
  o.staged_.clear();
}

DepotBatch& DepotBatch::operator=(DepotBatch&& o) noexcept {
  // Assigning a batch to itself would otherwise delete its own work files in drop().
  if (this != &o) {
    // Must come before the members are overwritten, or this batch's earlier work files would be
    // forgotten and stay on disk.
    drop();
    plan_path_ = std::move(o.plan_path_);
    work_files_ = std::move(o.work_files_);
    staged_ = std::move(o.staged_);
    o.work_files_.clear();
    o.staged_.clear();
  }
  return *this;
}

DepotBatch::~DepotBatch() {
  drop();
}

void DepotBatch::drop() {
  // Staged files are in this set too, until a commit has moved them.
  for (const auto& path : work_files_) plattform::remove_file(path);
  work_files_.clear();
  staged_.clear();
}

std::string depot_folder_for_plan(const std::string& plan_path) {
  return plan_path + ".Daten";
}

Result<std::string> original_path_for_digest(const std::string& plan_path, const std::string& digest) {
  return original_path_in_depot(depot_folder_for_plan(plan_path), digest);
}

Result<std::pair<std::string, plattform::OpenFile>> create_depot_work_file(DepotBatch& batch) {
  std::string folder = depot_folder_for_plan(batch.plan_path_);
  if (auto r = ensure_depot_folder(folder, true); !r) return std::unexpected(r.error());
  // Once per batch: what killed imports left in the depot goes before this one adds its own.
  if (batch.work_files_.empty()) plattform::sweep_stale_work_files(folder, work_file_prefix, {".teil"});
  unsigned char random[32];
  std::size_t got = 0;
  // getrandom may be interrupted or deliver less than asked. After a first call with 20 bytes, the
  // next asks for 12 at offset 20.
  while (got < sizeof random) {
    ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("Lokaler Zufallsgenerator nicht bereit.");
    got += std::size_t(n);
  }
  // The stamp names the writing process, so a later sweep can tell a killed import's file from a live one.
  std::string path = folder + "/" + std::string(work_file_prefix) + dateien::unique_stamp() + "-" +
                     grundlage::hashing::sha256_hex(std::string_view(reinterpret_cast<char*>(random), 32)) +
                     ".teil";
  auto file = plattform::create_private_exclusive(path);
  if (!file) return io_fail(file.error());
  // Entered only after the exclusive creation has succeeded, so the batch does not delete a file
  // that somebody else made.
  batch.work_files_.insert(path);
  // Staging expects this same path back as proof that the file belongs to the batch.
  return std::pair{path, std::move(*file)};
}

Result<void> stage_depot_original(DepotBatch& batch, const std::string& work_file, const std::string& digest,
                                  const Capture& capture, const grundlage::CancelFlag& cancel) {
  // The commit moves what is staged, so a path this batch did not create is refused.
  if (!batch.work_files_.contains(work_file)) return fail("Fremde Arbeitsdatei im Mediendepot.");
  auto path = original_path_for_digest(batch.plan_path_, digest);
  if (!path) return std::unexpected(path.error());
  auto exists = entry_exists(*path);
  if (!exists) return std::unexpected(exists.error());
  if (*exists) {
    if (!verify_depot_original(batch.plan_path_, capture, digest, cancel))
      return fail("Der vorhandene Beleg " + quoted(capture) +
                  " ist verändert. Die fremde Datei bleibt erhalten. Das Original aus einer Sicherung "
                  "wiederherstellen.");
    // Nothing is staged here: the work file stays in work_files_ and is deleted with the batch,
    // and the commit does not count it.
    return {};
  }
  // Staging a digest twice keeps the later work file; the earlier one is deleted when the batch is
  // dropped.
  batch.staged_[digest] = work_file;
  return {};
}

// Takes the batch by value, so it ends here whatever the outcome. If the second of three moves
// fails, the first original keeps its final name and the other two work files are deleted. A
// repeated import then finds the first one in place and keeps it if it is intact.
Result<std::size_t> commit_depot_batch(DepotBatch batch) {
  std::size_t moved = 0;
  for (const auto& [digest, work_file] : batch.staged_) {
    auto path = original_path_for_digest(batch.plan_path_, digest);
    if (!path) return std::unexpected(path.error());
    // An entry that has appeared under the final name since staging makes the move fail and is
    // left as it is.
    if (auto m = plattform::move_no_replace(work_file, *path); !m)
      return fail(
          "Der Beleg konnte nicht sicher angelegt werden. Freien Speicher und Zugriffsrechte des lokalen "
          "Ordners prüfen. " +
          m.error());
    // The old path no longer belongs to the batch, so drop() must not try to delete it.
    batch.work_files_.erase(work_file);
    ++moved;
  }
  return moved;
}

Result<void> verify_depot_original(const std::string& plan_path, const Capture& capture,
                                   const std::string& digest, const grundlage::CancelFlag& cancel) {
  // Without a sink the original is read and proven, and its bytes go nowhere.
  return stream_original(plan_path, capture, digest, cancel, {});
}

Result<void> read_depot_original(const std::string& plan_path, const Capture& capture,
                                 const std::string& digest, const grundlage::CancelFlag& cancel,
                                 std::string& out) {
  // Collected apart from out, so out stays unchanged when the length, the digest or a read fails.
  std::string bytes;
  // Reserving the full length keeps append from moving to a larger block and leaving plain bytes
  // behind in the freed one.
  bytes.reserve(capture.bytes);
  auto r =
      stream_original(plan_path, capture, digest, cancel, [&bytes](std::string_view piece) -> Result<void> {
        bytes.append(piece);
        return {};
      });
  // Handed over, not copied, into an empty list: the original is held once.
  if (r && out.empty())
    out.swap(bytes);
  else if (r)
    out.append(bytes);
  // After the swap this is the caller's empty string and there is nothing to clear. After an
  // append or a failure it still holds plain bytes, which are wiped.
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  return r;
}

std::optional<OriginalStamp> original_stamp(const std::string& plan_path, const std::string& digest) {
  auto path = original_path_for_digest(plan_path, digest);
  if (!path) return std::nullopt;
  auto info = plattform::file_info(*path);
  // A link, a folder or a missing file has no stamp. The content is not read, so a stamp tells
  // about change, not about intactness.
  if (!info || !info->regular || info->directory || info->link) return std::nullopt;
  return OriginalStamp{info->size, info->write_time_ns};
}

std::map<std::string, const Capture*> collect_project_originals(const Media& projects) {
  // The pointers lead into the given projects, which must outlive the map. Captures without a hash
  // are left out, and when several share a digest the last one stands for them, so an original is
  // handled once.
  std::map<std::string, const Capture*> originals;
  for (const auto& project : projects) {
    if (!project) continue;
    for (const Capture& c : project->data.captures)
      if (auto it = project->hashes.find(c.id); it != project->hashes.end()) originals[it->second] = &c;
  }
  return originals;
}

Result<DepotReport> verify_depot_originals(const std::string& plan_path, const Media& projects,
                                           const grundlage::CancelFlag& cancel) {
  if (auto r = check_capture_projects(projects); !r) return std::unexpected(r.error());
  auto originals = collect_project_originals(projects);
  if (cancel) cancel->start(total_bytes(originals));
  DepotReport report;
  for (const auto& [digest, capture] : originals) {
    // Stamps are taken on both sides of the reading. Only when both exist and agree does the
    // result hold for the file as it now lies there; a missing stamp counts as a change.
    auto before = original_stamp(plan_path, digest);
    auto checked = verify_depot_original(plan_path, *capture, digest, cancel);
    if (checked) {
      auto after = original_stamp(plan_path, digest);
      if (before && after && *before == *after) {
        report.results[digest] = std::nullopt;
        report.verified[digest] = *after;
      } else {
        report.results[digest] = "Der Beleg hat sich während der Prüfung geändert.";
      }
    } else {
      // A failed check becomes an entry and the run goes on, so one damaged original does not hide
      // the state of the others.
      report.results[digest] = checked.error().text;
    }
    // A cancelled check has just been entered as a problem of this digest; returning here discards
    // the report, so that entry does not reach the caller.
    if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
  }
  return report;
}

std::string check_results_summary(const DepotReport& report) {
  std::size_t blocked = 0;
  // A present problem adds 1, none adds 0. Five results with two problems read "3 von 5 Dateien
  // intakt · 2 gesperrt".
  for (const auto& [digest, problem] : report.results) blocked += problem.has_value();
  const std::size_t all = report.results.size();
  return std::to_string(all - blocked) + " von " + std::to_string(all) + " Dateien intakt · " +
         std::to_string(blocked) + " gesperrt";
}

bool check_results_all_intact(const DepotReport& report) {
  return std::all_of(report.results.begin(), report.results.end(), [](const auto& r) { return !r.second; });
}

Result<void> copy_depot_for_plan_copy(const std::string& old_plan_path, const std::string& new_plan_path,
                                      const Media& projects, const grundlage::CancelFlag& cancel) {
  // The paths are compared as text, without resolving links or relative parts.
  if (old_plan_path == new_plan_path || projects.empty()) return {};
  if (auto r = check_capture_projects(projects); !r) return r;
  auto originals = collect_project_originals(projects);
  if (cancel) cancel->start(total_bytes(originals));
  // Belongs to the new plan, while the originals are read from the old one. No original gets its
  // final name there before the whole set has been copied, proven and staged.
  DepotBatch batch(new_plan_path);
  for (const auto& [digest, capture] : originals) {
    if (auto r = grundlage::check_cancelled(cancel); !r) return r;
    auto work = create_depot_work_file(batch);
    if (!work) return std::unexpected(work.error());
    if (auto r = stream_original(old_plan_path, *capture, digest, cancel, write_to(work->second)); !r)
      return r;
    if (auto r = sync_and_close(work->second); !r) return r;
    if (auto r = stage_depot_original(batch, work->first, digest, *capture, cancel); !r) return r;
  }
  // The last point for cancelling: once the commit has begun, it runs to its end or to a failed
  // move.
  if (auto r = grundlage::check_cancelled(cancel); !r) return r;
  auto moved = commit_depot_batch(std::move(batch));
  if (!moved) return std::unexpected(moved.error());
  return {};
}

Result<void> export_original_copy(const std::string& plan_path, const Capture& capture,
                                  const std::string& digest, const std::string& target_path,
                                  const grundlage::CancelFlag& cancel) {
  namespace fs = std::filesystem;
  auto exists = entry_exists(target_path);
  if (!exists) return std::unexpected(exists.error());
  std::string ext = fs::path(target_path).extension().string();
  // Changes ASCII letters only, whatever the locale. "Foto.JPG" fits the type "jpg"; capture.ext
  // itself is not lowered, so it has to be in small letters to match.
  auto lower = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
  };
  if (*exists || lower(ext) != "." + capture.ext)
    return fail("Für das Original einen neuen Dateinamen mit passender Endung wählen.");
  std::string folder = plattform::parent_folder(target_path);
  if (folder.empty()) return fail("Das Ziel hat keinen Ordner.");
  plattform::sweep_stale_work_files(folder, work_file_prefix, {".teil"});
  // Placed in the target's own folder, so the final move stays within one file system.
  std::string work_path = folder + "/" + std::string(work_file_prefix) + dateien::unique_stamp() + ".teil";
  auto work = plattform::create_exclusive(work_path);
  if (!work) return io_fail(work.error());
  // Deletes the work file on each return below. After a successful move the path is gone and there
  // is nothing left to delete.
  struct Remove {
    const std::string& path;
    ~Remove() { plattform::remove_file(path); }
  } remove{work_path};
  if (cancel) cancel->start(capture.bytes);
  if (auto r = grundlage::check_cancelled(cancel); !r) return r;
  if (auto r = stream_original(plan_path, capture, digest, cancel, write_to(*work)); !r) return r;
  if (auto r = sync_and_close(*work); !r) return r;
  if (auto r = grundlage::check_cancelled(cancel); !r) return r;
  // Refuses a target that has appeared since the check at the start, so the export does not
  // overwrite it.
  if (auto m = plattform::move_no_replace(work_path, target_path); !m) return io_fail(m.error());
  return {};
}

}  // namespace ortval::aufnahme
