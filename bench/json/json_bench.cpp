// Reading and writing a project-sized document (25 storeys of 20,000 drawing items) with our records,
// beside nlohmann::json parse and dump and a simdjson DOM parse with a walk over every item, all on the
// same bytes. ORTVAL_BENCH_SMOKE=1 takes one storey of 2,000 items.
#include <benchmark/benchmark.h>

#include "bench/support/smoke.hpp"

#include <simdjson.h>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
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
  nlohmann::json tree;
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
    x.tree = nlohmann::json::parse(x.text);
    return x;
  }();
  return f;
}

void BM_ReadRecords(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto doc = json::read<Doc>(f.text);
    if (!doc) state.SkipWithError(doc.error().text.c_str());
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}

void BM_WriteCompact(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto text = json::write(f.doc);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}

void BM_WritePretty(benchmark::State& state) {
  const Fixture& f = fixture();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto text = json::write_pretty(f.doc);
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_NlohmannParse(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto tree = nlohmann::json::parse(f.text);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}

void BM_NlohmannDump(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto text = f.tree.dump();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}

void BM_SimdjsonParseWalk(benchmark::State& state) {
  const Fixture& f = fixture();
  simdjson::dom::parser parser;
  simdjson::padded_string padded(f.text);
  if (parser.allocate(padded.size())) state.SkipWithError("simdjson allocation");
  for (auto _ : state) {
    simdjson::dom::element root = parser.parse(padded);
    double sum = 0;
    std::uint64_t ids = 0;
    // Every member of every item once, each value taken as its kind.
    auto take = [&](simdjson::dom::element v) {
      switch (v.type()) {
        case simdjson::dom::element_type::DOUBLE:
          sum += double(v);
          break;
        case simdjson::dom::element_type::INT64:
          ids += std::uint64_t(std::int64_t(v));
          break;
        case simdjson::dom::element_type::UINT64:
          ids += std::uint64_t(v);
          break;
        case simdjson::dom::element_type::BOOL:
          ids += bool(v);
          break;
        case simdjson::dom::element_type::STRING:
          ids += std::string_view(v).size();
          break;
        default:
          break;
      }
    };
    for (simdjson::dom::object storey : root["storeys"].get_array()) {
      for (simdjson::dom::object item : storey["items"].get_array()) {
        for (auto field : item) {
          if (field.value.type() == simdjson::dom::element_type::OBJECT) {
            for (auto p : simdjson::dom::object(field.value)) take(p.value);
          } else {
            take(field.value);
          }
        }
      }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(ids);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text.size()));
}

BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonParseWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
