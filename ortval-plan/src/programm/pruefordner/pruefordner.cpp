#include "ortval-plan/src/programm/pruefordner/pruefordner.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace ortval::pruefordner {

namespace {
std::string two_digits_at_least(unsigned n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u", n);
  return text;
}
}  // namespace

CandidateName stem_then_numbered(std::string stem) {
  return [stem = std::move(stem)](unsigned i) { return i == 0 ? stem : stem + "-" + two_digits_at_least(i); };
}

CandidateName numbered_only(std::string stem) {
  return [stem = std::move(stem)](unsigned i) { return stem + "-" + two_digits_at_least(i + 1); };
}

std::expected<std::filesystem::path, std::error_code> claim_run_folder(const std::filesystem::path& parent,
                                                                       const CandidateName& name,
                                                                       unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    const std::filesystem::path candidate = parent / name(i);
    // Whatever keeps the file system from answering counts as free: the creation then tells.
    struct stat seen {};
    if (::lstat(candidate.c_str(), &seen) == 0) continue;
    // One mkdir decides between runs: exactly one of them creates a name, the others see it taken.
    if (::mkdir(candidate.c_str(), 0777) == 0) return candidate;
    if (errno == EEXIST) continue;
    return std::unexpected(std::error_code(errno, std::generic_category()));
  }
  return std::unexpected(std::error_code{});
}

}  // namespace ortval::pruefordner
