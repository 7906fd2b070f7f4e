#pragma once
// The `.oplan` project file: a SQLite database with one project row, one row per drawing item and a chain
// of revision rows sealed by SHA-256 digests. Opening, verifying, the digests and the one writer. The
// database library stays behind the opaque Connection.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/identitaet/entry.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"

namespace ortval::modellkern::speicher {

using identitaet::Revision;

inline constexpr std::uint32_t application_id = 1330662478;  // "OPLN"
inline constexpr std::uint32_t user_version = 2;
inline constexpr std::uint64_t max_file_bytes = 536870912;
inline constexpr std::uint64_t max_project_body = 134217728;
inline constexpr std::uint64_t max_object_body = 4096;
inline constexpr std::uint64_t max_body_total = 268435456;
inline constexpr std::uint64_t max_object_rows = 1000000;
inline constexpr std::uint64_t max_revision = 1000000;

inline constexpr const char* schema_sql[3] = {
    "CREATE TABLE project (id INTEGER PRIMARY KEY CHECK(id=1), body BLOB NOT NULL) STRICT",
    "CREATE TABLE objects (token TEXT PRIMARY KEY, storey INTEGER NOT NULL, local_id INTEGER NOT NULL, kind "
    "TEXT NOT NULL, host TEXT, body BLOB NOT NULL) WITHOUT ROWID, STRICT",
    "CREATE TABLE revisions (number INTEGER PRIMARY KEY, parent TEXT NOT NULL, content TEXT NOT NULL, digest "
    "TEXT NOT NULL, objects INTEGER NOT NULL, written INTEGER NOT NULL, removed INTEGER NOT NULL) STRICT"};

inline constexpr const char* text_conflict =
    "Revisionskonflikt. Die Projektdatei wurde inzwischen geändert. Bitte separat speichern oder den "
    "aktuellen Stand öffnen.";
inline constexpr const char* text_digest_mismatch =
    "Der Prüfwert der Projektdatei stimmt nicht. Bitte eine intakte Kopie öffnen.";
inline constexpr const char* text_project_row_missing = "Die Projektzeile fehlt in der Projektdatei.";
inline constexpr const char* text_cancelled = "Öffnen abgebrochen.";
inline constexpr const char* text_store_error = "Die lokale Projektdatei konnte nicht verarbeitet werden. ";

// One row of table objects. storey and local_id are unsigned 32-bit in the rows as in the model.
struct ObjectRow {
  std::uint32_t storey{}, local_id{};
  std::string kind;
  std::optional<std::string> host;
  std::string body;
  friend bool operator==(const ObjectRow&, const ObjectRow&) = default;
};
// The object rows by token, ordered by the token's bytes (the order of the content digest): one sorted
// array, so a load of many rows allocates and walks no tree nodes.
class ObjectRows {
 public:
  using value_type = std::pair<std::string, ObjectRow>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  ObjectRows() = default;
  // Rows in any order; the last of equal tokens stays, as assigning them one by one would leave it.
  explicit ObjectRows(std::vector<value_type> rows);
  ObjectRows(std::initializer_list<value_type> rows) : ObjectRows(std::vector<value_type>(rows)) {}

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  void reserve(std::size_t n) { rows_.reserve(n); }
  iterator begin() { return rows_.begin(); }
  iterator end() { return rows_.end(); }
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

  iterator find(std::string_view token);
  const_iterator find(std::string_view token) const;
  bool contains(std::string_view token) const { return find(token) != end(); }
  // Throws std::out_of_range for a token that is not there.
  ObjectRow& at(std::string_view token);
  const ObjectRow& at(std::string_view token) const;

  // Appending in token order costs no search; a row out of order is put in its place. A token already there
  // keeps its row (emplace) or gets the new one (insert_or_assign).
  std::pair<iterator, bool> emplace(std::string token, ObjectRow row);
  void insert_or_assign(std::string token, ObjectRow row);
  bool erase(std::string_view token);

  friend bool operator==(const ObjectRows&, const ObjectRows&) = default;

 private:
  iterator lower_bound(std::string_view token);
  std::vector<value_type> rows_;
};

struct StoreImage {
  std::string body;  // the project row
  ObjectRows rows;
  friend bool operator==(const StoreImage&, const StoreImage&) = default;
};

// The content digest as hashed up to the start of row `row` of the stored rows. A save that changes rows
// from some place on, and neither the body nor the number of rows, hashes again only from the last mark
// before the first changed row.
struct DigestMark {
  std::size_t row{};
  grundlage::hashing::Sha256 state;
};
using DigestMarks = std::vector<DigestMark>;
DigestMarks copy_digest_marks(const DigestMarks& marks);

struct VerifiedStore {
  StoreImage image;
  Revision revision;
  DigestMarks digest_marks{};  // of `image`, when its rows were read in token order
};

// An open connection to one project file, used by one thread only; closed when dropped.
class Connection {
 public:
  struct Impl;
  Connection();
  explicit Connection(std::unique_ptr<Impl> impl);
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  ~Connection();
  Impl& impl() const { return *impl_; }
  explicit operator bool() const { return impl_ != nullptr; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Size, last-write and creation time of a regular file, taken without following links.
struct FileStamp {
  std::uint64_t size{};
  std::int64_t write_time_ns{};
  std::optional<std::int64_t> birth_time_ns;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> read_file_stamp(const std::string& path);

// The digests of the stored state and of one revision row, 64 lowercase hexadecimal digits. With `marks`,
// the content digest leaves its marks there.
// With `gate`, each row is waited for; a failed gate gives an empty digest.
class RowGate;
std::string content_digest(const StoreImage& image, DigestMarks* marks = nullptr, RowGate* gate = nullptr);
// The content digest of an image that matches the one `marks` were taken on in body, row count and every
// row before `first_changed`; `marks` become those of the image.
std::string content_digest_from(const StoreImage& image, std::size_t first_changed, DigestMarks& marks);
std::string revision_digest(std::uint64_t number, std::string_view parent, std::string_view content,
                            std::uint64_t objects, std::uint64_t written, std::uint64_t removed);

grundlage::Result<std::uint64_t> check_project_file(const std::string& path, bool for_writing);
grundlage::Result<Connection> open_project_store(const std::string& path, bool for_writing);
grundlage::Result<void> check_store_schema(Connection& c);
// Runs inside the caller's transaction.
grundlage::Result<VerifiedStore> verify_project_store(Connection& c, const grundlage::CancelFlag& cancel);
grundlage::Result<Revision> read_revisions(Connection& c, std::uint64_t rows, std::string_view content);
grundlage::Result<std::int64_t> read_data_version(Connection& c);
grundlage::Result<void> cancel_requested(const grundlage::CancelFlag& cancel);
// "BEGIN DEFERRED", "COMMIT" and the like, reported as the store error.
grundlage::Result<void> execute_statement(Connection& c, const char* sql);

// The kept state of a loaded or saved file that the next save may build on instead of verifying again.
struct LoadedStore {
  std::string path;
  Connection connection;
  StoreImage stored;
  Revision revision;
  std::int64_t data_version{};
  FileStamp stamp;
  gebaeude::Items items;
  projekt::Book model;
  std::uint64_t encoded{}, verified{};
  bool incremental{};
  DigestMarks digest_marks{};  // of `stored`
};

struct WriteSummary {
  Revision revision;
  std::uint64_t objects{}, written{}, removed{};
  std::int64_t data_version{};
  std::uint64_t verified{};
  bool incremental{};
  DigestMarks digest_marks{};  // of the written image
};

// The one writer: one revision in one IMMEDIATE transaction, the stored state read back before the commit;
// any failure rolls back, so the file holds the old or the new revision.
// before_commit, when given, runs last before "COMMIT" (also when nothing changed); its failure rolls back.
// With `gate`, the image's rows are still being made: each is waited for before it is read, and a failed
// gate is the write's failure.
using BeforeCommit = std::function<grundlage::Result<void>()>;
grundlage::Result<WriteSummary> write_store_transaction(
    Connection& c, const std::string& path, const StoreImage& image, const std::optional<Revision>& base,
    const LoadedStore* loaded, const std::vector<std::string>* changed,
    const BeforeCommit& before_commit = {}, RowGate* gate = nullptr);

// A new project file: written and committed under a temporary name beside the target, then moved into
// place without replacing anything; the confirmed read-only connection when the moved file is provably the
// one written.
struct NewFile {
  WriteSummary summary;
  std::optional<FileStamp> stamp;
  Connection connection;  // empty unless confirmed
  std::int64_t data_version{};
};
grundlage::Result<NewFile> create_project_file(const std::string& target, const StoreImage& image,
                                               const BeforeCommit& before_commit = {},
                                               RowGate* gate = nullptr);
// Removes the temporary projects (with their journals) that killed first saves of this program left in the
// project's folder, once they stood unchanged for an hour and their writer has ended. Every save calls it.
void sweep_stale_project_temporaries(const std::string& project_path);

}  // namespace ortval::modellkern::speicher
