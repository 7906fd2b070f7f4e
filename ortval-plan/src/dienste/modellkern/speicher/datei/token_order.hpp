#pragma once
// The order of object rows by their tokens, worked out on positions so that the rows themselves move once.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace ortval::modellkern::speicher {

// The positions of `tokens` in ascending byte order of the token; of equal tokens only the last one given.
std::vector<std::size_t> token_order(std::span<const std::string_view> tokens);

}  // namespace ortval::modellkern::speicher
