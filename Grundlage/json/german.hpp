#pragma once
// The reader's error text (its fixed English words, then " at line L column C") as a German reason for a
// message a user reads. The reader keeps its own words for logs, records and the messages whose wording
// passes them on as they stand.
#include <string>
#include <string_view>

namespace grundlage::json {

// "Zeile L, Spalte C: <reason>"; a text without the position gives the reason alone, and a text the reader
// does not write comes back unchanged.
std::string reader_text_in_german(std::string_view reader_text);

}  // namespace grundlage::json
