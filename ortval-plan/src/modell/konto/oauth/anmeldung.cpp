/*
 * Runs one account sign-in from start to finish on the calling thread. sign_in_with_account opens
 * a loopback listener, builds the redirect from its port, draws fresh secrets and sends the
 * browser to the authorize address. It then waits for the callback, swaps the code for tokens and
 * checks the ID token against the published keys. The order is fixed: the port must be known
 * before the address is built, and state, nonce and verifier drawn at the start are needed again
 * in later steps.
 */
#include <fcntl.h>

#include "Grundlage/hashing/sha256.hpp"
#include "Plattform/prozess/prozess.hpp"
#include "ortval-plan/src/modell/konto/oauth/oauth.hpp"

namespace ortval::konto {
namespace {

using grundlage::fail;

// offline_access is the OpenID Connect scope that asks for a refresh token, which
// build_account_tokens demands on a first sign-in; the last entry is the word
// scope_allows_plan_use looks for.
constexpr const char* plan_scope =
    "openid profile email offline_access resource.invoke chatgpt.tokens.use.direct";

}  // namespace

// Runs on each way out of sign_in_with_account, so the early returns there need no wiping of these
// four.
SignInSecrets::~SignInSecrets() {
  wipe(state);
  wipe(nonce);
  wipe(verifier);
  wipe(challenge);
}

// The verifier stays in the process until the code exchange, while its hash, the challenge,
// travels in the address. 48 random bytes become 64 characters, within the 43 to 128 that PKCE
// allows.
grundlage::Result<SignInSecrets> new_sign_in_secrets() {
  auto state = random_bytes(32);
  auto nonce = random_bytes(32);
  auto verifier = random_bytes(48);
  if (!state || !nonce || !verifier) return fail("Zufallsquelle nicht verfügbar.");
  SignInSecrets s;
  s.state = base64url_encode(*state);
  s.nonce = base64url_encode(*nonce);
  s.verifier = base64url_encode(*verifier);
  // S256 hashes the encoded verifier text, not the 48 raw bytes, because the service later
  // receives that text and repeats the same hash.
  const auto digest = grundlage::hashing::sha256(s.verifier);
  s.challenge =
      base64url_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  wipe(*state);
  wipe(*nonce);
  wipe(*verifier);
  return s;
}

std::string authorize_address(const AuthorizeRequest& request, std::string_view redirect,
                              const SignInSecrets& secrets, const AccountEndpoints& endpoints) {
  // Without a client id the request goes out as dynamic_agent_client, a name parse_callback_target
  // refuses, so the callback must then bring its own client_id.
  std::vector<FormPair> pairs{{"client_id", request.client_id.value_or("dynamic_agent_client")},
                              {"ext_agent_host_id", request.host_id},
                              {"response_type", "code"},
                              {"redirect_uri", std::string(redirect)},
                              {"scope", plan_scope},
                              {"resource", endpoints.api_base},
                              {"state", secrets.state},
                              {"nonce", secrets.nonce},
                              {"code_challenge_method", "S256"},
                              {"code_challenge", secrets.challenge}};
  // The two hints go along only with a known client id; for a new account they are dropped even if
  // given.
  if (!request.client_id) {
    pairs.push_back({"agent_name_hint", "ORTVAL.plan"});
  } else {
    if (request.login_hint && !request.login_hint->empty())
      pairs.push_back({"login_hint", *request.login_hint});
    if (request.id_token_hint && !request.id_token_hint->empty())
      pairs.push_back({"id_token_hint", *request.id_token_hint});
  }
  return endpoints.authorize() + "?" + form_body(pairs);
}

grundlage::Result<void> open_in_browser(const std::string& address) {
  auto child = plattform::prozess::spawn({.program = "xdg-open", .args = {address}});
  if (!child) return fail("Der Systembrowser konnte nicht geöffnet werden.");
  // The outcome is kept until the group has been left, so that step also runs when the opener
  // reports failure.
  const bool opened = child->wait().success();
  // The browser the opener started lives on in its group; it is the user's, not ours to end.
  child->leave_group();
  if (!opened) return fail("Der Systembrowser konnte nicht geöffnet werden.");
  return {};
}

grundlage::Result<SignInResult> sign_in_with_account(const std::string& host_id,
                                                     const std::optional<std::string>& client_id,
                                                     const std::optional<std::string>& login_hint,
                                                     const std::optional<std::string>& id_token_hint,
                                                     const grundlage::CancelFlag& cancel) {
  auto listener = plattform::netz::Listener::open(0);
  if (!listener) return fail("Kein freier Port für die Anmeldung.");
  // The listener must never block the wait loop on a connection that went away before accept.
  const int flags = ::fcntl(listener->fd(), F_GETFL);
  if (flags < 0 || ::fcntl(listener->fd(), F_SETFL, flags | O_NONBLOCK) != 0 || listener->port() == 0)
    return fail(std::string(invalid_sign_in_text));
  // The same string goes into the authorize address and the token request, since OAuth has the
  // service compare the two.
  const std::string redirect = "http://127.0.0.1:" + std::to_string(listener->port()) + "/auth/callback";
  auto secrets = new_sign_in_secrets();
  if (!secrets) return std::unexpected(secrets.error());
  const AccountEndpoints endpoints = account_endpoints();
  std::string address =
      authorize_address({host_id, client_id, login_hint, id_token_hint}, redirect, *secrets, endpoints);
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  auto opened = open_in_browser(address);
  // The address carries state and nonce.
  wipe(address);
  if (!opened) return std::unexpected(opened.error());
  auto grant = serve_auth_callback(*listener, {redirect, secrets->state, client_id}, cancel);
  listener = std::unexpected(std::string());  // closes the listener
  if (!grant) return std::unexpected(grant.error());
  // A cancel during the wait takes effect before the one-time code is spent.
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  auto answer = post_token_request({{"grant_type", "authorization_code"},
                                    {"client_id", grant->client_id},
                                    {"code", grant->code},
                                    {"code_verifier", secrets->verifier},
                                    {"redirect_uri", redirect},
                                    {"resource", endpoints.api_base}});
  wipe(grant->code);
  if (!answer) return std::unexpected(answer.error());
  auto id_token = required_text_field(*answer, "id_token");
  if (!id_token) return std::unexpected(id_token.error());
  auto keys = fetch_signing_keys();
  if (!keys) {
    wipe(*id_token);
    return std::unexpected(keys.error());
  }
  // The audience is the grant's client id, because the client_id parameter is empty for a new
  // account.
  auto identity = verify_id_token_signature(*id_token, grant->client_id, secrets->nonce, *keys);
  wipe(*id_token);
  if (!identity) return std::unexpected(identity.error());
  return SignInResult{
      grant->client_id, std::move(*answer), std::move(identity->subject), std::move(identity->email)};
}

}  // namespace ortval::konto
