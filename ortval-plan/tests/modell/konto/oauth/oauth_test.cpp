// Sign-in: the callback target rules, the loopback callback as a browser meets it, the ID token's
// signature and claims, and the authorize address.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "Grundlage/hashing/sha256.hpp"
#include "ortval-plan/src/modell/konto/oauth/oauth.hpp"
#include "ortval-plan/tests/support/jwt_signer.hpp"

namespace {

using namespace ortval::konto;
using namespace std::chrono_literals;
namespace json = grundlage::json;
// Rejections for quite different reasons share this text, so a passing row shows that the input
// was refused but not which rule refused it. Each new row should therefore break a single rule.
const std::string invalid = "Die Anmeldebestätigung ist ungültig. Bitte neu anmelden.";

// The rows also fix the order of the checks: a wrong state together with an error parameter yields
// the invalid text, and only a matching state lets the error through as refused_text.
TEST(CallbackTarget, RulesOfTheRedirect) {
  // With no client id expected, the callback has to bring one itself. Leaving it out, or sending
  // back the placeholder dynamic_agent_client, is refused.
  const CallbackExpectation fresh{"http://127.0.0.1:5000/auth/callback", "S", std::nullopt};
  // With app_1 already known, client_id may be left out of the callback and app_1 is filled in,
  // but a different one is refused.
  const CallbackExpectation known{"http://127.0.0.1:5000/auth/callback", "S", "app_1"};
  const std::string long_id(513, 'c');
  struct Row {
    const char* target;
    bool known;
    std::string expected;
  } rows[] = {
      {"/auth/callback?state=S&code=abc&client_id=app_1", false, "app_1|abc"},
      {"/auth/callback?state=S&code=a+b%21", true, "app_1|a b!"},
      {"/favicon.ico", false, invalid},
      {"/auth/callback?", false, invalid},
      {"/auth/callback?state=X&error=denied", false, invalid},
      {"/auth/callback?state=S&error=access_denied", false, std::string(refused_text)},
      {"/auth/callback?state=S&code=a&code=b&client_id=c", false, invalid},
      {"/auth/callback?state=S&code=a", false, invalid},
      {"/auth/callback?state=S&code=a&client_id=dynamic_agent_client", false, invalid},
      {"/auth/callback?state=S&code=a&client_id=other", true, invalid},
      {"/auth/callback?state=S&code=a&client_id=a~b", false, invalid},
      {"/auth/callback?state=S&code=a&client_id=a%2Fb", false, invalid},
      {"/auth/callback?state=S&code=a#x", false, invalid},
      {"/auth/callback?state=S&code=%0A&client_id=c", false, invalid},
  };
  for (const Row& row : rows) {
    auto r = parse_callback_target(row.target, row.known ? known : fresh);
    // Success is folded into "client_id|code" and failure into its text, so one expected column
    // serves both. The row with code=a+b%21 shows the decoding: plus becomes a blank and %21
    // becomes "!".
    EXPECT_EQ(r ? r->client_id + "|" + r->code : r.error().text, row.expected) << row.target;
  }
  auto too_long = parse_callback_target("/auth/callback?state=S&code=a&client_id=" + long_id, fresh);
  EXPECT_EQ(too_long.error().text, invalid);
}

// One browser request, the status line of the answer.
std::string browser_request(std::uint16_t port, const std::string& head) {
  auto s = plattform::netz::connect_loopback(port, 2s);
  // This text matches no status line, so a failed connection shows up as a readable mismatch in
  // the caller's EXPECT_EQ.
  if (!s) return "no connection";
  (void)s->set_read_timeout(3s);
  (void)s->write_all(head);
  std::string answer;
  char buf[1024];
  for (;;) {
    auto n = s->read_some(buf, sizeof buf);
    // A closed connection, a read error and the read timeout all end the loop the same way, and
    // what has arrived until then is still evaluated.
    if (!n || *n == 0) break;
    answer.append(buf, *n);
  }
  // If no line end arrived, find returns npos and the whole answer is returned, so an empty answer
  // stays empty.
  return answer.substr(0, answer.find("\r\n"));
}

// The server side runs in its own thread while the test plays the browser, one request after the
// other. The first four requests must be answered without ending the wait, otherwise the fifth
// finds nobody to answer it.
TEST(CallbackListener, StrayRequestsAreRefusedAndTheRealCallbackEndsTheWait) {
  // Port 0 leaves the choice of a free port to the system, so the Host value and the redirect
  // address can only be built after opening.
  auto listener = plattform::netz::Listener::open(0);
  ASSERT_TRUE(listener.has_value());
  const std::string host = "127.0.0.1:" + std::to_string(listener->port());
  const CallbackExpectation expected{"http://" + host + "/auth/callback", "S", std::nullopt};
  auto cancel = grundlage::new_cancel_flag();
  // The task holds references to listener, expected and cancel. The future is declared after them
  // and its destructor waits for the task, so they outlive it even if an assertion leaves the test
  // early.
  auto wait =
      std::async(std::launch::async, [&] { return serve_auth_callback(*listener, expected, cancel); });
  const auto port = listener->port();
  std::string many_headers;
  // Makes X-0 to X-94, 95 lines. Together with Host that is 96 header lines, which is refused
  // below; one fewer is accepted.
  for (int i = 0; i < 95; ++i) many_headers += "X-" + std::to_string(i) + ": v\r\n";
  EXPECT_EQ(browser_request(port, "GET /favicon.ico HTTP/1.1\r\nHost: " + host + "\r\n\r\n"),
            "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(browser_request(port,
                            "GET /auth/callback?state=S&code=c&client_id=k HTTP/1.1\r\nHost: localhost:" +
                                std::to_string(port) + "\r\n\r\n"),
            "HTTP/1.1 400 Bad Request");
  // Two Host lines are refused even though they carry the same correct value, and the lower-case
  // spelling counts as the same header.
  EXPECT_EQ(browser_request(port,
                            "GET /auth/callback?state=S&code=c&client_id=k HTTP/1.1\r\nHost: " + host +
                                "\r\nhost: " + host + "\r\n\r\n"),
            "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(browser_request(port,
                            "GET /auth/callback?state=S&code=c&client_id=k HTTP/1.1\r\nHost: " + host +
                                "\r\n" + many_headers + "\r\n"),
            "HTTP/1.1 400 Bad Request");
  // Cutting at X-94 leaves 94 lines, 95 with Host, just within the limit. The request also mixes
  // bare line feeds with CRLF, which has to be tolerated.
  EXPECT_EQ(browser_request(port,
                            "GET /auth/callback?state=S&code=c&client_id=k HTTP/1.1\nHost: " + host + "\n" +
                                many_headers.substr(0, many_headers.rfind("X-94")) + "\n"),
            "HTTP/1.1 200 OK");
  cancel->cancel();  // ends the wait should the callback above not have
  // The flag is set by now, yet the result must be the grant: a callback that was already accepted
  // is not replaced by the cancellation.
  auto grant = wait.get();
  ASSERT_TRUE(grant.has_value()) << grant.error().text;
  EXPECT_EQ(*grant, (CallbackGrant{"k", "c"}));
}

// Three ways to end the wait use the same listener in turn. The flag is set only after the refusal
// has been collected, because otherwise the first wait could end as cancelled.
TEST(CallbackListener, RefusalCancelAndTimeLimitEndTheWait) {
  auto listener = plattform::netz::Listener::open(0);
  ASSERT_TRUE(listener.has_value());
  const std::string host = "127.0.0.1:" + std::to_string(listener->port());
  const CallbackExpectation expected{"http://" + host + "/auth/callback", "S", std::nullopt};
  auto cancel = grundlage::new_cancel_flag();
  auto wait =
      std::async(std::launch::async, [&] { return serve_auth_callback(*listener, expected, cancel); });
  // The browser gets a 400 as for a stray request, but because the state matches, this error also
  // ends the wait. HTTP/1.0 is accepted as well.
  EXPECT_EQ(browser_request(listener->port(),
                            "GET /auth/callback?state=S&error=x HTTP/1.0\r\nHost: " + host + "\r\n\r\n"),
            "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(wait.get().error().text, refused_text);

  cancel->cancel();
  // The flag is already set when the call begins, so it has to return without any connection
  // coming in.
  EXPECT_EQ(serve_auth_callback(*listener, expected, cancel).error().text, "Vorgang abgebrochen.");

  auto clock_start = std::chrono::steady_clock::now();
  int calls = 0;
  // The first reading gives the start and each later one a time exactly callback_wait after it.
  // The limit is thus reached at once, without real waiting, and reaching it exactly already
  // counts as expired.
  auto late = [&] { return clock_start + (calls++ ? callback_wait : 0s); };
  EXPECT_EQ(serve_auth_callback(*listener, expected, nullptr, late).error().text,
            "Die Anmeldezeit ist abgelaufen. Bitte erneut anmelden.");
}

using Signer = ortval::testing::JwtSigner;

// The issuer comes from account_endpoints(), so the claims match the configured sign-in host;
// audience "app" and nonce "N" are the values the tests pass to the check.
std::string claims_for(std::uint64_t exp) {
  return R"({"aud":"app","iss":")" + account_endpoints().sign_in_base + R"(","nonce":"N","exp":)" +
         std::to_string(exp) + R"(,"sub":"user-1","email":"a@b.de"})";
}

TEST(IdToken, SignatureHeaderAndKeyChoice) {
  // Two separate key pairs, static so that they are generated only once. Both are later published
  // under the same id k1, so the tests can tell a match by id from a match by key.
  static const Signer signer(2048), other(2048);
  // verify_id_token_signature is given no time here, so the expiry has to lie ahead of the real
  // clock, by ten minutes.
  const std::uint64_t exp = unix_now() + 600;
  const std::string claims = claims_for(exp);
  const json::Value keys(json::Object{{"keys", json::Array{signer.jwk("k1")}}});
  const std::string good = signer.token(R"({"alg":"RS256","kid":"k1"})", claims);
  auto ok = verify_id_token_signature(good, "app", "N", keys);
  ASSERT_TRUE(ok.has_value()) << ok.error().text;
  EXPECT_EQ(*ok, (VerifiedIdentity{"user-1", "a@b.de"}));

  // The first matching key wins; a key for encryption is skipped.
  json::Value enc = other.jwk("k1");
  std::get<json::Object>(enc.data)["use"] = "enc";
  const json::Value first_wins(json::Object{{"keys", json::Array{enc, signer.jwk("k1"), other.jwk("k1")}}});
  EXPECT_TRUE(verify_id_token_signature(good, "app", "N", first_wins).has_value());
  // The right key stands second under the same id and must not be tried once the first one has
  // failed.
  const json::Value wrong_first(json::Object{{"keys", json::Array{other.jwk("k1"), signer.jwk("k1")}}});
  EXPECT_FALSE(verify_id_token_signature(good, "app", "N", wrong_first).has_value());

  // Each token differs from the good one in one point: two other algorithms, a crit member that is
  // refused even when empty, an unknown key id, a foreign signature, a missing signature part and
  // one character too many.
  const std::string refused[] = {
      signer.token(R"({"alg":"HS256","kid":"k1"})", claims),
      signer.token(R"({"alg":"none","kid":"k1"})", claims),
      signer.token(R"({"alg":"RS256","kid":"k1","crit":[]})", claims),
      signer.token(R"({"alg":"RS256","kid":"k2"})", claims),
      other.token(R"({"alg":"RS256","kid":"k1"})", claims),
      good.substr(0, good.rfind('.')),
      good + "x",
  };
  for (const std::string& token : refused)
    EXPECT_EQ(verify_id_token_signature(token, "app", "N", keys).error().text, invalid)
        << token.substr(0, 40);

  // Header, key id and signature all fit here; the key of 1024 bits instead of 2048 is the reason
  // for the refusal.
  const Signer weak(1024);
  const json::Value weak_keys(json::Object{{"keys", json::Array{weak.jwk("k1")}}});
  EXPECT_FALSE(
      verify_id_token_signature(weak.token(R"({"alg":"RS256","kid":"k1"})", claims), "app", "N", weak_keys));
}

TEST(IdToken, ClaimsInOrder) {
  // A fixed time makes the limits exact: an expiry equal to now is already refused, while nbf may
  // lie 30 seconds ahead but not 31.
  const std::uint64_t now = 1700000000;
  const std::string iss = account_endpoints().sign_in_base;
  // All three arguments are pasted in as raw JSON. So extra has to start with a comma, aud may be
  // an array, and exp may be written as 1700000600.0, which is refused for not being an integer.
  auto claims =
      [&](const std::string& extra, const std::string& aud = R"("app")", std::string exp = "1700000600") {
        return R"({"aud":)" + aud + R"(,"iss":")" + iss + R"(","nonce":"N","exp":)" + exp + R"(,"sub":"u")" +
               extra + "}";
      };
  // Unusable email data costs only the address: with email_verified false or 321 characters and
  // more the identity stands without it, whereas the text "no" changes nothing. Several audiences
  // need a matching azp, and a wrong azp is refused even with one audience.
  struct Row {
    std::string claims;
    std::string expected;
  } rows[] = {
      {claims(R"(,"email":"a@b.de")"), "u|a@b.de"},
      {claims(""), "u|-"},
      {claims(R"(,"email":"a@b.de","email_verified":false)"), "u|-"},
      {claims(R"(,"email":"a@b.de","email_verified":"no")"), "u|a@b.de"},
      {claims(R"(,"email":")" + std::string(321, 'e') + "\""), "u|-"},
      {claims("", R"(["app","b"])"), invalid},
      {claims(R"(,"azp":"app")", R"(["app","b"])"), "u|-"},
      {claims("", R"([])"), invalid},
      {claims("", R"("other")"), invalid},
      {claims(R"(,"azp":"x")"), invalid},
      {claims("", R"("app")", "1700000000"), invalid},
      {claims("", R"("app")", "1700000600.0"), invalid},
      {claims(R"(,"nbf":1700000030)"), "u|-"},
      {claims(R"(,"nbf":1700000031)"), invalid},
      {claims(R"(,"iat":1700000031)"), invalid},
      {claims(R"(,"nbf":-5,"iat":1700000031.5)"), "u|-"},
      {R"({"aud":"app","iss":"https://x.example","nonce":"N","exp":1700000600,"sub":"u"})", invalid},
      {R"({"aud":"app","iss":")" + iss + R"(","nonce":"M","exp":1700000600,"sub":"u"})", invalid},
      {R"({"aud":"app","iss":")" + iss + R"(","nonce":"N","exp":1700000600})", invalid},
  };
  for (const Row& row : rows) {
    auto r = check_id_token_claims(*json::parse_value(row.claims), "app", "N", now);
    // The "-" stands for a missing email, so the rows can tell a dropped address from a refused
    // token.
    EXPECT_EQ(r ? r->subject + "|" + r->email.value_or("-") : r.error().text, row.expected) << row.claims;
  }
}

TEST(SignIn, SecretsAndAuthorizeAddress) {
  auto secrets = new_sign_in_secrets();
  ASSERT_TRUE(secrets.has_value());
  // 43 characters are what 32 bytes give in base64url without padding: 256 bits in groups of six,
  // rounded up.
  EXPECT_EQ(secrets->state.size(), 43u);
  EXPECT_EQ(secrets->nonce.size(), 43u);
  EXPECT_EQ(secrets->verifier.size(), 64u);
  for (const std::string* s : {&secrets->state, &secrets->nonce, &secrets->verifier, &secrets->challenge})
    EXPECT_EQ(s->find_first_of("+/="), std::string::npos);
  // The challenge is the hash of the verifier's text as it is sent, not of bytes decoded from it.
  // Hashing anything else would break the S256 comparison at the token exchange.
  const auto digest = grundlage::hashing::sha256(secrets->verifier);
  EXPECT_EQ(secrets->challenge,
            base64url_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())));

  // Fixed values make the address predictable. The verifier stays unset because only its challenge
  // belongs in the address.
  SignInSecrets fixed;
  fixed.state = "S";
  fixed.nonce = "N";
  fixed.challenge = "C";
  const AccountEndpoints endpoints{"https://anmeldung.example", "https://api.example/v1", ""};
  const std::string redirect = "http://127.0.0.1:4000/auth/callback";
  const std::string common =
      "&ext_agent_host_id=urn%3Auuid%3Ah&response_type=code&redirect_uri=http%3A%2F%2F127.0.0.1%3A4000%"
      "2Fauth%2F"
      "callback&scope=openid+profile+email+offline_access+resource.invoke+chatgpt.tokens.use.direct&resource="
      "https%3A%2F%2Fapi.example%2Fv1&state=S&nonce=N&code_challenge_method=S256&code_challenge=C";
  // Without a client id the placeholder and a name hint are sent. The token "tok" is at hand but
  // does not appear, and neither does the email.
  EXPECT_EQ(authorize_address({"urn:uuid:h", std::nullopt, "x@y.de", "tok"}, redirect, fixed, endpoints),
            "https://anmeldung.example/api/accounts/authorize?client_id=dynamic_agent_client" + common +
                "&agent_name_hint=ORTVAL.plan");
  // With a client id the token goes along as id_token_hint and the name hint is dropped.
  EXPECT_EQ(authorize_address({"urn:uuid:h", "app", "", "tok"}, redirect, fixed, endpoints),
            "https://anmeldung.example/api/accounts/authorize?client_id=app" + common + "&id_token_hint=tok");
}

}  // namespace
