#pragma once
// Text for XML and SVG files: "&", "<", ">" and the double quote as entities, in this order; the apostrophe
// stays unless `apostrophe` asks for "&apos;" too. Valid in element text and in double-quoted attribute
// values.
#include <string>
#include <string_view>

namespace grundlage::text {

std::string escape_xml_text(std::string_view text, bool apostrophe = false);

}  // namespace grundlage::text
