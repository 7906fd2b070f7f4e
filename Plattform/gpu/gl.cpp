/*
 * Creates labelled GL objects and returns them in move-only owners, and turns shader source into
 * linked programs. Object labels and debug groups share one cached check for KHR_debug, so callers
 * can name things unconditionally. A failed compile or link deletes the GL objects made so far and
 * returns the driver's log as the error.
 */
#include "Plattform/gpu/gl.hpp"

#include <cstring>
#include <vector>

namespace plattform::gpu {

bool labels_available() {
  static const bool available = [] {
    GLint n = 0;
    // A core profile context does not offer the extensions as one string, so they are counted and
    // read by index.
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
      const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
      if (name && std::strcmp(name, "GL_KHR_debug") == 0) return true;
    }
    return false;
  }();
  return available;
}

void label(GLenum identifier, GLuint name, std::string_view text) {
  if (name == 0 || !labels_available()) return;
  glObjectLabel(identifier, name, GLsizei(text.size()), text.data());
}

CommandGroup::CommandGroup(std::string_view text) {
  if (!labels_available()) return;
  glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, GLsizei(text.size()), text.data());
  pushed_ = true;
}

CommandGroup::~CommandGroup() {
  // Pops only what the constructor pushed, which keeps the debug group stack balanced where labels
  // are not offered.
  if (pushed_) glPopDebugGroup();
}

void delete_buffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
void delete_vertex_array(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
void delete_program(GLuint id) {
  glDeleteProgram(id);
}
void delete_query(GLuint id) {
  glDeleteQueries(1, &id);
}
void delete_texture(GLuint id) {
  glDeleteTextures(1, &id);
}
void delete_framebuffer(GLuint id) {
  glDeleteFramebuffers(1, &id);
}

Buffer make_buffer(GLenum target, const void* data, std::size_t bytes, GLenum usage, std::string_view text) {
  GLuint id = 0;
  glGenBuffers(1, &id);
  // glGenBuffers only reserves the name; binding creates the object, which must exist before it
  // can be labelled. The buffer is still bound to target on return.
  glBindBuffer(target, id);
  glBufferData(target, GLsizeiptr(bytes), data, usage);
  label(GL_BUFFER, id, text);
  return Buffer(id);
}

VertexArray make_vertex_array(std::string_view text) {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  glBindVertexArray(id);
  label(GL_VERTEX_ARRAY, id, text);
  return VertexArray(id);
}

namespace {

std::string shader_log(GLuint shader) {
  GLint n = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &n);
  // The reported length counts the terminating zero and is 0 without a log; the single zeroed char
  // then reads as an empty string.
  std::vector<char> log(std::size_t(n > 0 ? n : 1));
  glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
  return log.data();
}

grundlage::Result<GLuint> compile(GLenum stage, std::string_view preamble, std::string_view source) {
  GLuint shader = glCreateShader(stage);
  const GLchar* parts[] = {preamble.data(), source.data()};
  // With explicit lengths the views need no terminating zero. The preamble is the first part
  // because GLSL wants #version ahead of other code.
  const GLint lengths[] = {GLint(preamble.size()), GLint(source.size())};
  glShaderSource(shader, 2, parts, lengths);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string log = shader_log(shader);
    glDeleteShader(shader);
    return grundlage::fail("Shader nicht übersetzt: " + log);
  }
  return shader;
}

}  // namespace

grundlage::Result<Program> link_program(std::string_view vertex_preamble, std::string_view fragment_preamble,
                                        std::string_view source, std::string_view text) {
  auto vs = compile(GL_VERTEX_SHADER, vertex_preamble, source);
  if (!vs) return std::unexpected(vs.error());
  auto fs = compile(GL_FRAGMENT_SHADER, fragment_preamble, source);
  if (!fs) {
    glDeleteShader(*vs);
    return std::unexpected(fs.error());
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, *vs);
  glAttachShader(program, *fs);
  glLinkProgram(program);
  // A shader still attached would only be marked for deletion, so detaching first lets the deletes
  // below free both, whether or not linking worked. A linked program keeps its executable without
  // them.
  glDetachShader(program, *vs);
  glDetachShader(program, *fs);
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> log(std::size_t(n > 0 ? n : 1));
    glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
    glDeleteProgram(program);
    return grundlage::fail(std::string("Shader nicht gebunden: ") + log.data());
  }
  label(GL_PROGRAM, program, text);
  return Program(program);
}

}  // namespace plattform::gpu
