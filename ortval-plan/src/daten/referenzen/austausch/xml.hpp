#pragma once
// Small XML documents from other programs (BCF markup and viewpoints, IDS files) read into an element tree
// within fixed limits: no document type, no entities beyond the predefined ones, bounded size and nesting.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/messages/message.hpp"

namespace ortval::referenzen {

// Names without namespace prefix or URI; text is all character data directly inside, untrimmed.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;
  std::vector<XmlElement> children;
};

// The reader's bound and its refusal of a longer input, also for a file too long to be read.
inline constexpr std::size_t max_xml_bytes = 2097152;
inline constexpr std::string_view xml_size_refusal = "XML-Datei größer als 2 MiB.";

grundlage::Result<XmlElement> read_xml_document(std::string_view bytes);

// The first child of that local name, else "XML-Element <name> fehlt.".
grundlage::Result<const XmlElement*> xml_child(const XmlElement& element, std::string_view name);

// The attribute's value; empty when the element has none.
std::string xml_attribute(const XmlElement& element, std::string_view name);

// The text without Unicode white space at either end.
std::string trim_unicode_space(std::string_view text);

// & < > " ' as the five predefined references, the ampersand first.
std::string escape_xml_markup(std::string_view text);

}  // namespace ortval::referenzen
