/*
 * Runs a save trial on one project file: the file is converted from JSON or built, opened, saved
 * repeatedly with one window moved to and fro, saved once unchanged and reopened. store_trial sets
 * the parameters that run_store_test works from. The store session in the slot and the current
 * revision pass from one save to the next, so the steps depend on their order. The first failed
 * step or check ends the run, and the result file is written only after all checks have held.
 */
#include "ortval-plan/src/programm/modellkern/versuch/speicherprobe.hpp"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "Grundlage/json/codec.hpp"
#include "Grundlage/messages/try.hpp"
#include "ortval-plan/src/dienste/modellkern/abbild/image.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/src/dienste/modellkern/transaktion/transaction.hpp"
#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/programm/aufnahme/probe/probe.hpp"
#include "ortval-plan/src/programm/modellkern/versuch/werkzeug.hpp"

namespace ortval::modellkern::versuch {

namespace fs = std::filesystem;
namespace tx = transaktion;
using grundlage::fail;

namespace {

// With 10 saves, k = 0 to 7 use the kept session and k = 8 and 9 run without it; a trial of 2
// saves never gets that far.
constexpr std::uint64_t session_steps = 8;  // saves with the kept session
// 64 × 1024 × 1024 bytes; the built file must be strictly larger.
constexpr std::uint64_t komplex_minimum = 67108864;

json::Value revision_json(const identitaet::Revision& r) {
  return json::Object{{"number", r.number}, {"digest", r.digest}};
}

}  // namespace

// The source decides the route: without one the park is built from the size, with one the size
// stays at its default and is not read. The number of saves must be even, because the run has to
// end on the unmoved window.
StoreTrial store_trial(const fs::path& tests, bool komplex) {
  if (komplex) return {"Komplex", 500000, 2, std::nullopt, bueropark::komplex_park};
  return {"Speicher", 107904, 10, (tests / "Campus" / "Bueropark-xxl.json").string(), {}};
}

std::string store_trial_note(const StoreTrial& t) {
  return "Synthetischer Büropark mit " + std::to_string(t.expected) + " Objekten. " +
         std::to_string(t.saves) + " einzelne Änderungen am selben Fenster.";
}

grundlage::Result<void> run_store_test(const fs::path& tests, const StoreTrial& t) {
  // The package writer publishes into an existing folder only.
  std::error_code made;
  // An existing folder is no error here, so the trial can be repeated.
  fs::create_directories(tests / "KER-09", made);
  if (made) return fail(io_error_text(made));
  auto folder = studio::paket::publish_file_package(
      (tests / "KER-09").string(), t.label + "-0.9.9", {{"Hinweis.txt", store_trial_note(t)}});
  if (!folder) return std::unexpected(folder.error());
  const std::string target = (fs::path(*folder) / "Bueropark.oplan").string();

  speicher::SaveSummary s1;
  std::optional<std::string> fingerprint;
  if (t.source) {
    auto converted = speicher::convert_json_to_store(*t.source, target);
    if (!converted) return std::unexpected(converted.error());
    s1 = *converted;
    auto bytes = read_source_file(*t.source);
    if (!bytes) return std::unexpected(bytes.error());
    // Hashed again after the last reload, to show that the run left the source file as it was.
    fingerprint = sha256_hex(*bytes);
  } else {
    auto park = bueropark::build_office_park_model(t.size);
    if (!park) return std::unexpected(park.error());
    auto captures = aufnahme::attach_reference_capture(tests.parent_path(), target);
    if (!captures) return std::unexpected(captures.error());
    // The captures must be in the model before the first save, since they are part of what is
    // written and of the size checked below.
    park->model.media = std::move(*captures);
    std::optional<speicher::LoadedStore> slot;
    auto saved = speicher::save_project_store(target, park->working, park->model, std::nullopt, slot);
    if (!saved) return std::unexpected(saved.error());
    // Drops the session of the first save, so that the timed opening below starts without it.
    slot.reset();
    s1 = *saved;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(target, ec);
    if (ec) return fail(io_error_text(ec));
    TRY(check_or_fail(size > komplex_minimum, "Testdatei unter 64 MiB."));
  }
  TRY(check_or_fail(s1.objects == t.expected && s1.revision.number == 1, "Der Büropark ist unvollständig."));

  auto start = Clock::now();
  auto loaded = speicher::load_project_store(target);
  if (!loaded) return std::unexpected(loaded.error());
  const double open_ms = elapsed_ms(start);
  // Only the store is moved out. The items and the model stay in the loaded result, and model0
  // refers into it, so it must outlive the loop and the final comparison.
  std::optional<speicher::LoadedStore> slot = std::move(loaded->store);
  TRY(check_or_fail(slot.has_value(), "Keine lokale Sitzung verfügbar."));
  // Opening must have verified each object once and must arrive at the digest that the first save
  // reported.
  TRY(check_or_fail(slot->verified == s1.objects && loaded->revision.number == 1 &&
                        loaded->revision.digest == s1.revision.digest,
                    "Das Ausgangsmodell ist nicht vollständig."));
  identitaet::Revision current = loaded->revision;
  const gebaeude::Items items0 = loaded->items;
  const projekt::Book& model0 = loaded->model;

  const auto window_at = reference_window(items0);
  TRY(check_or_fail(window_at.has_value(), "Das Referenzfenster fehlt."));
  const std::uint32_t w = items0[*window_at].id;
  // The window is moved in a separate document, so items0 remains the unmoved state for the later
  // saves and comparisons.
  auto document = abbild::roundtrip_model_image(items0, model0);
  if (!document) return std::unexpected(document.error());
  auto window_ref = tx::make_object_ref(*document, w);
  if (!window_ref) return std::unexpected(window_ref.error());
  auto w0 = tx::opening_placement(*document, *window_ref);
  if (!w0) return std::unexpected(w0.error());
  tx::ChangeList list = tx::open_change_list(*document);
  TRY(tx::add_transaction_change(list, *window_ref, tx::OffsetChange{0.125}));
  if (auto done = tx::run_model_transaction(*document, std::move(list)); !done)
    return std::unexpected(done.error());
  // Has to be read before the document is moved away below.
  auto w1 = tx::opening_placement(*document, *window_ref);
  if (!w1) return std::unexpected(w1.error());
  auto [items1, model1] = tx::take_document_model(std::move(*document));
  TRY(check_or_fail(json::equal(model1, model0) && std::abs(w1->center - w0->center - 0.125) < 1e-9 &&
                        only_item_changed(items0, items1, true, w),
                    "Es wurde mehr als ein Fenster verändert."));

  json::Array steps;
  // Even k writes the moved window, odd k the original one. Each save therefore differs from the
  // stored state in exactly one object, and an even count ends on items0.
  for (std::uint64_t k = 0; k < t.saves; ++k) {
    // Each save fills the slot again, so it is emptied on every later pass, and before the clock
    // starts.
    if (k >= session_steps) slot.reset();
    const bool moved = k % 2 == 0;
    start = Clock::now();
    auto saved = speicher::save_project_store(target, moved ? items1 : items0, model0, current, slot);
    if (!saved) return std::unexpected(saved.error());
    const double ms = elapsed_ms(start);
    TRY(check_or_fail(slot.has_value(), "Die Datenbanksitzung wechselte im Versuch."));
    const bool with_session = k < session_steps;
    // One row is written either way; only the effort differs. With the session one object is
    // verified and one encoded; without it, 107,904 objects mean 215,808 verified and 107,904
    // encoded.
    const bool counts = saved->objects == s1.objects && saved->written == 1 && saved->removed == 0 &&
                        saved->revision.number == current.number + 1 && slot->incremental == with_session &&
                        (with_session ? slot->verified == 1 && slot->encoded == 1
                                      : slot->verified == 2 * s1.objects && slot->encoded == s1.objects);
    TRY(check_or_fail(counts, "Abweichende Objektstatistik beim Fensterversatz."));
    steps.push_back(json::Object{{"stand", revision_json(saved->revision)},
                                 {"mit_sitzung", slot->incremental},
                                 {"ms", ms},
                                 {"gelesen", slot->verified},
                                 {"codiert", slot->encoded},
                                 {"geschrieben", saved->written},
                                 {"mit_versatz", moved}});
    // The next save names this revision as its base and must return the number after it.
    current = saved->revision;
  }

  start = Clock::now();
  // The file already holds items0, so this save must write nothing and keep the revision. It uses
  // the session that the last loop save left in the slot.
  auto unchanged = speicher::save_project_store(target, items0, model0, current, slot);
  if (!unchanged) return std::unexpected(unchanged.error());
  const double unchanged_ms = elapsed_ms(start);
  TRY(check_or_fail(unchanged->written == 0 && unchanged->revision == current && slot && slot->encoded == 0 &&
                        slot->verified == 0 && slot->incremental,
                    "Der unveränderte Stand wurde neu geschrieben."));
  // The session is released first, so the reload does not run beside it.
  slot.reset();

  start = Clock::now();
  auto last = speicher::load_project_file(target);
  if (!last) return std::unexpected(last.error());
  const double reopen_ms = elapsed_ms(start);
  // Stays true for a built park, which has no source file to compare.
  bool same_source = true;
  if (fingerprint) {
    auto again = read_source_file(*t.source);
    if (!again) return std::unexpected(again.error());
    same_source = sha256_hex(*again) == *fingerprint;
  }
  TRY(check_or_fail(
      last->items == items0 && json::equal(last->model, model0) && last->revision == current && same_source,
      "Der Schlussstand entspricht nicht dem Original."));

  const json::Object result{{"version", "0.9.9"},
                            {"quelle", optional_text_json(fingerprint)},
                            {"objekte", s1.objects},
                            {"fenster", write_object_ref_json(*window_ref)},
                            {"id", std::uint64_t(w)},
                            {"vorher", opening_value(*w0)},
                            {"nachher", opening_value(*w1)},
                            {"oeffnen_ms", open_ms},
                            {"schritte", std::move(steps)},
                            {"ohne_aenderung_ms", unchanged_ms},
                            {"erneut_oeffnen_ms", reopen_ms},
                            {"rueckpruefung", true}};
  // The stream keeps no error code; the system's own reason is the errno of the failed call.
  const auto write_failed = [] {
    return fail(io_error_text(std::error_code(errno ? errno : EIO, std::generic_category())));
  };
  // Cleared so that an older error is not reported as the reason; if the failed call sets none,
  // EIO stands in.
  errno = 0;
  std::ofstream out(fs::path(*folder) / "Vergleich.json", std::ios::binary | std::ios::trunc);
  if (!out) return write_failed();
  out << json::write_pretty(json::Value(result));
  // Closing flushes the buffer, so a write error may show only now; the stream is therefore tested
  // after it.
  out.close();
  if (!out) return write_failed();
  return {};
}

}  // namespace ortval::modellkern::versuch
