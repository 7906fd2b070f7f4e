#pragma once
// The road of one as-built adoption: a derivation taken from its job with the project state it was made
// against, the preview of the user's recipe, the scan source read again into a recording right before the
// adoption, and the adoption itself, which installs receipt, scan entry and capture record as one journal
// step after the original is in the depot.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"
#include "ortval-plan/src/daten/laserscan/record.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/original/original.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"

namespace ortval::laserscan::modell {

// Measuring plane → its witness points, ascending by row.
using WitnessMap = FaceMap;

// The project as it was when the derivation was taken.
struct Baseline {
  projekt::Book book;
  app::Items items;
  std::string title;
};

struct Derivation {
  Record record;  // becomes the project's scan entry on adoption
  Recipe recipe;
  std::shared_ptr<const Bundle> bundle;
  std::shared_ptr<const WitnessMap> witnesses;
  Baseline baseline;
};

// The recipe applied to a copy of the project (adjustments `changed`, unclear `open`, hidden `blocked`).
using Preview = PendingAdoption;

struct PreviewResult {
  Preview preview;
  ScanComparison comparison;
};

// The scan source read again right before an adoption.
struct Recording {
  aufnahme::Media media;                     // with the original registered under "Laserscans"
  std::optional<VerifiedOriginal> original;  // still to be copied into the depot; none when registered
  std::string project;
  aufnahme::Media media_before;
  std::string digest;  // witness digest of the points read back
};

// The job's result accepted for the editor's project: same scan and frame, the frame still current; the
// default recipe keeps every room not yet adopted on the active storey.
grundlage::Result<Derivation> begin_derivation(const app::Document& state, const Record& record,
                                               std::shared_ptr<const Bundle> bundle,
                                               std::shared_ptr<const WitnessMap> witnesses);

// What the change application reviews: the baseline's items and storey with the bundle's scan.
AdoptionWorkspace derivation_workspace(const Derivation& derivation);

grundlage::Result<PreviewResult> build_asbuilt_preview(const Derivation& derivation,
                                                       const app::EditorState& state);

grundlage::Result<void> check_baseline_current(const Derivation& derivation, const app::EditorState& state);
grundlage::Result<void> check_recording_current(const Recording& recording, const app::EditorState& state);

// The first verified original with the bundle's scan hash, its witness points read back, and the media list
// that registers it. Runs on a worker; the project is not touched.
grundlage::Result<Recording> reload_scan_source(const Bundle& bundle, const aufnahme::Media& media,
                                                const std::string& project,
                                                const std::vector<VerifiedOriginal>& originals,
                                                const grundlage::CancelFlag& cancel);
grundlage::Result<Recording> reload_derivation_source(const Derivation& derivation,
                                                      const std::string& project,
                                                      const std::vector<VerifiedOriginal>& originals,
                                                      const grundlage::CancelFlag& cancel);

// Copies the recording's pending original into the depot beside its project, proven on the way; an intact
// original already there is kept.
grundlage::Result<void> store_evidence_original(const Recording& recording,
                                                const grundlage::CancelFlag& cancel);

// Installs the preview as one journal step and selects the plan item of its first checked wall, whose id
// it gives. Until the install the editor's project, journal and selection stay as they were.
grundlage::Result<std::uint32_t> adopt_asbuilt_preview(const Derivation& derivation, app::EditorState& state,
                                                       Preview preview, Recording recording);

}  // namespace ortval::laserscan::modell
