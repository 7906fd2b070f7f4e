/*
 * Splits an identity key into its kind and number and compares two keys by these, kind first, then
 * number.
 */
#include "ortval-plan/src/daten/laserscan/identity_order.hpp"

namespace ortval::laserscan {

IdentityOrderKey identity_order_key(std::string_view key) {
  IdentityOrderKey k;
  k.is_item = key.size() > 4 && key.starts_with("item/");
  const std::size_t slash = key.find('/');
  if (slash == std::string_view::npos) return k;
  std::string_view rest = key.substr(slash + 1);
  if (rest.starts_with('+')) rest.remove_prefix(1);
  if (rest.empty()) return k;
  std::uint64_t value = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return k;
    value = value * 10 + std::uint64_t(c - '0');
    // Checked after every digit, so the 64-bit value cannot wrap; 4294967296 counts as no number.
    if (value > 4'294'967'295u) return k;
  }
  k.number = static_cast<std::uint32_t>(value);
  return k;
}

bool identity_entry_before(std::string_view a, std::string_view b) {
  const IdentityOrderKey ka = identity_order_key(a), kb = identity_order_key(b);
  if (ka.is_item != kb.is_item) return !ka.is_item;
  if (ka.number && kb.number) return *ka.number < *kb.number;
  // Within a kind, unnumbered keys come before numbered ones; two unnumbered keys rank equal.
  return !ka.number && kb.number;
}

}  // namespace ortval::laserscan
