// Reading and writing a project-sized document (25 storeys of 20,000 drawing items) with our records,
// beside nlohmann::json parse and dump, simdjson's on-demand API reading into the same records and a
// simdjson DOM parse with a walk over every item, all on the same bytes. ORTVAL_BENCH_SMOKE=1 takes one
// storey of 2,000 items. Figures: --benchmark_repetitions=8 --benchmark_enable_random_interleaving=true.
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

namespace json = grundlage::json;

namespace {

enum class ItemKind { wall, line, circle, door, window, dim, light, air };
constexpr auto json_enumeration(const ItemKind*) {
  return json::names<ItemKind>("Kind",
                               {{ItemKind::wall, "wall"},
                                {ItemKind::line, "line"},
                                {ItemKind::circle, "circle"},
                                {ItemKind::door, "door"},
                                {ItemKind::window, "window"},
                                {ItemKind::dim, "dim"},
                                {ItemKind::light, "light"},
                                {ItemKind::air, "air"}});
}

struct P2 {
  double x{}, y{};
};
constexpr auto json_record(const P2*) {
  return json::fields("Pt", json::field("x", &P2::x), json::field("y", &P2::y));
}

struct Item {
  std::uint32_t id{};
  ItemKind kind{};
  P2 a, b;
  double thick{}, height{}, sill{};
  std::uint32_t host{};
  bool back_swing{};
  double width{}, depth{}, angle{}, offset{}, rise{}, z{};
  std::string label;
};
constexpr auto json_record(const Item*) {
  return json::fields("Item",
                      json::field("id", &Item::id),
                      json::field("kind", &Item::kind),
                      json::field("a", &Item::a),
                      json::field("b", &Item::b),
                      json::field("thick", &Item::thick),
                      json::field("height", &Item::height),
                      json::field("sill", &Item::sill),
                      json::field("host", &Item::host),
                      json::field("back_swing", &Item::back_swing),
                      json::field("width", &Item::width),
                      json::field("depth", &Item::depth),
                      json::field("angle", &Item::angle),
                      json::field("offset", &Item::offset),
                      json::field("rise", &Item::rise),
                      json::field("z", &Item::z),
                      json::field("label", &Item::label, json::empty_default));
}

struct Storey {
  std::string name;
  double level{};
  std::vector<Item> items;
};
constexpr auto json_record(const Storey*) {
  return json::fields("Storey",
                      json::field("name", &Storey::name),
                      json::field("level", &Storey::level),
                      json::field("items", &Storey::items));
}

struct Doc {
  std::vector<Storey> storeys;
};
constexpr auto json_record(const Doc*) {
  return json::fields("Doc", json::field("storeys", &Doc::storeys));
}

struct Fixture {
  Doc doc;
  std::string text;
};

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
namespace od = simdjson::ondemand;

P2 point(od::value v) {
  od::object o = v.get_object();
  return {o["x"].get_double(), o["y"].get_double()};
}

ItemKind kind_of(std::string_view s) {
  static constexpr std::string_view names[] = {
      "wall", "line", "circle", "door", "window", "dim", "light", "air"};
  for (std::size_t i = 0; i < 8; ++i)
    if (names[i] == s) return static_cast<ItemKind>(i);
  throw std::runtime_error("unknown variant");
}

std::uint32_t u32(od::value v) {
  std::uint64_t n = v.get_uint64();
  if (n > 0xFFFFFFFFu) throw std::runtime_error("out of range");
  return static_cast<std::uint32_t>(n);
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

// On demand tuned as far as simdjson allows: one parser and one padded buffer for every run, each object's
// fields looked up in declared order with find_field, and numbers by simdjson's own parser straight into
// the fields.
namespace tuned {

P2 point(od::object o) {
  return {o.find_field("x").get_double(), o.find_field("y").get_double()};
}

std::uint32_t u32(od::value v) {
  std::uint64_t n = v.get_uint64();
  if (n > 0xFFFFFFFFu) throw std::runtime_error("out of range");
  return static_cast<std::uint32_t>(n);
}

void item(od::object o, Item& it) {
  it.id = u32(o.find_field("id"));
  it.kind = kind_of(o.find_field("kind").get_string());
  it.a = point(o.find_field("a").get_object());
  it.b = point(o.find_field("b").get_object());
  it.thick = o.find_field("thick").get_double();
  it.height = o.find_field("height").get_double();
  it.sill = o.find_field("sill").get_double();
  it.host = u32(o.find_field("host"));
  it.back_swing = o.find_field("back_swing").get_bool();
  it.width = o.find_field("width").get_double();
  it.depth = o.find_field("depth").get_double();
  it.angle = o.find_field("angle").get_double();
  it.offset = o.find_field("offset").get_double();
  it.rise = o.find_field("rise").get_double();
  it.z = o.find_field("z").get_double();
  auto l = o.find_field("label");
  if (l.error() == simdjson::SUCCESS) it.label = std::string_view(l.get_string());
}

Doc doc(od::parser& parser, const simdjson::padded_string& padded) {
  Doc d;
  od::document doc = parser.iterate(padded);
  for (od::object so : doc.get_object().find_field("storeys").get_array()) {
    Storey& st = d.storeys.emplace_back();
    st.name = std::string_view(so.find_field("name").get_string());
    st.level = so.find_field("level").get_double();
    for (od::object io : so.find_field("items").get_array()) item(io, st.items.emplace_back());
  }
  return d;
}

}  // namespace tuned

void BM_SimdjsonOnDemandTuned(benchmark::State& state) {
  const Fixture& f = fixture();
  od::parser parser;
  simdjson::padded_string padded(f.text);
  allocate(state, parser, padded);
  try {
    if (!json::equal(tuned::doc(parser, padded), f.doc)) state.SkipWithError("not the same records");
    for (auto _ : state) {
      Doc d = tuned::doc(parser, padded);
      benchmark::DoNotOptimize(d);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  bytes(state, f.text.size());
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
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonDomWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonOnDemandRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonOnDemandTuned)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
