/*
 * Sends one HTTP/1.1 request to a model server on the loopback address and turns its answer into a
 * JSON value or a German error text. post_local_chat connects, writes the text from
 * local_request_text and hands read_local_answer a read function bound to the socket and the
 * caller's deadline. The parser pulls bytes through a buffering Reader: status line, header lines,
 * then a body in one of three framings, with byte budgets passed by reference from line to line.
 * The small lookup functions at the end return pointers into the parsed answer, so that answer
 * must outlive what they return.
 */
#include "ortval-plan/src/modell/lokal/chat.hpp"

#include <algorithm>
#include <vector>

#include "Grundlage/text/utf8.hpp"

namespace ortval::lokal {
namespace {

using grundlage::fail;
using grundlage::Result;
using plattform::netz::IoError;
namespace json = grundlage::json;

constexpr const char* slow_text = "Das lokale Modell antwortet zu langsam. Bitte erneut versuchen.";
constexpr const char* size_text = "Die Modellantwort überschreitet 1 MiB.";
constexpr const char* line_text = "Unvollständige oder überlange HTTP-Zeile.";

// Buffered reading of the answer, 8192 bytes at a time.
class Reader {
 public:
  // Keeps a reference, so the read function must outlive the Reader.
  explicit Reader(const ReadBytes& read) : read_(read) {}

  // The next byte, nothing at the end of the stream.
  Result<std::optional<char>> next() {
    // The buffer is refilled once it is used up; a fill that succeeds but leaves len_ at 0 is how
    // the end of the stream shows.
    if (pos_ == len_) {
      if (auto ok = fill(); !ok) return std::unexpected(ok.error());
      if (len_ == 0) return std::optional<char>{};
    }
    return std::optional<char>{buf_[pos_++]};
  }

  // Exactly n bytes appended to out; an early end is a read error.
  Result<void> exact(std::string& out, std::size_t n) {
    // With n at 0 nothing is read, so an empty body never waits for the stream.
    while (n > 0) {
      if (pos_ == len_) {
        if (auto ok = fill(); !ok) return ok;
        if (len_ == 0)
          return fail(describe_local_io_error({IoError::Kind::closed, "Verbindung vorzeitig beendet"}));
      }
      std::size_t take = std::min(n, len_ - pos_);
      out.append(buf_ + pos_, take);
      pos_ += take;
      n -= take;
    }
    return {};
  }

  // Up to the end of the stream, at most limit bytes; true when more followed.
  Result<bool> rest(std::string& out, std::size_t limit) {
    // Reaching the limit already returns true, without looking for a further byte; a caller that
    // needs to detect excess passes a limit one above what it accepts.
    for (;;) {
      if (pos_ == len_) {
        if (auto ok = fill(); !ok) return std::unexpected(ok.error());
        if (len_ == 0) return false;
      }
      std::size_t take = std::min(limit - out.size(), len_ - pos_);
      out.append(buf_ + pos_, take);
      pos_ += take;
      if (out.size() >= limit) return true;
    }
  }

 private:
  // Discards the buffer, so it may be called only when pos_ equals len_. Resetting both first
  // leaves the buffer empty if the read fails.
  Result<void> fill() {
    pos_ = len_ = 0;
    auto n = read_(buf_, sizeof buf_);
    if (!n) return fail(describe_local_io_error(n.error()));
    len_ = *n;
    return {};
  }

  const ReadBytes& read_;
  char buf_[8192];
  std::size_t pos_ = 0, len_ = 0;
};

// Reads one line ending in CR LF and returns it without them. The budget is shared by successive
// lines and shrinks by the full length including the two end bytes: an empty line costs 2, "5\r\n"
// costs 3. A line that has reached the limit without its line feed is refused, which also bounds
// the memory used.
Result<std::string> read_answer_line(Reader& r, std::size_t& budget) {
  const std::size_t limit = std::min(budget, max_answer_line);
  std::string line;
  for (;;) {
    if (line.size() >= limit) return fail(line_text);
    auto c = r.next();
    if (!c) return std::unexpected(c.error());
    if (!*c) return fail(line_text);
    line.push_back(**c);
    if (**c == '\n') break;
  }
  // A bare line feed is refused. The size test comes first because a line of just "\n" has no byte
  // before it to look at.
  if (line.size() < 2 || line[line.size() - 2] != '\r') return fail(line_text);
  budget -= line.size();
  line.resize(line.size() - 2);
  if (!grundlage::text::valid_utf8(line)) return fail("Ungültige HTTP-Zeile.");
  return line;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::vector<std::string_view> tokens(std::string_view s) {
  std::vector<std::string_view> out;
  const char* ws = " \t\r\n\f\v";
  std::size_t i = s.find_first_not_of(ws);
  while (i != std::string_view::npos) {
    std::size_t e = s.find_first_of(ws, i);
    out.push_back(s.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
    i = e == std::string_view::npos ? e : s.find_first_not_of(ws, e);
  }
  return out;
}

// Accepts exactly status 200: "HTTP/1.1 200 OK" splits into three tokens and passes on the second,
// while 204 is reported as an error and any code starting with 3 as a blocked redirect.
Result<void> check_status(std::string_view line) {
  auto t = tokens(line);
  if (t.empty() || (t[0] != "HTTP/1.0" && t[0] != "HTTP/1.1"))
    return fail("Am gewählten Port antwortet kein HTTP-Modellserver.");
  if (t.size() < 2) return fail("Ungültiger HTTP-Status.");
  if (t[1] == "200") return {};
  if (t[1].front() == '3') return fail("Der lokale Dienst verlangt eine Weiterleitung. Sie wurde blockiert.");
  // The code comes from the server, so at most 8 code points of it enter the message.
  return fail("Lokaler Modellserver meldet HTTP " +
              std::string(grundlage::text::prefix_code_points(t[1], 8)) + ". Prüfe Modellname und Port.");
}

// Digits only: an empty text, a sign or an inner space gives nothing. "1A" in base 16 gives 1 * 16
// + 10 = 26. Numbers too large saturate instead of wrapping, so a caller's size comparison still
// refuses them.
std::optional<std::uint64_t> parse_unsigned(std::string_view s, int base) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  const bool long_decimal = base == 10 && s.size() > 18;
  for (char c : s) {
    int d = c >= '0' && c <= '9'                 ? c - '0'
            : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
            : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
    if (d < 0) return std::nullopt;
    // Below 2^56 one more step in base 16 still fits 64 bits. Once saturated, v keeps its top bits
    // set and stays there. Decimals of 19 or more characters saturate from the first digit,
    // leading zeros included.
    if (long_decimal || v >> 56) {
      v = UINT64_MAX;  // beyond every limit; only the digits are still checked
      continue;
    }
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  return v;
}

}  // namespace

std::string describe_local_io_error(const IoError& error) {
  switch (error.kind) {
    case IoError::Kind::refused:
      return "Kein lokaler Modelldienst am gewählten Port. Prüfe Modellserver und Port.";
    case IoError::Kind::timed_out:
      return slow_text;
    default:
      return "Verbindung zum lokalen Modell fehlgeschlagen. " + error.text;
  }
}

// Without a body this is the GET for the model list, with Content-Length 0. "Connection: close"
// asks the server to end the stream after the answer, which the body framing without a length
// relies on; "identity" matches the refusal of compressed answers in read_local_answer.
std::string local_request_text(std::uint16_t port, const std::optional<json::Value>& body) {
  std::string payload = body ? json::write(*body) : std::string();
  std::string text = body ? "POST /v1/chat/completions HTTP/1.1\r\n" : "GET /v1/models HTTP/1.1\r\n";
  text += "Host: 127.0.0.1:" + std::to_string(port) +
          "\r\nConnection: close\r\nAccept: application/json\r\nAccept-Encoding: identity\r\n"
          "Content-Type: application/json\r\nContent-Length: " +
          std::to_string(payload.size()) + "\r\n\r\n";
  text += payload;
  return text;
}

Result<json::Value> read_local_answer(const ReadBytes& read) {
  Reader r(read);
  // One budget covers the status line and all header lines together.
  std::size_t head = max_answer_head;
  auto status = read_answer_line(r, head);
  if (!status) return std::unexpected(status.error());
  if (auto ok = check_status(*status); !ok) return std::unexpected(ok.error());
  bool chunked = false;
  std::optional<std::uint64_t> length;
  for (;;) {
    auto line = read_answer_line(r, head);
    if (!line) return std::unexpected(line.error());
    if (line->empty()) break;
    std::size_t colon = line->find(':');
    if (colon == std::string::npos) return fail("Ungültige HTTP-Kopfzeile.");
    const std::string name = lower(std::string_view(*line).substr(0, colon));
    const std::string_view value = trim(std::string_view(*line).substr(colon + 1));
    if (name == "transfer-encoding") {
      // A second framing header is refused in either order, even a repeated equal one, so the
      // body's end is never open to two readings. A list such as "gzip, chunked" fails too.
      if (lower(value) != "chunked" || length || chunked)
        return fail("Mehrdeutige oder unbekannte HTTP-Kodierung.");
      chunked = true;
    } else if (name == "content-length") {
      if (length || chunked) return fail("Mehrdeutige oder unbekannte HTTP-Kodierung.");
      length = parse_unsigned(value, 10);
      if (!length) return fail("Ungültige HTTP-Länge.");
    } else if (name == "content-encoding") {
      if (lower(value) != "identity") return fail("Komprimierte Antworten werden nicht unterstützt.");
    }
  }
  std::string body;
  if (chunked) {
    // Size lines, block ends and trailers draw on their own budget, since the body limit does not
    // count them; a 5-byte block costs 3 + 2 bytes here.
    std::size_t framing = max_chunk_framing;
    for (;;) {
      auto line = read_answer_line(r, framing);
      if (!line) return std::unexpected(line.error());
      // Anything after a semicolon is an extension and ignored: "1A;x=1" gives 26.
      std::string_view size_text_part = std::string_view(*line).substr(0, line->find(';'));
      auto size = parse_unsigned(trim(size_text_part), 16);
      if (!size) return fail("Ungültige HTTP-Blocklänge.");
      if (*size == 0) {
        for (;;) {
          auto trailer = read_answer_line(r, framing);
          if (!trailer) return std::unexpected(trailer.error());
          if (trailer->empty()) break;
        }
        break;
      }
      // Compared by subtraction because adding a saturated size would wrap. The body never exceeds
      // the limit, so the difference cannot go below zero.
      if (*size > max_answer_body - body.size()) return fail(size_text);
      if (auto ok = r.exact(body, static_cast<std::size_t>(*size)); !ok) return std::unexpected(ok.error());
      // The block's data must be followed directly by an empty line; anything else means the
      // announced size did not match.
      auto end = read_answer_line(r, framing);
      if (!end) return std::unexpected(end.error());
      if (!end->empty()) return fail("Ungültiges HTTP-Blockende.");
    }
  } else if (length) {
    // Checked before the reserve, so an announced length cannot cause a huge allocation.
    if (*length > max_answer_body) return fail(size_text);
    body.reserve(static_cast<std::size_t>(*length));
    if (auto ok = r.exact(body, static_cast<std::size_t>(*length)); !ok) return std::unexpected(ok.error());
  } else {
    // Without a length the body runs to the end of the stream. Reading one byte past the limit
    // separates a body of exactly the allowed size from one too long.
    auto more = r.rest(body, max_answer_body + 1);
    if (!more) return std::unexpected(more.error());
    if (body.size() > max_answer_body) return fail(size_text);
  }
  auto value = json::parse_value(body);
  if (!value) return fail("Der lokale Modellserver liefert kein gültiges JSON. " + value.error().text);
  return value;
}

Result<json::Value> post_local_chat(std::uint16_t port, const std::optional<json::Value>& body,
                                    std::chrono::steady_clock::time_point deadline) {
  using std::chrono::steady_clock;
  // Clamped at zero, so a passed deadline never becomes a negative timeout.
  auto remaining = [&] { return std::max(deadline - steady_clock::now(), steady_clock::duration::zero()); };
  if (remaining() == steady_clock::duration::zero()) return fail(slow_text);
  auto socket = plattform::netz::connect_loopback(port, remaining());
  if (!socket) return fail(describe_local_io_error(socket.error()));
  if (auto ok = socket->set_write_timeout(std::chrono::seconds(8)); !ok)
    return fail(describe_local_io_error(ok.error()));
  if (auto ok = socket->write_all(local_request_text(port, body)); !ok)
    return fail(describe_local_io_error(ok.error()));
  // The time left is worked out anew before every read, so a server that sends a few bytes at a
  // time cannot stretch the answer past the deadline. The write timeout above is a fixed 8
  // seconds, independent of it.
  ReadBytes read = [&](char* data, std::size_t size) -> plattform::netz::IoResult<std::size_t> {
    auto left = remaining();
    if (left == steady_clock::duration::zero()) return std::unexpected(IoError{IoError::Kind::timed_out, {}});
    if (auto ok = socket->set_read_timeout(left); !ok) return std::unexpected(ok.error());
    return socket->read_some(data, size);
  };
  return read_local_answer(read);
}

// Accepts null and gives null for a value that is no object or lacks the key, so lookups can be
// nested without checks in between.
const json::Value* json_member(const json::Value* v, std::string_view key) {
  const json::Object* o = v ? v->get<json::Object>() : nullptr;
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

const json::Value* first_choice(const json::Value& answer) {
  const json::Value* choices = json_member(&answer, "choices");
  const json::Array* list = choices ? choices->get<json::Array>() : nullptr;
  return list && !list->empty() ? &list->front() : nullptr;
}

const std::string* answer_content(const json::Value& answer) {
  const json::Value* content = json_member(json_member(first_choice(answer), "message"), "content");
  return content ? content->get<std::string>() : nullptr;
}

// An error means the request failed; an empty optional means the server answered but its first
// entry has no text id, or there is no entry. The id is copied out because the parsed list ends
// with this call.
Result<std::optional<std::string>> first_listed_model(std::uint16_t port,
                                                      std::chrono::steady_clock::time_point deadline) {
  auto list = post_local_chat(port, std::nullopt, deadline);
  if (!list) return std::unexpected(list.error());
  const json::Value* data = json_member(&*list, "data");
  const json::Array* entries = data ? data->get<json::Array>() : nullptr;
  const json::Value* id = entries && !entries->empty() ? json_member(&entries->front(), "id") : nullptr;
  if (!id || !id->get<std::string>()) return std::optional<std::string>{};
  return std::optional<std::string>{*id->get<std::string>()};
}

}  // namespace ortval::lokal
