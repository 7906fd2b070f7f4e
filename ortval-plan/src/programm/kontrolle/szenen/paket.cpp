/*
 * Publishes a list of files as one package below the run folder and ends the run on failure, so
 * callers use the path unchecked; `run.folder` must be set beforehand.
 */
#include "ortval-plan/src/programm/kontrolle/szenen/paket.hpp"

#include <string>

namespace ortval::kontrolle {

std::filesystem::path publish_run_package(const CheckRunBlock& run, std::string_view flag,
                                          std::string_view name,
                                          const std::vector<studio::paket::PackageFile>& files) {
  auto folder = studio::paket::publish_file_package(run.folder->string(), std::string(name), files);
  if (!folder)
    fail_run(run,
             "Lauf " + std::string(flag) + ": Paket " + std::string(name) +
                 " nicht gespeichert: " + folder.error().text);
  return *folder;
}

}  // namespace ortval::kontrolle
