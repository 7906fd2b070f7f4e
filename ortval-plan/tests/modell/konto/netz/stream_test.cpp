// The account answer stream: recorded event streams and what each yields, fed whole and byte by byte, and
// the request bodies.
#include <gtest/gtest.h>

#include <string>

#include "Grundlage/json/value.hpp"
#include "ortval-plan/src/modell/konto/netz/stream.hpp"

namespace {

using namespace ortval::konto;
namespace json = grundlage::json;

std::string delta(const std::string& text) {
  return "event: response.output_text.delta\ndata: {\"type\":\"response.output_text.delta\",\"delta\":\"" +
         text + "\"}\n\n";
}
std::string completed(const std::string& text, const std::string& status = "completed") {
  const std::string content = text.empty() ? "[]" : R"([{"type":"output_text","text":")" + text + "\"}]";
  return R"(data: {"type":"response.completed","response":{"status":")" + status +
         R"(","output":[{"type":"reasoning"},{"type":"message","content":)" + content + "}]}}\n\n";
}

std::string read_all(const std::string& body, bool bytewise) {
  ResponseStream reader;
  if (bytewise) {
    for (char c : body)
      if (auto r = reader.feed(std::string_view(&c, 1))) return *r ? **r : r->error().text;
  } else if (auto r = reader.feed(body)) {
    return *r ? **r : r->error().text;
  }
  auto out = reader.finish();
  return out ? *out : out.error().text;
}

TEST(AccountStream, RecordedStreams) {
  const std::string unconfirmed(unconfirmed_text);
  const std::string big(max_answer_text, 'x');
  struct Row {
    const char* name;
    std::string body;
    std::string expected;
  } rows[] = {
      {"deltas and the same confirmed text", delta("Hal") + delta("lo") + completed("Hallo"), "Hallo"},
      {"confirmed text only", completed(" Hallo "), " Hallo "},
      {"deltas only", delta("Hallo") + completed(""), "Hallo"},
      {"one character differs",
       delta("Hallo") + completed("Hallo!"),
       "Die bestätigte Antwort stimmt nicht mit dem Verlauf überein."},
      {"event over two data lines, CR LF, no blank after the colon",
       "data:{\"type\":\"response.output_text.delta\",\r\ndata:     \"delta\":\"A\"}\r\n\r\n" +
           completed("A"),
       "A"},
      {"misleading event name", "event: response.completed\n" + delta("B") + completed("B"), "B"},
      {"comments and ids ignored", ": ping\nid: 4\nretry: 10\n" + completed("C"), "C"},
      {"final event without a blank line",
       delta("D") + completed("D").substr(0, completed("D").size() - 2),
       "D"},
      {"done before completion", delta("E") + "data: [DONE]\n\n", unconfirmed},
      {"end before completion", delta("E"), unconfirmed},
      {"failed with a limit code",
       R"(data: {"type":"response.failed","response":{"error":{"code":"usage_limit"}}})"
       "\n\n",
       "Nutzungslimit erreicht. In ChatGPT die Nutzung prüfen oder lokal weiterarbeiten."},
      {"error with a quota code",
       R"(data: {"type":"error","code":"insufficient_quota"})"
       "\n\n",
       "Nutzungslimit erreicht. In ChatGPT die Nutzung prüfen oder lokal weiterarbeiten."},
      {"failed with another code",
       R"(data: {"type":"response.failed","code":"server_error"})"
       "\n\n",
       unconfirmed},
      {"incomplete without a code",
       R"(data: {"type":"response.incomplete"})"
       "\n\n",
       unconfirmed},
      {"status not completed", completed("F", "in_progress"), unconfirmed},
      {"white space only", completed(" \\t "), unconfirmed},
      {"answer of the full size", completed(big), big},
      {"answer one byte too long", completed(big + "x"), unconfirmed},
      {"streamed text too long",
       delta(big) + delta("x"),
       "Zeichenauftrag zu umfangreich. Bitte in Schritte teilen."},
      {"refusal delta",
       R"(data: {"type":"response.refusal.delta","delta":"nein"})"
       "\n\n",
       "Der Auftrag wurde abgelehnt."},
      {"refusal part",
       R"(data: {"type":"response.completed","response":{"status":"completed","output":[{"type":"message","content":[{"type":"refusal"}]}]}})"
       "\n\n",
       "ChatGPT hat diesen Auftrag abgelehnt."},
      {"message without content",
       R"(data: {"type":"response.completed","response":{"status":"completed","output":[{"type":"message"}]}})"
       "\n\n",
       "Unvollständige Modellantwort."},
      {"text part without text",
       R"(data: {"type":"response.completed","response":{"status":"completed","output":[{"type":"message","content":[{"type":"output_text"}]}]}})"
       "\n\n",
       "Text fehlt."},
      {"delta without text",
       R"(data: {"type":"response.output_text.delta","delta":5})"
       "\n\n",
       "Textteil fehlt."},
      {"data not JSON", "data: {nicht json}\n\n", "Unverständliche ChatGPT-Antwort."},
      {"invalid UTF-8", "data: \xff\n\n", "Verbindung beim Lesen der Antwort unterbrochen."},
      {"event data too large",
       "data: " + std::string(max_event_data + 1, 'x') + "\n\n",
       "Einzelantwort zu groß."},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(read_all(row.body, false), row.expected) << row.name;
    if (row.body.size() < 4096) {
      EXPECT_EQ(read_all(row.body, true), row.expected) << row.name << " (bytewise)";
    }
  }
}

TEST(AccountStream, BodyCapAndCancel) {
  ResponseStream capped;
  const std::string comment = ": " + std::string(1 << 20, 'c') + "\n";
  std::optional<grundlage::Result<std::string>> out;
  for (int i = 0; i < 9 && !out; ++i) out = capped.feed(comment);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->error().text, "Verbindung beim Lesen der Antwort unterbrochen.");

  auto cancel = grundlage::new_cancel_flag();
  ResponseStream reader(cancel);
  EXPECT_FALSE(reader.feed(delta("A")).has_value());
  cancel->cancel();
  auto stopped = reader.feed(completed("A"));
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(stopped->error().text, "Vorgang abgebrochen.");
  EXPECT_EQ(stream_account_response("t", json::Value(json::Object{}), cancel).error().text,
            "Vorgang abgebrochen.");
}

TEST(AccountStream, RequestBodies) {
  EXPECT_EQ(json::write(build_response_request("gpt-x", "Regeln", "Auftrag")),
            R"({"input":[{"content":[{"text":"Auftrag","type":"input_text"}],"role":"user"}],)"
            R"("instructions":"Regeln","model":"gpt-x","store":false,"stream":true})");
  EXPECT_EQ(base64_encode("ab"), "YWI=");
  EXPECT_EQ(base64_encode("abc?"), "YWJjPw==");
}

}  // namespace
