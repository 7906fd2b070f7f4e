/*
 * Checks SHA-256 against published digests, then uses the one-call form as the reference for the
 * incremental hash and for the twin hash, which gives a digest of each piece as well as one of the
 * whole message.
 */
#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/tests/support/random.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Grundlage/hashing/twin_sha256.hpp"

namespace grundlage::hashing {
namespace {

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The empty update must change nothing, and the second abc shows that finish leaves the object
// ready for a new message.
TEST(Sha256, IncrementalEqualsWholeAndResetsAfterFinish) {
  Sha256 h;
  h.update("ab");
  h.update("");
  h.update("c");
  EXPECT_EQ(to_hex(h.finish()), sha256_hex("abc"));
  h.update("abc");
  EXPECT_EQ(to_hex(h.finish()), sha256_hex("abc"));
}

// Both paths of the twin hash against the library on pieces that keep or break the 64-byte alignment of the
// running hash, and a second message after finish.
TEST(TwinSha256, RunningAndPieceDigestsEqualTheLibrarys) {
  auto& rng = grundlage::testing::rng();
  std::string bytes(3 * 1048576 + 200, '\0');
  for (char& c : bytes) c = char(rng());
  // Padding needs 9 bytes, so 55 bytes still fit one 64-byte block and 56 need a second. The empty
  // list finishes without any update.
  const std::vector<std::vector<std::size_t>> splits = {
      {},
      {0},
      {1},
      {55, 56, 63, 64, 65},
      {1048576, 1048576, 1},
      {1000, 1048576, 7, 128},
      {3, 61, 64, 1048576, 0, 119},
  };
  for (bool extensions : {true, false}) {
    TwinSha256 twin(extensions);
    for (int round = 0; round < 2; ++round) {
      for (const auto& split : splits) {
        std::size_t at = 0;
        for (std::size_t n : split) {
          std::string_view piece(bytes.data() + at, n);
          EXPECT_EQ(to_hex(twin.update(piece)), sha256_hex(piece)) << extensions << " piece " << n;
          at += n;
        }
        // Here at is the sum of the pieces, so the reference covers exactly the bytes fed in.
        EXPECT_EQ(to_hex(twin.finish()), sha256_hex(std::string_view(bytes.data(), at)))
            << extensions << " " << split.size();
      }
    }
  }
}

}  // namespace
}  // namespace grundlage::hashing
