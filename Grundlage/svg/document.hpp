#pragma once
// The one frame of every SVG file the programs write: the root element in the SVG namespace around the
// drawing, so that no writer can hand out a bare run of elements.
#include <string>
#include <string_view>

namespace grundlage::svg {

// How the file around the root element looks: an XML declaration line before it, a line break after it.
struct DocumentForm {
  bool declaration = false;
  bool final_newline = false;
};

// `<svg xmlns="http://www.w3.org/2000/svg" {root_attributes}>{body}</svg>`; `root_attributes` are complete
// attribute pairs (width, height, viewBox, styles) and `body` the elements, both already escaped.
std::string document(std::string_view root_attributes, std::string_view body, DocumentForm form = {});

}  // namespace grundlage::svg
