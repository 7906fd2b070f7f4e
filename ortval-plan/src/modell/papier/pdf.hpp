#pragma once
// Floor-plan sheets as one PDF 1.4 file: the standard fonts Helvetica and Helvetica-Bold in WinAnsiEncoding,
// and for texts with a character WinAnsi lacks the embedded Inter face of their weight; uncompressed
// content streams in millimetres under one scaling matrix. Nothing is written to disk.
#include <string>
#include <vector>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/modell/papier/sheet.hpp"

namespace ortval::papier {

// One page per sheet in list order; no pages or a character neither WinAnsi nor Inter has gives a message
// and no bytes.
grundlage::Result<std::string> write_floor_plan_pdf(std::vector<SheetPage> pages);

}  // namespace ortval::papier
