#pragma once
// Whether a written SVG is one well-formed XML document with the SVG root in its namespace, read by a strict
// independent parser (expat: one root element, entities and nesting as XML demands).
#include <expat.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace grundlage::testing {

inline ::testing::AssertionResult well_formed_svg(std::string_view text) {
  struct Root {
    std::string name, xmlns;
    bool seen = false;
  } root;
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                            &XML_ParserFree);
  XML_SetUserData(parser.get(), &root);
  XML_SetStartElementHandler(parser.get(), [](void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& r = *static_cast<Root*>(data);
    if (std::exchange(r.seen, true)) return;
    r.name = name;
    for (const XML_Char** a = attributes; *a; a += 2)
      if (std::string_view(a[0]) == "xmlns") r.xmlns = a[1];
  });
  if (XML_Parse(parser.get(), text.data(), int(text.size()), XML_TRUE) != XML_STATUS_OK)
    return ::testing::AssertionFailure()
           << "not well-formed at line " << XML_GetCurrentLineNumber(parser.get()) << ": "
           << XML_ErrorString(XML_GetErrorCode(parser.get()));
  if (root.name != "svg") return ::testing::AssertionFailure() << "root is <" << root.name << ">";
  if (root.xmlns != "http://www.w3.org/2000/svg")
    return ::testing::AssertionFailure() << "root lacks the SVG namespace";
  return ::testing::AssertionSuccess();
}

}  // namespace grundlage::testing
