/*
 * Carries the HTTPS exchange with the account service and the helpers built around it: form and
 * base64url encoding, random bytes, wiping, and the reading of token, discovery and model answers.
 * A request runs from AccountAgent through exchange into libcurl, which hands the body to collect;
 * read_account_answer then maps the status to a message, checks size and completeness and parses
 * the JSON. Base addresses come from the environment or the defaults, and an address taken from
 * the discovery document must lie on the sign-in host. Several buffers that carry secrets are
 * overwritten with wipe after use.
 */
#include "ortval-plan/src/modell/konto/sitzung/sitzung.hpp"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "Grundlage/text/utf8.hpp"

namespace ortval::konto {
namespace {

namespace json = grundlage::json;
using grundlage::fail;

constexpr const char* user_agent = "ORTVAL.plan/0.9.9";
constexpr const char* default_sign_in = "https://auth.openai.com";
constexpr const char* default_api = "https://api.openai.com/v1";

// A variable that is set but empty counts as unset. The text is copied because a later change of
// the environment may invalidate getenv's pointer.
std::string env_or(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string(fallback);
}

// Code points below 32 and from 127 to 159.
bool has_control(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    const std::size_t n = grundlage::text::decode_utf8(text, pos, c);
    // Malformed UTF-8 is reported as a control character, so callers refuse it by the same test.
    if (n == 0) return true;
    if (c < 32 || (c >= 127 && c <= 159)) return true;
    pos += n;
  }
  return false;
}

// The result is a view into s and must not outlive it.
std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  const auto a = s.find_first_not_of(ws);
  // Text of whitespace alone has no last character to find, so it has to leave here before the
  // length is computed.
  if (a == std::string_view::npos) return {};
  return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// What exchange and collect share during one transfer. stopped records that the stream's consumer
// ended it, which exchange must not report as a failed read.
struct Sink {
  HttpAnswer* answer;
  std::size_t cap;
  CURL* curl = nullptr;
  const AccountAgent::OnBytes* on_bytes = nullptr;
  bool stopped = false;
};

// libcurl's write callback, called once per piece of the body. Returning fewer bytes than were
// handed in makes libcurl abort the transfer, which is how both the cap and the consumer end it.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (sink->on_bytes) {
    long status = 0;
    curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
    // Only the body of a 200 goes to the stream consumer. An error body is collected below like a
    // normal one, so the consumer never sees it.
    if (status == 200) {
      if ((*sink->on_bytes)(std::string_view(data, n))) return n;
      sink->stopped = true;
      return 0;
    }
  }
  std::string& body = sink->answer->body;
  // With a cap of 10, 8 bytes held and 5 arriving, 13 exceeds 11, so 3 are taken and the body ends
  // at 11 bytes.
  if (body.size() + n > sink->cap + 1) {
    // One byte past the cap tells "too large"; everything beyond is refused, which ends the transfer.
    body.append(data, sink->cap + 1 - body.size());
    sink->answer->too_large = true;
    return 0;
  }
  if (body.capacity() < body.size() + n) {
    // Grow by hand so that no copy of token material is left behind unwiped.
    std::string bigger;
    // Doubling keeps the number of copies low: a full buffer of 1000 bytes with 10 more arriving
    // grows to 2000, not 1010.
    bigger.reserve(std::max(body.size() + n, body.capacity() * 2));
    bigger.append(body);
    // Must come before the swap, because bigger takes over the old buffer and frees it at the end
    // of the block.
    wipe(body);
    body.swap(bigger);
  }
  body.append(data, n);
  return n;
}

// These deleters tie libcurl's handles to unique_ptr, so early returns release them.
struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// A part the address does not have and a failed query both give nullopt. libcurl allocates the
// text, so it is copied and then freed with curl_free.
std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

// Accepts only a number the parser holds as unsigned; otherwise out stays as it was.
bool json_integer_nonnegative(const json::Value* v, std::uint64_t& out) {
  if (!v) return false;
  if (const auto* u = v->get<std::uint64_t>()) {
    out = *u;
    return true;
  }
  return false;
}

// Null means either that the value is no object or that the name is absent. The pointer leads into
// object and lives no longer than it.
const json::Value* member(const json::Value& object, std::string_view name) {
  const auto* obj = object.get<json::Object>();
  if (!obj) return nullptr;
  auto it = obj->find(name);
  return it == obj->end() ? nullptr : &it->second;
}

}  // namespace

// Read from the environment on each call. Code that needs one consistent set through several steps
// keeps the returned copy, as fetch_auth_discovery does.
AccountEndpoints account_endpoints() {
  return {env_or("ORTVAL_KONTO_ANMELDUNG", default_sign_in),
          env_or("ORTVAL_KONTO_API", default_api),
          env_or("ORTVAL_KONTO_CA", "")};
}

// Encodes for application/x-www-form-urlencoded byte by byte, so a character beyond ASCII becomes
// several escapes: ü turns into %C3%BC.
std::string form_encode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The unsigned type matters: bytes from 128 up would be negative in a signed char, and c >> 4
  // would then index outside hex.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Keeps the order of the pairs; an empty value still yields "name=".
std::string form_body(const std::vector<FormPair>& pairs) {
  std::string out;
  for (const FormPair& p : pairs) {
    if (!out.empty()) out.push_back('&');
    out += form_encode(p.name);
    out.push_back('=');
    out += form_encode(p.value);
  }
  return out;
}

HttpAnswer::HttpAnswer(HttpAnswer&& o) noexcept
    : status(o.status), body(std::move(o.body)), too_large(o.too_large), read_failed(o.read_failed) {
  // The standard leaves a moved-from string with unspecified content, so it is emptied explicitly.
  o.body.clear();
}
HttpAnswer& HttpAnswer::operator=(HttpAnswer&& o) noexcept {
  if (this != &o) {
    // The old body is overwritten before the new one takes its place; otherwise its text could
    // remain in released memory.
    wipe(body);
    status = o.status;
    body = std::move(o.body);
    o.body.clear();
    too_large = o.too_large;
    read_failed = o.read_failed;
  }
  return *this;
}
HttpAnswer::~HttpAnswer() {
  wipe(body);
}

// The null body pointer is what makes this a GET.
std::optional<HttpAnswer> AccountAgent::get(const std::string& url,
                                            const std::vector<std::string>& headers) const {
  return exchange(url, nullptr, {}, headers);
}

std::optional<HttpAnswer> AccountAgent::post(const std::string& url, std::string_view content_type,
                                             std::string_view body,
                                             const std::vector<std::string>& headers) const {
  return exchange(url, &body, content_type, headers);
}

std::optional<HttpAnswer> AccountAgent::post_streamed(const std::string& url, std::string_view content_type,
                                                      std::string_view body,
                                                      const std::vector<std::string>& headers,
                                                      const OnBytes& on_bytes) const {
  return exchange(url, &body, content_type, headers, &on_bytes);
}

// Gives nullopt when no HTTP status arrived, for instance after a failed connection or certificate
// check, and otherwise an answer whatever its status. The pointer and not the length decides on
// POST, so an empty body is still posted.
std::optional<HttpAnswer> AccountAgent::exchange(const std::string& url, const std::string_view* body,
                                                 std::string_view content_type,
                                                 const std::vector<std::string>& headers,
                                                 const OnBytes* on_bytes) const {
  // A function-local static is initialised once even if several threads arrive together, so
  // libcurl's global setup runs before the first handle is made.
  static CurlGlobal global;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return std::nullopt;
  CURL* c = curl.get();
  HttpAnswer answer;
  Sink sink{&answer, max_account_answer, c, on_bytes};
  std::unique_ptr<curl_slist, SlistDeleter> list;
  // Appending returns the list's head, so the pointer is released, passed in and stored again.
  auto add = [&](const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); };
  for (const std::string& h : headers) add(h);
  if (body) add("Content-Type: " + std::string(content_type));
  // An empty Expect header keeps libcurl from announcing larger posts with "Expect: 100-continue"
  // and waiting for the go-ahead.
  add("Expect:");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent);
  // This limit covers the whole exchange, a streamed body included, while the next one covers only
  // the connection phase.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, seconds_);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 12L);
  // A redirect comes back as its 3xx status, so headers and bodies with tokens are not sent on to
  // another address.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, which would not suit a process with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  // Asks for an uncompressed body, since collect counts and passes on the bytes as they come.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "identity");
  if (!endpoints_.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, endpoints_.ca_file.c_str());
  if (body) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so the body must live until the transfer is over. A
    // string_view need not end in a zero byte, hence the explicit size.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  }
  const CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Status 0 means that no response line was received.
  if (status == 0) return std::nullopt;
  answer.status = status;
  // Hitting the cap or a stop by the consumer also makes libcurl report an error, but both were
  // intended. What remains is a connection that broke after the status had arrived.
  if (rc != CURLE_OK && !answer.too_large && !sink.stopped) answer.read_failed = true;
  return answer;
}

AccountAgent new_account_agent(long seconds) {
  return AccountAgent(seconds);
}

// nullopt means success and is given for 200 alone; other 2xx codes also end in the default
// message.
std::optional<std::string> account_status_message(long status) {
  switch (status) {
    case 200:
      return std::nullopt;
    case 400:
    case 404:
      return "Anfrage abgelehnt. Bitte Modellliste aktualisieren oder erneut anmelden.";
    case 401:
      return "Sitzung abgelaufen. Melde dich erneut bei ChatGPT an.";
    case 403:
      return "Für dieses Konto fehlt eine Freigabe. Prüfe Modell, Arbeitsbereich und Plannutzung.";
    case 429:
      return "Nutzungslimit erreicht. In ChatGPT die Nutzung prüfen oder lokal weiterarbeiten.";
    default:
      return "OpenAI meldet HTTP " + std::to_string(status) + ". Der Auftrag wurde nicht übernommen.";
  }
}

// Uses the answer up: the guard wipes its body on each way out, parsed or not. The status is
// looked at first, so an oversized or broken error page still gives the message for its code.
grundlage::Result<json::Value> read_account_answer(HttpAnswer& answer) {
  struct Wipe {
    std::string& s;
    ~Wipe() { wipe(s); }
  } guard{answer.body};
  if (auto m = account_status_message(answer.status)) return fail(*m);
  // The second test catches a body of exactly one byte over the cap, which collect can store
  // without setting too_large.
  if (answer.too_large || answer.body.size() > max_account_answer) return fail("Antwort zu groß.");
  if (answer.read_failed) return fail("Verbindung beim Empfang unterbrochen.");
  auto value = json::parse_value(answer.body);
  if (!value) return fail("OpenAI hat unlesbare Daten geliefert.");
  return std::move(*value);
}

grundlage::Result<json::Value> post_token_request(const std::vector<FormPair>& pairs) {
  std::string body = form_body(pairs);
  auto answer =
      new_account_agent(35).post(account_endpoints().token(), "application/x-www-form-urlencoded", body);
  wipe(body);
  if (!answer) return fail(std::string(unreachable_text));
  // OAuth token endpoints answer 400 for an expired or already used grant, so that case gets its
  // own message before the general table is asked.
  if (answer->status == 400)
    return fail("ChatGPT-Anmeldung abgelaufen oder abgelehnt. Bitte erneut anmelden.");
  return read_account_answer(*answer);
}

// previous is null at a first sign-in, where the answer must bring both a refresh token and an ID
// token. On a renewal, previous fills in what the answer leaves out.
grundlage::Result<Tokens> build_account_tokens(const json::Value& answer, const Tokens* previous,
                                               std::uint64_t now) {
  auto type = required_text_field(answer, "token_type");
  if (!type) return std::unexpected(type.error());
  // OAuth treats the token type without regard to case, so "Bearer" and "bearer" must both pass.
  std::string lower = *type;
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  if (lower != "bearer") return fail("Anmeldeart nicht unterstützt.");
  std::uint64_t lifetime = 0;
  // A lifetime of 0 is refused, and so is one whose sum with now would wrap. With now 1000 and
  // 3600 seconds, expires becomes 4600.
  if (!json_integer_nonnegative(member(answer, "expires_in"), lifetime) || lifetime == 0 ||
      now > UINT64_MAX - lifetime)
    return fail("Ungültige Sitzungsdauer.");
  Tokens out;
  auto access = required_text_field(answer, "access_token");
  if (!access) return std::unexpected(access.error());
  out.access = std::move(*access);
  // The service may replace the refresh token on renewal. One that is present but unusable fails
  // the call; it does not fall back to the previous one.
  if (member(answer, "refresh_token")) {
    auto refresh = required_text_field(answer, "refresh_token");
    if (!refresh) {
      wipe(out);
      return std::unexpected(refresh.error());
    }
    out.refresh = std::move(*refresh);
  } else if (previous) {
    out.refresh = previous->refresh;
  } else {
    wipe(out);
    return fail("Anmeldedaten unvollständig.");
  }
  if (previous) {
    // An id_token in a renewal answer is not read; the one from the sign-in stays.
    out.id = previous->id;
  } else {
    auto id = required_text_field(answer, "id_token");
    if (!id) {
      wipe(out);
      return std::unexpected(id.error());
    }
    out.id = std::move(*id);
  }
  // A scope that is present but not text leaves the field empty, even on a renewal.
  if (const json::Value* scope = member(answer, "scope")) {
    if (const auto* s = scope->get<std::string>()) out.scope = *s;
  } else if (previous) {
    out.scope = previous->scope;
  }
  out.expires = now + lifetime;
  return out;
}

// Compares whole words, so a longer scope that merely starts with the same text does not count.
bool scope_allows_plan_use(std::string_view scope) {
  std::size_t i = 0;
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (i < scope.size()) {
    while (i < scope.size() && space(scope[i])) ++i;
    std::size_t j = i;
    while (j < scope.size() && !space(scope[j])) ++j;
    if (scope.substr(i, j - i) == "chatgpt.tokens.use.direct") return true;
    i = j;
  }
  return false;
}

grundlage::Result<void> revoke_account_session(const std::string& refresh_token,
                                               const std::string& client_id) {
  auto endpoint = fetch_auth_discovery("revocation_endpoint");
  if (!endpoint) return std::unexpected(endpoint.error());
  std::string body =
      form_body({{"token", refresh_token}, {"token_type_hint", "refresh_token"}, {"client_id", client_id}});
  // At most two tries. The second follows only if no answer came or the status was 500 or above,
  // after a pause of 650 ms.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(650));
    auto answer = new_account_agent(12).post(*endpoint, "application/x-www-form-urlencoded", body);
    if (answer && answer->status == 200) {
      wipe(body);
      return {};
    }
    // A status below 500 other than 200 is the service's decision, which a repeat would not
    // change.
    if (answer && answer->status < 500) break;
  }
  wipe(body);
  return fail("Abmeldung bei OpenAI nicht bestätigt.");
}

grundlage::Result<std::vector<AccountModel>> fetch_account_models(const std::string& access_token) {
  std::string auth = "Authorization: Bearer " + access_token;
  auto answer = new_account_agent(35).get(account_endpoints().api_base + "/models", {auth});
  // The header line holds a second copy of the access token, so it is overwritten before the
  // answer is examined.
  wipe(auth);
  if (!answer) return fail(std::string(unreachable_text));
  auto value = read_account_answer(*answer);
  if (!value) return std::unexpected(value.error());
  return read_account_models(*value);
}

// Unusable entries are skipped one by one and do not fail the call; it fails only if the list is
// absent or nothing usable remains.
grundlage::Result<std::vector<AccountModel>> read_account_models(const json::Value& catalogue) {
  const json::Value* models = member(catalogue, "models");
  const auto* list = models ? models->get<json::Array>() : nullptr;
  if (!list) return fail("Für dieses Konto ist kein ChatGPT-Modellkatalog verfügbar.");
  std::vector<AccountModel> out;
  for (const json::Value& entry : *list) {
    const json::Value* visibility = member(entry, "visibility");
    // Only entries the service marks as "list" are offered.
    if (!visibility || !visibility->get<std::string>() || *visibility->get<std::string>() != "list") continue;
    const json::Value* slug_value = member(entry, "slug");
    const std::string* slug = slug_value ? slug_value->get<std::string>() : nullptr;
    if (!slug || slug->empty() || slug->size() > 160 || has_control(*slug)) continue;
    bool seen = false;
    // The service's order is kept, and the first entry with a given slug wins.
    for (const AccountModel& m : out) seen = seen || m.slug == *slug;
    if (seen) continue;
    // The slug serves as the name when display_name is absent, blank or 200 bytes or longer.
    std::string display = *slug;
    const json::Value* name_value = member(entry, "display_name");
    if (const std::string* name = name_value ? name_value->get<std::string>() : nullptr;
        name && name->size() < 200 && !trim(*name).empty())
      display = *name;
    out.push_back({*slug, display});
  }
  if (out.empty()) return fail("Kein freigegebenes Modell im gewählten Konto.");
  return out;
}

std::uint64_t unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A clock set before 1970 gives 0, because the conversion to unsigned would otherwise make it a
  // huge number.
  return s < 0 ? 0 : static_cast<std::uint64_t>(s);
}

// A null flag means that the work cannot be cancelled.
grundlage::Result<void> check_cancel(const grundlage::CancelFlag& flag) {
  if (flag && flag->cancelled.load(std::memory_order_acquire)) return fail(std::string(cancelled_text));
  return {};
}

grundlage::Result<std::string> fetch_auth_discovery(std::string_view member_name) {
  // One copy serves the request and the check of its answer, so both use the same base address.
  const AccountEndpoints endpoints = account_endpoints();
  auto answer = AccountAgent(18, endpoints).get(endpoints.discovery());
  if (!answer) return fail(std::string(unreachable_text));
  auto document = read_account_answer(*answer);
  if (!document) return std::unexpected(document.error());
  return read_discovery_member(*document, member_name, endpoints);
}

// Gives back one address from the discovery document, after the document has named the expected
// issuer and the address has passed check_endpoint_address.
grundlage::Result<std::string> read_discovery_member(const json::Value& document,
                                                     std::string_view member_name,
                                                     const AccountEndpoints& endpoints) {
  const json::Value* value = member(document, member_name);
  const std::string* address = value ? value->get<std::string>() : nullptr;
  if (!address) return fail("OpenAI-Anmeldedaten sind unvollständig.");
  const json::Value* issuer = member(document, "issuer");
  const std::string* issuer_text = issuer ? issuer->get<std::string>() : nullptr;
  if (!issuer_text || *issuer_text != endpoints.sign_in_base || !check_endpoint_address(*address, endpoints))
    return fail("Unbekannter OpenAI-Anmeldedienst.");
  return *address;
}

bool check_endpoint_address(std::string_view address) {
  return check_endpoint_address(address, account_endpoints());
}

// Accepts an https address on the host of sign_in_base, without port, user, password, query or
// fragment. The path is free.
bool check_endpoint_address(std::string_view address, const AccountEndpoints& endpoints) {
  auto parse = [](std::string_view text) -> std::unique_ptr<CURLU, UrlDeleter> {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK)
      return nullptr;
    return url;
  };
  auto url = parse(address);
  auto base = parse(endpoints.sign_in_base);
  // An address libcurl cannot parse is refused, on either side.
  if (!url || !base) return false;
  const auto scheme = url_part(url.get(), CURLUPART_SCHEME);
  const auto host = url_part(url.get(), CURLUPART_HOST);
  const auto base_host = url_part(base.get(), CURLUPART_HOST);
  // The raw text is searched for ? and # as well, so an empty query or fragment is refused even if
  // libcurl reports no such part.
  return scheme == "https" && host && host == base_host && !url_part(url.get(), CURLUPART_PORT) &&
         !url_part(url.get(), CURLUPART_USER) && !url_part(url.get(), CURLUPART_PASSWORD) &&
         !url_part(url.get(), CURLUPART_QUERY) && !url_part(url.get(), CURLUPART_FRAGMENT) &&
         address.find('?') == std::string_view::npos && address.find('#') == std::string_view::npos;
}

// Fetches a text field that must be there, hold more than whitespace, have no control characters
// and be at most 65536 bytes long. The text comes back untrimmed, so surrounding spaces still
// count in later comparisons.
grundlage::Result<std::string> required_text_field(const json::Value& object, std::string_view name) {
  const json::Value* v = member(object, name);
  const std::string* text = v ? v->get<std::string>() : nullptr;
  if (!text || trim(*text).empty() || text->size() > 65536 || has_control(*text))
    return fail(std::string(invalid_sign_in_text));
  return *text;
}

std::optional<std::string> random_bytes(std::size_t count) {
  std::string out(count, '\0');
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, or be interrupted by a signal before
  // delivering any, so the loop goes on until the buffer is full.
  while (got < count) {
    const ssize_t n = ::getrandom(out.data() + got, count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  return out;
}

// Builds a random UUID, version 4, with the urn:uuid: prefix.
grundlage::Result<std::string> new_urn_uuid() {
  auto bytes = random_bytes(16);
  if (!bytes) return fail("Zufallsquelle nicht verfügbar.");
  auto& b = *bytes;
  // The high four bits become the version and the low four stay random: 0xFF turns into 0x4F.
  b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 0x0F) | 0x40);
  // The top two bits become 10, the standard variant: 0xFF turns into 0xBF.
  b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3F) | 0x80);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "urn:uuid:";
  for (int i = 0; i < 16; ++i) {
    // Hyphens before these bytes give the usual groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    const auto c = static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

// Encodes without padding. Three bytes give four characters; one byte left over gives two and two
// bytes give three.
std::string base64url_encode(std::string_view bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // The exact length, rounded up: 32 bytes give (128 + 2) / 3 = 43.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                            static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(alphabet[(v >> s) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    const std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
  } else if (rest == 2) {
    const std::uint32_t v =
        (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(alphabet[(v >> 6) & 63]);
  }
  return out;
}

// Strict counterpart of base64url_encode: padding, whitespace and the + and / of plain base64 give
// nullopt. Empty text decodes to empty bytes.
std::optional<std::string> base64url_decode(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
  };
  // One character left over holds 6 bits, too few for a byte, so no encoder produces that length.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int d = digit(c);
    if (d < 0) return std::nullopt;
    // Old bits fall out at the top of the 32-bit value, but those have already been written out.
    acc = (acc << 6) | static_cast<std::uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // Left-over bits must be zero, so that each byte string has a single spelling. "TQ" gives M with
  // four zero bits left; "TR" leaves 0001 and is refused.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

// OPENSSL_cleanse is used because a plain memset before release may be optimised away. It covers
// the capacity, not just the size, so remains of earlier, longer content go too.
void wipe(std::string& text) {
  if (text.capacity()) OPENSSL_cleanse(text.data(), text.capacity());
  text.clear();
}

// Also resets expires, so the emptied set does not look like a running session.
void wipe(Tokens& tokens) {
  wipe(tokens.access);
  wipe(tokens.refresh);
  wipe(tokens.id);
  wipe(tokens.scope);
  tokens.expires = 0;
}

}  // namespace ortval::konto
