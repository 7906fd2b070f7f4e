#pragma once
// Private to the store: the thin wrapper over the database library.
#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/message.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/store.hpp"

namespace ortval::modellkern::speicher {

struct Connection::Impl {
  sqlite3* db = nullptr;
  ~Impl() { sqlite3_close_v2(db); }
};

// The German sentence of a result code, classified by its primary code; where the library failed in a
// system call, that call's errno says more (a missing file and a refused one both open as CANTOPEN).
// Empty for codes without one.
inline std::string_view store_error_sentence(int code, int system_error) {
  using grundlage::system_error_sentence;
  // The journal cannot be created beside the file: the folder refuses, not the file.
  if (code == SQLITE_READONLY_DIRECTORY) return system_error_sentence(EACCES, grundlage::PathKind::folder);
  switch (code & 0xff) {
    case SQLITE_CANTOPEN:
      if (auto s = system_error_sentence(system_error); !s.empty()) return s;
      return "Die Datei konnte nicht geöffnet werden.";
    case SQLITE_IOERR:
      if (auto s = system_error_sentence(system_error); !s.empty()) return s;
      return system_error_sentence(EIO);
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return system_error_sentence(EACCES);
    case SQLITE_FULL:
      return system_error_sentence(ENOSPC);
    case SQLITE_NOMEM:
      return system_error_sentence(ENOMEM);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return system_error_sentence(EBUSY);
    case SQLITE_NOTADB:
      return "Die Datei ist keine Projektdatei.";
    case SQLITE_CORRUPT:
    case SQLITE_MISMATCH:  // a stored value of the wrong type
    case SQLITE_DONE:      // an expected row is missing
      return "Die Projektdatei ist beschädigt.";
    default:
      return {};
  }
}

// The German sentence of a code; a code without one is named by its number. The library's own text is English
// and never shown.
inline std::string store_error_text(int code, int system_error) {
  if (auto sentence = store_error_sentence(code, system_error); !sentence.empty())
    return std::string(sentence);
  return "Fehlercode " + std::to_string(code) + " der Projektdatenbank.";
}

// text_store_error and the German sentence of the code.
inline std::unexpected<grundlage::Message> store_error(sqlite3* db, int code) {
  return grundlage::fail(std::string(text_store_error) + store_error_text(code, sqlite3_system_errno(db)));
}
inline std::unexpected<grundlage::Message> store_error(sqlite3* db) {
  return store_error(db, sqlite3_extended_errcode(db));
}
inline std::unexpected<grundlage::Message> store_error_code(int code) {
  return grundlage::fail(std::string(text_store_error) + store_error_text(code, 0));
}

// One prepared statement with numbered parameters; finalized when dropped.
class Statement {
 public:
  static grundlage::Result<Statement> prepare(sqlite3* db, const char* sql) {
    Statement s;
    s.db_ = db;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.stmt_, nullptr) != SQLITE_OK)
      return store_error(db);
    return s;
  }
  Statement() = default;
  Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) { o.stmt_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept {
    std::swap(db_, o.db_);
    std::swap(stmt_, o.stmt_);
    return *this;
  }
  ~Statement() { sqlite3_finalize(stmt_); }

  bool bind_text(int i, std::string_view v) {
    return sqlite3_bind_text64(stmt_, i, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
  }
  bool bind_blob(int i, std::string_view v) {
    // A zero-length blob must stay a blob, not NULL.
    if (v.empty()) return sqlite3_bind_zeroblob(stmt_, i, 0) == SQLITE_OK;
    return sqlite3_bind_blob64(stmt_, i, v.data(), v.size(), SQLITE_STATIC) == SQLITE_OK;
  }
  bool bind_int(int i, std::int64_t v) { return sqlite3_bind_int64(stmt_, i, v) == SQLITE_OK; }
  bool bind_null(int i) { return sqlite3_bind_null(stmt_, i) == SQLITE_OK; }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(stmt_); }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  sqlite3_stmt* get() const { return stmt_; }

  std::optional<std::uint64_t> column_u64(int i) const {
    if (sqlite3_column_type(stmt_, i) != SQLITE_INTEGER) return std::nullopt;
    auto v = sqlite3_column_int64(stmt_, i);
    if (v < 0) return std::nullopt;
    return std::uint64_t(v);
  }
  std::optional<std::uint32_t> column_u32(int i) const {
    auto v = column_u64(i);
    if (!v || *v > UINT32_MAX) return std::nullopt;
    return std::uint32_t(*v);
  }
  std::optional<std::string> column_text(int i) const {
    if (sqlite3_column_type(stmt_, i) != SQLITE_TEXT) return std::nullopt;
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return std::string(p, std::size_t(sqlite3_column_bytes(stmt_, i)));
  }
  std::optional<std::string> column_blob(int i) const {
    if (sqlite3_column_type(stmt_, i) != SQLITE_BLOB) return std::nullopt;
    auto p = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
    return std::string(p ? p : "", std::size_t(sqlite3_column_bytes(stmt_, i)));
  }
  bool column_null(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

inline grundlage::Result<void> exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return store_error(db);
  return {};
}

// Every connection to a project file is opened here. A crafted file may carry triggers or views that the
// store's own statements would fire or read before its schema is judged, so both are off, and defensive
// mode keeps a connection from rewriting the schema. The result code of the open or of the first refused
// setting; *db is set whenever the library made a handle.
inline int open_store_database(const char* path, int flags, sqlite3** db) {
  if (int rc = sqlite3_open_v2(path, db, flags, nullptr); rc != SQLITE_OK) return rc;
  const std::pair<int, int> settings[] = {{SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
                                          {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
                                          {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                                          {SQLITE_DBCONFIG_DEFENSIVE, 1}};
  for (auto [op, on] : settings) {
    int now = -1;
    if (sqlite3_db_config(*db, op, on, &now) != SQLITE_OK || now != on) return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

// The content digest fed row by row in token order, so a reader can seal rows as it takes them.
class ContentHasher {
 public:
  ContentHasher(std::string_view body, std::uint64_t rows);
  // Going on from a mark: the rows from the mark's row on are fed next.
  explicit ContentHasher(const DigestMark& from);
  // From here on each full buffer that ends a row leaves a mark in `marks`; `row` is the index of the
  // next row fed.
  void mark_rows(std::size_t row, DigestMarks& marks);
  void row(std::string_view token, const ObjectRow& row);
  void row(std::string_view token, std::uint32_t storey, std::uint32_t local_id, std::string_view kind,
           std::optional<std::string_view> host, std::string_view body);
  // Rows already laid out as row() lays them out, hashed on the second thread after everything fed before;
  // the bytes must stay in place until settle() has returned.
  void laid_out(std::string_view bytes);
  // Waits until everything fed so far is hashed.
  void settle();
  std::string finish();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;
  ~ContentHasher();

 private:
  void u64(std::uint64_t v);
  void field(std::string_view bytes);
  void flush(bool row_end = false);
  void hash_later(std::string_view bytes, bool mark = false);
  grundlage::hashing::Sha256 hash_;
  std::string buf_, spare_;  // filled here; being hashed on the second thread
  std::future<void> pending_;
  DigestMarks* marks_ = nullptr;
  std::size_t next_row_{};
};

// verify_project_store without keeping the rows: the read-back of a write that trusts nothing it holds.
grundlage::Result<Revision> verify_project_store_sealed(Connection& c);

// Rolls an open transaction back unless it was committed.
struct RollbackGuard {
  sqlite3* db;
  ~RollbackGuard() {
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
};

}  // namespace ortval::modellkern::speicher
