#pragma once
// SHA-256 fingerprints as 64 lowercase hexadecimal digits.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace grundlage::hashing {

using Digest = std::array<std::uint8_t, 32>;

std::string to_hex(const Digest& digest);

// Incremental hashing for files and streams.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;
  void update(std::string_view bytes);
  Digest finish();
  // A second hash that has seen the same bytes, to go on from here along another path.
  Sha256 copy() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Digest sha256(std::string_view bytes);
std::string sha256_hex(std::string_view bytes);

// Frees the hashing library's state of the calling thread (its error queue among it). A detached worker
// calls it last, before it reports its end: a process that ends right after that report would otherwise
// leave the state of a thread that had not yet run its exit handlers.
void release_thread_state();

// Exactly 64 hexadecimal digits, in either case: the form stored fingerprints are checked for.
bool is_hex_fingerprint(std::string_view text);

}  // namespace grundlage::hashing
