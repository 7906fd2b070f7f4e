/*
 * Keeps the account records as one protected document in a per-user folder. Loading opens the
 * store, takes its lock, unprotects and parses the document, and hands the lock on inside the
 * result; saving serialises the records, protects them and replaces the file through a read-back
 * check. Both directions go through the same protect step and its size limits. Buffers that held
 * the document or its protected form are overwritten once used, on the failure paths too.
 */
#include "ortval-plan/src/dienste/konto/tresor/tresor.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "Grundlage/json/json.hpp"
#include "Plattform/tresor/tresor.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/modell/konto/sitzung/sitzung.hpp"

namespace ortval::konto {
namespace {

using grundlage::fail;

std::unexpected<grundlage::Message> unavailable() {
  return fail(std::string(store_unavailable_text));
}
std::unexpected<grundlage::Message> unreadable() {
  return fail(std::string(store_unreadable_text));
}

// Every missing folder of the path made with mode 0700.
bool make_folders(const std::string& path) {
  // The loop runs to pos == size so that the last component is made as well: "/a/b" gives "/a" at
  // 2 and "/a/b" at 4. Starting at 1 skips the leading slash.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST above also covers a plain file of that name, so the finished path must still prove to
  // be a folder.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hex_or_hyphen(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
}

}  // namespace

std::optional<std::string> account_store_folder() {
  std::string base;
  // An unset, empty or relative value falls through to HOME, so the store never depends on the
  // working directory.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return std::nullopt;
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/ORTVAL/Plan/ChatGPT";
}

grundlage::Result<AccountStore> open_account_store() {
  auto folder = account_store_folder();
  if (!folder || !make_folders(*folder)) return unavailable();
  // O_NOFOLLOW refuses a symbolic link in place of the lock file, and O_CLOEXEC keeps a started
  // program from inheriting the descriptor and with it the lock.
  const int fd = ::open((*folder + "/konto.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return unavailable();
  // Owns the descriptor from here on, so the busy return below closes it too.
  plattform::OpenFile lock(fd);
  // The lock belongs to this one open of the file, so a second open is refused even within the
  // same process.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(std::string(store_busy_text));
  return AccountStore{std::move(*folder), std::move(lock)};
}

grundlage::Result<std::string> protect_profile_bytes(const AccountStore& store, std::string_view bytes,
                                                     bool protect) {
  if (bytes.empty() || bytes.size() > max_protected_bytes) return unreadable();
  auto out = protect ? plattform::tresor::protect(store.folder, bytes)
                     : plattform::tresor::unprotect(store.folder, bytes);
  if (out) return std::move(*out);
  // When protecting, any failure reads as an unavailable store. When unprotecting, only the
  // unavailable case does; the rest means that these bytes cannot be read.
  if (protect || out.error() == plattform::tresor::Failure::unavailable) return unavailable();
  return unreadable();
}

grundlage::Result<std::optional<std::string>> read_account_profile(const AccountStore& store) {
  const std::string path = store.folder + "/profile.bin";
  struct stat st {};
  // lstat judges the entry itself, so a link is refused below as not regular. Only ENOENT counts
  // as "no profile yet"; other errors must not pass for an empty store.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return unavailable();
  }
  if (!S_ISREG(st.st_mode) || st.st_size <= 0 || static_cast<std::uint64_t>(st.st_size) > max_protected_bytes)
    return unreadable();
  // Judged again on the descriptor, opened without blocking: the entry may have been swapped since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return unreadable();
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return unreadable();
  }
  // One byte more than allowed: a file that grew past the limit fills the buffer and is refused
  // below instead of being cut off unnoticed.
  std::string blob(max_protected_bytes + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, blob.data() + got, blob.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A read error discards what was read so far; zero bytes then end as unreadable.
      if (n < 0) got = 0;
      break;
    }
    got += static_cast<std::size_t>(n);
    if (got == blob.size()) break;
  }
  ::close(fd);
  if (got == 0 || got > max_protected_bytes) {
    plattform::tresor::wipe(blob);
    return unreadable();
  }
  blob.resize(got);
  auto plain = protect_profile_bytes(store, blob, false);
  plattform::tresor::wipe(blob);
  if (!plain) return std::unexpected(plain.error());
  return std::optional<std::string>(std::move(*plain));
}

grundlage::Result<void> check_protected_profile(const AccountStore& store, std::string_view protected_bytes,
                                                std::string_view document) {
  auto plain = protect_profile_bytes(store, protected_bytes, false);
  if (!plain) return std::unexpected(plain.error());
  const bool same = *plain == document;
  plattform::tresor::wipe(*plain);
  return same ? grundlage::Result<void>() : unreadable();
}

grundlage::Result<void> write_account_profile(const AccountStore& store, std::string_view document) {
  // The document limit lies 8193 bytes below max_protected_bytes, so the protected form may be
  // that much longer and still be accepted when read back.
  if (document.empty() || document.size() > max_profile_document) return unreadable();
  auto blob = protect_profile_bytes(store, document, true);
  if (!blob) return std::unexpected(blob.error());
  auto written =
      dateien::write_file_atomically(store.folder + "/profile.bin", *blob, [&](std::string_view back) {
        return check_protected_profile(store, back, document);
      });
  plattform::tresor::wipe(*blob);
  return written;
}

grundlage::Result<LoadedAccounts> load_account_records() {
  auto store = open_account_store();
  if (!store) return std::unexpected(store.error());
  auto text = read_account_profile(*store);
  if (!text) return std::unexpected(text.error());
  // The store moves into the result, so the lock stays held while the caller changes the records
  // and passes the same store to save_account_records.
  LoadedAccounts out{std::move(*store), {}};
  // Without a profile the records stay empty and the load succeeds.
  if (*text) {
    auto records = read_records(**text);
    // Wiped before the parse result is looked at, so the plain text goes on both paths.
    plattform::tresor::wipe(**text);
    // Damaged text is an error and not an empty list, since a later save would otherwise replace
    // the stored accounts.
    if (!records) return fail("Kontoprofile sind beschädigt. Keine Änderung vorgenommen.");
    out.records = std::move(*records);
  }
  return out;
}

grundlage::Result<void> save_account_records(const AccountStore& store, const Records& records) {
  std::string buffer;
  buffer.reserve(128);
  // A failed serialisation may leave part of the tokens in the buffer, so it is wiped here as
  // well.
  if (!grundlage::json::write_into(buffer, records, false)) {
    plattform::tresor::wipe(buffer);
    return fail("Kontoprofil kann nicht gespeichert werden.");
  }
  auto written = write_account_profile(store, buffer);
  plattform::tresor::wipe(buffer);
  return written;
}

grundlage::Result<std::string> read_installation_id(const std::string& folder) {
  const std::string path = folder + "/installation";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    // The first call creates the id and later calls read it back. Any error but a missing file is
    // reported, so an existing id is not replaced.
    if (errno != ENOENT) return unavailable();
    auto id = new_urn_uuid();
    if (!id) return std::unexpected(id.error());
    if (auto w = dateien::write_file_atomically(path, *id); !w) return std::unexpected(w.error());
    return std::move(*id);
  }
  // 45 is the 9 characters of "urn:uuid:" plus the 36 of a UUID, so a trailing newline already
  // makes the file unreadable.
  if (!S_ISREG(st.st_mode) || st.st_size != 45) return unreadable();
  auto text = dateien::read_file_limited(path, 45);
  if (!text || text->size() != 45 || !text->starts_with("urn:uuid:")) return unreadable();
  for (std::size_t i = 9; i < 45; ++i)
    if (!hex_or_hyphen((*text)[i])) return unreadable();
  return text;
}

void wipe(Records& records) {
  for (Identity& identity : records.accounts)
    if (identity.tokens) wipe(*identity.tokens);
  // Clearing alone would release the token strings with their contents, so it comes after the
  // overwriting.
  records.accounts.clear();
}

}  // namespace ortval::konto
