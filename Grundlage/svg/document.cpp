/*
 * Builds the SVG text by plain appending; attributes and body go in exactly as given.
 */
#include "Grundlage/svg/document.hpp"

namespace grundlage::svg {

std::string document(std::string_view root_attributes, std::string_view body, DocumentForm form) {
  std::string out;
  // The fixed text takes at most 87 bytes, so 96 spares a second allocation.
  out.reserve(body.size() + root_attributes.size() + 96);
  if (form.declaration) out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  if (!root_attributes.empty()) {
    out += ' ';
    out += root_attributes;
  }
  out += '>';
  out += body;
  out += "</svg>";
  if (form.final_newline) out += '\n';
  return out;
}

}  // namespace grundlage::svg
