/*
 * Loads, saves and converts project files, and keeps a LoadedStore between saves so that the next
 * one can be small. A load verifies and decodes the rows and keeps the connection and image only
 * if the file stayed unchanged. A save takes that store out of the slot and either replaces the
 * changed rows in its image or encodes a full image, which is proven by decoding before the
 * commit. A new store goes back into the slot only when the written file is confirmed; otherwise
 * the save still succeeds and the next one encodes everything.
 */
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/save_steps.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <variant>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/project_model.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/streamed.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/datei/beside.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::modellkern::speicher {
namespace {

using grundlage::fail;
using grundlage::Result;

// Two checks, since each sees a different kind of change: the stamp is that of the file at the
// path, the data version that of the open connection. No stamp means only that nothing is kept.
std::optional<FileStamp> confirm_file_stamp(const std::optional<FileStamp>& before, const std::string& path,
                                            Connection& c, std::int64_t data_version) {
  if (!before) return std::nullopt;
  auto now = read_file_stamp(path);
  if (!now || *now != *before) return std::nullopt;
  auto dv = read_data_version(c);
  if (!dv || *dv != data_version) return std::nullopt;
  return before;
}

// A check run beside the write; its result is taken once and kept.
class Proof {
 public:
  template <class F>
  void start(const F& fn) {
    run_.start(fn);
  }
  Result<void> result() {
    // Called by the commit hook, by the failure path and after the write, but the run can be taken
    // only once, so the first answer is stored. A proof that was never started counts as success.
    if (!result_) result_ = run_.started() ? run_.take() : Result<void>{};
    return *result_;
  }

 private:
  Beside<Result<void>> run_;
  std::optional<Result<void>> result_;
};

// Compares text only, without touching the disk: a/x/../b equals a/b, but a link or a relative
// spelling of an absolute path does not match. A mismatch merely costs a full encoding.
bool same_path(const std::string& a, const std::string& b) {
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

}  // namespace

bool has_oplan_extension(const std::string& path) {
  auto ext = std::filesystem::path(path).extension().string();
  // The dot counts, so .oplan has 6 characters. Only ASCII letters are lowered: Haus.OPLAN passes,
  // while a file named just .oplan has no extension and is refused.
  if (ext.size() != 6) return false;
  std::string lower;
  for (char ch : ext) lower += char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return lower == ".oplan";
}

LoadedStore build_loaded_store(VerifiedStore verified, Connection connection, const std::string& path,
                               std::int64_t data_version, const gebaeude::Items& items,
                               const projekt::Book& model, const FileStamp& stamp) {
  // Counted before the image is moved into the result. The three values after the model mirror
  // build_saved_store: nothing encoded, all rows verified, not incremental.
  std::uint64_t rows = verified.image.rows.size();
  return LoadedStore{path,
                     std::move(connection),
                     std::move(verified.image),
                     std::move(verified.revision),
                     data_version,
                     stamp,
                     items,
                     gebaeude::clone_model(model),
                     0,
                     rows,
                     false,
                     std::move(verified.digest_marks)};
}

namespace {

// A load; the kept state is built only when the caller keeps it.
Result<LoadedProject> load(const std::string& path, bool keep) {
  auto before = read_file_stamp(path);
  auto conn = open_project_store(path, false);
  if (!conn) return std::unexpected(conn.error());
  if (auto r = execute_statement(*conn, "BEGIN DEFERRED"); !r) return std::unexpected(r.error());
  // The rows are decoded while the scan reads them; what decoding finds is told only once they are verified.
  abbild::StreamedDecode streamed(keep);
  // The verification's error is returned before finish is asked, so a damaged file is reported as
  // such and not as a decoding problem.
  auto verified = verify_project_store(*conn, nullptr, streamed);
  if (!verified) return std::unexpected(verified.error());
  auto dv = read_data_version(*conn);
  if (!dv) return std::unexpected(dv.error());
  if (auto r = execute_statement(*conn, "COMMIT"); !r) return std::unexpected(r.error());
  auto decoded = streamed.finish(verified->image);
  if (!decoded) return std::unexpected(decoded.error());
  LoadedProject out{std::move(decoded->items), std::move(decoded->model), verified->revision, std::nullopt};
  if (!keep) return out;
  // If the file changed meanwhile, the project is still returned, only without its store.
  if (auto stamp = confirm_file_stamp(before, path, *conn, *dv))
    out.store =
        build_loaded_store(std::move(*verified), std::move(*conn), path, *dv, out.items, out.model, *stamp);
  return out;
}

}  // namespace

Result<LoadedProject> load_project_store(const std::string& path) {
  return load(path, true);
}

Result<LoadedProject> load_project_file(const std::string& path) {
  return load(path, false);
}

Result<SaveSummary> save_project_store(const std::string& path, const gebaeude::Items& items,
                                       const projekt::Book& model, const std::optional<Revision>& base,
                                       std::optional<LoadedStore>& slot) {
  if (!has_oplan_extension(path))
    return fail("Für ein Modell im Format 2 bitte die Endung .oplan verwenden.");
  if (!base) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone also counts as
    // existing.
    bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
    if (ec && ec != std::errc::no_such_file_or_directory)
      return fail(grundlage::system_error_text(ec, "Das Ziel konnte nicht geprüft werden."));
    if (exists) return fail("Dieses Ziel existiert bereits. Bitte einen neuen Dateinamen wählen.");
  }
  std::optional<abbild::ChangedRows> changes;
  // The short way needs the same file, the same revision and an unchanged model, so that only
  // items can differ. The encoder may still decline by returning the other alternative, and
  // changes then stays empty.
  if (base && slot && same_path(slot->path, path) && slot->revision == *base &&
      gebaeude::models_equal(slot->model, model)) {
    auto r =
        abbild::encode_changed_rows(slot->stored.rows, slot->items, items, model, slot->stored.body.size());
    if (!r) return std::unexpected(r.error());
    if (auto* list = std::get_if<abbild::ChangedRows>(&*r)) changes = std::move(*list);
  }
  // From here on the slot is empty, and a failed save leaves it so: the kept image is altered in
  // place below and would no longer match the file.
  std::optional<LoadedStore> taken = std::move(slot);
  slot.reset();

  // A full image is encoded on threads of its own while the write stores the rows already made.
  std::unique_ptr<abbild::StreamedEncode> streamed;
  std::vector<std::string> changed_tokens;
  std::uint64_t encoded = 0;
  if (changes) {
    for (auto& [token, row] : *changes) {
      // Changed rows only replace existing ones; a token the kept image lacks is an error.
      auto it = taken->stored.rows.find(token);
      if (it == taken->stored.rows.end()) return fail(text_digest_mismatch);
      it->second = std::move(row);
      changed_tokens.push_back(token);
    }
    encoded = changed_tokens.size();
  } else {
    streamed = std::make_unique<abbild::StreamedEncode>(items, model);
    auto tokens = abbild::check_image_model(items, model);
    if (!tokens) return std::unexpected(tokens.error());
    if (auto r = streamed->start(std::move(*tokens)); !r) return std::unexpected(r.error());
    // Relies on start having given the row list its final size, though the rows are still being
    // encoded; the proof waits for the same number.
    encoded = streamed->image().rows.size();
  }
  // Only a reference: neither taken nor streamed may give up its image until write and proof are
  // done.
  const StoreImage& image = changes ? taken->stored : streamed->image();
  // The full image is proven by decoding it on a second thread once it is whole, while the write runs; the
  // write waits for the proof before its commit, and a failed encoding or proof is the save's message, as
  // if they had run first.
  Proof proof;
  if (streamed)
    proof.start([&]() -> Result<void> {
      if (auto r = streamed->wait(image.rows.size()); !r) return r;
      return abbild::decode_model_image(image, items, model);
    });
  BeforeCommit before_commit;
  if (streamed) before_commit = [&] { return proof.result(); };
  // Waits for the proof even when the write has failed, and prefers its message, since a failed
  // encoding may be the cause of the write's error.
  auto failed = [&](const grundlage::Message& m) -> std::unexpected<grundlage::Message> {
    if (auto p = proof.result(); !p) return std::unexpected(p.error());
    return std::unexpected(m);
  };

  WriteSummary summary;
  Connection keep;
  std::optional<FileStamp> stamp;
  std::int64_t data_version = 0;
  if (base) {
    sweep_stale_project_temporaries(path);
    auto conn = open_project_store(path, true);
    if (!conn) return failed(conn.error());
    auto w = write_store_transaction(*conn,
                                     path,
                                     image,
                                     base,
                                     taken ? &*taken : nullptr,
                                     changes ? &changed_tokens : nullptr,
                                     before_commit,
                                     streamed.get());
    if (!w) return failed(w.error());
    summary = std::move(*w);
    stamp = confirm_saved_stamp(read_file_stamp(path), *conn, summary.data_version);
    if (stamp) {
      keep = std::move(*conn);
      data_version = summary.data_version;
    }
  } else {
    auto created = create_project_file(path, image, before_commit, streamed.get());
    if (!created) return failed(created.error());
    summary = std::move(created->summary);
    if (created->connection) {
      stamp = created->stamp;
      keep = std::move(created->connection);
      data_version = created->data_version;
    }
  }
  SaveSummary out{summary.revision, summary.objects, summary.written, summary.removed};
  if (stamp && keep) {
    (void)proof.result();  // taken before the commit: nothing reads the image any more
    // With changed rows the image comes out of taken, so this must run before taken is reset.
    StoreImage kept = take_committed_image(
        changes ? std::nullopt : std::optional<StoreImage>(streamed->take_image()), taken);
    taken.reset();  // the old connection is closed only after the write
    slot = build_saved_store(
        std::move(kept), path, summary, items, model, encoded, *stamp, std::move(keep), data_version);
    slot->digest_marks = std::move(summary.digest_marks);
  }
  return out;
}

// The write itself changed the file, so there is no earlier stamp to compare with; the unchanged
// data version has to show that nobody else committed.
std::optional<FileStamp> confirm_saved_stamp(const std::optional<FileStamp>& fresh, Connection& connection,
                                             std::int64_t data_version) {
  if (!fresh) return std::nullopt;
  auto dv = read_data_version(connection);
  if (!dv || *dv != data_version) return std::nullopt;
  return fresh;
}

// Without a full image, taken must hold a store.
StoreImage take_committed_image(std::optional<StoreImage> full, std::optional<LoadedStore>& taken) {
  if (full) return std::move(*full);
  return std::move(taken->stored);
}

LoadedStore build_saved_store(StoreImage kept, const std::string& path, const WriteSummary& summary,
                              const gebaeude::Items& items, const projekt::Book& model, std::uint64_t encoded,
                              const FileStamp& stamp, Connection connection, std::int64_t data_version) {
  return LoadedStore{path,
                     std::move(connection),
                     std::move(kept),
                     summary.revision,
                     data_version,
                     stamp,
                     items,
                     gebaeude::clone_model(model),
                     encoded,
                     summary.verified,
                     summary.incremental};
}

Result<SaveSummary> save_without_loaded_store(const std::string& path, const gebaeude::Items& items,
                                              const projekt::Book& model,
                                              const std::optional<Revision>& base) {
  // An empty slot forces a full encoding; whatever store the save puts there is dropped on return.
  std::optional<LoadedStore> slot;
  return save_project_store(path, items, model, base, slot);
}

Result<SaveSummary> convert_json_to_store(const std::string& source, const std::string& target) {
  if (auto c = check_project_file(source, false); !c) return std::unexpected(c.error());
  // Opened and closed once just to get the system's reason if the file cannot be opened.
  auto file = plattform::open_for_reading(source);
  if (!file) return fail("Die Quelldatei konnte nicht gelesen werden. " + file.error());
  file->close();
  // The reader's own reason tells an oversized source from a failed read.
  using Reason = plattform::ReadFailure::Reason;
  // 256 * 1024 * 1024 bytes, the 256 MiB named in the message below.
  auto text = plattform::read_regular_file(source, 268435456);
  if (!text) {
    if (text.error().reason == Reason::too_large || text.error().reason == Reason::grew)
      return fail("Die JSON-Quelldatei überschreitet 256 MiB.");
    return fail("Die Quelldatei konnte nicht gelesen werden. " + text.error().text);
  }
  auto loaded = abbild::load_project_model(*text);
  if (!loaded) return std::unexpected(loaded.error());
  // Without a base revision the target must be new and end in .oplan, which is checked only after
  // the source has been decoded.
  return save_without_loaded_store(target, loaded->items, loaded->model, std::nullopt);
}

}  // namespace ortval::modellkern::speicher
