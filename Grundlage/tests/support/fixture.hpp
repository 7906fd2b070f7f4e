#pragma once
// A fixture file's bytes; a fixture that cannot be read fails the test with its path rather than passing as
// an empty text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace grundlage::testing {

inline std::string read_fixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "fixture missing: " << path;
    return {};
  }
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace grundlage::testing
