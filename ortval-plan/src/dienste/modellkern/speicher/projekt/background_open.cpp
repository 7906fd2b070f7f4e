/*
 * Runs one open inside a single read transaction and hands over two results: an early preview
 * through a one-shot channel, then the verified and decoded project. The newest revision row ties
 * them together, as the cache must fit it and the full verification must end on the same revision.
 * A preview that cannot be built is sent empty and the open goes on. File stamp and data version
 * are compared again after decoding, because the transaction has ended by then.
 */
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/background_open.hpp"

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/object_row.hpp"
#include "ortval-plan/src/daten/modellkern/speicher/project_row.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/sqlite.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/house_rules.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::modellkern::speicher {
namespace {

using grundlage::fail;
using grundlage::Result;

// Counted per storey. The query in preview_from_store reads at most two storeys, and its LIMIT of
// 40001 is twice this value plus one, so the two change together.
constexpr std::size_t preview_storey_limit = 20000;

bool cancelled(const grundlage::CancelFlag& cancel) {
  return !cancel_requested(cancel);
}

// The newest revision row, in its bounds and matching its own digest.
Result<std::pair<Revision, std::uint64_t>> newest_revision(sqlite3* db) {
  auto q = Statement::prepare(db,
                              "SELECT number,parent,content,digest,objects,written,removed FROM revisions "
                              "ORDER BY number DESC LIMIT 1");
  if (!q) return std::unexpected(q.error());
  int rc = q->step();
  // An empty table ends with SQLITE_DONE, which leaves no error on the connection, so that code is
  // reported itself.
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? store_error_code(SQLITE_DONE) : store_error(db);
  auto number = q->column_u64(0);
  auto parent = q->column_text(1), content = q->column_text(2), digest = q->column_text(3);
  auto objects = q->column_u64(4), written = q->column_u64(5), removed = q->column_u64(6);
  if (!number || !parent || !content || !digest || !objects || !written || !removed)
    return store_error_code(SQLITE_MISMATCH);
  // The bounds come first, so the digest is computed only over values in range. The parent may be
  // empty, the content must have exactly 64 characters, and a row with 10 objects but 12 written
  // is refused.
  if (*number < 1 || *number > max_revision || parent->size() > 64 || content->size() != 64 ||
      *removed > max_object_rows || *objects > max_object_rows || *written > *objects ||
      revision_digest(*number, *parent, *content, *objects, *written, *removed) != *digest)
    return fail(text_digest_mismatch);
  return std::pair{Revision{*number, std::move(*digest)}, *objects};
}

std::optional<PreviewScene> cached_preview(const ViewCachePaths& paths, const Revision& revision) {
  auto bytes = read_cache_file(paths.cache, max_view_cache_bytes);
  if (!bytes) return std::nullopt;
  auto scene = read_view_cache(*bytes, revision);
  if (!scene) return std::nullopt;
  if (auto saved = read_view_state(paths.state, revision)) {
    auto& v = scene->view;
    // The saved camera is taken over only if the other four values fit the cached scene. With a
    // saved level of 2 and a scene at level 1, the scene keeps its own camera.
    if (saved->single == v.single && saved->level == v.level && saved->gap == v.gap && saved->cap == v.cap) {
      v.yaw = saved->yaw;
      v.pitch = saved->pitch;
      v.zoom = saved->zoom;
      v.pan = saved->pan;
    }
  }
  return scene;
}

double elapsed_ms_since(std::chrono::steady_clock::time_point start) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  // Whole seconds and rest are converted apart to keep precision: 2500000000 ns become 2 and
  // 500000000, then 2.5 s and 2500 ms.
  auto seconds = ns.count() / 1000000000;
  auto rest = ns.count() % 1000000000;
  return (double(seconds) + double(rest) / 1e9) * 1000.0;
}

}  // namespace

OpenRequest make_open_request(std::string path, grundlage::CancelFlag cancel, bool preview_wanted,
                              std::optional<ViewCachePaths> view_cache, const OpenChannels& channels) {
  OpenRequest r;
  r.path = std::move(path);
  r.cancel = std::move(cancel);
  r.preview_wanted = preview_wanted;
  r.view_cache = std::move(view_cache);
  r.started = std::chrono::steady_clock::now();
  r.preview_channel.emplace(channels.preview.sender());
  return r;
}

// preview_from_store leaves the active storey's plan in the house empty, so those items must come
// in through the separate list.
std::optional<PreviewScene> build_preview(const gebaeude::Items& active, const projekt::Book& model) {
  if (!model.house) return std::nullopt;
  raum::View view{-0.65f, 0.69f, 1, {0, 0}, 0, false, false, model.house->active};
  return prepare_preview_scene(raum::describe_house_scene(active, model), view);
}

std::optional<PreviewModel> preview_from_store(Connection& c, const grundlage::CancelFlag& cancel) {
  sqlite3* db = c.impl().db;
  gebaeude::House house;
  {
    auto q = Statement::prepare(db, "SELECT body FROM project WHERE id=1 AND length(body) BETWEEN 1 AND ?1");
    if (!q || !q->bind_int(1, std::int64_t(max_project_body)) || q->step() != SQLITE_ROW) return std::nullopt;
    auto blob = sqlite3_column_blob(q->get(), 0);
    if (sqlite3_column_type(q->get(), 0) != SQLITE_BLOB) return std::nullopt;
    auto read = read_body_house(
        std::string_view(static_cast<const char*>(blob), std::size_t(sqlite3_column_bytes(q->get(), 0))));
    if (!read || !*read) return std::nullopt;
    house = std::move(**read);
  }
  const std::size_t count = house.levels.size();
  if (count < 1 || count > 512 || house.active >= count) return std::nullopt;
  for (const auto& level : house.levels)
    if (!level.plan->items.empty()) return std::nullopt;

  // If the active storey is also the top one, both parameters are equal and IN still returns each
  // row once. Two full storeys make 40000 rows; row 40001 must then exceed one storey's limit, so
  // a cut result is never taken for a whole one.
  auto q = Statement::prepare(db,
                              "SELECT storey,body FROM objects WHERE storey IN (?1,?2) AND kind IN "
                              "('WALL','WINDOW','DOOR') AND length(body) BETWEEN 1 AND ?3 LIMIT 40001");
  if (!q || !q->bind_int(1, std::int64_t(house.active)) || !q->bind_int(2, std::int64_t(count - 1)) ||
      !q->bind_int(3, std::int64_t(max_object_body)))
    return std::nullopt;
  PreviewModel out;
  std::vector<gebaeude::Items> storeys(count);
  for (std::uint64_t row = 0;; ++row) {
    // Tested at rows 0, 256, 512 and so on, which keeps the test cheap and the delay short.
    if ((row & 0xff) == 0 && cancelled(cancel)) return std::nullopt;
    int rc = q->step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return std::nullopt;
    auto storey = q->column_u64(0);
    if (!storey || *storey >= count) return std::nullopt;
    gebaeude::Items& target = *storey == house.active ? out.active : storeys[std::size_t(*storey)];
    if (target.size() >= preview_storey_limit) return std::nullopt;
    if (sqlite3_column_type(q->get(), 1) != SQLITE_BLOB) return std::nullopt;
    auto item = read_body_item(std::string_view(static_cast<const char*>(sqlite3_column_blob(q->get(), 1)),
                                                std::size_t(sqlite3_column_bytes(q->get(), 1))));
    if (!item) return std::nullopt;
    auto kind = item->kind;
    if (kind != gebaeude::Kind::wall && kind != gebaeude::Kind::door && kind != gebaeude::Kind::window)
      return std::nullopt;
    target.push_back(std::move(*item));
  }
  if (cancelled(cancel)) return std::nullopt;
  if (!gebaeude::validate_house(house, out.active)) return std::nullopt;
  // The active storey is skipped because its items stay in out.active; if it is also the top one,
  // no plan is filled.
  for (std::size_t s = 0; s < count; ++s)
    if (s != house.active && !storeys[s].empty())
      gebaeude::store_plan(house.levels[s], std::move(storeys[s]));
  out.model.house = std::move(house);
  return out;
}

OpenOutcome open_project_in_background(const std::string& path, const grundlage::CancelFlag& cancel,
                                       OpenRequest& request) {
  if (auto r = cancel_requested(cancel); !r) return std::unexpected(r.error());
  // Taken before the file is opened, so that the comparison after decoding spans the whole read. A
  // missing stamp is refused only there.
  const auto before = read_file_stamp(path);
  auto conn = open_project_store(path, false);
  if (!conn) return std::unexpected(conn.error());
  sqlite3* db = conn->impl().db;
  // A deferred transaction gets its snapshot at the first read; from then on newest row, preview
  // and verification see the same content.
  if (auto r = execute_statement(*conn, "BEGIN DEFERRED"); !r) return std::unexpected(r.error());
  RollbackGuard guard{db};
  if (auto r = check_store_schema(*conn); !r) return std::unexpected(r.error());
  auto newest = newest_revision(db);
  if (!newest) return std::unexpected(newest.error());
  const Revision& revision = newest->first;

  if (!cancelled(cancel)) {
    std::optional<PreviewScene> preview;
    bool from_cache = false;
    if (request.preview_wanted) {
      if (request.view_cache) preview = cached_preview(*request.view_cache, revision);
      from_cache = preview.has_value();
      if (!preview)
        if (auto source = preview_from_store(*conn, cancel))
          preview = build_preview(source->active, source->model);
    }
    if (!cancelled(cancel) && request.preview_channel)
      request.preview_channel->send(OpenPreview{
          revision, std::move(preview), newest->second, elapsed_ms_since(request.started), from_cache});
  }
  // Also reached after a cancel. Holding the sender any longer would keep the editor polling for a
  // preview during the whole verification.
  request.preview_channel.reset();

  if (auto r = cancel_requested(cancel); !r) return std::unexpected(r.error());
  auto verified = verify_project_store(*conn, cancel);
  if (!verified) return std::unexpected(verified.error());
  if (verified->revision != revision) return fail(text_conflict);
  // Read inside the transaction, so the number belongs to the verified snapshot; a later,
  // different number means another connection has committed since.
  auto dv = read_data_version(*conn);
  if (!dv) return std::unexpected(dv.error());
  if (auto r = execute_statement(*conn, "COMMIT"); !r) return std::unexpected(r.error());
  if (auto r = cancel_requested(cancel); !r) return std::unexpected(r.error());
  auto decoded = abbild::decode_project_store(verified->image, cancel);
  if (!decoded) return std::unexpected(decoded.error());
  if (auto r = cancel_requested(cancel); !r) return std::unexpected(r.error());
  // The plain load only drops the kept store after such a change; here the whole open is refused.
  auto now = read_file_stamp(path);
  if (!before || !now || *now != *before) return fail(text_conflict);
  auto again = read_data_version(*conn);
  if (!again) return std::unexpected(again.error());
  if (*again != *dv) return fail(text_conflict);
  // The revision is copied because verified is moved as a whole into the store just below, which
  // also needs the finished items and model.
  LoadedProject out{std::move(decoded->items), std::move(decoded->model), verified->revision, std::nullopt};
  out.store =
      build_loaded_store(std::move(*verified), std::move(*conn), path, *dv, out.items, out.model, *before);
  return out;
}

OpenOutcome run_open_thread(OpenRequest request) {
  // The request is held by value here, so the path and cancel flag passed by reference last until
  // the open ends.
  return open_project_in_background(request.path, request.cancel, request);
}

}  // namespace ortval::modellkern::speicher
