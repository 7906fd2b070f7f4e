#pragma once
// Folders, fixture projects and raw database access for the store tests.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ortval-plan/src/dateien/atomic.hpp"
#include "ortval-plan/src/modellkern/speicher/projekt/project_store.hpp"
#include "ortval-plan/tests/support/houses.hpp"

namespace ortval::store_testing {

namespace fs = std::filesystem;

struct Folder {
  fs::path dir = fs::temp_directory_path() / ("ortval-store-" + dateien::unique_stamp());
  Folder() {
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::all);
  }
  ~Folder() {
    std::error_code ec;
    fs::permissions(dir, fs::perms::all, ec);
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

// Runs a statement on the file outside the store's own connection.
inline void raw(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* err = nullptr;
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  sqlite3_close(db);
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

}  // namespace ortval::store_testing
