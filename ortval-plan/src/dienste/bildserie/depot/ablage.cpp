/*
 * Takes a checked selection of local originals into the plan's depot and adds them to the media as
 * one new capture project. Each original is copied, hashed during the copy and committed on its
 * own; originals the media already know are only verified. The project is built after all copies
 * have succeeded, so it refers only to stored content. The incoming media are not modified: the
 * result carries the extended state.
 */
#include "ortval-plan/src/dienste/bildserie/depot/ablage.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "Grundlage/hashing/sha256.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/daten/bildserie/selection.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"

namespace ortval::bildserie {
namespace {

using grundlage::fail;
using Result = grundlage::Result<LocalSelectionResult>;

constexpr std::uint64_t kMaxOriginal = 137'438'953'472;  // 128 GiB

// Copies one checked original into a work file, proves it and commits it under its content fingerprint.
grundlage::Result<void> copy_into_depot(const std::string& plan_path, const video::CheckedOriginal& o,
                                        const grundlage::CancelFlag& cancel) {
  aufnahme::DepotBatch batch(plan_path);  // a work file left behind by a failure is removed with it
  auto work = aufnahme::create_depot_work_file(batch);
  if (!work) return std::unexpected(work.error());
  auto source = video::open_media_source(o.source);
  if (!source) return std::unexpected(source.error());
  const std::uint64_t length = source->length;
  // The upper bound is the size noted at the check, so a file that has grown since is refused
  // before anything is copied. One that has shrunk passes here and is caught by the digests below.
  if (length < 1 || length > std::min(o.capture.bytes, kMaxOriginal))
    return fail("„" + o.source.name + "“ ist leer oder überschreitet die Dateigröße für diese Prüfung.");
  std::vector<std::uint8_t> piece(std::min<std::uint64_t>(length, dateien::original_piece_bytes));
  dateien::OriginalHashes hashes;
  for (std::uint64_t done = 0; done < length;) {
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return ok;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), length - done));
    // A read may return less than asked for; the piece is filled up before it is written and
    // hashed. With pieces of 4 bytes and a length of 10, want is 4, 4 and 2.
    for (std::size_t got = 0; got < want;) {
      auto n = source->read(piece.data() + got, want - got);
      if (!n) return std::unexpected(n.error());
      if (*n == 0) return fail("Die Aufnahme änderte sich beim Einlesen.");
      got += *n;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(piece.data()), want);
    if (auto w = plattform::write_all(work->second, bytes); !w)
      return fail(dateien::describe_io_error(w.error()));
    // Hashes exactly the bytes just written, so the digests describe the copy and not a second
    // read of the source.
    dateien::update_original_hashes(hashes, bytes);
    if (cancel) cancel->advance(want);
    done += want;
  }
  // One byte past the expected length must not exist; otherwise the file grew during the copy.
  std::uint8_t extra;
  auto more = source->read(&extra, 1);
  if (!more) return std::unexpected(more.error());
  if (*more != 0) return fail("Die Aufnahme änderte sich beim Einlesen.");
  const std::string content = grundlage::hashing::to_hex(hashes.file.finish());
  const std::string checksum = grundlage::hashing::to_hex(hashes.blocks.finish());
  // An original already stored in a project must match that project's record too. This comes
  // first, to give the more specific message.
  if (const auto* stored = std::get_if<video::StoredOriginal>(&o.source.kind))
    if (stored->digest != content || stored->capture.checksum != checksum)
      return fail("Der Inhalt stimmt nicht mit dem Projektbeleg überein.");
  if (content != o.fingerprint || checksum != o.capture.checksum)
    return fail("„" + o.capture.name + "“ wurde nach der Prüfung verändert. Neu einlesen.");
  // The order is fixed: contents reach the disk and the file is closed before it is staged and
  // committed under its final name. The folder is synced last, so that the new name is durable
  // too.
  if (auto s = plattform::sync_file(work->second); !s) return fail(s.error());
  if (auto c = work->second.close(); !c) return fail(c.error());
  if (auto s = aufnahme::stage_depot_original(batch, work->first, content, o.capture, cancel); !s) return s;
  if (auto m = aufnahme::commit_depot_batch(std::move(batch)); !m) return std::unexpected(m.error());
  if (auto s = plattform::sync_folder(aufnahme::depot_folder_for_plan(plan_path)); !s)
    return fail(dateien::describe_io_error(s.error()));
  return {};
}

}  // namespace

Result store_local_selection(const std::string& plan_path, const aufnahme::Media& media,
                             const std::vector<video::CheckedOriginal>& selection, const std::string& title,
                             const grundlage::CancelFlag& cancel) {
  std::uint64_t planned = 0;
  for (const auto& o : selection) planned += o.capture.bytes;
  if (cancel) cancel->start(planned);

  std::set<std::string> seen;
  std::vector<aufnahme::Capture> fresh;
  std::map<std::string, std::string> identities;  // capture id → content fingerprint
  for (const video::CheckedOriginal& o : selection) {
    if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
    // The same content chosen twice is taken once, whatever the file names.
    if (!seen.insert(o.fingerprint).second) continue;
    // Content the media already hold is not copied again, but its recorded size, checksum and type
    // must agree and the stored file must still verify.
    if (const aufnahme::Capture* old = find_capture_by_digest(media, o.fingerprint)) {
      if (old->bytes != o.capture.bytes || old->checksum != o.capture.checksum || old->ext != o.capture.ext)
        return fail("Ein vorhandener Beleg hat widersprüchliche Dateiangaben.");
      if (auto ok = aufnahme::verify_depot_original(plan_path, *old, o.fingerprint, cancel); !ok)
        return std::unexpected(ok.error());
      continue;
    }
    if (auto ok = copy_into_depot(plan_path, o, cancel); !ok) return std::unexpected(ok.error());
    // Capture-state ids are 32 hexadecimal digits: the start of the capture identity.
    aufnahme::Capture c = o.capture;
    c.id = aufnahme::short_capture_id("aufnahme:" + o.fingerprint);
    identities[c.id] = o.fingerprint;
    fresh.push_back(std::move(c));
  }

  // Both media values start as the incoming state; only out.media is replaced at the end.
  LocalSelectionResult out{media, aufnahme::depot_folder_for_plan(plan_path), media};
  // Also covers an empty selection: no empty project is created.
  if (fresh.empty()) return out;

  std::string key;
  // The map sorts by capture id, so choosing A and B or B and A yields the same key, and with it
  // the same project and place ids.
  for (const auto& [id, fingerprint] : identities) key += fingerprint;  // ascending capture identity
  auto study = std::make_shared<aufnahme::Study>();
  aufnahme::Manifest& m = study->data;
  m.version = 1;
  m.id = aufnahme::short_capture_id("projekt:" + key);
  m.name = title;
  m.revision = 1;
  const std::string place = aufnahme::short_capture_id("ort:" + key);
  m.areas.push_back({place, "Lokale Auswahl", aufnahme::PlaceKind::site, std::nullopt, std::nullopt});
  for (aufnahme::Capture& c : fresh) {
    c.area = place;
    // The project's change time becomes the latest capture time among the new originals.
    m.changed = std::max(m.changed, c.captured);
  }
  m.captures = std::move(fresh);
  study->hashes = std::move(identities);
  auto added = aufnahme::add_capture_project(media, std::move(study));
  if (!added) return std::unexpected(added.error());
  // A cancellation during the last steps still ends in an error, and the new media state is
  // dropped.
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return std::unexpected(ok.error());
  out.media = std::move(added->first);
  return out;
}

}  // namespace ortval::bildserie
