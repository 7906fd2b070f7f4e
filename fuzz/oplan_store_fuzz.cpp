// The `.oplan` project store: a SQLite file whose rows are sealed by a chain of SHA-256 revision digests.
// The first byte picks the mode:
//   0  the file as it stands, loaded, and opened as the editor opens it in the background
//   1  the same after the rows it holds are sealed again (content digest and one revision row recomputed),
//      so the verification passes and the rows' decoding behind it is reached
//   2  the rows given as text (the project body, then per object row token, storey, local id, kind, host
//      and body; rows split by 0xFF, fields by 0x1F), decoded into the model directly
// A refusal must say something; a project opened must export as JSON and open again.
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "fuzz/plan_support.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/background_open.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"

using fuzzing::require;
using namespace ortval::modellkern;

namespace {

std::string column_bytes(sqlite3_stmt* s, int i) {
  auto p = static_cast<const char*>(sqlite3_column_blob(s, i));
  return p ? std::string(p, std::size_t(sqlite3_column_bytes(s, i))) : std::string();
}

bool exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The rows the verifier takes, sealed as the writer seals them: one revision of all rows.
std::optional<std::string> reseal_rows(sqlite3* db) {
  speicher::StoreImage image;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT body FROM project WHERE id=1", -1, &s, nullptr) != SQLITE_OK) return {};
  bool have_body = sqlite3_step(s) == SQLITE_ROW;
  if (have_body) image.body = column_bytes(s, 0);
  sqlite3_finalize(s);
  if (!have_body) return {};
  if (sqlite3_prepare_v2(
          db,
          "SELECT token,storey,local_id,kind,host,body FROM objects WHERE length(body) BETWEEN 1 "
          "AND 4096 AND length(token) BETWEEN 1 AND 64 AND length(kind)<=32 AND (host IS NULL OR "
          "length(host) BETWEEN 1 AND 64)",
          -1,
          &s,
          nullptr) != SQLITE_OK)
    return {};
  while (sqlite3_step(s) == SQLITE_ROW) {
    speicher::ObjectRow row{std::uint32_t(sqlite3_column_int64(s, 1)),
                            std::uint32_t(sqlite3_column_int64(s, 2)),
                            column_bytes(s, 3),
                            std::nullopt,
                            column_bytes(s, 5)};
    if (sqlite3_column_type(s, 4) != SQLITE_NULL) row.host = column_bytes(s, 4);
    image.rows.emplace(column_bytes(s, 0), std::move(row));
  }
  sqlite3_finalize(s);
  const std::uint64_t n = image.rows.size();
  const std::string content = speicher::content_digest(image);
  const std::string digest = speicher::revision_digest(1, "", content, n, n, 0);
  if (!exec(db,
            "DELETE FROM revisions; INSERT INTO revisions VALUES(1,''," + ("'" + content + "'") + "," +
                std::to_string(n) + "," + std::to_string(n) + ",0,'" + digest + "')"))
    return {};
  sqlite3_int64 size = 0;
  unsigned char* out = sqlite3_serialize(db, "main", &size, 0);
  if (!out) return {};
  std::string bytes(reinterpret_cast<const char*>(out), std::size_t(size));
  sqlite3_free(out);
  return bytes;
}

std::string resealed(std::string_view bytes) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    sqlite3_close(db);
    return std::string(bytes);
  }
  std::optional<std::string> out;
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() + 1));
  require(copy != nullptr);
  std::memcpy(copy, bytes.data(), bytes.size());
  if (sqlite3_deserialize(db,
                          "main",
                          copy,
                          sqlite3_int64(bytes.size()),
                          sqlite3_int64(bytes.size() + 1),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) == SQLITE_OK)
    out = reseal_rows(db);
  sqlite3_close(db);
  return out ? *out : std::string(bytes);
}

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> out;
  for (;;) {
    auto k = text.find(at);
    out.push_back(text.substr(0, k));
    if (k == std::string_view::npos) return out;
    text.remove_prefix(k + 1);
  }
}

std::uint32_t number(std::string_view text) {
  std::uint32_t v = 0;
  for (char c : text) v = v * 10 + std::uint32_t(c - '0');
  return v;
}

speicher::StoreImage image_of(std::string_view text) {
  auto rows = split(text, '\xff');
  speicher::StoreImage image{std::string(rows.front()), {}};
  for (std::size_t i = 1; i < rows.size(); ++i) {
    auto f = split(rows[i], '\x1f');
    if (f.size() != 6) continue;
    speicher::ObjectRow row{number(f[1]), number(f[2]), std::string(f[3]), std::nullopt, std::string(f[5])};
    if (!f[4].empty()) row.host = std::string(f[4]);
    image.rows.emplace(std::string(f[0]), std::move(row));
  }
  return image;
}

void open_file(const std::string& file) {
  auto dir = fuzzing::fresh_folder("oplan");
  auto path = fuzzing::put_file(dir / "p.oplan", file);
  if (auto loaded = speicher::load_project_store(path))
    fuzzing::export_reopens(loaded->items, loaded->model);
  else
    require(!loaded.error().text.empty());
  const auto cancel = grundlage::new_cancel_flag();
  speicher::OpenChannels channels;
  auto request = speicher::make_open_request(
      path,
      cancel,
      true,
      speicher::ViewCachePaths{(dir / "p.oview").string(), (dir / "p.blick").string()},
      channels);
  if (auto opened = speicher::open_project_in_background(path, cancel, request); !opened)
    require(!opened.error().text.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes = fuzzing::text_of(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      open_file(std::string(bytes));
      break;
    case 1:
      open_file(resealed(bytes));
      break;
    default:
      if (auto d = abbild::decode_project_store(image_of(bytes), grundlage::new_cancel_flag()))
        fuzzing::export_reopens(d->items, d->model);
      else
        require(!d.error().text.empty());
  }
  return 0;
}
