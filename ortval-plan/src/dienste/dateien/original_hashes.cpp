/*
 * Feeds the pieces of a file into two hashes at once and compares one of them with the capture
 * before giving out the other.
 */
#include "ortval-plan/src/dienste/dateien/original_hashes.hpp"

namespace ortval::dateien {

void update_original_hashes(OriginalHashes& hashes, std::string_view piece) {
  auto d = hashes.file.update(piece);
  // The raw digest bytes go in, not their hex text.
  hashes.blocks.update(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
}

grundlage::Result<std::string> finish_original_hashes(OriginalHashes& hashes,
                                                      const aufnahme::Capture& capture) {
  if (grundlage::hashing::to_hex(hashes.blocks.finish()) != capture.checksum)
    return grundlage::fail("Blockprüfsumme von „" + capture.name + "“ stimmt nicht.");
  return grundlage::hashing::to_hex(hashes.file.finish());
}

}  // namespace ortval::dateien
