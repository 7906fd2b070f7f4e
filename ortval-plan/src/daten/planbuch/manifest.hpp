#pragma once
// The manifest of a plan-book issue folder ("Manifest.json"): the project and issue and the four issued
// files with their sizes and fingerprints. The issue log keeps the fingerprint of its exact bytes.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"

namespace ortval::planbuch {

// One named file of a package assembled in memory (an issue, an output or a site package).
struct PackageFile {
  std::string name;  // a plain file name
  std::string bytes;
  friend bool operator==(const PackageFile&, const PackageFile&) = default;
};

struct File {
  std::string name;  // inside the issue folder, without a path
  std::uint64_t bytes{};
  std::string sha256;  // 64 lowercase hex digits
  friend bool operator==(const File&, const File&) = default;
};
constexpr auto json_record(const File*) {
  namespace json = grundlage::json;
  return json::fields("File",
                      json::field("name", &File::name),
                      json::field("bytes", &File::bytes),
                      json::field("sha256", &File::sha256));
}

struct Manifest {
  std::uint32_t schema{};  // 1
  std::string project;     // the output data's uid
  std::uint64_t issued{};  // the issue number, as the log entry's
  std::string date;
  std::string author;
  std::vector<std::string> changed_sheets;
  std::vector<File> files;  // the four issued files in their fixed order
  friend bool operator==(const Manifest&, const Manifest&) = default;
};
constexpr auto json_record(const Manifest*) {
  namespace json = grundlage::json;
  return json::fields("Manifest",
                      json::field("schema", &Manifest::schema),
                      json::field("project", &Manifest::project),
                      json::field("issued", &Manifest::issued),
                      json::field("date", &Manifest::date),
                      json::field("author", &Manifest::author),
                      json::field("changed_sheets", &Manifest::changed_sheets),
                      json::field("files", &Manifest::files));
}

// The issued files in the order the manifest lists them.
inline constexpr std::array<std::string_view, 4> issue_file_names = {
    "Planbuch.pdf", "Projekt.ortval.json", "Aenderungen.txt", "Inter-Lizenz.txt"};
inline constexpr std::uint64_t max_issue_file_bytes = 100663296;   // 96 MiB
inline constexpr std::uint64_t max_project_copy_bytes = 67108864;  // 64 MiB
inline constexpr std::size_t max_manifest_bytes = 131072;

// The written manifest: its record, its exact pretty bytes and their fingerprint.
struct IssuedManifest {
  Manifest manifest;
  std::string text;
  std::string fingerprint;
};

// The manifest as the issue folder holds it: indented by two spaces, keys in record order.
grundlage::Result<std::string> write_issue_manifest(const Manifest& manifest);

// Refuses an issue whose PDF, project copy or change list is over 96 MiB, then one whose project copy is over
// its load limit of 64 MiB.
grundlage::Result<void> check_issue_file_sizes(std::uint64_t pdf, std::uint64_t copy, std::uint64_t changes);

// Builds the manifest of an issue from the entries of the four files (in `issue_file_names` order, as the
// shared manifest file entries give them) and writes it; refuses a file over its size limit.
grundlage::Result<IssuedManifest> make_manifest(std::string_view project, std::uint64_t issued,
                                                std::string_view date, std::string_view author,
                                                std::vector<std::string> changed_sheets,
                                                std::vector<File> files);

// Checks an issue folder held in memory (file name to bytes) against a log entry: the manifest's bytes, its
// content and each issued file. Returns the four file contents in manifest order.
grundlage::Result<std::array<std::string, 4>> check_issue_files(
    const std::map<std::string, std::string>& folder, const Entry& entry);
// The same for an issue folder on disk; links, folders and files over their limit are refused.
grundlage::Result<std::array<std::string, 4>> check_issue_folder(const std::filesystem::path& folder,
                                                                 const Entry& entry);
// The same against the last entry of the log, as the site handover package checks its issue.
grundlage::Result<std::array<std::string, 4>> check_last_issue(
    const std::map<std::string, std::string>& folder, const std::vector<Entry>& log);

}  // namespace ortval::planbuch
