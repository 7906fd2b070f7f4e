#pragma once
// Protection of a user's secret document: AES-256-GCM (12-byte nonce, cipher text, 16-byte tag; no header)
// under a random per-user key. The key lives in the user's Secret Service keyring, never prompting; where the
// session has no Secret Service it is a 0600 file in the store folder, used from then on.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace plattform::tresor {

enum class Failure : std::uint8_t {
  unavailable,  // no key can be had (keyring locked, folder not writable, no randomness)
  unreadable,   // wrong key, damaged or foreign data
};

inline constexpr const char* key_file_name = "schluessel";

// `folder` is the store folder; the key file, when one is used, lies in it.
std::expected<std::string, Failure> protect(const std::string& folder, std::string_view plain);
std::expected<std::string, Failure> unprotect(const std::string& folder, std::string_view blob);

// The sealing itself under a given 32-byte key; for tests and the key's users.
std::expected<std::string, Failure> seal(std::string_view key, std::string_view plain);
std::expected<std::string, Failure> open(std::string_view key, std::string_view blob);

// Overwrites the bytes, spare capacity included, before the memory goes back.
void wipe(std::string& bytes);

}  // namespace plattform::tresor
