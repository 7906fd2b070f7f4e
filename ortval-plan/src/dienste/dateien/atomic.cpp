#include "ortval-plan/src/dienste/dateien/atomic.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/dateisystem/reste.hpp"

namespace ortval::dateien {
namespace {

using grundlage::fail;

std::string hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
  return buf;
}

// 0 for a clock set before 1970.
std::uint64_t nanoseconds_since_1970() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  return ns < 0 ? 0 : std::uint64_t(ns);
}

// Removes the intermediate name on every way out; after the move the name is gone and this is harmless.
struct RemoveOnExit {
  std::string path;
  ~RemoveOnExit() { plattform::remove_file(path); }
};

}  // namespace

std::string unique_stamp() {
  return hex(nanoseconds_since_1970()) + "-" + hex(std::uint64_t(::getpid()));
}

namespace {
// The inner name of a checked copy's intermediate file: the same clock and process, in decimal.
std::string checked_copy_stamp() {
  return std::to_string(nanoseconds_since_1970()) + "-" + std::to_string(std::uint64_t(::getpid()));
}
}  // namespace

std::string file_replace_failed_text(const std::string& system_text) {
  return "Die Datei konnte nicht ersetzt werden. Die bisherige Fassung bleibt erhalten. " + system_text;
}

namespace {

// The steps both writers share; `tag` is the letter that tells whose intermediate file it is. The new file
// takes `fixed_mode`, else the permissions of the file it replaces, else the usual ones of a new file.
grundlage::Result<void> write_through_intermediate(const std::string& target, std::string_view bytes,
                                                   const ReadBackCheck& check, char tag,
                                                   std::optional<unsigned> fixed_mode) {
  std::string folder = plattform::parent_folder(target);
  std::string name = plattform::file_name(target);
  if (target.empty() || name.empty() || name == "." || name == "..")
    return fail("Das Ziel hat keinen Ordner.");
  auto info = plattform::file_info(target);
  if (info && (info->directory || info->link || info->read_only))
    return fail(
        "Das Ziel ist schreibgeschützt oder keine reguläre Datei. Bitte unter einem neuen Namen sichern.");

  const std::string prefix = std::string(".ortval-") + tag + "-";
  plattform::sweep_stale_work_files(folder, prefix, {".tmp"});
  const std::string stamp = tag == 'K' ? checked_copy_stamp() : unique_stamp();
  std::string tmp = (folder.empty() ? "" : (folder == "/" ? "/" : folder + "/")) + prefix + stamp + ".tmp";
  // Replacing a private file must not open it to others: the bytes start owner-only and get the kept
  // permissions before they take the target's name.
  const bool keep = fixed_mode || info;
  const unsigned mode = fixed_mode.value_or(info ? info->mode & 0777 : 0);
  auto file = plattform::create_exclusive(tmp, keep ? 0600 : 0666);
  if (!file) return fail("Zwischendatei konnte nicht angelegt werden. " + file.error());
  RemoveOnExit guard{tmp};
  // A save by another user (root above all) leaves the file its owner's, or does not replace it.
  if (info && !plattform::keep_owner(*file, *info))
    return fail(
        "Das Ziel gehört einem anderen Benutzer und bliebe nicht dessen Datei. Bitte unter einem neuen "
        "Namen sichern.");
  if (auto w = plattform::write_all(*file, bytes); !w) return fail("Schreiben fehlgeschlagen. " + w.error());
  if (auto s = plattform::sync_file(*file); !s) return fail("Schreiben fehlgeschlagen. " + s.error());
  // A target its owner cannot read keeps the owner-only mode: the bytes must still read back.
  if (keep && (mode & S_IRUSR) && ::fchmod(file->fd(), mode) != 0)
    return fail("Schreiben fehlgeschlagen. " + grundlage::system_error_text(errno));
  if (auto c = file->close(); !c) return fail("Schreiben fehlgeschlagen. " + c.error());

  auto back = read_file_limited(tmp, bytes.size());
  if (!back) return std::unexpected(back.error());
  if (*back != bytes) return fail("Die geschriebene Datei ist unvollständig.");
  if (check)
    if (auto ok = check(*back); !ok) return ok;
  if (auto m = plattform::move_replacing(tmp, target); !m) return fail(file_replace_failed_text(m.error()));
  return {};
}

}  // namespace

grundlage::Result<void> write_file_atomically(const std::string& target, std::string_view bytes,
                                              const ReadBackCheck& check) {
  return write_through_intermediate(target, bytes, check, 'O', std::nullopt);
}

grundlage::Result<void> write_private_file_atomically(const std::string& target, std::string_view bytes,
                                                      const ReadBackCheck& check) {
  return write_through_intermediate(target, bytes, check, 'O', 0600);
}

grundlage::Result<void> write_file_verified(const std::string& target, std::string_view bytes,
                                            const ReadBackCheck& verification) {
  // A checked copy names its folder; a bare file name would depend on the working folder of the moment.
  if (plattform::parent_folder(target).empty()) return fail("Das Ziel hat keinen Ordner.");
  return write_through_intermediate(target, bytes, verification, 'K', std::nullopt);
}

grundlage::Result<std::string> read_file_limited(const std::string& path, std::uint64_t limit) {
  using Reason = plattform::ReadFailure::Reason;
  auto bytes = plattform::read_regular_file(path, limit);
  if (bytes) return std::move(*bytes);
  if (bytes.error().reason == Reason::too_large || bytes.error().reason == Reason::grew)
    return fail("Datei größer als " + std::to_string(limit / 1048576) + " MiB.");
  return fail(path + " · " + bytes.error().text);
}

}  // namespace ortval::dateien
