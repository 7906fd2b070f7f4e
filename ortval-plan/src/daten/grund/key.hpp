#pragma once
// The key form of keyed records: profile sketches and bodies, their Boolean links, building bodies, their
// cut-outs and landing stairs.
#include <algorithm>
#include <string_view>

namespace ortval::grund {

// 3 to 72 bytes, ASCII letters, digits and "-" only.
inline bool is_record_key(std::string_view key) {
  return key.size() >= 3 && key.size() <= 72 && std::ranges::all_of(key, [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
         });
}

}  // namespace ortval::grund
