#pragma once
// The floor-plan sheet of one storey: the plan fitted and centred on a landscape A3, A2 or A1 sheet with its
// frame and title column in the sheet language; and all storeys as one PDF.
#include <cstddef>
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/ausgabe/meta.hpp"
#include "ortval-plan/src/daten/raeume/rooms.hpp"
#include "ortval-plan/src/modell/gebaeude/modell/model_fwd.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"

namespace ortval::planblatt {

struct SheetFormat {
  float width, height, title_column;
};
// A3, A2, A1 landscape by the `format` index 0, 1, 2.
SheetFormat sheet_format(std::size_t format);

// The frame, the plan area's texts, the title column with the room schedule and the status band, appended
// to a page whose size is set; c is the plan area's right edge. Fails only when the schedule does not fit.
grundlage::Result<void> draw_floor_plan_sheet(papier::SheetPage& page, const projekt::Book& model,
                                              const ausgabe::Meta& meta, std::size_t storey,
                                              const std::vector<raeume::DetectedRoom>& rooms, float c);

// The sheet of one storey, or the message that refuses it (naming a larger sheet or smaller scale when the
// plan does not fit). `working` holds the active storey's items. Reads the model only.
grundlage::Result<papier::SheetPage> compose_floor_plan_sheet(const gebaeude::Items& working,
                                                              const projekt::Book& model,
                                                              const ausgabe::Meta& meta, std::size_t storey);

// The sheets of storeys first ≤ i < end in order; the first storey that fails stops the rest.
grundlage::Result<std::vector<papier::SheetPage>> compose_storey_sheets(const gebaeude::Items& working,
                                                                        const projekt::Book& model,
                                                                        const ausgabe::Meta& meta,
                                                                        std::size_t first, std::size_t end);
// Those of every storey (the one storey of a plan without a house).
grundlage::Result<std::vector<papier::SheetPage>> compose_all_storey_sheets(const gebaeude::Items& working,
                                                                            const projekt::Book& model,
                                                                            const ausgabe::Meta& meta);

// Those sheets as one PDF 1.4 file.
grundlage::Result<std::string> write_all_storeys_pdf(const gebaeude::Items& working,
                                                     const projekt::Book& model, const ausgabe::Meta& meta);

// The active storey's sheet as a one-page PDF (storey 0 without a house).
grundlage::Result<std::string> write_active_sheet_pdf(const gebaeude::Items& working,
                                                      const projekt::Book& model, const ausgabe::Meta& meta);

}  // namespace ortval::planblatt
