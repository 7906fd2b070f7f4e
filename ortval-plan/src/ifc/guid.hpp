#pragma once
// The compressed text form of an IFC GlobalId: 128 bits in base 64 over
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$", most significant group first.
#include <cstdint>
#include <string>

namespace ortval::ifc {

// value = high × 2^64 + low; a GUID's 16 bytes enter big-endian (its first byte is the most significant).
struct Guid128 {
  std::uint64_t high{};
  std::uint64_t low{};
};

// The characters of the 6-bit groups end − 1 down to start (group k holds bits 6k to 6k + 5); empty when
// start is not below end. Range 0 to 22 gives the 22-character GlobalId.
std::string encode_compressed_guid(Guid128 value, std::uint32_t start, std::uint32_t end);

}  // namespace ortval::ifc
