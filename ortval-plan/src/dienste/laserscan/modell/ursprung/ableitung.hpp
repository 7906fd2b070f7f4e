#pragma once
// The as-built model of a scan finding, tied to the measured points that prove it; the proof that a stored
// model still matches the scan's original file; and whether a drawing item came from an adoption.
#include <cstdint>
#include <set>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"
#include "ortval-plan/src/daten/laserscan/modell/snapshot.hpp"
#include "ortval-plan/src/daten/laserscan/modell/zeugen.hpp"
#include "ortval-plan/src/daten/laserscan/record.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/original/original.hpp"
#include "ortval-plan/src/dienste/laserscan/quelle/quelle.hpp"

namespace ortval::laserscan::modell {

// The scan rows behind each used face (numbers from 1, each at most the number of planes), as row runs.
std::vector<duzurazoruz::bestand::Support> collect_face_supports(
    const std::set<std::uint64_t>& faces, const std::vector<duzurazoruz::flaechen::MeasuringPlane>& planes);

// Rooms, walls and openings of the finding's planes without the excluded ones (0-based, consumed), for the
// scan that the link holds as its reference. Works on records only.
grundlage::Result<Bundle> derive_scan_model(const ScanFinding& finding, std::set<std::size_t>&& excluded,
                                            const Record& link);

// Reads the source again: same digest, same summary, the witness points where they were. Gives the points
// read, in file order.
grundlage::Result<std::vector<duzurazoruz::wolke::CloudPoint>> verify_scan_original_for_element(
    const Bundle& model, const FingerprintedSource& source, const grundlage::CancelFlag& flag);

// A verified original as the scan source the point readers take.
FingerprintedSource scan_source_of_original(const VerifiedOriginal& original);
// The model's witness points read again from the source and grouped by face.
grundlage::Result<FaceMap> verified_witness_map(const Bundle& model, const FingerprintedSource& source,
                                                const grundlage::CancelFlag& flag);
// The bundle's scan original from the project's media depot, both of its digests proven against the
// project's record, then its witness points.
grundlage::Result<FaceMap> read_original_witnesses(const Bundle& bundle, const std::string& project,
                                                   const aufnahme::Media& media,
                                                   const grundlage::CancelFlag& flag);

struct VerifiedScan {
  FingerprintedSource source;
  std::vector<duzurazoruz::wolke::CloudPoint> points;  // in file order
  FaceMap faces;                                       // the witness points by face
};

// The receipt's scan original in the depot beside the plan file, fingerprinted against the project's record
// and proven to hold the receipt's witness points.
grundlage::Result<VerifiedScan> open_verified_scan_original(const Receipt& receipt,
                                                            const std::string& plan_path,
                                                            const aufnahme::Media& media,
                                                            const grundlage::CancelFlag& flag);

// A receipt records the item under its identity token and number.
bool scan_model_links_item(const Stock& receipts, const projekt::Book& project, std::uint32_t item);

}  // namespace ortval::laserscan::modell
