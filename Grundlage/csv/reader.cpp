#include "Grundlage/csv/reader.hpp"

namespace grundlage::csv {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t';
}

void trim(std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  s = s.substr(a, b - a);
}

}  // namespace

bool Reader::next(std::vector<std::string>& cells) {
  // Empty lines hold no row.
  while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }
  if (!error_.empty() || pos_ >= text_.size()) return false;
  if (started_) ++record_;
  started_ = true;
  row_line_ = line_;
  row_byte_ = pos_;
  cells.clear();
  std::string cell;
  bool quoted = false;
  for (;;) {
    if (pos_ >= text_.size()) {
      if (quoted) {
        error_ = position_text(*this) + ": unterminated quoted field";
        return false;
      }
      break;
    }
    char c = text_[pos_++];
    if (quoted) {
      if (c == '"') {
        if (pos_ < text_.size() && text_[pos_] == '"') {
          cell += '"';
          ++pos_;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line_;
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      trim(cell);
      cells.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
      ++line_;
      break;
    } else {
      cell += c;
    }
  }
  trim(cell);
  cells.push_back(std::move(cell));
  if (record_ == 0) {
    width_ = cells.size();
  } else if (cells.size() != width_) {
    error_ = position_text(*this) + ": found record with " + std::to_string(cells.size()) +
             " fields, but the previous record has " + std::to_string(width_) + " fields";
    return false;
  }
  return true;
}

std::string position_text(const Reader& r) {
  return "record " + std::to_string(r.record()) + " (line " + std::to_string(r.line()) + ", byte " +
         std::to_string(r.byte()) + ")";
}

}  // namespace grundlage::csv
