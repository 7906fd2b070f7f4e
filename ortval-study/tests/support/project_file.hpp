#pragma once
// A study project file read from its path, as the tests check what a save left.
#include <string>

#include "ortval-study/src/store/project_file.hpp"

namespace studie::store {

inline grundlage::Result<records::Study> read_project_file(const std::string& path) {
  auto bytes = read_file_limited(path, 512);
  if (!bytes) return std::unexpected(bytes.error());
  return parse_project_file(*bytes);
}

}  // namespace studie::store
