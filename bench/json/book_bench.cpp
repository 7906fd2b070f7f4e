// The whole project document: a Book of 25 storeys of 20,000 drawing items with every other section filled
// with a few hundred records, read and written as a Book and inside its File envelope, beside a simdjson
// DOM parse with a walk over every value and nlohmann::json parse and dump, all on the same bytes.
// ORTVAL_BENCH_SMOKE=1 takes one storey of 2,000 items and a few records per section.
#include <benchmark/benchmark.h>

#include "bench/json/timed.hpp"
#include "bench/support/smoke.hpp"

#include <simdjson.h>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "Grundlage/json/json.hpp"
#include "ortval-plan/src/daten/projekt/file.hpp"

namespace json = grundlage::json;
namespace projekt = ortval::projekt;
namespace gebaeude = ortval::gebaeude;

namespace {

// n default records in a list or a map (keys "k0", "k1", ... or 1, 2, ...); shared ones each their own.
template <class C>
void fill(C& c, int n) {
  // Adds to what the container already holds. In a map, emplace leaves an entry with the same key
  // as it was.
  for (int i = 0; i < n; ++i) {
    // A container with a key_type is treated as a map. A set would not compile here, because it
    // has no mapped_type.
    if constexpr (requires { typename C::key_type; }) {
      typename C::mapped_type v{};
      // Recognises a shared_ptr by reset together with element_type; an optional has reset but no
      // element_type. A default shared_ptr would be null, so each gets a record of its own.
      if constexpr (requires {
                      v.reset();
                      typename C::mapped_type::element_type;
                    })
        v = std::make_shared<const typename C::mapped_type::element_type>();
      if constexpr (std::is_same_v<typename C::key_type, std::string>)
        c.emplace("k" + std::to_string(i), std::move(v));
      else
        c.emplace(static_cast<typename C::key_type>(i + 1), std::move(v));
    } else {
      using V = typename C::value_type;
      // The same test for lists: a list of pointers gets real records, where emplace_back alone
      // would add null pointers.
      if constexpr (requires { typename V::element_type; })
        c.push_back(std::make_shared<const typename V::element_type>());
      else
        c.emplace_back();
    }
  }
}

// Each text is written from the object beside it, so object and text must be changed together or
// the comparison in BM_BookRead fails.
struct BookFixture {
  projekt::Book book;
  projekt::File file;
  std::string text;       // the Book, compact
  std::string file_text;  // the File, compact
};

// Built once, by the first benchmark that asks for it, and constant from then on. The order inside
// matters: the Book is completed first, then written, then copied into the File, so both texts
// carry the same content.
const BookFixture& book_fixture() {
  static const BookFixture f = [] {
    const bool smoke = ortval_bench::smoke();
    const int storeys = smoke ? 1 : 25, items = smoke ? 2000 : 20000, records = smoke ? 3 : 300;
    BookFixture x;
    projekt::Book& b = x.book;
    b = projekt::default_book();
    fill(b.sketches, records);
    fill(b.solids, records);
    fill(b.cuts, records);
    // An optional section has to be given a value, or the document would hold nothing for it.
    b.coordinates.emplace();
    fill(b.cameras.items, records);
    fill(b.scans, records);
    fill(b.stock, records);
    fill(b.images, records);
    fill(b.bridges.nodes, records);
    fill(b.bridges.bindings, records);
    fill(b.survey.observations, records);
    fill(b.sources, records);
    fill(b.results, records);
    fill(b.inspections, records);
    fill(b.media, records);
    fill(b.structure.nodes, records);
    fill(b.structure.assignments, records);
    fill(b.types.definitions, records);
    fill(b.types.links, records);
    fill(b.rooms.records, records);
    fill(b.constraints, records);
    fill(b.field.deliveries, records);
    fill(b.field.replies, records);
    fill(b.analysis.history, records);
    b.office.country = "IT";
    fill(b.costs.rates, records);
    fill(b.site.variants, records);
    fill(b.sheets.pages, records);
    fill(b.sheets.log, records);
    fill(b.network.points, records);
    fill(b.network.links, records);
    fill(b.network.inquiries, records);
    fill(b.volumes.bodies, records);
    fill(b.volumes.turns, records);
    fill(b.phases, records);
    fill(b.references.links, records);
    fill(b.references.issues, records);
    fill(b.tech.nodes, records);
    fill(b.profiles, records);
    b.meta.uid = "P-7";
    fill(b.releases, records);
    fill(b.walls, records);
    fill(b.windows, records);
    fill(b.history, records);
    b.section = gebaeude::Axis{{0, 0}, {4, 0}};
    // The building: storeys of drawn items at millimetre positions.
    std::mt19937_64 rng(11);
    // Whole millimetres divided by 1000 give positions from -50 to 50 m with at most three
    // decimals, for example 12345 becomes 12.345. The fixed seed repeats the same sequence in each
    // run of a build.
    std::uniform_int_distribution<int> mm(-50000, 50000);
    auto metres = [&] { return mm(rng) / 1000.0; };
    b.house.emplace();
    for (int s = 0; s < storeys; ++s) {
      // The reference is good only until the next emplace_back on levels, so it is used within
      // this turn alone.
      gebaeude::Floor& floor = b.house->levels.emplace_back();
      floor.clear = 2.5;
      // Filled through a pointer of its own and moved into the floor only when all items are in.
      auto plan = std::make_shared<gebaeude::Doc>();
      plan->items.reserve(static_cast<std::size_t>(items));
      for (int i = 0; i < items; ++i) {
        gebaeude::Item it;
        // Numbers run on across storeys and start at 1, so 0 is free to mean no host: with 20,000
        // items a storey, s = 2 and i = 5 give 40006.
        it.id = static_cast<std::uint32_t>(s * items + i + 1);
        it.kind = static_cast<gebaeude::Kind>(i % 8);
        it.a = {metres(), metres()};
        it.b = {metres(), metres()};
        it.thick = i % 8 < 3 ? 0.24 : 0.1;
        // Seven heights from 2.5 to 3.25 in steps of 0.125, which a double holds exactly.
        it.height = 2.5 + (i % 7) * 0.125;
        it.sill = i % 8 == 4 ? 0.9 : 0.0;
        // Kinds 3 and 4 name the item just before them as host: on the first storey i = 11 has id
        // 12 and host 11. Such an item is never the first of a storey, so the host lies on the
        // same storey.
        it.host = i % 8 == 3 || i % 8 == 4 ? it.id - 1 : 0;
        it.back_swing = i % 3 == 0;
        plan->items.push_back(it);
      }
      floor.plan = std::move(plan);
    }
    // value() throws if writing fails, so no benchmark runs on an empty text.
    x.text = json::write(b).value();
    x.file.format_version = projekt::project_format_version;
    // Derived from the finished Book, so it has to come after every section is filled.
    x.file.identities = projekt::identity_entries(b, {});
    x.file.cad_vela = b;
    x.file_text = json::write(x.file).value();
    return x;
  }();
  return f;
}

using bench_json::bytes;

void BM_BookRead(benchmark::State& state) {
  const BookFixture& f = book_fixture();
  // The Book that comes back is compared with the one the text was written from, so a read that is
  // fast but loses a value is reported as an error.
  auto b = bench_json::time_read<projekt::Book>(state, f.text);
  if (b && !json::equal(*b, f.book)) state.SkipWithError("not the same document");
}

void BM_BookWriteCompact(benchmark::State& state) {
  bench_json::time_write(state, book_fixture().book, false);
}

void BM_BookWritePretty(benchmark::State& state) {
  bench_json::time_write(state, book_fixture().book, true);
}

void BM_FileRead(benchmark::State& state) {
  bench_json::time_read<projekt::File>(state, book_fixture().file_text);
}

void BM_FileWriteCompact(benchmark::State& state) {
  bench_json::time_write(state, book_fixture().file, false);
}

// Every value once, each taken as its kind.
void walk(simdjson::dom::element v, double& sum, std::uint64_t& count) {
  // value_unsafe skips the error check, which is allowed because the type has just been tested in
  // the switch. A new case must fetch exactly the kind it is labelled with.
  switch (v.type()) {
    case simdjson::dom::element_type::ARRAY: {
      simdjson::dom::array a = v.get_array().value_unsafe();
      for (simdjson::dom::element e : a) walk(e, sum, count);
      break;
    }
    case simdjson::dom::element_type::OBJECT: {
      simdjson::dom::object o = v.get_object().value_unsafe();
      // Only the values are visited; the keys add nothing to the totals.
      for (auto field : o) walk(field.value, sum, count);
      break;
    }
    case simdjson::dom::element_type::DOUBLE:
      sum += v.get_double().value_unsafe();
      break;
    case simdjson::dom::element_type::INT64:
      // A negative number wraps around in the unsigned total. That does no harm, since the total
      // only gives each value a use and is not checked.
      count += static_cast<std::uint64_t>(v.get_int64().value_unsafe());
      break;
    case simdjson::dom::element_type::UINT64:
      count += v.get_uint64().value_unsafe();
      break;
    case simdjson::dom::element_type::STRING:
      // Adds the length of the string without reading its characters.
      count += v.get_string().value_unsafe().size();
      break;
    case simdjson::dom::element_type::BOOL:
      count += v.get_bool().value_unsafe();
      break;
    case simdjson::dom::element_type::NULL_VALUE:
      break;
  }
}

void BM_BookSimdjsonDomWalk(benchmark::State& state) {
  const BookFixture& f = book_fixture();
  simdjson::dom::parser parser;
  // simdjson may read past the end of its input, so the text is copied once into a buffer with the
  // padding it needs.
  simdjson::padded_string padded(f.text);
  simdjson::dom::element root;
  // One parser for many documents, its buffers touched by one parse before timing.
  if (parser.allocate(padded.size()) || parser.parse(padded).get(root)) state.SkipWithError("simdjson");
  for (auto _ : state) {
    // root points into the parser's own buffers and is replaced by the next parse, so it is walked
    // in the same turn.
    if (parser.parse(padded).get(root)) state.SkipWithError("simdjson parse");
    double sum = 0;
    std::uint64_t count = 0;
    walk(root, sum, count);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(count);
  }
  // The length without the padding, so the figure refers to the same bytes as the other readers.
  bytes(state, f.text.size());
}

void BM_BookNlohmannParse(benchmark::State& state) {
  bench_json::time_nlohmann_parse(state, book_fixture().text);
}

void BM_BookNlohmannDump(benchmark::State& state) {
  // The library may call this function several times while it looks for the number of turns; the
  // static tree is parsed only once.
  static const nlohmann::json tree = nlohmann::json::parse(book_fixture().text);
  // An indent of -1 makes nlohmann write compact text without line breaks.
  bench_json::time_nlohmann_dump(state, tree, -1);
}

BENCHMARK(BM_BookRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookWriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookWritePretty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileWriteCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookSimdjsonDomWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookNlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookNlohmannDump)->Unit(benchmark::kMillisecond);

}  // namespace
