// One account's life on loopback, as the user meets it: sign-in through the browser and the callback,
// the code exchange and the ID token's check, a refresh, the model catalogue, one streamed order and the
// sign-out, all against a test HTTPS server of the outside service.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/jobs.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/konto/auftrag/massauftrag.hpp"
#include "ortval-plan/src/dienste/konto/tresor/register.hpp"
#include "ortval-plan/src/modell/konto/netz/stream.hpp"
#include "ortval-plan/tests/support/https_standin.hpp"
#include "ortval-plan/tests/support/jwt_signer.hpp"

namespace {

using namespace ortval::konto;
namespace json = grundlage::json;
namespace fs = std::filesystem;

// The browser: asks the authorize address and follows the service's redirect to the loopback callback,
// after the program has gone on to wait for it.
constexpr const char* browser_script = R"(#!/usr/bin/python3
import os, ssl, sys, urllib.request
if os.fork() != 0:
    sys.exit(0)
context = ssl.create_default_context(cafile=os.environ["ORTVAL_KONTO_CA"])
try:
    urllib.request.build_opener(urllib.request.HTTPSHandler(context=context)).open(sys.argv[1], timeout=20).read()
except Exception:
    pass
)";

// Splits at '&' and at the first '=' of each pair, then undoes '+' and %XX on both sides:
// "a=1&b=x%20y+z&c" gives a = "1", b = "x y z" and c = "". Empty pairs are dropped, and a repeated
// key keeps its last value.
std::map<std::string, std::string> form(std::string_view text) {
  std::map<std::string, std::string> out;
  auto decode = [](std::string_view s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+')
        r.push_back(' ');
      else if (s[i] == '%' && i + 2 < s.size()) {
        // Reached only when two characters follow the '%', so a cut-off "%4" at the end is copied
        // as it stands.
        r.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
        i += 2;
      } else
        r.push_back(s[i]);
    }
    return r;
  };
  // The last pair sets amp to text.size() and i one past it, which ends the loop; an empty text
  // makes one pass with an empty pair.
  for (std::size_t i = 0; i <= text.size();) {
    std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) amp = text.size();
    const std::string_view pair = text.substr(i, amp - i);
    const std::size_t eq = pair.find('=');
    if (!pair.empty())
      out[decode(pair.substr(0, eq))] = eq == std::string_view::npos ? "" : decode(pair.substr(eq + 1));
    i = amp + 1;
  }
  return out;
}

// The outside service as far as one account's life needs it.
struct Service {
  ortval::testing::JwtSigner signer{2048};
  // Set once the server has started and before the first request, because the issuer, the endpoint
  // addresses and the ID token's iss claim are all built from it.
  std::string base;
  std::mutex mutex;
  std::map<std::string, std::string> authorize;  // the last authorize query
  int refreshes = 0, revocations = 0;
  std::string last_response_body;

  // Runs on the server's thread. The steps are tied together by the stored authorize query: its
  // redirect address and challenge are what the code exchange is measured against, and its nonce
  // goes into the ID token.
  ortval::testing::HttpsReply handle(const ortval::testing::HttpsRequest& r) {
    std::lock_guard lock(mutex);
    const std::string path = r.target.substr(0, r.target.find('?'));
    if (path == "/api/accounts/authorize") {
      authorize = form(r.target.substr(r.target.find('?') + 1));
      // Plays a user who consents at once. The callback names client app-1, not the client_id of
      // the query, and the token endpoint accepts only app-1, so the program has to take the id
      // from the callback.
      return {
          302,
          "text/plain",
          "",
          {{"Location",
            authorize["redirect_uri"] + "?state=" + authorize["state"] + "&code=code-1&client_id=app-1"}}};
    }
    if (path == "/.well-known/openid-configuration")
      return {200,
              "application/json",
              R"({"issuer":")" + base + R"(","jwks_uri":")" + base + R"(/jwks","revocation_endpoint":")" +
                  base + R"(/revoke"})"};
    if (path == "/jwks")
      return {200,
              "application/json",
              json::write(json::Value(json::Object{{"keys", json::Array{signer.jwk("k1")}}}))};
    if (path == "/api/accounts/oauth/token") {
      auto f = form(r.body);
      if (f["grant_type"] == "authorization_code") {
        // PKCE: the base64url form of the verifier's SHA-256, 32 raw bytes, must equal the
        // challenge sent earlier with the authorize query.
        const auto digest = grundlage::hashing::sha256(f["code_verifier"]);
        const bool pkce = base64url_encode(std::string_view(reinterpret_cast<const char*>(digest.data()),
                                                            32)) == authorize["code_challenge"];
        if (!pkce || f["code"] != "code-1" || f["client_id"] != "app-1" ||
            f["redirect_uri"] != authorize["redirect_uri"])
          return {400, "application/json", "{}"};
        const std::string claims = R"({"aud":"app-1","iss":")" + base + R"(","nonce":")" +
                                   authorize["nonce"] + R"(","exp":)" + std::to_string(unix_now() + 600) +
                                   R"(,"sub":"user-1","email":"planer@example.de","email_verified":true})";
        // The kid k1 is the one under which /jwks publishes the signer's key; with another the
        // program could not find the key for the signature.
        const std::string id = signer.token(R"({"alg":"RS256","kid":"k1"})", claims);
        // Ends within the refresh margin, so the first use refreshes.
        return {
            200,
            "application/json",
            R"({"token_type":"Bearer","expires_in":60,"access_token":"access-1","refresh_token":"refresh-1","id_token":")" +
                id + R"(","scope":"openid email chatgpt.tokens.use.direct"})"};
      }
      // The reply brings no new refresh token, so refresh-1 has to stay stored: /revoke later
      // answers 200 to that one alone.
      if (f["grant_type"] == "refresh_token" && f["refresh_token"] == "refresh-1") {
        ++refreshes;
        return {200,
                "application/json",
                R"({"token_type":"bearer","expires_in":3600,"access_token":"access-2"})"};
      }
      return {400, "application/json", "{}"};
    }
    if (path == "/v1/models") {
      // The token of the code exchange, access-1, is refused here too, so the catalogue can be
      // read only after a refresh. Header names arrive in lower case from the server.
      if (r.headers.count("authorization") == 0 || r.headers.at("authorization") != "Bearer access-2")
        return {401, "application/json", "{}"};
      return {
          200,
          "application/json",
          R"({"models":[{"slug":"gpt-plan","visibility":"list","display_name":"GPT Plan"},{"slug":"intern","visibility":"hide"}]})"};
    }
    if (path == "/v1/responses") {
      last_response_body = r.body;
      // The test order is known by this phrase in its text and gets its whole answer in one delta,
      // with a completed event that repeats no text.
      if (r.body.find("125 mm nach rechts") != std::string::npos)
        return {200,
                "text/event-stream",
                "data: "
                "{\"type\":\"response.output_text.delta\",\"delta\":\"{\\\"dir\\\":\\\"right\\\",\\\"n\\\":"
                "125,\\\"unit\\\":\\\"mm\\\"}\"}\n\n"
                "data: {\"type\":\"response.completed\",\"response\":{\"status\":\"completed\"}}\n\n"};
      // Here the text comes in two deltas, {"ops" and :[]}, and once more in full in the completed
      // event; a reader that added both up would return it twice.
      return {200,
              "text/event-stream",
              "event: response.output_text.delta\ndata: "
              "{\"type\":\"response.output_text.delta\",\"delta\":\"{\\\"ops\\\"\"}\n\n"
              "data: {\"type\":\"response.output_text.delta\",\"delta\":\":[]}\"}\n\n"
              "data: "
              "{\"type\":\"response.completed\",\"response\":{\"status\":\"completed\",\"output\":[{\"type\":"
              "\"message\","
              "\"content\":[{\"type\":\"output_text\",\"text\":\"{\\\"ops\\\":[]}\"}]}]}}\n\n"};
    }
    if (path == "/revoke") {
      ++revocations;
      return {form(r.body)["token"] == "refresh-1" ? 200 : 400, "application/json", "{}"};
    }
    return {404, "text/plain", ""};
  }
};

// Changes environment variables for one test and puts the earlier state back when it goes out of
// scope, also when an ASSERT leaves the test early.
class Env {
 public:
  void set(const char* name, const std::string& value) {
    const char* v = std::getenv(name);
    // The value is copied before the change, as getenv's pointer may not outlive it; nullopt
    // records that the variable was not set.
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    ::unsetenv(name);
  }
  ~Env() {
    // Backwards, so that a name changed twice ends with its oldest saved value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The steps build on each other: the tokens stored by the sign-in feed the refresh, whose access-2
// opens the catalogue, and the sign-out needs the stored refresh token.
TEST(AccountLife, SignInRefreshModelsOrderAndSignOut) {
  const ortval::test_files::TempFolder root_folder("ortval-konto-ende");
  const fs::path root = root_folder / "ortval-konto-ende";
  fs::create_directories(root / "bin");
  // The port is always 443, so test processes running side by side are kept apart by address: pid
  // 4660 gives 127.35.18.53. The last number stays within 1 to 128.
  const std::string address =
      "127.35." + std::to_string((::getpid() >> 8) & 255) + "." + std::to_string(1 + (::getpid() & 127));
  Service service;
  // The handler refers to service, which is declared before hold and therefore outlives the server
  // thread.
  auto server = ortval::testing::HttpsStandin::start(
      root.string(), address, [&](const auto& r) { return service.handle(r); });
  // A failed openssl command or a refused bind ends in a skip, not a failure; binding to a port
  // below 1024 often needs a privilege.
  if (!server) {
    fs::remove_all(root);
    GTEST_SKIP() << "no HTTPS port 443 on " << address;
  }
  std::unique_ptr<ortval::testing::HttpsStandin> hold(*server);
  service.base = hold->base();
  {
    // Named like the desktop's opener and put first in PATH below, so the program starts this
    // script instead of a real browser. The temporary stream is closed before the file is made
    // executable.
    std::ofstream(root / "bin/xdg-open") << browser_script;
    fs::permissions(root / "bin/xdg-open", fs::perms::owner_all);
  }
  Env env;
  env.set("PATH", (root / "bin").string() + ":" + std::getenv("PATH"));
  env.set("XDG_DATA_HOME", (root / "daten").string());
  // Without a session bus the test cannot reach the keyring of the user who runs it.
  env.unset("DBUS_SESSION_BUS_ADDRESS");
  env.set("ORTVAL_KONTO_ANMELDUNG", service.base);
  env.set("ORTVAL_KONTO_API", service.base + "/v1");
  // The browser script reads this variable as well: both sides have to trust the server's
  // self-signed certificate.
  env.set("ORTVAL_KONTO_CA", hold->ca_file());

  auto cancel = grundlage::new_cancel_flag();
  auto signed_in = sign_in_and_store_account(std::nullopt, cancel);
  ASSERT_TRUE(signed_in.has_value()) << signed_in.error().text;
  ASSERT_EQ(signed_in->accounts.size(), 1u);
  const AccountSummary account = signed_in->accounts[0];
  EXPECT_EQ(account.label, "planer@example.de");
  EXPECT_TRUE(account.signed_in && account.plan_use);
  EXPECT_EQ(service.authorize["client_id"], "dynamic_agent_client");
  EXPECT_EQ(service.authorize["agent_name_hint"], "ORTVAL.plan");

  // The stored token came with expires_in 60 and is refreshed; its successor lasts 3600 seconds,
  // so the second call below gets it from the store.
  auto access = refresh_account_tokens(account.key, cancel);
  ASSERT_TRUE(access.has_value()) << access.error().text;
  EXPECT_EQ(*access, "access-2");
  EXPECT_EQ(service.refreshes, 1);
  EXPECT_EQ(refresh_account_tokens(account.key, cancel).value_or(""), "access-2");
  EXPECT_EQ(service.refreshes, 1);  // no second refresh while the token lasts

  auto models = fetch_account_models(*access);
  ASSERT_TRUE(models.has_value()) << models.error().text;
  // The entry with visibility "hide" is left out, and display_name becomes the label.
  EXPECT_EQ(*models, (std::vector<AccountModel>{{"gpt-plan", "GPT Plan"}}));
  EXPECT_EQ(fetch_account_models("falsch").error().text,
            "Sitzung abgelaufen. Melde dich erneut bei ChatGPT an.");

  auto answer = send_text_request(*access, "gpt-plan", "Regeln", "Zeichne eine Wand.", cancel);
  ASSERT_TRUE(answer.has_value()) << answer.error().text;
  EXPECT_EQ(*answer, R"({"ops":[]})");
  EXPECT_NE(service.last_response_body.find(R"("store":false)"), std::string::npos);

  // The panel's tasks: reading the accounts, fetching the models, the test order; then ChatGPT may be chosen.
  AccountState panel;
  // Waits for the running job before its result is taken into the panel, then gives the notice's
  // text, or "-" when there is none.
  auto settle = [&] {
    if (panel.task) grundlage::testing::until_finished(*panel.task->job);
    take_account_task_result(panel, {});
    return panel.notice ? panel.notice->text : std::string("-");
  };
  start_account_loading(panel);
  EXPECT_EQ(settle(), "-");
  EXPECT_TRUE(panel.accounts_loaded);
  start_model_fetch(panel, panel.accounts[0].key);
  EXPECT_EQ(settle(), "Prüfe das gewählte Modell jetzt mit dem Testauftrag.");
  // Set by hand to show that a fetched model alone is not enough: the order check refuses it until
  // the test order has passed.
  panel.chatgpt_chosen = true;
  EXPECT_EQ(check_account_order_ready(panel).error().text, untested_model_message());
  start_test_order(panel, panel.accounts[0].key, panel.models[0].slug);
  EXPECT_EQ(
      settle(),
      "Geprüft. Fenster 21 um 125 mm nach rechts versetzt. Breite und übrige Bauteile sind unverändert.");
  panel.chatgpt_chosen = true;
  EXPECT_EQ(check_account_order_ready(panel).value().model.slug, "gpt-plan");

  // A released measure-role order through the same account.
  EXPECT_EQ(run_account_order(account.key, "gpt-plan", "Regeln", "Tür 105 cm", cancel).value_or("?"),
            R"({"ops":[]})");

  auto out = sign_out_account(account.key);
  ASSERT_TRUE(out.has_value()) << out.error().text;
  EXPECT_TRUE(out->confirmed);
  EXPECT_EQ(service.revocations, 1);
  EXPECT_FALSE(out->accounts[0].signed_in);
  // Uses the key from the sign-out's result; the old key would be refused as a changed account.
  EXPECT_EQ(refresh_account_tokens(out->accounts[0].key, cancel).error().text,
            "Melde dich zuerst über dein ChatGPT-Konto an.");
  // Signing in again to a stored account puts neither its ID token nor its e-mail into the address, which
  // the opener gets on its command line.
  service.authorize.clear();
  // Passing the key renews the stored account instead of adding one, which works because the
  // service answers with the same client and user as before.
  auto again = sign_in_and_store_account(out->accounts[0].key, cancel);
  ASSERT_TRUE(again.has_value()) << again.error().text;
  // Asked with contains, since operator[] would itself insert the missing name.
  EXPECT_FALSE(service.authorize.contains("id_token_hint"));
  EXPECT_FALSE(service.authorize.contains("login_hint"));
  hold.reset();
  fs::remove_all(root);
}

}  // namespace
