#pragma once
// A file name in the test temp folder that no other test process uses: several runs may share the machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace studie::testing {

inline std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
}

}  // namespace studie::testing
