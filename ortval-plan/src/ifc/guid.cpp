#include "ortval-plan/src/ifc/guid.hpp"

namespace ortval::ifc {

std::string encode_compressed_guid(Guid128 value, std::uint32_t start, std::uint32_t end) {
  static constexpr char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  std::string out;
  if (start >= end) return out;
  out.reserve(end - start);
  unsigned __int128 v = (static_cast<unsigned __int128>(value.high) << 64) | value.low;
  for (std::uint64_t k = end; k-- > start;) {
    std::uint64_t shift = 6 * k;
    unsigned group = shift >= 128 ? 0 : static_cast<unsigned>((v >> shift) & 0x3F);
    out.push_back(alphabet[group]);
  }
  return out;
}

}  // namespace ortval::ifc
