#pragma once
// The frame of a PDF file around its numbered objects: header, the objects from 1 with their byte offsets in
// the cross-reference table, and the trailer whose root is object 1.
#include <string>
#include <string_view>
#include <vector>

namespace grundlage::pdf {

// `header` is the version line and any binary comment line; object n + 1 is objects[n].
std::string assemble_file(std::string_view header, const std::vector<std::string>& objects);

}  // namespace grundlage::pdf
