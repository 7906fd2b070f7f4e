#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/dateisystem/ordner.hpp"
#include "ortval-study/src/hygro/hygro.hpp"

#ifndef ORTVAL_HYGRO_SOLVER_DIR
#define ORTVAL_HYGRO_SOLVER_DIR "."
#endif
#ifndef ORTVAL_HYGRO_SOLVER_SHA256
#define ORTVAL_HYGRO_SOLVER_SHA256 "0000000000000000000000000000000000000000000000000000000000000000"
#endif

namespace studie::engine {

namespace json = grundlage::json;
namespace fs = std::filesystem;
using grundlage::fail;

SolverSettings resolve_hygro_solver() {
  SolverSettings s;
  if (const char* path = std::getenv("ORTVAL_BP_SOLVER"))
    s.path = path;
  else
    s.path = (fs::path(ORTVAL_HYGRO_SOLVER_DIR) / "../../../Vapris/dist/Vapris-Kammer").string();
  const char* digest = std::getenv("ORTVAL_BP_SOLVER_SHA256");
  s.digest = digest && grundlage::text::valid_utf8(digest) ? digest : ORTVAL_HYGRO_SOLVER_SHA256;
  for (char& ch : s.digest)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

namespace {

// Every byte of the open file from its start into the digest.
grundlage::Result<std::string> sha256_hex_of(int fd) {
  grundlage::hashing::Sha256 h;
  char buf[8192];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(grundlage::system_error_text(errno, "Die Datei konnte nicht gelesen werden."));
    if (n == 0) break;
    h.update(std::string_view(buf, static_cast<std::size_t>(n)));
    at += n;
  }
  return grundlage::hashing::to_hex(h.finish());
}

}  // namespace

grundlage::Result<std::string> file_sha256_hex(const std::string& path) {
  auto file = plattform::open_for_reading(path);
  if (!file) return fail(file.error());
  return sha256_hex_of(file->fd());
}

grundlage::Result<CheckedSolver> check_hygro_solver(const SolverSettings& s) {
  if (s.path.empty() || s.path[0] != '/' || s.path.starts_with("//") || !plattform::is_local_path(s.path))
    return fail(text_no_solver);
  // Opened once, without waiting on a named pipe and not through a link at the name.
  const int fd = ::open(s.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(text_no_solver);
  const plattform::OpenFile file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(text_no_solver);
  if (s.digest.size() != 64) return fail(text_solver_digest);
  // The file may still be rewritten in place through another descriptor: its bytes are copied once into a
  // sealed memory file, and that copy is both what is hashed and what runs.
  auto copy = plattform::sealed_memory_copy(
      file, std::uint64_t(st.st_size), "Vapris-Kammer", plattform::MemoryCopy::executable);
  if (!copy) return fail(copy.error());
  CheckedSolver solver{std::move(*copy), {}};
  auto digest = sha256_hex_of(solver.file.fd());
  if (!digest) return std::unexpected(digest.error());
  if (*digest != s.digest) return fail(text_solver_digest);
  std::error_code ec;
  const fs::path canonical = fs::canonical(s.path, ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  solver.path = canonical.string();
  return solver;
}

}  // namespace studie::engine
