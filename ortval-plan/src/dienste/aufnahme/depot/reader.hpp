#pragma once
// Reading an open file through an 8 KiB buffer; large reads go straight to the caller's buffer.
#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "Plattform/dateisystem/dateisystem.hpp"

namespace ortval::aufnahme {

class BufferedReader {
 public:
  explicit BufferedReader(plattform::OpenFile file) : file_(std::move(file)), buffer_(8192) {}
  const plattform::OpenFile& file() const { return file_; }
  // Up to n bytes into out; fewer only at the end of the file. The system's text on a read error.
  std::expected<std::size_t, std::string> read(char* out, std::size_t n);

 private:
  plattform::OpenFile file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
};

}  // namespace ortval::aufnahme
