#pragma once
// A plan-book sheet laid out in paper millimetres: each view drawn from its source (plan, section,
// elevation, detail), placed in its frame with header, annotations, callouts and revision cloud, then the
// frame and title block; and the whole plan book as one PDF document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/detail/basis.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/modell/detail/ui/picture.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"
#include "ortval-plan/src/modell/planbuch/druck/pdf.hpp"

namespace ortval::planbuch {

// What a view draws in its own coordinates, or why it cannot be drawn (then `drawing` is the placeholder).
struct ViewDrawing {
  papier::DrawingList drawing;
  std::vector<ViewMarker> markers;
  std::string failure;  // empty when drawn
};

// A construction detail's picture as sheet shapes; factor is sheet millimetres per picture unit.
struct SheetPicture {
  papier::DrawingList shapes;
  float factor{};
};
grundlage::Result<SheetPicture> picture_to_sheet_shapes(const detail_ui::DetailPicture& picture,
                                                        std::uint32_t scale, std::size_t terms,
                                                        std::size_t numbers);

// Sill, reveal and lintel belong to windows; base to the first storey, slab edge to the later ones.
bool junction_applies(std::uint64_t junction, const detail::Basis& basis, const projekt::Book& model);

// The facade from side `direction` (0 south, 1 west, 2 north, 3 east) at 1:scale, walls far to near with
// their openings, slab bands, roof and ground line; "Keine projizierbare Fassade." when nothing shows.
grundlage::Result<papier::DrawingList> draw_elevation_view(std::uint8_t direction, std::uint32_t scale,
                                                           const gebaeude::Items& working,
                                                           const projekt::Book& model);

// One view with its checks, line weight and plan numbers; settings: Meta with the sheet language and the
// view's scale; numbers: the number language.
ViewDrawing draw_sheet_view(const View& view, const gebaeude::Items& working, const projekt::Book& model,
                            const ausgabe::Meta& settings, std::size_t numbers);

// Sheet `sheet_index` of the plan book; working: the active storey's list as the editor holds it.
grundlage::Result<SheetLayout> layout_plan_book_sheets(const gebaeude::Items& working,
                                                       const projekt::Book& model, const Sheets& sheets,
                                                       std::size_t sheet_index);

// The plan book as one PDF 1.7 document, one page per sheet; a sheet with messages is refused.
grundlage::Result<std::string> write_plan_book_pdf(const gebaeude::Items& working, const projekt::Book& model,
                                                   const Sheets& sheets);

}  // namespace ortval::planbuch
