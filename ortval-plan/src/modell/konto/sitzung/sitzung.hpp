#pragma once
// The protocol layer of the outside account: one HTTPS client set-up for every endpoint, the status
// messages, strict reading of JSON answers, token requests and their records, revocation and the model
// catalogue. No state between calls; every failure is one German sentence.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "ortval-plan/src/daten/konto/records.hpp"

namespace ortval::konto {

inline constexpr std::string_view unreachable_text =
    "OpenAI ist gerade nicht erreichbar. Internetverbindung und Uhrzeit prüfen. Der Entwurf bleibt erhalten.";
inline constexpr std::string_view invalid_sign_in_text =
    "Die Anmeldebestätigung ist ungültig. Bitte neu anmelden.";
inline constexpr std::string_view cancelled_text = "Vorgang abgebrochen.";
inline constexpr std::size_t max_account_answer = 2000000;

// The addresses of the outside service are settings: the built-in defaults, each replaced by its
// environment variable (ORTVAL_KONTO_ANMELDUNG, ORTVAL_KONTO_API, ORTVAL_KONTO_CA) when that is set.
struct AccountEndpoints {
  std::string sign_in_base;  // https and host, no path; also the expected issuer
  std::string api_base;      // ends in "/v1"
  std::string ca_file;       // extra trusted roots beside the system's; empty for none
  std::string authorize() const { return sign_in_base + "/api/accounts/authorize"; }
  std::string token() const { return sign_in_base + "/api/accounts/oauth/token"; }
  std::string discovery() const { return sign_in_base + "/.well-known/openid-configuration"; }
};
AccountEndpoints account_endpoints();

struct FormPair {
  std::string name, value;
};
// application/x-www-form-urlencoded of the URL Standard.
std::string form_encode(std::string_view text);
std::string form_body(const std::vector<FormPair>& pairs);

// One answer with any status; its body is overwritten with zeros when the answer is released.
struct HttpAnswer {
  long status{};
  std::string body;
  bool too_large = false;    // more than the cap arrived
  bool read_failed = false;  // the body broke off after the status line
  HttpAnswer() = default;
  HttpAnswer(HttpAnswer&&) noexcept;
  HttpAnswer& operator=(HttpAnswer&&) noexcept;
  ~HttpAnswer();
};

// The client of one exchange: user agent, total and connect limits, no redirects, every status an answer.
class AccountAgent {
 public:
  explicit AccountAgent(long seconds, AccountEndpoints endpoints = account_endpoints())
      : seconds_(seconds), endpoints_(std::move(endpoints)) {}
  // Nothing when no answer came at all (name, connection, TLS, time limit).
  std::optional<HttpAnswer> get(const std::string& url, const std::vector<std::string>& headers = {}) const;
  std::optional<HttpAnswer> post(const std::string& url, std::string_view content_type, std::string_view body,
                                 const std::vector<std::string>& headers = {}) const;
  // The body handed on as it arrives while the status is 200 (`on_bytes` returns false to stop); for another
  // status the answer holds the body as `post` would. Nothing when no answer came at all.
  using OnBytes = std::function<bool(std::string_view)>;
  std::optional<HttpAnswer> post_streamed(const std::string& url, std::string_view content_type,
                                          std::string_view body, const std::vector<std::string>& headers,
                                          const OnBytes& on_bytes) const;
  long seconds() const { return seconds_; }

 private:
  std::optional<HttpAnswer> exchange(const std::string& url, const std::string_view* body,
                                     std::string_view content_type, const std::vector<std::string>& headers,
                                     const OnBytes* on_bytes = nullptr) const;
  long seconds_;
  AccountEndpoints endpoints_;
};
AccountAgent new_account_agent(long seconds);

// Nothing for 200, the German sentence for every other status.
std::optional<std::string> account_status_message(long status);
grundlage::Result<grundlage::json::Value> read_account_answer(HttpAnswer& answer);

grundlage::Result<grundlage::json::Value> post_token_request(const std::vector<FormPair>& pairs);
// `previous` is the account's current record for a refresh, none for a first sign-in.
grundlage::Result<Tokens> build_account_tokens(const grundlage::json::Value& answer, const Tokens* previous,
                                               std::uint64_t now);
bool scope_allows_plan_use(std::string_view scope);
grundlage::Result<void> revoke_account_session(const std::string& refresh_token,
                                               const std::string& client_id);

struct AccountModel {
  std::string slug, display_name;
  friend bool operator==(const AccountModel&, const AccountModel&) = default;
};
grundlage::Result<std::vector<AccountModel>> fetch_account_models(const std::string& access_token);
// The catalogue's listed models in order, the first of each slug.
grundlage::Result<std::vector<AccountModel>> read_account_models(const grundlage::json::Value& catalogue);

std::uint64_t unix_now();
grundlage::Result<void> check_cancel(const grundlage::CancelFlag& flag);

grundlage::Result<std::string> fetch_auth_discovery(std::string_view member);
// The member's address from a fetched discovery document.
grundlage::Result<std::string> read_discovery_member(const grundlage::json::Value& document,
                                                     std::string_view member,
                                                     const AccountEndpoints& endpoints);
bool check_endpoint_address(std::string_view address);
bool check_endpoint_address(std::string_view address, const AccountEndpoints& endpoints);

grundlage::Result<std::string> required_text_field(const grundlage::json::Value& object,
                                                   std::string_view name);
grundlage::Result<std::string> new_urn_uuid();

// Random bytes of the system's generator; nothing when it fails.
std::optional<std::string> random_bytes(std::size_t count);
// RFC 4648 section 5 without padding; the reader refuses padding and non-zero trailing bits.
std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);

// Overwrites token material before its memory goes back.
void wipe(std::string& text);
void wipe(Tokens& tokens);

}  // namespace ortval::konto
