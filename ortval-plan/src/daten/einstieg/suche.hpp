#pragma once
// The one normal form of search texts: the query and every text searched go through it.
#include <string>
#include <string_view>

namespace ortval::einstieg {

// Lower case, "strg" as "ctrl", umlauts and "ß" spelled out ("ae", "oe", "ue", "ss"), every "+" dropped:
// "Strg+Z" reads "ctrlz", "Tür" reads "tuer".
std::string normalize_search_text(std::string_view text);

}  // namespace ortval::einstieg
