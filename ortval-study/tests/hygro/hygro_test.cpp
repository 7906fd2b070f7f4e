#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "Grundlage/json/json.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-study/src/engine/thermal/finite_volume.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/model/snapshot.hpp"
#include "ortval-study/src/weather/weather_csv.hpp"
#include "ortval-study/tests/support/fixtures.hpp"
#include "ortval-study/tests/support/temp_path.hpp"

namespace studie::engine {
namespace {

namespace json = grundlage::json;
namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string. The cancel test relies on
// this while it polls for a stderr.txt that may not exist yet. Binary mode keeps the bytes as they
// are on disk.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Returns only the standard output of a shell command. The exit status is dropped and a failed
// popen gives an empty string, so a missing tool shows up as a failed comparison in the calling
// test.
std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* f = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
  }
  return out;
}

// The fingerprint is derived from the project, so it is taken after the weather has been put in. A
// test that changes the weather rows afterwards takes it again.
records::Project hygro_project() {
  records::Project p = testing::box_project();
  p.weather = weather::sample_weather();
  p.weather_site = model::weather_site_fingerprint(p);
  return p;
}

// Sets or, with a null value, removes an environment variable for the current scope and puts the
// former state back at its end. Only the name's pointer is kept, so the name must outlive the
// object; string literals do.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable changes. An empty optional records that the variable was not set at
    // all, which differs from being set to an empty text.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~Env() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HygroSolverSettings, EnvironmentDecidesPathAndDigest) {
  {
    // Both variables are removed, not emptied, since an empty path is a setting of its own:
    // further down it gives "" and not the built-in path.
    Env path("ORTVAL_BP_SOLVER", nullptr), digest("ORTVAL_BP_SOLVER_SHA256", nullptr);
    const SolverSettings s = resolve_hygro_solver();
    EXPECT_TRUE(s.path.ends_with("/../../../Vapris/dist/Vapris-Kammer")) << s.path;
    EXPECT_EQ(s.digest.size(), 64u);
  }
  // 64 upper-case letters have the length of a SHA-256 in hex. The resolver must return them in
  // lower case, because the solver check itself refuses an upper-case digest.
  const std::string upper(64, 'A');
  Env path("ORTVAL_BP_SOLVER", ""), digest("ORTVAL_BP_SOLVER_SHA256", upper.c_str());
  EXPECT_EQ(resolve_hygro_solver().path, "");
  EXPECT_EQ(resolve_hygro_solver().digest, std::string(64, 'a'));
}

TEST(HygroSolverSettings, InvalidUnicodeDigestFallsBackToTheBuiltInOne) {
  std::string builtin;
  {
    Env unset("ORTVAL_BP_SOLVER_SHA256", nullptr);
    builtin = resolve_hygro_solver().digest;
  }
  // The bytes FF and FE can occur nowhere in UTF-8, so the value cannot be read as text. It then
  // counts as not set, and the digest equals the one taken with the variable removed.
  Env broken("ORTVAL_BP_SOLVER_SHA256", "\xff\xfe");
  EXPECT_EQ(resolve_hygro_solver().digest, builtin);
}

// An axis with n points has n - 1 cells: 11 points give 10, and a single point gives 0. An axis
// that is missing, empty or not an array counts as 0 cells without spoiling the others, as the
// fourth case shows with {0, 0, 1}.
TEST(HygroGrid, CellsFromAxes) {
  const struct {
    const char* document;
    std::array<std::uint64_t, 3> cells;
  } cases[] = {
      {R"({"axes":[[0,1,2,3,4,5,6,7,8,9,10],[0,1,2,3,4,5],[0]]})", {10, 5, 0}},
      {R"({})", {0, 0, 0}},
      {R"({"axes":[[0,1,2],[0,1]]})", {2, 1, 0}},
      {R"({"axes":[[],{"x":1},[0,1]]})", {0, 0, 1}},
      {R"({"axes":7})", {0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model::grid_cells_from_axes(*json::parse_value(c.document)), c.cells) << c.document;
}

// The reference points into v, so v must outlive it. The value must hold an object, since the
// pointer from get is dereferenced unchecked.
const json::Value& key(const json::Value& v, const std::string& k) {
  return v.get<json::Object>()->at(k);
}

TEST(HygroInput, LayersBecomeCellsAlongX) {
  records::Project p = hygro_project();
  records::Case c = p.cases[0];
  // The layers share nx in proportion to their thickness: 3 × 10 / 300 = 0.1 and 3 × 290 / 300 =
  // 2.9. As each layer gets at least one cell, the grid ends up with 1 + 3 = 4 cells, one more
  // than the nx asked for.
  c.fabric.layers[0].mm = 10;
  c.fabric.layers[1].mm = 290;
  c.moisture.nx = 3;
  auto in = prepare_hygro_run(p, c);
  ASSERT_TRUE(in) << in.error().text;
  const json::Array& xs = *key(in->document, "axes").get<json::Array>()->at(0).get<json::Array>();
  ASSERT_EQ(xs.size(), 5u);  // 0.1 rounds to 0 and is raised to 1, 2.9 rounds to 3
  // Thicknesses are given in millimetres and the axis in metres: the first layer ends at 0.01 and
  // the wall at 0.3.
  EXPECT_DOUBLE_EQ(*xs[1].get<double>(), 0.01);
  EXPECT_DOUBLE_EQ(*xs[4].get<double>(), 0.3);
  EXPECT_EQ(key(in->document, "cells").get<json::Array>()->size(), 4u * c.moisture.ny);
  // 2D: the Z axis is [0, 1] whatever the detail's height.
  EXPECT_EQ(key(in->document, "axes").get<json::Array>()->at(2), json::Value(json::Array{0.0, 1.0}));
  EXPECT_EQ(key(key(in->document, "boundaries").get<json::Array>()->at(0), "kind"), json::Value("Outdoor"));
  EXPECT_EQ(in->weather_csv.substr(0, in->weather_csv.find('\n')),
            "time_utc,temperature_c,rh_pct,rain_mm,wind_ms,wind_from_deg,ghi_wm2,dni_wm2,dhi_wm2,wdr_mm,"
            "facade_shortwave_wm2,facade_longwave_loss_wm2");
  // One header and 24 hourly rows, each ended by a newline, the last one too.
  EXPECT_EQ(std::count(in->weather_csv.begin(), in->weather_csv.end(), '\n'), 25);
}

TEST(HygroInput, CutInterruptsOnlyTheLastLayerInTheMiddleRow) {
  records::Project p = hygro_project();
  records::Case c = p.cases[0];
  // The third layer starts as a copy of the first and so has the same material. The cut fills its
  // middle row with material 0, which is there already, and the first pass therefore expects no
  // visible change.
  c.fabric.layers.push_back(c.fabric.layers[0]);  // brick, board, brick: 10 + 2 + 10 cells at nx 22
  c.fabric.layers[2].mm = 300;
  c.moisture.nx = 22;
  c.moisture.cut = true;
  auto in = prepare_hygro_run(p, c);
  ASSERT_TRUE(in) << in.error().text;
  const json::Array& cells = *key(in->document, "cells").get<json::Array>();
  // Cells are stored row by row with x running fastest, so k = y × nx + x: at nx 22, cell 25 lies
  // at x = 3, y = 1. Integer division picks the middle row, and for an even ny it is the upper of
  // the two candidates, for example 3 of 0 to 5.
  const std::size_t nx = 22, mid = c.moisture.ny / 2;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const std::size_t x = k % nx;
    const std::uint64_t layer_material = x < 10 ? 0 : x < 12 ? 1 : 0;
    EXPECT_EQ(*cells[k].get<std::uint64_t>(), layer_material) << k;
  }
  c.fabric.layers[2].material = 1;  // now the cut shows: the last layer's middle row takes brick
  // These four values have to follow the change of material. A layer whose numbers do not match
  // its material's curve is refused, and a difference of 1e-6 in mu is already enough, as the
  // table of refused runs shows.
  c.fabric.layers[2].conductivity = 0.06895;
  c.fabric.layers[2].density = 270.137;
  c.fabric.layers[2].capacity = 1157.88;
  c.fabric.layers[2].mu = 3.84795;
  in = prepare_hygro_run(p, c);
  ASSERT_TRUE(in) << in.error().text;
  const json::Array& cut = *key(in->document, "cells").get<json::Array>();
  for (std::size_t k = 0; k < cut.size(); ++k) {
    const std::size_t x = k % nx, y = k / nx;
    const std::uint64_t expected = x < 10 ? 0 : x < 12 ? 1 : (y == mid ? 0 : 1);
    EXPECT_EQ(*cut[k].get<std::uint64_t>(), expected) << k;
  }
  // The cut flag is still set here. With one layer the last layer is also the first, and the run
  // has to be accepted with material 0 in every cell.
  c.fabric.layers.resize(1);  // a single layer: nothing to cut
  in = prepare_hygro_run(p, c);
  ASSERT_TRUE(in);
  for (const json::Value& v : *key(in->document, "cells").get<json::Array>())
    EXPECT_EQ(*v.get<std::uint64_t>(), 0u);
}

// Pairs of cases sit on both sides of a limit, such as a step of 60 and 60.5 minutes, so a limit
// moved even slightly fails one of them. NaN has its own case because a plain "greater than" test
// would let it pass.
TEST(HygroInput, RefusedRunsNameTheirReason) {
  const struct {
    const char* name;
    // A plain function pointer is enough since the lambdas capture nothing; all they change comes
    // in through the two references.
    void (*edit)(records::Project&, records::Case&);
    const char* message;  // empty: passes
  } cases[] = {
      {"step 60", [](records::Project&, records::Case& c) { c.moisture.step_min = 60; }, ""},
      {"step 60.5",
       [](records::Project&, records::Case& c) { c.moisture.step_min = 60.5; },
       "Laufparameter / parametri"},
      {"step nan",
       [](records::Project&, records::Case& c) { c.moisture.step_min = std::nan(""); },
       "Laufparameter / parametri"},
      {"output = hours",
       [](records::Project&, records::Case& c) { c.moisture.output_hours = c.moisture.hours; },
       ""},
      {"output > hours",
       [](records::Project&, records::Case& c) { c.moisture.output_hours = c.moisture.hours + 1; },
       "Laufparameter / parametri"},
      {"parallel path",
       [](records::Project&, records::Case& c) {
         c.fabric.strip = records::Strip{1, 0.1, 0.13, 500, 1600};
       },
       "Für den Feuchtelauf Aufbau ohne Parallelpfad wählen / Per il calcolo igrotermico selezionare strati "
       "senza "
       "percorso parallelo"},
      {"no material",
       [](records::Project&, records::Case& c) { c.fabric.layers[1].material.reset(); },
       "Materialkurve fehlt / Curva mancante"},
      {"curve off by 1e-6",
       [](records::Project&, records::Case& c) { c.fabric.layers[1].mu += 1e-6; },
       "Kennlinie passt nicht zur Schicht / Curva non coerente · Klimaplatte / Silicato di calcio"},
      {"228 cells × 8761 frames",
       [](records::Project& p, records::Case& c) {
         // resize fills the year with copies of the first hour, time stamp included, so the loop
         // then gives the rows their own stamps one hour apart. The fingerprint follows last,
         // because it has to match the finished weather.
         p.weather.hours.resize(8760, p.weather.hours[0]);
         for (std::size_t h = 0; h < 8760; ++h)
           p.weather.hours[h].time_utc.seconds = 3600 * static_cast<std::int64_t>(h + 1);
         p.weather_site = model::weather_site_fingerprint(p);
         c.moisture.hours = 8760;
         c.moisture.output_hours = 1;
         // 38 × 6 = 228 cells and 8760 / 1 + 1 = 8761 frames make 1,997,508 cell values, which is
         // still accepted. The next case has one cell more and 2,006,269 values, so the limit lies
         // between the two.
         c.moisture.nx = 38;
         c.moisture.ny = 6;
       },
       ""},
      {"229 cells × 8761 frames",
       [](records::Project& p, records::Case& c) {
         p.weather.hours.resize(8760, p.weather.hours[0]);
         for (std::size_t h = 0; h < 8760; ++h)
           p.weather.hours[h].time_utc.seconds = 3600 * static_cast<std::int64_t>(h + 1);
         p.weather_site = model::weather_site_fingerprint(p);
         c.moisture.hours = 8760;
         c.moisture.output_hours = 1;
         // 229 is prime, so this cell count can only be had with a single row.
         c.moisture.nx = 229;
         c.moisture.ny = 1;
       },
       "Netz oder Ausgabe zu groß / Griglia o dati troppo grandi"},
      {"period ends at the last row",
       [](records::Project& p, records::Case& c) {
         // The last start that still fits. With 48 rows and a run of 24 hours, for example, it
         // would be 24, covering rows 24 to 47; a start of 25 would need a row 48 that does not
         // exist.
         c.moisture.period_start = p.weather.hours.size() - c.moisture.hours;
       },
       ""},
      {"period one row too long",
       [](records::Project& p, records::Case& c) {
         c.moisture.period_start = p.weather.hours.size() - c.moisture.hours + 1;
       },
       "Zeitraum / Periodo"},
  };
  for (const auto& t : cases) {
    // Each case gets a fresh project, because the edits change the project's weather as well as
    // the case.
    records::Project p = hygro_project();
    records::Case c = p.cases[0];
    t.edit(p, c);
    auto in = prepare_hygro_run(p, c);
    if (std::string(t.message).empty()) {
      EXPECT_TRUE(in) << t.name << ": " << in.error().text;
    } else {
      // A failed ASSERT leaves the whole test, so the cases after it are not run. It is needed
      // here because the next line reads an error that a successful result does not have.
      ASSERT_FALSE(in) << t.name;
      EXPECT_EQ(in.error().text, t.message) << t.name;
    }
  }
}

// A row's time stamp marks the end of its hour. The hour stamped 00:00 has its middle at 23:30 of
// the previous day, and that is the date the document must name.
TEST(HygroInput, PeriodDatesAreThoseOfTheHoursMiddle) {
  records::Project p = hygro_project();
  records::Case c = p.cases[0];
  // The first row that ends at midnight: its hour belongs to the day before.
  while (!grundlage::dates::format_utc(p.weather.hours[c.moisture.period_start].time_utc)
              .ends_with("T00:00:00Z"))
    ++c.moisture.period_start;
  // Both values go down together, since an output interval longer than the run is refused.
  c.moisture.hours = c.moisture.output_hours = 1;
  auto in = prepare_hygro_run(p, c);
  ASSERT_TRUE(in) << in.error().text;
  // One day is 86400 seconds, and the first ten characters of the formatted time are the date
  // alone.
  records::UtcTime before = p.weather.hours[c.moisture.period_start].time_utc;
  before.seconds -= 86400;
  EXPECT_EQ(key(key(in->document, "climate"), "first"),
            json::Value(grundlage::dates::format_utc(before).substr(0, 10)));
}

// Python reads our text, writes it again with sorted keys and an indent of 2, and the result must
// be the same byte for byte. This pins the key order, the layout and the spelling of numbers
// together.
TEST(HygroInput, DocumentIsWrittenAsPythonSortsAndIndentsIt) {
  records::Project p = hygro_project();
  auto in = prepare_hygro_run(p, p.cases[0]);
  ASSERT_TRUE(in);
  const std::string path = testing::temp_path("project.hygro.json");
  const std::string ours = json::write_pretty(in->document);
  // The stream is a temporary that closes at the end of the statement, so the whole text is on
  // disk before Python opens the file.
  std::ofstream(path, std::ios::binary) << ours;
  // Python spells exponents with a sign and two digits (7.5e-08); the layout and key order must agree.
  const std::string python = command_output(
      "/usr/bin/python3 -c 'import json,re,sys; d=json.load(open(sys.argv[1])); "
      "t=json.dumps(d, sort_keys=True, indent=2, ensure_ascii=False); "
      "sys.stdout.write(re.sub(r\"e([+-])0*(\\d)\", lambda m: \"e\" + (\"-\" if m.group(1) == \"-\" else "
      "\"\") + m.group(2), t))' " +
      path);
  // The pattern first rewrites Python's exponents, so 7.5e-08 becomes 7.5e-8 and 1e+16 becomes
  // 1e16.
  EXPECT_EQ(python, ours);
}

// ---- runs with the stand-in solver ----

class HygroRun : public ::testing::Test {
 protected:
  // Each test gets a runs folder named after itself. It is removed here but not created, because
  // creating it is the engine's work and one test checks that it stays absent.
  void SetUp() override {
    runs = testing::temp_path("Laeufe-" +
                              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(runs);
    settings.path = HYGRO_STANDIN;
    settings.digest = *file_sha256_hex(settings.path);
    project = hygro_project();
  }
  void TearDown() override { fs::remove_all(runs); }
  // Expects exactly one run folder below runs. It uses EXPECT because the ASSERT macros need a
  // function that returns void; an empty path comes back when there is no folder, so that
  // folders[0] is never read from an empty list.
  fs::path only_run_folder() const {
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(runs)) folders.push_back(e.path());
    EXPECT_EQ(folders.size(), 1u);
    return folders.empty() ? fs::path() : folders[0];
  }
  json::Value run_record() const { return *json::parse_value(read_text(only_run_folder() / "run.json")); }

  std::string runs;
  SolverSettings settings;
  records::Project project;
};

TEST_F(HygroRun, ConformingResultIsTakenOverAndItsDigestsAreTrue) {
  Env mode("ORTVAL_HYGRO_STANDIN", "");
  auto run = run_hygro_engine(runs, settings, project, project.cases[0], grundlage::new_cancel_flag());
  ASSERT_TRUE(run) << run.error().text;
  const fs::path folder = only_run_folder();
  EXPECT_EQ(run->id, folder.filename().string());
  EXPECT_EQ(run->solver, settings.digest);
  EXPECT_TRUE(fs::exists(folder / "result.json"));
  EXPECT_FALSE(fs::exists(folder / "result.tmp.json"));
  // Frames at hours 0, 3, 6 up to 24: eight intervals and the starting state make nine.
  ASSERT_EQ(run->result.frames.size(), 24u / 3 + 1);
  const auto& cell = *run->result.frames[0].fields[0];
  EXPECT_GT(cell.t, project.weather.hours[0].temperature_c);  // warmer than outside, colder than inside
  EXPECT_LT(cell.t, project.cases[0].fabric.inside);

  const json::Value rec = run_record();
  EXPECT_EQ(key(rec, "status"), json::Value("complete"));
  EXPECT_EQ(key(rec, "os"), json::Value("linux"));
  EXPECT_EQ(key(rec, "format"), json::Value("ORTVAL.run/1"));
  // The digests are recomputed with the system's sha256sum, not with the engine's own function, so
  // an error in the latter would be noticed. The tool prints 64 hex digits before the file name.
  const auto sha = [&](const fs::path& p) {
    return command_output("sha256sum '" + p.string() + "'").substr(0, 64);
  };
  // For a completed run the record's message field carries the digest of result.json; for a failed
  // one it carries the error text.
  EXPECT_EQ(key(rec, "message"), json::Value(sha(folder / "result.json")));
  EXPECT_EQ(key(rec, "message"), json::Value(run->digest));
  EXPECT_EQ(key(rec, "input_sha256"), json::Value(sha(folder / "input" / "project.hygro.json")));
  EXPECT_EQ(key(rec, "weather_sha256"), json::Value(sha(folder / "input" / "weather.csv")));
  EXPECT_EQ(run->weather_hash, sha(folder / "input" / "weather.csv"));
  EXPECT_TRUE(model::check_hygro_outcome(run->result));
}

// The modes bracket the tolerances. An echoed thickness off by 1e-13 of its size passes and one
// off by 1e-11 does not; a humidity of 100.0001 passes and 100.0002 does not. The weather path is
// judged by the file it leads to: input/./weather.csv is accepted, while another existing file and
// a missing one give different messages.
TEST_F(HygroRun, FaultsOfSolverAndResultEndTheRunWithTheirText) {
  const struct {
    const char* mode;
    const char* message;  // empty: the run passes
  } cases[] = {
      {"scale:1e-13", ""},
      {"scale:1e-11", "Eingabe / Input · project.layers[1].mm"},
      {"rh:100.0001", ""},
      {"rh:100.0002", "Zellwerte / valori di cella · 0"},
      {"csv:input/./weather.csv", ""},
      {"csv:stderr.txt", "Wetterquelle / Fonte meteo"},
      {"csv:nirgends.csv", "Die Datei wurde nicht gefunden. (No such file or directory)"},
      {"exit3", "Vapris · exit code: 3 · Kammer: Materialkurve leer"},
      {"big", "Dateigröße / Dimensione file · 384 MiB"},
  };
  for (const auto& t : cases) {
    Env mode("ORTVAL_HYGRO_STANDIN", t.mode);
    // The folder of the previous case has to go, or only_run_folder would find two.
    fs::remove_all(runs);
    auto run = run_hygro_engine(runs, settings, project, project.cases[0], grundlage::new_cancel_flag());
    // Read before the outcome is looked at, because a failed run must leave a record as well.
    const json::Value rec = run_record();
    if (std::string(t.message).empty()) {
      EXPECT_TRUE(run) << t.mode << ": " << run.error().text;
      EXPECT_EQ(key(rec, "status"), json::Value("complete")) << t.mode;
    } else {
      ASSERT_FALSE(run) << t.mode;
      EXPECT_EQ(run.error().text, t.message) << t.mode;
      EXPECT_EQ(key(rec, "status"), json::Value("error")) << t.mode;
      EXPECT_EQ(key(rec, "message"), json::Value(t.message)) << t.mode;
      EXPECT_FALSE(fs::exists(only_run_folder() / "result.json")) << t.mode;
    }
  }
}

TEST_F(HygroRun, SolverFileIsCheckedBeforeAnythingIsWritten) {
  const auto upper = [](std::string s) {
    // toupper is undefined for negative values, and char may be signed, hence the cast to unsigned
    // char.
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  };
  // The first three digests are refused as wrong: upper case, other digits, and one digit short.
  // The paths after them do not count as a solver at all: a path starting with two slashes, a
  // relative one, a missing file and a folder.
  const struct {
    SolverSettings settings;
    const char* message;
  } cases[] = {
      {{settings.path, upper(settings.digest)}, text_solver_digest},
      {{settings.path, std::string(64, '0')}, text_solver_digest},
      {{settings.path, settings.digest.substr(1)}, text_solver_digest},
      {{"//server/share/Vapris-Kammer", settings.digest}, text_no_solver},
      {{"Vapris-Kammer", settings.digest}, text_no_solver},
      {{"/nonexistent/Vapris-Kammer", settings.digest}, text_no_solver},
      {{fs::path(settings.path).parent_path().string(), settings.digest}, text_no_solver},
  };
  for (const auto& t : cases) {
    auto run = run_hygro_engine(runs, t.settings, project, project.cases[0], grundlage::new_cancel_flag());
    ASSERT_FALSE(run) << t.settings.path;
    EXPECT_EQ(run.error().text, t.message) << t.settings.path;
  }
  // SetUp removed the folder, so its absence shows that none of the refusals above got as far as
  // creating it.
  EXPECT_FALSE(fs::exists(runs));
  // A runs folder that cannot be made is told in the system's German words.
  { std::ofstream(runs) << "kein Ordner"; }
  // A plain file now stands where the runs folder would be, so creating a folder below it fails
  // with ENOTDIR.
  auto run =
      run_hygro_engine(runs + "/Laeufe", settings, project, project.cases[0], grundlage::new_cancel_flag());
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().text, "Ein Teil des Pfades ist kein Ordner. (Not a directory)");
}

// A pinned solver that is no program: the run says why the system will not start it, and its record too.
TEST_F(HygroRun, ASolverThatCannotStartSaysWhy) {
  const ortval::test_files::TempFolder dir("ortval-solver-start");
  const fs::path solver = dir / "Vapris-Kammer";
  // The text has neither a "#!" line nor a binary header, so the kernel refuses it with ENOEXEC.
  // The execute permission set next keeps the failure from being one of access rights.
  ortval::test_files::write_new_file(solver, "kein Programm\n");
  fs::permissions(solver, fs::perms::owner_all);
  // The digest belongs to this very file, so the solver check passes and the failure comes at the
  // start. By then the run folder exists, which is why a record can be read below.
  const SolverSettings unstartable{solver.string(), *file_sha256_hex(solver.string())};
  auto run = run_hygro_engine(runs, unstartable, project, project.cases[0], grundlage::new_cancel_flag());
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().text,
            "Vapris · Start / Avvio: Die Datei lässt sich nicht als Programm starten. (Exec format error)");
  EXPECT_EQ(key(run_record(), "message"), json::Value(run.error().text));
}

// Between the check and the start the path is swapped for another script, as a second user with write access
// to its folder could, or the pinned file itself is rewritten in place (the same size and a longer text): the
// pinned bytes run all the same. A link or a named pipe at the path is no solver.
TEST(HygroSolverPin, TheFileStartedIsTheFileHashed) {
  const ortval::test_files::TempFolder dir("ortval-solver");
  const fs::path pinned = dir / "Vapris-Kammer", other = dir / "andere";
  // The script writes its first argument to a file in its working folder. The expected "gepinnt
  // --run" thus shows which text ran, that the arguments arrived, and that it ran in the run
  // folder.
  const std::string pinned_text = "#!/bin/sh\necho gepinnt \"$1\" > lauf.txt\n";
  // rename puts a different file behind the same path, while the rewrite below keeps the file and
  // changes its contents. A path opened again at the start would meet the first change, and a
  // descriptor kept open on the file would meet the second.
  const auto swap = [&] {
    ortval::test_files::write_new_file(other, "#!/bin/sh\necho anderes > lauf.txt\n");
    fs::permissions(other, fs::perms::owner_all);
    fs::rename(other, pinned);
  };
  const auto rewrite = [&](std::string text) {
    // The text is captured by value because the returned function outlives the parameter; pinned
    // lives as long as the test. A failed ASSERT in here leaves only the lambda, so the loop
    // checks afterwards that the file really changed.
    return [&pinned, text] {
      const int fd = ::open(pinned.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
      ::close(fd);
    };
  };
  const std::function<void()> changes[] = {swap,
                                           rewrite("#!/bin/sh\necho anderer \"$1\" > lauf.txt\n"),
                                           rewrite("#!/bin/sh\necho umgeschrieben > lauf.txt\n")};
  SolverSettings settings;
  for (std::size_t k = 0; k < std::size(changes); ++k) {
    // In the first round there is nothing to remove, which fs::remove reports as false and not as
    // an error.
    fs::remove(pinned);
    ortval::test_files::write_new_file(pinned, pinned_text);
    fs::permissions(pinned, fs::perms::owner_all);
    // A folder for each round keeps an earlier lauf.txt from being taken for the new one, and lets
    // stderr.txt be created with O_EXCL.
    const fs::path run = dir / ("lauf-" + std::to_string(k));
    fs::create_directory(run);
    settings = {pinned.string(), *file_sha256_hex(pinned.string())};
    // The order is what is being tested: check, then change the file, then start from the checked
    // value.
    auto checked = check_hygro_solver(settings);
    ASSERT_TRUE(checked) << checked.error().text;
    changes[k]();
    ASSERT_NE(read_text(pinned), pinned_text);
    const int err = ::open((run / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    auto pid = start_hygro_solver(*checked, run.string(), err);
    ::close(err);
    ASSERT_TRUE(pid) << pid.error().text;
    int status = 0;
    // start_hygro_solver returns while the child may still be running, so the test waits for it
    // before reading its output. A status of 0 means a normal exit with code 0.
    ASSERT_EQ(::waitpid(*pid, &status, 0), *pid);
    EXPECT_EQ(status, 0) << k << read_text(run / "stderr.txt");
    EXPECT_EQ(read_text(run / "lauf.txt"), "gepinnt --run\n") << k;
  }

  // The link leads to a regular file, and still the expected message is the one for no solver, not
  // the one for a wrong digest. The pipe has no writer, so a check that opened it in blocking mode
  // for reading would hang here.
  fs::create_symlink(pinned, dir / "verweis");
  ASSERT_EQ(::mkfifo((dir / "rohr").c_str(), 0600), 0);
  for (const char* name : {"verweis", "rohr"}) {
    auto refused = check_hygro_solver({(dir / name).string(), settings.digest});
    ASSERT_FALSE(refused) << name;
    EXPECT_EQ(refused.error().text, text_no_solver) << name;
  }
}

TEST_F(HygroRun, CancelEndsTheSolverAndTheRecordSaysSo) {
  // Set before the worker starts, because changing the environment while another thread reads it
  // is a data race.
  Env mode("ORTVAL_HYGRO_STANDIN", "sleep");
  const grundlage::CancelFlag cancel = grundlage::new_cancel_flag();
  // Only a placeholder until the worker assigns the real result. The main thread reads it after
  // join, which also makes the worker's write visible to it.
  grundlage::Result<records::Run> run = grundlage::fail("");
  std::atomic<bool> done{false};
  std::thread worker([&] {
    run = run_hygro_engine(runs, settings, project, project.cases[0], cancel);
    done = true;
  });
  // The stand-in says it is running before it sleeps; a run that ends before that fails the test below.
  bool started = false;
  // The error-code overloads are used because the folder may not exist yet when this loop looks.
  // The done flag ends the wait if the run finishes early.
  while (!started && !done) {
    std::error_code ec;
    if (fs::exists(runs, ec))
      for (const auto& e : fs::directory_iterator(runs, ec))
        started = started || read_text(e.path() / "stderr.txt").starts_with("running");
    std::this_thread::yield();
  }
  // The thread must be joined before the ASSERT can leave the test: destroying a joinable
  // std::thread ends the whole program.
  if (!started) worker.join();
  ASSERT_TRUE(started) << (run ? std::string("complete") : run.error().text);
  const auto asked = std::chrono::steady_clock::now();
  cancel->cancel();
  worker.join();
  const auto took = std::chrono::steady_clock::now() - asked;
  ASSERT_FALSE(run);
  EXPECT_EQ(run.error().text, text_cancelled);
  EXPECT_LT(took, std::chrono::seconds(5));  // the 60 s sleep did not run out
  const json::Value rec = run_record();
  EXPECT_EQ(key(rec, "status"), json::Value("cancelled"));
  EXPECT_EQ(key(rec, "message"), json::Value(text_cancelled));
}

// ---- result checks without a solver ----

records::Outcome yearly_outcome(std::uint64_t frames) {
  // Builds a valid outcome for a grid of one cell and a year of 8760 hours with a frame every 24
  // hours. A complete series has 8760 / 24 + 1 = 366 frames.
  records::Outcome o;
  o.project = *json::parse_value(
      R"({"version":2,"is_3d":false,"axes":[[0,0.1],[0,1],[0,1]],"cells":[0],"materials":[{}],"output_hours":24})");
  o.weather_hours = 8760;
  o.accepted_steps = 1;
  for (std::uint64_t i = 0; i < frames; ++i) {
    records::Frame f;
    // The last frame falls on the end of the run at most: number 365 lies at 8760 hours, and a
    // further one would be held there instead of at 8784.
    f.time.seconds = 1'600'000'000 + static_cast<std::int64_t>(std::min<std::uint64_t>(i * 24, 8760)) * 3600;
    f.fields.push_back(records::Field{10, 50, 0});
    o.frames.push_back(f);
  }
  return o;
}

TEST(HygroOutcome, FramesAndCellsMustFitTheGrid) {
  EXPECT_TRUE(model::check_hygro_outcome(yearly_outcome(366)));  // the last 8760 h after the first
  // Each edit breaks one property of the accepted outcome. Where a message ends in a number, it is
  // the index of the frame that was changed.
  const struct {
    const char* name;
    void (*edit)(records::Outcome&);
    const char* message;
  } cases[] = {
      {"365 frames", [](records::Outcome& o) { o.frames.pop_back(); }, "Zeitreihe / sequenza temporale"},
      {"no steps", [](records::Outcome& o) { o.accepted_steps = 0; }, "Zeitreihe / sequenza temporale"},
      {"late frame",
       [](records::Outcome& o) { o.frames[3].time.seconds += 1; },
       "Ergebnisraster / griglia dei risultati · 3"},
      {"fraction of a second",
       [](records::Outcome& o) { o.frames[5].time.nanos = 1; },
       "Ergebnisraster / griglia dei risultati · 5"},
      {"missing field",
       [](records::Outcome& o) { o.frames[2].fields[0].reset(); },
       "Zellwerte / valori di cella · 2"},
      {"negative water",
       [](records::Outcome& o) { o.frames[1].fields[0]->water = -2e-7; },
       "Zellwerte / valori di cella · 1"},
      {"infinite t",
       [](records::Outcome& o) { o.frames[1].fields[0]->t = INFINITY; },
       "Zellwerte / valori di cella · 1"},
      {"version 3",
       [](records::Outcome& o) { o.project.get<json::Object>()->at("version") = 3; },
       "Festes Netz v2 erforderlich / È richiesta una griglia fissa v2"},
      {"adaptive",
       [](records::Outcome& o) { o.adaptation.emplace_back(1); },
       "Festes Netz v2 erforderlich / È richiesta una griglia fissa v2"},
      {"2D with two Z cells",
       [](records::Outcome& o) {
         // Three points on the Z axis make two cells, which contradicts is_3d being false.
         o.project.get<json::Object>()->at("axes") = *json::parse_value("[[0,1],[0,1],[0,1,2]]");
       },
       "Netz / griglia"},
      {"falling axis",
       [](records::Outcome& o) {
         o.project.get<json::Object>()->at("axes") = *json::parse_value("[[1,0],[0,1],[0,1]]");
       },
       "Netzachse / asse"},
      {"material out of range",
       [](records::Outcome& o) { o.project.get<json::Object>()->at("cells") = *json::parse_value("[1]"); },
       "Materialnetz / materiali"},
      {"only void cells",
       [](records::Outcome& o) { o.project.get<json::Object>()->at("cells") = *json::parse_value("[null]"); },
       "Materialnetz / materiali"},
      {"output hours text",
       [](records::Outcome& o) { o.project.get<json::Object>()->at("output_hours") = "24"; },
       "output_hours"},
  };
  for (const auto& t : cases) {
    records::Outcome o = yearly_outcome(366);
    t.edit(o);
    auto ok = model::check_hygro_outcome(o);
    ASSERT_FALSE(ok) << t.name;
    EXPECT_EQ(ok.error().text, t.message) << t.name;
  }
}

// A result file the user opens that is a link, a pipe or a folder is refused with the size message of its
// 384 MiB limit, without waiting for a writer.
TEST(HygroOutcome, ResultFileOtherThanARegularFileIsRefusedUnread) {
  const fs::path dir = ortval::test_files::make_temp_folder("hygro_result");
  // The link's target is a small regular file, so the size message for the link comes from its
  // kind and not from its length or a missing target.
  std::ofstream(dir / "result.json") << "{}";
  fs::create_symlink(dir / "result.json", dir / "link.json");
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  fs::create_directory(dir / "ordner.json");
  const std::pair<const char*, std::string> cases[] = {
      {"link.json", "Dateigröße / Dimensione file · 384 MiB"},
      {"pipe.json", "Dateigröße / Dimensione file · 384 MiB"},
      {"ordner.json", "Dateigröße / Dimensione file · 384 MiB"},
      {"fehlt.json", (dir / "fehlt.json").string() + ": Die Datei wurde nicht gefunden."},
  };
  for (const auto& [name, text] : cases) {
    auto read = read_external_result((dir / name).string());
    ASSERT_FALSE(read) << name;
    // Only the beginning is compared, so whatever follows the expected text is left open.
    EXPECT_EQ(read.error().text.substr(0, text.size()), text) << name;
  }
}

// The echo may hold additional keys, may write 24 as 24.0 and may differ by a rounding error. The
// csv entry under climate may differ or be absent. If the whole climate object is missing, the
// message names its first compared value, climate.hours, and an array of another length is
// reported at the array itself.
TEST(HygroOutcome, EchoComparisonNamesThePathOfTheFirstDifference) {
  const json::Value expected =
      *json::parse_value(R"({"a":[1.0,{"b":"x"}],"climate":{"csv":"weather.csv","hours":24}})");
  const struct {
    const char* echoed;
    const char* message;  // empty: equal
  } cases[] = {
      {R"({"a":[1.0000000000001,{"b":"x"}],"climate":{"csv":"/other/weather.csv","hours":24},"extra":1})",
       ""},
      {R"({"a":[1,{"b":"x"}],"climate":{"hours":24.0}})", ""},
      {R"({"a":[1.0,{"b":"y"}],"climate":{"hours":24}})", "Eingabe / Input · project.a[1].b"},
      {R"({"a":[1.0],"climate":{"hours":24}})", "Array · project.a"},
      {R"({"a":[1.0,{"b":"x"}],"climate":{"hours":"24"}})", "Eingabe / Input · project.climate.hours"},
      {R"({"a":[1.0,{"b":"x"}]})", "Eingabe / Input · project.climate.hours"},
  };
  for (const auto& t : cases) {
    auto ok = compare_echoed_input(expected, *json::parse_value(t.echoed), "project");
    if (std::string(t.message).empty())
      EXPECT_TRUE(ok) << t.echoed << ": " << ok.error().text;
    else
      EXPECT_EQ(ok ? std::string() : ok.error().text, t.message) << t.echoed;
  }
}

// The three stages build on each other: no file gives no text, a solver file of white space alone
// gives way to stderr.txt, and a solver file with content wins and is returned untrimmed.
TEST(HygroRunFolder, ErrorTextPrefersTheSolversFileUnlessItIsBlank) {
  const fs::path folder = testing::temp_path("run-error-text");
  fs::create_directories(folder);
  EXPECT_FALSE(read_solver_error_text(folder.string()));
  std::ofstream(folder / "stderr.txt") << "aus stderr";
  std::ofstream(folder / "Vapris-Fehler.txt") << " \n ";
  EXPECT_EQ(read_solver_error_text(folder.string()), "aus stderr");
  // Opening the stream again truncates the file, so the blank text from before is gone.
  std::ofstream(folder / "Vapris-Fehler.txt") << "  Fehler\n";
  EXPECT_EQ(read_solver_error_text(folder.string()), "  Fehler\n");
}

}  // namespace
}  // namespace studie::engine
