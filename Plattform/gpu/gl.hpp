#pragma once
// A thin layer over OpenGL 3.3 core for the 3D views: owned buffers, vertex arrays and programs, object
// labels through KHR_debug where the context offers it. Everything here runs on the thread
// whose context is current.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "Grundlage/messages/message.hpp"

namespace plattform::gpu {

// Whether the current context labels objects (KHR_debug); asked once per process.
bool labels_available();
// Labels the object (GL_BUFFER, GL_PROGRAM, GL_VERTEX_ARRAY, GL_TEXTURE, GL_FRAMEBUFFER, GL_QUERY …);
// nothing where labels are not offered.
void label(GLenum identifier, GLuint name, std::string_view text);

// Names the GL commands issued while it lives, for debuggers (KHR_debug); nothing where labels are not
// offered.
class CommandGroup {
 public:
  explicit CommandGroup(std::string_view text);
  ~CommandGroup();
  CommandGroup(const CommandGroup&) = delete;
  CommandGroup& operator=(const CommandGroup&) = delete;

 private:
  bool pushed_ = false;
};

// A GL name freed with its deleter when dropped; move-only.
template <void (*Delete)(GLuint)>
class Name {
 public:
  Name() = default;
  explicit Name(GLuint id) : id_(id) {}
  Name(Name&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Name& operator=(Name&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Name(const Name&) = delete;
  Name& operator=(const Name&) = delete;
  ~Name() { reset(); }
  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_) Delete(id_);
    id_ = 0;
  }
  // Forgets the name without deleting it: for objects of a context that is already gone.
  void release() { id_ = 0; }

 private:
  GLuint id_ = 0;
};

void delete_buffer(GLuint id);
void delete_vertex_array(GLuint id);
void delete_program(GLuint id);
void delete_query(GLuint id);
void delete_texture(GLuint id);
void delete_framebuffer(GLuint id);

using Buffer = Name<delete_buffer>;
using VertexArray = Name<delete_vertex_array>;
using Program = Name<delete_program>;
using Query = Name<delete_query>;
using Texture = Name<delete_texture>;
using Framebuffer = Name<delete_framebuffer>;

// A buffer made already filled (data may be null for an unfilled one) and labelled.
Buffer make_buffer(GLenum target, const void* data, std::size_t bytes, GLenum usage, std::string_view text);
VertexArray make_vertex_array(std::string_view text);

// Compiles and links a vertex and a fragment stage from the same source, each after its own preamble
// (version and defines). The failure text carries the driver's log.
grundlage::Result<Program> link_program(std::string_view vertex_preamble, std::string_view fragment_preamble,
                                        std::string_view source, std::string_view text);

}  // namespace plattform::gpu
