// The capture file of the mobile app. Mode 0: the bytes as a capture file, opened with the harness's
// password (the key derivation runs only behind a valid header). Mode 1: the bytes as the plain manifest,
// sealed as block 0 of a file with a fixed key, then opened block by block as the import does, so the
// fuzzer reaches the manifest reader and its rules; a manifest that passes becomes a local capture project.
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Grundlage/json/json.hpp"
#include "fuzz/support.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"
#include "ortval-plan/src/daten/aufnahme/lokal/projects.hpp"
#include "ortval-plan/src/dienste/aufnahme/transfer/capture_file.hpp"

using fuzzing::require;
namespace a = ortval::aufnahme;

namespace {

constexpr const char* password = "Kellerfenster-Süd 2024";

void le32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}

// A header with zero salt and nonce prefix, and block 0 sealed with an all-0x11 key.
std::string sealed_file(std::string_view plain) {
  std::string file = "ORTVCAM1";
  le32(file, 1);
  le32(file, a::capture_iterations);
  le32(file, a::capture_chunk_bytes);
  file.append(24, '\0');
  le32(file, std::uint32_t(plain.size() + 16));
  unsigned char key[32], nonce[12] = {}, aad[52] = {}, tag[16];
  std::memset(key, 0x11, sizeof key);
  std::memcpy(aad, file.data(), 48);
  std::string cipher(plain.size(), '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  require(ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
          EVP_EncryptUpdate(ctx, nullptr, &len, aad, sizeof aad) == 1 &&
          EVP_EncryptUpdate(ctx,
                            reinterpret_cast<unsigned char*>(cipher.data()),
                            &len,
                            reinterpret_cast<const unsigned char*>(plain.data()),
                            int(plain.size())) == 1 &&
          EVP_EncryptFinal_ex(ctx, nullptr, &len) == 1 &&
          EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, tag) == 1);
  EVP_CIPHER_CTX_free(ctx);
  return file + cipher + std::string(reinterpret_cast<char*>(tag), 16);
}

void open_with_fixed_key(const std::string& path) {
  auto header = a::read_capture_header(path);
  if (!header) return require(!header.error().text.empty());
  auto block = a::read_encrypted_manifest(*header);
  if (!block) return;
  a::CaptureKey key;
  std::memset(key.data(), 0x11, 32);
  auto opening = a::capture_opening_key(key);
  require(opening.has_value());
  require(a::open_sealed_block(*opening, header->header, 0, *block).has_value());
  auto manifest = grundlage::json::read<a::Manifest>(*block);
  if (!manifest) return;
  if (auto r = a::check_capture_manifest(*manifest); !r) return require(!r.error().text.empty());
  (void)a::check_capture_size(*header, *manifest);
  a::Study study{*manifest, {}};
  for (const auto& c : manifest->captures) study.hashes[c.id] = std::string(64, 'a');
  require(a::check_local_capture(study).has_value());
  auto added = a::add_capture_project({}, std::make_shared<const a::Study>(study));
  require(added.has_value() || !added.error().text.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const std::string_view bytes = fuzzing::text_of(data + 1, size - 1);
  auto dir = fuzzing::fresh_folder("aufnahme");
  if (data[0] % 2 == 0) {
    auto path = fuzzing::put_file(dir / "a.oaufnahme", bytes);
    auto opened = a::open_encrypted_capture(path, std::string(password), nullptr);
    if (!opened) require(!opened.error().text.empty());
  } else {
    open_with_fixed_key(fuzzing::put_file(dir / "a.oaufnahme", sealed_file(bytes)));
  }
  return 0;
}
