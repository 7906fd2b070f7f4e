/*
 * Streams a report through write_canonical into a newly created file, offering each piece until
 * the kernel has taken all of it, then syncs and closes the file.
 */
#include "ortval-study/src/store/report_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Grundlage/messages/system_error.hpp"

#include "ortval-study/src/canonical/canonical.hpp"

namespace studie::store {

namespace {
grundlage::Result<void> system_error(const std::string& path) {
  return grundlage::fail(grundlage::system_error_text(errno) + ": " + path);
}
}  // namespace

grundlage::Result<void> write_report_root(const records::ReportDocument& doc, const std::string& path) {
  // O_EXCL makes open fail on an existing file, so the unlink below is reached only after this
  // call has created the file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return system_error(path);
  auto written = write_canonical(doc, report_buffer, [&](std::string_view b) -> grundlage::Result<void> {
    // write may take fewer bytes than offered: if 5000 of 8192 are taken, the remaining 3192 go
    // round again.
    while (!b.empty()) {
      ssize_t n = ::write(fd, b.data(), b.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return system_error(path);
      }
      b.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  });
  if (written && ::fsync(fd) != 0) written = system_error(path);
  // close stands first in the test so that it runs even after a failure, and an earlier error is
  // kept.
  if (::close(fd) != 0 && written) written = system_error(path);
  if (!written) ::unlink(path.c_str());
  return written;
}

}  // namespace studie::store
