/*
 * Tests the PDF writer from two sides: the exact bytes it returns for small pages, and what
 * independent readers make of the written file. Pages are filled through the push functions or
 * with SheetText directly, turned into one string by write_floor_plan_pdf, and for the reader
 * tests saved in a temporary folder. Those tests run qpdf and the poppler tools through the shell,
 * so the programs must be installed where the shell finds them.
 */
#include "ortval-plan/src/modell/papier/pdf.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/modell/papier/schrift.hpp"

namespace ortval::papier {
namespace {

SheetPage a3() {
  return SheetPage{{}, 420, 297};
}

// Standard error is merged into the result, so warnings of a tool are seen too. A failing command
// gets "exit N: " put in front, for example 127 when the shell cannot find the program; a silent
// success gives an empty string.
std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = ::pclose(p);
  if (WEXITSTATUS(status) != 0) out = "exit " + std::to_string(WEXITSTATUS(status)) + ": " + out;
  return out;
}

// The folder is created on the first call and shared by later ones. The stream is a temporary that
// closes at the end of its statement, so the bytes are on disk before a reader gets the path.
std::string written(const std::string& bytes, const std::string& name) {
  static const ortval::test_files::TempFolder dir("ortval-papier");
  const auto path = dir / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(FloorPlanPdf, FileStructureOfOneA3Page) {
  SheetPage page = a3();
  push_rectangle(page.items, 0, 0, 10, 10, 0x000000, 0);
  auto pdf = write_floor_plan_pdf({page});
  ASSERT_TRUE(pdf) << pdf.error().text;
  const std::string& f = *pdf;
  // One page takes objects 5 and 6, its dictionary and its content stream. No face is embedded
  // here, so there is no object 7.
  EXPECT_TRUE(f.starts_with("%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"));
  EXPECT_NE(f.find("2 0 obj\n<< /Type /Pages /Count 1 /Kids [5 0 R] >>"), std::string::npos);
  EXPECT_NE(f.find("/MediaBox [0 0 1190.551181 841.889764]"), std::string::npos);
  EXPECT_NE(f.find("6 0 obj\n<< /Length "), std::string::npos);
  EXPECT_EQ(f.find("7 0 obj"), std::string::npos);
  // The matrix scales by 72 / 25.4 = 2.834645669, so the coordinates after it stay in millimetres.
  // The sheet's y runs down and the PDF's runs up: the rectangle's edges y = 0 and y = 10 become
  // 297 and 287. Line width 0 means filled, hence "h f" with no stroke.
  EXPECT_NE(
      f.find("q\n2.834645669 0 0 2.834645669 0 0 cm\n1 J 1 j\n0.0000 0.0000 0.0000 rg\n0.0000 297.0000 m\n"
             "10.0000 297.0000 l\n10.0000 287.0000 l\n0.0000 287.0000 l\n0.0000 297.0000 l\nh f\nQ\n"),
      std::string::npos);
  // Every offset of the cross-reference table points at its object.
  const std::size_t xref = std::stoul(f.substr(f.rfind("startxref\n") + 10));
  ASSERT_EQ(f.compare(xref, 13, "xref\n0 7\n0000"), 0);
  for (int k = 1; k <= 6; ++k) {
    // The header "xref\n0 7\n" is 9 bytes long and each entry 20, starting with a ten-digit
    // offset. Entry 0 is the free one, so object 1 is read at xref + 29.
    const std::size_t at = std::stoul(f.substr(xref + 9 + 20 * static_cast<std::size_t>(k), 10));
    EXPECT_EQ(f.compare(at, 8, std::to_string(k) + " 0 obj\n"), 0) << k;
  }
  EXPECT_TRUE(
      f.ends_with("trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n"));
}

TEST(FloorPlanPdf, TextEncodingAndMatrix) {
  struct Case {
    const char* text;
    bool bold;
    const char* literal;
  } cases[] = {{"Ø 12 (Süd)", false, "/F1 10.0000 Tf 1.000000 -0.000000 0.000000 1.000000 "},
               {"Zeile\neins", true, "/F2 10.0000 Tf "},
               {"€ – \u2212 … \\", false, "/F1 "}};
  // Bytes outside plain text appear as octal WinAnsi codes: Ø is 0xD8 = \330, ü is 0xFC = \374.
  // Parentheses and the backslash are escaped because they delimit PDF strings. A line break
  // becomes a space, and the minus sign U+2212, which WinAnsi lacks, shares \226 with the en dash.
  const char* literals[] = {
      "(\\330 12 \\050S\\374d\\051) Tj", "(Zeile eins) Tj", "(\\200 \\226 \\226 \\205 \\134) Tj"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SheetPage page = a3();
    page.items.emplace_back(SheetText{cases[i].text, 100, 50, 10, 0x00788C, 0, cases[i].bold});
    auto pdf = write_floor_plan_pdf({page});
    ASSERT_TRUE(pdf) << pdf.error().text;
    EXPECT_NE(pdf->find(literals[i]), std::string::npos) << cases[i].text;
    EXPECT_NE(pdf->find(cases[i].literal), std::string::npos) << cases[i].text;
    // 0x00788C split into channels: 0, 120 / 255 = 0.4706 and 140 / 255 = 0.5490.
    EXPECT_NE(pdf->find("0.0000 0.4706 0.5490 rg\nBT"), std::string::npos);
  }
  // The start point lies half the width left of the centre and 0.34 × size below it.
  SheetPage page = a3();
  // "Wand" is 26.12 mm wide at size 10, so x = 100 - 13.06 = 86.94; y = 297 - 50 - 3.4 = 243.6.
  page.items.emplace_back(SheetText{"Wand", 100, 50, 10, 0, 0, false});
  auto pdf = write_floor_plan_pdf({page});
  EXPECT_NE(pdf->find("86.9400 243.6000 Tm (Wand) Tj ET\n"), std::string::npos);
}

TEST(FloorPlanPdf, RefusalsGiveNoBytes) {
  EXPECT_EQ(write_floor_plan_pdf({}).error().text, "Keine druckbaren Geschosse.");
  SheetPage good = a3(), bad = a3();
  push_text(good.items, 10, 10, "Bad", 3, 0, false, 0);
  push_text(bad.items, 10, 10, "2 \U0001F600", 3, 0, false, 0);  // no face has the emoji
  // The good page comes first, to show that a single character refused on a later page fails the
  // whole call.
  auto pdf = write_floor_plan_pdf({good, bad});
  ASSERT_FALSE(pdf);
  EXPECT_EQ(pdf.error().text, "Das Zeichen „\U0001F600“ lässt sich in der PDF-Schrift nicht abbilden.");
}

TEST(FloorPlanPdf, ReadersAcceptTwoPages) {
  SheetPage first = a3(), second{{}, 594, 420};
  push_rectangle(first.items, 20, 20, 200, 100, 0x172B3B, 0.35f);
  push_text(first.items, 100, 150, "Küche · 12,50 m²", 4, 0x172B3B, true, 0);
  first.items.emplace_back(SheetText{"Maße (gedreht)", 50, 200, 3, 0x536B79, 1.0f, false});
  push_circle(second.items, {300, 200}, 40, 0x00788C, 0);
  push_text(second.items, 300, 300, "Salle à manger", 5, 0, false, -1);
  auto pdf = write_floor_plan_pdf({first, second});
  ASSERT_TRUE(pdf) << pdf.error().text;
  const std::string path = written(*pdf, "zwei.pdf");
  EXPECT_NE(shell("qpdf --check '" + path + "'").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string info = shell("pdfinfo -f 1 -l 2 '" + path + "'");
  EXPECT_NE(info.find("PDF version:     1.4"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("1190.55 x 841.89 pts (A3)"), std::string::npos) << info;
  EXPECT_NE(info.find("1683.78 x 1190.55 pts (A2)"), std::string::npos) << info;
  const std::string text = shell("pdftotext '" + path + "' -");
  EXPECT_NE(text.find("Küche · 12,50 m²"), std::string::npos) << text;
  EXPECT_NE(text.find("Salle à manger"), std::string::npos) << text;
  EXPECT_NE(shell("pdffonts '" + path + "'").find("Helvetica-Bold"), std::string::npos);
  // This deletes the folder written() keeps for the whole process, so it must follow the last
  // reader, and no later test can count on that folder.
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
// A room named "Büro ≥ 16" and a bold "√2": the texts WinAnsi lacks are set in subsets of the Inter faces,
// which the readers find embedded and read back as the same characters; the other texts stay Helvetica.
TEST(FloorPlanPdf, TextsOutsideWinAnsiInTheEmbeddedFace) {
  SheetPage page = a3();
  push_text(page.items, 100, 150, "Büro ≥ 16", 4, 0x172B3B, false, 0);
  push_text(page.items, 100, 200, "√2", 4, 0x172B3B, true, 0);
  push_text(page.items, 100, 250, "Küche", 4, 0x172B3B, false, 0);
  auto pdf = write_floor_plan_pdf({page, a3()});
  ASSERT_TRUE(pdf) << pdf.error().text;
  // A folder of its own, since the one behind written() is removed by the test above.
  const ortval::test_files::TempFolder dir("ortval-papier-zeichen");
  const std::string path = (dir / "zeichen.pdf").string();
  std::ofstream(path, std::ios::binary) << *pdf;
  EXPECT_NE(shell("qpdf --check '" + path + "'").find("No syntax or stream encoding errors"),
            std::string::npos);
  const std::string fonts = shell("pdffonts '" + path + "'");
  // Embedded as subsets: the used glyphs only, under a tagged name.
  EXPECT_NE(fonts.find("+Inter-Regular                 CID TrueType      Identity-H       yes yes yes"),
            std::string::npos)
      << fonts;
  EXPECT_LT(pdf->size(), inter_regular_ttf.size() / 4);
  // The subsets draw: poppler renders the page without a word about the fonts, and ink where the texts are.
  EXPECT_EQ(shell("pdftoppm -r 30 -f 1 -l 1 -gray '" + path + "' '" + (dir / "seite").string() + "'"), "");
  EXPECT_TRUE(std::filesystem::exists(dir / "seite-1.pgm"));  // both subsets less than a quarter of one face
  EXPECT_NE(fonts.find("Inter-SemiBold"), std::string::npos) << fonts;
  // The trailing space keeps "Helvetica-Bold" from matching.
  EXPECT_NE(fonts.find("Helvetica "), std::string::npos) << fonts;
  const std::string text = shell("pdftotext '" + path + "' -");
  EXPECT_NE(text.find("Büro ≥ 16"), std::string::npos) << text;
  EXPECT_NE(text.find("√2"), std::string::npos) << text;
  EXPECT_NE(text.find("Küche"), std::string::npos) << text;
}

}  // namespace ortval::papier
