#include "Plattform/gpu/adapter.hpp"

#include <GL/gl.h>

namespace plattform::gpu {
namespace {
std::string gl_text(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "";
}
}  // namespace

AdapterInfo read_adapter_info() {
  AdapterInfo info;
  info.name = gl_text(GL_RENDERER);
  info.driver = gl_text(GL_VERSION);
  info.backend = "OpenGL";
  info.software = info.name.find("llvmpipe") != std::string::npos ||
                  info.name.find("softpipe") != std::string::npos ||
                  info.name.find("Software") != std::string::npos;
  // OpenGL cannot tell an integrated from a discrete adapter, so hardware counts as "Other".
  info.device_type = info.software ? "Cpu" : "Other";
  return info;
}

}  // namespace plattform::gpu
