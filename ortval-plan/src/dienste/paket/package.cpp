/*
 * Writes a set of files as one folder that becomes visible under its final name when it is
 * complete. Names are checked before the disk is touched, then the files go into a staging folder
 * in the same parent, which is synced and finally moved to a free name. The final move refuses to
 * replace anything, so several writers can share the parent folder.
 */
#include "ortval-plan/src/dienste/paket/package.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <string_view>

#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/plain_text.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"

namespace ortval::studio::paket {
namespace {

using grundlage::fail;

// A slash would lead out of the target folder, and a NUL would cut the name short once it reaches
// the system calls as a C string.
bool plain_component(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// An empty folder leaves the name relative to the working directory, and a trailing slash is not
// doubled.
std::string join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether the entry exists, links not followed; none with the error text when that cannot be told.
grundlage::Result<bool> exists(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return true;
  // Other errors, such as a denied search permission, say nothing about whether the name is free
  // and are reported.
  if (errno == ENOENT) return false;
  return fail(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
}

// Pads to two digits: 1 gives "-01", 12 gives "-12" and 100 gives "-100".
std::string candidate_name(const std::string& base, int i) {
  if (i == 0) return base;
  std::string n = std::to_string(i);
  if (n.size() < 2) n = "0" + n;
  return base + "-" + n;
}

constexpr std::string_view staging_prefix = ".ortval-P-", staging_suffix = ".unvollstaendig";

}  // namespace

grundlage::Result<std::string> publish_file_package(const std::string& parent, const std::string& folder_name,
                                                    const std::vector<PackageFile>& files) {
  constexpr const char* bad_names = "Ungültige Dateinamen im Ausgabepaket.";
  if (!plain_component(folder_name) || files.empty()) return fail(bad_names);
  // Names are compared in lower case: "Plan.pdf" and "plan.PDF" would overwrite each other on a
  // file system that ignores case.
  std::set<std::string> lowered;
  for (const PackageFile& f : files)
    if (!plain_component(f.name) || !lowered.insert(grundlage::text::full_lower(f.name)).second)
      return fail(bad_names);

  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  // Staging beside the target keeps both on one file system, as a rename requires; process id and
  // time keep parallel runs apart.
  const std::string staging = join(parent,
                                   std::string(staging_prefix) + std::to_string(::getpid()) + "-" +
                                       std::to_string(ns < 0 ? 0 : ns) + std::string(staging_suffix));
  // The parent must already exist, since mkdir creates a single level.
  if (::mkdir(staging.c_str(), 0755) != 0)
    return fail(grundlage::system_error_text(errno, {}, grundlage::PathKind::folder));
  // From here on a failure leaves the staging folder where it is: its name marks it as incomplete.
  for (const PackageFile& f : files)
    if (auto w = dateien::write_file_atomically(join(staging, f.name), f.bytes); !w)
      return std::unexpected(w.error());
  if (auto s = plattform::sync_folder(staging); !s) return fail(s.error());

  for (int i = 0; i < 1000; ++i) {
    const std::string target = join(parent, candidate_name(folder_name, i));
    auto taken = exists(target);
    if (!taken) return std::unexpected(taken.error());
    if (*taken) continue;
    // The name can be taken between the test above and this call, so the move itself must refuse
    // an existing target.
    auto moved = plattform::move_no_replace(staging, target);
    if (moved) return target;
    // Looking again separates a lost race, which goes on to the next number, from a real failure
    // of the move.
    auto now = exists(target);
    if (now && *now) continue;  // another writer took the name in between
    // The package is complete: it stays under its staging name, and the message says where.
    return fail("Paket noch nicht veröffentlicht. " + staging + " · " + moved.error());
  }
  return fail("Bitte einen anderen Ausgabeordner wählen.");
}

}  // namespace ortval::studio::paket
