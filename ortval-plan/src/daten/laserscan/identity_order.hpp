#pragma once
// The fixed order of identity entries in a list: drawing items after all other objects, numbered keys by
// their number rather than their text.
#include <cstdint>
#include <optional>
#include <string_view>

namespace ortval::laserscan {

struct IdentityOrderKey {
  bool is_item{};                       // the key begins with "item/"
  std::optional<std::uint32_t> number;  // the number after the first "/"
};

IdentityOrderKey identity_order_key(std::string_view key);
// For a stable sort: entries without an order between them keep theirs.
bool identity_entry_before(std::string_view a, std::string_view b);

}  // namespace ortval::laserscan
