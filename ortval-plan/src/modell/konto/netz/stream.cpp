/*
 * Sends one request to the account's model and reads the streamed reply into a single text or an
 * error. Bytes pass from feed to line, which gathers data lines into an event, and from there to
 * dispatch, which parses the event and acts on its type; completed makes the final comparison. The
 * first outcome reached is kept in outcome_ and ends the reading, so later bytes cannot change it.
 * A reader serves one response: feed is called as the body arrives, then finish once at its end.
 */
#include "ortval-plan/src/modell/konto/netz/stream.hpp"

#include "Grundlage/text/utf8.hpp"
#include "ortval-plan/src/modell/konto/sitzung/sitzung.hpp"

namespace ortval::konto {
namespace {

namespace json = grundlage::json;
using grundlage::fail;
using Outcome = std::optional<grundlage::Result<std::string>>;

// An Outcome has three states: empty while reading goes on, or a result holding either the answer
// or an error. This builds the error form.
Outcome failed(std::string_view text) {
  return grundlage::Result<std::string>(fail(std::string(text)));
}

// Accepts null and returns null for a value that is no object or lacks the name, so lookups can be
// nested without checks in between. The pointer refers into the given object and lives no longer
// than it.
const json::Value* member(const json::Value* object, std::string_view name) {
  const auto* obj = object ? object->get<json::Object>() : nullptr;
  if (!obj) return nullptr;
  auto it = obj->find(name);
  return it == obj->end() ? nullptr : &it->second;
}
const std::string* text_member(const json::Value* object, std::string_view name) {
  const json::Value* v = member(object, name);
  return v ? v->get<std::string>() : nullptr;
}

bool white(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
std::string_view trim(std::string_view s) {
  while (!s.empty() && white(s.front())) s.remove_prefix(1);
  while (!s.empty() && white(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

Outcome ResponseStream::feed(std::string_view bytes) {
  if (outcome_) return outcome_;
  total_ += bytes.size();
  // The limit covers the whole body over all calls, including lines that are ignored later.
  if (total_ > max_stream_body) return outcome_ = failed("Verbindung beim Lesen der Antwort unterbrochen.");
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    if (lf == std::string_view::npos) {
      // A line may be spread over several chunks; its beginning waits here until a later chunk
      // brings the line feed.
      pending_.append(bytes);
      return std::nullopt;
    }
    Outcome out;
    if (pending_.empty()) {
      out = line(bytes.substr(0, lf + 1));
    } else {
      pending_.append(bytes.substr(0, lf + 1));
      // Moved out and then cleared, because a moved-from string has no guaranteed content and the
      // next line must start empty.
      std::string whole = std::move(pending_);
      pending_.clear();
      out = line(whole);
    }
    // The rest of the chunk is dropped once an outcome exists.
    if (out) return outcome_ = std::move(out);
    bytes.remove_prefix(lf + 1);
  }
  return std::nullopt;
}

// The body may end without a final line feed or without the blank line that closes an event, so
// both leftovers are processed here. If that yields no outcome, the stream ended without a
// completed response and counts as failed, even when text was streamed.
grundlage::Result<std::string> ResponseStream::finish() {
  if (outcome_) return *outcome_;
  if (!pending_.empty()) {
    std::string last = std::move(pending_);
    pending_.clear();
    if (auto out = line(last)) return *(outcome_ = std::move(out));
  }
  if (auto out = dispatch()) return *(outcome_ = std::move(out));
  return *(outcome_ = failed(unconfirmed_text));
}

Outcome ResponseStream::line(std::string_view text) {
  // Checked for each line, so a cancel takes effect in the middle of a chunk as well.
  if (auto c = check_cancel(cancel_); !c) return grundlage::Result<std::string>(std::unexpected(c.error()));
  // Validity is tested on whole lines because a chunk may end inside a multi-byte character.
  if (!grundlage::text::valid_utf8(text)) return failed("Verbindung beim Lesen der Antwort unterbrochen.");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  // A blank line closes the event gathered so far.
  if (text.empty()) return dispatch();
  // Other fields and comment lines are skipped; the kind of event is read from the JSON itself.
  if (!text.starts_with("data:")) return std::nullopt;
  text.remove_prefix(5);
  while (!text.empty() && white(text.front())) text.remove_prefix(1);
  // Several data lines of one event are joined with a line feed, as the event-stream format
  // requires.
  if (!data_.empty()) data_.push_back('\n');
  data_.append(text);
  if (data_.size() > max_event_data) return failed("Einzelantwort zu groß.");
  return std::nullopt;
}

Outcome ResponseStream::dispatch() {
  if (data_.empty()) return std::nullopt;
  // A completed response would already have set the outcome, so an end marker that gets this far
  // means no confirmation came.
  if (trim(data_) == "[DONE]") return failed(unconfirmed_text);
  auto event = json::parse_value(data_);
  // Cleared before any of the returns below, so that the next event does not get appended to this
  // one.
  data_.clear();
  if (!event) return failed("Unverständliche ChatGPT-Antwort.");
  const std::string* type = text_member(&*event, "type");
  // Events without a type, and at the end of this method those of an unhandled type, are passed
  // over without ending the stream.
  if (!type) return std::nullopt;
  if (*type == "response.output_text.delta") {
    const std::string* delta = text_member(&*event, "delta");
    if (!delta) return failed("Textteil fehlt.");
    streamed_ += *delta;
    if (streamed_.size() > max_answer_text)
      return failed("Zeichenauftrag zu umfangreich. Bitte in Schritte teilen.");
    return std::nullopt;
  }
  if (*type == "response.refusal.delta") return failed("Der Auftrag wurde abgelehnt.");
  if (*type == "error" || *type == "response.failed" || *type == "response.incomplete") {
    // The code is looked up inside the response's error first and at the top level of the event
    // second. A code such as "rate_limit_exceeded" contains "limit" and gets the same message as
    // HTTP status 429.
    const std::string* code = text_member(member(member(&*event, "response"), "error"), "code");
    if (!code) code = text_member(&*event, "code");
    if (code && (code->find("limit") != std::string::npos || code->find("quota") != std::string::npos))
      return failed(*account_status_message(429));
    return failed(unconfirmed_text);
  }
  if (*type == "response.completed") return completed(*event);
  return std::nullopt;
}

Outcome ResponseStream::completed(const json::Value& event) {
  const json::Value* response = member(&event, "response");
  const std::string* status = text_member(response, "status");
  // The event's type alone is not enough: the response inside it must also state that it is
  // completed.
  if (!status || *status != "completed") return failed(unconfirmed_text);
  std::string confirmed;
  if (const json::Value* output = member(response, "output"); output && output->get<json::Array>()) {
    for (const json::Value& item : *output->get<json::Array>()) {
      const std::string* item_type = text_member(&item, "type");
      // Only message items carry answer text. Their text parts are joined in order of appearance,
      // across items as well.
      if (!item_type || *item_type != "message") continue;
      const json::Value* content = member(&item, "content");
      if (!content || !content->get<json::Array>()) return failed("Unvollständige Modellantwort.");
      for (const json::Value& part : *content->get<json::Array>()) {
        const std::string* part_type = text_member(&part, "type");
        if (!part_type) continue;
        if (*part_type == "refusal") return failed("ChatGPT hat diesen Auftrag abgelehnt.");
        if (*part_type == "output_text") {
          const std::string* text = text_member(&part, "text");
          if (!text) return failed("Text fehlt.");
          confirmed += *text;
        }
      }
    }
  }
  // Streamed and final text must not contradict each other. If the final response carries no text,
  // the streamed text stands; if nothing was streamed, the final text does; if both exist they
  // must be equal, so "AB" streamed against "ABC" confirmed fails.
  std::string answer;
  if (confirmed.empty())
    answer = streamed_;
  else if (streamed_.empty() || streamed_ == confirmed)
    answer = confirmed;
  else
    return failed("Die bestätigte Antwort stimmt nicht mit dem Verlauf überein.");
  // Trimming serves only the test for a blank answer; the text itself is returned with its white
  // space.
  if (trim(answer).empty() || answer.size() > max_answer_text) return failed(unconfirmed_text);
  if (auto c = check_cancel(cancel_); !c) return grundlage::Result<std::string>(std::unexpected(c.error()));
  return grundlage::Result<std::string>(std::move(answer));
}

namespace {

// Shared by text and image orders, which differ only in the content parts. Streaming has to stay
// switched on, since the reply is read as an event stream.
json::Value request_with_parts(std::string_view model, std::string_view instructions, json::Array content) {
  json::Object message{{"content", std::move(content)}, {"role", "user"}};
  return json::Value(json::Object{{"input", json::Array{json::Value(std::move(message))}},
                                  {"instructions", instructions},
                                  {"model", model},
                                  {"store", false},
                                  {"stream", true}});
}

json::Value text_part(std::string_view order) {
  return json::Value(json::Object{{"text", order}, {"type", "input_text"}});
}

}  // namespace

json::Value build_response_request(std::string_view model, std::string_view instructions,
                                   std::string_view order) {
  return request_with_parts(model, instructions, json::Array{text_part(order)});
}

grundlage::Result<std::string> stream_account_response(const std::string& access_token,
                                                       const json::Value& body,
                                                       const grundlage::CancelFlag& cancel) {
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  ResponseStream reader(cancel);
  std::string text = json::write(body);
  std::string auth = "Authorization: Bearer " + access_token;
  auto answer =
      new_account_agent(320).post_streamed(account_endpoints().api_base + "/responses",
                                           "application/json; charset=utf-8",
                                           text,
                                           {auth, "Accept: text/event-stream"},
                                           [&](std::string_view bytes) { return !reader.feed(bytes); });
  // Placed ahead of the returns below, so each of them passes through it.
  wipe(auth);
  if (!answer) return fail(std::string(unreachable_text));
  // The HTTP status is judged before the reader's outcome, so the body of an error reply does not
  // decide which message is shown.
  if (auto m = account_status_message(answer->status)) return fail(*m);
  if (answer->read_failed) {
    // An outcome reached before the break stands; otherwise the stream broke off.
    if (auto out = reader.feed({}); out) return *out;
    return fail("Verbindung beim Lesen der Antwort unterbrochen.");
  }
  return reader.finish();
}

grundlage::Result<std::string> send_text_request(const std::string& access_token, std::string_view model,
                                                 std::string_view instructions, std::string_view order,
                                                 const grundlage::CancelFlag& cancel) {
  return stream_account_response(access_token, build_response_request(model, instructions, order), cancel);
}

grundlage::Result<std::string> send_image_request(const std::string& access_token, std::string_view model,
                                                  std::string_view instructions, std::string_view order,
                                                  std::string_view png, const grundlage::CancelFlag& cancel) {
  // Checked here as well as in stream_account_response, to spare a cancelled order the encoding of
  // the image.
  if (auto c = check_cancel(cancel); !c) return std::unexpected(c.error());
  json::Value image(json::Object{{"detail", "auto"},
                                 {"image_url", "data:image/png;base64," + base64_encode(png)},
                                 {"type", "input_image"}});
  return stream_account_response(
      access_token,
      request_with_parts(model, instructions, json::Array{text_part(order), std::move(image)}),
      cancel);
}

std::string base64_encode(std::string_view bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8. The
  // integer division has to come first.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    // The cast matters where char is signed: a byte from 0x80 up would otherwise turn negative and
    // set bits outside its place.
    std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    // Missing bytes are zero in v and marked by padding. The single byte "M" (0x4D) splits into 19
    // and 16, giving "TQ==".
    out.push_back(n > 1 ? alphabet[(v >> 6) & 63] : '=');
    out.push_back(n > 2 ? alphabet[v & 63] : '=');
  }
  return out;
}

}  // namespace ortval::konto
