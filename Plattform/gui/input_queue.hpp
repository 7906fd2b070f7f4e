#pragma once
// Input in the order the windowing system delivers it, handed to the GUI frame by frame. The toolkit reads
// key and button state once per frame, so a press and release that arrive between two frames would cancel
// out; the queue gives every change of a key or button a frame of its own.
#include <array>
#include <cfloat>
#include <deque>

struct ImGuiIO;

namespace plattform::gui {

// The key code a shortcut reads for a printable key: the code of the character the keyboard layout puts on
// it (`character` as the window layer names it, UTF-8), so that the German key labelled "Z" is Z and not Y
// as by its place. A key whose character has no code of its own (umlauts, a Cyrillic letter) keeps the code
// of its place; other keys keep theirs.
int key_by_character(int key, const char* character);

class InputQueue {
 public:
  // Codes and actions are the window layer's (GLFW): action 0 releases, 1 presses, 2 repeats.
  void key(int key, int action, int mods);
  void character(unsigned int code_point);
  // At the pointer position last recorded.
  void mouse_button(int button, int action, int mods);
  void pointer(double x, double y);
  void pointer_left();  // the pointer is over no part of the window
  // The pointer is back, where it was last seen inside until a position says otherwise: the window layer
  // reports no position for a pointer that comes back to the point it left from.
  void pointer_entered();
  void scroll(double dx, double dy);
  void focus(bool focused);

  bool empty() const { return events_.empty(); }

  // Call once per frame before the frame starts. Delivers the events up to and including the first one
  // that changes a key or button, and the characters right after it (the text of a key press); the rest
  // waits for the next frame. Pointer position and buttons are written to `io` every time, so that
  // whatever else wrote them for this frame is replaced. True when events were delivered.
  bool deliver(ImGuiIO& io);

 private:
  enum class Kind { key, character, button, pointer, scroll, focus };
  struct Event {
    Kind kind{};
    int code{};  // key, button, character or focus flag
    int action{};
    int mods{};
    float x{}, y{};  // pointer position or scroll offsets
  };

  bool is_change(const Event& e, const ImGuiIO& io) const;
  void apply(const Event& e, ImGuiIO& io);

  std::deque<Event> events_;
  float recorded_x_ = -FLT_MAX, recorded_y_ = -FLT_MAX;  // where the next button event happens
  float x_ = -FLT_MAX, y_ = -FLT_MAX;                    // the position delivered so far
  float inside_x_ = -FLT_MAX, inside_y_ = -FLT_MAX;      // the last position inside the window
  std::array<bool, 5> buttons_{};
};

}  // namespace plattform::gui
