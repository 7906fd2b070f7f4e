/*
 * Composes finished floor plan sheets and passes them to the PDF writer. One function builds the
 * sheet of a single storey; the others run it over a range of storeys or for the active one.
 * Within a sheet the order matters: the plan is drawn in the coordinates of the sheet transform,
 * measured, given its room stamps and shifted into the plan area, and only then do the frame and
 * title column follow in absolute sheet millimetres. The first error ends the run and comes back
 * as the text of the Result.
 */
#include <algorithm>
#include <cmath>

#include "ortval-plan/src/modell/gebaeude/modell/model.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/queries.hpp"
#include "ortval-plan/src/modell/papier/pdf.hpp"
#include "ortval-plan/src/modell/planblatt/plan.hpp"
#include "ortval-plan/src/modell/planblatt/sheet.hpp"

namespace ortval::planblatt {
namespace {

// Indexed by language: German, Italian, English, French, the same order as the word table in
// frame.cpp.
constexpr const char* empty_plan[4] = {
    "Der Grundriss ist leer.", "La pianta è vuota.", "The floor plan is empty.", "Le plan est vide."};
constexpr const char* larger_sheet[4] = {"Größeres Blatt oder kleineren Maßstab wählen.",
                                         "Scegli un foglio più grande o una scala più piccola.",
                                         "Choose a larger sheet or a smaller scale.",
                                         "Choisissez une feuille plus grande ou une échelle plus petite."};

}  // namespace

grundlage::Result<papier::SheetPage> compose_floor_plan_sheet(const gebaeude::Items& working,
                                                              const projekt::Book& model,
                                                              const ausgabe::Meta& meta, std::size_t storey) {
  // Format 0 is A3, 1 is A2 and 2 is A1. These first checks run before the language is looked at,
  // so their texts are German only.
  if (std::size_t(meta.format) >= 3) return grundlage::fail("Format A3, A2 oder A1 wählen.");
  if (meta.scale != 20 && meta.scale != 50 && meta.scale != 100 && meta.scale != 200)
    return grundlage::fail("Maßstab 1:20, 1:50, 1:100 oder 1:200 wählen.");
  // Has to come before levels[storey] is indexed below. Without a house the storey number is not
  // checked here, and the working items are drawn.
  if (model.house && storey >= model.house->levels.size()) return grundlage::fail("Geschoss fehlt.");
  const std::size_t lang = std::min<std::size_t>(meta.lang, 3);
  const gebaeude::Items& items = *sheet_storey_items(model, working, storey);
  const papier::SheetTransform transform = sheet_transform(items, meta.scale);
  const SheetFormat format = sheet_format(meta.format);
  // C is the left edge of the title column, on A3 420 - 10 - 78 = 332 mm.
  const float W = format.width, H = format.height, C = W - 10 - format.title_column;

  papier::SheetPage page;
  auto& list = page.items;
  if (model.house && !model.house->levels[storey].plate.outline.empty()) {
    std::vector<papier::SheetPoint> outline;
    for (const gebaeude::Pt& p : model.house->levels[storey].plate.outline)
      outline.push_back(transform.map(p));
    // Repeating the first point closes the stroked outline.
    outline.push_back(outline.front());
    papier::push_path(list, std::move(outline), papier::grey, 0.2f);
  }
  papier::OccupiedBoxes boxes = draw_plan_items(list, items, transform, meta);
  draw_stairs_on_sheet(list, model, storey, transform, boxes);
  // The slab outline is already in the list, so a storey with nothing but its slab does not count
  // as empty.
  if (list.empty()) return grundlage::fail(empty_plan[lang]);
  papier::push_dimension_chain(list, items, transform, meta, papier::Axis::x);
  papier::push_dimension_chain(list, items, transform, meta, papier::Axis::y);
  // Measured after the dimension chains, which must fit too, and before the stamps, which stay
  // inside their room outlines.
  const papier::Bounds b = papier::drawing_bounds(list);
  // On A3 this leaves 302 × 226 mm, at 1:50 a drawing of 15.1 × 11.3 m with its dimensions. Bounds
  // that are not finite count as not fitting.
  const bool fits = std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.max_x) &&
                    std::isfinite(b.max_y) && b.max_x - b.min_x <= C - 30 && b.max_y - b.min_y <= H - 71;
  if (!fits)
    return grundlage::fail(gebaeude::storey_name(model, storey, static_cast<int>(lang), true) + " · A" +
                           std::to_string(3 - std::size_t(meta.format)) +
                           " · 1:" + std::to_string(meta.scale) + " · " + larger_sheet[lang]);
  const StoreyRooms rooms = storey_rooms(model, items, storey);
  // The stamps need the boxes and the transform in unshifted coordinates, so they are placed
  // before the list is moved.
  place_room_stamps(list, meta, transform, rooms.rooms, rooms.entries, boxes);
  // A drawing of the largest allowed size then reaches from x = 20 to C - 10 and from y = 36 to H
  // - 35, clear of the rules the frame draws at 30 and H - 30.
  papier::translate_items(
      list, (C + 10) / 2 - (b.min_x + b.max_x) / 2, (H + 1) / 2 - (b.min_y + b.max_y) / 2);
  page.width = W;
  page.height = H;
  if (auto done = draw_floor_plan_sheet(page, model, meta, storey, rooms.rooms, C); !done)
    return std::unexpected(done.error());
  return page;
}

grundlage::Result<std::vector<papier::SheetPage>> compose_storey_sheets(const gebaeude::Items& working,
                                                                        const projekt::Book& model,
                                                                        const ausgabe::Meta& meta,
                                                                        std::size_t first, std::size_t end) {
  std::vector<papier::SheetPage> pages;
  // The range is half open, and an empty one gives no pages. One storey that fails discards the
  // pages already made.
  for (std::size_t n = first; n < end; ++n) {
    auto page = compose_floor_plan_sheet(working, model, meta, n);
    if (!page) return std::unexpected(page.error());
    pages.push_back(std::move(*page));
  }
  return pages;
}

grundlage::Result<std::vector<papier::SheetPage>> compose_all_storey_sheets(const gebaeude::Items& working,
                                                                            const projekt::Book& model,
                                                                            const ausgabe::Meta& meta) {
  return compose_storey_sheets(working, model, meta, 0, gebaeude::storey_count(model));
}

grundlage::Result<std::string> write_all_storeys_pdf(const gebaeude::Items& working,
                                                     const projekt::Book& model, const ausgabe::Meta& meta) {
  auto pages = compose_all_storey_sheets(working, model, meta);
  if (!pages) return std::unexpected(pages.error());
  return papier::write_floor_plan_pdf(std::move(*pages));
}

grundlage::Result<std::string> write_active_sheet_pdf(const gebaeude::Items& working,
                                                      const projekt::Book& model, const ausgabe::Meta& meta) {
  auto page = compose_floor_plan_sheet(working, model, meta, projekt::active_storey(model));
  if (!page) return std::unexpected(page.error());
  std::vector<papier::SheetPage> pages;
  pages.push_back(std::move(*page));
  return papier::write_floor_plan_pdf(std::move(pages));
}

}  // namespace ortval::planblatt
