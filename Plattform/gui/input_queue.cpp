#include "Plattform/gui/input_queue.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "Grundlage/text/typed_name.hpp"

namespace plattform::gui {

namespace {

constexpr int key_count = int(sizeof(ImGuiIO::KeysDown) / sizeof(bool));
static_assert(GLFW_KEY_LAST < key_count);

bool either_down(const ImGuiIO& io, int left, int right) {
  return io.KeysDown[left] || io.KeysDown[right];
}

// The window layer's modifier bits of an event, which hold even for modifiers pressed elsewhere.
void set_modifiers(ImGuiIO& io, int mods) {
  io.KeyCtrl = (mods & GLFW_MOD_CONTROL) != 0;
  io.KeyShift = (mods & GLFW_MOD_SHIFT) != 0;
  io.KeyAlt = (mods & GLFW_MOD_ALT) != 0;
  io.KeySuper = (mods & GLFW_MOD_SUPER) != 0;
}

// The printable keys whose code is their character's (upper-case) ASCII code.
bool printable_key(int code) {
  return code == GLFW_KEY_APOSTROPHE || (code >= GLFW_KEY_COMMA && code <= GLFW_KEY_9) ||
         code == GLFW_KEY_SEMICOLON || code == GLFW_KEY_EQUAL || (code >= GLFW_KEY_A && code <= GLFW_KEY_Z) ||
         (code >= GLFW_KEY_LEFT_BRACKET && code <= GLFW_KEY_RIGHT_BRACKET) || code == GLFW_KEY_GRAVE_ACCENT;
}

}  // namespace

int key_by_character(int key, const char* character) {
  if (!printable_key(key) || !character || !character[0] || character[1]) return key;
  int code = static_cast<unsigned char>(character[0]);
  if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
  return printable_key(code) ? code : key;
}

void InputQueue::key(int key, int action, int mods) {
  if (key < 0 || key >= key_count) return;  // GLFW_KEY_UNKNOWN: no state to keep
  events_.push_back({Kind::key, key, action, mods});
}

void InputQueue::character(unsigned int code_point) {
  events_.push_back({Kind::character, int(code_point)});
}

void InputQueue::mouse_button(int button, int action, int mods) {
  if (button < 0 || button >= int(buttons_.size())) return;
  events_.push_back({Kind::button, button, action, mods, recorded_x_, recorded_y_});
}

void InputQueue::pointer(double x, double y) {
  recorded_x_ = float(x);
  recorded_y_ = float(y);
  events_.push_back({Kind::pointer, 0, 0, 0, recorded_x_, recorded_y_});
}

void InputQueue::pointer_left() {
  if (recorded_x_ != -FLT_MAX) inside_x_ = recorded_x_, inside_y_ = recorded_y_;
  pointer(-FLT_MAX, -FLT_MAX);
}

void InputQueue::pointer_entered() {
  if (recorded_x_ == -FLT_MAX && inside_x_ != -FLT_MAX) pointer(inside_x_, inside_y_);
}

void InputQueue::scroll(double dx, double dy) {
  events_.push_back({Kind::scroll, 0, 0, 0, float(dx), float(dy)});
}

void InputQueue::focus(bool focused) {
  events_.push_back({Kind::focus, focused ? 1 : 0});
}

// A repeat keeps a held key down, and the toolkit repeats from the time held; it is a change only where
// the press before it was not seen (the toolkit drops held keys when the window loses focus).
bool InputQueue::is_change(const Event& e, const ImGuiIO& io) const {
  bool down = e.action != GLFW_RELEASE;
  if (e.kind == Kind::key) return io.KeysDown[e.code] != down;
  if (e.kind == Kind::button) return buttons_[std::size_t(e.code)] != down;
  return false;
}

void InputQueue::apply(const Event& e, ImGuiIO& io) {
  switch (e.kind) {
    case Kind::key:
      io.KeysDown[e.code] = e.action != GLFW_RELEASE;
      set_modifiers(io, e.mods);
      // For a modifier key itself the bits describe the state before it (X11), so its own flag
      // follows the keys held.
      switch (e.code) {
        case GLFW_KEY_LEFT_CONTROL:
        case GLFW_KEY_RIGHT_CONTROL:
          io.KeyCtrl = either_down(io, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
          break;
        case GLFW_KEY_LEFT_SHIFT:
        case GLFW_KEY_RIGHT_SHIFT:
          io.KeyShift = either_down(io, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
          break;
        case GLFW_KEY_LEFT_ALT:
        case GLFW_KEY_RIGHT_ALT:
          io.KeyAlt = either_down(io, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
          break;
        case GLFW_KEY_LEFT_SUPER:
        case GLFW_KEY_RIGHT_SUPER:
          io.KeySuper = either_down(io, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER);
          break;
      }
      break;
    case Kind::character:
      // A direction override typed into a name would make it show other text than it holds.
      if (!grundlage::text::is_bidi_control(char32_t(e.code))) io.AddInputCharacter(unsigned(e.code));
      break;
    case Kind::button:
      buttons_[std::size_t(e.code)] = e.action != GLFW_RELEASE;
      set_modifiers(io, e.mods);  // a Ctrl held since before the window had the focus
      x_ = e.x;
      y_ = e.y;
      break;
    case Kind::pointer:
      x_ = e.x;
      y_ = e.y;
      break;
    case Kind::scroll:
      io.MouseWheelH += e.x;
      io.MouseWheel += e.y;
      break;
    case Kind::focus:
      io.AddFocusEvent(e.code != 0);
      break;
  }
}

bool InputQueue::deliver(ImGuiIO& io) {
  bool delivered = !events_.empty();
  bool changed = false;
  while (!events_.empty()) {
    const Event& e = events_.front();
    bool change = is_change(e, io);
    if (changed && (change || e.kind != Kind::character)) break;
    // A press of a held key or button, or a release of a free one, changes nothing and is dropped.
    if (change || (e.kind != Kind::key && e.kind != Kind::button)) apply(e, io);
    changed |= change;
    events_.pop_front();
  }
  io.MousePos = ImVec2(x_, y_);
  for (std::size_t i = 0; i < buttons_.size(); ++i) io.MouseDown[i] = buttons_[i];
  return delivered;
}

}  // namespace plattform::gui
