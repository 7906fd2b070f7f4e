/*
 * Keeps the register of signed-in accounts: lists them, hands out access tokens, and stores
 * sign-ins and sign-outs. Each operation loads the records, finds its account by client and
 * generation, changes the copy in memory and saves it. Sign-in and sign-out give the account a new
 * generation, so keys held from before stop matching, while a token refresh leaves the key valid.
 * Loaded tokens sit in a holder that wipes them on every way out, and callers get summaries
 * without tokens or a copy of one access token.
 */
#include "ortval-plan/src/dienste/konto/tresor/register.hpp"

namespace ortval::konto {
namespace {

using grundlage::fail;

// The common answer when a key or a sign-in no longer fits the stored records.
std::unexpected<grundlage::Message> changed() {
  return fail(std::string(account_changed_text));
}

// Wipes the loaded tokens however the operation ends.
struct Loaded {
  LoadedAccounts accounts;
  ~Loaded() { wipe(accounts.records); }
};

// Tells a signed-out account apart from one whose tokens lack the scope for plan use, as the user
// has to act differently.
grundlage::Result<void> usable(const Identity& account) {
  if (!account.tokens) return fail("Melde dich zuerst über dein ChatGPT-Konto an.");
  if (!scope_allows_plan_use(account.tokens->scope))
    return fail("ChatGPT-Plannutzung fehlt. Bitte beim Anmelden ausdrücklich erlauben.");
  return {};
}

}  // namespace

// A matching client with another generation counts as not found: the key dates from before a
// sign-in or sign-out.
grundlage::Result<std::size_t> find_account(const Records& records, const AccountKey& key) {
  for (std::size_t i = 0; i < records.accounts.size(); ++i)
    if (records.accounts[i].client == key.client && records.accounts[i].generation == key.generation)
      return i;
  return changed();
}

// The position counts from 1 and appears only when no e-mail is stored: the first such account in
// the list reads "ChatGPT-Konto 1".
AccountSummary account_summary(const Identity& account, std::size_t position) {
  return {{account.client, account.generation},
          account.email.empty() ? "ChatGPT-Konto " + std::to_string(position) : account.email,
          account.tokens.has_value(),
          account.tokens && scope_allows_plan_use(account.tokens->scope)};
}

std::vector<AccountSummary> account_summaries(const Records& records) {
  std::vector<AccountSummary> out;
  for (std::size_t i = 0; i < records.accounts.size(); ++i)
    out.push_back(account_summary(records.accounts[i], i + 1));
  return out;
}

grundlage::Result<std::vector<AccountSummary>> list_accounts() {
  auto loaded = load_account_records();
  if (!loaded) return std::unexpected(loaded.error());
  // Moved into the holder at once, so that the tokens are wiped after the summaries are made.
  Loaded hold{std::move(*loaded)};
  return account_summaries(hold.accounts.records);
}

// Returns a copy of the access token that the holder does not cover; the caller has to wipe it.
grundlage::Result<std::string> refresh_account_tokens(const AccountKey& key,
                                                      const grundlage::CancelFlag& cancel) {
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  auto loaded = load_account_records();
  if (!loaded) return std::unexpected(loaded.error());
  Loaded hold{std::move(*loaded)};
  Records& records = hold.accounts.records;
  auto index = find_account(records, key);
  if (!index) return std::unexpected(index.error());
  Identity& account = records.accounts[*index];
  if (auto u = usable(account); !u) return std::unexpected(u.error());
  const std::uint64_t now = unix_now();
  // The sum stops at the largest value instead of wrapping to a small one, which would make an
  // expired token look valid.
  const std::uint64_t limit = now > UINT64_MAX - refresh_margin ? UINT64_MAX : now + refresh_margin;
  // Tokens are renewed ahead of their end. With now at 1000 and a margin of, say, 300, the limit
  // is 1300: a token that expires at 1300 is renewed, one at 1301 is used as it is.
  if (account.tokens->expires <= limit) {
    auto answer = post_token_request({{"grant_type", "refresh_token"},
                                      {"client_id", account.client},
                                      {"refresh_token", account.tokens->refresh},
                                      {"resource", account_endpoints().api_base}});
    if (!answer) return std::unexpected(answer.error());
    auto fresh = build_account_tokens(*answer, &*account.tokens, unix_now());
    if (!fresh) return std::unexpected(fresh.error());
    // The old tokens are kept until the new ones are saved. If saving fails, the new ones are
    // wiped, the old ones go back into the record and the caller gets the error.
    Tokens old = std::move(*account.tokens);
    account.tokens = std::move(*fresh);
    if (auto saved = save_account_records(hold.accounts.store, records); !saved) {
      wipe(*account.tokens);
      account.tokens = std::move(old);
      return std::unexpected(saved.error());
    }
    wipe(old);
  }
  // A cancel is honoured only after the save, so tokens that were just renewed are not lost with
  // it.
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  // Renewed tokens may carry another scope than the old ones, so plan use is checked again.
  if (auto u = usable(account); !u) return std::unexpected(u.error());
  return account.tokens->access;
}

// Changes only the records in memory; saving is left to the caller. The index returned is that of
// the new or replaced entry.
grundlage::Result<std::size_t> store_signed_in_account(Records& records,
                                                       const std::optional<AccountKey>& known,
                                                       const SignInResult& result) {
  // One past the end stands for appending; a known account replaces it with its own place.
  std::size_t index = records.accounts.size();
  if (!known) {
    // A new sign-in must not duplicate a stored client.
    for (const Identity& a : records.accounts)
      if (a.client == result.client_id) return changed();
  } else {
    auto found = find_account(records, *known);
    if (!found) return std::unexpected(found.error());
    // The user may have picked another account in the browser. Subject and client must both be
    // those of the known entry, or its record would be overwritten with someone else's.
    if (records.accounts[*found].sub != result.subject || known->client != result.client_id) return changed();
    index = *found;
  }
  // The steps that can fail come before the first change, so an error leaves the records as they
  // were.
  auto generation = new_urn_uuid();
  if (!generation) return std::unexpected(generation.error());
  auto tokens = build_account_tokens(result.token_answer, nullptr, unix_now());
  if (!tokens) return std::unexpected(tokens.error());
  Identity identity{result.client_id,
                    result.subject,
                    result.email.value_or(""),
                    std::move(*generation),
                    std::move(*tokens)};
  if (index == records.accounts.size()) {
    records.accounts.push_back(std::move(identity));
  } else {
    // Wiped explicitly, because the holder no longer reaches these tokens once the entry is
    // overwritten.
    if (records.accounts[index].tokens) wipe(*records.accounts[index].tokens);
    records.accounts[index] = std::move(identity);
  }
  return index;
}

grundlage::Result<StoredSignIn> sign_in_and_store_account(const std::optional<AccountKey>& known,
                                                          const grundlage::CancelFlag& cancel) {
  std::string host_id;
  std::optional<std::string> client;
  {
    auto loaded = load_account_records();
    if (!loaded) return std::unexpected(loaded.error());
    Loaded hold{std::move(*loaded)};
    auto id = read_installation_id(hold.accounts.store.folder);
    if (!id) return std::unexpected(id.error());
    host_id = std::move(*id);
    if (known) {
      // A known account that has since changed is refused before the browser is opened.
      auto index = find_account(hold.accounts.records, *known);
      if (!index) return std::unexpected(index.error());
      const Identity& a = hold.accounts.records.accounts[*index];
      client = a.client;
    }
  }  // the store is free while the user works in the browser
  // The sign-in address goes to the opener and the browser on their command lines, which every local user
  // may read: the stored ID token and the e-mail, optional hints, stay out of it.
  auto result = sign_in_with_account(host_id, client, std::nullopt, std::nullopt, cancel);
  if (!result) return std::unexpected(result.error());
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  // The records are read afresh because they may have changed during the browser step. Saving the
  // first copy would undo such changes.
  auto loaded = load_account_records();
  if (!loaded) return std::unexpected(loaded.error());
  Loaded hold{std::move(*loaded)};
  auto id = read_installation_id(hold.accounts.store.folder);
  if (!id) return std::unexpected(id.error());
  // The sign-in was made for the installation ID read at the start; if the store now has another
  // one, the result is not stored.
  if (*id != host_id) return changed();
  auto index = store_signed_in_account(hold.accounts.records, known, *result);
  if (!index) return std::unexpected(index.error());
  // The last point at which a cancel keeps the sign-in out of the store.
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  if (auto saved = save_account_records(hold.accounts.store, hold.accounts.records); !saved)
    return std::unexpected(saved.error());
  return StoredSignIn{account_summaries(hold.accounts.records), *index};
}

// The entry stays in the list without tokens, so the account can be signed in again under its
// known key.
grundlage::Result<SignedOut> sign_out_account(const AccountKey& key) {
  auto loaded = load_account_records();
  if (!loaded) return std::unexpected(loaded.error());
  Loaded hold{std::move(*loaded)};
  Records& records = hold.accounts.records;
  auto index = find_account(records, key);
  if (!index) return std::unexpected(index.error());
  Identity& account = records.accounts[*index];
  // Stays true for an account without tokens, as there is nothing to revoke.
  bool confirmed = true;
  if (account.tokens) {
    Tokens tokens = std::move(*account.tokens);
    account.tokens.reset();
    // A failed revocation does not stop the local sign-out; it is only reported through confirmed.
    confirmed = revoke_account_session(tokens.refresh, account.client).has_value();
    wipe(tokens);
  }
  auto generation = new_urn_uuid();
  if (!generation) return std::unexpected(generation.error());
  // Keys handed out earlier stop matching from here on, which also voids a test passed under them.
  account.generation = std::move(*generation);
  if (auto saved = save_account_records(hold.accounts.store, records); !saved)
    return std::unexpected(saved.error());
  return SignedOut{account_summaries(records), *index, confirmed};
}

}  // namespace ortval::konto
