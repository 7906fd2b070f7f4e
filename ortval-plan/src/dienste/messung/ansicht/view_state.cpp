/*
 * Turns a 3D view into checksummed bytes and puts them on disk as a background job. The task
 * function checks for cancellation, then saves: the folder is prepared first, the bytes are built
 * next and handed to the atomic writer last. A failure at either disk step travels back as a
 * result inside the reply.
 */
#include "ortval-plan/src/dienste/messung/ansicht/view_state.hpp"

#include <cmath>
#include <filesystem>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"

namespace ortval::kontrolle {
namespace {

namespace fs = std::filesystem;

void append_float(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  out += *grundlage::json::write(v);
}

}  // namespace

grundlage::Result<void> prepare_file_folder(const std::string& target) {
  const std::string folder = fs::path(target).parent_path().string();
  // A bare name such as "view.json" has an empty parent and is refused here, so nothing lands in
  // the working directory.
  if (folder.empty()) return grundlage::fail("Kein Darstellungsordner.");
  std::error_code ec;
  // Does not follow a link, so a link to a folder shows up as a link; a plain status call would
  // report the folder behind it.
  fs::file_status st = fs::symlink_status(folder, ec);
  // A missing folder is the normal first-save case and goes on to creation below.
  if (ec && ec != std::errc::no_such_file_or_directory)
    return grundlage::fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
  if (fs::is_symlink(st)) return grundlage::fail("Darstellungsordner ist ein Verweis.");
  if (fs::exists(st)) {
    if (fs::is_directory(st)) return {};
    return grundlage::fail(grundlage::system_error_text(ENOTDIR, {}, grundlage::PathKind::folder));
  }
  fs::create_directories(folder, ec);
  if (ec) return grundlage::fail(grundlage::system_error_text(ec, {}, grundlage::PathKind::folder));
  return {};
}

std::string view_state_bytes(const identitaet::Revision& revision, const raum::View& view) {
  std::string out;
  out.reserve(128);
  out += "[";
  out += *grundlage::json::write(revision);
  out += ",{\"yaw\":";
  append_float(out, view.yaw);
  out += ",\"pitch\":";
  append_float(out, view.pitch);
  out += ",\"zoom\":";
  append_float(out, view.zoom);
  out += ",\"pan\":[";
  append_float(out, view.pan[0]);
  out += ",";
  append_float(out, view.pan[1]);
  out += "],\"gap\":";
  append_float(out, view.gap);
  out += view.cap ? ",\"cap\":true" : ",\"cap\":false";
  out += view.single ? ",\"single\":true" : ",\"single\":false";
  // With cap true, single false and level 2 the text ends in
  // ,"cap":true,"single":false,"level":2}].
  out += ",\"level\":" + std::to_string(std::uint64_t(view.level)) + "}]";
  // Hashed before the digest is appended, so it covers exactly the JSON text, brackets included.
  const auto digest = grundlage::hashing::sha256(out);
  out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  return out;
}

grundlage::Result<void> save_view_state(const std::string& target, const identitaet::Revision& revision,
                                        const raum::View& view) {
  if (auto ok = prepare_file_folder(target); !ok) return ok;
  return dateien::write_file_atomically(target, view_state_bytes(revision, view));
}

void view_state_save_task(ViewStateSaveTask task) {
  // The only look at the flag: cancelling later neither stops the write nor suppresses the reply.
  if (task.cancel && task.cancel->cancelled.load(std::memory_order_acquire)) return;
  auto result = save_view_state(task.target, task.revision, task.view);
  task.reply.send(ViewStateSaved{task.task, std::move(result)});
}

}  // namespace ortval::kontrolle
