// The protected account store as the account operations meet it: folder and lock, the protected document
// and its refusals, the installation id, and the key in a Secret Service keyring when one runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Grundlage/tests/support/temp_folder.hpp"
#include "Plattform/tresor/tresor.hpp"
#include "ortval-plan/src/dienste/konto/tresor/register.hpp"
#include "ortval-plan/src/dienste/konto/tresor/tresor.hpp"
#include "ortval-plan/src/modell/konto/sitzung/sitzung.hpp"

namespace {

using namespace ortval::konto;
namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// expected bytes fails rather than throws.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Replaces the whole content and closes the file before returning. It writes through a symbolic
// link, so a link at the path has to be removed first.
void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A store below a fresh data folder; the session bus is hidden unless the test keeps it.
class Store : public ::testing::Test {
 protected:
  // The variables are kept before they are changed, and the folder carries the test's name. The
  // store's own subfolder is only computed here; the first load has to create it.
  void SetUp() override {
    root = ortval::test_files::make_temp_folder(
        std::string("ortval-konto-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    keep("XDG_DATA_HOME");
    keep("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    if (!keyring()) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    folder = root / "ORTVAL/Plan/ChatGPT";
  }
  // Restores in the order of keeping, so a name may be kept only once per test and before its
  // first change: a second entry would put the changed value back last.
  void TearDown() override {
    for (auto& [name, value] : saved)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    fs::remove_all(root);
  }
  // Asked during SetUp, when the derived fixture is fully built, so an override decides whether
  // the session bus stays visible.
  virtual bool keyring() const { return false; }
  void keep(const char* name) {
    const char* v = std::getenv(name);
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  // Both tokens begin with "geheim", a marker the round-trip test searches for in the stored
  // bytes.
  static Records one_account() {
    return {{{"app",
              "user-1",
              "a@b.de",
              "urn:uuid:1",
              Tokens{"geheim-access", "geheim-refresh", "id", 99, "s"}}}};
  }
  // The loaded store is released on return, so calls can follow one another without meeting the
  // lock of the one before.
  std::string message_of_load() {
    auto r = load_account_records();
    return r ? "ok" : r.error().text;
  }
  fs::path root, folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The inner block matters: the loaded store holds the lock as long as it lives, and the load after
// the block would find the store busy without it.
TEST_F(Store, EmptyStoreLockAndRoundTrip) {
  {
    auto loaded = load_account_records();
    ASSERT_TRUE(loaded.has_value()) << loaded.error().text;
    EXPECT_TRUE(loaded->records.accounts.empty());
    EXPECT_TRUE(fs::exists(folder / "konto.lock"));
    // Reading an empty store creates the folder and the lock but no profile; that appears with the
    // first save.
    EXPECT_FALSE(fs::exists(folder / "profile.bin"));
    EXPECT_EQ((fs::status(folder).permissions() & fs::perms::all), fs::perms::owner_all);
    // A second operation finds the store taken at once.
    EXPECT_EQ(open_account_store().error().text, store_busy_text);
    ASSERT_TRUE(save_account_records(loaded->store, one_account()));
  }
  const std::string blob = slurp(folder / "profile.bin");
  // The tokens must not be readable in the file, and the key beside it may be read and written by
  // its owner alone.
  EXPECT_EQ(blob.find("geheim"), std::string::npos);
  EXPECT_EQ((fs::status(folder / plattform::tresor::key_file_name).permissions() & fs::perms::all),
            fs::perms::owner_read | fs::perms::owner_write);
  auto again = load_account_records();
  ASSERT_TRUE(again.has_value()) << again.error().text;
  EXPECT_EQ(again->records, one_account());
}

// Each case swaps one thing, the profile or the key, and expects a refusal; the good bytes are put
// back where the next case needs them.
TEST_F(Store, DamagedOrForeignProfilesAreRefusedAndKept) {
  { ASSERT_TRUE(save_account_records(load_account_records()->store, one_account())); }
  const fs::path profile = folder / "profile.bin";
  const std::string good = slurp(profile);
  const fs::path key = folder / plattform::tresor::key_file_name;
  const std::string good_key = slurp(key);

  put(profile, "");
  EXPECT_EQ(message_of_load(), store_unreadable_text);
  // One byte above the limit, so the size alone is reason enough to refuse.
  put(profile, std::string(max_protected_bytes + 1, 'x'));
  EXPECT_EQ(message_of_load(), store_unreadable_text);
  fs::remove(profile);
  put(root / "elsewhere", good);
  // The link leads to the valid bytes, so the refusal can come only from the link itself. The
  // profile was removed first because create_symlink fails on an existing path.
  fs::create_symlink(root / "elsewhere", profile);
  EXPECT_EQ(message_of_load(), store_unreadable_text);
  // Removes the link and not its target; the next put would otherwise write into "elsewhere".
  fs::remove(profile);
  put(profile, good);
  put(key, std::string(32, 'k'));  // another user's key
  EXPECT_EQ(message_of_load(), store_unreadable_text);
  EXPECT_EQ(slurp(profile), good);
  put(key, good_key);
  // Sealed with the right key, so it unprotects properly, but "konten" is a number here. That
  // gives the message for damaged profiles instead of the one for an unreadable store.
  put(profile, *plattform::tresor::seal(good_key, R"({"konten":5})"));
  EXPECT_EQ(message_of_load(), "Kontoprofile sind beschädigt. Keine Änderung vorgenommen.");

  put(profile, good);
  auto loaded = load_account_records();
  ASSERT_TRUE(loaded.has_value());
  // The limit itself is still allowed, one more byte is not. The document is nothing but spaces,
  // so this writer checks the size and not the JSON.
  EXPECT_TRUE(write_account_profile(loaded->store, std::string(max_profile_document, ' ')));
  const std::string before = slurp(profile);
  EXPECT_EQ(write_account_profile(loaded->store, std::string(max_profile_document + 1, ' ')).error().text,
            store_unreadable_text);
  EXPECT_EQ(write_account_profile(loaded->store, "").error().text, store_unreadable_text);
  // Neither the oversized nor the empty document may have touched the profile written before them.
  EXPECT_EQ(slurp(profile), before);

  // The writer's read-back check: only bytes that unprotect to exactly the document pass.
  auto sealed = protect_profile_bytes(loaded->store, R"({"konten":[]})", true);
  ASSERT_TRUE(sealed);
  EXPECT_TRUE(check_protected_profile(loaded->store, *sealed, R"({"konten":[]})"));
  EXPECT_EQ(check_protected_profile(loaded->store, *sealed, R"({"konten":[1]})").error().text,
            store_unreadable_text);
  EXPECT_EQ(check_protected_profile(loaded->store, "kein Schutz", R"({"konten":[]})").error().text,
            store_unreadable_text);
}

TEST_F(Store, InstallationIdAndMissingFolder) {
  auto store = open_account_store();
  ASSERT_TRUE(store.has_value());
  auto id = read_installation_id(store->folder);
  ASSERT_TRUE(id.has_value());
  // 9 characters of "urn:uuid:" and 36 of the UUID's text form.
  EXPECT_EQ(id->size(), 45u);
  EXPECT_EQ(slurp(folder / "installation"), *id);
  EXPECT_EQ(read_installation_id(store->folder).value_or(""), *id);
  // The stored text has to match exactly: a trailing newline makes 46 characters and is refused,
  // not trimmed.
  put(folder / "installation", *id + "\n");
  EXPECT_EQ(read_installation_id(store->folder).error().text, store_unreadable_text);
  // Prefix and length are right, and 36 dashes pass, so the reader does not insist on hexadecimal
  // digits.
  put(folder / "installation", "urn:uuid:" + std::string(36, '-'));
  EXPECT_TRUE(read_installation_id(store->folder).has_value());

  ::setenv("XDG_DATA_HOME", "relativ", 1);
  // With a relative XDG_DATA_HOME and no HOME to fall back on there is no place for the store.
  // HOME is kept first so that TearDown can restore it.
  keep("HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(open_account_store().error().text, store_unavailable_text);
}

// The registry offline: the sign-in service points at a closed loopback port, so a refresh or revocation that
// is tried ends unreachable.
class Registry : public Store {
 protected:
  void SetUp() override {
    // Runs first, since it creates the data folder and saves the environment; the inherited
    // TearDown then restores this variable too.
    Store::SetUp();
    keep("ORTVAL_KONTO_ANMELDUNG");
    ::setenv("ORTVAL_KONTO_ANMELDUNG", "https://127.0.0.1:9", 1);
  }
  // Loads and saves under one lock, which is released on return so the test can call the registry.
  // A failed ASSERT leaves only this helper, not the calling test.
  void store(const Records& records) {
    auto loaded = load_account_records();
    ASSERT_TRUE(loaded.has_value());
    ASSERT_TRUE(save_account_records(loaded->store, records));
  }
  // Everything but the e-mail, expiry and scope follows from the client: "b" gives sub-b, access-b
  // and the generation urn:uuid:g-b, which the expected values rely on.
  static Identity account(std::string client, std::string email, std::uint64_t expires, std::string scope) {
    return {client,
            "sub-" + client,
            email,
            "urn:uuid:g-" + client,
            Tokens{"access-" + client, "refresh-" + client, "id-" + client, expires, scope}};
  }
};

TEST_F(Registry, LabelsRefreshMarginAndScope) {
  const std::string plan = "openid chatgpt.tokens.use.direct";
  const std::uint64_t now = unix_now();
  // One account for each state: a expires in 90 seconds, b has no e-mail, c has expired and lacks
  // the plan scope, and d, added below, has no tokens.
  Records records{{account("a", "a@b.de", now + 90, plan),
                   account("b", "", now + 3600, plan),
                   account("c", "c@d.de", 0, "openid")}};
  records.accounts.push_back({"d", "sub-d", "d@e.de", "urn:uuid:g-d", std::nullopt});
  store(records);
  auto listed = list_accounts();
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 4u);
  EXPECT_EQ((*listed)[0].label, "a@b.de");
  // Without an e-mail the label is made from the position in the list, counted from 1.
  EXPECT_EQ((*listed)[1].label, "ChatGPT-Konto 2");
  EXPECT_FALSE((*listed)[2].plan_use);
  EXPECT_FALSE((*listed)[3].signed_in);

  auto cancel = grundlage::new_cancel_flag();
  // Account c has expired as well, yet its row expects the missing scope and not the unreachable
  // service, so the scope is checked before a refresh is tried. The last row pairs client a with
  // the generation of b.
  const std::pair<AccountKey, std::string> rows[] = {
      // "a" ends within the margin and is refreshed; "b" ends an hour later.
      {{"a", "urn:uuid:g-a"}, std::string(unreachable_text)},
      {{"b", "urn:uuid:g-b"}, "access-b"},
      {{"c", "urn:uuid:g-c"}, "ChatGPT-Plannutzung fehlt. Bitte beim Anmelden ausdrücklich erlauben."},
      {{"d", "urn:uuid:g-d"}, "Melde dich zuerst über dein ChatGPT-Konto an."},
      {{"a", "urn:uuid:g-b"}, std::string(account_changed_text)},
  };
  for (const auto& [key, expected] : rows) {
    auto r = refresh_account_tokens(key, cancel);
    EXPECT_EQ(r ? *r : r.error().text, expected) << key.client;
  }
  EXPECT_EQ(load_account_records()->records, records);  // a failed refresh keeps the stored tokens
}

// The revocation cannot reach the service, so confirmed is false, but the local sign-out still
// goes through.
TEST_F(Registry, SignOutWithoutConfirmationStillSignsOutAndStaleKeysFail) {
  const std::uint64_t now = unix_now();
  store({{account("a", "a@b.de", now + 3600, "chatgpt.tokens.use.direct")}});
  const AccountKey key{"a", "urn:uuid:g-a"};
  auto out = sign_out_account(key);
  ASSERT_TRUE(out.has_value()) << out.error().text;
  EXPECT_FALSE(out->confirmed);
  EXPECT_FALSE(out->accounts[0].signed_in);
  // Signing out gives the account a new generation while its client stays; whoever still holds the
  // old key is told that the account has changed.
  EXPECT_NE(out->accounts[0].key, key);
  EXPECT_EQ(load_account_records()->records.accounts[0].client, "a");
  EXPECT_EQ(refresh_account_tokens(key, nullptr).error().text, account_changed_text);
  EXPECT_EQ(sign_out_account(key).error().text, account_changed_text);
}

// Works on records in memory, without the store: a key renews the account it names, and no key
// adds a new one.
TEST_F(Registry, StoringASignIn) {
  const std::uint64_t now = unix_now();
  Records records{{account("a", "a@b.de", now, "x")}};
  const AccountKey key{"a", "urn:uuid:g-a"};
  auto answer = *grundlage::json::parse_value(
      R"({"token_type":"bearer","expires_in":60,"access_token":"neu","refresh_token":"r","id_token":"i"})");
  const SignInResult same{"a", answer, "sub-a", "a@b.de"};
  const SignInResult other_user{"a", answer, "sub-x", "x@b.de"};
  const SignInResult fresh{"b", answer, "sub-b", std::nullopt};

  // Client a is already stored, so a sign-in without its key may not overwrite it; nor may another
  // user take over the account through a valid key. Both refusals leave the tokens alone.
  EXPECT_EQ(store_signed_in_account(records, std::nullopt, same).error().text, account_changed_text);
  EXPECT_EQ(store_signed_in_account(records, key, other_user).error().text, account_changed_text);
  EXPECT_EQ(records.accounts[0].tokens->access, "access-a");
  // The result is the account's index. 9 is no index in this short list, so an error cannot pass
  // for a success.
  EXPECT_EQ(store_signed_in_account(records, key, same).value_or(9), 0u);
  EXPECT_EQ(records.accounts[0].tokens->access, "neu");
  // The renewal makes keys from before the sign-in stale.
  EXPECT_NE(records.accounts[0].generation, key.generation);
  EXPECT_EQ(store_signed_in_account(records, std::nullopt, fresh).value_or(9), 1u);
  EXPECT_EQ(records.accounts[1].email, "");
}

// Run on a private session bus with an unlocked keyring (see the CMake test); skipped without one.
class KeyringStore : public Store {
  bool keyring() const override { return true; }
};

TEST_F(KeyringStore, KeyLivesInTheKeyringNotBesideTheStore) {
  if (!std::getenv("ORTVAL_TEST_KEYRING")) GTEST_SKIP() << "no private keyring session";
  {
    auto saved = save_account_records(load_account_records()->store, one_account());
    ASSERT_TRUE(saved.has_value()) << saved.error().text;
  }
  EXPECT_FALSE(fs::exists(folder / plattform::tresor::key_file_name));
  // With no key file in the folder, this load can succeed only with the key from the keyring.
  auto loaded = load_account_records();
  ASSERT_TRUE(loaded.has_value()) << loaded.error().text;
  EXPECT_EQ(loaded->records, one_account());
}

}  // namespace
