/*
 * Joins the header and the numbered objects into one string, noting each object's byte position
 * just before it is appended, then writes those positions into the cross-reference table.
 */
#include "Grundlage/pdf/file.hpp"

#include <cstdio>

namespace grundlage::pdf {

std::string assemble_file(std::string_view header, const std::vector<std::string>& objects) {
  std::string file(header);
  std::vector<std::size_t> offsets;
  offsets.reserve(objects.size());
  for (std::size_t k = 0; k < objects.size(); ++k) {
    offsets.push_back(file.size());
    file += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
  }
  const std::size_t xref = file.size();
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t at : offsets) {
    char line[32];
    // PDF fixes an entry at 20 bytes: ten digits, five digits, the type letter and a two-byte line
    // end, here blank and newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
    file += line;
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}

}  // namespace grundlage::pdf
