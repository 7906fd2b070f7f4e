/*
 * Loads reference models in background jobs and reads and writes the IDS and BCF exchange files. A
 * load, whether from a file or from the project's own model, goes through one install step that
 * replaces the previous job and resets the texts shown with it. Saving hands the written bytes
 * back to a check against the data they came from, so a file that does not read back the same is
 * reported as an error.
 */
#include "ortval-plan/src/dienste/referenzen/dialog/jobs.hpp"

#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/xml.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/daten/referenzen/ids/ids.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace ortval::referenzen {
namespace {

using grundlage::fail;

// Matches the two spellings of a network share, with double backslash or double slash; a single
// leading slash is an ordinary local path.
bool network_path(const std::string& path) {
  return path.starts_with("\\\\") || path.starts_with("//");
}

// The old job is dropped before the new one starts. If the start fails, no job is left and the
// notice holds the reason, so results of the earlier choice cannot turn up later.
template <class Work>
void install(grundlage::JobRunner& runner, std::optional<ReferenceJob>& job, ReferenceTexts& texts,
             ReferenceJob next, Work work) {
  texts.notice.clear();
  texts.info.clear();
  job.reset();  // an older job is given up
  auto started = runner.start("IFC-Geometrie", std::move(work));
  if (!started) {
    texts.notice = started.error().text;
    return;
  }
  // The handle is put into the record first, so the shared job is not set without a running task
  // behind it.
  next.job = std::move(*started);
  job = std::move(next);
}

}  // namespace

// The path is captured by value because the work runs after this call has returned and the
// caller's string may be gone.
void start_reference_load(grundlage::JobRunner& runner, std::optional<ReferenceJob>& job,
                          ReferenceTexts& texts, std::size_t side, const std::string& path) {
  install(runner, job, texts, ReferenceJob{{}, path, side}, [path](const grundlage::CancelFlag& cancel) {
    return load_reference_file(path, cancel);
  });
}

// The own model takes the way of a foreign file: exported as IFC4 text and read by the same
// reader, so both sides of a comparison come from the same conversion.
ReferenceOutcome read_own_model_reference(const gebaeude::Items& items, const projekt::Book& model,
                                          const grundlage::CancelFlag& cancel) {
  auto text = ifc::export_ifc4_step(items, model, model.meta);
  if (!text) return std::unexpected(text.error());
  return read_reference_ifc(*text, cancel);
}

void start_own_model_reference(grundlage::JobRunner& runner, std::optional<ReferenceJob>& job,
                               ReferenceTexts& texts, const projekt::Book& model,
                               const gebaeude::Items& items) {
  // Returns before install, so without a house a running job and its texts stay as they are.
  if (!model.house) return;
  install(runner,
          job,
          texts,
          ReferenceJob{{}, std::nullopt, 0},
          [items = items, model = gebaeude::clone_model(model)](const grundlage::CancelFlag& cancel) {
            // Works on the captured copies of items and model, so editing can go on while the
            // export runs.
            return read_own_model_reference(items, model, cancel);
          });
}

grundlage::Result<std::string> read_exchange_file(const std::string& path, std::size_t max_bytes,
                                                  std::string_view refusal) {
  using Reason = plattform::ReadFailure::Reason;
  auto bytes = plattform::read_regular_file(path, max_bytes);
  if (bytes) return std::move(*bytes);
  const Reason why = bytes.error().reason;
  // A file over the limit and one that grew during reading both give the caller's refusal text,
  // which can name the limit for its format; other failures keep their own message.
  return fail(why == Reason::too_large || why == Reason::grew ? std::string(refusal) : bytes.error().text);
}

grundlage::Result<std::vector<Rule>> load_ids_file(const std::string& path) {
  // Refused by its spelling alone, before an access to the network is attempted.
  if (path.size() >= 2 && network_path(path)) return fail("Eine lokale IDS-Datei wählen.");
  auto bytes = read_exchange_file(path, max_xml_bytes, xml_size_refusal);
  if (!bytes) return std::unexpected(bytes.error());
  return read_ids_xml(*bytes);
}

// The rules are captured by reference, which holds because the check runs before this call
// returns.
grundlage::Result<void> save_ids_file(const std::string& target, const std::string& bytes,
                                      const std::vector<Rule>& rules) {
  return dateien::write_file_verified(
      target, bytes, [&](std::string_view back) { return verify_ids_roundtrip(back, rules); });
}

// Same procedure as for IDS, with the topics as the yardstick for what is read back.
grundlage::Result<void> save_bcf_file(const std::string& target, const std::string& bytes,
                                      const std::vector<Issue>& topics) {
  return dateien::write_file_verified(
      target, bytes, [&](std::string_view back) { return verify_bcf_roundtrip(back, topics); });
}

// The same rules serve as source of the XML and as comparison, so the success text is returned
// only after the file was read back and matched.
grundlage::Result<std::string> save_ids_rules(const std::string& path, const std::vector<Rule>& rules) {
  if (network_path(path)) return fail("Lokalen Zielordner wählen.");
  if (auto saved = save_ids_file(path, write_ids_xml(rules), rules); !saved)
    return std::unexpected(saved.error());
  return "IDS lokal gespeichert und zurückgelesen · " + path;
}

}  // namespace ortval::referenzen
