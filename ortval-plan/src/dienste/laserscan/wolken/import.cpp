/*
 * Turns a scan into a point-tile file and hands back an opened view of it. The import job derives
 * the file's name from the tile source, reopens a file of that name unless a rebuild is asked for,
 * and otherwise streams the points into a working file with a name of its own. The info gained
 * while streaming, then a fresh hash of the source, must match the request before the working file
 * is synced, reopened and moved onto the target. The synthetic scan takes the same way with
 * computed points. Jobs share just the counter behind the working names.
 */
#include "ortval-plan/src/dienste/laserscan/wolken/import.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>

#include "Duzurazoruz/src/kacheln/codec/codec.hpp"
#include "Duzurazoruz/src/kacheln/schreiben/writer.hpp"
#include "Duzurazoruz/src/passung/beispiel/beispiel.hpp"
#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"

namespace ortval::laserscan {
namespace {

namespace kacheln = duzurazoruz::kacheln;
namespace wolke = duzurazoruz::wolke;
using grundlage::fail;
using grundlage::Result;

// Atomic because jobs on several threads may ask at once; an attempt uses up its number even when
// it fails.
std::atomic<std::uint64_t> work_counter{0};

// Removes the working file on every way out unless it was moved into place.
struct WorkFile {
  // Empty while there is nothing to remove: before the file is created and after it was moved.
  std::string path;
  ~WorkFile() {
    if (!path.empty()) plattform::remove_file(path);
  }
};

// The target's path with its extension replaced by "<pid>-<counter>.teil" (x.opc → x.4120-0.teil): the
// process id keeps other programs' jobs apart, the counter this program's.
std::string work_file_name(const std::string& target, std::uint64_t counter) {
  const std::size_t slash = target.rfind('/');
  const std::size_t dot = target.rfind('.');
  // A dot left of the last slash belongs to a folder, so "/a.b/scan" is a stem as a whole and
  // becomes "/a.b/scan.4120-0.teil".
  const std::size_t stem_end =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? target.size() : dot;
  return target.substr(0, stem_end) + "." + std::to_string(::getpid()) + "-" + std::to_string(counter) +
         ".teil";
}

// `path` is set only once the file was created here, so the caller's WorkFile cannot remove a file
// that belongs to another job. A taken name leads to the next number, up to 50 times; other errors
// end the search at once.
Result<kacheln::TileFile> create_work_file(const std::string& target, std::string& path) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const std::string candidate = work_file_name(target, work_counter.fetch_add(1));
    // O_EXCL makes the call fail on an existing name instead of opening and overwriting what lies
    // there.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
      path = candidate;
      return kacheln::TileFile(fd);
    }
    if (errno != EEXIST) return fail(dateien::describe_io_error(grundlage::system_error_text(errno)));
  }
  return fail("Kein freier Arbeitsname für die Punktkacheln.");
}

// Finishes the working file, proves it opens against the source and moves it onto the target; a target
// that is not a regular local file is never replaced.
Result<void> place_tile_file(kacheln::TileWriter writer, WorkFile& work, const std::string& target,
                             const kacheln::Source& source, const grundlage::CancelFlag& flag) {
  auto finished = kacheln::finish_tile_writer(std::move(writer));
  if (!finished) return std::unexpected(finished.error());
  // The content has to reach the disk before the rename, or a crash could leave the target's name
  // on an incomplete file.
  if (::fsync(finished->fd()) != 0)
    return fail(dateien::describe_io_error(grundlage::system_error_text(errno)));
  { kacheln::TileFile closing = std::move(*finished); }
  // The proof's handle is closed again before the move, so nothing holds the file while it changes name.
  if (auto proof = open_point_cloud_file(work.path, source, false); !proof)
    return std::unexpected(proof.error());
  // The last look at the flag: a cancel after this point no longer stops the replacement.
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  if (plattform::file_info(target)) {
    auto regular = dateien::open_regular_local_file(target);
    if (!regular) return std::unexpected(regular.error());
  }
  if (auto moved = plattform::move_replacing(work.path, target); !moved)
    return fail(dateien::describe_io_error(moved.error()));
  // The name is no longer this job's once the move succeeded, so the guard must not delete by it.
  work.path.clear();
  return {};
}

}  // namespace

// The type check, the size and the tiles all go through one opening of the file, so they describe
// the same file even if the name is given to another one meanwhile.
Result<TileView> open_point_cloud_file(const std::string& path, const kacheln::Source& source, bool reused) {
  // The regular-file check comes before any byte is read, so a link put in the file's place is refused.
  auto regular = dateien::open_regular_local_file(path);
  if (!regular) return std::unexpected(regular.error());
  struct stat st {};
  if (::fstat(regular->fd(), &st) != 0)
    return fail(dateien::describe_io_error(grundlage::system_error_text(errno)));
  // The tiles get a descriptor of their own, which stays open independently of the one held by
  // `regular`.
  const int fd = ::fcntl(regular->fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return fail(dateien::describe_io_error(grundlage::system_error_text(errno)));
  auto tiles = kacheln::open_point_tiles_from_file(kacheln::TileFile(fd), source);
  if (!tiles) return std::unexpected(tiles.error());
  // Decoding the overview page here makes an unreadable one fail the opening, not the later
  // drawing.
  auto overview = kacheln::read_tile_page(tiles->file, tiles->index.first, tiles->index.source.records);
  if (!overview) return std::unexpected(overview.error());
  return TileView{std::move(*tiles),
                  source,
                  std::make_shared<const std::vector<wolke::CloudPoint>>(std::move(*overview)),
                  static_cast<std::uint64_t>(st.st_size),
                  reused};
}

Result<TileView> import_point_cloud_job(const LoadedScan& request, const std::string& folder,
                                        const grundlage::CancelFlag& flag, bool rebuild) {
  const kacheln::Source source = kacheln::tile_source_from_info(request.hash, request.info);
  if (auto ok = aufnahme::ensure_depot_folder(folder, true); !ok) return std::unexpected(ok.error());
  auto name = kacheln::tile_file_name(source);
  if (!name) return fail(kacheln::kRebuildText);
  const std::string target = folder + "/" + *name;
  auto existing = plattform::file_info(target);
  // A file that does not open against the source is reported as an error and not rebuilt unasked;
  // the caller has to come back with `rebuild` set.
  if (existing && !rebuild) return open_point_cloud_file(target, source, true);
  if (flag && flag->cancelled.load()) return fail("Aufbau abgebrochen.");

  // Declared before the file and the writer: on an early return those are destroyed first, and the
  // removal comes last.
  WorkFile work;
  auto file = create_work_file(target, work.path);
  if (!file) return std::unexpected(file.error());
  auto writer = kacheln::create_tile_writer(std::move(*file), source);
  if (!writer) return std::unexpected(writer.error());
  if (flag) flag->start(request.info.records);
  auto bytes = open_scan_source_bytes(request.source.descriptor);
  if (!bytes) return std::unexpected(bytes.error());
  auto read = kacheln::stream_point_source(
      std::move(bytes->reader), request.info.format, request.info.unit, flag, *writer);
  if (!read) return std::unexpected(read.error());
  // The info from this reading must equal the one the request was made with, since the tile source
  // was derived from it.
  if (!scan_info_equals(*read, request.info))
    return fail("Die Punktdatei hat sich seit der Auswahl geändert. Den Scan erneut öffnen.");
  // Hashed after the points were read, so an original altered between the selection and the end of
  // the reading is noticed even where its info stayed the same.
  auto hashed = hash_scan_source(request.source.descriptor, flag, kScanSourceLimit);
  if (!hashed) return std::unexpected(hashed.error());
  if (hashed->sha256 != request.hash)
    return fail("Die Originaldatei hat sich geändert. Den Scan erneut öffnen.");
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  if (auto ok = place_tile_file(std::move(*writer), work, target, source, flag); !ok)
    return std::unexpected(ok.error());
  return open_point_cloud_file(target, source, false);
}

Result<void> feed_synthetic_scan(kacheln::TileWriter& writer, std::uint64_t points,
                                 const grundlage::CancelFlag& flag, std::uint64_t& reported) {
  // What an earlier run of the same job already counted is taken back first, so a repeat counts once.
  if (flag) flag->done.fetch_sub(std::min(reported, flag->done.load()));
  // Cleared before the cancel check, so that leaving here does not make the next run take back the
  // same points twice.
  reported = 0;
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  // The counters move in steps: one atomic add per point would cost more than making the point.
  constexpr std::uint64_t step = 65'536;
  for (std::uint64_t n = 1; n <= points; ++n) {
    if (auto ok = kacheln::push_tile_point(writer, duzurazoruz::passung::synthetic_scan_point(n)); !ok)
      return std::unexpected(ok.error());
    // For 100,000 points the counter moves by 65,536 and then by the remaining 34,464. With zero
    // points the loop never runs and the feed succeeds with an empty writer.
    if (n % step == 0 || n == points) {
      if (flag) flag->advance(n - reported);
      reported = n;
      if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
    }
  }
  return {};
}

// `reported` outlives the call: after a failure it holds what this job added to the counter, and a
// repeat with the same variable takes that back. There is no original to hash here, so the
// reopening in place_tile_file is the check.
Result<void> build_synthetic_scan_tiles(const std::string& target, const kacheln::Source& source,
                                        const grundlage::CancelFlag& flag, std::uint64_t& reported) {
  WorkFile work;
  auto file = create_work_file(target, work.path);
  if (!file) return std::unexpected(file.error());
  auto writer = kacheln::create_tile_writer(std::move(*file), source);
  if (!writer) return std::unexpected(writer.error());
  if (auto fed = feed_synthetic_scan(*writer, source.points, flag, reported); !fed)
    return std::unexpected(fed.error());
  if (auto ok = grundlage::check_cancelled(flag); !ok) return std::unexpected(ok.error());
  return place_tile_file(std::move(*writer), work, target, source, flag);
}

PointCloudResult run_point_cloud_import(const LoadedScan& request, const std::string& depot_folder,
                                        bool rebuild, const grundlage::CancelFlag& flag) {
  auto result = import_point_cloud_job(request, depot_folder, flag, rebuild);
  // Stands before the check of the result, so a failed import releases the thread's hashing state
  // too.
  grundlage::hashing::release_thread_state();
  if (!result) return std::unexpected(result.error());
  return std::make_shared<TileView>(std::move(*result));
}

}  // namespace ortval::laserscan
