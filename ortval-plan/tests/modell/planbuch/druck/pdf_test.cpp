/*
 * Writes a three-sheet plan book from hand-made layouts and checks the PDF twice: first its raw
 * bytes, by object number and exact operators, then through qpdf and the Poppler tools. Sheets and
 * layouts run in parallel, layout i belonging to page i, and a marker in one view becomes a link
 * when some sheet shows its target. The object numbers are fixed in the expectations, so a change
 * in the order of writing shows up here. The last test collects the refusals and the limits of
 * plain text.
 */
#include "ortval-plan/src/modell/planbuch/druck/pdf.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"

namespace ortval::planbuch {
namespace {

// Error output is merged in, so a missing tool or a complaint appears in the text the expectations
// print.
std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

// The inflated data of object n.
std::string stream_of(const std::string& pdf, int n) {
  // The leading line break keeps a search for object 7 from stopping at object 17.
  const std::size_t at = pdf.find("\n" + std::to_string(n) + " 0 obj\n");
  // The marker is ten bytes long, so adding 10 lands on the first byte of the compressed data.
  const std::size_t begin = pdf.find(">>\nstream\n", at) + 10, end = pdf.find("\nendstream", begin);
  // The inflated stream must fit into 4 MiB, otherwise uncompress reports an error. The size goes
  // in as the room available and comes back as the length written.
  std::string out(1 << 22, '\0');
  uLongf size = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()),
                       &size,
                       reinterpret_cast<const Bytef*>(pdf.data() + begin),
                       end - begin),
            Z_OK);
  out.resize(size);
  return out;
}

View view(Source source) {
  return View{source, "", 20, 40, source.index() == Source::detail ? 5u : 100u, 0.25f, {}};
}

// The third sheet shows the detail that a marker on the second points to. Its other format value
// goes with the larger 594 × 420 page in layouts_of.
Sheets three_sheets() {
  Sheets s;
  s.pages = {Sheet{"A-01", "Grundrisse", "A", 0, {view(Source::plan_of(0))}},
             Sheet{"A-02", "Schnitte", "", 0, {view(Source::section_of(0))}},
             Sheet{"A-03", "Details", "", 1, {view(Source::detail_of(3, 0))}}};
  return s;
}

std::vector<SheetLayout> layouts_of(const std::string& text) {
  std::vector<SheetLayout> out(3);
  for (std::size_t i = 0; i < 3; ++i) {
    out[i].width_mm = i == 2 ? 594 : 420;
    out[i].height_mm = i == 2 ? 420 : 297;
    papier::push_rectangle(out[i].shapes, 20, 40, 200, 150, papier::ink, 0.35f);
    papier::push_rectangle(out[i].shapes, 30, 50, 60, 70, papier::pale_fill, 0);
    out[i].views.push_back({{20, 40, 200, 150}, {}});
  }
  papier::push_text(out[0].shapes, 100, 20, text, 4, papier::ink, false, 0);
  papier::push_text(out[0].shapes, 100, 200, "Schnitt A–A", 3, papier::teal, false, 0);
  // One marker has a target in the book and the other has none, so exactly one link may result.
  out[1].views[0].markers = {{50, 60, Source::detail_of(3, 0)}, {70, 60, Source::elevation_of(2)}};
  return out;
}

TEST(PlanBookPdf, DocumentStructureFontsAndLinks) {
  std::string distinct;
  // 0x21 to 0x7E are 94 characters. With the three umlauts that makes 97.
  for (char c = 0x21; c <= 0x7E; ++c) distinct += c;
  distinct += "äöü";  // 97 distinct glyphs of Inter Regular, with "Schnitt A–A" 99
  const Sheets sheets = three_sheets();
  auto pdf = write_plan_book_pdf_pages(sheets, layouts_of(distinct));
  ASSERT_TRUE(pdf) << pdf.error().text;
  EXPECT_EQ(*pdf, *write_plan_book_pdf_pages(sheets, layouts_of(distinct))) << "byte-identical twice";
  const std::string& f = *pdf;
  EXPECT_TRUE(f.starts_with("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>"));
  // Each page object is followed by its content stream: 13 and 14, 15 and 16, 17 and 18. The
  // trailer's size of 19 counts these 18 objects and the free entry 0.
  EXPECT_NE(f.find("<< /Type /Pages /Count 3 /Kids [13 0 R 15 0 R 17 0 R] >>"), std::string::npos);
  EXPECT_NE(f.find("trailer\n<< /Size 19 /Root 1 0 R >>"), std::string::npos);
  EXPECT_NE(f.find("/CIDFontType2 /BaseFont /Inter-SemiBold"), std::string::npos);
  EXPECT_NE(f.find("/Identity /DW 1000 /W [] >>"), std::string::npos) << "SemiBold unused";
  EXPECT_NE(f.find("/Length1 " + std::to_string(inter_regular_ttf.size())), std::string::npos);
  const std::string regular_map = stream_of(f, 7), semibold_map = stream_of(f, 12);
  // The map back to characters is split into blocks: 99 glyphs give one of 96 and one of 3.
  EXPECT_NE(regular_map.find("96 beginbfchar\n"), std::string::npos);
  EXPECT_NE(regular_map.find("3 beginbfchar\n"), std::string::npos) << "97 + the blank and the dash";
  EXPECT_EQ(semibold_map.find("beginbfchar"), std::string::npos);
  const std::string page = stream_of(f, 14);
  EXPECT_NE(page.find(" Tf 1.0000000 -0.0000000 0.0000000 1.0000000 "), std::string::npos);
  // Sheets measure y downwards and PDF upwards, so the rectangle's corner (30, 50) lands at 297 -
  // 50 = 247 on this page.
  EXPECT_NE(page.find("0.9059 0.9569 0.9569 rg\n30.00000 247.00000 m\n"), std::string::npos);
  EXPECT_NE(page.find("0.35000 w\n"), std::string::npos);
  // The detail marker on A-02 links to the detail's frame on A-03; the elevation has no view.
  const std::size_t second = f.find("\n15 0 obj\n");
  const std::string a02 = f.substr(second, f.find("endobj", second) - second);
  EXPECT_NE(a02.find("/Subtype /Link"), std::string::npos);
  // The target frame is given in points and turned upwards: left is 20 mm × 72 / 25.4 = 56.6929,
  // bottom is 420 - 150 = 270 mm or 765.3543.
  EXPECT_NE(a02.find("/Dest [17 0 R /FitR 56.6929 765.3543 566.9291 1077.1654]"), std::string::npos) << a02;
  // Searching on from just behind the first link shows there is no second one.
  EXPECT_EQ(a02.find("/Subtype /Link", a02.find("/Subtype /Link") + 1), std::string::npos);

  const auto dir = ortval::test_files::make_temp_folder("ortval-planbuch");
  const std::string path = (dir / "Planbuch.pdf").string();
  // The unnamed stream closes at the end of this statement, so the file is complete before qpdf
  // opens it.
  std::ofstream(path, std::ios::binary) << f;
  EXPECT_NE(shell("qpdf --check '" + path + "'").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = shell("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("PDF version:     1.7"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  const std::string fonts = shell("pdffonts '" + path + "'");
  // The three flags say embedded, not a subset, and with a map to Unicode. The whole font file is
  // in the PDF, which agrees with the /Length1 checked above.
  EXPECT_NE(fonts.find("Inter-Regular                        CID TrueType      Identity-H       yes no  yes"),
            std::string::npos)
      << fonts;
  const std::string text = shell("pdftotext '" + path + "' -");
  EXPECT_NE(text.find("Schnitt A–A"), std::string::npos) << text;
  EXPECT_NE(text.find("äöü"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

TEST(PlanBookPdf, Refusals) {
  Sheets sheets = three_sheets();
  std::vector<SheetLayout> layouts = layouts_of("Küche");
  // A message left by the layout stops the writing and comes back with the number of its sheet in
  // front.
  layouts[1].messages = {"Das Blatt ist leer."};
  EXPECT_EQ(write_plan_book_pdf_pages(sheets, layouts).error().text, "A-02 · Das Blatt ist leer.");
  layouts[1].messages.clear();
  // Set in bold, so the refusal has to name the SemiBold font and not the regular one.
  papier::push_text(layouts[2].shapes, 10, 10, "Schneemann \u2603", 3, 0, true, 0);
  EXPECT_EQ(
      write_plan_book_pdf_pages(sheets, layouts).error().text,
      "A-03 · Inter-SemiBold enthält das Zeichen „☃“ (U+2603) nicht. Beschriftung „Schneemann ☃“ prüfen.");
  EXPECT_EQ(write_plan_book_pdf_pages(Sheets{}, {}).error().text, "Keine druckbaren Blätter.");
  // A trailing blank does not make a repeated number acceptable: "A-01 " next to "A-01" is
  // refused.
  sheets.pages[1].nr = "A-01 ";
  EXPECT_EQ(write_plan_book_pdf_pages(sheets, layouts_of("x")).error().text,
            "Blattnummern müssen eindeutig sein. Blattname, Index und Format prüfen.");
  EXPECT_TRUE(fits_plain_text("", 0));
  // The limit counts characters, not bytes: "Küche" has five characters in six bytes of UTF-8.
  // Control characters are refused whatever the length, including those above ASCII such as
  // U+0085.
  EXPECT_TRUE(fits_plain_text("Küche", 5));
  EXPECT_FALSE(fits_plain_text("Küche", 4));
  EXPECT_FALSE(fits_plain_text("a\tb", 10));
  EXPECT_FALSE(fits_plain_text("a\u0085", 10));
}

}  // namespace
}  // namespace ortval::planbuch
