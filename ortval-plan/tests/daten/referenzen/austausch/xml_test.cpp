// XML documents read into bounded element trees, and the one escaping of the exchange writers.
#include "ortval-plan/src/daten/referenzen/austausch/xml.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace ortval::referenzen;

// Builds depth elements each inside the last, so depth 2 gives <a><a></a></a>. All opening tags
// come before the first closing one, which makes the deepest level equal to depth and lets the
// tests hit the nesting limit exactly.
std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

TEST(XmlReading, TreeNamesAttributesAndText) {
  auto doc = read_xml_document(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ids:a xmlns:ids=\"urn:i\" xmlns:x=\"urn:x\"> x <ids:b x:y=\"1\" z=\"2\" z2=\"&lt;&amp;\">t</ids:b> y "
      "</ids:a>");
  ASSERT_TRUE(doc) << doc.error().text;
  EXPECT_EQ(doc->name, "a");
  EXPECT_TRUE(doc->attributes.empty());  // namespace declarations are no attributes
  // An element's text joins its own pieces around the children: " x " before ids:b and " y " after
  // it give two blanks in the middle. The child's "t" stays out of it.
  EXPECT_EQ(doc->text, " x  y ");
  ASSERT_EQ(doc->children.size(), 1u);
  const XmlElement& b = doc->children[0];
  EXPECT_EQ(b.name, "b");
  EXPECT_EQ(b.text, "t");
  EXPECT_EQ(xml_attribute(b, "y"), "1");
  // Entities in attribute values arrive decoded, so callers never see &lt; or &amp; here.
  EXPECT_EQ(xml_attribute(b, "z2"), "<&");
  // A missing attribute reads as an empty string, so this call alone cannot tell it from one that
  // is present but empty.
  EXPECT_EQ(xml_attribute(b, "missing"), "");
  // The star unwraps the result and the arrow follows the pointer inside it; a missing child is an
  // error result, as the next line shows.
  EXPECT_EQ((*xml_child(*doc, "b"))->text, "t");
  EXPECT_EQ(xml_child(*doc, "requirements").error().text, "XML-Element requirements fehlt.");
  // 48 levels are the deepest accepted tree; the refusals below use 49.
  EXPECT_TRUE(read_xml_document(nested(48)));
  // The trailing &amp; becomes &amp;amp;, because escaping does not recognise text that is already
  // escaped. Callers must escape exactly once.
  EXPECT_EQ(escape_xml_markup("&<>\"'&amp;"), "&amp;&lt;&gt;&quot;&apos;&amp;amp;");
}

TEST(XmlReading, Refusals) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // Exactly 2 MiB in long attribute values, within every other limit.
  std::string big = "<a>";
  while (big.size() + 8100 < 2097152) big += "<b k=\"" + std::string(8000, 'v') + "\"/>";
  // The 4 is the length of "</a>": 6,796 blanks and the tag fill the remaining 6,800 bytes.
  big += std::string(2097152 - big.size() - 4, ' ') + "</a>";
  ASSERT_EQ(big.size(), 2097152u);
  // The messages are compared word for word, so they also tell which check refused. DOCTYPE inside
  // a comment is refused too, although an XML parser would skip it there. The NUL case gives its
  // length of 8, as the literal would otherwise end at the NUL.
  const Case cases[] = {
      {"too large", big + " ", "XML-Datei größer als 2 MiB."},
      {"not UTF-8", "<a>\xE4</a>", "UTF-8-XML erforderlich."},
      {"document type",
       "<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>",
       "XML-Deklarationen für externe Inhalte nicht unterstützt."},
      {"document type in a comment",
       "<a><!-- <!DOCTYPE --></a>",
       "XML-Deklarationen für externe Inhalte nicht unterstützt."},
      {"NUL", std::string("<a>\0</a>", 8), "XML-Deklarationen für externe Inhalte nicht unterstützt."},
      {"two top elements", "<a><b/></a><c/>", "Eindeutiges XML-Dokument erforderlich."},
      {"empty", "", "XML ist ungültig."},
      {"unknown entity", "<a>&nbsp;</a>", "XML ist ungültig."},
      {"unbound prefix", "<p:a/>", "XML ist ungültig."},
      {"81 attributes",
       [] {
         // The names k0 to k80 are all different; a repeated attribute would be malformed XML and
         // hide the count limit.
         std::string s = "<a";
         for (int i = 0; i < 81; ++i) s += " k" + std::to_string(i) + "=\"v\"";
         return s + "/>";
       }(),
       "XML ist ungültig."},
      {"long value", "<a k=\"" + std::string(8193, 'v') + "\"/>", "XML ist ungültig."},
      {"49 deep", nested(49), "XML-Struktur zu umfangreich."},
      {"30001 elements",
       "<r>" +
           [] {
             // The surrounding <r> counts as well: 30,000 children and the root make 30,001
             // elements.
             std::string s;
             for (int i = 0; i < 30000; ++i) s += "<b/>";
             return s;
           }() +
           "</r>",
       "XML-Struktur zu umfangreich."},
  };
  for (const auto& c : cases) {
    auto doc = read_xml_document(c.bytes);
    ASSERT_FALSE(doc) << c.name;
    EXPECT_EQ(doc.error().text, c.message) << c.name;
  }
  // The same bytes with one more blank were refused above, so the limit of 2 MiB is inclusive.
  EXPECT_TRUE(read_xml_document(big));
}

}  // namespace
