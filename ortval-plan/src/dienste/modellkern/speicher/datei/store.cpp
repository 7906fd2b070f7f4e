#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "Grundlage/hashing/sha256.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/row_gate.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/row_watcher.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/sqlite.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/token_order.hpp"

namespace ortval::modellkern::speicher {

std::vector<std::size_t> token_order(std::span<const std::string_view> tokens) {
  // Sorted by the first eight bytes of the token first (zero-padded, an order the bytes' order refines);
  // equal tokens keep the order given, and of them the last one stays.
  struct Key {
    std::uint64_t head;
    std::size_t at;
  };
  std::vector<Key> keys(tokens.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string_view t = tokens[i];
    std::uint64_t head = 0;
    for (std::size_t k = 0; k < 8; ++k)
      head = head << 8 | (k < t.size() ? std::uint64_t(static_cast<unsigned char>(t[k])) : 0);
    keys[i] = {head, i};
  }
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.head != b.head) return a.head < b.head;
    int c = tokens[a.at].compare(tokens[b.at]);
    return c < 0 || (c == 0 && a.at < b.at);
  });
  std::vector<std::size_t> order;
  order.reserve(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k)
    if (k + 1 == keys.size() || keys[k + 1].head != keys[k].head ||
        tokens[keys[k + 1].at] != tokens[keys[k].at])
      order.push_back(keys[k].at);
  return order;
}

ObjectRows::ObjectRows(std::vector<value_type> rows) : rows_(std::move(rows)) {
  auto by_token = [](const value_type& a, const value_type& b) { return a.first < b.first; };
  if (std::is_sorted(rows_.begin(), rows_.end(), by_token) &&
      std::adjacent_find(rows_.begin(), rows_.end(), [](const value_type& a, const value_type& b) {
        return a.first == b.first;
      }) == rows_.end())
    return;
  // Positions are sorted rather than the rows, which would be moved many times each.
  std::vector<std::string_view> tokens;
  tokens.reserve(rows_.size());
  for (const auto& row : rows_) tokens.push_back(row.first);
  std::vector<value_type> sorted;
  const auto order = token_order(tokens);
  sorted.reserve(order.size());
  for (std::size_t at : order) sorted.push_back(std::move(rows_[at]));
  rows_ = std::move(sorted);
}

ObjectRows::iterator ObjectRows::lower_bound(std::string_view token) {
  return std::lower_bound(rows_.begin(), rows_.end(), token, [](const value_type& v, std::string_view t) {
    return std::string_view(v.first) < t;
  });
}

ObjectRows::iterator ObjectRows::find(std::string_view token) {
  auto it = lower_bound(token);
  return it != rows_.end() && it->first == token ? it : rows_.end();
}

ObjectRows::const_iterator ObjectRows::find(std::string_view token) const {
  return const_cast<ObjectRows*>(this)->find(token);
}

ObjectRow& ObjectRows::at(std::string_view token) {
  auto it = find(token);
  if (it == rows_.end()) throw std::out_of_range("ObjectRows::at");
  return it->second;
}

const ObjectRow& ObjectRows::at(std::string_view token) const {
  return const_cast<ObjectRows*>(this)->at(token);
}

std::pair<ObjectRows::iterator, bool> ObjectRows::emplace(std::string token, ObjectRow row) {
  if (rows_.empty() || rows_.back().first < token) {
    rows_.emplace_back(std::move(token), std::move(row));
    return {rows_.end() - 1, true};
  }
  auto it = lower_bound(token);
  if (it != rows_.end() && it->first == token) return {it, false};
  return {rows_.emplace(it, std::move(token), std::move(row)), true};
}

void ObjectRows::insert_or_assign(std::string token, ObjectRow row) {
  auto [it, added] = emplace(std::move(token), ObjectRow{});
  it->second = std::move(row);
}

bool ObjectRows::erase(std::string_view token) {
  auto it = find(token);
  if (it == rows_.end()) return false;
  rows_.erase(it);
  return true;
}
namespace {

using grundlage::fail;
using grundlage::Result;

void put_u64(grundlage::hashing::Sha256& h, std::uint64_t v) {
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = char((v >> (8 * i)) & 0xff);
  h.update(std::string_view(b, 8));
}

const char* const select_revisions =
    "SELECT number,parent,content,digest,objects,written,removed FROM revisions ORDER BY number";

}  // namespace

Connection::Connection() = default;
Connection::Connection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

std::optional<FileStamp> read_file_stamp(const std::string& path) {
  auto info = plattform::file_info(path);
  if (!info || !info->regular) return std::nullopt;
  return FileStamp{info->size, info->write_time_ns, info->birth_time_ns};
}

ContentHasher::ContentHasher(std::string_view body, std::uint64_t rows) {
  buf_.reserve(1 << 20);
  spare_.reserve(1 << 20);
  buf_.append(std::string_view("ORTVAL.plan/2/content\0", 22));
  field(body);
  u64(rows);
}

ContentHasher::ContentHasher(const DigestMark& from) : hash_(from.state.copy()), next_row_(from.row) {
  buf_.reserve(1 << 20);
  spare_.reserve(1 << 20);
}

void ContentHasher::mark_rows(std::size_t row, DigestMarks& marks) {
  next_row_ = row;
  marks_ = &marks;
}

void ContentHasher::u64(std::uint64_t v) {
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = char((v >> (8 * i)) & 0xff);
  buf_.append(b, 8);
}

void ContentHasher::field(std::string_view bytes) {
  u64(bytes.size());
  // Fields go through one buffer: a hash update per field would cost more than the hashing itself.
  if (bytes.size() >= (1 << 16)) {
    settle();
    hash_.update(buf_);
    buf_.clear();
    hash_.update(bytes);
    return;
  }
  buf_.append(bytes);
  if (buf_.size() >= (1 << 20) - (1 << 17)) flush();
}

// A full buffer is hashed on a second thread while the next one fills; the hash sees the buffers in order
// because each flush first waits for the one before. A buffer that ends a row may leave a mark.
void ContentHasher::flush(bool row_end) {
  settle();
  std::swap(buf_, spare_);
  buf_.clear();
  hash_later(spare_, row_end && marks_);
}

void ContentHasher::hash_later(std::string_view bytes, bool mark) {
  auto run = [this, bytes, mark, row = next_row_] {
    hash_.update(bytes);
    if (mark) marks_->push_back({row, hash_.copy()});
  };
  try {
    pending_ = std::async(std::launch::async, run);
  } catch (const std::system_error&) {
    run();
  }
}

void ContentHasher::laid_out(std::string_view bytes) {
  settle();
  if (!buf_.empty()) {
    hash_.update(buf_);
    buf_.clear();
  }
  hash_later(bytes);
}

void ContentHasher::settle() {
  if (pending_.valid()) pending_.get();
}

ContentHasher::~ContentHasher() {
  settle();
}

void ContentHasher::row(std::string_view token, std::uint32_t storey, std::uint32_t local_id,
                        std::string_view kind, std::optional<std::string_view> host, std::string_view body) {
  std::string_view via = host ? *host : std::string_view();
  constexpr std::size_t large = 1 << 16;
  if (token.size() >= large || kind.size() >= large || via.size() >= large || body.size() >= large) {
    field(token);
    char b[8];
    for (int i = 0; i < 4; ++i) b[i] = char((storey >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; ++i) b[4 + i] = char((local_id >> (8 * i)) & 0xff);
    buf_.append(b, 8);
    field(kind);
    field(via);
    field(body);
    ++next_row_;
    return;
  }
  // A row of a load is written in one step: the appends of its nine pieces cost more than their bytes.
  std::size_t at = buf_.size();
  std::size_t n = 40 + token.size() + kind.size() + via.size() + body.size();
  buf_.resize_and_overwrite(at + n, [&](char* p, std::size_t) {
    char* o = p + at;
    auto put = [&](std::uint64_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) *o++ = char((v >> (8 * i)) & 0xff);
    };
    auto text = [&](std::string_view t) {
      put(t.size(), 8);
      if (!t.empty()) std::memcpy(o, t.data(), t.size());
      o += t.size();
    };
    text(token);
    put(storey, 4);
    put(local_id, 4);
    text(kind);
    text(via);
    text(body);
    return at + n;
  });
  ++next_row_;
  if (buf_.size() >= (1 << 20) - (1 << 17)) flush(true);
}

void ContentHasher::row(std::string_view token, const ObjectRow& r) {
  row(token,
      r.storey,
      r.local_id,
      r.kind,
      r.host ? std::optional<std::string_view>(*r.host) : std::nullopt,
      r.body);
}

std::string ContentHasher::finish() {
  settle();
  hash_.update(buf_);
  buf_.clear();
  return grundlage::hashing::to_hex(hash_.finish());
}

DigestMarks copy_digest_marks(const DigestMarks& marks) {
  DigestMarks out;
  out.reserve(marks.size());
  for (const DigestMark& m : marks) out.push_back({m.row, m.state.copy()});
  return out;
}

std::string content_digest(const StoreImage& image, DigestMarks* marks, RowGate* gate) {
  ContentHasher h(image.body, image.rows.size());
  if (marks) {
    marks->clear();
    h.mark_rows(0, *marks);
  }
  std::size_t at = 0;
  for (const auto& [token, row] : image.rows) {
    if (gate && !gate->wait(++at)) return {};
    h.row(token, row);
  }
  return h.finish();
}

std::string content_digest_from(const StoreImage& image, std::size_t first_changed, DigestMarks& marks) {
  auto after =
      std::upper_bound(marks.begin(), marks.end(), first_changed, [](std::size_t row, const DigestMark& m) {
        return row < m.row;
      });
  if (after == marks.begin() || (after - 1)->row > image.rows.size()) return content_digest(image, &marks);
  marks.erase(after, marks.end());
  const std::size_t from = marks.back().row;
  ContentHasher h(marks.back());
  h.mark_rows(from, marks);
  for (auto it = image.rows.begin() + std::ptrdiff_t(from); it != image.rows.end(); ++it)
    h.row(it->first, it->second);
  return h.finish();
}

std::string revision_digest(std::uint64_t number, std::string_view parent, std::string_view content,
                            std::uint64_t objects, std::uint64_t written, std::uint64_t removed) {
  grundlage::hashing::Sha256 h;
  h.update(std::string_view("ORTVAL.plan/2/revision\0", 23));
  put_u64(h, number);
  h.update(parent);
  h.update(content);
  put_u64(h, objects);
  put_u64(h, written);
  put_u64(h, removed);
  return grundlage::hashing::to_hex(h.finish());
}

Result<void> cancel_requested(const grundlage::CancelFlag& cancel) {
  if (cancel && cancel->cancelled.load(std::memory_order_acquire)) return fail(text_cancelled);
  return {};
}

Result<std::uint64_t> check_project_file(const std::string& path, bool for_writing) {
  auto info = plattform::file_info(path);
  if (!info) return fail(path + " · " + info.error());
  if (info->link || !info->regular || (for_writing && info->read_only))
    return fail("Die Datei ist schreibgeschützt oder kein reguläres Projekt. Bitte eine Kopie sichern.");
  if (info->size > max_file_bytes) return fail("Die Projektdatei ist größer als 512 MiB.");
  return info->size;
}

namespace {

// A save killed mid-transaction leaves a hot journal that only a writer can roll back; a reader would
// refuse the file although its last committed revision is intact. Rolls it back when the file allows.
void recover_hot_journal(const std::string& path, sqlite3* reader) {
  sqlite3_stmt* probe = nullptr;
  if (sqlite3_prepare_v2(reader, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr) == SQLITE_OK)
    sqlite3_step(probe);
  int code = sqlite3_extended_errcode(reader);
  sqlite3_finalize(probe);
  if (code != SQLITE_READONLY_ROLLBACK && code != SQLITE_READONLY_RECOVERY) return;
  if (!check_project_file(path, true)) return;
  sqlite3* writer = nullptr;
  if (open_store_database(path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, &writer) == SQLITE_OK) {
    sqlite3_busy_timeout(writer, 3000);
    sqlite3_exec(
        writer, "PRAGMA synchronous=EXTRA; SELECT count(*) FROM sqlite_schema;", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(writer);
}

}  // namespace

Result<Connection> open_project_store(const std::string& path, bool for_writing) {
  if (auto c = check_project_file(path, for_writing); !c) return std::unexpected(c.error());
  auto impl = std::make_unique<Connection::Impl>();
  int flags = (for_writing ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
  if (open_store_database(path.c_str(), flags, &impl->db) != SQLITE_OK) {
    if (!impl->db) return store_error_code(SQLITE_NOMEM);
    return store_error(impl->db);
  }
  if (sqlite3_busy_timeout(impl->db, 3000) != SQLITE_OK) return store_error(impl->db);
  if (auto e =
          exec(impl->db, "PRAGMA trusted_schema=OFF; PRAGMA temp_store=MEMORY; PRAGMA cell_size_check=ON;");
      !e)
    return std::unexpected(e.error());
  // The deletion of the rollback journal is the commit. Under EXTRA the folder is synced after it; under FULL
  // a power cut could bring the journal back, and the next open would roll the reported revision back.
  if (auto e = exec(impl->db, for_writing ? "PRAGMA synchronous=EXTRA;" : "PRAGMA query_only=ON;"); !e)
    return std::unexpected(e.error());
  if (!for_writing) recover_hot_journal(path, impl->db);
  return Connection(std::move(impl));
}

Result<void> execute_statement(Connection& c, const char* sql) {
  return exec(c.impl().db, sql);
}

namespace {

Result<std::uint32_t> pragma_u32(sqlite3* db, const char* sql) {
  auto s = Statement::prepare(db, sql);
  if (!s) return std::unexpected(s.error());
  int rc = s->step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? store_error_code(SQLITE_DONE) : store_error(db);
  auto v = s->column_u32(0);
  if (!v) return store_error_code(SQLITE_MISMATCH);
  return *v;
}

}  // namespace

Result<void> check_store_schema(Connection& c) {
  sqlite3* db = c.impl().db;
  auto app = pragma_u32(db, "PRAGMA application_id");
  if (!app) return std::unexpected(app.error());
  if (*app != application_id) return fail("Diese Datei ist kein ORTVAL.plan-Projekt.");
  auto ver = pragma_u32(db, "PRAGMA user_version");
  if (!ver) return std::unexpected(ver.error());
  if (*ver != user_version)
    return fail("Projektformat " + std::to_string(*ver) + " wird nicht unterstützt. Erwartet wird .oplan " +
                std::to_string(user_version) + ".");
  // The schema is read here first; a generic error then means a schema format this library does not know
  // in a header that claims to be ours: a damaged file.
  auto unreadable = [db] {
    int code = sqlite3_extended_errcode(db);
    return store_error(db, code == SQLITE_ERROR ? SQLITE_CORRUPT : code);
  };
  // Every entry is judged, the library's own names too: an entry written into the schema table by hand may
  // be a trigger named like one of the library's.
  auto s = Statement::prepare(db, "SELECT type,name,tbl_name,sql FROM sqlite_schema ORDER BY rowid");
  if (!s) return unreadable();
  constexpr std::string_view tables[] = {"project", "objects", "revisions"};
  static_assert(std::size(tables) == std::size(schema_sql));
  bool seen[std::size(tables)] = {};
  bool unexpected = false;
  for (std::size_t entries = 0;; ++entries) {
    int rc = s->step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return unreadable();
    // A store of ours has its three tables; a schema this long is not worth reading to the end.
    if (entries > 64) return fail("Das Projekt enthält unerwartete Tabellen oder Regeln.");
    auto type = s->column_text(0), name = s->column_text(1), table = s->column_text(2);
    auto known = name ? std::find(std::begin(tables), std::end(tables), *name) : std::end(tables);
    if (!type || *type != "table" || known == std::end(tables) || !table || *table != *name) {
      unexpected = true;
      continue;
    }
    auto at = std::size_t(known - std::begin(tables));
    auto sql = s->column_text(3);
    if (seen[at] || !sql || *sql != schema_sql[at])
      return fail("Das Schema der Projektdatei wurde verändert.");
    seen[at] = true;
  }
  for (bool t : seen)
    if (!t) return fail("Das Projektschema ist unvollständig.");
  if (unexpected) return fail("Das Projekt enthält unerwartete Tabellen oder Regeln.");
  return {};
}

Result<Revision> read_revisions(Connection& c, std::uint64_t rows, std::string_view content) {
  sqlite3* db = c.impl().db;
  auto s = Statement::prepare(db, select_revisions);
  if (!s) return std::unexpected(s.error());
  std::uint64_t prev_number = 0, prev_objects = 0;
  std::string prev_digest, prev_content;
  const char* broken = "Die Revisionsfolge der Datei ist beschädigt.";
  for (;;) {
    int rc = s->step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return store_error(db);
    auto number = s->column_u64(0);
    auto parent = s->column_text(1);
    auto cont = s->column_text(2);
    auto digest = s->column_text(3);
    auto objects = s->column_u64(4), written = s->column_u64(5), removed = s->column_u64(6);
    if (!number || !parent || !cont || !digest || !objects || !written || !removed)
      return store_error_code(SQLITE_MISMATCH);
    if (*number > max_revision || *number != prev_number + 1) return fail(broken);
    if (*parent != prev_digest) return fail(broken);
    if (*removed > prev_objects) return fail(broken);
    if (*written > *objects || *objects > max_object_rows) return fail(broken);
    std::uint64_t kept = prev_objects - *removed;
    if (*objects < kept || *objects - kept > *written) return fail(broken);
    if (cont->size() != 64) return fail(broken);
    if (revision_digest(*number, *parent, *cont, *objects, *written, *removed) != *digest)
      return fail(broken);
    prev_number = *number;
    prev_digest = std::move(*digest);
    prev_objects = *objects;
    prev_content = std::move(*cont);
  }
  if (prev_number == 0 || prev_objects != rows || prev_content != content) return fail(text_digest_mismatch);
  return Revision{prev_number, prev_digest};
}

namespace {

// The count of all object rows, checked against the limit: the first thing the rows are judged by.
Result<std::uint64_t> count_object_rows(sqlite3* db) {
  auto q = Statement::prepare(db, "SELECT count(*) FROM objects");
  if (!q) return std::unexpected(q.error());
  if (q->step() != SQLITE_ROW) return store_error(db);
  std::uint64_t count = q->column_u64(0).value_or(0);
  if (count > max_object_rows) return fail("Zu viele Objekte in der Projektdatei.");
  return count;
}

// The row count the newest revision states, which is the count of every intact file. The digest takes the
// count before the rows; a count taken with a pass of its own would read every page once more.
std::uint64_t stated_row_count(sqlite3* db) {
  auto q = Statement::prepare(db, "SELECT objects FROM revisions ORDER BY number DESC LIMIT 1");
  if (!q || q->step() != SQLITE_ROW) return 0;
  return std::min(q->column_u64(0).value_or(0), max_object_rows);
}

struct SealedRows {
  std::string digest;
  std::uint64_t count{};
  DigestMarks marks{};  // of the kept rows, when they came in token order
};

// Every object row in token order, checked and sealed into the content digest; kept in `keep` when given.
// The rows are sealed under `count` as they come; where the scan finds another number of rows (a damaged
// file, unless `exact`), the digest is taken again under the number found. A failing scan is judged by the
// count of all rows first, as if it had been taken before: a count the database cannot take, or too many
// rows, is the message.
Result<SealedRows> read_object_rows(sqlite3* db, std::string_view body, std::uint64_t count, bool exact,
                                    ObjectRows* keep, const grundlage::CancelFlag& cancel,
                                    RowWatcher* watcher = nullptr) {
  auto counted_first = [db](std::unexpected<grundlage::Message> e) -> std::unexpected<grundlage::Message> {
    if (auto n = count_object_rows(db); !n) return std::unexpected(n.error());
    return e;
  };
  // The scan sees every row and counts them; rows outside the limits are skipped.
  auto q = Statement::prepare(db, "SELECT token,storey,local_id,kind,host,body FROM objects");
  if (!q) return counted_first(std::unexpected(q.error()));
  sqlite3_stmt* st = q->get();
  // The limits, as the database's length() counts: bytes of a blob; characters of a text before its first
  // NUL, a byte from 0xC0 up with the continuation bytes after it as one. Rows of the declared column types
  // are judged here; any other row by the same expression in the database.
  auto characters = [](const unsigned char* z, std::size_t n) {
    std::size_t count = 0;
    const unsigned char* e = z + n;
    while (z < e && *z) {
      if (*z++ >= 0xc0)
        while (z < e && (*z & 0xc0) == 0x80) ++z;
      ++count;
    }
    return count;
  };
  // A text column of the row, read once; none when the library gives no text.
  auto text_of = [&](int i) -> std::optional<std::string_view> {
    auto z = sqlite3_column_text(st, i);
    if (!z) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(z), std::size_t(sqlite3_column_bytes(st, i)));
  };
  auto within = [&](std::optional<std::string_view> t, std::size_t least, std::size_t most) {
    if (!t) return false;
    std::size_t n = characters(reinterpret_cast<const unsigned char*>(t->data()), t->size());
    return n >= least && n <= most;
  };
  // A row of other column types is judged by the database's own length().
  std::optional<Statement> limits;
  auto within_limits = [&]() -> std::optional<bool> {
    if (!limits) {
      auto l = Statement::prepare(db,
                                  "SELECT length(?1) BETWEEN 1 AND ?5 AND length(?2) BETWEEN 1 AND 64 AND "
                                  "length(?3)<=32 AND (?4 IS NULL OR length(?4) BETWEEN 1 AND 64)");
      if (!l) return std::nullopt;
      limits.emplace(std::move(*l));
    }
    sqlite3_stmt* ls = limits->get();
    sqlite3_reset(ls);
    if (sqlite3_bind_value(ls, 1, sqlite3_column_value(st, 5)) != SQLITE_OK ||
        sqlite3_bind_value(ls, 2, sqlite3_column_value(st, 0)) != SQLITE_OK ||
        sqlite3_bind_value(ls, 3, sqlite3_column_value(st, 3)) != SQLITE_OK ||
        sqlite3_bind_value(ls, 4, sqlite3_column_value(st, 4)) != SQLITE_OK ||
        !limits->bind_int(5, std::int64_t(max_object_body)) || sqlite3_step(ls) != SQLITE_ROW)
      return std::nullopt;
    return sqlite3_column_int(ls, 0) != 0;  // NULL is outside as well
  };
  ContentHasher hasher(body, count);
  DigestMarks marks;
  std::uint64_t taken = 0, all = 0, total = body.size();
  const char* ambiguous = "Die Objektablage ist zu groß oder nicht eindeutig.";
  std::string previous;
  bool in_order = true;
  // Rows come in token order and are appended; tokens seen once the order broke are kept in a hash set, so
  // a duplicate is refused where it appears and a scrambled file costs no quadratic search.
  std::vector<ObjectRows::value_type> kept;
  if (!keep) watcher = nullptr;
  // Without kept rows a watcher gets blocks that own their bytes, and the rows are kept only should the
  // order break; otherwise it is shown the kept rows in place while they neither move nor come out of
  // order, and is stopped before a row beyond the reserved count would move them.
  bool owned = watcher && !watcher->keeps_rows();
  if (keep && !owned) {
    kept.reserve(std::size_t(count));
    hasher.mark_rows(0, marks);
  }
  constexpr std::size_t run = 16384;
  std::size_t shown = 0;
  // Blocks handed back are filled again, so their pieces are not asked of the system for every block.
  RowBlock block;
  if (owned) block = watcher->spare();
  std::size_t pieces = 0;
  char *free_at = nullptr, *free_end = nullptr;
  // A block's own bytes are the rows as the digest lays them out, so each row is copied once: the rows of
  // a piece are hashed on the hasher's thread once the piece is full, and all of the block's before the
  // block is handed on.
  const char* unhashed = nullptr;
  auto hash_unhashed = [&] {
    if (unhashed && unhashed != free_at)
      hasher.laid_out(std::string_view(unhashed, std::size_t(free_at - unhashed)));
    unhashed = free_at;
  };
  struct Settle {
    ContentHasher& h;
    ~Settle() { h.settle(); }  // before the block's bytes go
  };
  auto put_row = [&](std::string_view token,
                     std::uint32_t storey,
                     std::uint32_t local_id,
                     std::string_view kind,
                     std::optional<std::string_view>
                         host,
                     std::string_view row_body) {
    std::string_view via = host ? *host : std::string_view();
    std::size_t n = 40 + token.size() + kind.size() + via.size() + row_body.size();
    if (std::size_t(free_end - free_at) < n) {
      hash_unhashed();
      if (n > row_bytes_piece) {
        free_at = block.oversize.emplace_back(std::make_unique_for_overwrite<char[]>(n)).get();
      } else {
        if (pieces == block.bytes.size())
          block.bytes.push_back(std::make_unique_for_overwrite<char[]>(row_bytes_piece));
        free_at = block.bytes[pieces++].get();
      }
      free_end = free_at + std::max(n, row_bytes_piece);
      unhashed = free_at;
    }
    char* o = free_at;
    auto number = [&](std::uint64_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) *o++ = char((v >> (8 * i)) & 0xff);
    };
    auto text = [&](std::string_view t) {
      number(t.size(), 8);
      if (!t.empty()) std::memcpy(o, t.data(), t.size());
      std::string_view out(o, t.size());
      o += t.size();
      return out;
    };
    RowRef r;
    r.token = text(token);
    number(storey, 4);
    number(local_id, 4);
    r.storey = storey;
    r.local_id = local_id;
    r.kind = text(kind);
    std::string_view v = text(via);
    if (host) r.host = v;
    r.body = text(row_body);
    free_at = o;
    return r;
  };
  auto show = [&] {
    if (owned) {
      hash_unhashed();
      hasher.settle();
      unhashed = nullptr;
    }
    if (!owned) {
      block.rows.reserve(kept.size() - shown);
      for (std::size_t i = shown; i < kept.size(); ++i) block.rows.push_back(row_ref(kept[i]));
      shown = kept.size();
    }
    watcher->rows(std::move(block));
    block = owned ? watcher->spare() : RowBlock{};
    pieces = 0;
    free_at = free_end = nullptr;
  };
  auto unwatch = [&](bool complete) {
    if (!watcher) return;
    if (complete && (owned ? !block.rows.empty() : shown < kept.size())) show();
    watcher->stop(complete);
    watcher = nullptr;
  };
  struct Unwatch {
    decltype(unwatch)& fn;
    ~Unwatch() { fn(false); }
  } unwatch_on_exit{unwatch};
  Settle settle_on_exit{hasher};
  std::unordered_set<std::string> seen;
  for (;;) {
    if (taken % 1024 == 0)
      if (auto r = cancel_requested(cancel); !r) return counted_first(std::unexpected(r.error()));
    int rc = q->step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return counted_first(store_error(db));
    if (++all > max_object_rows) return counted_first(fail(ambiguous));
    // Each column is read once: its type, then its bytes. Rows outside the limits are incomplete and
    // skipped; a row within them whose columns have other types is a mismatch.
    const int host_type = sqlite3_column_type(st, 4);
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 3) != SQLITE_TEXT ||
        (host_type != SQLITE_TEXT && host_type != SQLITE_NULL) || sqlite3_column_type(st, 5) != SQLITE_BLOB) {
      auto in = within_limits();
      if (!in) return counted_first(store_error(db));
      if (!*in) continue;
      return counted_first(store_error_code(SQLITE_MISMATCH));
    }
    auto blob = static_cast<const char*>(sqlite3_column_blob(st, 5));
    std::string_view row_body(blob ? blob : "", std::size_t(sqlite3_column_bytes(st, 5)));
    auto token = text_of(0), kind = text_of(3);
    std::optional<std::string_view> host;
    if (host_type == SQLITE_TEXT) {
      host = text_of(4);
      if (!within(host, 1, 64)) continue;
    }
    if (row_body.empty() || row_body.size() > max_object_body || !within(token, 1, 64) ||
        !within(kind, 0, 32))
      continue;
    auto storey = q->column_u32(1), local_id = q->column_u32(2);
    if (!storey || !local_id) return counted_first(store_error_code(SQLITE_MISMATCH));
    total += row_body.size();
    if (total > max_body_total) return counted_first(fail(ambiguous));
    // The primary key scan yields the tokens in ascending byte order, the order of the digest, so rows are
    // sealed as they come; should a scan ever come out of order, the digest is taken from the sorted rows.
    if (taken > 0 && in_order) {
      int order = token->compare(previous);
      if (order == 0) return counted_first(fail(ambiguous));
      if (order < 0) {
        if (!keep) {
          ObjectRows sorted;
          return read_object_rows(db, body, count, exact, &sorted, cancel);
        }
        if (owned) {
          unwatch(false);
          return read_object_rows(db, body, count, exact, keep, cancel);
        }
        in_order = false;
        unwatch(false);
        seen.reserve(kept.size() * 2);
        for (const auto& [t, row] : kept) seen.insert(t);
      }
    }
    if (owned) {
      // In order here: a row out of order has ended this scan above.
      previous.assign(*token);
      block.rows.push_back(put_row(*token, *storey, *local_id, *kind, host, row_body));
      if (block.rows.size() == run) show();
      ++taken;
      continue;
    }
    if (in_order) {
      previous.assign(*token);
      hasher.row(*token, *storey, *local_id, *kind, host, row_body);
    }
    if (watcher) {
      if (kept.size() == kept.capacity())
        unwatch(false);
      else if (kept.size() - shown == run)
        show();
    }
    if (keep) {
      kept.emplace_back(std::string(*token),
                        ObjectRow{*storey,
                                  *local_id,
                                  std::string(*kind),
                                  host ? std::optional<std::string>(std::string(*host)) : std::nullopt,
                                  std::string(row_body)});
      if (!in_order && !seen.insert(kept.back().first).second) return counted_first(fail(ambiguous));
    }
    ++taken;
  }
  if (taken < all) return fail("Eine Objektzeile ist unvollständig oder zu groß.");
  unwatch(true);
  if (keep) *keep = ObjectRows(std::move(kept));
  if (all != count) {
    // The kept rows are sealed again; without them the rows are read once more under their number.
    if (!keep || owned) {
      if (exact) return fail(text_digest_mismatch);  // a second scan of one state found other rows
      return read_object_rows(db, body, all, true, nullptr, cancel);
    }
    in_order = false;
  }
  if (!in_order) {
    ContentHasher sorted(body, all);
    for (const auto& [token, row] : *keep) sorted.row(token, row);
    return SealedRows{sorted.finish(), all};
  }
  std::string digest = hasher.finish();
  return SealedRows{std::move(digest), all, std::move(marks)};
}

// Why the project row did not come: missing altogether, or there with an empty or oversized body.
grundlage::Message project_row_absent(sqlite3* db) {
  auto q = Statement::prepare(db, "SELECT count(*) FROM project");
  if (!q) return q.error();
  if (q->step() != SQLITE_ROW) return store_error(db).error();
  if (q->column_u64(0) == 0) return grundlage::Message{text_project_row_missing};
  return store_error_code(SQLITE_DONE).error();
}

Result<void> quick_check(sqlite3* db) {
  auto q = Statement::prepare(db, "PRAGMA quick_check(1)");
  if (!q) return std::unexpected(q.error());
  int rc = q->step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? store_error_code(SQLITE_DONE) : store_error(db);
  auto t = q->column_text(0);
  if (!t || *t != "ok") return fail("Die Datenbankstruktur ist beschädigt.");
  return {};
}

// The structure check reads every page of the file, as the row scan does after it. On a reading connection
// it runs beside the scan on a second connection, which takes its read lock while the first one still holds
// its own: no writer can commit in between, so both read the same state. Where that lock is not granted at
// once (a writer waits for the readers to leave) or no thread starts, the check runs first, as a writer's
// connection always does.
class StructureCheck {
 public:
  explicit StructureCheck(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1 && open_second(db)) {
      try {
        worker_ = std::thread([this] { result_ = quick_check(second_); });
        return;
      } catch (const std::system_error&) {
        close_second();
      }
    }
    result_ = quick_check(db);
  }
  StructureCheck(const StructureCheck&) = delete;
  StructureCheck& operator=(const StructureCheck&) = delete;
  ~StructureCheck() {
    if (worker_.joinable()) {
      sqlite3_interrupt(second_);
      worker_.join();
    }
    close_second();
  }

  // A failure known without waiting: the check ran first and failed.
  bool failed_early() const { return !worker_.joinable() && !result_; }
  Result<void> result() {
    if (worker_.joinable()) worker_.join();
    close_second();
    return result_;
  }

 private:
  bool open_second(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file) return false;
    if (open_store_database(file, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &second_) != SQLITE_OK ||
        !exec(second_,
              "PRAGMA trusted_schema=OFF; PRAGMA cell_size_check=ON; PRAGMA query_only=ON; BEGIN DEFERRED; "
              "SELECT count(*) FROM sqlite_schema;")) {
      close_second();
      return false;
    }
    return true;
  }
  void close_second() {
    sqlite3_close_v2(second_);
    second_ = nullptr;
  }

  sqlite3* second_ = nullptr;
  std::thread worker_;
  Result<void> result_;
};

// The checks of verify_project_store before the object rows, after schema and structure: the project body,
// and the row count the rows are sealed under until the scan has counted them.
Result<std::uint64_t> verify_store_head(Connection& c, std::string& body) {
  sqlite3* db = c.impl().db;
  auto q = Statement::prepare(db, "SELECT body FROM project WHERE id=1 AND length(body) BETWEEN 1 AND ?1");
  if (!q) return std::unexpected(q.error());
  if (!q->bind_int(1, std::int64_t(max_project_body))) return store_error(db);
  int rc = q->step();
  if (rc == SQLITE_DONE) return std::unexpected(project_row_absent(db));
  if (rc != SQLITE_ROW) return store_error(db);
  auto b = q->column_blob(0);
  if (!b) return store_error_code(SQLITE_MISMATCH);
  body = std::move(*b);
  return stated_row_count(db);
}

// Schema, structure, project body, row count, object rows and revisions, in the order their messages take:
// a damaged structure is reported before anything the rows say, unless the reading was cancelled.
template <class T, class Rest>
Result<T> verify_in_order(Connection& c, const grundlage::CancelFlag& cancel, Rest rest) {
  if (auto r = cancel_requested(cancel); !r) return std::unexpected(r.error());
  if (auto r = check_store_schema(c); !r) return std::unexpected(r.error());
  StructureCheck structure(c.impl().db);
  if (structure.failed_early()) return std::unexpected(structure.result().error());
  Result<T> out = rest();
  if (!out && cancel && cancel->cancelled.load(std::memory_order_acquire)) return out;
  if (auto s = structure.result(); !s) return std::unexpected(s.error());
  return out;
}

}  // namespace

Result<Revision> verify_project_store_sealed(Connection& c) {
  return verify_in_order<Revision>(c, nullptr, [&]() -> Result<Revision> {
    std::string body;
    auto count = verify_store_head(c, body);
    if (!count) return std::unexpected(count.error());
    auto sealed = read_object_rows(c.impl().db, body, *count, false, nullptr, nullptr);
    if (!sealed) return std::unexpected(sealed.error());
    return read_revisions(c, sealed->count, sealed->digest);
  });
}

namespace {

Result<VerifiedStore> verify_rows_kept(Connection& c, const grundlage::CancelFlag& cancel,
                                       RowWatcher* watcher) {
  return verify_in_order<VerifiedStore>(c, cancel, [&]() -> Result<VerifiedStore> {
    VerifiedStore out;
    auto count = verify_store_head(c, out.image.body);
    if (!count) return std::unexpected(count.error());
    if (watcher) watcher->begin(out.image.body);
    auto sealed =
        read_object_rows(c.impl().db, out.image.body, *count, false, &out.image.rows, cancel, watcher);
    if (!sealed) return std::unexpected(sealed.error());
    auto rev = read_revisions(c, sealed->count, sealed->digest);
    if (!rev) return std::unexpected(rev.error());
    out.revision = std::move(*rev);
    out.digest_marks = std::move(sealed->marks);
    return out;
  });
}

}  // namespace

Result<VerifiedStore> verify_project_store(Connection& c, const grundlage::CancelFlag& cancel) {
  return verify_rows_kept(c, cancel, nullptr);
}

Result<VerifiedStore> verify_project_store(Connection& c, const grundlage::CancelFlag& cancel,
                                           RowWatcher& watcher) {
  return verify_rows_kept(c, cancel, &watcher);
}

Result<std::int64_t> read_data_version(Connection& c) {
  sqlite3* db = c.impl().db;
  auto q = Statement::prepare(db, "PRAGMA data_version");
  if (!q) return std::unexpected(q.error());
  int rc = q->step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? store_error_code(SQLITE_DONE) : store_error(db);
  return sqlite3_column_int64(q->get(), 0);
}

}  // namespace ortval::modellkern::speicher
