#pragma once
// The capture file of the mobile capture app (".oaufnahme", read only): a 48-byte header, the manifest as
// sealed block 0 and the originals in sealed blocks of 1 MiB. Blocks are AES-256-GCM with the nonce
// "prefix ‖ index" and the header plus the index as associated data; the key is PBKDF2-HMAC-SHA256 of the
// password. A wrong password, a damaged file and a foreign file give the same message.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"
#include "ortval-plan/src/dienste/aufnahme/depot/reader.hpp"

namespace ortval::aufnahme {

inline constexpr const char* capture_invalid_text =
    "Kennwort oder Aufnahmeprojekt ungültig. Es wurde nichts übernommen.";
inline constexpr std::size_t capture_header_bytes = 48;
inline constexpr std::uint32_t capture_iterations = 600000;
inline constexpr std::uint32_t capture_chunk_bytes = 1048576;
inline constexpr std::uint32_t capture_max_manifest_block = 16777232;  // 16 MiB + tag

using CaptureHeader = std::array<std::uint8_t, capture_header_bytes>;

// 32 bytes that are zeroed when dropped.
class CaptureKey {
 public:
  CaptureKey() = default;
  CaptureKey(CaptureKey&& o) noexcept;
  CaptureKey& operator=(CaptureKey&& o) noexcept;
  CaptureKey(const CaptureKey&) = delete;
  CaptureKey& operator=(const CaptureKey&) = delete;
  ~CaptureKey();
  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  void wipe();

 private:
  std::array<std::uint8_t, 32> bytes_{};
};

struct HeaderResult {
  CaptureHeader header{};
  std::uint64_t file_size{};
  std::uint32_t manifest_block_bytes{};
  BufferedReader reader;  // positioned behind the header
};

struct OpenedCapture {
  Manifest manifest;
  std::string path;
  std::string manifest_fingerprint;  // SHA-256 of the stored manifest block
  CaptureHeader header{};
  CaptureKey key;
};

// An AES-256-GCM context with the key set up once for all blocks of a file.
class OpeningKey {
 public:
  OpeningKey(OpeningKey&&) noexcept;
  OpeningKey& operator=(OpeningKey&&) noexcept;
  ~OpeningKey();
  struct State;
  explicit OpeningKey(std::unique_ptr<State> state);
  State& state() const { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

grundlage::Result<HeaderResult> read_capture_header(const std::string& path);
// Exactly the stated length from the reader's position.
grundlage::Result<std::string> read_encrypted_manifest(HeaderResult& header);
grundlage::Result<OpeningKey> capture_opening_key(const CaptureKey& key);
// Decrypts and proves the block in place; on success the block holds the plain data without its tag.
grundlage::Result<void> open_sealed_block(const OpeningKey& key, const CaptureHeader& header,
                                          std::uint32_t index, std::string& block);
grundlage::Result<void> check_capture_size(const HeaderResult& header, const Manifest& manifest);

// The password is moved in and zeroed on every path; it is never kept, logged or written.
grundlage::Result<OpenedCapture> open_encrypted_capture(const std::string& path, std::string&& password,
                                                        const grundlage::CancelFlag& cancel);

// Zeroes a buffer that held key material or plain data.
void wipe_bytes(std::string& bytes);
// Wipes the buffer when the scope ends, on every path.
struct WipeOnExit {
  std::string& bytes;
  ~WipeOnExit() { wipe_bytes(bytes); }
};

}  // namespace ortval::aufnahme
