#pragma once
// Folders, fixture projects and raw database access for the store tests.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Grundlage/jobs/runner.hpp"
#include "Grundlage/tests/support/temp_folder.hpp"
#include "ortval-plan/src/dienste/dateien/atomic.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/background_open.hpp"
#include "ortval-plan/src/dienste/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::store_testing {

namespace fs = std::filesystem;

struct Folder {
  fs::path dir = ortval::test_files::make_temp_folder("ortval-store");
  ~Folder() {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  std::string at(const std::string& name) const { return (dir / name).string(); }
  int entries() const {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }
};

// A house of `storeys` storeys; storey 0 gets a window on its first wall.
inline fixtures::HouseFixture project(std::size_t storeys = 2) {
  auto h = fixtures::house_of(storeys);
  h.model.meta.uid = "ORTVAL-TEST-HOF";
  h.working.push_back(fixtures::window(9, {2, 0}, {3, 0}, h.working.front().id));
  return h;
}

// The project with `lines` drawing lines before its window, ids from 1000 on.
inline fixtures::HouseFixture large_project(std::size_t lines, std::size_t storeys = 2) {
  auto h = project(storeys);
  gebaeude::Items extra;
  for (std::size_t k = 0; k < lines; ++k) {
    double y = 20.0 + 0.01 * double(k);
    extra.push_back(gebaeude::Item{.a = {0, y},
                                   .b = {5, y},
                                   .thick = 0.01,
                                   .height = 3.0,
                                   .id = std::uint32_t(1000 + k),
                                   .kind = gebaeude::Kind::line});
  }
  h.working.insert(h.working.begin(), extra.begin(), extra.end());
  return h;
}

// Runs a statement on the file outside the store's own connection; the library's error text, empty when it
// ran.
inline std::string raw(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* err = nullptr;
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string error = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  return error;
}

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::string saved(const Folder& f, const fixtures::HouseFixture& h,
                         const std::string& name = "p.oplan") {
  auto path = f.at(name);
  auto s = modellkern::speicher::save_without_loaded_store(path, h.working, h.model, std::nullopt);
  if (!s) throw std::runtime_error(s.error().text);
  return path;
}

// Runs fn in a forked child; its exit status.
template <class F>
int in_child(F fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What the editor's polling sees of one open run as a job on the runner.
struct Seen {
  std::optional<modellkern::speicher::OpenPreview> preview;
  std::optional<modellkern::speicher::OpenOutcome> result;
};

inline Seen open_on_thread(const std::string& path,
                           grundlage::CancelFlag cancel = grundlage::new_cancel_flag(),
                           std::optional<modellkern::speicher::ViewCachePaths> cache = std::nullopt) {
  using namespace modellkern::speicher;
  OpenChannels channels;
  auto job = grundlage::job_runner().start(
      "Test-Öffnen", [request = make_open_request(path, cancel, true, std::move(cache), channels)]() mutable {
        return run_open_thread(std::move(request));
      });
  Seen seen;
  if (!job) return seen;
  // The editor's frame loop: the runner's jobs finished first, then a poll that never blocks on the worker.
  for (;;) {
    grundlage::job_runner().take_finished();
    std::optional<OpenOutcome> outcome;
    const grundlage::JobPoll state = job->poll(outcome);
    if (state == grundlage::JobPoll::done) seen.result = std::move(outcome);
    if (state != grundlage::JobPoll::running) break;
    std::this_thread::yield();
  }
  std::optional<OpenPreview> preview;
  if (channels.preview.poll(preview) == grundlage::OneShot<OpenPreview>::Poll::received)
    seen.preview = std::move(preview);
  return seen;
}

inline std::string error_of(const Seen& s) {
  return s.result && !*s.result ? s.result->error().text : std::string("(no failure)");
}

}  // namespace ortval::store_testing
