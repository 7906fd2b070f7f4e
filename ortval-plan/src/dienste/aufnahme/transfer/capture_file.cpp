/*
 * Reads and decrypts the sealed capture file up to its manifest, and supplies the block decryption
 * that the transfer uses for the originals. open_encrypted_capture runs the whole path: password
 * check, header, manifest block, key derivation, decryption, then the checks of content and size.
 * The reader inside HeaderResult carries the file position from step to step, so the header must
 * be read before the manifest block, and that before any block of an original. The header supplies
 * the salt and the nonce prefix and is also authenticated with each block. Buffers with the
 * password or plain data are overwritten before they are released.
 */
#include "ortval-plan/src/dienste/aufnahme/transfer/capture_file.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/daten/aufnahme/check.hpp"
#include "ortval-plan/src/daten/grund/names.hpp"
#include "ortval-plan/src/dienste/dateien/lokal.hpp"

namespace ortval::aufnahme {

// Owns the OpenSSL context. Freeing a null context is allowed, so a failed allocation needs no
// special case.
struct OpeningKey::State {
  EVP_CIPHER_CTX* ctx = nullptr;
  ~State() { EVP_CIPHER_CTX_free(ctx); }  // the context's key schedule is cleansed by the free
};

namespace {

using grundlage::fail;
using grundlage::Result;

// Assembled byte by byte, so the result depends neither on the machine's byte order nor on
// alignment. The header's numbers are little-endian, while the block index in nonce and associated
// data is big-endian.
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

void be32(std::uint8_t* out, std::uint32_t v) {
  out[0] = std::uint8_t(v >> 24);
  out[1] = std::uint8_t(v >> 16);
  out[2] = std::uint8_t(v >> 8);
  out[3] = std::uint8_t(v);
}

// At least twelve code points, at most 1,024 bytes, not white space only.
bool acceptable_password(std::string_view pw) {
  if (pw.size() > 1024) return false;
  // Counts code points, not bytes: twelve times "ä" is 24 bytes but counts as 12.
  std::size_t count = 0;
  bool visible = false;
  for (std::size_t pos = 0; pos < pw.size(); ++count) {
    char32_t cp;
    std::size_t n = grundlage::text::decode_utf8(pw, pos, cp);
    // Malformed UTF-8 is refused; going on with n = 0 would also never advance `pos`.
    if (n == 0) return false;
    if (!grundlage::text::is_white_space(cp)) visible = true;
    pos += n;
  }
  return count >= 12 && visible;
}

}  // namespace

void wipe_bytes(std::string& bytes) {
  // Growing to the full capacity does not reallocate and brings the spare bytes, which may hold
  // remains of longer content, within reach of the cleanse. The string is empty afterwards and may
  // be wiped again.
  bytes.resize(bytes.capacity());
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
  bytes.shrink_to_fit();
}

// An array cannot be handed over like a pointer, so the move copies the bytes and zeroes the
// source, leaving one copy of the key.
CaptureKey::CaptureKey(CaptureKey&& o) noexcept : bytes_(o.bytes_) {
  o.wipe();
}
CaptureKey& CaptureKey::operator=(CaptureKey&& o) noexcept {
  // Without this test, moving a key onto itself would wipe it.
  if (this != &o) {
    bytes_ = o.bytes_;
    o.wipe();
  }
  return *this;
}
CaptureKey::~CaptureKey() {
  wipe();
}
void CaptureKey::wipe() {
  OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

// This and the defaulted members below stand here because unique_ptr can destroy State only where
// the type is complete. After a move the source has no state, so state() must not be called on it.
OpeningKey::OpeningKey(std::unique_ptr<State> state) : state_(std::move(state)) {}
OpeningKey::OpeningKey(OpeningKey&&) noexcept = default;
OpeningKey& OpeningKey::operator=(OpeningKey&&) noexcept = default;
OpeningKey::~OpeningKey() = default;

Result<HeaderResult> read_capture_header(const std::string& path) {
  auto file = dateien::open_regular_local_file(path);
  if (!file) return std::unexpected(file.error());
  struct stat st {};
  // Asks the open descriptor, not the path, so the size belongs to the very file being read. It
  // must happen before the file is moved into the reader.
  if (::fstat(file->fd(), &st) != 0)
    return fail(dateien::describe_io_error(grundlage::system_error_text(errno)));
  HeaderResult out{.header = {},
                   .file_size = std::uint64_t(st.st_size),
                   .manifest_block_bytes = 0,
                   .reader = BufferedReader(std::move(*file))};
  auto got = out.reader.read(reinterpret_cast<char*>(out.header.data()), capture_header_bytes);
  if (!got || *got != capture_header_bytes) return fail(capture_invalid_text);
  const std::uint8_t* h = out.header.data();
  out.manifest_block_bytes = le32(h + 44);
  // Layout: magic at 0, version at 8, iterations at 12, chunk size at 16, salt at 20, nonce prefix
  // at 36, manifest block length at 44. The least length of 18 is the 16-byte tag plus two bytes
  // of data. These bounds also limit what read_encrypted_manifest allocates.
  bool ok = std::memcmp(h, "ORTVCAM1", 8) == 0 && le32(h + 8) == 1 && le32(h + 12) == capture_iterations &&
            le32(h + 16) == capture_chunk_bytes && out.manifest_block_bytes >= 18 &&
            out.manifest_block_bytes <= capture_max_manifest_block &&
            out.file_size >= capture_header_bytes + std::uint64_t(out.manifest_block_bytes);
  if (!ok) return fail(capture_invalid_text);
  return out;
}

Result<std::string> read_encrypted_manifest(HeaderResult& header) {
  std::string block(header.manifest_block_bytes, '\0');
  auto got = header.reader.read(block.data(), block.size());
  if (!got || *got != block.size()) {
    wipe_bytes(block);
    return fail(capture_invalid_text);
  }
  return block;
}

Result<OpeningKey> capture_opening_key(const CaptureKey& key) {
  auto state = std::make_unique<OpeningKey::State>();
  state->ctx = EVP_CIPHER_CTX_new();
  // Sets cipher and key without a nonce; open_sealed_block adds the nonce for each block, so the
  // key schedule is computed once.
  if (!state->ctx || EVP_DecryptInit_ex(state->ctx, EVP_aes_256_gcm(), nullptr, key.data(), nullptr) != 1)
    return fail(capture_invalid_text);
  return OpeningKey(std::move(state));
}

// Changes the shared context although `key` is const, so one OpeningKey must not serve two threads
// at once. The index must be the one the block was sealed with, or the tag does not match.
Result<void> open_sealed_block(const OpeningKey& key, const CaptureHeader& header, std::uint32_t index,
                               std::string& block) {
  if (block.size() < 16) return fail(capture_invalid_text);
  std::uint8_t nonce[12];
  std::memcpy(nonce, header.data() + 36, 8);
  // The 8-byte prefix from the header and the 4-byte index make up the 12-byte nonce, so blocks
  // with different indices get different nonces.
  be32(nonce + 8, index);
  std::uint8_t aad[capture_header_bytes + 4];
  std::memcpy(aad, header.data(), capture_header_bytes);
  be32(aad + capture_header_bytes, index);
  std::size_t n = block.size() - 16;
  auto* data = reinterpret_cast<unsigned char*>(block.data());
  EVP_CIPHER_CTX* ctx = key.state().ctx;
  int len = 0;
  // Null cipher and key keep those already set and replace only the nonce. The null output pointer
  // marks the bytes as associated data: 48 header bytes and 4 index bytes.
  bool ok = EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) == 1 &&
            EVP_DecryptUpdate(ctx, nullptr, &len, aad, sizeof aad) == 1;
  // EVP lengths are int; 1 MiB blocks fit, the manifest block (≤ 16 MiB) too.
  ok = ok && EVP_DecryptUpdate(ctx, data, &len, data, int(n)) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, data + n) == 1 &&
       EVP_DecryptFinal_ex(ctx, data + n, &len) == 1;
  if (!ok) {
    // Decryption writes the plain data before the final call proves the tag, so unproven data is
    // erased here.
    OPENSSL_cleanse(block.data(), block.size());
    return fail(capture_invalid_text);
  }
  OPENSSL_cleanse(data + n, 16);
  block.resize(n);
  return {};
}

// Each started chunk adds a 16-byte tag: an original of 2,500,000 bytes takes three blocks and
// 2,500,048 bytes in the file. The sizes must match exactly, so both missing and appended bytes
// are refused.
Result<void> check_capture_size(const HeaderResult& header, const Manifest& manifest) {
  // Sizes are bounded by the manifest check (128 GiB in all), so the sum cannot wrap.
  std::uint64_t expected = capture_header_bytes + std::uint64_t(header.manifest_block_bytes);
  for (const Capture& c : manifest.captures)
    expected += c.bytes + 16 * ((c.bytes + capture_chunk_bytes - 1) / capture_chunk_bytes);
  if (header.file_size != expected) return fail(capture_invalid_text);
  return {};
}

Result<OpenedCapture> open_encrypted_capture(const std::string& path, std::string&& password,
                                             const grundlage::CancelFlag& cancel) {
  std::string pw = std::move(password);
  // Moving a short string may copy its characters and leave them in the source, so the source is
  // wiped as well.
  wipe_bytes(password);
  WipeOnExit wipe_pw{pw};
  // The derivation below cannot be interrupted, so the flag is checked before and after it.
  if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
  if (!acceptable_password(pw)) return fail("Kennwort mit mindestens zwölf Zeichen eingeben.");
  auto header = read_capture_header(path);
  if (!header) return std::unexpected(header.error());
  auto block = read_encrypted_manifest(*header);
  if (!block) return std::unexpected(block.error());
  WipeOnExit wipe_block{*block};

  OpenedCapture opened;
  opened.path = path;
  opened.header = header->header;
  if (PKCS5_PBKDF2_HMAC(pw.data(),
                        int(pw.size()),
                        header->header.data() + 20,
                        16,
                        int(capture_iterations),
                        EVP_sha256(),
                        32,
                        opened.key.data()) != 1)
    return fail(capture_invalid_text);
  wipe_bytes(pw);
  if (auto r = grundlage::check_cancelled(cancel); !r) return std::unexpected(r.error());
  // Must come before open_sealed_block, which overwrites the block with plain data. The transfer
  // hashes the stored block again and compares it with this value.
  opened.manifest_fingerprint = grundlage::hashing::sha256_hex(*block);
  auto key = capture_opening_key(opened.key);
  if (!key) return std::unexpected(key.error());
  if (auto r = open_sealed_block(*key, header->header, 0, *block); !r) return std::unexpected(r.error());
  auto manifest = grundlage::json::read<Manifest>(*block);
  if (!manifest) return fail(capture_invalid_text);
  if (auto r = check_capture_manifest(*manifest); !r) return std::unexpected(r.error());
  // Comes after the manifest check, because the size sum relies on its bounds.
  if (auto r = check_capture_size(*header, *manifest); !r) return std::unexpected(r.error());
  grund::drop_bidi_controls(*manifest);
  opened.manifest = std::move(*manifest);
  return opened;
}

}  // namespace ortval::aufnahme
