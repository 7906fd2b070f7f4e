// The IFC4 export of a generated storey of 20,000 items (walls, windows, the storey slab) against IFC++
// writing the same entity set read from our file; the file check on a file of about 60 MiB against IFC++'s
// parse of the same bytes; the BCF package of the most topics a package may hold, with pictures, against
// libzip storing the same entries. ORTVAL_BENCH_SMOKE=1 shrinks every input.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <sstream>
#include <string>

#include "bench/support/smoke.hpp"
#include "ifcpp/model/BuildingModel.h"
#include "ifcpp/reader/ReaderSTEP.h"
#include "ifcpp/writer/WriterSTEP.h"
#include "ortval-plan/src/daten/ifc/check/check.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/daten/referenzen/austausch/zip.hpp"
#include "ortval-plan/src/daten/referenzen/bcf/bcf.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace {
using namespace ortval;

// The export takes the drawn items and the model as two arguments, so both are kept together here.
// The house in model holds one floor and the roof; the walls and windows stay outside it, in
// items.
struct Storey {
  projekt::Book model;
  gebaeude::Items items;
};

// Rows of 2 m walls, every third carrying a window, on one storey of a house.
Storey generated_storey(std::size_t count) {
  Storey s;
  gebaeude::House h;
  gebaeude::Floor floor;
  floor.clear = 3.0;
  floor.plate = gebaeude::Plate{{{0, 0}, {400, 0}, {400, 400}, {0, 400}}, 0.22, 0.11, 0.015, 0.06};
  h.levels.push_back(std::move(floor));
  h.roof = gebaeude::Plate{{{0, 0}, {400, 0}, {400, 400}, {0, 400}}, 0.2, 0, 0, 0};
  s.model.house = std::move(h);
  std::uint32_t id = 1;
  // One turn adds at most two items, a wall and its window, so the test leaves room for both and
  // count is never exceeded. Three walls make four items: for 200 the list stands at 196 before k
  // = 147, grows to 198 and then 199, and stops there, since 199 + 2 > 200. A count below 2 gives
  // an empty list.
  for (std::size_t k = 0; s.items.size() + 2 <= count; ++k) {
    // 120 walls to a row, 3 m apart from start to start, rows 1.5 m apart: k = 121 lies at x = 3,
    // y = 2.5. With 20,000 asked for, the last row is at y = 187 and no wall passes x = 359, so
    // the walls stay on the 400 m plate.
    double x = static_cast<double>(k % 120) * 3.0, y = static_cast<double>(k / 120) * 1.5 + 1;
    std::uint32_t wall = id++;
    s.items.push_back(gebaeude::Item{.a = {x, y},
                                     .b = {x + 2, y},
                                     .thick = 0.24,
                                     .height = 2.8,
                                     .id = wall,
                                     .kind = gebaeude::Kind::wall});
    // The window takes the middle metre of its 2 m wall and names that wall as host, which is why
    // the wall's id is kept in a variable before the counter moves on.
    if (k % 3 == 0)
      s.items.push_back(gebaeude::Item{.a = {x + 0.5, y},
                                       .b = {x + 1.5, y},
                                       .thick = 0.24,
                                       .height = 1.2,
                                       .sill = 0.9,
                                       .id = id++,
                                       .host = wall,
                                       .kind = gebaeude::Kind::window});
  }
  return s;
}

const Storey& storey() {
  // Built on the first call and then shared, so the benchmarks export the same items. Callers
  // fetch it before their timed loop.
  static Storey s = generated_storey(ortval_bench::smoke() ? 200 : 20000);
  return s;
}

void BM_ExportStorey(benchmark::State& state) {
  const Storey& s = storey();
  // One export ahead of the loop is not timed, so costs of a first call stay out of the figure.
  benchmark::DoNotOptimize(ifc::export_ifc4_step(s.items, s.model, ausgabe::Meta{}, 0));
  for (auto _ : state) {
    auto text = ifc::export_ifc4_step(s.items, s.model, ausgabe::Meta{}, 0);
    if (!text) state.SkipWithError(text.error().text.c_str());
    benchmark::DoNotOptimize(text);
  }
  // The number of items really made, 19,999 in a full run, not the number asked for.
  state.counters["items"] = static_cast<double>(s.items.size());
}
BENCHMARK(BM_ExportStorey)->Unit(benchmark::kMillisecond);

void BM_IfcppWriteSameEntities(benchmark::State& state) {
  const Storey& s = storey();
  // Export and parse happen once, before the loop; only the writing of the loaded model is timed.
  std::string text = *ifc::export_ifc4_step(s.items, s.model, ausgabe::Meta{}, 0);
  auto model = std::make_shared<BuildingModel>();
  ReaderSTEP reader;
  reader.loadModelFromString(text, model);
  for (auto _ : state) {
    // A new stream and writer for each turn, so that the text of one turn is not appended to that
    // of the turn before.
    std::stringstream out;
    WriterSTEP writer;
    writer.writeModelToStream(out, model);
    benchmark::DoNotOptimize(out);
  }
  state.counters["entities"] = static_cast<double>(model->getMapIfcEntities().size());
}
BENCHMARK(BM_IfcppWriteSameEntities)->Unit(benchmark::kMillisecond);

// Our export's entity section repeated with fresh numbers and GlobalIds up to the size asked for.
const std::string& large_file() {
  static std::string file = [] {
    std::size_t target = ortval_bench::smoke() ? (1u << 20) : 60u << 20;
    const Storey& s = storey();
    ausgabe::Meta meta;
    std::string head, body;
    std::string one = *ifc::export_ifc4_step(s.items, s.model, meta, 0);
    // The header section closes with ENDSEC; as well, so the end of the data section is searched
    // from the back. The 6 skips the characters of DATA; and its line break.
    std::size_t data = one.find("DATA;\n") + 6, end = one.rfind("ENDSEC;");
    head = one.substr(0, data);
    body = one.substr(data, end - data);
    // Keeps the header and the first data section but not its closing line, so that further
    // entities can be appended.
    std::string out = one.substr(0, end);
    // body is used for its length alone, as an estimate of the next copy. The loop ends once one
    // more body would reach the target, so the file comes out near the target and not exactly at
    // it.
    for (int copy = 1; out.size() + body.size() < target; ++copy) {
      meta.uid = "BENCH-" + std::to_string(copy);
      std::string more = *ifc::export_ifc4_step(s.items, s.model, meta, 0);
      std::string part = more.substr(data, more.rfind("ENDSEC;") - data);
      // Shift the numbers past those already used; the copy's project becomes a project library.
      std::size_t offset = static_cast<std::size_t>(copy) * 10000000;
      std::string shifted;
      shifted.reserve(part.size() + part.size() / 8);
      // Copies the text character by character and replaces the digits after each # on the way.
      // Definitions and references are shifted alike, so the links inside a copy still hold.
      for (std::size_t i = 0; i < part.size(); ++i) {
        shifted.push_back(part[i]);
        if (part[i] == '#') {
          std::size_t j = i + 1;
          while (j < part.size() && std::isdigit(static_cast<unsigned char>(part[j]))) ++j;
          // In copy 3, #12 becomes #30000012. Copies keep apart as long as one export numbers its
          // entities below 10,000,000. A # must be followed by a digit, because stoull throws on
          // empty text.
          shifted += std::to_string(std::stoull(part.substr(i + 1, j - i - 1)) + offset);
          // Stops on the last digit; the loop's own step then moves to the character after the
          // number.
          i = j - 1;
        }
      }
      // A file may hold only one IFCPROJECT. The bracket belongs to the search text so that longer
      // entity names with the same beginning don't match; 11 is its length.
      std::size_t cut = shifted.find("IFCPROJECT(");
      shifted.replace(cut, 11, "IFCPROJECTLIBRARY(");
      out += shifted;
    }
    return out + "ENDSEC;\nEND-ISO-10303-21;\n";
  }();
  return file;
}

void BM_CheckIfcFile(benchmark::State& state) {
  const std::string& file = large_file();
  benchmark::DoNotOptimize(ifc::check_ifc_file(file));
  std::uint64_t entities = 0;
  for (auto _ : state) {
    auto inv = ifc::check_ifc_file(file);
    if (!inv) {
      state.SkipWithError(inv.error().text.c_str());
      break;
    }
    // Carried out of the loop because inv ends with each turn, while the counter is set
    // afterwards.
    entities = inv->entity_count;
    benchmark::DoNotOptimize(inv);
  }
  state.counters["MiB"] = static_cast<double>(file.size()) / (1 << 20);
  state.counters["entities"] = static_cast<double>(entities);
}
BENCHMARK(BM_CheckIfcFile)->Unit(benchmark::kMillisecond);

void BM_IfcppParse(benchmark::State& state) {
  const std::string& file = large_file();
  for (auto _ : state) {
    // The shared file is const, so the reader gets its own copy. Making the copy and destroying
    // the objects of the turn count in the time.
    std::string copy = file;
    auto model = std::make_shared<BuildingModel>();
    ReaderSTEP reader;
    reader.loadModelFromString(copy, model);
    benchmark::DoNotOptimize(model);
  }
  state.counters["MiB"] = static_cast<double>(file.size()) / (1 << 20);
}
// A fixed number of turns replaces the library's own choice, which keeps the run short.
BENCHMARK(BM_IfcppParse)->Unit(benchmark::kMillisecond)->Iterations(ortval_bench::smoke() ? 1 : 3);

// 100 topics, the most a package holds, each with a 100 KiB picture.
const std::vector<referenzen::Issue>& topics() {
  static std::vector<referenzen::Issue> list = [] {
    std::vector<referenzen::Issue> out;
    std::size_t n = ortval_bench::smoke() ? 5 : 100;
    // Two hex characters stand for one byte, so 204,800 characters make 100 KiB; the fill is
    // shortened by the 16 characters of the prefix.
    std::string png = "89504e470d0a1a0a" + std::string(204800 - 16, 'a');
    for (std::size_t k = 0; k < n; ++k) {
      referenzen::Issue i;
      i.id = referenzen::new_bcf_guid();
      i.view = referenzen::new_bcf_guid();
      i.title = "Prüfpunkt " + std::to_string(k);
      i.status = "Open";
      i.ids = {"0YvctVUKr0kugbFTf53O9L"};
      i.camera = referenzen::Camera{{1, 2, 3}, {0, 0, -1}, {0, 1, 0}, 10};
      i.png = png;
      out.push_back(std::move(i));
    }
    return out;
  }();
  return list;
}

void BM_BcfWrite(benchmark::State& state) {
  const auto& list = topics();
  for (auto _ : state) {
    auto bytes = referenzen::write_bcf_zip(list);
    if (!bytes) state.SkipWithError(bytes.error().text.c_str());
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_BcfWrite)->Unit(benchmark::kMillisecond);

// Our ZIP layer alone on the entries libzip stores below.
void BM_ZipStoredSameEntries(benchmark::State& state) {
  // Packing and unpacking the topics is preparation, done before the loop, and gives the names and
  // contents that the timed call stores.
  auto package = *referenzen::write_bcf_zip(topics());
  auto map = *referenzen::read_zip_entries(package);
  referenzen::ZipEntries entries(map.begin(), map.end());
  for (auto _ : state) {
    auto bytes = referenzen::write_zip_stored(entries);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ZipStoredSameEntries)->Unit(benchmark::kMillisecond);

void BM_LibzipStoreSameEntries(benchmark::State& state) {
  auto package = *referenzen::write_bcf_zip(topics());
  auto entries = *referenzen::read_zip_entries(package);
  for (auto _ : state) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close releases the archive's hold on the buffer. This extra reference keeps it alive for
    // reading back and is given up by zip_source_free below.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : entries) {
      // The last argument 0 leaves ownership of the bytes with entries. libzip reads them only
      // when the archive is closed, so entries must outlive zip_close.
      zip_source_t* src = zip_source_buffer(archive, content.data(), content.size(), 0);
      zip_int64_t index = zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8);
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // The archive is written here, so the buffer has its final content only after this call.
    zip_close(archive);
    zip_source_open(buffer);
    // The position at the end gives the size for the string; the later seek to the start is needed
    // before reading.
    zip_source_seek(buffer, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(buffer);
    std::string out(static_cast<std::size_t>(size), '\0');
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_LibzipStoreSameEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
