/*
 * Supplies the fixed starting data and small lookups that the end-to-end scan checks share. A
 * finding is computed from the scan's source, then derived into a bundle and a recipe, and the
 * recipe is pinned to known names, thicknesses and gap labels so that later checks can expect
 * exact results. Failures travel back as error results, and no function here changes the editor
 * state or the scan it is given.
 */
#include "ortval-plan/src/programm/laserscan/modell/probe/probe.hpp"

#include <cmath>
#include <memory>
#include <utility>

#include "Duzurazoruz/src/wolke/lesen/read.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ableitung.hpp"
#include "ortval-plan/src/dienste/laserscan/modell/ursprung/ursprung.hpp"
#include "ortval-plan/src/zustand/editor/state.hpp"

namespace ortval::laserscan::modell {

namespace wolke = duzurazoruz::wolke;

// The points are read with the format and unit stored for the scan, and the info found by this
// reading must equal the stored one before anything is derived from them.
grundlage::Result<ScanFinding> base_scan_finding(const ScanWorkspace& scan, double tolerance,
                                                 const grundlage::CancelFlag& cancel) {
  if (!scan.a) return grundlage::fail("Kein Basisscan.");
  const LoadedScan& a = *scan.a;
  auto opened = open_scan_source_bytes(a.source.descriptor);
  if (!opened) return std::unexpected(opened.error());
  auto read = wolke::read_source_points(
      std::move(opened->reader), a.info.format, a.info.unit, wolke::cancel_only_progress(cancel));
  if (!read) return std::unexpected(read.error());
  if (!scan_info_equals(read->info, a.info)) return grundlage::fail("Widersprüchliche Punktfolge.");
  const std::uint64_t count = read->info.points;
  return derive_scan_finding(finding_source_from_info(a.hash, read->info),
                             std::move(read->points),
                             count,
                             false,
                             tolerance,
                             FindingMode{},
                             cancel);
}

// The label comes from the sill as measured, before a wide gap gets its fixed size. A gap 2.0 wide
// with sill 0.3 is therefore labelled blocked and keeps that label, although its sill then becomes
// 0.85.
void label_test_cut(Cut& cut) {
  cut.label = cut.sill < 0.01 ? GapLabel::door : cut.sill < 0.5 ? GapLabel::blocked : GapLabel::window;
  if (cut.width > 1.8) {
    cut.width = 2.1;
    cut.sill = 0.85;
    cut.height = 1.25;
  }
}

grundlage::Result<AdoptionWorkspace> derive_for_test(const app::EditorState& state, const ScanWorkspace& scan,
                                                     const ScanFinding& finding) {
  if (!scan.a) return grundlage::fail("Bezugsscan öffnen.");
  auto link = build_scan_state_record(scan);
  if (!link) return std::unexpected(link.error());
  auto bundle = derive_scan_model(finding, {}, *link);
  if (!bundle) return std::unexpected(bundle.error());
  auto shared = std::make_shared<const Bundle>(std::move(*bundle));
  auto recipe = default_scan_recipe(state.document.model, state.document.items, *shared);
  if (!recipe) return std::unexpected(recipe.error());
  // The review basis is taken from the document as it is now, which ties the workspace to this
  // state.
  AdoptionWorkspace w{std::move(*recipe), shared, review_basis(state.document, *shared)};
  auto& rooms = w.recipe.rooms;
  if (rooms.size() != 2 || rooms[0].walls.size() != 8 || rooms[1].walls.size() != 4)
    return grundlage::fail("Kontur der Wohnung fehlt.");
  w.recipe.transform.angle = 13.0;
  rooms[0].name = "Atelier";
  rooms[1].name = "Flur";
  for (Choice& room : rooms) {
    room.keep = true;  // both rooms are taken over
    for (std::size_t k = 0; k < room.walls.size(); ++k) {
      room.walls[k].thick = k % 2 == 0 ? 0.2 : 0.31;
      for (Cut& cut : room.walls[k].cuts) label_test_cut(cut);
    }
  }
  return w;
}

// Without a match the result is the number of lines, so a caller must compare it with the size
// before indexing.
std::size_t comparison_row_of_item(std::uint32_t item, const ScanComparison& comparison) {
  std::size_t i = 0;
  while (i < comparison.lines.size() && comparison.lines[i].item != item) ++i;
  return i;
}

// The result points into the caller's vector and holds only while that vector is not resized; null
// means no point carries the row. A bundle without rooms or walls makes at() throw.
const wolke::CloudPoint* find_point_by_row(const std::vector<wolke::CloudPoint>& points,
                                           const Bundle& bundle) {
  const std::uint64_t row = bundle.rooms.at(0).walls.at(0).top.row;
  for (const wolke::CloudPoint& p : points)
    if (p.record == row) return &p;
  return nullptr;
}

// True is the bad outcome for a check. A derivation that already failed counts as refused, and its
// bundle is not looked at.
bool tampered_tiles_accepted(bool derivation_failed, const Bundle& bundle, const ScanWorkspace& scan,
                             const grundlage::CancelFlag& cancel) {
  if (derivation_failed || !scan.a) return false;
  return verify_scan_original_for_element(bundle, scan.a->source, cancel).has_value();
}

}  // namespace ortval::laserscan::modell
