/*
 * Derives GlobalIds from texts without any stored state: stable_global_id joins its three parts
 * into one name, name_uuid_v5 hashes that to 128 bits, and encode_compressed_guid writes them as
 * 22 characters.
 */
#include "ortval-plan/src/daten/ifc/guid.hpp"

#include <openssl/sha.h>

#include <array>
#include <string>

namespace ortval::ifc {

std::string encode_compressed_guid(Guid128 value, std::uint32_t start, std::uint32_t end) {
  static constexpr char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  std::string out;
  if (start >= end) return out;
  out.reserve(end - start);
  unsigned __int128 v = (static_cast<unsigned __int128>(value.high) << 64) | value.low;
  // The test comes before the decrement, so k runs from end − 1 down to start and the loop also
  // ends when start is 0.
  for (std::uint64_t k = end; k-- > start;) {
    std::uint64_t shift = 6 * k;
    // Shifting a 128-bit value by 128 or more is undefined, so higher groups read as 0. Group 21
    // starts at bit 126 and holds two bits: a GlobalId begins with 0 to 3.
    unsigned group = shift >= 128 ? 0 : static_cast<unsigned>((v >> shift) & 0x3F);
    out.push_back(alphabet[group]);
  }
  return out;
}

Guid128 name_uuid_v5(std::string_view text) {
  static constexpr unsigned char url_namespace[16] = {
      0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  std::string input(reinterpret_cast<const char*>(url_namespace), sizeof url_namespace);
  input += text;
  std::array<unsigned char, SHA_DIGEST_LENGTH> digest{};
  SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest.data());
  Guid128 out;
  for (int i = 0; i < 8; ++i) out.high = (out.high << 8) | digest[i];
  for (int i = 8; i < 16; ++i) out.low = (out.low << 8) | digest[i];
  out.high = (out.high & ~(std::uint64_t{0xF} << 12)) | (std::uint64_t{5} << 12);  // version, bits 76..79
  out.low = (out.low & ~(std::uint64_t{3} << 62)) | (std::uint64_t{2} << 62);      // variant 10, bits 62..63
  return out;
}

std::string stable_global_id(std::string_view project, std::string_view kind, std::string_view token) {
  std::string name = "urn:ortval:";
  // Project "a/b" with kind "c" gives "3:a/b/c/", project "a" with kind "b/c" gives "1:a/b/c/".
  name += std::to_string(project.size());
  name += ':';
  name += project;
  name += '/';
  name += kind;
  name += '/';
  name += token;
  return encode_compressed_guid(name_uuid_v5(name), 0, 22);
}

}  // namespace ortval::ifc
