#include "ortval-study/src/store/mapped.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Grundlage/messages/system_error.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"

namespace studie::store {

namespace {
constexpr std::size_t release_step = 8u << 20;  // give pages back in steps of 8 MiB
std::size_t page_size() {
  return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
}  // namespace

grundlage::Result<MappedText> MappedText::open(const std::string& path) {
  // Opened as every outside file is: a named pipe is refused at once, not waited on.
  auto file = plattform::open_for_reading(path);
  if (!file) return grundlage::fail(file.error() + ": " + path);
  const int fd = file->fd();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return grundlage::fail(grundlage::system_error_text(errno) + ": " + path);
  auto size = static_cast<std::size_t>(st.st_size);
  if (size == 0) return MappedText(nullptr, 0);
  // A mapping of the file itself dies with SIGBUS when another program cuts the file short while it is read:
  // the bytes are copied into a sealed memory file first, which nobody else can change.
  auto copy = plattform::sealed_memory_copy(*file, size, "ortval-ergebnis");
  if (!copy) return grundlage::fail(copy.error() + ": " + path);
  void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, copy->fd(), 0);
  int e = errno;
  if (p == MAP_FAILED) return grundlage::fail(grundlage::system_error_text(e) + ": " + path);
  ::madvise(p, size, MADV_SEQUENTIAL);
  return MappedText(static_cast<const char*>(p), size);
}

MappedText::MappedText(MappedText&& other) noexcept
    : data_(other.data_), size_(other.size_), released_(other.released_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

MappedText::~MappedText() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

void MappedText::release_before(const char* upto) {
  if (!data_ || upto <= data_) return;
  std::size_t page = page_size();
  std::size_t end = static_cast<std::size_t>(upto - data_) / page * page;
  if (end <= released_) return;
  // Pages given back are read again from the file if an error message needs them.
  ::madvise(const_cast<char*>(data_) + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

namespace detail {

Releasing::Releasing(MappedText& text) : text_(text), outer_(records::read_hook) {
  records::read_hook = this;
}

Releasing::~Releasing() {
  records::read_hook = outer_;
}

void Releasing::after_element(const grundlage::json::Reader& r) {
  if (r.p < r.begin || r.p > r.end || r.begin != text_.text().data()) return;  // another text
  if (last_ && static_cast<std::size_t>(r.p - last_) < release_step) return;
  last_ = r.p;
  text_.release_before(r.p);
}

}  // namespace detail

}  // namespace studie::store
