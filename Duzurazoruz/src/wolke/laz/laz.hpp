#pragma once
// LAZ decompression: the decoder of laz-perf (its WebAssembly module, translated to C when the program is
// built) behind a small interface. What it is given sits in the decoder's 32-bit memory, so the LAS reader
// hands it one chunk at a time, made a file of its own. A build made without the decoder refuses every LAZ
// file with its message.
#include <cstdint>
#include <memory>
#include <string>

#include "Grundlage/messages/message.hpp"

namespace duzurazoruz::wolke {

struct LazHeader {
  std::uint32_t count{};   // point records
  std::uint32_t format{};  // LAS point data record format
  std::uint32_t length{};  // bytes of an uncompressed record
};

// Failures are the decoder's own text (or ours), without the "Punktdatei · " before it.
class LazDecoder {
 public:
  LazDecoder(LazDecoder&&) noexcept;
  LazDecoder& operator=(LazDecoder&&) noexcept;
  ~LazDecoder();
  // The file's bytes are copied into the decoder; `bytes` may go afterwards.
  static grundlage::Result<LazDecoder> open(const std::string& bytes);
  const LazHeader& header() const { return header_; }
  // The next n records, uncompressed, n · length bytes.
  grundlage::Result<void> read(std::uint8_t* out, std::uint32_t n);

 private:
  struct State;
  explicit LazDecoder(std::unique_ptr<State> state, LazHeader header);
  std::unique_ptr<State> state_;
  LazHeader header_;
};

bool laz_decoder_available();

}  // namespace duzurazoruz::wolke
