#pragma once
// A running SHA-256 and a fresh SHA-256 of each piece fed into it, in one pass over the bytes. Streaming a
// large original needs both (its file digest and its per-piece digests); on a processor with SHA extensions
// the two states advance through each 64-byte chunk together, sharing one message schedule, which costs
// little more than one separate pass since a single round chain leaves the unit mostly waiting.
#include <array>
#include <cstdint>
#include <string_view>

#include "Grundlage/hashing/sha256.hpp"

namespace grundlage::hashing {

class TwinSha256 {
 public:
  // Uses the processor's SHA extensions where it has them; `allow_extensions` false forces the library path
  // (the two paths are tested against each other).
  explicit TwinSha256(bool allow_extensions = true);

  // Feeds `piece` into the running hash and returns the digest of `piece` alone.
  Digest update(std::string_view piece);
  // The running hash's digest; the running hash starts afresh.
  Digest finish();

  bool uses_extensions() const { return extensions_; }

 private:
  void absorb(std::string_view& piece);

  bool extensions_;
  // Library path.
  Sha256 running_;
  // Extension path: state, the bytes of an unfinished chunk, and the length hashed so far.
  std::array<std::uint32_t, 8> state_{};
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pending_bytes_ = 0;
  std::uint64_t total_bytes_ = 0;
};

}  // namespace grundlage::hashing
