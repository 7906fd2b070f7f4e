/*
 * Runs the local chat client against a one-shot server on a loopback port that sends back prepared
 * bytes, so malformed, oversized and stalled HTTP answers can be tested exactly as they appear on
 * the wire. Each exchange starts a server on its own thread, sends one request with a deadline and
 * compares the parsed JSON or the full error text. The server's destructor joins that thread, so a
 * test does not end before its server has finished. Further tests pin the request text and how the
 * client behaves when time runs out or nobody listens.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Plattform/netz/netz.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"

namespace {

using namespace ortval::lokal;
using namespace std::chrono_literals;
namespace json = grundlage::json;
using Clock = std::chrono::steady_clock;

// Serves one connection with fixed bytes, after reading the request; optionally stays silent afterwards.
class RawServer {
 public:
  // Port 0 lets the system pick a free one, which port() then reports. The listener is open before
  // the thread starts, so a client may connect as soon as the constructor returns.
  explicit RawServer(std::string answer, bool stall = false) {
    listener_ = *plattform::netz::Listener::open(0);
    thread_ = std::thread([this, answer = std::move(answer), stall] {
      // The time limit lets the thread end even if no client connects; otherwise the join in the
      // destructor would wait forever.
      auto peer = listener_.accept(5s);
      if (!peer) return;
      (void)peer->set_read_timeout(2s);
      char buf[4096];
      // Reads to the blank line that ends the request head, or until the client closes or the read
      // fails. Answering only afterwards keeps the order of a real server.
      while (request.find("\r\n\r\n") == std::string::npos) {
        auto n = peer->read_some(buf, sizeof buf);
        if (!n || *n == 0) break;
        request.append(buf, *n);
      }
      (void)peer->write_all(answer);
      // Keeps the connection open without sending more. Otherwise the peer goes out of scope right
      // after the answer and the connection closes, which also marks the end of a body sent
      // without a length.
      if (stall) std::this_thread::sleep_for(800ms);
    });
  }
  ~RawServer() { thread_.join(); }
  std::uint16_t port() const { return listener_.port(); }
  std::string request;

 private:
  plattform::netz::Listener listener_;
  std::thread thread_;
};

grundlage::Result<json::Value> exchange(const std::string& answer) {
  RawServer server(answer);
  return post_local_chat(server.port(), std::nullopt, Clock::now() + 5s);
}

// Only the status line: each case adds its own header lines and the blank line that ends the head.
const std::string ok_head = "HTTP/1.1 200 OK\r\n";

TEST(LocalChat, AnswerTable) {
  // With the two braces around it the body is exactly 1,048,576 bytes, the largest size accepted.
  const std::string mib(1048576 - 2, ' ');
  // An empty message means the answer must be accepted. Chunk size 1a is 26, the length of the
  // JSON after it; 100001 is hexadecimal for 1,048,577, one byte over the limit, and is refused
  // from the size line alone. Any status but 200 is an error, even 204, and an overlong one is cut
  // to eight digits in the message.
  const std::pair<std::string, std::string> cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}", ""},
      {ok_head +
           "Transfer-Encoding: Chunked\r\n\r\n1a;name=value\r\n{\"a\":\"xxxxxxxxxxxxxxxxxx\"}\r\n0\r\n\r\n",
       ""},
      {ok_head + "Content-Length: 1048576\r\n\r\n{" + mib + "}", ""},
      {ok_head + "\r\n[1, 2]  ", ""},
      {"HTTP/2 200\r\n\r\n{}", "Am gewählten Port antwortet kein HTTP-Modellserver."},
      {"HTTP/1.1\r\n\r\n", "Ungültiger HTTP-Status."},
      {"HTTP/1.1 404 Not Found\r\n\r\n", "Lokaler Modellserver meldet HTTP 404. Prüfe Modellname und Port."},
      {"HTTP/1.1 204 No Content\r\n\r\n", "Lokaler Modellserver meldet HTTP 204. Prüfe Modellname und Port."},
      {"HTTP/1.1 302 Found\r\nLocation: http://x/\r\n\r\n",
       "Der lokale Dienst verlangt eine Weiterleitung. Sie wurde blockiert."},
      {"HTTP/1.1 500123456789 x\r\n\r\n",
       "Lokaler Modellserver meldet HTTP 50012345. Prüfe Modellname und Port."},
      {ok_head + "Content-Length: 2\n\r\n{}", "Unvollständige oder überlange HTTP-Zeile."},
      {ok_head + "X: " + std::string(9000, 'a') + "\r\n\r\n{}", "Unvollständige oder überlange HTTP-Zeile."},
      {ok_head + "Content-Type application/json\r\n\r\n{}", "Ungültige HTTP-Kopfzeile."},
      {ok_head + "X: \xff\r\n\r\n{}", "Ungültige HTTP-Zeile."},
      {ok_head + "Transfer-Encoding: gzip, chunked\r\n\r\n", "Mehrdeutige oder unbekannte HTTP-Kodierung."},
      {ok_head + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}",
       "Mehrdeutige oder unbekannte HTTP-Kodierung."},
      {ok_head + "Transfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n{}",
       "Mehrdeutige oder unbekannte HTTP-Kodierung."},
      {ok_head + "Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}",
       "Mehrdeutige oder unbekannte HTTP-Kodierung."},
      {ok_head + "Content-Length: -2\r\n\r\n{}", "Ungültige HTTP-Länge."},
      {ok_head + "Content-Encoding: gzip\r\n\r\n{}", "Komprimierte Antworten werden nicht unterstützt."},
      {ok_head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "Ungültige HTTP-Blocklänge."},
      {ok_head + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}x\r\n0\r\n\r\n", "Ungültiges HTTP-Blockende."},
      {ok_head + "Transfer-Encoding: chunked\r\n\r\n100001\r\n", "Die Modellantwort überschreitet 1 MiB."},
      {ok_head + "Content-Length: 1048577\r\n\r\n", "Die Modellantwort überschreitet 1 MiB."},
      {ok_head + "\r\n" + std::string(1048577, ' '), "Die Modellantwort überschreitet 1 MiB."},
  };
  for (const auto& [answer, message] : cases) {
    auto r = exchange(answer);
    if (message.empty()) {
      // Only the first 80 bytes go into the log, as some answers are over 1 MiB long.
      EXPECT_TRUE(r.has_value()) << answer.substr(0, 80) << " → " << (r ? "" : r.error().text);
    } else {
      ASSERT_FALSE(r.has_value()) << answer.substr(0, 80);
      EXPECT_EQ(r.error().text, message) << answer.substr(0, 80);
    }
  }
}

TEST(LocalChat, FortyHeaderLinesOfAThousandBytesExceedTheHeadBudget) {
  std::string answer = ok_head;
  // Each line has just under 1,000 bytes, far less than the 9,000-byte value refused in the table,
  // so it is the sum of about 39,900 bytes that breaks the limit.
  for (int i = 0; i < 40; ++i) answer += "X-" + std::to_string(i) + ": " + std::string(990, 'a') + "\r\n";
  EXPECT_EQ(exchange(answer + "\r\n{}").error().text, "Unvollständige oder überlange HTTP-Zeile.");
}

TEST(LocalChat, EmptyBodyAndTrailingTextAreNoJson) {
  auto empty = exchange(ok_head + "Content-Length: 0\r\n\r\n");
  ASSERT_FALSE(empty.has_value());
  EXPECT_TRUE(empty.error().text.starts_with("Der lokale Modellserver liefert kein gültiges JSON. "));
  // Longer than the fixed sentence, so the parser's own reason must follow it.
  EXPECT_GT(empty.error().text.size(),
            std::string("Der lokale Modellserver liefert kein gültiges JSON. ").size());
  EXPECT_FALSE(exchange(ok_head + "\r\n{} x").has_value());
  // A cut Content-Length body is a read error, never a partial answer.
  auto cut = exchange(ok_head + "Content-Length: 10\r\n\r\n{}");
  EXPECT_TRUE(cut.error().text.starts_with("Verbindung zum lokalen Modell fehlgeschlagen. "));
}

TEST(LocalChat, RequestIsWrittenInOnePieceWithSortedCompactBody) {
  RawServer server(ok_head + "Content-Length: 2\r\n\r\n{}");
  // The keys are given out of order on purpose; the expected payload has them sorted and without
  // spaces.
  json::Value body(json::Object{{"stream", false}, {"model", "m"}, {"max_tokens", 4096}});
  ASSERT_TRUE(post_local_chat(server.port(), body, Clock::now() + 5s).has_value());
  const std::string payload = "{\"max_tokens\":4096,\"model\":\"m\",\"stream\":false}";
  EXPECT_EQ(local_request_text(server.port(), body),
            "POST /v1/chat/completions HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                "\r\nConnection: close\r\nAccept: application/json\r\nAccept-Encoding: identity\r\n"
                "Content-Type: application/json\r\nContent-Length: " +
                std::to_string(payload.size()) + "\r\n\r\n" + payload);
  // Without a body the request becomes a GET for the model list, still with an explicit length of
  // 0.
  EXPECT_TRUE(
      local_request_text(1, std::nullopt).starts_with("GET /v1/models HTTP/1.1\r\nHost: 127.0.0.1:1\r\n"));
  EXPECT_TRUE(local_request_text(1, std::nullopt).ends_with("Content-Length: 0\r\n\r\n"));
}

TEST(LocalChat, DeadlineAndConnectionFailures) {
  const std::string slow = "Das lokale Modell antwortet zu langsam. Bitte erneut versuchen.";
  // The deadline has already passed, so the answer is the timeout text and not a connection error,
  // whatever the state of the port.
  EXPECT_EQ(post_local_chat(9, std::nullopt, Clock::now() - 1s).error().text, slow);
  auto port = *plattform::netz::free_loopback_port();
  EXPECT_EQ(post_local_chat(port, std::nullopt, Clock::now() + 2s).error().text,
            "Kein lokaler Modelldienst am gewählten Port. Prüfe Modellserver und Port.");
  // Sends the status line but no blank line, so the client is left waiting inside the head.
  RawServer stalled(ok_head, true);
  auto start = Clock::now();
  EXPECT_EQ(post_local_chat(stalled.port(), std::nullopt, start + 300ms).error().text, slow);
  // Below the 800 ms for which the server holds the connection, so it was the client's own 300 ms
  // deadline that ended the call, not the server closing.
  EXPECT_LT(Clock::now() - start, 700ms);
}

}  // namespace
