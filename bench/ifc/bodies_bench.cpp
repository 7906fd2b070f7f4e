// Outside IFC files read into bodies, on the same files in the same run: our body reader (checks, the
// geometry child's start and evaluation, the answer's check, welding and volumes), the child's evaluation
// alone in this process, IFC++ with Carve alone
// in this process (read and convert every product, walk every face), and web-ifc under node (open, every
// mesh with its vertices and indices, close), warm: one node reads all files, each a few times before it is
// timed, as a viewer that stays open would. Also the child's start alone. The files: the examples and the
// two real buildings of the shared data, and our own export of 1,500 walls.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Plattform/ifc/geometry.hpp"
#include "Plattform/ifc/ifc.hpp"
#include "Plattform/ifcprozess/child.hpp"
#include "bench/support/smoke.hpp"
#include "ifcpp/geometry/Carve/GeometryConverter.h"
#include "ifcpp/model/BuildingModel.h"
#include "ifcpp/reader/ReaderSTEP.h"
#include "ortval-plan/src/daten/ifc/modell/bodies.hpp"
#include "ortval-plan/src/daten/projekt/book.hpp"
#include "ortval-plan/src/modell/ifc/export/export.hpp"

namespace {
using namespace ortval;

struct File {
  std::string name, text;
};

// Rows of 2 m walls, every third with a window: our own export as the large file.
std::string generated_export(std::size_t walls) {
  projekt::Book model;
  gebaeude::House h;
  gebaeude::Floor floor;
  floor.clear = 3.0;
  floor.plate = gebaeude::Plate{{{0, 0}, {120, 0}, {120, 60}, {0, 60}}, 0.22, 0.11, 0.015, 0.06};
  h.levels.push_back(std::move(floor));
  h.roof = gebaeude::Plate{{{0, 0}, {120, 0}, {120, 60}, {0, 60}}, 0.2, 0, 0, 0};
  model.house = std::move(h);
  gebaeude::Items items;
  std::uint32_t id = 1;
  for (std::size_t k = 0; k < walls; ++k) {
    const double x = static_cast<double>(k % 40) * 3.0, y = static_cast<double>(k / 40) * 1.5 + 1;
    const std::uint32_t wall = id++;
    items.push_back({.a = {x, y},
                     .b = {x + 2, y},
                     .thick = 0.24,
                     .height = 2.8,
                     .id = wall,
                     .kind = gebaeude::Kind::wall});
    if (k % 3 == 0)
      items.push_back({.a = {x + 0.5, y},
                       .b = {x + 1.5, y},
                       .thick = 0.24,
                       .height = 1.2,
                       .sill = 0.9,
                       .id = id++,
                       .host = wall,
                       .kind = gebaeude::Kind::window});
  }
  auto text = ifc::export_ifc4_step(items, model, ausgabe::Meta{}, 0);
  return text ? *text : std::string();
}

const std::vector<File>& files() {
  static const std::vector<File> list = [] {
    std::vector<File> out;
    const std::string examples = ORTVAL_SOURCE_DIR "/../shared/data/ifc/";
    for (const char* name : {"reinforcing-assembly.ifc",
                             "basin-advanced-brep.ifc",
                             "basin-faceted-brep.ifc",
                             "beam-revolved-solid.ifc",
                             "tessellation-with-blob-texture.ifc",
                             "slab-openings.ifc"}) {
      std::ifstream in(examples + name, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      if (!bytes.str().empty()) out.push_back({name, bytes.str()});
    }
    const std::string buildings = ORTVAL_SOURCE_DIR "/../shared/data/ifc-buildings/";
    for (const char* name : {"House.ifc", "SampleHouse4.ifc"}) {
      std::ifstream in(buildings + name, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      if (!bytes.str().empty()) out.push_back({name, bytes.str()});
    }
    out.push_back({"eigener-export.ifc", generated_export(ortval_bench::smoke() ? 30 : 1500)});
    return out;
  }();
  return list;
}

void BM_BodyReader(benchmark::State& state) {
  const File& f = files().at(static_cast<std::size_t>(state.range(0)));
  std::size_t bodies = 0, triangles = 0;
  const auto window = plattform::ifc::hold_spare_child();  // the IFC window the readings come from
  for (auto _ : state) {
    // Readings a moment apart, as a user makes them: the child started ahead is ready (the back-to-back
    // figure of the child's start below shows the difference).
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.ResumeTiming();
    auto model = ifc::build_ifc_reference_bodies(f.text, grundlage::new_cancel_flag());
    if (!model) {
      state.SkipWithError(model.error().text.c_str());
      break;
    }
    bodies = model->bodies.size();
    triangles = model->triangle_count;
  }
  state.SetLabel(f.name);
  state.counters["bodies"] = static_cast<double>(bodies);
  state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_IfcLibraryAlone(benchmark::State& state) {
  const File& f = files().at(static_cast<std::size_t>(state.range(0)));
  std::size_t bodies = 0, faces = 0;
  for (auto _ : state) {
    std::string copy = f.text;
    auto model = std::make_shared<BuildingModel>();
    ReaderSTEP reader;
    reader.loadModelFromString(copy, model);
    GeometryConverter converter(model);
    converter.convertGeometry();
    bodies = faces = 0;
    for (const auto& [number, shape] : converter.getShapeInputData()) {
      if (!shape) continue;
      std::size_t here = 0;
      for (const auto& rep : shape->m_vec_representations)
        for (const auto& item : rep->m_vec_item_data)
          for (const auto* sets : {&item->m_meshsets, &item->m_meshsets_open})
            for (const auto& meshset : *sets)
              for (auto* m : meshset->meshes) here += m->faces.size();
      bodies += here > 0;
      faces += here;
    }
    benchmark::DoNotOptimize(faces);
  }
  state.SetLabel(f.name);
  state.counters["bodies"] = static_cast<double>(bodies);
  state.counters["faces"] = static_cast<double>(faces);
}

// What the child does with a file, in this process: the IFC library's reading and evaluation of it with
// our own solids and rewrites, every product's mesh taken; no process, no transfer, no checks or welding,
// and the model is not taken apart on the clock.
void BM_EvaluationInProcess(benchmark::State& state) {
  const File& f = files().at(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint64_t> products;
  {
    plattform::ifc::Scanner scanner(f.text);
    plattform::ifc::Record rec;
    while (scanner.next(rec) == plattform::ifc::Scanner::Step::record) products.push_back(rec.number);
  }
  std::size_t meshes = 0;
  for (auto _ : state) {
    auto model = std::make_unique<plattform::ifc::GeometryModel>(f.text);
    meshes = 0;
    for (std::uint64_t n : products) meshes += model->evaluate(n).has_value();
    // The child never takes its model apart.
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetLabel(f.name);
  state.counters["meshes"] = static_cast<double>(meshes);
}

// The child's work for each of the parts a large file is read in, one after another in this process: the
// records the part's products need cut out of the text, read, and the products evaluated. The readings
// run side by side, so the slowest part is what a reading waits for.
void BM_EvaluationOfParts(benchmark::State& state) {
  const File& f = files().at(static_cast<std::size_t>(state.range(0)));
  std::vector<std::uint64_t> products;
  {
    const auto schema = plattform::ifc::recognise_schema(plattform::ifc::header_schema(f.text).value_or(""));
    plattform::ifc::Scanner scanner(f.text);
    plattform::ifc::Record rec;
    std::string upper;
    while (scanner.next(rec) == plattform::ifc::Scanner::Step::record) {
      upper.clear();
      for (char c : rec.name) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
      const auto* info = schema ? plattform::ifc::lookup_class(*schema, upper) : nullptr;
      if (info && info->product && !info->subtraction) products.push_back(rec.number);
    }
  }
  constexpr std::size_t kParts = plattform::ifc::kParts;
  std::vector<double> seconds(kParts);
  // As the caller shares them out.
  const auto picks = plattform::ifc::RecordGraph(f.text).shares(products, kParts);
  for (auto _ : state) {
    double slowest = 0;
    for (std::size_t k = 0; k < kParts; ++k) {
      const auto start = std::chrono::steady_clock::now();
      std::vector<std::uint64_t> share;
      for (std::size_t j : picks[k]) share.push_back(products[j]);
      plattform::ifc::RecordGraph graph(f.text);
      auto model = std::make_unique<plattform::ifc::GeometryModel>(graph.part(share), false);
      model->convert(share);
      std::size_t meshes = 0;
      for (std::uint64_t n : share) meshes += model->evaluate(n).has_value();
      benchmark::DoNotOptimize(meshes);
      seconds[k] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      slowest = std::max(slowest, seconds[k]);
    }
    state.SetIterationTime(slowest);
  }
  state.SetLabel(f.name);
  for (std::size_t k = 0; k < kParts; ++k) state.counters["ms" + std::to_string(k)] = seconds[k] * 1000;
}

struct WebIfcTimes {
  std::vector<std::vector<double>> ms;
  std::vector<double> meshes;
};

// One node reads every file, warm, and reports each reading's milliseconds, one a line.
const WebIfcTimes& webifc_times(int readings) {
  static const WebIfcTimes times = [readings] {
    WebIfcTimes t;
    const auto& list = files();
    t.ms.resize(list.size());
    t.meshes.resize(list.size());
    const auto folder =
        std::filesystem::temp_directory_path() / ("ortval-bench-webifc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string command = "node " ORTVAL_SOURCE_DIR "/bench/ifc/webifc_bodies.js " ORTVAL_WEB_IFC_DIR " " +
                          std::to_string(readings);
    for (std::size_t k = 0; k < list.size(); ++k) {
      const auto path = folder / (std::to_string(k) + ".ifc");
      std::ofstream(path, std::ios::binary) << list[k].text;
      command += " " + path.string();
    }
    command += " 2>/dev/null";
    // web-ifc writes its own complaints to standard output as well: our lines carry a mark.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char line[4096];
      while (std::fgets(line, sizeof line, pipe)) {
        char* rest = nullptr;
        if (std::strncmp(line, "ORTVAL-MESHES ", 14) == 0) {
          const auto k = std::strtoul(line + 14, &rest, 10);
          if (k < list.size()) t.meshes[k] = std::atof(rest);
        }
        if (std::strncmp(line, "ORTVAL-MS ", 10) == 0) {
          const auto k = std::strtoul(line + 10, &rest, 10);
          if (k < list.size()) t.ms[k].push_back(std::atof(rest));
        }
      }
      ::pclose(pipe);
    }
    std::filesystem::remove_all(folder);
    return t;
  }();
  return times;
}

void BM_WebIfc(benchmark::State& state) {
  const auto k = static_cast<std::size_t>(state.range(0));
  const File& f = files().at(k);
  const auto& times = webifc_times(static_cast<int>(state.max_iterations));
  if (times.ms[k].size() < static_cast<std::size_t>(state.max_iterations))
    ortval_bench::peer_missing("web-ifc (node) gab keine Zeiten zurück");
  std::size_t i = 0;
  for (auto _ : state) state.SetIterationTime(times.ms[k][i++] / 1000);
  state.SetLabel(f.name);
  state.counters["meshes"] = times.meshes[k];
}

// Grouped by file, so that the three readers of one file stand together.
const bool registered = [] {
  const int repeats = ortval_bench::smoke() ? 1 : 10;
  for (std::size_t k = 0; k < files().size(); ++k) {
    const int arg = static_cast<int>(k);
    benchmark::RegisterBenchmark("BM_BodyReader", BM_BodyReader)
        ->Arg(arg)
        ->Iterations(repeats)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EvaluationInProcess", BM_EvaluationInProcess)
        ->Arg(arg)
        ->Iterations(repeats)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_EvaluationOfParts", BM_EvaluationOfParts)
        ->Arg(arg)
        ->Iterations(repeats)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_IfcLibraryAlone", BM_IfcLibraryAlone)
        ->Arg(arg)
        ->Iterations(repeats)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_WebIfc", BM_WebIfc)
        ->Arg(arg)
        ->Iterations(repeats)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// The child's start and answer on a file without products, back to back (the child started ahead is
// still setting up when the next reading takes it) and with a pause between readings, as when a user
// reads one file after another.
void BM_GeometryChildStart(benchmark::State& state) {
  const std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
      "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  const auto window = plattform::ifc::hold_spare_child();
  for (auto _ : state) {
    if (state.range(0) > 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
      state.ResumeTiming();
    }
    auto r = plattform::ifc::evaluate_in_child(text, {}, nullptr);
    if (!r) state.SkipWithError(r.error().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetLabel(state.range(0) > 0 ? "mit Pause" : "ohne Pause");
}
BENCHMARK(BM_GeometryChildStart)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeometryChildStart)
    ->Arg(100)
    ->Iterations(ortval_bench::smoke() ? 2 : 30)
    ->Unit(benchmark::kMillisecond);

}  // namespace
