#pragma once
// What the window's OpenGL context runs on; Mesa's llvmpipe counts as the software adapter.
#include <string>

namespace plattform::gpu {

struct AdapterInfo {
  std::string name;         // renderer string
  std::string driver;       // version string
  std::string backend;      // "OpenGL"
  std::string device_type;  // "Cpu" for a software rasteriser, else "Other"
  bool software{};
};

// Reads the current context; empty strings without one.
AdapterInfo read_adapter_info();

}  // namespace plattform::gpu
