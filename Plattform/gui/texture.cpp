#include "Plattform/gui/texture.hpp"

#include "Plattform/gpu/gl.hpp"

namespace plattform::gui {

Texture upload_rgba_texture(int width, int height, const std::vector<std::uint8_t>& rgba, std::string_view label) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (!label.empty()) gpu::label(GL_TEXTURE, name, label);
  auto release = [name](void*) {
    GLuint n = name;
    glDeleteTextures(1, &n);
  };
  return Texture{std::uintptr_t(name), std::shared_ptr<void>(nullptr, release)};
}

}  // namespace plattform::gui
