#pragma once
// The registry of stored accounts: listing, sign-in and storing, fresh access tokens and sign-out, each
// under the store lock from its first read to its last write (the sign-in lets go for the browser step).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "ortval-plan/src/dienste/konto/tresor/tresor.hpp"
#include "ortval-plan/src/modell/konto/oauth/oauth.hpp"

namespace ortval::konto {

inline constexpr std::string_view account_changed_text =
    "Das Konto hat sich geändert. Konto neu laden und die Übermittlung wiederholen.";
inline constexpr std::uint64_t refresh_margin = 90;

struct AccountKey {
  std::string client, generation;
  friend bool operator==(const AccountKey&, const AccountKey&) = default;
};
struct AccountSummary {
  AccountKey key;
  std::string label;
  bool signed_in = false, plan_use = false;
  friend bool operator==(const AccountSummary&, const AccountSummary&) = default;
};

grundlage::Result<std::size_t> find_account(const Records& records, const AccountKey& key);
// One stored account as the panel lists it; `position` counts from 1 and names an account without e-mail.
AccountSummary account_summary(const Identity& account, std::size_t position);
std::vector<AccountSummary> account_summaries(const Records& records);
grundlage::Result<std::vector<AccountSummary>> list_accounts();
grundlage::Result<std::string> refresh_account_tokens(const AccountKey& key,
                                                      const grundlage::CancelFlag& cancel);

struct StoredSignIn {
  std::vector<AccountSummary> accounts;
  std::size_t index{};
};
grundlage::Result<StoredSignIn> sign_in_and_store_account(const std::optional<AccountKey>& known,
                                                          const grundlage::CancelFlag& cancel);
grundlage::Result<std::size_t> store_signed_in_account(Records& records,
                                                       const std::optional<AccountKey>& known,
                                                       const SignInResult& result);

struct SignedOut {
  std::vector<AccountSummary> accounts;
  std::size_t index{};
  bool confirmed = false;
};
grundlage::Result<SignedOut> sign_out_account(const AccountKey& key);

}  // namespace ortval::konto
