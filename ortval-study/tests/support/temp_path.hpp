#pragma once
// A file name in the test temp folder that no other test process uses: several runs may share the machine,
// and a later run may get the same process id as an earlier one whose files were left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace studie::testing {

inline std::string temp_path(const std::string& name) {
  static const std::string process_token =
      std::to_string(::getpid()) + "-" +
      std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  return ::testing::TempDir() + process_token + "-" + name;
}

}  // namespace studie::testing
