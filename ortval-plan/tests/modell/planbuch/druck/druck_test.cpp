/*
 * Checks the text encoding, the state digest and the PDF writer for many pages. Encoding does two
 * things at once: it returns the glyph codes with their total width, and it records each glyph in
 * the font's used_glyphs, from which a test can read the width and the character it stands for.
 * The expected values come from fontTools reading the same font file, so they do not depend on the
 * parser under test. The page test builds its layouts by hand and looks into the PDF bytes
 * directly.
 */
#include "ortval-plan/src/modell/planbuch/druck/druck.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#include "ortval-plan/src/modell/planbuch/druck/pdf.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::planbuch {
namespace {

// Both the parser under test and the fontTools script open this installed file. The tests that use
// it need the font, and the comparison also needs python3 with fontTools.
const char* const inter = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

// Starts with an empty glyph record, so a test sees only what it encoded itself. The name given
// here is the one that refusals quote.
PdfFont font() {
  std::ifstream in(inter, std::ios::binary);
  auto face = FontFace::parse(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_TRUE(face) << face.error().text;
  return PdfFont{std::move(*face), "Inter", {}};
}

// fontTools' glyph ids and widths in thousandths for each character of a text: "gid:width gid:width …".
std::string oracle(const std::string& text) {
  // The text is placed between single quotes for the shell, so it must not contain one. Widths are
  // rounded half up: at 2816 units per em an advance of 1408 gives 500.
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; f = TTFont('" +
      std::string(inter) +
      "'); cm = f.getBestCmap(); hm = f['hmtx'].metrics; u = f['head'].unitsPerEm; "
      "print(' '.join('%d:%d' % (f.getGlyphID(cm[ord(c)]), int(hm[cm[ord(c)]][0] * 1000 / u + 0.5)) "
      "for c in sys.argv[1]))\" '" +
      text + "'";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

TEST(PdfText, GlyphsAndWidthsOfTheEmbeddedFont) {
  PdfFont f = font();
  EXPECT_EQ(f.face.units_per_em(), 2816);
  auto empty = encode_pdf_text(f, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, (EncodedText{"", 0}));

  const std::string text = "Küche 12,5 m² · Ø";
  auto encoded = encode_pdf_text(f, text);
  ASSERT_TRUE(encoded) << encoded.error().text;
  std::string mine;
  std::uint64_t sum = 0;
  // Every glyph is written as four hexadecimal digits, so "0041" is glyph 65.
  for (std::size_t i = 0; i < encoded->glyphs.size(); i += 4) {
    const auto gid = static_cast<std::uint16_t>(std::stoul(encoded->glyphs.substr(i, 4), nullptr, 16));
    const std::uint32_t width = f.used_glyphs.at(gid).first;
    sum += width;
    mine += (mine.empty() ? "" : " ") + std::to_string(gid) + ":" + std::to_string(width);
  }
  // Python's print ends its line with a break, which has to be added here.
  EXPECT_EQ(mine + "\n", oracle(text));
  EXPECT_DOUBLE_EQ(encoded->width, static_cast<double>(sum) / 1000);

  // Ω (U+03A9) and the ohm sign (U+2126) share a glyph: the first character stays for the map back.
  ASSERT_TRUE(encode_pdf_text(f, "\u2126\u03A9"));
  const auto ohm = f.face.glyph(U'\u2126');
  ASSERT_TRUE(ohm);
  EXPECT_EQ(f.face.glyph(U'\u03A9'), ohm);
  EXPECT_EQ(f.used_glyphs.at(*ohm).second, U'\u2126');

  // Encoding runs character by character and takes nothing back when it fails. A caller must not
  // expect the record to be unchanged after a refusal.
  const std::size_t before = f.used_glyphs.size();
  auto snowman = encode_pdf_text(f, "Zq\u2603");
  ASSERT_FALSE(snowman);
  EXPECT_EQ(snowman.error().text, "Inter enthält das Zeichen „☃“ (U+2603) nicht. Beschriftung „Zq☃“ prüfen.");
  EXPECT_EQ(f.used_glyphs.size(), before + 2) << "Z and q stay recorded";

  EXPECT_FALSE(FontFace::parse("kein Font"));
  EXPECT_FALSE(FontFace::parse(std::string(64, '\0')));
}

TEST(PlanState, DigestAndReopenMessage) {
  fixtures::HouseFixture f = fixtures::house_of(1);
  const gebaeude::Doc drawing{f.working};
  Sheets sheets;
  const auto digest = plan_book_state_digest(drawing, f.model, sheets);
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->size(), 64u);
  // The same state must give the same digest each time, or an unchanged book would look changed.
  EXPECT_EQ(plan_book_state_digest(drawing, f.model, sheets), digest);
  gebaeude::Doc moved = drawing;
  moved.items[0].b.x += 0.01;
  EXPECT_NE(plan_book_state_digest(moved, f.model, sheets), digest);
  // A drawing its writer refuses has no fingerprint, rather than that of the empty text.
  moved.items[0].b.x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(plan_book_state_digest(moved, f.model, sheets));
  EXPECT_EQ(reopen_failed_message("Datei fehlt."),
            "Projektstand lässt sich nicht erneut öffnen. Datei fehlt.");
}

// The pages are written side by side; the glyphs they record and the first refusal still follow the page
// order.
TEST(PlanBookPdf, ManyPagesRecordEveryGlyphOnceAndRefuseTheFirstBadPage) {
  // Twelve pages A-01 to A-12 carry the texts "Aa" to "La". That makes 13 different glyphs, with
  // the "a" recorded by every page.
  Sheets sheets;
  std::vector<SheetLayout> layouts;
  for (int i = 0; i < 12; ++i) {
    char nr[16];
    std::snprintf(nr, sizeof nr, "A-%02d", i + 1);
    sheets.pages.push_back(Sheet{nr, "Blatt", "", 0, {}});
    SheetLayout layout;
    layout.width_mm = 420;
    layout.height_mm = 297;
    papier::push_text(
        layout.shapes, 20, 20, std::string(1, static_cast<char>('A' + i)) + "a", 3, 0x172B3B, false, -1);
    layouts.push_back(std::move(layout));
  }
  const auto pdf = write_plan_book_pdf_pages(sheets, layouts);
  ASSERT_TRUE(pdf) << pdf.error().text;
  // Two runs must agree to the byte, whichever page happens to finish first.
  EXPECT_EQ(*pdf, *write_plan_book_pdf_pages(sheets, layouts));
  const std::size_t w = pdf->find("/W [");  // the regular font's widths
  ASSERT_NE(w, std::string::npos);
  // Cuts out the width array alone. It has one outer bracket and one inner bracket per glyph, so
  // counting "[" gives 1 + 13.
  const std::string widths = pdf->substr(w, pdf->find("] >>", w) - w);
  EXPECT_EQ(std::count(widths.begin(), widths.end(), '['), 1 + 13) << widths;  // A … L and "a", each once

  // Indexes 9 and 4 are the sheets A-10 and A-05. Both get a character the font lacks, and the
  // refusal has to name A-05, the earlier page.
  for (const std::size_t bad : {9u, 4u}) layouts[bad].shapes.clear();
  for (const std::size_t bad : {9u, 4u})
    papier::push_text(layouts[bad].shapes, 20, 20, "\xF0\x9F\x98\x80", 3, 0x172B3B, false, -1);
  const auto refused = write_plan_book_pdf_pages(sheets, layouts);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text.rfind("A-05 · Inter-Regular enthält das Zeichen", 0), 0u)
      << refused.error().text;
}

}  // namespace
}  // namespace ortval::planbuch
