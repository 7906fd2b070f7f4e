#pragma once
// The protected account store of this user, apart from every project: one folder with the lock file, the
// protected account document and the installation id. Every account operation holds the lock from its
// first read to its last write; a second holder is refused at once.
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/messages/message.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-plan/src/daten/konto/records.hpp"

namespace ortval::konto {

inline constexpr std::string_view store_unavailable_text =
    "Geschützter Kontospeicher nicht verfügbar. Lokales Zeichnen ist weiter möglich.";
inline constexpr std::string_view store_unreadable_text =
    "Der geschützte Kontospeicher ist nicht lesbar. Keine Änderung vorgenommen.";
inline constexpr std::string_view store_busy_text =
    "Kontospeicher belegt. Bitte kurz warten und erneut versuchen.";
inline constexpr std::size_t max_protected_bytes = 2097152;
inline constexpr std::size_t max_profile_document = 2088959;

// `$XDG_DATA_HOME` (else `~/.local/share`) + "ORTVAL/Plan/ChatGPT"; nothing when neither is absolute.
std::optional<std::string> account_store_folder();

// The opened store: its folder and the locked `konto.lock`; dropping it releases the lock.
struct AccountStore {
  std::string folder;
  plattform::OpenFile lock;
};

grundlage::Result<AccountStore> open_account_store();
// The document text, nothing when `profile.bin` does not exist.
grundlage::Result<std::optional<std::string>> read_account_profile(const AccountStore& store);
grundlage::Result<void> write_account_profile(const AccountStore& store, std::string_view document);
// The read-back check of the profile writer: the bytes unprotect to exactly the document. A failed unprotect
// keeps its own message; the unprotected copy is wiped either way.
grundlage::Result<void> check_protected_profile(const AccountStore& store, std::string_view protected_bytes,
                                                std::string_view document);
grundlage::Result<std::string> protect_profile_bytes(const AccountStore& store, std::string_view bytes,
                                                     bool protect);

struct LoadedAccounts {
  AccountStore store;
  Records records;
};
grundlage::Result<LoadedAccounts> load_account_records();
grundlage::Result<void> save_account_records(const AccountStore& store, const Records& records);

grundlage::Result<std::string> read_installation_id(const std::string& folder);

// Overwrites every token of the records before they are released.
void wipe(Records& records);

}  // namespace ortval::konto
