/*
 * Writes one image of a project as a new revision into its SQLite file, or builds a new file under
 * a temporary name and moves it into place. A write settles first what the file holds now, taken
 * from a kept state or read and verified, then works out the differing rows, stores them, adds the
 * revision row and reads the result back before the commit. The steps share one open transaction,
 * so the helpers that take a connection see its uncommitted rows. Creating a file runs the same
 * write without a base revision, closes the connection, and then moves and reopens the file.
 */
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "Plattform/dateisystem/reste.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/beside.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/row_gate.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/sqlite.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/write_steps.hpp"

namespace ortval::modellkern::speicher {
namespace {

using grundlage::fail;
using grundlage::Result;

// stored_row reads these columns by position, 0 for storey to 4 for body, so their order is fixed.
const char* const select_object = "SELECT storey,local_id,kind,host,body FROM objects WHERE token=?1";

// The row under `token` as stored in the open transaction, or none.
Result<std::optional<ObjectRow>> stored_row(sqlite3* db, Statement& q, const std::string& token) {
  // One prepared statement serves a whole run of tokens; it has to be reset before it can be bound
  // again.
  q.reset();
  if (!q.bind_text(1, token)) return store_error(db);
  int rc = q.step();
  // An absent row is a successful result holding nothing. The read-back needs both answers:
  // written tokens must be there, removed ones must not.
  if (rc == SQLITE_DONE) return std::optional<ObjectRow>{};
  if (rc != SQLITE_ROW) return store_error(db);
  auto storey = q.column_u32(0), local = q.column_u32(1);
  auto kind = q.column_text(2);
  auto body = q.column_blob(4);
  std::optional<std::string> host;
  // NULL means the row has no host; a host that is present but cannot be read as text is an error,
  // not a missing host.
  if (!q.column_null(3)) {
    host = q.column_text(3);
    if (!host) return store_error_code(SQLITE_MISMATCH);
  }
  if (!storey || !local || !kind || !body) return store_error_code(SQLITE_MISMATCH);
  return std::optional<ObjectRow>(
      ObjectRow{*storey, *local, std::move(*kind), std::move(host), std::move(*body)});
}

// A written row of the image, token and row.
using RowRef = const ObjectRows::value_type*;

// Reads back what an incremental write touched, inside its transaction: the project row if it was
// written, the written and removed tokens, the row count and the revision. Untouched rows are not
// read, which is why the write takes this way only when the kept state still matches the file.
Result<void> read_project_rows(Connection& c, const StoreImage& image, const StoreImage& stored,
                               bool project_written, const Revision& next, const std::string& content,
                               const std::vector<RowRef>& written, const std::vector<std::string>& removed) {
  sqlite3* db = c.impl().db;
  if (project_written) {
    auto q = Statement::prepare(db, "SELECT body FROM project WHERE id=1");
    if (!q) return std::unexpected(q.error());
    int rc = q->step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return store_error(db);
    // A missing project row leaves body empty and so ends in the same mismatch as a differing
    // body.
    auto body = rc == SQLITE_ROW ? q->column_blob(0) : std::nullopt;
    if (!body || *body != image.body) return fail(text_digest_mismatch);
  }
  auto q = Statement::prepare(db, select_object);
  if (!q) return std::unexpected(q.error());
  std::uint64_t added = 0;
  for (RowRef ref : written) {
    auto row = stored_row(db, *q, ref->first);
    if (!row) return std::unexpected(row.error());
    if (!*row || **row != ref->second) return fail(text_digest_mismatch);
    // Counts the written rows that are new rather than replaced, for the balance of row counts
    // below.
    if (!stored.rows.contains(ref->first)) ++added;
  }
  for (const auto& token : removed) {
    auto row = stored_row(db, *q, token);
    if (!row) return std::unexpected(row.error());
    if (*row) return fail(text_digest_mismatch);
  }
  // With 10 stored rows, 2 removed and 3 written of which 1 is new, the image must hold 9: 9 + 2
  // == 10 + 1. Adding on both sides avoids an unsigned subtraction.
  if (image.rows.size() + removed.size() != stored.rows.size() + added) return fail(text_digest_mismatch);
  auto rev = read_revisions(c, image.rows.size(), content);
  if (!rev) return std::unexpected(rev.error());
  if (*rev != next) return fail(text_digest_mismatch);
  return {};
}

// Lets the digest and its marks come back as one value from take_digest, whether it ran beside the
// inserts or in line.
struct DigestTaken {
  std::string content;
  DigestMarks marks;
};

// Decides whether the kept state may stand in for a full verification: same path and revision,
// same file stamp, same data version, and the same last revision in the file. A check that cannot
// be read counts as false, so the write falls back to verifying instead of failing.
bool trusted(const LoadedStore& loaded, const std::string& path, const Revision& base, Connection& c) {
  if (std::filesystem::path(loaded.path) != std::filesystem::path(path) || loaded.revision != base)
    return false;
  auto stamp = read_file_stamp(path);
  if (!stamp || *stamp != loaded.stamp) return false;
  // SQLite's data version is comparable only between reads on one connection, so it is asked of
  // the kept connection and not of c.
  auto dv = read_data_version(const_cast<Connection&>(loaded.connection));
  if (!dv || *dv != loaded.data_version) return false;
  auto last = last_revision(c);
  return last && *last == base;
}

}  // namespace

// Reads the row with the highest number without checking the chain or the content behind it. A
// file with no revision row is an error here, not revision 0.
Result<Revision> last_revision(Connection& c) {
  sqlite3* db = c.impl().db;
  auto q = Statement::prepare(db, "SELECT number,digest FROM revisions ORDER BY number DESC LIMIT 1");
  if (!q) return std::unexpected(q.error());
  int rc = q->step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? store_error_code(SQLITE_DONE) : store_error(db);
  auto n = q->column_u64(0);
  auto d = q->column_text(1);
  if (!n || !d) return store_error_code(SQLITE_MISMATCH);
  return Revision{*n, *d};
}

// The number is the table's primary key, so a number already taken makes the step fail instead of
// replacing a sealed row. Gives the count of rows changed.
Result<std::int64_t> insert_revision(Connection& c, std::uint64_t number, std::string_view parent,
                                     std::string_view content, std::string_view digest, std::uint64_t objects,
                                     std::uint64_t written, std::uint64_t removed) {
  sqlite3* db = c.impl().db;
  auto q = Statement::prepare(db,
                              "INSERT INTO revisions(number,parent,content,digest,objects,written,removed) "
                              "VALUES(?1,?2,?3,?4,?5,?6,?7)");
  if (!q) return std::unexpected(q.error());
  bool ok = q->bind_int(1, std::int64_t(number)) && q->bind_text(2, parent) && q->bind_text(3, content) &&
            q->bind_text(4, digest) && q->bind_int(5, std::int64_t(objects)) &&
            q->bind_int(6, std::int64_t(written)) && q->bind_int(7, std::int64_t(removed));
  if (!ok) return store_error(db);
  if (q->step() != SQLITE_DONE) return store_error(db);
  return sqlite3_changes64(db);
}

// The size in bytes of the database as the open transaction leaves it, so growth is known before
// the commit. For example, 131072 pages of 4096 bytes give 536870912, which is max_file_bytes and
// still passes the caller's check.
Result<std::uint64_t> check_store_size(Connection& c) {
  sqlite3* db = c.impl().db;
  auto q = Statement::prepare(db, "SELECT page_size*page_count FROM pragma_page_size(),pragma_page_count()");
  if (!q) return std::unexpected(q.error());
  if (q->step() != SQLITE_ROW) return store_error(db);
  auto v = q->column_u64(0);
  if (!v) return store_error_code(SQLITE_MISMATCH);
  return *v;
}

Result<WriteSummary> write_store_transaction(Connection& c, const std::string& path, const StoreImage& image,
                                             const std::optional<Revision>& base, const LoadedStore* loaded,
                                             const std::vector<std::string>* changed,
                                             const BeforeCommit& before_commit, RowGate* gate) {
  sqlite3* db = c.impl().db;
  // IMMEDIATE takes the write lock at once, so no other writer can commit between the comparison
  // with the base and this commit.
  if (auto r = exec(db, "BEGIN IMMEDIATE"); !r) return std::unexpected(r.error());
  RollbackGuard guard{db};

  StoreImage verified;  // the stored state when it was read from the file
  // Points at the kept rows or at `verified`, which stays empty for a new file; the rest of the
  // write need not know which.
  const StoreImage* stored = &verified;
  // The start of the chain: a new file gets revision 1 with an empty parent digest.
  Revision last{0, ""};
  bool rows_read = false, incremental = false;
  if (!base) {
    std::string ids = "PRAGMA application_id=" + std::to_string(application_id) +
                      ";PRAGMA user_version=" + std::to_string(user_version) + ";";
    if (auto r = exec(db, ids.c_str()); !r) return std::unexpected(r.error());
    for (const char* sql : schema_sql)
      if (auto r = exec(db, sql); !r) return std::unexpected(r.error());
    // A new file has an empty stored state, so the merged walk below runs and writes each row,
    // even if a list of changed tokens was passed.
    rows_read = true;
  } else if (loaded && trusted(*loaded, path, *base, c)) {
    stored = &loaded->stored;
    last = loaded->revision;
    incremental = true;
  } else {
    auto v = verify_project_store(c, nullptr);
    if (!v) return std::unexpected(v.error());
    verified = std::move(v->image);
    last = std::move(v->revision);
    // The file is intact but has moved on from the revision this image was based on; writing now
    // would bury the other change.
    if (last != *base) return fail(text_conflict);
    rows_read = true;
  }

  bool project_written = false;
  // The row id is always 1, so the upsert inserts the project row the first time and replaces its
  // body later.
  if (!base || stored->body != image.body) {
    auto q = Statement::prepare(
        db, "INSERT INTO project(id,body) VALUES(1,?1) ON CONFLICT(id) DO UPDATE SET body=excluded.body");
    if (!q) return std::unexpected(q.error());
    if (!q->bind_blob(1, image.body)) return store_error(db);
    if (q->step() != SQLITE_DONE) return store_error(db);
    project_written = true;
  }

  std::vector<RowRef> written;
  std::vector<std::string> removed;
  // Rows still being made are compared with stored ones only once all are there; into an empty store
  // every row is written, each as soon as it is made.
  if (gate && !stored->rows.empty())
    if (auto r = gate->wait(image.rows.size()); !r) return std::unexpected(r.error());
  // The caller's list replaces the comparison when the kept state is used. It must name each new
  // or changed row: nothing is removed on this way, and the read-back looks at the listed tokens
  // alone. When the rows were read from the file the list is ignored.
  if (changed && !rows_read) {
    written.reserve(changed->size());
    for (const auto& token : *changed) {
      auto it = image.rows.find(token);
      if (it == image.rows.end()) return fail(text_digest_mismatch);
      written.push_back(&*it);
    }
  } else {
    // Both maps are in token order: one merged walk finds the removed and the new or changed rows.
    auto s_it = stored->rows.begin(), s_end = stored->rows.end();
    for (const auto& entry : image.rows) {
      while (s_it != s_end && s_it->first < entry.first) removed.push_back((s_it++)->first);
      // With stored tokens a, b, d and image tokens b (changed), c, d, the walk removes a, writes
      // b and c and skips d. With an empty store neither test reads the entry, which may still be
      // in the making; only its address is kept.
      if (s_it != s_end && s_it->first == entry.first) {
        if (s_it->second != entry.second) written.push_back(&entry);
        ++s_it;
      } else {
        written.push_back(&entry);
      }
    }
    // Stored tokens that sort after the last one of the image are gone as well.
    for (; s_it != s_end; ++s_it) removed.push_back(s_it->first);
    auto del = Statement::prepare(db, "DELETE FROM objects WHERE token=?1");
    if (!del) return std::unexpected(del.error());
    for (const auto& token : removed) {
      del->reset();
      if (!del->bind_text(1, token)) return store_error(db);
      if (del->step() != SQLITE_DONE) return store_error(db);
      // The token came from the stored state, so its row must exist; a count of 0 means that state
      // and the table disagree.
      if (sqlite3_changes64(db) != 1) return fail(text_conflict);
    }
  }

  // The content digest depends on the image alone. A write of every row takes it on a second thread while
  // the rows are inserted; an incremental one writes a few rows, which leave nothing to overlap.
  auto take_digest = [&, stored, incremental] {
    DigestMarks marks;
    std::string content;
    // A save of changed rows alone hashes again from the last mark of the kept state before the first of
    // them.
    if (incremental && changed && !rows_read && !project_written && !written.empty() && &image == stored &&
        !loaded->digest_marks.empty() && removed.empty() && image.rows.size() == stored->rows.size()) {
      // The rows lie in one array and `written` points into it, so a pointer difference is a row's
      // position. The changed tokens may come in any order, hence the minimum: positions 700, 42
      // and 900 give 42.
      const ObjectRows::value_type* first_row = &*image.rows.begin();
      std::size_t first = image.rows.size();
      for (RowRef ref : written) first = std::min(first, std::size_t(ref - first_row));
      // The kept state is const and may be needed again if this write fails, while
      // content_digest_from rewrites the marks it is given.
      marks = copy_digest_marks(loaded->digest_marks);
      content = content_digest_from(image, first, marks);
    } else {
      content = content_digest(image, &marks, gate);
    }
    return DigestTaken{std::move(content), std::move(marks)};
  };
  Beside<DigestTaken> digest;
  // Started only when a new revision is certain to need the digest. From here until it is taken,
  // the image is read from two threads and must not be changed by this function.
  if (!incremental && (!base || project_written || !written.empty() || !removed.empty()))
    digest.start(take_digest);

  auto ins = Statement::prepare(
      db,
      "INSERT INTO objects(token,storey,local_id,kind,host,body) VALUES(?1,?2,?3,?4,?5,?6) ON "
      "CONFLICT(token) DO UPDATE SET "
      "storey=excluded.storey,local_id=excluded.local_id,kind=excluded.kind,host=excluded."
      "host,body=excluded.body");
  if (!ins) return std::unexpected(ins.error());
  // An empty image has no first element to point to; `written` is then empty too and the pointer
  // goes unused.
  const RowRef first_row = image.rows.empty() ? nullptr : &*image.rows.begin();
  for (RowRef ref : written) {
    // The gate counts rows, not positions: the row at position 0 needs 1 row to be ready.
    if (gate)
      if (auto r = gate->wait(std::size_t(ref - first_row) + 1); !r) return std::unexpected(r.error());
    const auto& [token, row] = *ref;
    sqlite3_reset(ins->get());  // every parameter is bound again below
    // Bindings survive a reset, so a row without a host must bind NULL or it would inherit the
    // host of the row before it.
    bool ok = ins->bind_text(1, token) && ins->bind_int(2, row.storey) && ins->bind_int(3, row.local_id) &&
              ins->bind_text(4, row.kind) && (row.host ? ins->bind_text(5, *row.host) : ins->bind_null(5)) &&
              ins->bind_blob(6, row.body);
    if (!ok) return store_error(db);
    if (ins->step() != SQLITE_DONE) return store_error(db);
    // The upsert reports one changed row whether it inserted or replaced.
    if (sqlite3_changes64(db) != 1) return fail(text_conflict);
  }
  // Also covers rows that were not written, and lets a failure in making the rows stop the write
  // before a revision is sealed.
  if (gate)
    if (auto r = gate->wait(image.rows.size()); !r) return std::unexpected(r.error());

  // A connection's own commit does not change its data version, so the value read here still holds
  // after the commit.
  auto dv = read_data_version(c);
  if (!dv) return std::unexpected(dv.error());
  WriteSummary out;
  out.objects = image.rows.size();
  out.data_version = *dv;
  out.incremental = incremental;
  // An unchanged project gets no new revision: the summary carries the last one, with written and
  // removed at zero.
  if (base && !project_written && written.empty() && removed.empty()) {
    if (before_commit)
      if (auto r = before_commit(); !r) return std::unexpected(r.error());
    if (auto r = exec(db, "COMMIT"); !r) return std::unexpected(r.error());
    out.revision = last;
    out.verified = incremental ? 0 : stored->rows.size();
    if (incremental) out.digest_marks = copy_digest_marks(loaded->digest_marks);
    return out;
  }

  std::uint64_t number = last.number + 1;
  // A last revision of 999999 can still be followed by 1000000; after that the write is refused.
  if (number > max_revision) return fail("Bitte für weitere Revisionen eine neue Projektdatei anlegen.");
  auto [content, marks] = digest.started() ? digest.take() : take_digest();
  out.digest_marks = std::move(marks);
  // Hashing the parent's digest into this one links the rows into a chain, so altering an earlier
  // revision breaks the later ones.
  Revision next{
      number,
      revision_digest(number, last.digest, content, image.rows.size(), written.size(), removed.size())};
  if (auto r = insert_revision(
          c, number, last.digest, content, next.digest, image.rows.size(), written.size(), removed.size());
      !r)
    return std::unexpected(r.error());

  if (incremental) {
    if (auto r = read_project_rows(c, image, *stored, project_written, next, content, written, removed); !r)
      return std::unexpected(r.error());
    out.verified = written.size();
  } else {
    // A full write verifies the whole file again and must arrive at exactly the revision just
    // inserted.
    auto v = verify_project_store_sealed(c);
    if (!v) return std::unexpected(v.error());
    if (*v != next) return fail(text_digest_mismatch);
    // Counts both passes: replacing 480 stored rows by an image of 500 gives 980, a new file of
    // 500 gives 500.
    out.verified = stored->rows.size() + image.rows.size();
  }
  auto size = check_store_size(c);
  if (!size) return std::unexpected(size.error());
  if (*size > max_file_bytes) return fail("Das Projekt überschreitet 512 MiB. Bitte separat speichern.");
  if (before_commit)
    if (auto r = before_commit(); !r) return std::unexpected(r.error());
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return store_error(db);
  out.revision = std::move(next);
  out.written = written.size();
  out.removed = removed.size();
  return out;
}

// The prefix and endings must match the names create_project_file makes, or leftovers would stay
// in the folder.
void sweep_stale_project_temporaries(const std::string& project_path) {
  plattform::sweep_stale_work_files(plattform::parent_folder(project_path),
                                    ".ortval-O-",
                                    {".oplan", ".oplan-journal", ".oplan-wal", ".oplan-shm"});
}

Result<NewFile> create_project_file(const std::string& target, const StoreImage& image,
                                    const BeforeCommit& before_commit, RowGate* gate) {
  std::string folder = plattform::parent_folder(target);
  sweep_stale_project_temporaries(target);
  // The temporary file lies in the target's own folder, so the move does not cross file systems.
  // An empty folder adds no separator and "/" is not doubled.
  std::string tmp = (folder.empty() ? "" : (folder == "/" ? "/" : folder + "/")) + ".ortval-O-" +
                    dateien::unique_stamp() + ".oplan";
  {
    // Exclusive creation fails on an existing name. The removing guard is set up only afterwards,
    // so a file that was already there is not deleted.
    auto created = plattform::create_exclusive(tmp);
    if (!created) return fail("Das neue Projekt konnte nicht vorbereitet werden. " + created.error());
  }
  // The temporary project goes with the journal files the store may leave beside it (a rollback that could
  // not remove its journal on a full disk).
  struct RemoveOnExit {
    std::string path;
    // Runs on success too; by then the project has left the temporary name, so the target is not
    // affected.
    ~RemoveOnExit() {
      plattform::remove_file(path);
      for (const char* side : {"-journal", "-wal", "-shm"}) plattform::remove_file(path + side);
    }
  } guard{tmp};

  NewFile out;
  {
    // The inner scope closes the writing connection before the stamp is taken and the file is
    // moved.
    auto conn = open_project_store(tmp, true);
    if (!conn) return std::unexpected(conn.error());
    auto w = write_store_transaction(*conn, tmp, image, std::nullopt, nullptr, nullptr, before_commit, gate);
    if (!w) return std::unexpected(w.error());
    out.summary = std::move(*w);
  }
  auto before = read_file_stamp(tmp);
  if (auto m = move_into_place(tmp, target); !m)
    return fail(
        "Die neue Datei konnte nicht sicher angelegt werden. Wähle einen freien Namen in einem "
        "beschreibbaren "
        "lokalen Ordner. " +
        m.error().text);
  auto conn = open_project_store(target, false);
  // The project is already in place, so failing to reopen it is no error; the result just carries
  // no connection or stamp.
  if (!conn) return out;
  if (auto confirmed = confirm_moved_file(target, before, std::move(*conn))) {
    out.stamp = confirmed->stamp;
    out.connection = std::move(confirmed->connection);
    out.data_version = confirmed->data_version;
  }
  return out;
}

// Resolves the folder, which must exist, but joins the last name as given: the target need not
// exist yet, and a link under that name is not followed. In the working folder /srv/p, "neu.oplan"
// becomes "/srv/p/neu.oplan".
Result<std::string> absolute_wide_path(const std::string& path) {
  // System calls end a path at the first NUL, so such a path would name a different file.
  if (path.find('\0') != std::string::npos) return fail(grundlage::system_error_text(EINVAL));
  std::string name = plattform::file_name(path);
  if (name.empty() || name == "." || name == "..") return fail(grundlage::system_error_text(EINVAL));
  std::string folder = plattform::parent_folder(path);
  std::error_code ec;
  auto absolute = std::filesystem::canonical(
      folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(folder), ec);
  if (ec) return fail(grundlage::system_error_text(ec.value()));
  return (absolute / name).string();
}

Result<void> move_into_place(const std::string& source, const std::string& target) {
  auto from = absolute_wide_path(source);
  if (!from) return std::unexpected(from.error());
  auto to = absolute_wide_path(target);
  if (!to) return std::unexpected(to.error());
  if (auto m = plattform::move_no_replace(*from, *to); !m) return fail(m.error());
  return {};
}

std::optional<ConfirmedFile> confirm_moved_file(const std::string& target,
                                                const std::optional<FileStamp>& temporary_stamp,
                                                Connection connection) {
  // The data version is read before the stamp, so a write landing between the two shows as a
  // changed stamp.
  auto dv = read_data_version(connection);
  if (!dv) return std::nullopt;
  auto fresh = read_file_stamp(target);
  // Without a stamp from before the move there is nothing to compare, so the file counts as
  // unconfirmed. The connection was passed by value and closes on this return.
  if (!fresh || !temporary_stamp || *fresh != *temporary_stamp) return std::nullopt;
  return ConfirmedFile{*fresh, std::move(connection), *dv};
}

}  // namespace ortval::modellkern::speicher
