#pragma once
// The compressed text form of an IFC GlobalId: 128 bits in base 64 over
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$", most significant group first, and the
// GlobalIds derived from texts so that every export gives an object the same id.
#include <cstdint>
#include <string>
#include <string_view>

namespace ortval::ifc {

// value = high × 2^64 + low; a GUID's 16 bytes enter big-endian (its first byte is the most significant).
struct Guid128 {
  std::uint64_t high{};
  std::uint64_t low{};
  friend bool operator==(const Guid128&, const Guid128&) = default;
};

// The characters of the 6-bit groups end − 1 down to start (group k holds bits 6k to 6k + 5); empty when
// start is not below end. Range 0 to 22 gives the 22-character GlobalId.
std::string encode_compressed_guid(Guid128 value, std::uint32_t start, std::uint32_t end);

// Name-based UUID of version 5 (SHA-1) in the URL namespace over the UTF-8 bytes of `text`.
Guid128 name_uuid_v5(std::string_view text);

// The GlobalId of one object: the UUID of "urn:ortval:<L>:<project>/<kind>/<token>", L being the byte
// length of `project`, so that a "/" inside the project text cannot shift the parts.
std::string stable_global_id(std::string_view project, std::string_view kind, std::string_view token);

// The writer's name for the same derivation: kind is the IFC class without "IFC".
inline std::string derive_ifc_global_id(std::string_view project, std::string_view ifc_class,
                                        std::string_view token) {
  return stable_global_id(project, ifc_class, token);
}

}  // namespace ortval::ifc
