#pragma once
// Reading comma-separated text in one pass from memory: double-quote quoting with doubled quotes, white
// space around every cell removed, every row with the header's number of cells.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace grundlage::csv {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next row's cells; false at the end of the text or on an error (then error() is set). The first row
  // read is the header; every later row must have as many cells. Empty lines are passed over.
  bool next(std::vector<std::string>& cells);
  const std::string& error() const { return error_; }
  // Of the row last read: its number (header 0), first line (from 1) and byte offset.
  std::size_t record() const { return record_; }
  std::size_t line() const { return row_line_; }
  std::size_t byte() const { return row_byte_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t record_ = 0;
  std::size_t row_line_ = 0;
  std::size_t row_byte_ = 0;
  std::size_t width_ = 0;
  bool started_ = false;
  std::string error_;
};

// "record 3 (line 4, byte 120)": where a row stands, for messages.
std::string position_text(const Reader& r);

}  // namespace grundlage::csv
