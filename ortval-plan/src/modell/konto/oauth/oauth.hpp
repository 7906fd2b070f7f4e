#pragma once
// Sign-in to the outside account: the authorization-code flow with PKCE, state and nonce through the
// user's browser, the one-shot loopback callback, the code exchange and the ID token's check against the
// service's published keys. Nothing here stores an account or touches a window.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/netz/netz.hpp"
#include "ortval-plan/src/modell/konto/sitzung/sitzung.hpp"

namespace ortval::konto {

struct CallbackExpectation {
  std::string redirect;  // "http://127.0.0.1:<port>/auth/callback"
  std::string state;
  std::optional<std::string> client_id;  // none for a new account
};
struct CallbackGrant {
  std::string client_id, code;
  friend bool operator==(const CallbackGrant&, const CallbackGrant&) = default;
};

inline constexpr auto callback_wait = std::chrono::seconds(300);
inline constexpr std::string_view refused_text = "Anmeldung abgelehnt oder ChatGPT-Plan nicht freigegeben.";

bool is_plain_text(std::string_view text);
bool is_client_id_text(std::string_view text);
grundlage::Result<CallbackGrant> parse_callback_target(std::string_view target,
                                                       const CallbackExpectation& expected);

using MonotonicNow = std::function<std::chrono::steady_clock::time_point()>;
// Serves the listener until a valid callback, a refusal, the time limit, the cancel flag or an accept
// error; stray requests are answered 400 and the wait goes on.
grundlage::Result<CallbackGrant> serve_auth_callback(
    plattform::netz::Listener& listener, const CallbackExpectation& expected,
    const grundlage::CancelFlag& cancel, const MonotonicNow& now = std::chrono::steady_clock::now);

struct VerifiedIdentity {
  std::string subject;
  std::optional<std::string> email;
  friend bool operator==(const VerifiedIdentity&, const VerifiedIdentity&) = default;
};

grundlage::Result<grundlage::json::Value> fetch_signing_keys();
grundlage::Result<VerifiedIdentity> verify_id_token_signature(std::string_view token,
                                                              const std::string& client_id,
                                                              const std::string& nonce,
                                                              const grundlage::json::Value& key_set);
const grundlage::json::Value* find_signing_key(const grundlage::json::Array& keys, std::string_view kid);
grundlage::Result<VerifiedIdentity> check_id_token_claims(const grundlage::json::Value& claims,
                                                          const std::string& client_id,
                                                          const std::string& nonce, std::uint64_t now);
std::optional<std::string> keep_verified_email(std::optional<std::string> email,
                                               const grundlage::json::Value& claims);

// The values of one sign-in, held in memory only.
struct SignInSecrets {
  std::string state, nonce, verifier, challenge;
  ~SignInSecrets();
};
grundlage::Result<SignInSecrets> new_sign_in_secrets();

struct AuthorizeRequest {
  std::string host_id;
  std::optional<std::string> client_id, login_hint, id_token_hint;
};
std::string authorize_address(const AuthorizeRequest& request, std::string_view redirect,
                              const SignInSecrets& secrets, const AccountEndpoints& endpoints);

struct SignInResult {
  std::string client_id;
  grundlage::json::Value token_answer;
  std::string subject;
  std::optional<std::string> email;
};
grundlage::Result<SignInResult> sign_in_with_account(const std::string& host_id,
                                                     const std::optional<std::string>& client_id,
                                                     const std::optional<std::string>& login_hint,
                                                     const std::optional<std::string>& id_token_hint,
                                                     const grundlage::CancelFlag& cancel);

// Opens the address in the user's default browser (xdg-open, the address one argument).
grundlage::Result<void> open_in_browser(const std::string& address);

}  // namespace ortval::konto
