#pragma once
// The plan book as one PDF 1.7 document: one page per laid-out sheet, texts in Inter Regular and SemiBold
// embedded whole as Type 0 fonts with ToUnicode maps, and links from callout markers to their views.
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/modell/papier/schrift.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"

namespace ortval::planbuch {

// The program's fonts: static instances of Inter at weight 400 and 600, made at build time.
using papier::inter_regular_ttf;
using papier::inter_semibold_ttf;

struct ViewMarker {
  float x{}, y{};
  Source source;
};

// frame and drawing in sheet millimetres; the hashes fingerprint what the view draws and how it is set.
struct PlacedView {
  papier::SheetBox frame;
  std::vector<ViewMarker> markers;
  std::string content_hash{}, state_hash{};
  Source source{};
  papier::SheetBox drawing{};
};

// One sheet as the layout gives it: shapes in painting order (a bold text is set in SemiBold), the paper
// size, one placed view per view of the sheet, and the layout's messages.
struct SheetLayout {
  papier::DrawingList shapes;
  float width_mm{}, height_mm{};
  std::vector<PlacedView> views;
  std::vector<std::string> messages;
};

// The body of a Flate stream object (zlib, level 1), with /Length1 for font files.
using papier::pdf_stream_object;

// The document of the plan book's sheets from their layouts (layouts[i] belongs to sheets.pages[i]).
grundlage::Result<std::string> write_plan_book_pdf_pages(const Sheets& sheets,
                                                         const std::vector<SheetLayout>& layouts);

}  // namespace ortval::planbuch
