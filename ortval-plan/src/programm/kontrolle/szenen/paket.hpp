#pragma once
// The packages a scenario publishes into its run folder.
#include <filesystem>
#include <string_view>
#include <vector>

#include "ortval-plan/src/dienste/paket/package.hpp"
#include "ortval-plan/src/programm/kontrolle/lauf.hpp"

namespace ortval::kontrolle {

// The files as the package `name` in the run folder ("-01" … while the name is taken); its folder, or the
// run ends with the publisher's message.
std::filesystem::path publish_run_package(const CheckRunBlock& run, std::string_view flag,
                                          std::string_view name,
                                          const std::vector<studio::paket::PackageFile>& files);

// Any list of named files with their bytes.
template <class File>
std::filesystem::path publish_run_package(const CheckRunBlock& run, std::string_view flag,
                                          std::string_view name, const std::vector<File>& files) {
  std::vector<studio::paket::PackageFile> out;
  out.reserve(files.size());
  for (const File& f : files) out.push_back({f.name, f.bytes});
  return publish_run_package(run, flag, name, out);
}

}  // namespace ortval::kontrolle
