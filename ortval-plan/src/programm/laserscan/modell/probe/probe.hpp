#pragma once
// Reusable steps of the end-to-end checks of the as-built road: the finding of the reference scan read
// again from its source, the sample apartment derived into its fixed recipe, and the small searches the
// checks make in comparisons, findings and bundles.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/laserscan/befund/finding.hpp"
#include "ortval-plan/src/zustand/editor/state_fwd.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/aenderung/aenderung.hpp"
#include "ortval-plan/src/zustand/laserscan/modell/vergleich/vergleich.hpp"
#include "ortval-plan/src/zustand/laserscan/station/station.hpp"

namespace ortval::laserscan::modell {

// Every point of scan A read again from its source; its Info must be the one stored when it was opened.
grundlage::Result<ScanFinding> base_scan_finding(const ScanWorkspace& scan, double tolerance,
                                                 const grundlage::CancelFlag& cancel);

// The apartment's recipe: two kept rooms "Atelier" (8 walls) and "Flur" (4 walls), turned by 13°, walls
// alternately 0.2 and 0.31 thick, gaps labelled by their sill and the wide window set to 2.1 × 1.25 m.
grundlage::Result<AdoptionWorkspace> derive_for_test(const app::EditorState& state, const ScanWorkspace& scan,
                                                     const ScanFinding& finding);
// Door below 0.01 m, blocked below 0.5 m, else window; a gap wider than 1.8 m becomes the 2.1 m window.
void label_test_cut(Cut& cut);

// Index of the first line of `item`; the caller knows it exists.
std::size_t comparison_row_of_item(std::uint32_t item, const ScanComparison& comparison);
// The first point whose row is the `top` of the first wall of the bundle's first room.
const duzurazoruz::wolke::CloudPoint* find_point_by_row(
    const std::vector<duzurazoruz::wolke::CloudPoint>& points, const Bundle& bundle);
// A derivation from tampered points that still passes the check against the original.
bool tampered_tiles_accepted(bool derivation_failed, const Bundle& bundle, const ScanWorkspace& scan,
                             const grundlage::CancelFlag& cancel);

}  // namespace ortval::laserscan::modell
