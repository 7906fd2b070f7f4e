#pragma once
// What the plan-book PDF writer and the issue rely on: texts as two-byte glyph strings of an embedded font
// with the glyphs they use, the fingerprint of the plan state, and the reopen message.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/gebaeude/item.hpp"
#include "ortval-plan/src/daten/planbuch/blaetter.hpp"
#include "ortval-plan/src/daten/projekt/book_fwd.hpp"
#include "ortval-plan/src/modell/planbuch/druck/truetype.hpp"

namespace ortval::planbuch {

// used_glyphs: by glyph id, the width in thousandths of an em and the first character that produced it.
struct PdfFont {
  FontFace face;
  std::string name;
  std::map<std::uint16_t, std::pair<std::uint32_t, char32_t>> used_glyphs;
};

struct EncodedText {
  std::string glyphs;  // four upper-case hex digits per glyph
  double width{};      // in ems
  friend bool operator==(const EncodedText&, const EncodedText&) = default;
};

// Stops at the first character the font lacks, naming it; the glyphs before it stay recorded.
grundlage::Result<EncodedText> encode_pdf_text(PdfFont& font, std::string_view text);

// SHA-256 of "[" drawing "," document "," plan book "]" in compact JSON; of the empty text when a writer
// fails.
std::string plan_book_state_digest(const gebaeude::Doc& drawing, const projekt::Book& book,
                                   const Sheets& sheets);

std::string reopen_failed_message(std::string_view cause);

}  // namespace ortval::planbuch
