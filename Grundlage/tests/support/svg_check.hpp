#pragma once
// Whether a written SVG is one well-formed XML document with the SVG root in its namespace, read by an
// independent parser.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string_view>

namespace grundlage::testing {

inline ::testing::AssertionResult well_formed_svg(std::string_view text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed)
    return ::testing::AssertionFailure()
           << "not well-formed at byte " << parsed.offset << ": " << parsed.description();
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "svg")
    return ::testing::AssertionFailure() << "root is <" << root.name() << ">";
  if (std::string_view(root.attribute("xmlns").value()) != "http://www.w3.org/2000/svg")
    return ::testing::AssertionFailure() << "root lacks the SVG namespace";
  return ::testing::AssertionSuccess();
}

}  // namespace grundlage::testing
