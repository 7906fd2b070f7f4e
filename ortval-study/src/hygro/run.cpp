/*
 * Runs the external solver on a prepared input and turns its result file into a run record, or
 * into the first error met. run_hygro_engine checks the solver and the input before it creates the
 * run folder, writes the input files and a first record, then hands over to run_external_hygro,
 * which starts the child, polls it and holds its result against the input. The same input bytes
 * are written, hashed for run.json and compared with the file after the run. read_external_result
 * takes a result file without a run and so checks only the file itself.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Grundlage/hashing/sha256.hpp"
#include "Grundlage/json/json.hpp"
#include "Grundlage/messages/system_error.hpp"
#include "Grundlage/text/utf8.hpp"
#include "Plattform/prozess/prozess.hpp"
#include "ortval-study/src/engine/thermal/finite_volume.hpp"
#include "ortval-study/src/hygro/hygro.hpp"
#include "ortval-study/src/model/result_checks.hpp"
#include "ortval-study/src/store/mapped.hpp"
#include "ortval-study/src/store/project_file.hpp"

// Handed to the solver as it is, so the child sees the program's whole environment.
extern char** environ;

namespace studie::engine {

namespace json = grundlage::json;
namespace fs = std::filesystem;
using grundlage::fail;

namespace {

constexpr const char* text_match = "Zuordnung / Corrispondenza";
constexpr const char* text_source = "Wetterquelle / Fonte meteo";

// An empty flag means that the run cannot be cancelled.
bool cancelled(const grundlage::CancelFlag& cancel) {
  return cancel && cancel->cancelled.load(std::memory_order_acquire);
}

// Empty text counts as blank too.
bool blank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// The child of one run: killed and reaped on every way out of the call.
class SolverProcess {
 public:
  explicit SolverProcess(pid_t pid) : pid_(pid) {}
  // Two owners of one child would signal its number again after it was reaped, when the system may
  // have given it to another process.
  SolverProcess(const SolverProcess&) = delete;
  SolverProcess& operator=(const SolverProcess&) = delete;
  ~SolverProcess() {
    if (pid_ > 0) kill_and_wait();
  }
  // Nothing while it runs, the wait status once ended, the system's text when the query fails.
  grundlage::Result<std::optional<int>> poll() {
    int status = 0;
    pid_t r;
    // WNOHANG returns 0 at once while the child runs; a call interrupted by a signal is simply
    // repeated.
    do r = ::waitpid(pid_, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    // The number is kept on this path, so the caller or the destructor still ends the child.
    if (r < 0) return fail(grundlage::system_error_text(errno));
    if (r == 0) return std::optional<int>{};
    // The child is reaped and its number free for reuse, so the destructor must not signal it any
    // more.
    pid_ = -1;
    return std::optional<int>{status};
  }
  // Call it only while pid_ is positive: with -1 the second kill would address every process the
  // program may signal. The destructor tests for this, and the run loop calls it only before
  // poll() has reported an end.
  void kill_and_wait() {
    ::kill(-pid_, SIGKILL);  // its own process group, helpers it started among it
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Blocks until the killed child is reaped, so that no zombie stays behind; only an
    // interruption repeats the wait.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_;
};

}  // namespace

grundlage::Result<pid_t> start_hygro_solver(const CheckedSolver& solver, const std::string& folder,
                                            int stderr_fd) {
  // These functions return their error code instead of setting errno. After the two inits the
  // first error in `e` skips the remaining steps, and both objects are still destroyed on the one
  // way out.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (int e = ::posix_spawn_file_actions_init(&actions)) return fail(grundlage::system_error_text(e));
  if (int e = ::posix_spawnattr_init(&attr)) {
    ::posix_spawn_file_actions_destroy(&actions);
    return fail(grundlage::system_error_text(e));
  }
  // A child inherits blocked and ignored signals. The empty mask and the default handling for all
  // signals give the solver a fresh start, whatever the program has set for itself.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  int e = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (!e) e = ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The descriptor passed in may be close-on-exec; its copy as number 2 is not, so standard error
  // survives the start.
  if (!e) e = ::posix_spawn_file_actions_adddup2(&actions, stderr_fd, 2);
  // The checked descriptor stays open in the child (a dup onto itself drops close-on-exec there only): the
  // kernel executes it through /proc, and an interpreter of a script reads the script through it.
  const int fd = solver.file.fd();
  if (!e) e = ::posix_spawn_file_actions_adddup2(&actions, fd, fd);
  if (!e) e = ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (!e)
    e = ::posix_spawnattr_setflags(&attr,
                                   POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 makes the child the leader of a new group whose number is its own pid; kill_and_wait
  // relies on this when it signals -pid.
  if (!e) e = ::posix_spawnattr_setpgroup(&attr, 0);
  if (!e) e = ::posix_spawnattr_setsigmask(&attr, &none);
  if (!e) e = ::posix_spawnattr_setsigdefault(&attr, &all);
  const std::string exe = "/proc/self/fd/" + std::to_string(fd);
  // The two file names are relative and work because the child changes into the run folder first.
  // The first argument is the solver's canonical path, although the program is started through its
  // descriptor. argv needs writable characters, hence the local strings.
  std::string a0 = solver.path, a1 = "--run", a2 = "input/project.hygro.json", a3 = "result.tmp.json";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  pid_t pid = -1;
  // The checked file itself, not whatever its path names by now: no shell, no search of PATH.
  if (!e) e = ::posix_spawn(&pid, exe.c_str(), &actions, &attr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attr);
  if (e)
    return fail("Vapris · Start / Avvio: " +
                grundlage::system_error_text(e, "Die Datei lässt sich nicht als Programm starten."));
  return pid;
}

namespace {

// The signal number and the exit code share the status word, so each may be read only in its own
// case.
std::string exit_status_text(int status) {
  plattform::prozess::ExitStatus st;
  st.signalled = WIFSIGNALED(status);
  st.code = st.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
  return st.text();
}

// A relative name is taken from the program's current folder; a name that leads nowhere gives the file
// system's text.
grundlage::Result<fs::path> resolve(const std::string& text) {
  // The canonical form follows links, so two names of the same file compare equal. It is skipped
  // after a failed first step, because it would overwrite that error.
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(text), ec);
  if (!ec) p = fs::canonical(p, ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  return p;
}

}  // namespace

grundlage::Result<records::Outcome> read_result_file(const std::string& path, std::string* digest) {
  // The entry and its size are checked before the file is mapped, so an oversized file is refused
  // without being read.
  if (auto entry = store::check_file_entry(path, result_limit_mib); !entry)
    return std::unexpected(entry.error());
  return store::read_mapped_file<records::Outcome>(path, digest);
}

grundlage::Result<void> compare_echoed_input(const json::Value& expected, const json::Value& echoed,
                                             const std::string& path) {
  // Numbers come first and are compared by value. The tolerance grows with the expected number:
  // about 2e-9 for 1952.21, but 1e-12 for 0.06895, because the scale does not fall below 1. The
  // negated comparison refuses NaN.
  if (const auto e = model::document_number(expected)) {
    const auto a = model::document_number(echoed);
    if (!a || !(std::abs(*e - *a) <= std::max(std::abs(*e), 1.0) * 1e-12))
      return fail("Eingabe / Input · " + path);
    return {};
  }
  if (const auto* e = expected.get<json::Array>()) {
    const auto* a = echoed.get<json::Array>();
    if (!a || a->size() != e->size()) return fail("Array · " + path);
    // The path grows with the descent, so a difference is reported as, for example,
    // "project.cells[7]".
    for (std::size_t k = 0; k < e->size(); ++k)
      if (auto ok = compare_echoed_input((*e)[k], (*a)[k], path + "[" + std::to_string(k) + "]"); !ok)
        return ok;
    return {};
  }
  if (const auto* e = expected.get<json::Object>()) {
    static const json::Value null_value;
    // Only the expected keys are visited, so additional keys in the echo pass. For a missing key
    // the default value stands in.
    for (const auto& [key, value] : *e) {
      // The solver may name the weather file differently from the bare name in the input;
      // run_external_hygro checks this one field by the file it leads to.
      if (key == "csv" && path == "project.climate") continue;
      const json::Value* a = model::document_member(echoed, key);
      if (auto ok = compare_echoed_input(value, a ? *a : null_value, path + "." + key); !ok) return ok;
    }
    return {};
  }
  if (expected != echoed) return fail("Eingabe / Input · " + path);
  return {};
}

std::optional<std::string> read_solver_error_text(const std::string& run_folder) {
  // The solver's own error file goes before its standard error. A file that cannot be read or is
  // blank is passed over, so an empty first file does not hide the second.
  for (const char* name : {"Vapris-Fehler.txt", "stderr.txt"}) {
    auto text = store::read_file_limited((fs::path(run_folder) / name).string(), 16);
    if (text && !blank(*text)) return std::move(*text);
  }
  return std::nullopt;
}

// A run writes this record at its start and again at its end, each time with the full content. The
// digests are taken from the bytes passed in, not from the files. `message` holds the error text
// of a failed run and the result's digest for a complete one.
grundlage::Result<void> write_run_record(const std::string& run_folder, const std::string& id,
                                         const SolverSettings& s, std::string_view input_bytes,
                                         std::string_view weather, std::string_view status,
                                         std::string_view message) {
  json::Object r;
  r["format"] = "ORTVAL.run/1";
  r["id"] = id;
  r["status"] = json::Value(status);
  r["message"] = json::Value(message);
  r["technical_test"] = true;
  r["solver"] = s.digest;
  r["input_sha256"] = grundlage::hashing::sha256_hex(input_bytes);
  r["weather_sha256"] = grundlage::hashing::sha256_hex(weather);
  r["os"] = "linux";
  return store::write_file_through_temp((fs::path(run_folder) / "run.json").string(),
                                        json::write_pretty(json::Value(std::move(r))));
}

grundlage::Result<records::Run> run_external_hygro(const CheckedSolver& solver, const std::string& run_folder,
                                                   const HygroInput& input, std::string_view input_bytes,
                                                   const records::Project& p, const records::Case& c,
                                                   const SolverSettings& s,
                                                   const grundlage::CancelFlag& cancel) {
  if (cancelled(cancel)) return fail(text_cancelled);
  const fs::path folder(run_folder);
  // Close-on-exec keeps this descriptor out of the child, which gets only the copy made as its
  // standard error. The program closes its own end right after the start.
  const int err_fd = ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (err_fd < 0) return fail(grundlage::system_error_text(errno));
  auto pid = start_hygro_solver(solver, run_folder, err_fd);
  ::close(err_fd);
  if (!pid) return std::unexpected(pid.error());
  // From here on every return ends the child, if it still runs, through the destructor.
  SolverProcess child(*pid);

  int status = 0;
  for (;;) {
    if (cancelled(cancel)) {
      child.kill_and_wait();
      return fail(text_cancelled);
    }
    auto ended = child.poll();
    if (!ended) {
      child.kill_and_wait();
      return std::unexpected(ended.error());
    }
    // Outer level: the query worked; inner level: the child has ended. An empty inner value means
    // that it still runs.
    if (*ended) {
      status = **ended;
      break;
    }
    // The pause between two looks, and so roughly the longest time a cancel goes unnoticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(32));
  }
  // A cancel can arrive while the child is ending by itself; its result is then not taken over.
  if (cancelled(cancel)) return fail(text_cancelled);
  // Only a normal exit with code 0 counts as success. The error text is cut at 500 code points,
  // not bytes, so no UTF-8 character is split.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string text = read_solver_error_text(run_folder).value_or("");
    return fail("Vapris · " + exit_status_text(status) + " · " +
                std::string(grundlage::text::prefix_code_points(text, 500)));
  }

  // The solver writes under a temporary name, and the rename comes after the checks: a result.json
  // in a run folder has passed them, while a refused result keeps its temporary name.
  const fs::path result_path = folder / "result.tmp.json";
  std::string result_digest;
  auto outcome = read_result_file(result_path.string(), &result_digest);
  if (!outcome) return std::unexpected(outcome.error());
  if (auto ok = model::check_hygro_outcome(*outcome); !ok) return std::unexpected(ok.error());
  if (auto ok = compare_echoed_input(input.document, outcome->project, "project"); !ok)
    return std::unexpected(ok.error());

  std::error_code ec;
  const fs::path weather_path = fs::canonical(folder / "input" / "weather.csv", ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  const json::Value* climate = model::document_member(outcome->project, "climate");
  const json::Value* csv = climate ? model::document_member(*climate, "csv") : nullptr;
  const std::string* csv_text = csv ? csv->get<std::string>() : nullptr;
  if (!csv_text) return fail("CSV");
  // A relative name would be looked up in this program's current folder, not in the run folder.
  // Both the reported weather source and the echoed CSV name must lead to the file written for
  // this run.
  auto source = resolve(outcome->weather_source);
  if (!source) return std::unexpected(source.error());
  auto named = resolve(*csv_text);
  if (!named) return std::unexpected(named.error());
  if (*source != weather_path || *named != weather_path) return fail(text_source);

  const records::Moisture& m = c.moisture;
  // The last row of the period, inclusive: start 100 with 24 hours gives row 123. The last frame
  // must carry that row's time, which ties the result to this period and not merely to one of the
  // same length.
  const std::uint64_t last_row = m.period_start + m.hours - 1;
  if (last_row >= p.weather.hours.size() ||
      outcome->frames.back().time != p.weather.hours[last_row].time_utc || outcome->weather_hours != m.hours)
    return fail(text_match);
  // The files are hashed again after the run, so a result counts only if the input on disk still
  // equals the bytes that were prepared.
  auto input_digest = file_sha256_hex((folder / "input" / "project.hygro.json").string());
  auto weather_digest = file_sha256_hex(weather_path.string());
  if (!input_digest || !weather_digest || *input_digest != grundlage::hashing::sha256_hex(input_bytes) ||
      *weather_digest != grundlage::hashing::sha256_hex(input.weather_csv))
    return fail(text_match);

  records::Run run;
  run.digest = std::move(result_digest);
  // The last point where a cancel stops the run; once the result is renamed, only a failing file
  // step can.
  if (cancelled(cancel)) return fail(text_cancelled);
  fs::rename(result_path, folder / "result.json", ec);
  if (ec) return fail(grundlage::system_error_text(ec));
  run.id = folder.filename().string();
  // Written after the rename, so that a record saying "complete" has its result.json beside it.
  if (auto ok =
          write_run_record(run_folder, run.id, s, input_bytes, input.weather_csv, "complete", run.digest);
      !ok)
    return std::unexpected(ok.error());
  run.solver = s.digest;
  run.weather_hash = grundlage::hashing::sha256_hex(input.weather_csv);
  // Moved last, because the checks above still read from it and csv_text points into it.
  run.result = std::move(*outcome);
  return run;
}

grundlage::Result<records::Run> run_hygro_engine(const std::string& runs_folder, const SolverSettings& s,
                                                 const records::Project& p, const records::Case& c,
                                                 const grundlage::CancelFlag& cancel) {
  if (cancelled(cancel)) return fail(text_cancelled);
  // Solver and input are checked before a folder is created, so a refused run leaves nothing
  // behind.
  auto solver = check_hygro_solver(s);
  if (!solver) return std::unexpected(solver.error());
  auto input = prepare_hygro_run(p, c);
  if (!input) return std::unexpected(input.error());

  // The time stamp names the folder and is also the id in run.json; run_external_hygro takes it
  // back from the folder name.
  const std::string id = store::utc_timestamp_text();
  const fs::path folder = fs::path(runs_folder) / id;
  std::error_code ec;
  fs::create_directories(folder / "input", ec);
  if (ec) return fail(grundlage::folder_error_text(ec));
  // Serialised once: the file, the digest in run.json and the comparison after the run all rest on
  // these same bytes.
  const std::string bytes = json::write_pretty(input->document);
  if (auto ok = store::write_file_through_temp((folder / "input" / "project.hygro.json").string(), bytes);
      !ok)
    return std::unexpected(ok.error());
  if (auto ok =
          store::write_file_through_temp((folder / "input" / "weather.csv").string(), input->weather_csv);
      !ok)
    return std::unexpected(ok.error());
  // If the program ends during the run, the folder still tells what was started, with the status
  // "starting".
  if (auto ok = write_run_record(folder.string(), id, s, bytes, input->weather_csv, "starting", ""); !ok)
    return std::unexpected(ok.error());

  auto run = run_external_hygro(*solver, folder.string(), *input, bytes, p, c, s, cancel);
  // A failure to write this record is ignored so that the caller gets the run's own error. The
  // status follows the flag and not the error, so a run that fails while a cancel is pending is
  // recorded as "cancelled".
  if (!run) {
    (void)write_run_record(folder.string(),
                           id,
                           s,
                           bytes,
                           input->weather_csv,
                           cancelled(cancel) ? "cancelled" : "error",
                           run.error().text);
  }
  return run;
}

// Without an input document there is no echo, weather file or period to compare, so only the
// checks on the result itself apply. The solver and weather digests keep their default values.
grundlage::Result<records::Run> read_external_result(const std::string& path) {
  std::string digest;
  auto outcome = read_result_file(path, &digest);
  if (!outcome) return std::unexpected(outcome.error());
  if (auto ok = model::check_hygro_outcome(*outcome); !ok) return std::unexpected(ok.error());
  records::Run run;
  run.id = "Archiv / Archivio";
  run.digest = std::move(digest);
  run.result = std::move(*outcome);
  return run;
}

}  // namespace studie::engine
