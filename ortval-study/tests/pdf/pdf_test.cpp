/*
 * Draws on a canvas, assembles the PDF and checks the result twice: byte by byte against the
 * expected objects and offsets, then through qpdf and the pdffonts, pdftotext and pdftoppm
 * programs, which must be installed. `canvas` supplies fresh fonts for each test, since drawing
 * records the glyphs used in the font, and embedding later turns this record into widths and a
 * Unicode map. Object numbers in the expected strings depend on the order in which parts are
 * added.
 */
#include "ortval-study/src/pdf/pdf.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::pdf {
namespace {

ReportCanvas canvas() {
  auto fonts = report_fonts();
  EXPECT_TRUE(fonts);
  return ReportCanvas{std::move(*fonts), {}, {}};
}

// Error output is merged in, and a failing command gets an "exit N: " prefix, so a comparison with
// expected text fails and shows why. In a pipeline both the redirection and the status belong to
// the last command.
std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = ::pclose(p);
  if (WEXITSTATUS(status) != 0) out = "exit " + std::to_string(WEXITSTATUS(status)) + ": " + out;
  return out;
}

// The data of a stream object.
std::string inflate(const std::string& object) {
  // The marker `>>\nstream\n` is 10 bytes long. The end is searched from the back, because
  // compressed bytes may contain anything.
  const std::size_t begin = object.find(">>\nstream\n") + 10, end = object.rfind("\nendstream");
  // Room for 1 MiB; a longer stream makes `uncompress` fail. The call replaces `size` by the true
  // length, to which the string is then cut.
  std::string out(1 << 20, '\0');
  uLongf size = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()),
                       &size,
                       reinterpret_cast<const Bytef*>(object.data() + begin),
                       end - begin),
            Z_OK);
  out.resize(size);
  return out;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Moves on by one character, so overlapping matches count as well: "00000" holds "0000" twice.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PdfWriter, OnePageFileStructure) {
  ReportCanvas c = canvas();
  place_logo(c);
  fill_rect(c, "0.9 0.93 0.95", 40, 700, 515.5f, 20);
  draw_text(c, 42, 120, "Wärmebrücke ψ = 0,042 W/(mK) · Ponte termico", 9.4f, 1, "0.1 0.1 0.1", 500);
  auto pdf = assemble_pdf(c);
  ASSERT_TRUE(pdf) << pdf.error().text;
  const std::string& f = *pdf;
  EXPECT_TRUE(
      f.starts_with("%PDF-1.7\n%\xF4\xFE\xF7\xAA\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));
  // Each font takes five objects in a row, 4 to 8 and 9 to 13, and the page is the last one, 15.
  // One more object before the fonts would shift the numbers expected below.
  EXPECT_NE(f.find("2 0 obj\n<< /Type /Pages /Count 1 /Kids [15 0 R ] >>"), std::string::npos);
  EXPECT_NE(f.find("/Width 504 /Height 504"), std::string::npos);  // the sign alone
  EXPECT_NE(f.find("trailer\n<< /Size 16 /Root 1 0 R >>\nstartxref\n"), std::string::npos);
  EXPECT_NE(f.find("/FontName /Inter-Regular /Flags 32 /FontBBox [-739 -320 2583 1091] /Ascent 969 "
                   "/Descent -241 /CapHeight 727 /ItalicAngle 0 /StemV 90 /FontFile2 4 0 R >>"),
            std::string::npos);
  EXPECT_NE(f.find("/Type0 /BaseFont /Inter-SemiBold /Encoding /Identity-H /DescendantFonts [12 0 R] "
                   "/ToUnicode 11 0 R >>"),
            std::string::npos);
  // Inter-Regular drew nothing: no widths.
  EXPECT_NE(f.find("/BaseFont /Inter-Regular /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
                   "/Supplement 0 >> /FontDescriptor 5 0 R /CIDToGIDMap /Identity /W [] >>"),
            std::string::npos);
  EXPECT_NE(f.find("/Filter /FlateDecode  >>\nstream\n"), std::string::npos);

  // startxref names the offset of "xref"; every entry is 20 bytes and points at its object.
  const std::size_t startxref = f.rfind("startxref\n") + 10;
  // `stoul` stops at the line end after the digits.
  const std::size_t xref = std::stoul(f.substr(startxref));
  ASSERT_EQ(f.compare(xref, 5, "xref\n"), 0);
  // Skips the subsection line that follows "xref".
  const std::size_t table = f.find('\n', xref + 5) + 1;
  EXPECT_EQ(f.substr(table, 20), "0000000000 65535 f \n");
  for (std::size_t i = 1; i <= 15; ++i) {
    // Ten digits, blank, five digits, blank, type letter, blank and line feed make 20 bytes, so
    // entry i is found by multiplication.
    const std::string entry = f.substr(table + 20 * i, 20);
    ASSERT_TRUE(entry.ends_with(" 00000 n \n")) << entry;
    // The length compared is the digits of i plus 6 for " 0 obj".
    EXPECT_EQ(f.compare(std::stoul(entry), std::to_string(i).size() + 6, std::to_string(i) + " 0 obj"), 0)
        << i;
  }
  EXPECT_EQ(f.substr(table + 20 * 16, 8), "trailer\n");

  // The file as other programs read it.
  const std::string path = studie::testing::temp_path("report.pdf");
  std::ofstream(path, std::ios::binary) << f;
  const std::string check = shell("qpdf --check '" + path + "'");
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
  EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
  const std::string fonts = shell("pdffonts '" + path + "'");
  // The last three columns are embedded, subset and Unicode map: the font goes in whole, hence
  // "no" in the middle.
  EXPECT_TRUE(std::regex_search(fonts, std::regex("Inter-SemiBold +CID TrueType +Identity-H +yes +no +yes")))
      << fonts;
  // This passes only if the Unicode map is right, since the page itself holds glyph numbers.
  EXPECT_EQ(shell("pdftotext '" + path + "' - | head -1"), "Wärmebrücke ψ = 0,042 W/(mK) · Ponte termico\n");
  // The page is not blank: the logo's colours come out of the renderer.
  const std::string png = studie::testing::temp_path("report");
  shell("pdftoppm -r 30 -png -singlefile '" + path + "' '" + png + "'");
  EXPECT_GT(std::filesystem::file_size(png + ".png"), 600u);
  std::filesystem::remove(path);
  std::filesystem::remove(png + ".png");
}

TEST(PdfWriter, TextRunsAndTheirGlyphs) {
  ReportCanvas c = canvas();
  const ReportFont& f = c.fonts[0];
  // The font has 2816 units per em and "A" is 1904 wide: 10 × 1904 / 2816 ≈ 6.76.
  EXPECT_NEAR(text_width(f, "A", 10), 10 * 1904.0 / 2816.0, 1e-9);
  EXPECT_EQ(text_width(f, "AA", 10), 2 * text_width(f, "A", 10));

  const std::string long_text = "Innendämmung mit Calciumsilikat, 60 mm, auf Vollziegel";
  draw_text(c, 10, 20, long_text, 9, 0, "0 0 0", 80);
  const std::string run = c.page;
  // y is given from the top and written from the bottom: 842 − 20 = 822.
  EXPECT_TRUE(run.starts_with("BT /F0 9 Tf 0 0 0 rg 1 0 0 1 10.00 822.00 Tm <")) << run;
  const std::string hex = run.substr(run.find('<') + 1, run.find('>') - run.find('<') - 1);
  // Four hex digits per glyph; the last four must be the ellipsis that marks the cut.
  ASSERT_EQ(hex.size() % 4, 0u);
  EXPECT_EQ(hex.substr(hex.size() - 4), [&] {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", f.glyph_of(U'…'));
    return std::string(b);
  }());
  // The shortened run is no wider than its limit.
  double width = 0;
  for (std::size_t i = 0; i < hex.size(); i += 4)
    width += f.advance(static_cast<std::uint16_t>(std::stoul(hex.substr(i, 4), nullptr, 16))) / 2816.0 * 9;
  EXPECT_LE(width, 80.0);
  // The lower bound catches a cut that throws away far more text than the limit of 80 asks for.
  EXPECT_GT(width, 60.0);

  // Line breaks and tabs become blanks; a missing character takes the glyph of "?", whose ToUnicode entry
  // stays "?" when "?" came first.
  c.page.clear();
  draw_text(c, 0, 0, "a\tb\nc", 12.5f, 0, "0 0 0", 1000);
  EXPECT_EQ(count(c.page, "0003"), 0u);
  const std::uint16_t blank = f.glyph_of(U' ');
  // The map keeps the blank, not the tab or line feed it replaced.
  EXPECT_EQ(c.fonts[0].used.at(blank), U' ');
  draw_text(c, 0, 0, "?", 12.5f, 0, "0 0 0", 1000);
  draw_text(c, 0, 0, "\U0001F600", 12.5f, 0, "0 0 0", 1000);
  EXPECT_EQ(c.fonts[0].used.at(f.glyph_of(U'?')), U'?');
  EXPECT_TRUE(c.page.find(" 12.5 Tf ") != std::string::npos);
}

TEST(PdfWriter, WidthsAndUnicodeMapInBlocks) {
  ReportCanvas c = canvas();
  std::string letters;
  // 91 characters from "!" to "{", one more than fits in a block of the Unicode map, which gives
  // blocks of 90 and 1.
  for (char32_t ch = 0x21; ch < 0x21 + 91; ++ch) letters.push_back(static_cast<char>(ch));
  draw_text(c, 0, 0, letters, 10, 0, "0 0 0", 100000);
  Objects objects;
  const std::size_t type0 = embed_report_font(c.fonts[0], objects);
  // Numbers start at 1 while the vector starts at 0: the font file is number 1 in `objects[0]`,
  // and the returned Type0 font is number 5.
  EXPECT_EQ(type0, 5u);
  EXPECT_TRUE(objects[0].find("/Length1 " + std::to_string(c.fonts[0].file.size()) + " >>") !=
              std::string::npos);
  const std::string& descendant = objects[3];
  // Widths are in thousandths of the em and ordered by glyph: 1904 × 1000 / 2816 ≈ 676. "A" has
  // the lowest glyph number of those drawn.
  EXPECT_NE(descendant.find("/W [" + std::to_string(c.fonts[0].glyph_of(U'A')) + " [676] "),
            std::string::npos)
      << descendant.substr(0, 300);
  EXPECT_TRUE(descendant.ends_with("] ] >>"));
  const std::string cmap = inflate(objects[2]);
  EXPECT_NE(cmap.find("endcodespacerange\n90 beginbfchar\n<"), std::string::npos);
  EXPECT_NE(cmap.find("endbfchar\n1 beginbfchar\n<"), std::string::npos);
  EXPECT_NE(cmap.find("> <0041>\n"), std::string::npos);
  EXPECT_TRUE(
      cmap.ends_with("endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"));
  ReportCanvas empty = canvas();
  Objects none;
  embed_report_font(empty.fonts[1], none);
  EXPECT_NE(none[3].find("/W [] >>"), std::string::npos);
  // With no glyph used the block is left out altogether, not written with a count of 0.
  EXPECT_NE(inflate(none[2]).find("endcodespacerange\nendcmap\n"), std::string::npos);
}

}  // namespace
}  // namespace studie::pdf
