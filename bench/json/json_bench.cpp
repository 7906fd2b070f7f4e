// Reading and writing a project-sized document (25 storeys of 20,000 drawing items) with our records,
// beside nlohmann::json parse and dump, serde_json writing the same records, simdjson's on-demand API reading
// into the same records and a simdjson DOM parse with a walk over every item, all on the same bytes.
// ORTVAL_BENCH_SMOKE=1 takes one storey of 2,000 items. Figures, pinned to one core: taskset -c <core>
// bench_json --benchmark_repetitions=8
// --benchmark_enable_random_interleaving=true --benchmark_filter='ReadRecords|OnDemandTuned' (writing:
// --benchmark_filter='WriteCompact').
#include <benchmark/benchmark.h>

#include "bench/json/timed.hpp"
#include "bench/support/smoke.hpp"

#include <simdjson.h>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Grundlage/json/json.hpp"
#include "bench/json/items.hpp"
#include "bench/json/ondemand_tuned.hpp"

namespace json = grundlage::json;

namespace {

using bench_items::Doc;
using bench_items::Fixture;
using bench_items::fixture;
using bench_items::Item;
using bench_items::ItemKind;
using bench_items::P2;
using bench_items::Storey;

// Built only when a nlohmann benchmark runs.
const nlohmann::json& nlohmann_tree() {
  static const nlohmann::json tree = nlohmann::json::parse(fixture().text);
  return tree;
}

using bench_json::bytes;

void BM_ReadRecords(benchmark::State& state) {
  bench_json::time_read<Doc>(state, fixture().text);
}

void BM_WriteCompact(benchmark::State& state) {
  bench_json::time_write(state, fixture().doc, false);
}

#if ORTVAL_HAVE_SERDE
extern "C" {
struct SerdeDoc;
SerdeDoc* serde_peer_read(const char* text, std::size_t len);
std::size_t serde_peer_write(const SerdeDoc* doc);
bool serde_peer_same(const SerdeDoc* doc, const char* text, std::size_t len);
void serde_peer_free(SerdeDoc* doc);
}

// serde_json::to_string of the same records (derived Serialize) into a fresh String, checked once to give
// our text byte for byte.
void BM_SerdeJsonWriteCompact(benchmark::State& state) {
  const Fixture& f = fixture();
  static SerdeDoc* const doc = serde_peer_read(f.text.data(), f.text.size());
  if (doc == nullptr || !serde_peer_same(doc, f.text.data(), f.text.size())) {
    state.SkipWithError("serde_json: not the same text");
    return;
  }
  std::size_t n = 0;
  for (auto _ : state) {
    n = serde_peer_write(doc);
    benchmark::DoNotOptimize(n);
  }
  bytes(state, n);
}
#endif

void BM_WritePretty(benchmark::State& state) {
  bench_json::time_write(state, fixture().doc, true);
}

void BM_NlohmannParse(benchmark::State& state) {
  bench_json::time_nlohmann_parse(state, fixture().text);
}

void BM_NlohmannDump(benchmark::State& state) {
  bench_json::time_nlohmann_dump(state, nlohmann_tree(), -1);
}

void BM_NlohmannDumpPretty(benchmark::State& state) {
  bench_json::time_nlohmann_dump(state, nlohmann_tree(), 2);
}

// simdjson as it is meant to be used: one parser for many documents, its buffers (several times the text)
// touched by one parse before timing. With a fresh parser each run, as before, a run of one iteration spent
// more than half of its time in the first-touch page faults of those buffers.
template <class Parser>
void allocate(benchmark::State& state, Parser& parser, const simdjson::padded_string& padded) {
  if (parser.allocate(padded.size())) state.SkipWithError("simdjson allocation");
}

void BM_SimdjsonDomWalk(benchmark::State& state) {
  const Fixture& f = fixture();
  simdjson::dom::parser parser;
  simdjson::padded_string padded(f.text);
  allocate(state, parser, padded);
  simdjson::dom::element root;
  if (parser.parse(padded).get(root)) state.SkipWithError("simdjson parse");
  double sum = 0;
  std::uint64_t ids = 0;
  // Every value of every item once, each taken as its kind.
  auto take = [&](simdjson::dom::element v) {
    switch (v.type()) {
      case simdjson::dom::element_type::DOUBLE:
        sum += v.get_double().value_unsafe();
        break;
      case simdjson::dom::element_type::INT64:
        ids += static_cast<std::uint64_t>(v.get_int64().value_unsafe());
        break;
      case simdjson::dom::element_type::UINT64:
        ids += v.get_uint64().value_unsafe();
        break;
      case simdjson::dom::element_type::BOOL:
        ids += v.get_bool().value_unsafe();
        break;
      case simdjson::dom::element_type::STRING:
        ids += v.get_string().value_unsafe().size();
        break;
      default:
        break;
    }
  };
  for (auto _ : state) {
    if (parser.parse(padded).get(root)) state.SkipWithError("simdjson parse");
    for (simdjson::dom::object storey : root["storeys"].get_array()) {
      for (simdjson::dom::object item : storey["items"].get_array()) {
        for (auto field : item) {
          if (field.value.type() == simdjson::dom::element_type::OBJECT) {
            simdjson::dom::object o = field.value.get_object().value_unsafe();
            for (auto p : o) take(p.value);
          } else {
            take(field.value);
          }
        }
      }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(ids);
  }
  bytes(state, f.text.size());
}

// On demand into the same records, plainly: every key of an object is looked at in turn.

P2 point(od::value v) {
  od::object o = v.get_object();
  return {o["x"].get_double(), o["y"].get_double()};
}

Item item(od::value v) {
  Item it;
  od::object o = v.get_object();
  it.id = u32(o["id"]);
  it.kind = kind_of(o["kind"].get_string());
  it.a = point(o["a"]);
  it.b = point(o["b"]);
  it.thick = o["thick"].get_double();
  it.height = o["height"].get_double();
  it.sill = o["sill"].get_double();
  it.host = u32(o["host"]);
  it.back_swing = o["back_swing"].get_bool();
  it.width = o["width"].get_double();
  it.depth = o["depth"].get_double();
  it.angle = o["angle"].get_double();
  it.offset = o["offset"].get_double();
  it.rise = o["rise"].get_double();
  it.z = o["z"].get_double();
  auto l = o["label"];
  if (l.error() == simdjson::SUCCESS) it.label = std::string_view(l.get_string());
  return it;
}

Doc doc_on_demand(od::parser& parser, const simdjson::padded_string& padded) {
  Doc d;
  od::document doc = parser.iterate(padded);
  for (auto field : doc.get_object()) {
    if (field.key() != "storeys") throw std::runtime_error("unknown field");
    for (od::value sv : field.value().get_array()) {
      Storey& st = d.storeys.emplace_back();
      for (auto sf : sv.get_object()) {
        od::raw_json_string k = sf.key();
        if (k == "name") {
          st.name = std::string_view(sf.value().get_string());
        } else if (k == "level") {
          st.level = sf.value().get_double();
        } else if (k == "items") {
          for (od::value iv : sf.value().get_array()) st.items.push_back(item(iv));
        } else {
          throw std::runtime_error("unknown field");
        }
      }
    }
  }
  return d;
}

// The tuned peer with simdjson's scalar kernel, which is what its on-demand API builds at the x86-64
// baseline; BM_SimdjsonOnDemandTunedAvx2 is the same reader with its AVX2 kernel.
void BM_SimdjsonOnDemandTuned(benchmark::State& state) {
  tuned::time_tuned(state);
}

void BM_SimdjsonOnDemandRecords(benchmark::State& state) {
  const Fixture& f = fixture();
  od::parser parser;
  simdjson::padded_string padded(f.text);
  allocate(state, parser, padded);
  try {
    if (!json::equal(doc_on_demand(parser, padded), f.doc)) state.SkipWithError("not the same records");
    for (auto _ : state) {
      Doc d = doc_on_demand(parser, padded);
      benchmark::DoNotOptimize(d);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  bytes(state, f.text.size());
}

BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
#if ORTVAL_HAVE_SERDE
BENCHMARK(BM_SerdeJsonWriteCompact)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonOnDemandRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonOnDemandTuned)->Unit(benchmark::kMillisecond);

}  // namespace

namespace bench_items {

const Fixture& fixture() {
  static const Fixture f = [] {
    const bool smoke = ortval_bench::smoke();
    int storeys = smoke ? 1 : 25, items = smoke ? 2000 : 20000;
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> mm(-50000, 50000);
    auto metres = [&] { return mm(rng) / 1000.0; };  // millimetre positions, as drawn
    Fixture x;
    for (int s = 0; s < storeys; ++s) {
      Storey st{"Geschoss " + std::to_string(s), s * 2.8, {}};
      st.items.reserve(static_cast<std::size_t>(items));
      for (int i = 0; i < items; ++i) {
        Item it;
        it.id = static_cast<std::uint32_t>(s * items + i + 1);
        it.kind = static_cast<ItemKind>(i % 8);
        it.a = {metres(), metres()};
        it.b = {metres(), metres()};
        it.thick = 0.24;
        it.height = 2.5 + (i % 7) * 0.125;
        it.sill = i % 8 == 4 ? 0.9 : 0.0;
        it.host = i % 8 == 3 || i % 8 == 4 ? it.id - 1 : 0;
        it.back_swing = i % 3 == 0;
        it.width = metres();
        it.depth = metres() / 7.0;  // some full-length digits
        it.angle = (i % 360) * 0.5;
        it.offset = metres();
        it.rise = 0.175;
        it.z = st.level;
        if (i % 10 == 0) it.label = "Wand " + std::to_string(i);
        st.items.push_back(std::move(it));
      }
      x.doc.storeys.push_back(std::move(st));
    }
    x.text = json::write(x.doc).value();
    return x;
  }();
  return f;
}

}  // namespace bench_items

BENCHMARK_MAIN();
