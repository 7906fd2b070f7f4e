/*
 * Prepares the detail sheet for one selected wall or opening. resolve_output_detail brings
 * together its geometry and layer build-up and refuses a pair that does not match;
 * prepare_detail_series then finds the storey and floor level and derives kinds, title, SVG and
 * file name. The level has to be in the basis before the SVG and the file name are made, as both
 * receive the basis.
 */
#include "ortval-plan/src/modell/blatt/serie/output.hpp"

#include <algorithm>
#include <cmath>

#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/blatt/blatt.hpp"
#include "ortval-plan/src/modell/blatt/serie/series_svg.hpp"
#include "ortval-plan/src/modell/detail/ablage/ablage.hpp"
#include "ortval-plan/src/modell/gebaeude/bezug/elevation.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/figures.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/levels.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"

namespace ortval::detail_serie {
namespace {

float floor_sum(const detail::Spec& s) {
  return s.slab + s.finish + s.impact + s.screed;
}

}  // namespace

std::optional<OutputDetail> resolve_output_detail(const gebaeude::Items& items, const projekt::Book& model,
                                                  std::optional<std::uint32_t> selected,
                                                  const std::optional<detail::Spec>& proposal) {
  if (!selected) return std::nullopt;
  auto basis = gebaeude::wall_figures(items, *selected);
  if (!basis) return std::nullopt;
  // The floor level is cleared before the record lookup and the copy into the result;
  // prepare_detail_series sets it when the model has a house.
  basis->ff.reset();
  OutputDetail out{*basis, proposal ? *proposal : detail::lookup_detail_record(model, *basis), {}};
  const detail::Spec& s = out.spec;
  // The four wall layers must add up to the measured thickness. The tolerance absorbs float
  // rounding: for a thickness of 360, a sum of 360.005 passes and 360.02 is refused.
  if (std::abs(s.core + s.insulation + s.inside + s.outside - basis->thickness) > 0.01f) return std::nullopt;
  const bool window = basis->id != basis->wall;
  // An opening counts as taken from the model only when both its wall and the opening itself have
  // a record; with the wall's record alone it is labelled as a template.
  if (proposal)
    out.source = "Vorschlag · ungeprüft";
  else if (model.walls.contains(basis->wall) && (!window || model.windows.contains(basis->id)))
    out.source = "Modellstand";
  else
    out.source = "Vorlage";
  return out;
}

grundlage::Result<SeriesSheet> prepare_detail_series(const gebaeude::Items& items, const projekt::Book& model,
                                                     std::string_view project,
                                                     std::optional<std::uint32_t> selected,
                                                     const std::optional<detail::Spec>& proposal) {
  auto resolved = resolve_output_detail(items, model, selected, proposal);
  if (!resolved) return grundlage::fail("Aufbau und Geometrie vor der Ausgabe abgleichen.");
  SeriesSheet sheet{std::move(*resolved), {}, {}, {}, {}};
  // A reference into the sheet, so the level set below is part of what is returned.
  detail::Basis& b = sheet.detail.basis;
  const bool window = b.id != b.wall;
  std::optional<std::size_t> storey;
  std::size_t active = 0;
  if (model.house) {
    active = model.house->active;
    // The active storey is the fallback when no storey list contains the item. A storey without a
    // list is skipped.
    storey = active;
    for (std::size_t n = 0; n < model.house->levels.size(); ++n) {
      const gebaeude::Items* list = gebaeude::model_storey_items(model, items, n);
      if (list &&
          std::any_of(list->begin(), list->end(), [&](const gebaeude::Item& it) { return it.id == b.id; })) {
        storey = n;
        break;
      }
    }
    b.ff = static_cast<float>(bezug::storey_elevation(*model.house, *storey) * 1000.0);
    if (active != 0)
      *b.ff += floor_sum(sheet.detail.spec) - floor_sum(detail::lookup_detail_record(model, b));
  }
  // Without a house the storey stays empty, and both wall kinds are offered.
  sheet.kinds = blatt::detail_kinds_for(window, storey.has_value(), storey.value_or(0));
  sheet.title = std::string(project) + " · " + gebaeude::storey_label(model, active);
  sheet.svg = write_detail_series_svg(sheet.title, b, sheet.detail.spec, sheet.detail.source, sheet.kinds);
  sheet.file_name = detail_series_file_name(project, b);
  return sheet;
}

}  // namespace ortval::detail_serie
