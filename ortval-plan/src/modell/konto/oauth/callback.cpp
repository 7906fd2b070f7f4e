/*
 * Waits on the loopback listener for the browser's return from sign-in and turns it into a client
 * id and a code. serve_auth_callback takes one connection at a time, feeds the growing bytes to
 * read_head, hands the finished target to parse_callback_target and answers with a short text
 * page. The error text steers the loop: the general invalid text marks a stray request and the
 * wait goes on, while a different text ends the sign-in.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <map>
#include <thread>

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/konto/oauth/oauth.hpp"

namespace ortval::konto {
namespace {

using namespace std::chrono_literals;
using grundlage::fail;

// Reading stops at this size; a head still unfinished by then is invalid.
constexpr std::size_t max_head_bytes = 24576;
constexpr std::size_t max_query_bytes = 16383;
// The blank line that ends the head is not counted: 95 header lines pass, the 96th is refused.
constexpr int max_header_lines = 95;
constexpr std::string_view ok_body =
    "Rückmeldung erhalten. Kehre zu ORTVAL.plan zurück. Dort wird dein Zugang geprüft.";
constexpr std::string_view bad_body = "Diese Rückmeldung wurde verworfen. Bitte in ORTVAL.plan prüfen.";

// serve_auth_callback compares against this very text, so an error that is meant to end the wait
// must carry a different one.
grundlage::Message invalid() {
  return {std::string(invalid_sign_in_text)};
}

bool ascii_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && ascii_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && ascii_space(s.back())) s.remove_suffix(1);
  return s;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded; a malformed escape stays as it is, as the URL Standard reads it.
std::string form_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      // For %2F this gives 2 * 16 + 15 = 47, the slash. The loop's own ++i then steps past the
      // second digit.
      out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// For IPv4 the whole block whose first byte is 127 counts, which is why the address is put in host
// order before its top byte is compared. A failed lookup or another address family counts as not
// loopback.
bool peer_is_loopback(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return false;
  if (addr.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (addr.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&addr);
    return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  return false;
}

// incomplete asks the caller for more bytes; the other two end its read loop.
enum class Head { incomplete, invalid, complete };

// The request line and headers as far as they arrived; the target when the head is whole and valid.
Head read_head(std::string_view bytes, bool at_end, std::string_view host, std::string& target) {
  // Parsing starts again at byte 0 on each call, so no state has to survive between reads;
  // max_head_bytes bounds the repeated work. at_end turns a head that would be incomplete into an
  // invalid one, which lets the caller's loop finish.
  std::size_t pos = 0;
  auto next_line = [&](std::string_view& line) {
    const std::size_t lf = bytes.find('\n', pos);
    if (lf == std::string_view::npos) return false;
    line = bytes.substr(pos, lf + 1 - pos);
    pos = lf + 1;
    return true;
  };
  std::string_view line;
  if (!next_line(line)) return at_end ? Head::invalid : Head::incomplete;
  // Splitting at whitespace also drops the line end, so "GET /x HTTP/1.1\r\n" yields exactly three
  // words.
  std::vector<std::string_view> words;
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && ascii_space(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !ascii_space(line[j])) ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  if (words.size() != 3 || words[0] != "GET" || (words[2] != "HTTP/1.1" && words[2] != "HTTP/1.0"))
    return Head::invalid;
  int lines = 0, hosts = 0;
  bool host_ok = false;
  for (;;) {
    if (!next_line(line)) return at_end ? Head::invalid : Head::incomplete;
    if (line == "\n" || line == "\r\n") break;
    if (++lines > max_header_lines) return Head::invalid;
    const std::size_t colon = line.find(':');
    // Only a four-letter name can be Host, so other headers, and lines without a colon, are
    // counted but not looked at.
    if (colon == 4) {
      std::string name(line.substr(0, 4));
      for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (name == "host") {
        ++hosts;
        host_ok = trim(line.substr(5)) == host;
      }
    }
  }
  // Exactly one Host header must be there and name this listener's address and port. Two are
  // refused even if both match, and a page that reaches the port under another host name fails
  // here.
  if (hosts != 1 || !host_ok) return Head::invalid;
  target = std::string(words[1]);
  return Head::complete;
}

// Content-Length must count bytes, not characters: each umlaut in the bodies takes two in UTF-8. A
// failed write is ignored, as the outcome is already decided.
void answer(plattform::netz::Socket& s, bool ok) {
  const std::string_view body = ok ? ok_body : bad_body;
  std::string text =
      std::string("HTTP/1.1 ") + (ok ? "200 OK" : "400 Bad Request") +
      "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
      "Content-Security-Policy: default-src 'none'; frame-ancestors 'none'\r\nConnection: close\r\n\r\n";
  text += body;
  (void)s.write_all(text);
}

}  // namespace

// Empty text and malformed UTF-8 fail as well as control characters.
bool is_plain_text(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    const std::size_t n = grundlage::text::decode_utf8(text, pos, c);
    if (n == 0) return false;
    if (c < 32 || (c >= 127 && c <= 159)) return false;
    pos += n;
  }
  return true;
}

// Empty text passes here; parse_callback_target tests for that itself.
bool is_client_id_text(std::string_view text) {
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '.' || c == '_'))
      return false;
  return true;
}

grundlage::Result<CallbackGrant> parse_callback_target(std::string_view target,
                                                       const CallbackExpectation& expected) {
  constexpr std::string_view path = "/auth/callback?";
  if (target.size() <= 14 || !target.starts_with(path)) return std::unexpected(invalid());
  const std::string_view query = target.substr(path.size());
  if (query.find('#') != std::string_view::npos || query.size() > max_query_bytes)
    return std::unexpected(invalid());
  std::map<std::string, std::string, std::less<>> pairs;
  // The last pair sets i to size + 1, which ends the loop. Empty pairs are skipped, so "a=1&&b=2&"
  // gives two entries.
  for (std::size_t i = 0; i <= query.size();) {
    std::size_t amp = query.find('&', i);
    if (amp == std::string_view::npos) amp = query.size();
    const std::string_view pair = query.substr(i, amp - i);
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      // Without an equals sign eq is npos, so the whole pair becomes the name and the value is
      // empty.
      std::string name = form_decode(pair.substr(0, eq));
      std::string value = eq == std::string_view::npos ? std::string() : form_decode(pair.substr(eq + 1));
      // Names are compared after decoding, so st%61te beside state is a duplicate and the whole
      // target is refused.
      if (!pairs.emplace(std::move(name), std::move(value)).second) return std::unexpected(invalid());
    }
    i = amp + 1;
  }
  auto find = [&](std::string_view name) -> const std::string* {
    auto it = pairs.find(name);
    return it == pairs.end() ? nullptr : &it->second;
  };
  // State is checked before anything else, so a request that does not belong to this sign-in
  // cannot end it with an error parameter.
  const std::string* state = find("state");
  if (!state || *state != expected.state) return std::unexpected(invalid());
  // The mere presence of error is enough, its value is not read. The different text makes
  // serve_auth_callback stop waiting.
  if (find("error")) return fail(std::string(refused_text));
  std::string client;
  if (const std::string* c = find("client_id"))
    client = *c;
  else if (expected.client_id)
    client = *expected.client_id;
  else
    return std::unexpected(invalid());
  // A client id in the callback must equal the expected one if there is one. For a new account any
  // well-formed id of up to 512 characters passes, except the name the request itself was sent
  // under.
  if (client.empty() || client.size() > 512 || client == "dynamic_agent_client" ||
      !is_client_id_text(client) || (expected.client_id && client != *expected.client_id))
    return std::unexpected(invalid());
  const std::string* code = find("code");
  if (!code || !is_plain_text(*code)) return std::unexpected(invalid());
  return CallbackGrant{std::move(client), *code};
}

grundlage::Result<CallbackGrant> serve_auth_callback(plattform::netz::Listener& listener,
                                                     const CallbackExpectation& expected,
                                                     const grundlage::CancelFlag& cancel,
                                                     const MonotonicNow& now) {
  const auto start = now();
  constexpr std::string_view scheme = "http://";
  constexpr std::string_view tail = "/auth/callback";
  std::string_view host = expected.redirect;
  if (host.starts_with(scheme)) host.remove_prefix(scheme.size());
  if (host.ends_with(tail)) host.remove_suffix(tail.size());
  for (;;) {
    if (now() - start >= callback_wait) return fail("Die Anmeldezeit ist abgelaufen. Bitte erneut anmelden.");
    if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
    // The short wait decides how soon an idle loop notices the cancel flag and the time limit; a
    // connection being read delays both.
    auto accepted = listener.accept(60ms);
    if (!accepted) {
      if (accepted.error().kind == plattform::netz::IoError::Kind::timed_out) continue;
      return fail("Lokale Rückleitung wurde unterbrochen.");
    }
    plattform::netz::Socket conn = std::move(*accepted);
    // Dropped without an answer.
    if (!peer_is_loopback(conn.fd())) continue;
    (void)conn.set_read_timeout(2s);
    (void)conn.set_write_timeout(1s);
    std::string bytes, target;
    Head head = Head::incomplete;
    char buf[8192];
    while (head == Head::incomplete) {
      // The read never asks for more than the cap leaves: with 20000 bytes held, at most 4576
      // more.
      const std::size_t room = std::min(sizeof buf, max_head_bytes - bytes.size());
      auto n = room ? conn.read_some(buf, room) : plattform::netz::IoResult<std::size_t>(0);
      // A read error, a timeout and a closed connection are treated alike: the head must be whole
      // as it stands.
      const bool at_end = !n || *n == 0;
      if (!at_end) bytes.append(buf, *n);
      head = read_head(bytes, at_end || bytes.size() >= max_head_bytes, host, target);
    }
    grundlage::Result<CallbackGrant> result =
        head == Head::complete ? parse_callback_target(target, expected) : std::unexpected(invalid());
    answer(conn, result.has_value());
    // A refusal also gets the 400 page but leaves the loop here.
    if (result || result.error().text != invalid_sign_in_text) return result;
  }
}

}  // namespace ortval::konto
