#pragma once
// Runs an oracle script under Debian's interpreter: input file in, output file back.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace geometriekern::testing {

struct OracleRun {
  bool available = false;  // interpreter and its modules present
  bool ok = false;
  std::string output;
  std::string note;
};

// Exit code 77 from the script means a Python module is missing.
inline OracleRun run_python_oracle(const std::string& script, const std::string& input,
                                   const std::string& tag) {
  OracleRun run;
  const std::filesystem::path python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) {
    run.note = "no /usr/bin/python3";
    return run;
  }
  const auto dir =
      std::filesystem::temp_directory_path() / ("ortval-oracle-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto in = dir / "in.txt";
  const auto out = dir / "out.txt";
  std::ofstream(in) << input;
  const std::string cmd = python.string() + " '" + script + "' '" + in.string() + "' '" + out.string() + "'";
  const int status = std::system(cmd.c_str());
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 77) {
    run.note = "oracle modules missing";
  } else {
    run.available = true;
    run.ok = code == 0;
    std::ifstream f(out);
    std::stringstream ss;
    ss << f.rdbuf();
    run.output = ss.str();
    run.note = "exit code " + std::to_string(code);
  }
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace geometriekern::testing
