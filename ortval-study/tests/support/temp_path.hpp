#pragma once
// A file name in a folder of this test process's own below the temp folder, made new by mkdtemp: several runs
// may share the machine, and a name known in advance may already be someone else's. The folder goes when the
// process ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Grundlage/tests/support/temp_folder.hpp"

namespace studie::testing {

namespace detail {
struct ProcessFolder {
  std::filesystem::path path;
  pid_t owner = ::getpid();
  ProcessFolder() : path(ortval::test_files::make_temp_folder("ortval-study")) {}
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
