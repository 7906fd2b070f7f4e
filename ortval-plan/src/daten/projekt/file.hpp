#pragma once
// The JSON project file: the envelope around a whole project (an export, a site package's project copy, a
// test project), its version pre-check and its identity entries.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/daten/identitaet/identity.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"

namespace ortval::projekt {

// The only envelope version in use.
inline constexpr std::uint32_t project_format_version = 1;

struct File {
  std::optional<std::uint32_t> format_version;
  std::optional<std::vector<identitaet::Entry>> identities;
  std::vector<gebaeude::Item> items;  // the working list: the drawing items carried with the document
  std::optional<Book> cad_vela;
  friend bool operator==(const File&, const File&) = default;
};
constexpr auto json_record(const File*) {
  namespace json = grundlage::json;
  return json::fields("File",
                      json::field("format_version", &File::format_version, json::empty_default),
                      json::field("identities", &File::identities, json::empty_default),
                      json::field("items", &File::items),
                      json::field("cad_vela", &File::cad_vela, json::empty_default));
}

// Files with more identity entries than this are written compact.
inline constexpr std::size_t pretty_identity_limit = 10'000;

enum class FileVersion : std::uint8_t { older, format_1 };

// The version pre-check: reads only the version and the project identifier. No version is an older
// project; version 1 needs cad_vela.meta.uid; any other version is refused, and one that is no whole number
// from 0 to 4,294,967,295 gets text_invalid_format_version alone.
grundlage::Result<FileVersion> check_project_header(std::string_view text);

// A JSON project text the reader refuses; the reader's message follows as the detail.
inline constexpr std::string_view text_invalid_project_json = "Die Datei ist kein gültiges Projekt-JSON.";

// A user's JSON project file: the version pre-check, then the whole envelope. The reader's refusals become
// text_invalid_project_json, the pre-check's own texts (text_invalid_format_version among them) stay as they
// are.
struct ReadProjectFile {
  FileVersion version;
  File file;
};
grundlage::Result<ReadProjectFile> read_project_file(std::string_view text);

// One entry per slot of the model, each with its kind label and its token (the slot itself when unmapped).
std::vector<identitaet::Entry> identity_entries(const Book& book, std::span<const gebaeude::Item> working);

// The File of a project, version 1 with its identity entries.
File project_file(const Book& book, std::span<const gebaeude::Item> working);

// The written file: pretty with two spaces up to pretty_identity_limit identity entries, compact beyond.
grundlage::Result<std::string> write_project_file(const File& file);

}  // namespace ortval::projekt
