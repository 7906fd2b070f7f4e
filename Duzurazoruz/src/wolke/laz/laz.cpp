/*
 * Puts a movable handle around the C decoder. Opening, reading and closing hold one process-wide
 * mutex, so decoders on different threads take turns. When the decoder is not compiled in, the
 * same functions exist and fail with a message, so callers need no switch of their own.
 */
#include "Duzurazoruz/src/wolke/laz/laz.hpp"

#include <mutex>

#ifdef ORTVAL_HAVE_LAZ
#include "Duzurazoruz/src/wolke/laz/glue.h"
#endif

namespace duzurazoruz::wolke {
namespace {

#ifdef ORTVAL_HAVE_LAZ
// The translated runtime has one unwind target per process.
std::mutex& decoder_lock() {
  static std::mutex m;
  return m;
}
#endif

}  // namespace

#ifdef ORTVAL_HAVE_LAZ
struct LazDecoder::State {
  ortval_laz* laz{};
  ~State() {
    std::lock_guard lock(decoder_lock());
    ortval_laz_close(laz);
  }
};

bool laz_decoder_available() {
  return true;
}

grundlage::Result<LazDecoder> LazDecoder::open(const std::string& bytes) {
  // Declared outside the locked block: on failure the lock is released before state is destroyed.
  // ~State takes the same non-recursive mutex and would otherwise block on itself.
  auto state = std::make_unique<State>();
  char message[300] = {};
  LazHeader header;
  {
    std::lock_guard lock(decoder_lock());
    if (ortval_laz_open(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                        bytes.size(),
                        &state->laz,
                        message,
                        sizeof message) != 0)
      return grundlage::fail(message);
    ortval_laz_header(state->laz, &header.count, &header.format, &header.length);
  }
  return LazDecoder(std::move(state), header);
}

grundlage::Result<void> LazDecoder::read(std::uint8_t* out, std::uint32_t n) {
  char message[300] = {};
  std::lock_guard lock(decoder_lock());
  // A nonzero result means failure, with its reason in the message buffer.
  if (ortval_laz_read(state_->laz, out, n, message, sizeof message) != 0) return grundlage::fail(message);
  return {};
}
#else
struct LazDecoder::State {};

bool laz_decoder_available() {
  return false;
}

grundlage::Result<LazDecoder> LazDecoder::open(const std::string&) {
  return grundlage::fail("LAZ-Dekompression ist in dieser Ausgabe nicht verfügbar");
}

grundlage::Result<void> LazDecoder::read(std::uint8_t*, std::uint32_t) {
  return grundlage::fail("LAZ-Dekompression ist in dieser Ausgabe nicht verfügbar");
}
#endif

LazDecoder::LazDecoder(std::unique_ptr<State> state, LazHeader header)
    : state_(std::move(state)), header_(header) {}
LazDecoder::LazDecoder(LazDecoder&&) noexcept = default;
LazDecoder& LazDecoder::operator=(LazDecoder&&) noexcept = default;
// Defaulted here and not in the header, because deleting State through the unique_ptr needs its
// full definition.
LazDecoder::~LazDecoder() = default;

}  // namespace duzurazoruz::wolke
