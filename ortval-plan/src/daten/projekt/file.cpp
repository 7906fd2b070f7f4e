/*
 * Reads and writes the project file in stages. A first pass takes only the format version and the
 * project identifier and decides whether the file is accepted; the whole envelope is read
 * afterwards, so an unsupported version is reported as such and not as a fault somewhere in the
 * document. For writing, the identity entries are first derived from the model and put into a File
 * together with copies of the working list and the document. That File is then turned into text.
 */
#include "ortval-plan/src/daten/projekt/file.hpp"

#include "Grundlage/json/german.hpp"
#include "Grundlage/json/partial.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "ortval-plan/src/daten/projekt/envelope.hpp"

namespace ortval::projekt {

bool read_format_version(grundlage::json::Reader& r, FormatVersion& out) {
  std::uint64_t v;
  if (!r.read_unsigned(v, UINT32_MAX, "u32")) {
    // read_header recognises this refusal by its opening words, so the message has to begin with
    // exactly this text.
    r.error_message = text_invalid_format_version;
    return false;
  }
  out.number = static_cast<std::uint32_t>(v);
  return true;
}

bool read_document_house(grundlage::json::Reader& r, Part& out) {
  namespace json = grundlage::json;
  r.skip_ws();
  // Empty input and the object form go to the record reader, which reports what is wrong with
  // them. Calling the Part codec instead would lead straight back here.
  if (r.p == r.end || *r.p != '[') return json::read_record(r, out);
  constexpr const auto& sections = json::record<Book>.keys;
  // The position is taken from the Book's field list at compile time and follows when sections are
  // added or moved. At present house is element 32 of 37, counted from 0. Were the key missing,
  // the loop would leave the list and the constant would not compile.
  constexpr std::size_t house = [] {
    std::size_t i = 0;
    while (sections[i] != "house") ++i;
    return i;
  }();
  // Clears a building left from an earlier read, in case the array brings none.
  out.house.reset();
  return json::read_element_at(
      r, sections.size(), house, false, json::Expect::record("Book", sections.size()), [&] {
        return json::read_value(r, out.house);
      });
}

namespace {

// The pre-check's reading: a refused version is told by its own message alone, without the reader's position.
grundlage::Result<Header> read_header(std::string_view text) {
  auto header = grundlage::json::read<Header>(text);
  if (!header && header.error().text.starts_with(text_invalid_format_version))
    return grundlage::fail(std::string(text_invalid_format_version));
  return header;
}

grundlage::Result<FileVersion> version_of(const Header& header) {
  // Decided before the identifier is looked at, so an older project passes without one.
  if (!header.format_version.number) return FileVersion::older;
  std::uint32_t v = *header.format_version.number;
  if (v != project_format_version)
    return grundlage::fail(
        "Dateiversion " + std::to_string(v) + " wird nicht unterstützt. Diese Ausgabe liest Projektformat " +
        std::to_string(project_format_version) + " und ältere Projekte ohne Versionsnummer.");
  const auto& ctx = header.cad_vela;
  if (!ctx || !ctx->meta || !ctx->meta->uid)
    return grundlage::fail("Die Projektkennung fehlt in der Projektdatei.");
  return FileVersion::format_1;
}

// The reader's position and reason in German: the user reads this sentence, not a log.
std::unexpected<grundlage::Message> invalid_project_json(const grundlage::Message& reader) {
  return grundlage::fail(
      grundlage::with_detail(text_invalid_project_json, grundlage::json::reader_text_in_german(reader.text)));
}

}  // namespace

grundlage::Result<FileVersion> check_project_header(std::string_view text) {
  auto header = read_header(text);
  if (!header) return std::unexpected(header.error());
  return version_of(*header);
}

grundlage::Result<ReadProjectFile> read_project_file(std::string_view text) {
  // On a refusal the header is read a second time to find its origin: if that succeeds, version_of
  // refused, for example version 2 or a missing identifier, and its sentence is kept. If it fails,
  // the JSON itself was unreadable and the message is wrapped.
  auto version = check_project_header(text);
  // The header's own refusals stand as they are; any other reading error is one of the whole document.
  if (!version)
    return read_header(text) || version.error().text == text_invalid_format_version
               ? std::unexpected(version.error())
               : invalid_project_json(version.error());
  auto file = grundlage::json::read<File>(text);
  if (!file) return invalid_project_json(file.error());
  return ReadProjectFile{*version, std::move(*file)};
}

std::vector<identitaet::Entry> identity_entries(const Book& book, std::span<const gebaeude::Item> working) {
  std::vector<identitaet::Entry> out;
  // Runs over the slots of the present model, so a mapping in book.identities whose element no
  // longer exists does not reach the file.
  for (const auto& [slot, kind] : identitaet::list_model_element_keys(model_outline(book, working))) {
    auto it = book.identities.find(slot);
    out.push_back({slot, kind, it != book.identities.end() ? it->second : slot});
  }
  return out;
}

File project_file(const Book& book, std::span<const gebaeude::Item> working) {
  return File{project_format_version,
              identity_entries(book, working),
              std::vector<gebaeude::Item>(working.begin(), working.end()),
              book};
}

grundlage::Result<std::string> write_project_file(const File& file) {
  // 10,000 entries are still indented, 10,001 are not; a File without an identity list is indented
  // too.
  bool pretty = !file.identities || file.identities->size() <= pretty_identity_limit;
  std::string out;
  if (auto ok = grundlage::json::write_into(out, file, pretty); !ok) return std::unexpected(ok.error());
  return out;
}

}  // namespace ortval::projekt
