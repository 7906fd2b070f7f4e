#include "Plattform/tresor/tresor.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

#ifdef ORTVAL_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace plattform::tresor {
namespace {

constexpr std::size_t key_size = 32, nonce_size = 12, tag_size = 16;

struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

bool random_fill(char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::getrandom(data + got, size - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The key file: exactly 32 bytes in a regular file of this user, links not followed.
std::expected<std::optional<std::string>, Failure> read_key_file(const std::string& path) {
  // Without blocking: a named pipe planted in its place is refused by the check below, not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return std::unexpected(Failure::unreadable);
  }
  struct stat st {};
  std::string key(key_size + 1, '\0');
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid())
    n = ::read(fd, key.data(), key.size());
  ::close(fd);
  if (n != static_cast<ssize_t>(key_size)) {
    wipe(key);
    return std::unexpected(Failure::unreadable);
  }
  key.resize(key_size);
  return std::optional<std::string>(std::move(key));
}

std::expected<std::string, Failure> new_key_file(const std::string& path) {
  std::string key(key_size, '\0');
  if (!random_fill(key.data(), key.size())) return std::unexpected(Failure::unavailable);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    wipe(key);
    if (errno == EEXIST) {
      auto existing = read_key_file(path);
      if (!existing) return std::unexpected(existing.error());
      if (*existing) return std::move(**existing);
    }
    return std::unexpected(Failure::unavailable);
  }
  const bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());
    wipe(key);
    return std::unexpected(Failure::unavailable);
  }
  return key;
}

#ifdef ORTVAL_HAVE_LIBSECRET
const SecretSchema* key_schema() {
  static const SecretSchema schema = {
      "org.ortval.Plan.Kontospeicher",
      SECRET_SCHEMA_NONE,
      {{"ordner", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

std::string to_hex(std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

std::optional<std::string> from_hex(std::string_view text) {
  auto v = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() != 2 * key_size) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    if (v(text[i]) < 0 || v(text[i + 1]) < 0) return std::nullopt;
    out.push_back(static_cast<char>(v(text[i]) * 16 + v(text[i + 1])));
  }
  return out;
}

enum class Keyring { absent, locked, ok };

// Whether a Secret Service owns its name on the session bus now; asked without starting one and without
// letting GLib launch a bus of its own.
bool secret_service_running() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    if (error) g_error_free(error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(bus,
                                                "org.freedesktop.DBus",
                                                "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus",
                                                "NameHasOwner",
                                                g_variant_new("(s)", "org.freedesktop.secrets"),
                                                G_VARIANT_TYPE("(b)"),
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                2000,
                                                nullptr,
                                                &error);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  if (error) g_error_free(error);
  g_object_unref(bus);
  return owned;
}

// The Secret Service's key for this folder, stored there on first use. Nothing is ever prompted: a locked
// default collection, or none, counts as locked.
Keyring keyring_key(const std::string& folder, std::string& key) {
  if (!secret_service_running()) return Keyring::absent;
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (!service) {
    if (error) g_error_free(error);
    return Keyring::locked;
  }
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  if (error) {
    g_error_free(error);
    error = nullptr;
  }
  if (!collection || secret_collection_get_locked(collection)) {
    if (collection) g_object_unref(collection);
    g_object_unref(service);
    return Keyring::locked;
  }
  g_object_unref(collection);
  GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>("ordner"), const_cast<char*>(folder.c_str()));
  Keyring result = Keyring::locked;
  GList* items = secret_service_search_sync(
      service, key_schema(), attributes, SECRET_SEARCH_LOAD_SECRETS, nullptr, &error);
  if (error) {
    g_error_free(error);
    error = nullptr;
  } else if (items) {
    auto* item = static_cast<SecretItem*>(items->data);
    if (!secret_item_get_locked(item)) {
      if (SecretValue* value = secret_item_get_secret(item)) {
        gsize length = 0;
        const gchar* text = secret_value_get(value, &length);
        auto decoded = from_hex(std::string_view(text, length));
        if (decoded) {
          key = std::move(*decoded);
          result = Keyring::ok;
        }
        secret_value_unref(value);
      }
    }
    g_list_free_full(items, g_object_unref);
  } else {
    std::string fresh(key_size, '\0');
    if (random_fill(fresh.data(), fresh.size())) {
      std::string hex = to_hex(fresh);
      SecretValue* value = secret_value_new(hex.c_str(), static_cast<gssize>(hex.size()), "text/plain");
      if (secret_service_store_sync(service,
                                    key_schema(),
                                    attributes,
                                    SECRET_COLLECTION_DEFAULT,
                                    "ORTVAL.plan Kontospeicher",
                                    value,
                                    nullptr,
                                    &error)) {
        key = std::move(fresh);
        result = Keyring::ok;
      }
      if (error) g_error_free(error);
      secret_value_unref(value);
      wipe(hex);
    }
    wipe(fresh);
  }
  g_hash_table_unref(attributes);
  g_object_unref(service);
  return result;
}
#endif

std::expected<std::string, Failure> store_key(const std::string& folder) {
  const std::string path = folder + "/" + key_file_name;
  auto file = read_key_file(path);
  if (!file) return std::unexpected(file.error());
  if (*file) return std::move(**file);
#ifdef ORTVAL_HAVE_LIBSECRET
  std::string key;
  switch (keyring_key(folder, key)) {
    case Keyring::ok:
      return key;
    case Keyring::locked:
      return std::unexpected(Failure::unavailable);
    case Keyring::absent:
      break;
  }
#endif
  return new_key_file(path);
}

}  // namespace

void wipe(std::string& bytes) {
  if (bytes.capacity()) OPENSSL_cleanse(bytes.data(), bytes.capacity());
  bytes.clear();
}

std::expected<std::string, Failure> seal(std::string_view key, std::string_view plain) {
  if (key.size() != key_size) return std::unexpected(Failure::unavailable);
  std::string out(nonce_size + plain.size() + tag_size, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (!random_fill(out.data(), nonce_size)) return std::unexpected(Failure::unavailable);
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  int n = 0, tail = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(
          ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), o) !=
          1 ||
      EVP_EncryptUpdate(ctx.get(),
                        o + nonce_size,
                        &n,
                        reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), o + nonce_size + n, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tag_size, o + nonce_size + plain.size()) != 1) {
    wipe(out);
    return std::unexpected(Failure::unavailable);
  }
  return out;
}

std::expected<std::string, Failure> open(std::string_view key, std::string_view blob) {
  if (key.size() != key_size || blob.size() < nonce_size + tag_size)
    return std::unexpected(Failure::unreadable);
  const auto* b = reinterpret_cast<const unsigned char*>(blob.data());
  const std::size_t length = blob.size() - nonce_size - tag_size;
  std::string plain(length, '\0');
  auto* p = reinterpret_cast<unsigned char*>(plain.data());
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  unsigned char tag[tag_size];
  std::copy(b + nonce_size + length, b + blob.size(), tag);
  int n = 0, tail = 0;
  if (!ctx ||
      EVP_DecryptInit_ex(
          ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), b) !=
          1 ||
      EVP_DecryptUpdate(ctx.get(), p, &n, b + nonce_size, static_cast<int>(length)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tag_size, tag) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), p + n, &tail) != 1) {
    wipe(plain);
    return std::unexpected(Failure::unreadable);
  }
  return plain;
}

std::expected<std::string, Failure> protect(const std::string& folder, std::string_view plain) {
  auto key = store_key(folder);
  if (!key) return std::unexpected(Failure::unavailable);
  auto out = seal(*key, plain);
  wipe(*key);
  return out;
}

std::expected<std::string, Failure> unprotect(const std::string& folder, std::string_view blob) {
  auto key = store_key(folder);
  if (!key) return std::unexpected(key.error());
  auto out = open(*key, blob);
  wipe(*key);
  return out;
}

}  // namespace plattform::tresor
