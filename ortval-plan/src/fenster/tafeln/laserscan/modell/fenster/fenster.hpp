#pragma once
// The record of the "Bestand aus Laserscan" window and what happens each frame before a page is drawn:
// its one background job (derivation, reload of the scan source, re-check of an adopted as-built's
// original) polled without blocking and its result applied, and the host's close turned into one step back.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/werkzeug/werkzeug.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/bildpruefung.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/originalpruefung.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/dialog/vergleich_zeile.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/fenster/fotowahl.hpp"
#include "ortval-plan/src/fenster/tafeln/laserscan/modell/uebernahme/uebernahme.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"

namespace ortval::laserscan::modell {

struct DerivedScan {
  Record record;
  std::shared_ptr<const Bundle> bundle;
  std::shared_ptr<const WitnessMap> witnesses;
};

using AsBuiltJobResult =
    std::variant<DerivedScan, std::unique_ptr<Recording>, WitnessMap, grundlage::Message>;

// The handle of a running job; dropping it cancels the job.
class AsBuiltJob {
 public:
  explicit AsBuiltJob(grundlage::Job<AsBuiltJobResult> job) : job_(std::move(job)) {}

  grundlage::Job<AsBuiltJobResult>& job() { return job_; }
  // The job's own flag, with the progress it reports; none once its result was taken.
  const grundlage::CancelFlag& cancel() const { return job_.cancel_flag(); }

 private:
  grundlage::Job<AsBuiltJobResult> job_;  // the worker, joined by the runner
};

// The check of an adopted as-built against the same scan points; the page holds the receipt, the
// comparison and what the control row writes.
struct AsBuiltCheck {
  std::shared_ptr<const WitnessMap> original_state;  // set once the original is verified
  OriginalCheckState photo_check;  // the original-photo check of the compared image findings
  ComparisonPage page;
  std::size_t selected{};
  bool pane{};
};

struct AsBuiltWindow {
  ToolState tool;
  ReviewTexture image_texture;  // the canvas of the tools' image check
  std::optional<AsBuiltJob> job;
  const char* job_label = "";
  std::string notice;
  std::optional<ScanComparison> preview_comparison;
  std::uint32_t opened_for_element{};  // 1 when opened for one plan element
  std::uint32_t element{};
  std::unique_ptr<Derivation> derivation;
  std::unique_ptr<Preview> preview;
  std::unique_ptr<AsBuiltCheck> check;
  bool confirmed{};
  bool discard_asked{};
  // The reference scan the derivation read: verified again on the adoption's worker when the host lends
  // no original with the bundle's scan hash, so a scan not yet in the depot can still be adopted.
  std::optional<FingerprintedSource> scan_source;
  std::unique_ptr<PhotoChooser> photo_chooser;  // stands in for a photo dialog the host does not lend
};

inline constexpr const char* kDeriveLabel = "Wandzüge und Öffnungen aus den Messflächen ableiten";
inline constexpr const char* kCheckLabel = "Originalaufnahme und Bauteilbezug erneut prüfen";
inline constexpr const char* kReloadLabel = "Original prüfen und Bestand vorbereiten";

// What the plane choice of the point-cloud window hands to a derivation.
struct DerivationInput {
  ScanFinding finding;
  std::set<std::size_t> excluded;    // planes left out, 0-based
  FingerprintedSource source;        // the reference scan's source, read again for the witness points
  grundlage::Result<Record> record;  // or the message that prevented it
};

// Thread bodies: each gives its one result.
AsBuiltJobResult run_derivation_job(DerivationInput input, const grundlage::CancelFlag& cancel);
// `own` is the window's scan source, verified and added when no original has the bundle's scan hash.
AsBuiltJobResult run_reload_job(std::shared_ptr<const Bundle> bundle, aufnahme::Media media,
                                std::string project, std::vector<VerifiedOriginal> originals,
                                const grundlage::CancelFlag& cancel,
                                std::optional<FingerprintedSource> own = std::nullopt);
// The original a scan source reads: a depot original of the project's depot keeps its capture record.
OriginalSource original_of_scan_source(const ScanSourceDescriptor& source, const std::string& project);
AsBuiltJobResult run_original_check_job(std::string project, aufnahme::Media media,
                                        std::shared_ptr<const Receipt> receipt,
                                        const grundlage::CancelFlag& cancel);

// A new window on its progress page with the derivation running.
std::unique_ptr<AsBuiltWindow> start_derivation_job(DerivationInput input, const RepaintAfter& repaint);
// Clears the check's comparison and original first; starts nothing while a job runs.
void start_original_check_job(AsBuiltWindow& window, const app::EditorState& state,
                              const RepaintAfter& repaint);
// "Bestand übernehmen": the scan source read again for the adoption of the preview.
void start_reload_job(AsBuiltWindow& window, const app::Document& state,
                      std::vector<VerifiedOriginal> originals, const RepaintAfter& repaint);

// "Stoppen": the job is asked to end; its late result is dropped.
void stop_asbuilt_job(AsBuiltWindow& window);

// Takes the job's result when there is one and applies it; asks for a repaint in 65 ms while it waits.
AsBuiltAction poll_asbuilt_job(AsBuiltWindow& window, app::EditorState& state, const RepaintAfter& repaint);

// "Back" of a check window: to the adoption list (1) or to the element's evidence (3).
AsBuiltAction back_action(const AsBuiltWindow& window);

// The host's close while the window is shown: one level back (an open image check takes its own first).
AsBuiltAction step_back_asbuilt_window(AsBuiltWindow& window);

// The recipe's transform or a room choice differs from the copy kept before the page was drawn.
bool recipe_edited(const Recipe& before, const Recipe& after);

}  // namespace ortval::laserscan::modell
