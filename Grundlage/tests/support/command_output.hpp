#pragma once
// What a child command writes to its standard output, for oracle scripts run beside a test.
#include <cstdio>
#include <string>

namespace grundlage::testing {

// Runs `command` through the shell and returns all it printed; empty when it could not be started.
inline std::string command_output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

}  // namespace grundlage::testing
