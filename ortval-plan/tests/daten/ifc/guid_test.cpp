// The compressed GlobalId against an independent encoder that follows the published byte-group form: the
// first byte as two characters, then five groups of three bytes as four characters each.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "ortval-plan/src/daten/ifc/guid.hpp"

namespace {
using namespace ortval::ifc;

std::string by_byte_groups(const std::array<std::uint8_t, 16>& b) {
  // A character's position is its digit value: "A" is 10, "a" is 36, "_" is 62 and "$" is 63.
  const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  // Writes `n` in base 64 with a fixed width, filling from the right so that leading zeros stay.
  // For 255 and two places, 255 % 64 = 63 gives "$" and the remaining 3 gives "3", together "3$".
  auto digits = [&](std::uint32_t n, int count) {
    std::string s(count, '0');
    for (int i = count - 1; i >= 0; --i, n /= 64) s[i] = alphabet[n % 64];
    return s;
  };
  std::string out = digits(b[0], 2);
  for (int g = 0; g < 5; ++g) {
    int i = 1 + 3 * g;
    // Three bytes are 24 bits, exactly four characters of six bits. The last group starts at i =
    // 13 and ends with byte 15.
    out += digits((std::uint32_t{b[i]} << 16) | (std::uint32_t{b[i + 1]} << 8) | b[i + 2], 4);
  }
  return out;
}

// Most significant byte first: i = 0 shifts by 56 and i = 7 by 0, and the cast keeps the lowest
// eight bits. `high` fills bytes 0 to 7, `low` bytes 8 to 15.
std::array<std::uint8_t, 16> bytes_of(Guid128 v) {
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 8; ++i) {
    b[i] = static_cast<std::uint8_t>(v.high >> (56 - 8 * i));
    b[8 + i] = static_cast<std::uint8_t>(v.low >> (56 - 8 * i));
  }
  return b;
}

TEST(CompressedGuid, AgreesWithByteGroupEncoder) {
  // The rows with one half full and the other empty test the seam between the halves. Ten
  // characters take 60 bits of `low`, so the eleventh from the right mixes its last four bits with
  // two of `high`.
  std::array<Guid128, 12> table{{{0, 0},
                                 {~0ull, ~0ull},
                                 {0, 1},
                                 {1ull << 63, 0},
                                 {0x6ba7b8119dad11d1ull, 0x80b400c04fd430c8ull},
                                 {0x0123456789abcdefull, 0xfedcba9876543210ull},
                                 {0x3fffffffffffffffull, 0xffffffffffffffffull},
                                 {0x4000000000000000ull, 0},
                                 {0, ~0ull},
                                 {~0ull, 0},
                                 {0x00000000ffffffffull, 0xffffffff00000000ull},
                                 {0x8000000000000001ull, 0x8000000000000001ull}}};
  std::uint64_t x = 0x9e3779b97f4a7c15ull;  // a fixed sequence for the further rows
  for (int i = 0; i < 64; ++i) {
    Guid128 v;
    // A xorshift step. The start value must not be zero, because zero would stay zero.
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    v.high = x;
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    v.low = x;
    EXPECT_EQ(encode_compressed_guid(v, 0, 22), by_byte_groups(bytes_of(v))) << std::hex << v.high << v.low;
  }
  for (Guid128 v : table)
    EXPECT_EQ(encode_compressed_guid(v, 0, 22), by_byte_groups(bytes_of(v)))
        << std::hex << v.high << " " << v.low;
}

TEST(CompressedGuid, EdgesAndRanges) {
  EXPECT_EQ(encode_compressed_guid({0, 0}, 0, 22), std::string(22, '0'));
  // Twenty-one characters hold 126 of the 128 bits. Two bits are left for the first one, so its
  // largest value is 3.
  EXPECT_EQ(encode_compressed_guid({~0ull, ~0ull}, 0, 22), "3" + std::string(21, '$'));
  EXPECT_EQ(encode_compressed_guid({0, 1}, 0, 22), "0000000000000000000001");
  // An empty range and a reversed one both give an empty string.
  EXPECT_EQ(encode_compressed_guid({0, 1}, 5, 5), "");
  EXPECT_EQ(encode_compressed_guid({0, 1}, 6, 5), "");
  // Part of the range: the low groups only, and groups above the value's bits as "0".
  EXPECT_EQ(encode_compressed_guid({0, 0x3F}, 0, 1), "$");
  // Groups count from the low end: 0x40 is bit 6, the lowest bit of group 1.
  EXPECT_EQ(encode_compressed_guid({0, 0x40}, 1, 2), "1");
  // Group 21 holds the top two bits, here 3. Groups 22 and 23 lie above the value, and the highest
  // group is written first.
  EXPECT_EQ(encode_compressed_guid({~0ull, ~0ull}, 21, 24), "003");
}

// Version-5 UUIDs against Python's uuid.uuid5(NAMESPACE_URL, name), and the derived GlobalIds.
TEST(StableGlobalId, NameBasedAndUnambiguous) {
  // The 17 is the length of "ORTVAL-MUSTER-HOF".
  EXPECT_EQ(name_uuid_v5("urn:ortval:17:ORTVAL-MUSTER-HOF/WALL/item/3"),
            (Guid128{0x840b173167825b20ull, 0x88dc67e2a794bc66ull}));
  EXPECT_EQ(name_uuid_v5("https://example.org/x"), (Guid128{0xfdb420bac7a05bc0ull, 0xb34839fd508cc82cull}));
  std::string id = stable_global_id("ORTVAL-MUSTER-HOF", "WALL", "item/3");
  EXPECT_EQ(id, encode_compressed_guid({0x840b173167825b20ull, 0x88dc67e2a794bc66ull}, 0, 22));
  EXPECT_EQ(id, stable_global_id("ORTVAL-MUSTER-HOF", "WALL", "item/3"));
  EXPECT_NE(id, stable_global_id("ORTVAL-MUSTER-HOF", "WALL", "item/4"));
  EXPECT_NE(id, stable_global_id("ORTVAL-MUSTER-HOF", "DOOR", "item/3"));
  // The changed name has the same length, so the length prefix alone could not tell the two apart.
  EXPECT_NE(id, stable_global_id("ORTVAL-MUSTER-HOG", "WALL", "item/3"));
  // "a/b" + "c" and "a" + "b/c" name the same bytes but for the length prefix.
  EXPECT_NE(stable_global_id("a/b", "c", "d"), stable_global_id("a", "b/c", "d"));
  for (const char* token : {"", "x", "item/1", "storey/511", "k0123456789abcdef0123456789abcdef01234567"}) {
    std::string g = stable_global_id("P", "WALL", token);
    ASSERT_EQ(g.size(), 22u);
    // A first character above 3 would be refused by the inventory's GlobalId check.
    EXPECT_NE(std::string("0123").find(g[0]), std::string::npos) << g;
  }
}

}  // namespace
