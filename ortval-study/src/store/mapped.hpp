#pragma once
// Reading a large JSON file (an external run's result) in one pass from a read-only mapping of a sealed copy,
// so another program cutting the file short cannot end the reader; the mapping's pages of the text already
// read are given back while long lists are read.
#include <cstddef>
#include <string>
#include <string_view>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-study/src/records/forms.hpp"

namespace studie::store {

class MappedText {
 public:
  // Copies and maps the whole file; the error is the system's text (or the text of a file changed while
  // copied) with the path.
  static grundlage::Result<MappedText> open(const std::string& path);
  MappedText(MappedText&& other) noexcept;
  MappedText& operator=(MappedText&&) = delete;
  ~MappedText();
  std::string_view text() const { return {data_, size_}; }
  // Gives back the whole pages before `upto`.
  void release_before(const char* upto);

 private:
  MappedText(const char* data, std::size_t size) : data_(data), size_(size) {}
  const char* data_;
  std::size_t size_;
  std::size_t released_ = 0;
};

namespace detail {
class Releasing final : public records::ReadHook {
 public:
  explicit Releasing(MappedText& text);
  ~Releasing() override;
  void after_element(const grundlage::json::Reader& r) override;

 private:
  MappedText& text_;
  const char* last_ = nullptr;
  records::ReadHook* outer_;
};
}  // namespace detail

// Reads the file as one T; the reader's message on a reading error. With `digest`, also the SHA-256 of the
// very bytes the value is read from, not of a later look at a file that may have changed meanwhile.
template <class T>
grundlage::Result<T> read_mapped_file(const std::string& path, std::string* digest = nullptr) {
  auto mapped = MappedText::open(path);
  if (!mapped) return std::unexpected(mapped.error());
  if (digest) *digest = grundlage::hashing::sha256_hex(mapped->text());
  detail::Releasing releasing(*mapped);
  return grundlage::json::read<T>(mapped->text());
}

}  // namespace studie::store
