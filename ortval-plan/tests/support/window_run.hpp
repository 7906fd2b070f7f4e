#pragma once
// The program under a virtual display as the window-run tests start it: a child process per run, the
// fresh run folder it made, its pictures checked to decode to the window size and not to be blank.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Plattform/bild/png.hpp"
#include "ortval-plan/tests/support/standin.hpp"

namespace ortval::fixtures::window_run {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string output;
};

inline Outcome run_program(const std::string& flag) {
  Outcome o;
  std::string command = "LIBGL_ALWAYS_SOFTWARE=1 '" ORTVAL_PLAN_PROGRAM "' ";
  command += flag;
  command += " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return o;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) o.output += buffer;
  int status = ::pclose(p);
  if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) o.output += "\n(ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  return o;
}

inline std::set<fs::path> folders_in(const fs::path& parent) {
  std::set<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) out.insert(it->path());
  return out;
}

// The one folder a run added below `parent` whose name starts with `prefix`, or an empty path. Other tests
// may add folders of other names there at the same time.
inline fs::path run_folder(const std::string& flag, const fs::path& parent, Outcome& o,
                           std::string_view prefix = {}) {
  const std::set<fs::path> before = folders_in(parent);
  o = run_program(flag);
  std::set<fs::path> fresh;
  for (const fs::path& p : folders_in(parent))
    if (!before.count(p) && p.filename().string().starts_with(prefix)) fresh.insert(p);
  return fresh.size() == 1 ? *fresh.begin() : fs::path();
}

// The fresh folder below "Test/<parent>" of a run that ended with exit code 0, its name starting with
// `prefix`; an empty path, with the program's output reported, otherwise.
inline fs::path finished_run(const std::string& flag, const std::string& parent, const std::string& prefix,
                             Outcome& o) {
  const fs::path folder = run_folder(flag, fs::path(ORTVAL_BASE_DIR) / "Test" / parent, o, prefix);
  EXPECT_EQ(o.exit_code, 0) << o.output;
  EXPECT_FALSE(folder.empty()) << o.output;
  EXPECT_EQ(folder.filename().string().substr(0, prefix.size()), prefix) << o.output;
  return o.exit_code == 0 ? folder : fs::path();
}

// A finished run against the model-server stand-in answering with `answers`; the later runs go without a
// local model again.
inline fs::path finished_run_with_model(const std::string& flag, const std::string& parent,
                                        const std::string& prefix, const std::vector<std::string>& answers,
                                        Outcome& o) {
  StandIn standin(flag.substr(2));
  standin.answer(answers);
  fs::path folder = finished_run(flag, parent, prefix, o);
  ::unsetenv("ORTVAL_LLAMA_SERVER");
  ::unsetenv("ORTVAL_GGUF");
  return folder;
}

inline void expect_pictures(const fs::path& folder, const std::vector<const char*>& names) {
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::ifstream in(folder / name, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto image = plattform::bild::decode_png(bytes);
    ASSERT_TRUE(image) << (image ? "" : image.error().text);
    EXPECT_EQ(image->width, 1440);
    EXPECT_EQ(image->height, 900);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image->rgba.size() && colours.size() < 50; i += 4 * 97)
      colours.insert(image->rgba[i] << 16 | image->rgba[i + 1] << 8 | image->rgba[i + 2]);
    EXPECT_GT(colours.size(), 10u);  // not a blank frame
  }
}

inline std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace ortval::fixtures::window_run
