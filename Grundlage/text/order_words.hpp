#pragma once
// The word scanner under the programs' typed orders: letter words and number words that never share a word,
// and a decimal comma or point kept inside a number. What other characters mean is each order's own rule.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grundlage::text {

// An ASCII letter, or an alphabetic character from U+00AA on.
bool is_order_letter(char32_t cp);

struct OrderWords {
  std::vector<std::string> words;
  std::string word;  // the word being built

  void end_word();
  bool word_ends_in_digit() const;
  // A letter word: not empty, and its last byte is no digit, decimal point or sign.
  bool word_ends_in_letter() const;
};

// Every other character: the code point, its bytes, whether a digit follows. It may end the open word, add
// words or start one; false stops the scan.
using OrderWordOther =
    std::function<bool(char32_t cp, std::string_view bytes, bool next_is_digit, OrderWords&)>;

// Scans `text` (well-formed UTF-8, already lower-cased and trimmed as the order needs): a letter ends an open
// number word, a digit an open letter word, and "," or "." after a digit and before one becomes ".". Returns
// the words, or nothing when `other` stopped the scan or the bytes are malformed.
std::optional<std::vector<std::string>> scan_order_words(std::string_view text, const OrderWordOther& other);

}  // namespace grundlage::text
