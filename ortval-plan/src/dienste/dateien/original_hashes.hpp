#pragma once
// The two fingerprints of a capture original, kept side by side while it streams past in pieces of 1 MiB:
// the SHA-256 of its bytes (its depot name) and the block checksum the capture manifest names (SHA-256 over
// the pieces' SHA-256 digests).
#include <cstddef>
#include <string>
#include <string_view>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/hashing/twin_sha256.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/aufnahme/manifest.hpp"

namespace ortval::dateien {

inline constexpr std::size_t original_piece_bytes = 1048576;

struct OriginalHashes {
  grundlage::hashing::TwinSha256 file;  // the running file hash, giving each piece's digest on the way
  grundlage::hashing::Sha256 blocks;
};

// One piece of at most original_piece_bytes; only the last piece may be shorter.
void update_original_hashes(OriginalHashes& hashes, std::string_view piece);

// The depot digest, or the message that the block checksum differs from the capture's.
grundlage::Result<std::string> finish_original_hashes(OriginalHashes& hashes,
                                                      const aufnahme::Capture& capture);

}  // namespace ortval::dateien
