/*
 * Runs the background jobs of the as-built window and applies their results. The start functions
 * copy what a job needs into its body, the run functions work on those copies in the job's thread,
 * and the poll, called from the frame, takes the finished result and sorts it by type into
 * derivation, adopted recording, witness comparison or notice. The window holds one job at a time,
 * and its notice carries the text of a failure. Since job bodies touch neither window nor editor
 * state, both change only on the polling side.
 */
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fenster.hpp"

#include <algorithm>
#include <expected>
#include <filesystem>

#include "ortval-plan/src/dienste/aufnahme/depot/depot.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan::modell {
namespace {

using grundlage::Message;

constexpr const char* kThreadName = "Plan · Bestandsraum";
constexpr const char* kCancelled = grundlage::kCancelledText;

// Runs the body on the runner's thread named for the as-built jobs; a body that throws ends the job
// without a result.
template <class Body>
std::expected<AsBuiltJob, std::string> spawn_job(Body body, const RepaintAfter& repaint) {
  // The body and a copy of the repaint callback move into the job, so neither depends on the
  // caller's stack. The callback runs on the job's thread once the result exists, to wake a frame
  // that polls it; it must therefore bear being called from there.
  auto started = grundlage::job_runner().start(
      kThreadName,
      [body = std::move(body), repaint](const grundlage::CancelFlag& flag) mutable -> AsBuiltJobResult {
        AsBuiltJobResult result = body(flag);
        if (repaint) repaint(0);
        return result;
      });
  // The status text, or the message of a thread that could not start, is shown without waiting for input.
  if (repaint) repaint(45);
  if (!started) return std::unexpected(started.error().text);
  return AsBuiltJob(std::move(*started));
}

// The cursor is set from the local derivation before that is moved into the window. On a failure
// the window keeps its former tool and derivation and gains only the notice.
void apply_derived(AsBuiltWindow& w, const app::Document& state, DerivedScan derived) {
  auto d = begin_derivation(state, derived.record, std::move(derived.bundle), std::move(derived.witnesses));
  if (!d) {
    w.notice = d.error().text;
    return;
  }
  w.tool = first_gap_cursor(d->recipe, *d->bundle);
  w.derivation = std::make_unique<Derivation>(std::move(*d));
}

AsBuiltAction apply_recording(AsBuiltWindow& w, app::EditorState& state, Recording recording) {
  // The preview leaves the window before any test, so it is used up whatever the outcome: after a
  // refusal the user has to make a new one. The summary below is taken before the preview itself
  // is moved into the adoption.
  std::unique_ptr<Preview> preview = std::move(w.preview);
  w.preview_comparison.reset();
  if (!preview) {
    w.notice = "Erneut prüfen.";
    return {};
  }
  if (!w.derivation) {
    w.notice = "Erneut öffnen.";
    return {};
  }
  const std::string summary = asbuilt_item_summary(*preview);
  auto id = adopt_asbuilt_preview(*w.derivation, state, std::move(*preview), std::move(recording));
  if (!id) {
    w.notice = id.error().text;
    return {};
  }
  app::show_status_notice(state, "Bestand übernommen. " + summary + ". Projekt zum Sichern speichern.", 0);
  return {2, *id};
}

void apply_witnesses(AsBuiltWindow& w, const app::EditorState& state, WitnessMap witnesses) {
  if (!w.check) {
    w.notice = "Prüfbereich wurde geschlossen.";
    return;
  }
  const Receipt* current = nullptr;
  // The project may have changed while the job ran, so the receipt is sought again in the current
  // stock. It is matched by its sum, not its address, so an equal receipt in another object still
  // counts.
  for (const auto& r : state.document.model.stock)
    if (r && w.check->page.receipt && r->sum == w.check->page.receipt->sum) {
      current = r.get();
      break;
    }
  if (!current) {
    w.notice = "Dieser Einbau wurde zurückgenommen.";
    return;
  }
  auto comparison = compare_scan_with_model(*current, state, witnesses, true);
  if (!comparison) {
    w.notice = comparison.error().text;
    return;
  }
  // The comparison has already read the witnesses, so they can now be moved into shared storage
  // without a copy.
  w.check->page.comparison = std::move(*comparison);
  w.check->original_state = std::make_shared<const WitnessMap>(std::move(witnesses));
}

}  // namespace

// Cancellation is tested before the derivation and again before the result is packed, and the
// witness step gets the flag itself. The record arrives as a result that may hold an error, which
// then becomes the job's own message. It is only borrowed for the derivation and moved out at the
// very end.
AsBuiltJobResult run_derivation_job(DerivationInput input, const grundlage::CancelFlag& cancel) {
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return ok.error();
  if (!input.record) return input.record.error();
  auto bundle = derive_scan_model(input.finding, std::move(input.excluded), *input.record);
  if (!bundle) return bundle.error();
  auto witnesses = verified_witness_map(*bundle, input.source, cancel);
  if (!witnesses) return witnesses.error();
  if (auto ok = grundlage::check_cancelled(cancel); !ok) return ok.error();
  return DerivedScan{std::move(*input.record),
                     std::make_shared<const Bundle>(std::move(*bundle)),
                     std::make_shared<const WitnessMap>(std::move(*witnesses))};
}

// Turns the place a scan came from into something that can be read again: a file by its path,
// bytes from memory, or a depot entry. A depot entry goes through the depot only if its folder is
// the one belonging to this project.
OriginalSource original_of_scan_source(const ScanSourceDescriptor& d, const std::string& project) {
  if (const auto* file = std::get_if<LocalScanFile>(&d.where)) {
    OriginalSource out = file_original_source(file->path);
    out.name = d.name;
    return out;
  }
  if (const auto* memory = std::get_if<MemoryScanBytes>(&d.where))
    return OriginalSource{MemoryOriginal{memory->bytes}, d.name, d.ext};
  const auto& depot = std::get<DepotScanOriginal>(d.where);
  if (std::filesystem::path(depot.folder) == std::filesystem::path(aufnahme::depot_folder_for_plan(project)))
    return depot_original_source(depot.capture, project, depot.hash);
  // Another project's depot: read as a plain file under the capture's name.
  return OriginalSource{
      FileOriginal{depot.folder + "/" + depot.hash + ".bin"}, depot.capture.name, depot.capture.ext};
}

AsBuiltJobResult run_reload_job(std::shared_ptr<const Bundle> bundle, aufnahme::Media media,
                                std::string project, std::vector<VerifiedOriginal> originals,
                                const grundlage::CancelFlag& cancel, std::optional<FingerprintedSource> own) {
  if (!bundle) return Message{"Raum fehlt."};
  const bool lent = std::any_of(originals.begin(), originals.end(), [&](const VerifiedOriginal& v) {
    return v.digest == bundle->scan.hash;
  });
  // The window's own source is read only when no lent original already has the scan's digest, and
  // only when its recorded fingerprint names this scan. That saves reading and hashing a large
  // file for nothing.
  if (!lent && own && own->sha256 == bundle->scan.hash) {
    auto verified =
        verify_original(original_of_scan_source(own->descriptor, project), cancel, kScanSourceLimit);
    if (!verified) return verified.error();
    // A source changed since the derivation read it is not the scan the as-built stands on.
    if (verified->digest != bundle->scan.hash)
      return Message{"Der Inhalt stimmt nicht mit dem Projektbeleg überein."};
    originals.push_back(std::move(*verified));
  }
  auto r = reload_scan_source(*bundle, media, project, originals, cancel);
  if (!r) return r.error();
  return std::make_unique<Recording>(std::move(*r));
}

AsBuiltJobResult run_original_check_job(std::string project, aufnahme::Media media,
                                        std::shared_ptr<const Receipt> receipt,
                                        const grundlage::CancelFlag& cancel) {
  if (!receipt) return Message{"Prüfbereich wurde geschlossen."};
  auto witnesses = read_original_witnesses(receipt->snapshot.basis, project, media, cancel);
  if (!witnesses) return witnesses.error();
  return std::move(*witnesses);
}

// Hands back a window in either case. If the thread could not start, it has a notice and no job,
// so the caller needs no separate error path.
std::unique_ptr<AsBuiltWindow> start_derivation_job(DerivationInput input, const RepaintAfter& repaint) {
  auto w = std::make_unique<AsBuiltWindow>();
  w->job_label = kDeriveLabel;
  // Kept before the input moves into the job; a later reload uses it to find the scan again.
  w->scan_source = input.source;
  auto job = spawn_job(
      [input = std::move(input)](const grundlage::CancelFlag& cancel) mutable {
        return run_derivation_job(std::move(input), cancel);
      },
      repaint);
  if (!job) {
    w->notice = job.error();
    return w;
  }
  w->job = std::move(*job);
  return w;
}

void start_original_check_job(AsBuiltWindow& w, const app::EditorState& state, const RepaintAfter& repaint) {
  // A project imported from a project document and not yet saved finds its depot beside that document.
  const std::optional<std::string> project = app::project_file_path(state.document);
  if (!project) {
    w.notice = "Für die Prüfung wird die lokale Projektdatei benötigt.";
    return;
  }
  if (!w.check) return;
  // The job shares ownership of the receipt, so closing the check page while it runs does not take
  // the receipt away from it.
  std::shared_ptr<const Receipt> receipt = w.check->page.receipt;
  w.check->page.comparison.reset();
  w.check->original_state.reset();
  if (w.job) return;
  auto job = spawn_job(
      [project = *project, media = state.document.model.media, receipt](const grundlage::CancelFlag& c) {
        return run_original_check_job(project, media, receipt, c);
      },
      repaint);
  if (!job) {
    w.notice = job.error();
    return;
  }
  w.job = std::move(*job);
  w.job_label = kCheckLabel;
  w.notice.clear();
}

// Does nothing while another job runs or before a derivation exists. It needs a saved project
// file, whose path the job uses to find the originals.
void start_reload_job(AsBuiltWindow& w, const app::Document& state, std::vector<VerifiedOriginal> originals,
                      const RepaintAfter& repaint) {
  if (w.job || !w.derivation) return;
  const std::optional<std::string> project_file = app::saved_project_file(state);
  if (!project_file) {
    w.notice = "Der Projektstand hat sich geändert. Die Aufnahme erneut prüfen.";
    return;
  }
  // Bundle and media come from the derivation and its baseline, not from the current document, so
  // the reload works on the state the recipe was built on. The body is mutable so that its own
  // copies can be moved onward.
  auto job = spawn_job(
      [bundle = w.derivation->bundle,
       media = w.derivation->baseline.book.media,
       project = *project_file,
       originals = std::move(originals),
       own = w.scan_source](const grundlage::CancelFlag& c) mutable {
        return run_reload_job(
            bundle, std::move(media), std::move(project), std::move(originals), c, std::move(own));
      },
      repaint);
  if (!job) {
    w.notice = job.error();
    return;
  }
  w.job = std::move(*job);
  w.job_label = kReloadLabel;
  w.notice.clear();
}

// Only asks the job to stop. The handle stays in the window until a poll sees the job end, so no
// new job can start before that.
void stop_asbuilt_job(AsBuiltWindow& w) {
  if (w.job) w.job->job().cancel();
}

AsBuiltAction poll_asbuilt_job(AsBuiltWindow& w, app::EditorState& state, const RepaintAfter& repaint) {
  if (!w.job) return {};
  // Taken before the poll, which empties the handle: whether the user stopped the job.
  const grundlage::CancelFlag flag = w.job->cancel();
  std::optional<AsBuiltJobResult> message;
  AsBuiltJobResult result = Message{};
  switch (w.job->job().poll(message)) {
    case grundlage::JobPoll::running:
      if (repaint) repaint(65);
      return {};
    // The job ended without a result, as when its body threw.
    case grundlage::JobPoll::interrupted:
      result = Message{"Der Arbeitsschritt wurde unterbrochen."};
      break;
    case grundlage::JobPoll::done:
      // A stop wins over a finished result: if the user cancels just as the job completes, the
      // result is discarded and nothing is applied.
      if (flag && flag->cancelled.load())
        result = Message{kCancelled};
      else
        result = std::move(*message);
      break;
  }
  // The slot is freed before the result is applied, so the window already counts as idle whichever
  // branch follows.
  w.job.reset();
  w.job_label = "";
  if (auto* m = std::get_if<Message>(&result)) {
    w.notice = m->text;
  } else if (auto* d = std::get_if<DerivedScan>(&result)) {
    apply_derived(w, state.document, std::move(*d));
  } else if (auto* r = std::get_if<std::unique_ptr<Recording>>(&result)) {
    // The only branch that can return an action to the caller; the others change the window and
    // fall through to the empty one.
    if (*r) return apply_recording(w, state, std::move(**r));
    w.notice = "Erneut prüfen.";
  } else {
    apply_witnesses(w, state, std::move(std::get<WitnessMap>(result)));
  }
  return {};
}

// Code 3 goes back to the element the window was opened for, code 1 is the plain way back; code 2
// is used above for a completed adoption.
AsBuiltAction back_action(const AsBuiltWindow& w) {
  return {static_cast<std::uint8_t>(w.opened_for_element ? 3 : 1), w.element};
}

// Undoes one level per call, innermost first: image check, running job, preview, then the
// derivation. Leaving the window is reported only when none of them is left.
AsBuiltAction step_back_asbuilt_window(AsBuiltWindow& w) {
  if (w.tool.image_check) {
    // The review steps back within itself first and is dropped only once it reports true.
    if (step_back_review(*w.tool.image_check)) w.tool.image_check.reset();
    return {};
  }
  if (w.job) {
    stop_asbuilt_job(w);
    return {};
  }
  if (w.preview) {
    w.preview.reset();
    w.preview_comparison.reset();
    // The confirmation belonged to the dropped preview and must not count for the next one.
    w.confirmed = false;
    w.notice.clear();
    return {};
  }
  if (!w.derivation) return back_action(w);
  // With a derivation open, the first call raises the question whether to discard it and a second
  // call withdraws it; neither discards anything.
  w.discard_asked = !w.discard_asked;
  return {};
}

// Only the transform and the rooms count as an edit; a difference in another field of the recipe
// returns false.
bool recipe_edited(const Recipe& before, const Recipe& after) {
  return !(before.transform == after.transform) || !(before.rooms == after.rooms);
}

}  // namespace ortval::laserscan::modell
