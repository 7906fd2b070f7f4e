/*
 * Answers from the environment and the file system alone, without contacting a service.
 */
#include "ortval-plan/src/modell/lokal/presence.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "ortval-plan/src/modell/lokal/dienst.hpp"

namespace ortval::lokal {
namespace {

// An error while looking counts as absent and does not throw, thanks to the error_code overload.
bool exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec) && !ec;
}

}  // namespace

bool read_local_model_port() {
  const LocalModelFiles files = locate_local_model_files();
  if (std::getenv("ORTVAL_LLM_PORT")) return true;
  return exists(files.server) && exists(files.model);
}

}  // namespace ortval::lokal
