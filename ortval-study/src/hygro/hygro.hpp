#pragma once
// The hygrothermal method: an external solver program, pinned by its SHA-256 digest, computes the moisture
// and heat transport through a case's build-up. This module writes the solver's input, runs it in a run
// folder of its own, and takes its result over only after the result has passed every check.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Grundlage/jobs/cancel_flag.hpp"
#include "Grundlage/json/value.hpp"
#include "Grundlage/messages/message.hpp"
#include "Plattform/dateisystem/dateisystem.hpp"
#include "ortval-study/src/records/study.hpp"

namespace studie::engine {

inline constexpr const char* text_no_solver = "Lokaler Solver fehlt / Solutore locale assente";
inline constexpr const char* text_solver_digest = "Solver-Prüfsumme / Impronta solutore";
inline constexpr std::size_t result_limit_mib = 384;

// ---- solver settings ----

struct SolverSettings {
  std::string path;
  std::string digest;  // expected SHA-256 of the solver file, lower case
};

// ORTVAL_BP_SOLVER (any value, unchanged) or the built-in path; ORTVAL_BP_SOLVER_SHA256 when it is valid
// UTF-8, else the built-in digest; the digest in ASCII lower case. Reads the environment on every call.
SolverSettings resolve_hygro_solver();

// ---- the solver's input ----

struct HygroInput {
  grundlage::json::Value document;
  std::string weather_csv;
};

// The built-in sample materials as the document carries them.
grundlage::json::Value hygro_sample_materials();

// The n + 1 coordinates i·length/n.
std::vector<double> axis_points(double length, std::uint64_t n);

// The weather rows first … first + hours − 1 as CSV; "Zeitraum / Periodo" when the series is shorter.
grundlage::Result<std::string> weather_period_csv(const records::Weather& w, std::uint64_t first,
                                                  std::uint64_t hours);

// Outdoor, indoor, then four sealed faces.
grundlage::json::Array boundary_entries(const records::Case& c, const records::Moisture& m);

// The input document and the weather period of a case, or the first failing check.
grundlage::Result<HygroInput> prepare_hygro_run(const records::Project& p, const records::Case& c);

// ---- the run ----

// The file's SHA-256 as 64 lower-case hex digits, read in pieces of 8 KiB.
grundlage::Result<std::string> file_sha256_hex(const std::string& path);

// The solver file as it was checked: a sealed memory copy of its bytes, hashed and started alike, so neither
// a file swapped in under the path nor one rewritten in place after the check is ever started.
struct CheckedSolver {
  plattform::OpenFile file;
  std::string path;  // canonical, the solver's name for itself
};

// The solver when its path names a local regular file (the name itself no link) with the expected digest.
grundlage::Result<CheckedSolver> check_hygro_solver(const SolverSettings& s);

// Starts the checked solver in `folder` as "<solver> --run input/project.hygro.json result.tmp.json" in a
// process group of its own, standard error into `stderr_fd`.
grundlage::Result<pid_t> start_hygro_solver(const CheckedSolver& solver, const std::string& folder,
                                            int stderr_fd);

// A result file of at most 384 MiB (no link, no folder), read in one pass from a mapping whose pages are
// given back as the frames are read; with `digest`, also the SHA-256 of the bytes it was read from.
grundlage::Result<records::Outcome> read_result_file(const std::string& path, std::string* digest = nullptr);

// Numbers equal within max(|e|, 1)·1e-12, everything else exactly; the first difference is named by its path.
grundlage::Result<void> compare_echoed_input(const grundlage::json::Value& expected,
                                             const grundlage::json::Value& echoed, const std::string& path);

// The first not blank of "Vapris-Fehler.txt" and "stderr.txt" in the run folder, whole.
std::optional<std::string> read_solver_error_text(const std::string& run_folder);

// Writes `run.json` of the run folder.
grundlage::Result<void> write_run_record(const std::string& run_folder, const std::string& id,
                                         const SolverSettings& s, std::string_view input_bytes,
                                         std::string_view weather, std::string_view status,
                                         std::string_view message);

// Starts the solver in the run folder, watches it and checks what it wrote.
grundlage::Result<records::Run> run_external_hygro(const CheckedSolver& solver, const std::string& run_folder,
                                                   const HygroInput& input, std::string_view input_bytes,
                                                   const records::Project& p, const records::Case& c,
                                                   const SolverSettings& s,
                                                   const grundlage::CancelFlag& cancel);

// The whole run of a case in a new folder below `runs_folder`; `run.json` tells how it ended.
grundlage::Result<records::Run> run_hygro_engine(const std::string& runs_folder, const SolverSettings& s,
                                                 const records::Project& p, const records::Case& c,
                                                 const grundlage::CancelFlag& cancel);

// An archived result file of the solver, checked like a fresh one: a run record labelled "Archiv / Archivio"
// without solver and weather digests, with the file's SHA-256.
grundlage::Result<records::Run> read_external_result(const std::string& path);

}  // namespace studie::engine
