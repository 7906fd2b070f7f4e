// The assistant's hot paths beside plain counterparts on the same input:
// - the local chat client against the model-server stand-in, 4 KiB answers, beside libcurl on the same
//   server in the same run;
// - the account stream's event reading of a 256,000-byte answer beside a plain line split of its bytes;
// - the proposal check of 128 operations on a 20,000-item storey beside the plain apply of the same list.
// ORTVAL_BENCH_SMOKE=1 shrinks the request count.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/large_storey.hpp"
#include "bench/support/smoke.hpp"
#include "ortval-plan/src/modell/agent/kontext/kontext.hpp"
#include "ortval-plan/src/modell/konto/netz/stream.hpp"
#include "ortval-plan/src/modell/lokal/chat.hpp"
#include "ortval-plan/src/modell/lokal/dienst.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace {

using namespace ortval;
namespace json = grundlage::json;

int requests() {
  return ortval_bench::smoke() ? 20 : 1000;
}

json::Value chat_body() {
  json::Array messages;
  messages.push_back(
      json::Object{{"role", "user"}, {"content", "Schiebe Fenster 21 um 125 mm nach rechts."}});
  return json::Object{{"model", "ortval-local"}, {"messages", std::move(messages)}};
}

// One stand-in for both clients: enough recorded 4 KiB answers for every request of both runs.
struct ChatServer {
  fixtures::StandIn standin{"bench-assistant"};
  std::optional<lokal::LocalModelService> service;
  std::string body = json::write(chat_body());
  ChatServer() {
    standin.answer(
        std::vector<std::string>(static_cast<std::size_t>(2 * requests() + 8), std::string(4096, 'x')));
    auto started = lokal::start_local_model_service();
    if (started) service.emplace(std::move(*started));
  }
};
ChatServer& chat_server() {
  static ChatServer server;
  return server;
}

void BM_LocalChatClient(benchmark::State& state) {
  ChatServer& server = chat_server();
  if (!server.service) return state.SkipWithError("stand-in did not start");
  const json::Value body = chat_body();
  for (auto _ : state) {
    auto answer = lokal::post_local_chat(
        server.service->port, body, std::chrono::steady_clock::now() + std::chrono::seconds(10));
    if (!answer) return state.SkipWithError(answer.error().text.c_str());
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_LocalChatClient)->Iterations(requests())->Unit(benchmark::kMicrosecond);

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

void BM_LibcurlBeside(benchmark::State& state) {
  ChatServer& server = chat_server();
  if (!server.service) return state.SkipWithError("stand-in did not start");
  const std::string url = "http://127.0.0.1:" + std::to_string(server.service->port) + "/v1/chat/completions";
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  for (auto _ : state) {
    CURL* c = curl_easy_init();
    std::string received;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, server.body.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_cleanup(c);
    if (rc != CURLE_OK) {
      curl_slist_free_all(headers);
      return state.SkipWithError(curl_easy_strerror(rc));
    }
    auto parsed = json::parse_value(received);
    benchmark::DoNotOptimize(parsed);
  }
  curl_slist_free_all(headers);
}
BENCHMARK(BM_LibcurlBeside)->Iterations(requests())->Unit(benchmark::kMicrosecond);

// Deltas of 250 characters, then the completed response with the whole text.
std::string account_stream() {
  const std::string piece(250, 'a');
  std::string text, body;
  while (text.size() + piece.size() <= konto::max_answer_text) {
    text += piece;
    body += "event: response.output_text.delta\ndata: {\"type\":\"response.output_text.delta\",\"delta\":\"" +
            piece + "\"}\n\n";
  }
  body +=
      R"(data: {"type":"response.completed","response":{"status":"completed","output":[{"type":"message","content":[{"type":"output_text","text":")" +
      text + "\"}]}]}}\n\n";
  return body;
}

void BM_AccountStreamReading(benchmark::State& state) {
  const std::string body = account_stream();
  for (auto _ : state) {
    konto::ResponseStream reader;
    auto outcome = reader.feed(body);
    if (!outcome) outcome = reader.finish();
    if (!*outcome) return state.SkipWithError(outcome->error().text.c_str());
    benchmark::DoNotOptimize(outcome);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_AccountStreamReading)->Unit(benchmark::kMicrosecond);

void BM_PlainLineSplitBeside(benchmark::State& state) {
  const std::string body = account_stream();
  for (auto _ : state) {
    std::vector<std::string_view> lines;
    std::string_view rest = body;
    for (std::size_t at; (at = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(at + 1))
      lines.push_back(rest.substr(0, at));
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PlainLineSplitBeside)->Unit(benchmark::kMicrosecond);

struct ProposalInput {
  agent::Items items = ortval_bench::large_storey(20000);
  std::optional<agent::AgentContext> context;
  std::vector<agent::Op> ops;
  ProposalInput() {
    auto built = agent::build_agent_context(items, 10101, "Schiebe die Wände ein wenig nach rechts.");
    if (!built) return;
    context = std::move(*built);
    const auto& ids = context->editable_ids;
    for (std::size_t i = 0; i < 128 && !ids.empty(); ++i)
      ops.push_back(agent::Move{ids[i % ids.size()], i % 2 ? -0.001 : 0.001, 0});
  }
};
const ProposalInput& proposal_input() {
  static const ProposalInput input;
  return input;
}

void BM_CheckProposalOps(benchmark::State& state) {
  const ProposalInput& in = proposal_input();
  if (!in.context || in.ops.empty()) return state.SkipWithError("no cut-out context");
  for (auto _ : state) {
    auto checked = agent::check_proposal_ops(*in.context, in.items, in.ops);
    if (!checked) return state.SkipWithError(checked.error().text.c_str());
    benchmark::DoNotOptimize(checked);
  }
}
BENCHMARK(BM_CheckProposalOps)->Unit(benchmark::kMillisecond);

void BM_PlainApplyBeside(benchmark::State& state) {
  const ProposalInput& in = proposal_input();
  if (in.ops.empty()) return state.SkipWithError("no operations");
  for (auto _ : state) {
    auto applied = agent::apply_agent_ops(in.items, in.ops);
    if (!applied) return state.SkipWithError(applied.error().text.c_str());
    benchmark::DoNotOptimize(applied);
  }
}
BENCHMARK(BM_PlainApplyBeside)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
