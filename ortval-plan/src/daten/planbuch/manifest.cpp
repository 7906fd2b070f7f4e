/*
 * Builds the manifest of an issue and later checks that the issued files still match it. The chain
 * has two links: the log entry holds the fingerprint of the manifest text, and the manifest holds
 * size and fingerprint of each file. make_manifest produces the text together with its
 * fingerprint. The checks walk the chain the other way in check_with, which gets its bytes through
 * a Fetch, so a folder in memory and one on disk follow the same rules.
 */
#include "ortval-plan/src/daten/planbuch/manifest.hpp"

#include <cerrno>
#include <functional>

#include "Grundlage/hashing/sha256.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace ortval::planbuch {
namespace {
using grundlage::fail;

// Takes a file of the issue folder, reading at most `limit` bytes; refuses one that is missing, unreadable,
// not a plain file or longer.
using Fetch = std::function<grundlage::Result<std::string>(const std::string& name, std::size_t limit)>;

// On disk a manifest that cannot be read counts as one that is not the issued one; a folder held in memory
// says that its manifest is missing or too large.
grundlage::Result<std::array<std::string, 4>> check_with(const Fetch& fetch, const Entry& entry,
                                                         bool unreadable_as_changed) {
  auto bytes = fetch("Manifest.json", max_manifest_bytes);
  if (!bytes && !unreadable_as_changed) return std::unexpected(bytes.error());
  // The fingerprint is compared before the text is parsed, so the fields read below come from
  // exactly the bytes the log entry stands for.
  if (!bytes || grundlage::hashing::sha256_hex(*bytes) != entry.manifest)
    return fail("Manifest fehlt, wurde verändert oder gehört zu einer anderen Ausgabe.");
  auto m = grundlage::json::read<Manifest>(*bytes);
  if (!m) return std::unexpected(m.error());
  if (m->schema != 1 || m->issued != entry.number || m->files.size() != 4)
    return fail("Unvollständiges Manifest.");
  std::array<std::string, 4> out;
  for (std::size_t i = 0; i < 4; ++i) {
    const File& f = m->files[i];
    // Name and size are tested before the fetch because both steer it: the name becomes part of a
    // path on disk, and the size becomes the read limit. The order of the files counts as well,
    // since entry i must bear the name at position i.
    if (f.name != issue_file_names[i] || f.bytes > max_issue_file_bytes)
      return fail("Unzulässiger Dateieintrag im Manifest.");
    auto content = fetch(f.name, f.bytes);
    if (!content) return std::unexpected(content.error());
    // A file longer than recorded is already refused by the fetch, a shorter one fails on its
    // size, and one of equal length with other content fails on its hash.
    if (content->size() != f.bytes || grundlage::hashing::sha256_hex(*content) != f.sha256)
      return fail(f.name + " stimmt nicht mit dem freigegebenen Stand überein.");
    out[i] = std::move(*content);
  }
  return out;
}

// A plain file below the folder, opened without following a link, read up to `limit` bytes.
grundlage::Result<std::string> read_issue_file(const std::filesystem::path& folder, const std::string& name,
                                               std::size_t limit) {
  auto bytes = plattform::read_regular_file((folder / name).string(), limit);
  if (bytes) return std::move(*bytes);
  const plattform::ReadFailure& why = bytes.error();
  // ELOOP is the system's error for a link that was not to be followed, so it is reported as a
  // wrong type and not as a missing file.
  if (why.reason != plattform::ReadFailure::Reason::system || why.error == ELOOP)
    return fail(name + " hat einen unerwarteten Typ oder Umfang.");
  // A file that opened but could not be read is not missing: the system says what went wrong.
  if (why.opened) return fail(why.text);
  return fail(name + " fehlt oder ist nicht lesbar.");
}

}  // namespace

grundlage::Result<std::string> write_issue_manifest(const Manifest& manifest) {
  return grundlage::json::write_pretty(manifest);
}

grundlage::Result<void> check_issue_file_sizes(std::uint64_t pdf, std::uint64_t copy, std::uint64_t changes) {
  if (pdf > max_issue_file_bytes || copy > max_issue_file_bytes || changes > max_issue_file_bytes)
    return fail("Ausgabedatei über 96 MiB.");
  // The project copy has to meet both limits: one of 70 MiB passes the general limit of 96 MiB and
  // is refused here.
  if (copy > max_project_copy_bytes) return fail("Der Projektstand überschreitet die Ladegrenze von 64 MiB.");
  return {};
}

grundlage::Result<IssuedManifest> make_manifest(std::string_view project, std::uint64_t issued,
                                                std::string_view date, std::string_view author,
                                                std::vector<std::string> changed_sheets,
                                                std::vector<File> files) {
  // A position beyond the list counts as 0 bytes, so a short list is not read out of range. The
  // sizes must be taken before files is moved into the manifest below.
  auto size = [&](std::size_t i) { return i < files.size() ? files[i].bytes : 0; };
  if (auto ok = check_issue_file_sizes(size(0), size(1), size(2)); !ok) return std::unexpected(ok.error());
  IssuedManifest out;
  Manifest& m = out.manifest;
  m.schema = 1;
  m.project = project;
  m.issued = issued;
  m.date = date;
  m.author = author;
  m.changed_sheets = std::move(changed_sheets);
  m.files = std::move(files);
  auto text = write_issue_manifest(m);
  if (!text) return std::unexpected(text.error());
  out.text = std::move(*text);
  // The hash covers the exact text, line breaks and indentation included. The file has to be
  // stored byte for byte as out.text, or check_with will take it for a changed manifest.
  out.fingerprint = grundlage::hashing::sha256_hex(out.text);
  return out;
}

grundlage::Result<std::array<std::string, 4>> check_issue_files(
    const std::map<std::string, std::string>& folder, const Entry& entry) {
  return check_with(
      [&](const std::string& name, std::size_t limit) -> grundlage::Result<std::string> {
        auto f = folder.find(name);
        if (f == folder.end() || f->second.size() > limit) return fail(name + " fehlt oder ist zu groß.");
        return f->second;
      },
      entry,
      false);
}

grundlage::Result<std::array<std::string, 4>> check_issue_folder(const std::filesystem::path& folder,
                                                                 const Entry& entry) {
  return check_with(
      [&](const std::string& name, std::size_t limit) { return read_issue_file(folder, name, limit); },
      entry,
      true);
}

grundlage::Result<std::array<std::string, 4>> check_last_issue(
    const std::map<std::string, std::string>& folder, const std::vector<Entry>& log) {
  // back() needs at least one entry, hence this test; the log runs oldest first, so the last entry
  // is the newest issue.
  if (log.empty()) return fail("Das Ausgaberegister ist leer.");
  return check_issue_files(folder, log.back());
}

}  // namespace ortval::planbuch
