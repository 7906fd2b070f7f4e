/*
 * Builds the manifest of an issue from its four contents and checks a folder of issued files
 * against it. The hash of the manifest text is its fingerprint, and checking compares that hash
 * with the log entry before parsing. The names, sizes and file hashes inside therefore count only
 * once the text itself has matched. Failures come back as error results.
 */
#include "ortval-plan/src/planbuch/manifest.hpp"

#include "Grundlage/hashing/sha256.hpp"

namespace ortval::planbuch {
namespace {
using grundlage::fail;

// The named file, when present and at most `limit` bytes long.
const std::string* take(const std::map<std::string, std::string>& folder, std::string_view name,
                        std::size_t limit) {
  auto f = folder.find(std::string(name));
  // The pointer refers into `folder`, so it lasts only as long as that map entry. A size equal to
  // `limit` is still accepted.
  return f == folder.end() || f->second.size() > limit ? nullptr : &f->second;
}

}  // namespace

grundlage::Result<IssuedManifest> make_manifest(std::string_view project, std::uint64_t issued,
                                                std::string_view date, std::string_view author,
                                                std::vector<std::string> changed_sheets,
                                                const std::array<std::string_view, 4>& contents) {
  for (std::size_t i = 0; i < 3; ++i)
    if (contents[i].size() > max_issue_file_bytes) return fail("Ausgabedatei über 96 MiB.");
  // The project copy has a tighter limit: by the messages' figures, 70 MiB passes the loop above
  // and is refused here.
  if (contents[1].size() > max_project_copy_bytes)
    return fail("Der Projektstand überschreitet die Ladegrenze von 64 MiB.");
  IssuedManifest out;
  Manifest& m = out.manifest;
  m.schema = 1;
  m.project = project;
  m.issued = issued;
  m.date = date;
  m.author = author;
  m.changed_sheets = std::move(changed_sheets);
  for (std::size_t i = 0; i < 4; ++i)
    m.files.push_back(File{
        std::string(issue_file_names[i]), contents[i].size(), grundlage::hashing::sha256_hex(contents[i])});
  auto text = grundlage::json::write_pretty(m);
  if (!text) return std::unexpected(text.error());
  out.text = std::move(*text);
  // The hash covers the exact bytes of `text`, so even a change of whitespace before storing makes
  // check_issue_files refuse the manifest.
  out.fingerprint = grundlage::hashing::sha256_hex(out.text);
  return out;
}

grundlage::Result<std::array<std::string, 4>> check_issue_files(
    const std::map<std::string, std::string>& folder, const Entry& entry) {
  const std::string* bytes = take(folder, "Manifest.json", max_manifest_bytes);
  if (!bytes) return fail("Manifest.json fehlt oder ist zu groß.");
  if (grundlage::hashing::sha256_hex(*bytes) != entry.manifest)
    return fail("Manifest fehlt, wurde verändert oder gehört zu einer anderen Ausgabe.");
  auto m = grundlage::json::read<Manifest>(*bytes);
  if (!m) return std::unexpected(m.error());
  // The count must be settled here because the loop below indexes `files` without a bounds check.
  if (m->schema != 1 || m->issued != entry.number || m->files.size() != 4)
    return fail("Unvollständiges Manifest.");
  std::array<std::string, 4> out;
  for (std::size_t i = 0; i < 4; ++i) {
    const File& f = m->files[i];
    if (f.name != issue_file_names[i] || f.bytes > max_issue_file_bytes)
      return fail("Unzulässiger Dateieintrag im Manifest.");
    // The recorded size is the limit: for 1000 recorded bytes, a file of 1001 is refused here, one
    // of 999 by the size comparison below.
    const std::string* content = take(folder, f.name, f.bytes);
    if (!content) return fail(f.name + " fehlt oder ist zu groß.");
    if (content->size() != f.bytes || grundlage::hashing::sha256_hex(*content) != f.sha256)
      return fail(f.name + " stimmt nicht mit dem freigegebenen Stand überein.");
    out[i] = *content;
  }
  return out;
}

grundlage::Result<std::array<std::string, 4>> check_last_issue(
    const std::map<std::string, std::string>& folder, const std::vector<Entry>& log) {
  // back() on an empty vector is undefined, so this test has to come first.
  if (log.empty()) return fail("Das Ausgaberegister ist leer.");
  return check_issue_files(folder, log.back());
}

}  // namespace ortval::planbuch
