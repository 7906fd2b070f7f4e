/*
 * Creates OpenGL textures that are deleted with their last owner, and keeps named ones in a
 * registry per ImGui context. The first registration for a context also hooks its shutdown, which
 * drops that context's entries. The mutex guards the registry alone: uploads, hook calls and the
 * release of replaced textures happen while it is not held.
 */
#include "Plattform/gui/texture.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <map>
#include <mutex>
#include <string>

#include "Plattform/gpu/gl.hpp"

namespace plattform::gui {

namespace {

struct Named {
  std::string name;
  Texture texture;
};

std::mutex registry_mutex;
// By context; entries go when the context shuts down, while a window's GPU context is still current.
std::map<ImGuiContext*, std::vector<Named>> registry;

void forget_context(ImGuiContext* gui, ImGuiContextHook*) {
  std::vector<Named> gone;
  {
    std::lock_guard lock(registry_mutex);
    auto it = registry.find(gui);
    if (it == registry.end()) return;
    gone = std::move(it->second);
    // Without the erase, a later context at the same address would not count as fresh and would
    // get no shutdown hook.
    registry.erase(it);
  }
  // `gone` releases the textures here, outside the lock.
}

Texture make_texture(int width, int height, const std::vector<std::uint8_t>& rgba, std::string_view label,
                     bool mipmaps, bool nearest) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D,
                  GL_TEXTURE_MIN_FILTER,
                  nearest   ? GL_NEAREST
                  : mipmaps ? GL_LINEAR_MIPMAP_LINEAR
                            : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Reads width × height × 4 bytes, so `rgba` must hold at least that many: 16 × 8 pixels need
  // 512.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  if (!label.empty()) gpu::label(GL_TEXTURE, name, label);
  auto release = [name](void*) {
    GLuint n = name;
    glDeleteTextures(1, &n);
  };
  // The pointer is null, but its deleter still runs with the last copy. `owner` therefore tests as
  // false even for a live texture, and the last copy must go while the GPU context is current.
  return Texture{std::uintptr_t(name), std::shared_ptr<void>(nullptr, release)};
}

}  // namespace

Texture upload_rgba_texture(int width, int height, const std::vector<std::uint8_t>& rgba,
                            std::string_view label, bool mipmaps) {
  return make_texture(width, height, rgba, label, mipmaps, false);
}

Texture upload_rgba_cells_texture(int width, int height, const std::vector<std::uint8_t>& rgba,
                                  std::string_view label) {
  return make_texture(width, height, rgba, label, false, true);
}

Texture register_named_texture(ImGuiContext* gui, std::string_view name, int width, int height,
                               const std::vector<std::uint8_t>& rgba) {
  std::unique_lock lock(registry_mutex);
  auto [it, fresh] = registry.try_emplace(gui);
  std::vector<Named>& entries = it->second;
  // Ends at the name's index, or at the size for a new name. Entries are not removed singly, so a
  // name keeps its slot, and with it its headless id: the third name gets 2 + 2 = 4.
  std::size_t slot = 0;
  while (slot < entries.size() && entries[slot].name != name) ++slot;
  lock.unlock();
  if (fresh) {
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_Shutdown;
    hook.Callback = forget_context;
    ImGui::AddContextHook(gui, &hook);
  }
  Texture texture;
  // Renderer backends set this name when they initialise, so a context that is to get GPU textures
  // needs its backend first.
  if (gui->IO.BackendRendererName) {
    texture = upload_rgba_texture(width, height, rgba, name, true);
  } else {
    // The font atlas of a headless context has id 1; the named textures follow it.
    texture = Texture{std::uintptr_t(2 + slot), std::shared_ptr<void>(nullptr, [](void*) {})};
  }
  lock.lock();
  // Looked up afresh, since the lock was released in between.
  std::vector<Named>& now = registry[gui];
  Texture replaced;
  if (slot < now.size()) {
    // Only the registry's copy is swapped out; a caller still holding the old texture keeps it
    // alive.
    replaced = std::exchange(now[slot].texture, texture);
  } else {
    now.push_back(Named{std::string(name), texture});
  }
  lock.unlock();
  return texture;  // `replaced` goes here, outside the lock
}

// Returns a copy, which keeps the texture alive even if the name is registered again. An unknown
// context or name gives no value and adds no entry.
std::optional<Texture> named_texture(ImGuiContext* gui, std::string_view name) {
  std::lock_guard lock(registry_mutex);
  auto it = registry.find(gui);
  if (it == registry.end()) return std::nullopt;
  for (const Named& n : it->second)
    if (n.name == name) return n.texture;
  return std::nullopt;
}

}  // namespace plattform::gui
