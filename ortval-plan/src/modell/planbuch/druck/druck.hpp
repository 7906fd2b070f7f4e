#pragma once
// What the plan-book PDF writer and the issue rely on: texts as two-byte glyph strings of an embedded font
// with the glyphs they use, the fingerprint of the plan state, and the reopen message.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/papier/schrift.hpp"

namespace ortval::planbuch {

// The sheet font machinery the floor-plan sheets share: an embedded font with the glyphs it used, and
// texts encoded in it (stopping at the first character the font lacks, naming it).
using papier::encode_pdf_text;
using papier::EncodedText;
using papier::FontFace;
using papier::PdfFont;

// SHA-256 of "[" drawing "," document "," plan book "]" in compact JSON. Empty when a writer fails: a state
// that cannot be written has no fingerprint, and callers take it as changed rather than equal to another.
std::optional<std::string> plan_book_state_digest(const gebaeude::Doc& drawing, const projekt::Book& book,
                                                  const Sheets& sheets);

std::string reopen_failed_message(std::string_view cause);

}  // namespace ortval::planbuch
