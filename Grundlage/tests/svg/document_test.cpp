#include "Grundlage/svg/document.hpp"

#include <gtest/gtest.h>

#include "Grundlage/tests/support/svg_check.hpp"
#include "Grundlage/text/xml.hpp"

namespace grundlage::svg {
namespace {

using grundlage::testing::well_formed_svg;

TEST(SvgDocument, FramesTheBodyInOneRootForEveryForm) {
  struct Row {
    DocumentForm form;
    const char* expected;
  };
  const Row rows[] = {
      {{}, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\"><line/></svg>"},
      {{.final_newline = true}, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\"><line/></svg>\n"},
      {{.declaration = true, .final_newline = true},
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
       "width=\"2\"><line/></svg>\n"},
  };
  for (const Row& row : rows) {
    const std::string text = document("width=\"2\"", "<line/>", row.form);
    EXPECT_EQ(text, row.expected);
    EXPECT_TRUE(well_formed_svg(text)) << text;
  }
  EXPECT_EQ(document("", ""), "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>");
}

// A bare run of elements, as the wall-type run once wrote, is caught, and so is unescaped text in a root;
// framed and escaped the drawing reads back.
TEST(SvgDocument, ABareElementRunIsNoDocumentAndFramedItIs) {
  EXPECT_FALSE(well_formed_svg("<line x1=\"0\"/><text>W</text>"));
  EXPECT_FALSE(well_formed_svg(document("", "<text>Wand & Decke</text>")));
  const std::string body = "<line x1=\"0\"/><text>" + text::escape_xml_text("Wand & Decke <Ü>") + "</text>";
  EXPECT_TRUE(well_formed_svg(document("viewBox=\"0 0 1 1\"", body)));
}

}  // namespace
}  // namespace grundlage::svg
