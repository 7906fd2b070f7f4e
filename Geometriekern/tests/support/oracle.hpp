#pragma once
// Runs an independent Python oracle (Debian's interpreter with shapely, numpy, mpmath) on a case file.
// The script reads argv[1] and writes argv[2]; it exits with 77 when a module it needs is missing.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace geometriekern::testing_support {

struct OracleRun {
  enum class Status { Ok, Unavailable, Failed } status{Status::Failed};
  std::string output;
  std::string detail;
};

inline constexpr const char* kOraclePython = "/usr/bin/python3";
inline constexpr int kOracleMissingModule = 77;

inline OracleRun run_python_oracle(const std::string& script_from_source_root, const std::string& input) {
  namespace fs = std::filesystem;
  OracleRun run;
  if (::access(kOraclePython, X_OK) != 0) {
    run.status = OracleRun::Status::Unavailable;
    run.detail = "no /usr/bin/python3";
    return run;
  }
  const fs::path dir = fs::temp_directory_path() / ("geometriekern-oracle-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path in = dir / "cases.txt", out = dir / "answers.txt";
  {
    std::ofstream f(in);
    f << input;
  }
  const std::string script = std::string(ORTVAL_SOURCE_DIR) + "/" + script_from_source_root;
  const std::string ins = in.string(), outs = out.string();
  char* argv[] = {const_cast<char*>(kOraclePython), const_cast<char*>(script.c_str()),
                  const_cast<char*>(ins.c_str()), const_cast<char*>(outs.c_str()), nullptr};
  pid_t pid{};
  if (::posix_spawn(&pid, kOraclePython, nullptr, nullptr, argv, environ) != 0) {
    run.detail = "spawn failed";
    return run;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kOracleMissingModule) {
    run.status = OracleRun::Status::Unavailable;
    run.detail = "oracle module missing";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    run.output = ss.str();
    run.status = OracleRun::Status::Ok;
  } else {
    run.detail = "oracle exited with status " + std::to_string(status);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return run;
}

}  // namespace geometriekern::testing_support
