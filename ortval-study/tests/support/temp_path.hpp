#pragma once
// A file name in a folder of this test process's own below the test temp folder: several runs may share the
// machine, and a later run may get the process id of an earlier one. The folder goes when the process ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace studie::testing {

namespace detail {
struct ProcessFolder {
  std::filesystem::path path;
  pid_t owner = ::getpid();
  ProcessFolder()
      : path(std::filesystem::path(::testing::TempDir()) /
             ("ortval-study-" + std::to_string(::getpid()) + "-" +
              std::to_string(std::chrono::system_clock::now().time_since_epoch().count()))) {
    std::filesystem::create_directories(path);
  }
  // A forked child that ends normally must not take its parent's files with it.
  ~ProcessFolder() {
    std::error_code ec;
    if (::getpid() == owner) std::filesystem::remove_all(path, ec);
  }
};
inline const ProcessFolder& process_folder() {
  static const ProcessFolder folder;
  return folder;
}
}  // namespace detail

inline std::string temp_path(const std::string& name) {
  return (detail::process_folder().path / name).string();
}

}  // namespace studie::testing
