// A stand-in for the external hygrothermal solver, for the tests: `--run <input> <result>` in the run folder.
// It echoes the input and writes a steady linear temperature through the layers for every output frame.
// ORTVAL_HYGRO_STANDIN asks for a fault: "scale:<r>" (second layer's thickness echoed × (1 + r)),
// "rh:<v>" (first cell's humidity), "csv:<path>" (the echoed weather file, relative to the run folder),
// "exit3", "sleep", "big".
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Grundlage/dates/date_time.hpp"
#include "Grundlage/json/value.hpp"

namespace json = grundlage::json;
namespace fs = std::filesystem;

namespace {

// The value must hold an object. It is taken as non-const because operator[] may insert a missing
// key, which is also why main casts the constness of a material away.
json::Value& at(json::Value& v, const std::string& key) {
  return (*v.get<json::Object>())[key];
}

// A JSON number can be held as a double or as either integer type, so all three are tried; 3 and
// 3.0 give the same result. Anything else counts as 0.
double num(const json::Value& v) {
  if (const double* d = v.get<double>()) return *d;
  if (const auto* u = v.get<std::uint64_t>()) return static_cast<double>(*u);
  if (const auto* i = v.get<std::int64_t>()) return static_cast<double>(*i);
  return 0;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int fail(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != "--run") return fail("usage: --run <input> <result>");
  const std::string mode = std::getenv("ORTVAL_HYGRO_STANDIN") ? std::getenv("ORTVAL_HYGRO_STANDIN") : "";
  if (mode == "exit3") {
    // The error file holds white space alone, so the caller has to fall back on the text sent to
    // stderr.
    std::ofstream("Vapris-Fehler.txt") << "  \n\t";
    std::fprintf(stderr, "Kammer: Materialkurve leer");
    return 3;
  }
  if (mode == "sleep") {
    std::fprintf(stderr, "running\n");
    // Flushed before the sleep so that a waiting test can see the word in stderr.txt while the
    // process is still running.
    std::fflush(stderr);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  }
  auto parsed = json::parse_value(read_all(argv[2]));
  if (!parsed) return fail(parsed.error().text.c_str());
  json::Value doc = std::move(*parsed);

  // The weather is looked for beside the input file, not in the working folder. canonical needs
  // the file to exist and throws otherwise.
  const fs::path weather = fs::canonical(fs::path(argv[2]).parent_path() / "weather.csv");
  std::ifstream csv(weather);
  std::string line, first_line, last_line;
  std::getline(csv, line);  // header
  while (std::getline(csv, line))
    if (!line.empty()) (first_line.empty() ? first_line : last_line) = line;
  if (last_line.empty()) last_line = first_line;
  const auto first_end = grundlage::dates::parse_rfc3339(first_line.substr(0, first_line.find(',')));
  if (!first_end) return fail("weather.csv");
  // The temperature is the second column; atof stops at the comma that follows it.
  const std::size_t t_at = first_line.find(',') + 1;
  const double outside = std::atof(first_line.c_str() + t_at);

  const auto hours = static_cast<std::uint64_t>(num(at(at(doc, "climate"), "hours")));
  const auto every = static_cast<std::uint64_t>(num(at(doc, "output_hours")));
  const double inside = num(at((*at(doc, "boundaries").get<json::Array>())[1], "t"));
  const json::Array& xs = *(*at(doc, "axes").get<json::Array>())[0].get<json::Array>();
  const json::Array& cells = *at(doc, "cells").get<json::Array>();
  const json::Array& materials = *at(doc, "materials").get<json::Array>();
  const std::size_t nx = xs.size() - 1;

  // Series resistances: outdoor film, the cells, indoor film; each cell's temperature at its middle.
  std::vector<double> r_mid(nx);
  double r = 1.0 / 25.0;
  // Only the first row of cells is used, and its profile serves for all rows. Its cells must
  // therefore hold a material index and not null.
  for (std::size_t x = 0; x < nx; ++x) {
    const double lambda =
        num(at(const_cast<json::Value&>(materials[cells[x].get<std::uint64_t>()[0]]), "lambda_dry"));
    const double dx = num(xs[x + 1]) - num(xs[x]);
    // With dx = 0.1 and lambda = 0.5 the first cell adds 0.2: its middle lies at 0.04 + 0.1 = 0.14
    // and the next cell begins at 0.24.
    r_mid[x] = r + dx / lambda / 2;
    r += dx / lambda;
  }
  const double total = r + 1.0 / 7.7;

  json::Array frames;
  // Rounds up and adds the starting frame: 24 hours at every 3 give 9 frames, 25 hours give 10.
  // The interval must not be 0.
  const std::uint64_t count = (hours + every - 1) / every + 1;
  for (std::uint64_t i = 0; i < count; ++i) {
    grundlage::dates::UtcTime t = *first_end;
    // The first row's stamp is the end of its hour, so one hour is taken off to begin at its
    // start. In the 25-hour example the last frame would fall at hour 27 and is held at 25.
    t.seconds += static_cast<std::int64_t>(std::min(i * every, hours)) * 3600 - 3600;
    json::Array fields;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      // A void cell still takes its place as null, so that the fields keep the same index as the
      // cells.
      if (cells[k].is_null()) {
        fields.emplace_back(nullptr);
        continue;
      }
      json::Object f;
      // The temperature moves from outside to inside by the share of the total resistance passed
      // so far, so it always lies between the two.
      f["t"] = outside + (inside - outside) * r_mid[k % nx] / total;
      f["rh"] = (i == 0 && k == 0 && mode.starts_with("rh:")) ? std::atof(mode.c_str() + 3)
                                                              : num(at(doc, "initial_rh"));
      f["water"] = 0.0;
      fields.emplace_back(std::move(f));
    }
    json::Object frame;
    frame["time"] = grundlage::dates::format_utc(t);
    frame["fields"] = std::move(fields);
    frame["water_kg"] = 0.0;
    frames.emplace_back(std::move(frame));
  }

  json::Value echo = doc;
  at(at(echo, "climate"), "csv") =
      mode.starts_with("csv:") ? (fs::current_path() / mode.substr(4)).string() : weather.string();
  if (mode.starts_with("scale:")) {
    // Needs an input with at least two layers. Only the echo changes, so the frames still belong
    // to the true thickness.
    json::Value& mm = at((*at(echo, "layers").get<json::Array>())[1], "mm");
    mm = num(mm) * (1 + std::atof(mode.c_str() + 6));
  }
  json::Object totals{{"mass", 0.0}, {"heat_mj", 0.0}, {"rain_in", 0.0}, {"rain_incident", 0.0}};
  json::Object out;
  out["project"] = std::move(echo);
  out["weather_source"] = weather.string();
  out["frames"] = std::move(frames);
  out["water_balance_kg"] = 0.0;
  out["heat_balance_j"] = 0.0;
  out["outdoor_area_m2"] = 1.0;
  out["boundary_totals"] = std::move(totals);
  out["curve_overshoot_kg_m3"] = 0.0;
  out["accepted_steps"] = hours * 4;
  out["weather_hours"] = hours;
  out["leaves"] = json::Array{};
  out["adaptation"] = json::Array{};
  std::ofstream result(argv[3], std::ios::binary);
  result << json::write(json::Value(std::move(out)));
  // Closed before the file is lengthened, so that no buffered text is written after truncate. A
  // failed write also shows in the stream state by the time the return value is chosen.
  result.close();
  // More than the 384 MiB a result may have; sparse, so the test costs no disk.
  if (mode == "big" && ::truncate(argv[3], 385LL << 20) != 0) return fail("truncate");
  return result ? 0 : fail("result");
}
