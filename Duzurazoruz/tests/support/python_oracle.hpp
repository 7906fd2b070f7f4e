#pragma once
// Runs a Python script with Debian's interpreter (numpy, OpenCV) as an outside reference for a test.
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <string>

#include "Grundlage/tests/support/command_output.hpp"

namespace duzurazoruz::testing {

// The script's output (errors included, so a broken script fails its test); "SKIP" when the interpreter or
// one of its modules is missing.
inline std::string run_python(const std::string& source) {
  if (::access("/usr/bin/python3", X_OK) != 0) return "SKIP";
  char path[] = "/tmp/duzurazoruz_oracle_XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return {};
  ::close(fd);
  {
    std::ofstream out(path);
    out << "import sys\ntry:\n    import numpy as np\n    import cv2\nexcept ImportError:\n    "
           "print(\"SKIP\")\n    sys.exit(0)\n"
        << source;
  }
  std::string result = grundlage::testing::command_output(std::string("/usr/bin/python3 ") + path + " 2>&1");
  std::remove(path);
  if (result.empty()) return "SKIP";
  return result;
}

}  // namespace duzurazoruz::testing
